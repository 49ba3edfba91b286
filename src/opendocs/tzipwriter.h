#pragma once

#include "tresult.h"

#include <QByteArray>
#include <QList>
#include <QString>

/// Builds a zip archive in memory, entries in the order they are added.
/// A package format that needs an entry first and uncompressed (the
/// "mimetype" of OpenDocument) adds it first with store set.
class TZipWriter {
public:
    /// Adds the entry name with data; stored uncompressed when store is true,
    /// deflated otherwise.
    void add(const QString &name, const QByteArray &data, bool store = false);
    /// Writes the archive of every entry added into *out.
    TResult finish(QByteArray *out) const;

private:
    struct Entry {
        QString name;
        QByteArray data;
        bool store;
    };
    QList<Entry> m_entries;
};
