#pragma once

#include "tresult.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <unistd.h>

/// Writing a file so that no failure destroys its previous version: the bytes go into a
/// new file beside it (QSaveFile, never with its direct-write fallback), which is
/// flushed, forced to the disk and only then renamed over the old name. A full disk, a
/// read-only folder, a failing device or a process killed half-way leave the previous
/// file whole and no temporary file behind (the killed case leaves nothing at all, or
/// a hidden "name.XXXXXX" next to it on file systems without unnamed temporary files).
///
/// Failures come back as TResult with a reason a window shows after its own first line
/// ("Unable to save ..."): what went wrong, the system's words for it, and that the
/// previous file is unchanged.
class TSaveFile {
public:
    enum class Folder {
        MustExist, ///< a document's folder, which the user chose
        Create, ///< a settings or list file's folder, made on the first write
    };

    /// Replaces the file fileName with data.
    static TResult write(
        const QString &fileName, const QByteArray &data, Folder folderRule = Folder::MustExist)
    {
        const QString folder = QFileInfo(fileName).absolutePath();
        if (folderRule == Folder::Create && !QDir().mkpath(folder))
            return TResult::failure(QStringLiteral("The folder %1 cannot be created.")
                                        .arg(QDir::toNativeSeparators(folder)));
        QSaveFile file(fileName);
        if (!file.open(QIODevice::WriteOnly)) return openFailure(file);
        qint64 left = data.size();
        const char *at = data.constData();
        while (left > 0) {
            const qint64 n = file.write(at, left);
            if (n <= 0) return writeFailure(file);
            at += n;
            left -= n;
        }
        return commit(file);
    }

    /// The reason for a QSaveFile that did not open.
    static TResult openFailure(const QSaveFile &file)
    {
        return TResult::failure(withPrevious(
            QStringLiteral("The file cannot be opened for writing: %1.").arg(file.errorString())));
    }

    /// Ends the writing of file, which the caller opened and wrote: the data reaches the
    /// disk and replaces the previous file, or the new file is dropped. The flush and the
    /// sync are checked here, before QSaveFile::commit(), which ignores a failed sync:
    /// that is where some file systems (network ones, thin-provisioned ones) first say
    /// that they are full or that the device failed.
    static TResult commit(QSaveFile &file)
    {
        if (!file.flush()) return writeFailure(file);
        if (::fdatasync(file.handle()) != 0 && errno != EINVAL && errno != EROFS) {
            // EINVAL and EROFS: the file system cannot sync (a pipe, a special file);
            // nothing is lost by going on.
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            file.cancelWriting();
            file.commit(); // drops the new file
            return TResult::failure(withPrevious(
                QStringLiteral("The file could not be stored on the disk: %1.").arg(why)));
        }
        if (!file.commit())
            return TResult::failure(withPrevious(
                QStringLiteral("The file could not be written: %1.").arg(file.errorString())));
        return TResult::success();
    }

    /// The reason for a write to file that failed (file.error() says why); drops the new
    /// file.
    static TResult writeFailure(QSaveFile &file)
    {
        // A short write (a disk that fills up) leaves Qt without the system's reason
        // ("Unknown error"); what is left, written once more, fails with it.
        if (file.bytesToWrite() > 0) file.flush();
        const QString why = file.errorString();
        file.cancelWriting();
        file.commit(); // drops the new file
        return TResult::failure(
            withPrevious(QStringLiteral("The file could not be written: %1.").arg(why)));
    }

private:
    static QString withPrevious(const QString &reason)
    {
        return reason + QStringLiteral(" Any previous version of the file is unchanged.");
    }
};
