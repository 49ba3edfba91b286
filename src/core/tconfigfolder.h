#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

/// Where the program keeps its settings file and its list files (history, phrases).
///
/// Beside the executable while the program runs where it was built or copied to and may
/// write there; in the user's configuration folder otherwise, and always once it is
/// installed. An installed program is one whose desktop entry lies at
/// PREFIX/share/applications beside its PREFIX/bin: it never writes into the install
/// folder, not even when it could (run by root).
class TConfigFolder {
public:
    /// The folder, without a trailing separator; the caller creates it before writing.
    static QString Path()
    {
        const QString beside = QCoreApplication::applicationDirPath();
        if (!beside.isEmpty() && !IsInstalled(beside) && writable(beside)) return beside;
        return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    }

    /// Whether the executable in folder binDir belongs to an installed program.
    static bool IsInstalled(const QString &binDir)
    {
        return QFileInfo::exists(binDir + QStringLiteral("/../share/applications/tessary.desktop"));
    }

private:
    static bool writable(const QString &dir)
    {
        QTemporaryFile probe(dir + QStringLiteral("/.tessary-write-XXXXXX"));
        return probe.open();
    }
};
