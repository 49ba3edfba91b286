/*
 * Parses a typed "from-to" page range against a page count and words the messages around printing
 * it. Confirmation() and Done() name only the first and last pages that Parse() kept.
 */
#include "tprintrange.h"

TPrintRange TPrintRange::Parse(const QString &answer, int pageCount)
{
    TPrintRange r;
    const qsizetype dash = answer.indexOf(QLatin1Char('-'));
    if (dash < 0) return r;
    bool okFrom = false, okTo = false;
    r.from = answer.left(dash).trimmed().toInt(&okFrom);
    r.to = answer.mid(dash + 1).trimmed().toInt(&okTo);
    // Examples with five pages: "2-9" keeps from 2 and to 9 but prints 2 to 5, while "0-3", "6-7"
    // and "4-2" stay invalid.
    if (!okFrom || !okTo || r.to < r.from || r.from < 1 || r.from > pageCount) return r;
    r.first = r.from;
    r.last = std::min(r.to, pageCount);
    r.valid = true;
    return r;
}

QString TPrintRange::Confirmation(int pageCount) const
{
    QString text
        = QStringLiteral("Continue with Printing From Page %1 to Page %2").arg(first).arg(last);
    if (Clamped()) text += QStringLiteral("\r\n\r\n(The document has %1 pages.)").arg(pageCount);
    return text;
}

QString TPrintRange::Done() const
{
    return QStringLiteral("Printing from Page %1 to Page %2").arg(first).arg(last);
}
