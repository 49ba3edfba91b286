/*
 * Keeps a file's page setup with a QTextDocument as a dynamic QVariant property, and converts
 * headers and footers between three forms. A header read as its own document becomes text with
 * tabs standing for alignment (textOf). Fields are single noncharacters, written as "{NAME}" for
 * editing and turned back (editableText, fromEditableText), and replaced by values per page when
 * laid out (evaluate). FieldNames is the one table that fieldOf, fieldName and the editable-text
 * conversions all walk.
 */
#include "tdocumentpagesetup.h"

#include <QLocale>
#include <QTextBlock>
#include <QTextDocument>
#include <QVariant>

namespace {
// A dynamic property: QTextDocument has no slot of its own for the page of a file.
constexpr char PropertyName[] = "tessaryPageSetup";

struct FieldName {
    TDocumentPageSetup::Field field;
    const char *name;
};
// SECTIONPAGES before PAGE would not matter (whole words are compared), but NUMPAGES
// and SECTIONPAGES are the longer names of a page count.
constexpr FieldName FieldNames[] = {
    { TDocumentPageSetup::Field::Page, "PAGE" },
    { TDocumentPageSetup::Field::NumPages, "NUMPAGES" },
    { TDocumentPageSetup::Field::SectionPages, "SECTIONPAGES" },
    { TDocumentPageSetup::Field::Date, "DATE" },
    { TDocumentPageSetup::Field::Time, "TIME" },
};
} // namespace

bool TDocumentPageSetup::fieldOf(QStringView instruction, Field *field)
{
    // Only the leading run of letters after trimming is compared, so " NUMPAGES \* MERGEFORMAT"
    // yields "NUMPAGES". An empty or non-letter start gives an empty word that matches nothing,
    // and *field is then left unchanged.
    const QStringView trimmed = instruction.trimmed();
    qsizetype end = 0;
    while (end < trimmed.size() && trimmed[end].isLetter())
        ++end;
    const QStringView word = trimmed.left(end);
    for (const FieldName &f : FieldNames) {
        if (word.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0) {
            *field = f.field;
            return true;
        }
    }
    return false;
}

QString TDocumentPageSetup::fieldName(Field field)
{
    for (const FieldName &f : FieldNames) {
        // A Field value outside the table yields an empty name.
        if (f.field == field) return QString::fromLatin1(f.name);
    }
    return {};
}

const QString &TDocumentPageSetup::headerFor(int page) const
{
    // titlePage is checked first: with both flags set, page 1 gets firstHeader, page 2 evenHeader,
    // page 3 header.
    if (titlePage && page == 1) return firstHeader;
    if (facingPages && page % 2 == 0) return evenHeader;
    return header;
}

const QString &TDocumentPageSetup::footerFor(int page) const
{
    if (titlePage && page == 1) return firstFooter;
    if (facingPages && page % 2 == 0) return evenFooter;
    return footer;
}

QString TDocumentPageSetup::textOf(const QTextDocument &part)
{
    QStringList paragraphs;
    for (QTextBlock b = part.begin(); b.isValid(); b = b.next()) {
        QString text = b.text();
        // Line breaks inside a paragraph become line feeds like paragraph ends, and picture
        // placeholders are dropped.
        text.replace(QChar::LineSeparator, u'\n');
        text.remove(QChar::ObjectReplacementCharacter);
        // A paragraph with tabs of its own keeps them as they are; otherwise a centred one gets
        // one tab, and one set against the far margin (right in left-to-right text, left in
        // right-to-left) gets two.
        if (!text.isEmpty() && !text.contains(u'\t')) {
            const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
            const bool rightToLeft = b.textDirection() == Qt::RightToLeft;
            if (a & Qt::AlignHCenter)
                text.prepend(u'\t');
            else if ((a & Qt::AlignRight && !rightToLeft) || (a & Qt::AlignLeft && rightToLeft))
                text.prepend(u"\t\t");
        }
        paragraphs << text;
    }
    // Trailing paragraphs that are empty or only whitespace are removed; a part with nothing but
    // those gives an empty string.
    while (!paragraphs.isEmpty() && paragraphs.last().trimmed().isEmpty())
        paragraphs.removeLast();
    return paragraphs.join(u'\n');
}

QString TDocumentPageSetup::editableText(const QString &text)
{
    QString out;
    for (const QChar c : text)
        out += isField(c) ? u'{' + fieldName(Field(c.unicode())) + u'}' : QString(c);
    return out;
}

QString TDocumentPageSetup::fromEditableText(const QString &text)
{
    QString out = text;
    // Replacement ignores case, so "{page}" also becomes a field; braces around any other word
    // stay as typed.
    for (const FieldName &f : FieldNames)
        out.replace(QLatin1Char('{') + QLatin1String(f.name) + QLatin1Char('}'),
            QString(fieldChar(f.field)), Qt::CaseInsensitive);
    return out;
}

int TDocumentPageSetup::textWidth() const
{
    // Missing values take A4 and 1417-twip margins, e.g. 11906 - 1417 - 1417 = 9072. A margin of 0
    // counts as given. qMax keeps the result at least 1440, even when the margins exceed the
    // paper.
    const int paper = paperWidth > 0 ? paperWidth : 11906;
    return qMax(1440,
        paper - (marginLeft >= 0 ? marginLeft : 1417) - (marginRight >= 0 ? marginRight : 1417));
}

QString TDocumentPageSetup::evaluate(const QString &text, int page, int count, const QDateTime &now)
{
    QString out;
    out.reserve(text.size());
    // A default-constructed QLocale uses the application's default locale for the short date and
    // time formats.
    const QLocale locale;
    for (const QChar c : text) {
        if (!isField(c)) {
            out += c;
            continue;
        }
        switch (Field(c.unicode())) {
        case Field::Page:
            out += QString::number(page);
            break;
        case Field::NumPages:
        case Field::SectionPages:
            out += QString::number(count);
            break;
        case Field::Date:
            out += locale.toString(now.date(), QLocale::ShortFormat);
            break;
        case Field::Time:
            out += locale.toString(now.time(), QLocale::ShortFormat);
            break;
        }
    }
    return out;
}

TDocumentPageSetup TDocumentPageSetup::of(const QTextDocument &document)
{
    // Without the property the QVariant is invalid and value<>() yields a default setup, for which
    // isEmpty() is true.
    return document.property(PropertyName).value<TDocumentPageSetup>();
}

void TDocumentPageSetup::set(QTextDocument &document, const TDocumentPageSetup &setup)
{
    document.setProperty(PropertyName, QVariant::fromValue(setup));
}
