#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>

/// What a file looked like when the program last read or wrote it: its time of last
/// change and its size. Another program that saves the file changes one of them.
struct TFileStamp {
    bool exists = false;
    QDateTime modified;
    qint64 size = 0;

    /// The file at path as it is now.
    static TFileStamp of(const QString &path)
    {
        const QFileInfo info(path);
        TFileStamp s;
        if (!info.isFile()) return s;
        s.exists = true;
        s.modified = info.lastModified().toUTC();
        s.size = info.size();
        return s;
    }

    bool operator==(const TFileStamp &o) const
    {
        return exists == o.exists && (!exists || (modified == o.modified && size == o.size));
    }
};
