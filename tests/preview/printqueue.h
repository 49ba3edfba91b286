#pragma once

// What the printing tests need of the private print queue the test script starts (a cupsd
// with a cups-pdf queue): whether there is a printer, and the PDF files the queue writes.

#include "tpgprinter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace PrintQueue {

inline bool havePrinter()
{
    return !TPgPrinterInfo::PrinterNames().isEmpty();
}

inline QString runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

/// The page count pdfinfo reads from the file, or -1.
inline int pdfPages(const QString &path)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(runTool(QStringLiteral("pdfinfo"), { path }));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

/// Where the PDF queue writes its files: cups-pdf puts them in the job owner's ~/PDF.
inline QString queueOutputDir()
{
    const QByteArray env = qgetenv("TESSARY_PRINT_OUTPUT");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/PDF") : QString::fromLocal8Bit(env);
}

/// Waits for the queue's file whose name starts with @p title (the queue works on its own
/// time; a missing file after two minutes is a failure, not a hang).
inline QString waitForQueueOutput(const QString &title)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 120000) {
        const QStringList files
            = QDir(queueOutputDir()).entryList({ title + QStringLiteral("*.pdf") }, QDir::Files);
        if (!files.isEmpty()) {
            const QString path = queueOutputDir() + QLatin1Char('/') + files.first();
            // The backend writes the file in steps; take it once pdfinfo can read it.
            if (pdfPages(path) > 0) return path;
        }
        QThread::msleep(200);
    }
    return QString();
}

} // namespace PrintQueue
