#pragma once

// The by-file-name wrappers of the writers: write into a QSaveFile (TSaveFile) so
// that a failed export never destroys an existing file of the same name.

#include "tresult.h"
#include "tsavefile.h"

#include <QDir>
#include <QSaveFile>

namespace TessaryExport {

/// Calls write(QIODevice&) on a QSaveFile for fileName and commits it only when
/// write succeeded. openError is the reason given when the file cannot be created.
template <typename Write>
TResult saveToFile(const QString &fileName, const QString &openError, Write &&write)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return TResult::failure(openError);
    const auto named = [&fileName](const TResult &failed) {
        return TResult::failure(QStringLiteral("Could not write the file %1.\n%2")
                                    .arg(QDir::toNativeSeparators(fileName), failed.reason()));
    };
    TResult result = write(static_cast<QIODevice &>(file));
    if (!result) {
        // The disk refused the data: its words, as for every other file.
        if (file.error() != QFileDevice::NoError) return named(TSaveFile::writeFailure(file));
        file.cancelWriting();
        return result;
    }
    const TResult committed = TSaveFile::commit(file);
    if (!committed) return named(committed);
    return result;
}

inline QString defaultOpenError(const QString &fileName)
{
    return QStringLiteral("Error Opening File %1!").arg(QDir::toNativeSeparators(fileName));
}

/// Writes all of data to device; a short or refused write is a failure.
inline bool writeAll(QIODevice &device, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 n = device.write(data, size);
        if (n <= 0) return false;
        data += n;
        size -= n;
    }
    return true;
}

inline bool writeAll(QIODevice &device, const QByteArray &data)
{
    return writeAll(device, data.constData(), data.size());
}

inline TResult writeFailure(const QIODevice &device)
{
    return TResult::failure(
        QStringLiteral("Could not write the export file: %1").arg(device.errorString()));
}

} // namespace TessaryExport
