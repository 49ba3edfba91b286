/*
 * Expands the {DATE}, {TIME}, {PAGE} and {NUMPAGES} tokens in text. Dates and times come from a
 * small formatter that reads runs of the letters d, m, y, h, n and s in any case. The date
 * separator comes from the system locale's short date format.
 */
#include "tpgtokens.h"

#include <QLocale>

QChar DateSeparator()
{
    // The first character that is neither a letter nor a quote is the separator, e.g. '.' for
    // "dd.MM.yyyy"; a format with no such character gives '/'.
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : format) {
        if (!c.isLetter() && c != QLatin1Char('\'')) return c;
    }
    return QLatin1Char('/');
}

QString FormatDateTime(const QString &pattern, const QDateTime &when, QChar dateSeparator)
{
    const QDate d = when.date();
    const QTime t = when.time();
    QString out;
    bool afterHour = false;
    int i = 0;
    const int n = pattern.size();
    // Counts how often the letter repeats from i, case-insensitively, so "YyYy" gives 4.
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && pattern.at(k).toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = pattern.at(i).toLower();
        const int len = run(c);
        const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
        if (c == QLatin1Char('d')) {
            out += len >= 2 ? two(d.day()) : QString::number(d.day());
            afterHour = false;
        } else if (c == QLatin1Char('m')) {
            // An m run reads minutes when an hour run came before it, with only separators in
            // between, and months otherwise: "hh:mm" gives minutes, "dd/mm" gives the month.
            const int v = afterHour ? t.minute() : d.month();
            out += len >= 2 ? two(v) : QString::number(v);
            afterHour = false;
        } else if (c == QLatin1Char('y')) {
            // Fewer than four letters give the last two digits of the year, zero-padded.
            out += len >= 4 ? QString::number(d.year()) : two(d.year() % 100);
            afterHour = false;
        } else if (c == QLatin1Char('h')) {
            out += len >= 2 ? two(t.hour()) : QString::number(t.hour());
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += len >= 2 ? two(t.minute()) : QString::number(t.minute());
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            out += len >= 2 ? two(t.second()) : QString::number(t.second());
            afterHour = false;
        } else {
            // Separators keep an hour pending, so that "hh/mm" and "hh:mm" read minutes.
            if (c == QLatin1Char('/'))
                out += dateSeparator;
            else
                out += pattern.at(i);
            // Other characters are copied one at a time, and afterHour is left as it was.
            i += 1;
            continue;
        }
        // The whole run is consumed, so "ddd" prints the day once, zero-padded like "dd".
        i += len;
    }
    return out;
}

QString ExpandTokens(const QString &text, int pageNumber, int pageCount, const QString &datePattern,
    const QString &timePattern, const QDateTime &now, QChar dateSeparator)
{
    // One left-to-right pass per token; a value that contained its own token would not be
    // rescanned, so the expansion always ends.
    QString s = text;
    // The contains check skips formatting when the token is absent.
    if (s.contains(QLatin1String("{DATE}")))
        s.replace(QLatin1String("{DATE}"), FormatDateTime(datePattern, now, dateSeparator));
    if (s.contains(QLatin1String("{TIME}")))
        s.replace(QLatin1String("{TIME}"), FormatDateTime(timePattern, now, dateSeparator));
    // "{PAGE}" never matches inside "{NUMPAGES}" because of its opening brace, so the order of
    // these two replacements does not matter.
    s.replace(QLatin1String("{PAGE}"), QString::number(pageNumber));
    s.replace(QLatin1String("{NUMPAGES}"), QString::number(pageCount));
    return s;
}

QString ExpandTokens(const QString &text, int pageNumber, int pageCount, const QString &datePattern,
    const QString &timePattern)
{
    // Takes the current local time and the system date separator.
    return ExpandTokens(text, pageNumber, pageCount, datePattern, timePattern,
        QDateTime::currentDateTime(), DateSeparator());
}
