/*
 * Decides whether opening a local file through the desktop would run it. It checks the file
 * system, then the first bytes of the file, then the MIME database, and stops at the first sign of
 * a program. isRunnable holds the list of runnable MIME types and is asked twice: once for the
 * type matched by content and once for the type matched by extension.
 */
#include "tlinktarget.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStringList>

namespace {
// The types the shared MIME database gives programs, launchers, installers and
// packages; scripts of most languages inherit application/x-executable there.
bool isRunnable(const QMimeType &type)
{
    static const QStringList runnable = { QStringLiteral("application/x-executable"),
        QStringLiteral("application/x-sharedlib"), QStringLiteral("application/x-pie-executable"),
        QStringLiteral("application/x-shellscript"), QStringLiteral("application/x-desktop"),
        QStringLiteral("application/x-ms-dos-executable"),
        QStringLiteral("application/x-msdownload"), QStringLiteral("application/x-msi"),
        QStringLiteral("application/x-ms-shortcut"), QStringLiteral("application/x-java-archive"),
        QStringLiteral("application/x-java-jnlp-file"),
        QStringLiteral("application/vnd.android.package-archive"),
        QStringLiteral("application/vnd.debian.binary-package"),
        QStringLiteral("application/x-rpm"), QStringLiteral("application/vnd.appimage"),
        QStringLiteral("application/x-iso9660-appimage"), QStringLiteral("application/javascript"),
        QStringLiteral("application/ecmascript"), QStringLiteral("text/javascript"),
        QStringLiteral("text/vbscript"), QStringLiteral("text/x-python"),
        QStringLiteral("text/x-python3"), QStringLiteral("application/x-php"),
        QStringLiteral("application/x-csh"), QStringLiteral("text/tcl"),
        QStringLiteral("application/x-bat"), QStringLiteral("application/x-msdos-program"),
        QStringLiteral("text/x-ms-regedit") };
    // inherits() also matches subtypes, so a type derived from any listed one counts; an unknown
    // type is never runnable.
    if (!type.isValid()) return false;
    for (const QString &name : runnable)
        if (type.inherits(name)) return true;
    return false;
}
} // namespace

bool TLinkTarget::runsWhenOpened(const QFileInfo &target)
{
    // Folders can carry the execute bit, so they are ruled out first.
    if (target.isDir()) return false;
    if (target.isExecutable()) return true;
    QByteArray head;
    QFile file(target.absoluteFilePath());
    // An unreadable file leaves head empty, so only the name-based MIME check below can still flag
    // it.
    if (file.open(QIODevice::ReadOnly)) head = file.read(4096);
    // A script runs by its first line, whatever its name says.
    if (head.startsWith("#!")) return true;
    // trimmed() lets leading whitespace or blank lines come before the desktop entry header.
    if (head.trimmed().startsWith("[Desktop Entry]")) return true;
    const QMimeDatabase types;
    // Either match is enough: a renamed program is caught by its content, and a file whose content
    // is not recognised is caught by its extension.
    return isRunnable(types.mimeTypeForData(head))
        || isRunnable(types.mimeTypeForFile(target, QMimeDatabase::MatchExtension));
}
