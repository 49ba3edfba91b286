#pragma once

#include "tresult.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

struct zip;

/// The entries of a zip archive held in memory, read with a budget: the
/// package formats (.docx, .odt) are zip archives, and a hostile one may
/// inflate far beyond its size (a "zip bomb").
///
/// Every read counts what it inflates against one total for the archive and
/// stops at it, whatever sizes the archive declares. Entries whose names
/// would reach outside the archive (absolute, with "..", with a drive or a
/// backslash) are not found; the archive's warnings say so. The data given
/// to the constructor must stay unchanged while the reader lives (it is
/// shared, not copied).
class TZipReader {
public:
    /// 256 MB in all: far beyond any document's text and pictures.
    static constexpr qint64 DefaultBudget = qint64(256) << 20;
    /// Archives listing more entries than this are refused.
    static constexpr qint64 MaxEntries = 65536;

    explicit TZipReader(const QByteArray &data, qint64 budget = DefaultBudget);
    ~TZipReader();
    TZipReader(const TZipReader &) = delete;
    TZipReader &operator=(const TZipReader &) = delete;

    /// True when data starts like a zip archive (a local file header, "PK\3\4").
    static bool looksLikeZip(const QByteArray &data);

    /// True when the archive could be opened; errorString() says why not.
    bool isOpen() const { return m_zip != nullptr; }
    QString errorString() const { return m_error; }

    /// True when the archive holds an entry of that name (exact, as stored).
    bool contains(const QString &name) const { return m_index.contains(name); }
    /// The names of the entries that can be read, in archive order.
    QStringList names() const { return m_names; }
    /// The size the archive declares for name; -1 when it holds no such entry.
    qint64 declaredSize(const QString &name) const;

    /// Inflates the entry name into *out, at most maxSize bytes (and never past
    /// what is left of the budget). Fails with a sentence that names the entry
    /// when it is missing, damaged, encrypted or too large.
    TResult read(const QString &name, QByteArray *out, qint64 maxSize = DefaultBudget);

    /// What is left of the budget, in bytes.
    qint64 budgetLeft() const { return m_budget; }
    /// Notes on the archive itself (entries ignored for their names).
    QStringList warnings() const { return m_warnings; }

    /// The entry a package names by target from the entry base ("word/document.xml"
    /// and "media/a.png" give "word/media/a.png"; a target starting with "/" is taken
    /// from the root). Empty when the result would leave the archive.
    static QString resolve(const QString &base, const QString &target);
    /// True when name stays inside the archive: relative, no "." or ".." steps,
    /// no backslash, no drive, not empty.
    static bool isSafeName(const QString &name);

private:
    QByteArray m_data;
    zip *m_zip = nullptr;
    QHash<QString, quint64> m_index;
    QStringList m_names;
    QStringList m_warnings;
    QString m_error;
    qint64 m_budget;
};
