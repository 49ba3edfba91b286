#include "tphraseslist.h"

#include "tdocumentfile.h"
#include "thistorylist.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    // Plain text as documents read it: a byte-order mark, else UTF-8 when valid,
    // else Windows-1252; line ends become line feeds.
    *phrases = THistoryList::ParseLines(TDocumentFile::decodePlainText(bytes));
    return ReadResult::Read;
}

bool TPhrasesList::Write(const QString &fileName, const QStringList &phrases, QString *error)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 cannot be created.")
                         .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const QByteArray bytes = THistoryList::FormatLines(phrases).toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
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
