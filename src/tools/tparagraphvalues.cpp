/*
 * Converts between a paragraph's attributes and the plain values of TParagraphValues, clamping
 * every value in both directions. toParagraph sets only the attributes whose bit is in boxes.
 * Alignment names map to codes through a small table. A point length is formatted as inches and
 * millimetres.
 */
#include "tparagraphvalues.h"

#include <QLocale>

#include <algorithm>

namespace {
struct AlignmentItem {
    const char *name;
    int code;
};
// Items are matched to the paragraph's codes by name: the list's order is
// not the codes' order.
const AlignmentItem alignmentItems[] = {
    { "Left", 0 },
    { "Right", 1 },
    { "Center", 2 },
    { "Justify", 3 },
};

// Indents may be negative and are kept within ±MaxPoints; spaces, in clampSpace below, stay
// between 0 and MaxPoints.
int clampLength(int points)
{
    return std::clamp(points, -TParagraphValues::MaxPoints, TParagraphValues::MaxPoints);
}

int clampSpace(int points)
{
    return std::clamp(points, 0, TParagraphValues::MaxPoints);
}

// At least one, at most two decimals.
QString decimals(double value)
{
    // The C locale always gives '.' as the decimal point. Chopping one trailing zero turns 0.50
    // into "0.5" and 2.00 into "2.0".
    QString text = QLocale::c().toString(value, 'f', 2);
    if (text.endsWith(QLatin1Char('0'))) text.chop(1);
    return text;
}
} // namespace

TParagraphValues TParagraphValues::fromParagraph(const TParaAttributes &paragraph)
{
    TParagraphValues v;
    v.firstIndent = clampLength(paragraph.FirstIndent());
    v.leftIndent = clampLength(paragraph.LeftIndent());
    v.rightIndent = clampLength(paragraph.RightIndent());
    v.alignment = std::clamp(paragraph.Alignment(), 0, 3);
    v.spaceBefore = clampSpace(paragraph.SpaceBefore());
    v.spaceAfter = clampSpace(paragraph.SpaceAfter());
    // Only AtLeast and Exactly carry an amount, which is 20 times the point value, as toParagraph
    // writes it. For example, 240 gives 12. Any other rule gives 0.
    switch (paragraph.LineSpacingRule()) {
    case ::LineSpacing::AtLeast:
    case ::LineSpacing::Exactly:
        v.lineSpacing = clampSpace(paragraph.LineSpacingAmount() / 20);
        break;
    default:
        v.lineSpacing = 0;
        break;
    }
    const QList<int> tabs = paragraph.Tabs();
    const int first = tabs.isEmpty() ? 0 : tabs.first();
    // The first tab stop becomes the tab size: tabs {36, 72} give 36. With no tabs, or a first
    // stop of 0 or less, DefaultTabSize is used.
    v.tabSize = first > 0 ? std::min(first, MaxPoints) : DefaultTabSize;
    return v;
}

TParaAttributes TParagraphValues::toParagraph(unsigned boxes) const
{
    TParaAttributes p;
    if (boxes & LeftIndent) p.SetLeftIndent(clampLength(leftIndent));
    if (boxes & RightIndent) p.SetRightIndent(clampLength(rightIndent));
    if (boxes & FirstIndent) p.SetFirstIndent(clampLength(firstIndent));
    if (boxes & Alignment) p.SetAlignment(std::clamp(alignment, 0, 3));
    if (boxes & SpaceBefore) p.SetSpaceBefore(clampSpace(spaceBefore));
    if (boxes & SpaceAfter) p.SetSpaceAfter(clampSpace(spaceAfter));
    if (boxes & LineSpacing) {
        const int points = clampSpace(lineSpacing);
        // A value of 0 means single spacing. Any other value is written as AtLeast, so an Exactly
        // rule comes back as AtLeast.
        if (points <= 0)
            p.SetLineSpacing(::LineSpacing::Single);
        else
            p.SetLineSpacing(::LineSpacing::AtLeast, points * 20);
    }
    // Writes TabStopCount evenly spaced stops; a size of 36 gives 36, 72, 108 and so on. A tab
    // size of 0 or less writes no tabs.
    if ((boxes & TabSize) && tabSize > 0) {
        const int size = std::min(tabSize, MaxPoints);
        QList<int> stops;
        for (int i = 1; i <= TabStopCount; ++i)
            stops.append(i * size);
        p.SetTabs(stops);
    }
    return p;
}

QStringList TParagraphValues::alignmentNames()
{
    QStringList names;
    for (const AlignmentItem &item : alignmentItems)
        names << QString::fromLatin1(item.name);
    return names;
}

int TParagraphValues::alignmentCode(const QString &name)
{
    // Names match case-sensitively; an unknown name gives -1.
    for (const AlignmentItem &item : alignmentItems)
        if (name == QLatin1String(item.name)) return item.code;
    return -1;
}

QString TParagraphValues::alignmentName(int code)
{
    // A code without an item gives an empty string.
    for (const AlignmentItem &item : alignmentItems)
        if (item.code == code) return QString::fromLatin1(item.name);
    return QString();
}

QString TParagraphValues::conversionText(int points)
{
    // 72 points make an inch; for example, 36 points give "0.5 Inch / 12.7 mm".
    const double inches = points / 72.0;
    return decimals(inches) + QStringLiteral(" Inch / ") + decimals(inches * 25.4)
        + QStringLiteral(" mm");
}
