/*
 * Keeps the history as a stored list of every path and a shown list, which is the filtered view.
 * Moves and inserts touch both lists. Removals map shown rows to stored entries, and filtering
 * rebuilds the shown list from the stored one. Paths are classified by extension for filters and
 * pictures. The list is converted to and from the list file's CR LF text in the system code page
 * and written through TSaveFile.
 */
#include "thistorylist.h"

#include "tsavefile.h"

#include <QFile>
#include <QStringConverter>

#include <algorithm>

void THistoryList::SetEntries(const QStringList &entries)
{
    m_stored = entries;
    m_shown = entries;
}

int THistoryList::RecordOpened(const QString &path, int current)
{
    const int shownAt = int(m_shown.indexOf(path));
    if (shownAt >= 0) {
        m_shown.move(shownAt, 0);
        const int storedAt = int(m_stored.indexOf(path));
        if (storedAt >= 0) m_stored.move(storedAt, 0);
        // The current entry keeps being current wherever the move took it.
        if (current == shownAt) return 0;
        // For example, with current 1 and the path at row 4, rows 0 to 3 shift down one, so 2 is
        // returned; a current row of 6 is returned unchanged.
        if (current >= 0 && current < shownAt) return current + 1;
        return current;
    }
    m_shown.prepend(path);
    m_stored.prepend(path);
    // With no current entry before, the new one at the top becomes current.
    return current + 1;
}

int THistoryList::RecordSaved(const QString &path, int current)
{
    if (m_stored.contains(path)) return current;
    m_shown.prepend(path);
    m_stored.prepend(path);
    // Returns -1 for no current row and otherwise shifts the row down one; for example, 0 becomes
    // 1.
    return current >= 0 ? current + 1 : current;
}

void THistoryList::ApplyFilter(THistoryFilter filter)
{
    // The shown list keeps the stored order; AllDocuments copies every entry.
    m_shown.clear();
    for (const QString &path : std::as_const(m_stored))
        if (Passes(path, filter)) m_shown.append(path);
}

void THistoryList::MoveToTop(int row)
{
    if (row < 0 || row >= m_shown.size()) return;
    const QString path = m_shown.at(row);
    m_shown.move(row, 0);
    const int storedAt = int(m_stored.indexOf(path));
    if (storedAt >= 0) m_stored.move(storedAt, 0);
}

void THistoryList::Remove(QList<int> rows)
{
    // Sorting and dropping duplicates turns {4, 1, 4} into {1, 4}. Stored entries are removed by
    // value first, while shown indices are still valid. Shown rows are then removed from the
    // highest down, so no removal shifts a row still to come. Out-of-range rows are ignored.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : std::as_const(rows))
        if (row >= 0 && row < m_shown.size()) m_stored.removeOne(m_shown.at(row));
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        if (*it >= 0 && *it < m_shown.size()) m_shown.removeAt(*it);
}

void THistoryList::Clear()
{
    m_stored.clear();
    m_shown.clear();
}

int THistoryList::Search(const QString &text) const
{
    // An empty text would match row 0; the form rejects empty text before calling.
    const QString wanted = text.toLower();
    for (int i = 0; i < m_shown.size(); ++i)
        if (FileNamePart(m_shown.at(i)).toLower().contains(wanted)) return i;
    return -1;
}

QString THistoryList::FileNamePart(const QString &path)
{
    // With no '/', lastIndexOf gives -1, so the whole path is returned; backslashes are not
    // separators.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString THistoryList::Extension(const QString &path)
{
    // For example, "a.tar.gz" gives ".gz" and ".profile" gives ".profile". Later comparisons are
    // case-sensitive, so ".RTF" matches no specific filter.
    const QString name = FileNamePart(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot);
}

bool THistoryList::Passes(const QString &path, THistoryFilter filter)
{
    const QString ext = Extension(path);
    // An unknown extension passes only AllDocuments; a value outside the enum reaches the final
    // false.
    switch (filter) {
    case THistoryFilter::AllDocuments:
        return true;
    case THistoryFilter::RichText:
        return ext == QLatin1String(".rtf");
    case THistoryFilter::RichTextCompressed:
        return ext == QLatin1String(".rtc");
    case THistoryFilter::WordDoc:
        return ext == QLatin1String(".doc");
    case THistoryFilter::PlainText:
        return ext == QLatin1String(".txt");
    case THistoryFilter::OtherTypes:
        return ext == QLatin1String(".xml") || ext == QLatin1String(".htm")
            || ext == QLatin1String(".md") || ext == QLatin1String(".sql")
            || ext == QLatin1String(".cpp") || ext == QLatin1String(".pas")
            || ext == QLatin1String(".h");
    case THistoryFilter::WordAndOpenDocument:
        return ext == QLatin1String(".docx") || ext == QLatin1String(".odt");
    }
    return false;
}

int THistoryList::PictureIndex(const QString &path)
{
    const QString ext = Extension(path);
    if (ext == QLatin1String(".rtf")) return 2;
    if (ext == QLatin1String(".doc")) return 3;
    if (ext == QLatin1String(".docx")) return 3;
    if (ext == QLatin1String(".odt")) return 5;
    if (ext == QLatin1String(".rtc")) return 6;
    if (ext == QLatin1String(".txt")) return 0;
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html")
        || ext == QLatin1String(".xml"))
        return 4;
    return 1;
}

// For example, "a\r\nb\n\nc" gives "a", "b", "" and "c"; "a\n" gives only "a"; empty text gives no
// entries. A CR followed by LF counts as one break because the LF is skipped.
QStringList THistoryList::ParseLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n')) ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QString THistoryList::FormatLines(const QStringList &entries)
{
    QString text;
    // Each entry ends in CR LF, so ParseLines reads the same list back; an empty list gives empty
    // text.
    for (const QString &entry : entries) {
        text += entry;
        text += QLatin1String("\r\n");
    }
    return text;
}

QStringList THistoryList::FromBytes(const QByteArray &bytes)
{
    QStringDecoder decode(QStringConverter::System);
    return ParseLines(decode(bytes));
}

QByteArray THistoryList::ToBytes(const QStringList &entries)
{
    const QString text = FormatLines(entries);
    // Reading takes a byte-order mark away: a first entry that starts with U+FEFF gets
    // one of its own in front, so that it comes back whole.
    QStringEncoder encode(QStringConverter::System,
        text.startsWith(QChar(0xFEFF)) ? QStringConverter::Flag::WriteBom
                                       : QStringConverter::Flag::Default);
    return encode(text);
}

// The function fails either when the file cannot be opened or when reading it reports an error.
// entries is always written and must not be null; error is optional. An empty file succeeds with
// no entries.
bool THistoryList::ReadFile(const QString &fileName, QStringList *entries, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    *entries = FromBytes(bytes);
    return true;
}

bool THistoryList::WriteFile(const QString &fileName, const QStringList &entries, QString *error)
{
    // The result's reason is copied into error only on failure.
    const TResult written = TSaveFile::write(fileName, ToBytes(entries), TSaveFile::Folder::Create);
    if (!written && error) *error = written.reason();
    return written.ok();
}
