/*
 * Turns a string list into one comma-separated line and back. join quotes only the items that need
 * it. split accepts commas or blanks as separators and strips the quoting.
 */
#pragma once

// Comma text as the settings store lists: items separated by commas (blanks outside
// quotes separate too); an item holding a comma, a blank or a double quote is quoted,
// inner quotes doubled.

#include <QString>
#include <QStringList>

namespace PgCommaText {

inline QString join(const QStringList &items)
{
    QString out;
    for (int i = 0; i < items.size(); ++i) {
        if (i) out += QLatin1Char(',');
        const QString &item = items.at(i);
        bool quote = false;
        for (QChar c : item) {
            // Any character at or below a blank forces quoting, because split treats blanks
            // outside quotes as separators.
            if (c == QLatin1Char(',') || c == QLatin1Char('"') || c.unicode() <= ' ') quote = true;
        }
        if (quote) {
            QString inner = item;
            // Doubling inner quotes lets split tell them from the closing quote: a"b is written
            // "a""b".
            inner.replace(QLatin1String("\""), QLatin1String("\"\""));
            out += QLatin1Char('"') + inner + QLatin1Char('"');
        } else {
            out += item;
        }
    }
    return out;
}

inline QStringList split(const QString &text)
{
    QStringList items;
    const int n = text.size();
    int p = 0;
    auto blank
        = [&](int i) { return i < n && text.at(i).unicode() >= 1 && text.at(i).unicode() <= ' '; };
    while (blank(p))
        ++p;
    while (p < n) {
        QString item;
        if (text.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (text.at(p) == QLatin1Char('"')) {
                    // Inside quotes, a doubled quote stands for one quote character and a single
                    // quote ends the item.
                    if (p + 1 < n && text.at(p + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text.at(p++);
            }
        } else {
            const int start = p;
            while (p < n && text.at(p).unicode() > ' ' && text.at(p) != QLatin1Char(','))
                ++p;
            item = text.mid(start, p - start);
        }
        items << item;
        while (blank(p))
            ++p;
        // With no comma, a blank alone has already separated the items, so "a b" yields "a" and
        // "b".
        if (p < n && text.at(p) == QLatin1Char(',')) {
            // A trailing comma adds one empty item: "a," yields "a" and "".
            if (p + 1 == n) items << QString();
            do {
                ++p;
            } while (blank(p));
        }
    }
    return items;
}

} // namespace PgCommaText
