// A long editing session in one frame, as a user has it over a day: 200 documents (the
// sample corpus and benchmark documents, in turn) are each opened, edited, laid out into
// pages, shown in the print preview's page build, exported as a searchable PDF, given a
// recovery copy and closed without saving. Prints the resident memory (all of it, and the
// program's own without mapped files such as fonts) and the open file descriptors after
// the first document, once every file has been open, every 20 documents and at the end.
// The session holds steady when the memory comes back to within 10 % of its level after
// the first document and the descriptors do not grow; the fonts and style pictures the
// documents need the first time stay cached, so the level once every file has been open
// is the fairer mark. It never fails on the figures.
//
// usage: bench_session [DOCUMENTS [CORPUS_FOLDER [EVERY]]]
#include "benchdocument.h"
#include "tautosave.h"
#include "teditorsettings.h"
#include "texportcommands.h"
#include "tfiledialog.h"
#include "tfrmcustomtext.h"
#include "thistoryform.h"
#include "tmainform.h"
#include "tmdichild.h"
#include "tmessagebox.h"
#include "tpagestrip.h"
#include "tpgpreview.h"
#include "tprintpreviewform.h"
#include "trichedit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTextCursor>

#include <cstdio>
#include <malloc.h>

namespace {
/// Resident memory in MiB, from the kernel's own count: all of it, and the part that is
/// the program's own (its heap and stacks) rather than files mapped into it (libraries,
/// the fonts a document's scripts needed), which the kernel reads back when it wants.
struct Resident {
    double total = -1;
    double anonymous = -1;
};
Resident resident()
{
    Resident r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const double mib
            = line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024;
        if (line.startsWith("VmRSS:")) r.total = mib;
        if (line.startsWith("RssAnon:")) r.anonymous = mib;
    }
    return r;
}

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                   .size());
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QString write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dir;
    // Recovery copies, settings and lists of this run's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const QString corpus
        = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(TESSARY_CORPUS_DIR "/rtf");
    const int every = argc > 3 ? qMax(1, QByteArray(argv[3]).toInt()) : 20;
    TEditorSettings::SetPathOverride(dir.filePath(TEditorSettings::FileName()));
    THistoryForm::SetListFilePath(write(dir.filePath(QStringLiteral("WrdFileList.dat")), {}));
    TfrmCustomText::SetListFilePath(write(dir.filePath(QStringLiteral("phrases.dat")), {}));
    // No one answers: save nothing on close, and take every message as read.
    TMessageBox::setHandler(
        [](TMessageBox::Kind, const QString &, QMessageBox::StandardButtons buttons) {
            return buttons & QMessageBox::No ? QMessageBox::No : QMessageBox::Ok;
        });
    const QString pdf = dir.filePath(QStringLiteral("export.pdf"));
    TFileDialog::setHandler([pdf](TFileDialog::Request &) { return pdf; });

    QStringList documents;
    for (const QString &f :
        QDir(corpus).entryList({ QStringLiteral("*.rtf") }, QDir::Files, QDir::Name))
        documents << QDir(corpus).filePath(f);
    documents << write(dir.filePath(QStringLiteral("bench-30.rtf")), makeBenchmarkRtf(30))
              << write(
                     dir.filePath(QStringLiteral("bench-20-mixed.rtf")), makeBenchmarkRtf(20, 6, 3))
              << write(dir.filePath(QStringLiteral("bench-80.rtf")), makeBenchmarkRtf(80));
    std::printf("session: %d documents from %lld files (%s and 3 benchmark documents)\n", count,
        static_cast<long long>(documents.size()), qPrintable(corpus));

    TMainForm frame;
    frame.show();
    settle();
    const auto startDocuments = frame.DocumentWindows();
    for (TMDIChild *w : startDocuments)
        w->parentWidget()->close();
    settle();

    Resident first, warm;
    int firstFds = 0;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < count; ++i) {
        const QString path = documents[i % documents.size()];
        frame.OpenDocumentFiles({ path });
        TMDIChild *window = frame.ActiveDocument();
        if (!window) {
            std::printf("  %s did not open\n", qPrintable(path));
            continue;
        }
        // Edit: typing at both ends and a bold stretch.
        QTextCursor c(window->Editor()->document());
        c.insertText(QStringLiteral("Edited in a long session. "));
        c.movePosition(QTextCursor::End);
        c.insertText(QStringLiteral(" The end."));
        c.movePosition(QTextCursor::Start);
        c.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor, 3);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.mergeCharFormat(bold);
        window->SetModifiedIndicator(true);
        window->Repaginate();

        // The print preview's pages, built as its window builds them.
        TPrintPreviewForm::Source source;
        source.fileName = window->DocumentName();
        source.setup = window->Pages().DocumentSetup();
        frame.PrintPreviewForm()->Prepare(source);
        frame.PrintPreviewForm()->hide();
        frame.PrintPreviewForm()->ReleasePages(); // as the window does when it closes

        window->Exports().ExportAsSearchablePDF();

        frame.Autosave().SaveChanged();
        while (frame.Autosave().IsBusy())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

        window->parentWidget()->close();
        settle();

        const int done = i + 1;
        if (done == 1 || done % every == 0 || done == count || done == documents.size()) {
            const double held = resident().anonymous;
            // What the allocator keeps for later use is not the program's: given back,
            // what stays is what the program holds.
            malloc_trim(0);
            const Resident now = resident();
            const int fds = openDescriptors();
            if (done == 1) {
                first = now;
                firstFds = fds;
            }
            if (done <= documents.size()) warm = now;
            std::printf("after %3d (%-24s): resident %6.1f MiB (%+5.1f %%), its own %6.1f MiB "
                        "(%+5.1f %%; %6.1f before the allocator's trim), %2d open descriptors "
                        "(%+d), %5.1f s\n",
                done, qPrintable(QFileInfo(path).fileName().left(24)), now.total,
                (now.total / first.total - 1) * 100, now.anonymous,
                (now.anonymous / first.anonymous - 1) * 100, held, fds, fds - firstFds,
                clock.elapsed() / 1000.0);
            std::fflush(stdout);
        }
    }
    const Resident last = resident();
    std::printf("since every file was open once (%lld documents): resident %+.1f %%, its own "
                "%+.1f %%\n",
        static_cast<long long>(documents.size()), (last.total / warm.total - 1) * 100,
        (last.anonymous / warm.anonymous - 1) * 100);
    std::printf("windows left open: %d; longest recovery copy slice: %.1f ms\n",
        frame.DocumentCount(), frame.Autosave().LongestSliceMs());
    TMessageBox::setHandler({});
    TFileDialog::setHandler({});
    return 0;
}
