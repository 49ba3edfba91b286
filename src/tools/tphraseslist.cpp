#include "tphraseslist.h"

#include "tdocumentfile.h"
#include "thistorylist.h"
#include "tsavefile.h"

#include <QFile>

#include <algorithm>

TPhrasesList::ReadResult TPhrasesList::Read(
    const QString &fileName, QStringList *phrases, QString *error)
{
    QFile file(fileName);
    if (!file.exists()) return ReadResult::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return ReadResult::Unreadable;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return ReadResult::Unreadable;
    }
    *phrases = FromBytes(bytes);
    return ReadResult::Read;
}

QStringList TPhrasesList::FromBytes(const QByteArray &bytes)
{
    // Plain text as documents read it: a byte-order mark, else UTF-8 when valid,
    // else Windows-1252; line ends become line feeds.
    return THistoryList::ParseLines(TDocumentFile::decodePlainText(bytes));
}

QByteArray TPhrasesList::ToBytes(const QStringList &phrases)
{
    const QString text = THistoryList::FormatLines(phrases);
    // Reading takes a byte-order mark away: a first phrase that starts with U+FEFF gets
    // one of its own in front, so that it comes back whole.
    if (text.startsWith(QChar(0xFEFF))) return "\xEF\xBB\xBF" + text.toUtf8();
    return text.toUtf8();
}

bool TPhrasesList::Write(const QString &fileName, const QStringList &phrases, QString *error)
{
    const TResult written = TSaveFile::write(fileName, ToBytes(phrases), TSaveFile::Folder::Create);
    if (!written && error) *error = written.reason();
    return written.ok();
}

QStringList TPhrasesList::Remove(const QStringList &phrases, QList<int> rows, int *current)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QStringList left = phrases;
    int first = -1;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        if (*it < 0 || *it >= left.size()) continue;
        left.removeAt(*it);
        first = *it;
    }
    if (current) {
        if (left.isEmpty())
            *current = -1;
        else if (first < 0)
            *current = std::clamp(*current, 0, int(left.size()) - 1);
        else
            *current = std::min(first, int(left.size()) - 1);
    }
    return left;
}
