// The .docx and .odt readers and the .odt writer, on the fixtures that
// data/make_fixtures.py writes: each feature file exists as .docx and as .odt
// with the same content, so one table of expectations checks both readers and
// the .odt our writer makes of each. Then the hostile archives, the zip
// reader's bounds, and saving as HTML and Markdown.

#include "richtextproperties.h"
#include "tdocumentfile.h"
#include "tdocumentpagesetup.h"
#include "tdocxreader.h"
#include "topendocument.h"
#include "tzipreader.h"
#include "tzipwriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {
// Builds the path of a fixture inside the test data directory the build passes in as
// TESSARY_TEST_DATA; name carries its own extension, as in "formats.docx".
QString fixture(const QString &name)
{
    return QStringLiteral(TESSARY_TEST_DATA "/") + name;
}

// Returns the whole fixture file, or an empty array when it cannot be opened, so a missing fixture
// shows up as a load of empty content.
QByteArray bytesOf(const QString &name)
{
    QFile f(fixture(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Rounds to one decimal place so values compare as text. For example, 107.94 becomes
// qRound(1079.4) = 1079 and then 107.9, and 150.0 prints as "150" since QString::number drops the
// trailing zero.
QString number(qreal v)
{
    return QString::number(qRound(v * 10) / 10.0);
}

// Tells an unset brush from a set one: Qt::NoBrush reads "none", and anything else reads as the
// colour in lower-case "#rrggbb", so red gives "#ff0000".
QString colourOf(const QBrush &brush)
{
    return brush.style() == Qt::NoBrush ? u"none"_s : brush.color().name();
}

// QTextCursor::currentTable gives the innermost table around the cursor, so text in a table nested
// in a cell reports the inner table, as "N2" giving 1x2.
QTextTable *tableOf(const QTextCursor &c)
{
    return c.currentTable();
}

// Counts table frames from the cursor's frame up to the root frame: body text gives 0, a cell of a
// top-level table gives 1, and a cell of a table nested in that cell gives 2.
int tableDepth(const QTextCursor &c)
{
    int depth = 0;
    for (QTextFrame *f = c.currentFrame(); f; f = f->parentFrame())
        if (qobject_cast<QTextTable *>(f)) ++depth;
    return depth;
}

// Short names for the list styles the fixtures use; any other style reads as its enum's integer,
// so an unexpected style still shows plainly in a failed comparison.
QString listStyleName(QTextListFormat::Style s)
{
    switch (s) {
    case QTextListFormat::ListDisc:
        return u"disc"_s;
    case QTextListFormat::ListCircle:
        return u"circle"_s;
    case QTextListFormat::ListSquare:
        return u"square"_s;
    case QTextListFormat::ListDecimal:
        return u"decimal"_s;
    case QTextListFormat::ListLowerAlpha:
        return u"alpha"_s;
    default:
        return QString::number(int(s));
    }
}

/// What the document shows of property at text (its first character, or the
/// character "@N" names); document-wide properties take no text.
QString probe(const QTextDocument &doc, const QString &text, QString property)
{
    // Empty text selects a property of the whole document: page, top, header and footer read the
    // page setup, while pictures and pictureKinds walk every fragment of every block. A name
    // matched nowhere gives "unknown property" plus the name, which then fails the comparison
    // visibly.
    if (text.isEmpty()) {
        const TDocumentPageSetup page = TDocumentPageSetup::of(doc);
        // Paper width and height, orientation, then left and right margins, as "16838x11906
        // landscape 1134,1134".
        if (property == u"page")
            return QStringLiteral("%1x%2 %3 %4,%5")
                .arg(page.paperWidth)
                .arg(page.paperHeight)
                .arg(page.landscape ? u"landscape"_s : u"portrait"_s)
                .arg(page.marginLeft)
                .arg(page.marginRight);
        // Where the body begins and ends, and the header and footer: a .docx measures the
        // body from the edge, an .odt the header.
        if (property == u"top")
            return QStringLiteral("%1,%2 header %3 footer %4")
                .arg(page.marginTop)
                .arg(page.marginBottom)
                .arg(page.headerDistance)
                .arg(page.footerDistance);
        if (property == u"header") return page.header;
        if (property == u"footer") return page.footer;
        // Lists each image fragment as its rounded width and height. It adds " empty" when the
        // document holds no image resource under the format's name, so a placement kept without
        // its picture data is caught.
        if (property == u"pictures") {
            QStringList pictures;
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isImageFormat()) {
                        const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                        const QImage image = qvariant_cast<QImage>(
                            doc.resource(QTextDocument::ImageResource, QUrl(f.name())));
                        pictures << QStringLiteral("%1x%2%3")
                                        .arg(qRound(f.width()))
                                        .arg(qRound(f.height()))
                                        .arg(image.isNull() ? u" empty"_s : QString());
                    }
            return pictures.join(u' ');
        }
        if (property == u"pictureKinds") {
            // Names indexed by the PictureKind property's value; qBound clamps the index to 0..7,
            // so a value outside the table reads "none" or "other" instead of reading past the
            // array.
            static const char *const names[]
                = { "none", "png", "jpeg", "emf", "wmf", "dib", "bitmap", "other" };
            QStringList kinds;
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().isImageFormat()) {
                        const int kind
                            = it.fragment().charFormat().intProperty(RichTextProperty::PictureKind);
                        kinds << QString::fromLatin1(names[qBound(0, kind, 7)]);
                    }
            return kinds.join(u' ');
        }
        return u"unknown property "_s + property;
    }
    int offset = 0;
    // A suffix "@N" picks the Nth character of the match, counted from 0. The '@' must come after
    // at least one character (at > 0), and the suffix is cut off before names are matched, so
    // "valign@1" probes valign.
    if (const qsizetype at = property.indexOf(u'@'); at > 0) {
        offset = property.mid(at + 1).toInt();
        property.truncate(at);
    }
    // Only the first case-sensitive match in the document counts, so an expectation's text must be
    // distinct enough to land on the run meant.
    const QTextCursor found = doc.find(text, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull()) return u"text not found"_s;
    // QTextCursor needs a non-const document; this cursor only reads.
    QTextCursor c(const_cast<QTextDocument *>(&doc));
    // A cursor's char format is that of the character before its position, hence the + 1. For
    // "H2O" with "@1" the cursor stands after the '2', so the subscript format of the '2' is read.
    c.setPosition(found.selectionStart() + offset + 1);
    const QTextCharFormat f = c.charFormat();
    const QTextBlock block = c.block();
    const QTextBlockFormat b = block.blockFormat();
    // Bold means a weight of at least QFont::Bold, so heavier weights count too.
    if (property == u"bold") return f.fontWeight() >= QFont::Bold ? u"yes"_s : u"no"_s;
    if (property == u"italic") return f.fontItalic() ? u"yes"_s : u"no"_s;
    // Lists every emphasis that is on, in the fixed order bold, italic, underline, strike, or
    // "none" when none is. For example, "Gap" with "@4" must give exactly "underline".
    if (property == u"emphasis") {
        QStringList on;
        if (f.fontWeight() >= QFont::Bold) on << u"bold"_s;
        if (f.fontItalic()) on << u"italic"_s;
        if (f.fontUnderline()) on << u"underline"_s;
        if (f.fontStrikeOut()) on << u"strike"_s;
        return on.isEmpty() ? u"none"_s : on.join(u' ');
    }
    if (property == u"underline") return f.fontUnderline() ? u"yes"_s : u"no"_s;
    if (property == u"strike") return f.fontStrikeOut() ? u"yes"_s : u"no"_s;
    if (property == u"colour") return colourOf(f.foreground());
    if (property == u"background") return colourOf(f.background());
    // Anything but superscript or subscript, an unset alignment included, reads "normal".
    if (property == u"valign")
        return f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? u"super"_s
            : f.verticalAlignment() == QTextCharFormat::AlignSubScript    ? u"sub"_s
                                                                          : u"normal"_s;
    // Only the first of the font families counts; an unset family gives an empty string.
    if (property == u"family") return f.fontFamilies().toStringList().value(0);
    if (property == u"size") return number(f.fontPointSize());
    if (property == u"href") return f.anchorHref();
    if (property == u"align") {
        // Only the horizontal bits count; a block with no alignment, or with left alignment, reads
        // "left".
        const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
        return a & Qt::AlignHCenter ? u"center"_s
            : a & Qt::AlignJustify  ? u"justify"_s
            : a & Qt::AlignRight    ? u"right"_s
                                    : u"left"_s;
    }
    if (property == u"heading") return QString::number(b.headingLevel());
    // Five values in the order left, right, first-line indent, top, bottom, each rounded by
    // number, as "36 18 18 12 6".
    if (property == u"margins")
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(number(b.leftMargin()), number(b.rightMargin()), number(b.textIndent()),
                number(b.topMargin()), number(b.bottomMargin()));
    if (property == u"leftMargin") return number(b.leftMargin());
    if (property == u"lineHeight") {
        // Proportional heights are in percent, and fixed and minimum heights in points, so
        // "proportional 150" is one and a half lines. Any other type, single spacing included,
        // reads "single".
        switch (b.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            return u"proportional "_s + number(b.lineHeight());
        case QTextBlockFormat::FixedHeight:
            return u"fixed "_s + number(b.lineHeight());
        case QTextBlockFormat::MinimumHeight:
            return u"minimum "_s + number(b.lineHeight());
        default:
            return u"single"_s;
        }
    }
    // Looks at the first tab stop only, and any type but a right tab reads "other"; the tabs
    // property below gives every stop.
    if (property == u"tab") {
        const QList<QTextOption::Tab> tabs = b.tabPositions();
        if (tabs.isEmpty()) return u"none"_s;
        return number(tabs.first().position)
            + (tabs.first().type == QTextOption::RightTab ? u" right"_s : u" other"_s);
    }
    if (property == u"tabs") {
        QStringList tabs;
        // Every tab stop as position and type, joined by ", "; QTextOption::DelimiterTab, the
        // remaining type, is the one read as "decimal".
        for (const QTextOption::Tab &t : b.tabPositions())
            tabs << number(t.position) + u' '
                    + (t.type == QTextOption::RightTab         ? u"right"_s
                            : t.type == QTextOption::CenterTab ? u"center"_s
                            : t.type == QTextOption::LeftTab   ? u"left"_s
                                                               : u"decimal"_s);
        return tabs.isEmpty() ? u"none"_s : tabs.join(u", "_s);
    }
    // Reads only the always-before bit, so a block that only breaks after itself reads "no".
    if (property == u"pageBreak")
        return b.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore ? u"yes"_s : u"no"_s;
    // The block's whole text, with its tabs and runs of spaces, shows how the readers keep
    // whitespace: "Spaced   out" must keep its three spaces.
    if (property == u"block") return block.text();
    if (property == u"list") {
        const QTextList *list = block.textList();
        if (!list) return u"none"_s;
        // Style name, the marker text TDocumentFile::listMarker gives the block, and the list's
        // indent as level, as "decimal (2) level 1".
        return QStringLiteral("%1 %2 level %3")
            .arg(listStyleName(list->format().style()), TDocumentFile::listMarker(block))
            .arg(list->format().indent());
    }
    // Rows by columns of the innermost table at the cursor, or "none" outside any table.
    if (property == u"table") {
        const QTextTable *t = tableOf(c);
        return t ? QStringLiteral("%1x%2").arg(t->rows()).arg(t->columns()) : u"none"_s;
    }
    if (property == u"depth") return QString::number(tableDepth(c));
    // The block before the cursor's block. From the first cell of a table that is the paragraph
    // just before the table, "Lead in" in the roundtrip fixture.
    if (property == u"before") return block.previous().text(); // the paragraph before a table
    if (property == u"tableBreak") {
        const QTextTable *t = tableOf(c);
        if (!t) return u"none"_s;
        return t->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore ? u"yes"_s
                                                                                   : u"no"_s;
    }
    if (property == u"cell") {
        const QTextTable *t = tableOf(c);
        if (!t) return u"none"_s;
        // Row and column count from 0, then the spans in rows by columns, so "0,0 span 1x2" is a
        // top-left cell two columns wide.
        const QTextTableCell cell = t->cellAt(c);
        return QStringLiteral("%1,%2 span %3x%4")
            .arg(cell.row())
            .arg(cell.column())
            .arg(cell.rowSpan())
            .arg(cell.columnSpan());
    }
    // The background of the cell's own format, read through colourOf, so an unshaded cell reads
    // "none".
    if (property == u"cellBackground") {
        const QTextTable *t = tableOf(c);
        return t ? colourOf(t->cellAt(c).format().background()) : u"none"_s;
    }
    if (property == u"widths") {
        const QTextTable *t = tableOf(c);
        if (!t) return u"none"_s;
        QStringList widths;
        // Raw values of the column width constraints, whatever their length type, joined by
        // commas, as "96,192,96".
        for (const QTextLength &l : t->format().columnWidthConstraints())
            widths << number(l.rawValue());
        return widths.join(u',');
    }
    if (property == u"border") {
        const QTextTable *t = tableOf(c);
        if (!t) return u"none"_s;
        const QTextTableCellFormat cf = t->cellAt(c).format().toTableCellFormat();
        // A cell counts as bordered by its own top border, which needs both a positive width and a
        // style other than none, or by a border on the whole table.
        const bool own
            = cf.topBorder() > 0 && cf.topBorderStyle() != QTextFrameFormat::BorderStyle_None;
        const bool table = t->format().border() > 0;
        return own || table ? u"yes"_s : u"no"_s;
    }
    return u"unknown property "_s + property;
}

// One check: the fixture's name, the text to find, the probe's property with an optional "@N", and
// the string probe must return.
struct Expectation {
    const char *file; ///< without its extension
    const char *text;
    const char *property;
    const char *expected;
};

// What each feature fixture shows, in .docx and .odt alike.
const Expectation expectations[] = {
    { "formats", "Report Title", "heading", "1" },
    { "formats", "Report Title", "bold", "yes" },
    { "formats", "Report Title", "size", "16" },
    { "formats", "Plain", "family", "Liberation Serif" },
    { "formats", "Plain", "size", "11" },
    { "formats", "Plain", "bold", "no" },
    { "formats", "bold", "bold", "yes" },
    { "formats", "italic", "italic", "yes" },
    { "formats", "under", "underline", "yes" },
    { "formats", "struck", "strike", "yes" },
    { "formats", "red", "colour", "#ff0000" },
    { "formats", "marked", "background", "#ffff00" },
    { "formats", "H2O", "valign@1", "sub" },
    { "formats", "x2", "valign@1", "super" },
    { "formats", "Mono", "family", "Liberation Mono" },
    { "formats", "Mono", "size", "14" },
    { "formats", "Centred", "align", "center" },
    { "formats", "Right", "align", "right" },
    { "formats", "Justified", "align", "justify" },
    { "formats", "Plain", "align", "left" },
    { "formats", "Indented", "margins", "36 18 18 12 6" },
    { "formats", "Indented", "lineHeight", "proportional 150" },
    { "formats", "Exact", "lineHeight", "fixed 20" },
    { "formats", "Tabbed", "tab", "144 right" },
    { "formats", "Tabbed", "block", "Tabbed\tText" },
    { "formats", "Quoted", "italic", "yes" },
    { "formats", "Quoted", "size", "12" },
    { "formats", "Quoted", "leftMargin", "36" },
    { "formats", "Upright", "italic", "no" },
    { "formats", "Upright", "size", "12" },
    { "formats", "Styled", "bold", "yes" },
    { "formats", "Styled", "colour", "#0000ff" },

    { "lists", "Apple", "list", "disc \u2022 level 1" },
    { "lists", "Banana", "list", "disc \u2022 level 1" },
    { "lists", "Cherry", "list", "circle \u25e6 level 2" },
    { "lists", "First", "list", "decimal (1) level 1" },
    { "lists", "Sub one", "list", "alpha a) level 2" },
    { "lists", "Second", "list", "decimal (2) level 1" },
    { "lists", "Sub two", "list", "alpha a) level 2" },
    { "lists", "Between", "list", "none" },
    { "lists", "Third", "list", "decimal (3) level 1" },
    { "lists", "Alpha", "list", "alpha a. level 1" },

    { "tables", "Before table", "depth", "0" },
    { "tables", "Wide", "table", "3x3" },
    { "tables", "Wide", "cell", "0,0 span 1x2" },
    { "tables", "Wide", "widths", "96,192,96" },
    { "tables", "Wide", "border", "yes" },
    { "tables", "C1", "cell", "0,2 span 1x1" },
    { "tables", "Tall", "cell", "1,0 span 2x1" },
    { "tables", "B2", "cellBackground", "#ffff00" },
    { "tables", "B3", "cell", "2,1 span 1x1" },
    { "tables", "C3", "cell", "2,2 span 1x1" },
    { "tables", "N2", "depth", "2" },
    { "tables", "N2", "table", "1x2" },
    { "tables", "After table", "depth", "0" },

    { "pictures", "", "pictures", "96x48 48x48 24x24 24x24 76x38" },

    { "pages", "", "page", "16838x11906 landscape 1134,1134" },
    { "pages", "", "header", "Header text" },
    { "pages", "", "footer", "Footer text" },
    { "pages", "example", "href", "https://example.org/" },
    { "pages", "Visit", "href", "" },
    { "pages", "Noted", "block", "Noted1" },
    { "pages", "Noted1", "valign@5", "super" },
    { "pages", "The note text.", "block", "1 The note text." },
    { "pages", "1 The note", "valign", "super" },
    { "pages", "Before break", "pageBreak", "no" },
    { "pages", "After break", "pageBreak", "yes" },
    { "pages", "Spaced", "block", "Spaced   out" },

    { "roundtrip", "Plain text", "emphasis", "none" },
    { "roundtrip", "Joined", "block", "Joined  word" },
    { "roundtrip", "Ends with", "block", "Ends with space " },
    { "roundtrip", "Gap", "emphasis@3", "none" },
    { "roundtrip", "Gap", "emphasis@4", "underline" },
    { "roundtrip", "Cell one", "before", "Lead in" },
    { "roundtrip", "Cell one", "tableBreak", "no" },
    { "roundtrip", "Paged cell", "tableBreak", "yes" },
    { "roundtrip", "After continuous", "pageBreak", "no" },
    { "roundtrip", "", "pictureKinds", "wmf" },
    { "roundtrip", "Lead in", "lineHeight", "proportional 107.9" },
    { "roundtrip", "Lead in", "margins", "0 0 0 0 8" },
    { "roundtrip", "Cell one", "lineHeight", "single" },
    { "roundtrip", "Cell one", "margins", "0 0 0 0 0" },
    { "roundtrip", "Tab", "tabs", "50 left, 234 center" },
    { "roundtrip", "Indented", "tabs", "72 left" },
};

// What only a .docx can say, read and saved as .odt.
// An .odt's body begins below its header: the page's margin reaches to the header, which is
// as high as its line.
const Expectation odtExpectations[] = {
    { "pages", "", "top", "1391,1391 header 1134 footer 1134" },
};

// Rows added only for the "docx" and "docx saved as odt" sources: the page measured from the edge,
// and list markers such as "1.a." that a .docx fixture gives.
const Expectation docxExpectations[] = {
    { "pages", "", "top", "1134,1134 header 709 footer 709" },
    { "roundtrip", "Item one", "list", "decimal 1. level 1" },
    { "roundtrip", "Item sub", "list", "alpha 1.a. level 2" },
    { "roundtrip", "Item two", "list", "decimal 2. level 1" },
    { "roundtrip", "Item restarted", "list", "decimal 1. level 1" },
};

/// A .docx whose body is body (WordprocessingML, prefixes w and mc).
QByteArray docxOf(const QByteArray &body)
{
    // Builds a package holding only word/document.xml, with the w and mc namespaces declared on
    // its root, around the given body.
    TZipWriter zip;
    zip.add(u"word/document.xml"_s,
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
        "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>"
            + body + "</w:body></w:document>");
    QByteArray out;
    (void)zip.finish(&out);
    return out;
}

/// An .odt whose text is body (prefixes text and table), in a body of kind.
QByteArray odtOf(const QByteArray &body, const QByteArray &kind = "text")
{
    TZipWriter zip;
    // kind names the body element, so passing "spreadsheet" puts an office:spreadsheet body inside
    // a package whose mimetype is text.
    zip.add(u"mimetype"_s, "application/vnd.oasis.opendocument.text", true);
    zip.add(u"content.xml"_s,
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">"
        "<office:body><office:"
            + kind + ">" + body + "</office:" + kind + "></office:body></office:document-content>");
    QByteArray out;
    (void)zip.finish(&out);
    return out;
}

/// open, repeated count times, then middle, then close as many times.
QByteArray nested(
    const QByteArray &open, int count, const QByteArray &middle, const QByteArray &close)
{
    // Builds deep markup without recursion: nested("<a>", 3, "x", "</a>") gives
    // "<a><a><a>x</a></a></a>".
    return open.repeated(count) + middle + close.repeated(count);
}

/// Reads the fixture file ("formats.docx"), or the .odt our writer makes of it
/// when odt is set; fails the test when either step fails.
bool load(const QString &file, bool throughOdt, QTextDocument *doc, TResult *result = nullptr)
{
    // The kind comes from the file's name through kindForLoad. When result is given, it receives
    // this first read's outcome, warnings included, even if the .odt round trip later fails.
    const TResult read = TDocumentFile::load(*doc, fixture(file), TDocumentFile::kindForLoad(file));
    if (result) *result = read;
    if (!read) {
        qWarning() << file << read.reason();
        return false;
    }
    if (!throughOdt) return true;
    // Saves into memory and reads the bytes back, so the probes see only what the .odt writer
    // kept.
    QByteArray odt;
    QBuffer buffer(&odt);
    buffer.open(QIODevice::WriteOnly);
    const TResult written = TDocumentFile::save(*doc, buffer, DocumentKind::Odt);
    if (!written) {
        qWarning() << "writing" << file << written.reason();
        return false;
    }
    QTextDocument again;
    const TResult reread = TDocumentFile::loadContent(again, odt, DocumentKind::Odt);
    if (!reread) {
        qWarning() << "reading back" << file << reread.reason();
        return false;
    }
    // The round-tripped content replaces the original in doc. The page setup is copied on its own,
    // so the page, top, header and footer probes read the values the .odt gave.
    doc->clear();
    QTextCursor(doc).insertFragment(QTextDocumentFragment(&again));
    TDocumentPageSetup::set(*doc, TDocumentPageSetup::of(again));
    // the pictures' resources come along by name
    for (QTextBlock b = again.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                // An image format only names its picture and the data lives in the document's
                // resources, so each is copied under the same name; otherwise probe would report
                // the picture as empty.
                const QString name = it.fragment().charFormat().toImageFormat().name();
                doc->addResource(QTextDocument::ImageResource, QUrl(name),
                    again.resource(QTextDocument::ImageResource, QUrl(name)));
            }
    return true;
}
} // namespace

// Each slot with a _data partner runs once per row added there, and every row builds its own
// documents, so nothing passes from one row to the next.
class TestOpenDocument : public QObject {
    Q_OBJECT

private slots:
    void features_data();
    void features();
    void warnings_data();
    void warnings();
    void libreOffice_data();
    void libreOffice();
    void hostile_data();
    void hostile();
    void zipBudget();
    void zipNames_data();
    void zipNames();
    void routing_data();
    void routing();
    void saveOdtPictures();
    void saveHtml();
    void saveMarkdown();
};

// Each expectation runs for four sources: the .docx and .odt fixtures as read, and each after the
// .odt round trip. throughOdt is set when the source's name holds "saved", and the extension
// follows its first word, so "odt saved as odt" reads formats.odt, saves it and reads it again.
// The .odt sources add odtExpectations and go on to the next source; the .docx sources add
// docxExpectations.
void TestOpenDocument::features_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("throughOdt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    for (const char *source : { "docx", "odt", "docx saved as odt", "odt saved as odt" }) {
        const QString kind = QString::fromLatin1(source);
        const bool through = kind.contains(u"saved"_s);
        const QString extension = kind.startsWith(u"docx"_s) ? u".docx"_s : u".odt"_s;
        for (const Expectation &e : expectations) {
            QTest::addRow("%s %s: %s %s", source, e.file, e.text, e.property)
                << QString::fromLatin1(e.file) + extension << through << QString::fromUtf8(e.text)
                << QString::fromLatin1(e.property) << QString::fromUtf8(e.expected);
        }
        if (extension == u".odt") {
            for (const Expectation &e : odtExpectations) {
                QTest::addRow("%s %s: %s %s", source, e.file, e.text, e.property)
                    << QString::fromLatin1(e.file) + extension << through
                    << QString::fromUtf8(e.text) << QString::fromLatin1(e.property)
                    << QString::fromUtf8(e.expected);
            }
            continue;
        }
        for (const Expectation &e : docxExpectations) {
            QTest::addRow("%s %s: %s %s", source, e.file, e.text, e.property)
                << QString::fromLatin1(e.file) + extension << through << QString::fromUtf8(e.text)
                << QString::fromLatin1(e.property) << QString::fromUtf8(e.expected);
        }
    }
}

// Each row loads, and when asked round-trips, its fixture before a single probe, so a failure
// names the one source, text and property.
void TestOpenDocument::features()
{
    QFETCH(QString, file);
    QFETCH(bool, throughOdt);
    QFETCH(QString, text);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(load(file, throughOdt, &doc));
    QCOMPARE(probe(doc, text, property), expected);
}

// Every feature fixture must open in both formats without a warning, except the pictures fixture,
// whose one warning is about pictures placed on the page.
void TestOpenDocument::warnings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");
    const QStringList none;
    for (const char *e : { ".docx", ".odt" }) {
        const QString ext = QString::fromLatin1(e);
        QTest::addRow("formats%s", e) << u"formats"_s + ext << none;
        QTest::addRow("lists%s", e) << u"lists"_s + ext << none;
        QTest::addRow("tables%s", e) << u"tables"_s + ext << none;
        QTest::addRow("pages%s", e) << u"pages"_s + ext << none;
        QTest::addRow("pictures%s", e)
            << u"pictures"_s + ext
            << QStringList { u"Pictures placed on the page are shown in line with the text."_s };
    }
}

void TestOpenDocument::warnings()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    QTextDocument doc;
    TResult result;
    QVERIFY(load(file, false, &doc, &result));
    // The warnings are joined with " | ", so their order counts and a mismatch prints all of them.
    QCOMPARE(result.warnings().join(u" | "_s), expected.join(u" | "_s));
    // A document just loaded must not count as modified.
    QVERIFY(!doc.isModified());
}

void TestOpenDocument::libreOffice_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("expected");
    const Expectation rows[] = {
        { "libreoffice", "Quarterly Notes", "heading", "1" },
        { "libreoffice", "bold", "bold", "yes" },
        { "libreoffice", "italic", "italic", "yes" },
        { "libreoffice", "underlined", "underline", "yes" },
        { "libreoffice", "red", "colour", "#c00000" },
        { "libreoffice", "a link", "href", "https://example.org/" },
        { "libreoffice", "First point", "list", "disc \u2022 level 1" },
        { "libreoffice", "Step two", "list", "decimal 2. level 1" },
        { "libreoffice", "Spanning heading", "cell", "0,0 span 1x2" },
        { "libreoffice", "Tall cell", "cell", "1,0 span 2x1" },
        { "libreoffice", "C3", "cell", "2,2 span 1x1" },
        { "libreoffice", "", "pictures", "96x64" },
    };
    // The same rows run for the libreoffice fixture as .docx and as .odt.
    for (const char *e : { ".docx", ".odt" })
        for (const Expectation &r : rows)
            QTest::addRow("%s%s: %s %s", r.file, e, r.text, r.property)
                << QString::fromLatin1(r.file) + QString::fromLatin1(e) << QString::fromUtf8(r.text)
                << QString::fromLatin1(r.property) << QString::fromUtf8(r.expected);
}

// Reads each file as it is, without the .odt round trip.
void TestOpenDocument::libreOffice()
{
    // Documents LibreOffice itself wrote (from libreoffice-source.html).
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(QString, property);
    QFETCH(QString, expected);
    QTextDocument doc;
    QVERIFY(load(file, false, &doc));
    QCOMPARE(probe(doc, text, property), expected);
}

// Each row gives the file name, whose extension picks the kind, and the content, where empty means
// the fixture of that name. It also says whether the load must succeed and the text that must
// occur in the refusal's reason or in some warning. A fixture may appear in two rows to check two
// different warnings.
void TestOpenDocument::hostile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); ///< the file's content; empty: the fixture's
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("message"); ///< in the reason, or in a warning when it opens
    QTest::newRow("entity expansion in the main part")
        << u"entities.docx"_s << QByteArray() << false << u"declares a document type"_s;
    QTest::newRow("entity expansion in the styles")
        << u"entities-styles.odt"_s << QByteArray() << true << u"styles"_s;
    QTest::newRow("names outside the archive")
        << u"escape.docx"_s << QByteArray() << true
        << u"entries of the archive whose names point outside it"_s;
    QTest::newRow("picture outside the archive")
        << u"escape.docx"_s << QByteArray() << true << u"A picture cannot be read"_s;
    QTest::newRow("missing styles") << u"missing.docx"_s << QByteArray() << true
                                    << u"The part \"word/styles.xml\" is missing"_s;
    QTest::newRow("missing picture")
        << u"missing.docx"_s << QByteArray() << true << u"A picture cannot be read"_s;
    QTest::newRow("bomb, declared")
        << u"bomb-declared.docx"_s << QByteArray() << false << u"too large"_s;
    QTest::newRow("bomb, lying about its size")
        << u"bomb-liar.docx"_s << QByteArray() << false << u"larger than the archive says"_s;
    QTest::newRow("no archive") << u"not-a-zip.docx"_s << QByteArray() << false << u"damaged"_s;
    QTest::newRow("archive cut short")
        << u"truncated.odt"_s << QByteArray() << false << u"damaged"_s;
    QTest::newRow("a spreadsheet")
        << u"spreadsheet.odt"_s << QByteArray() << false << u"an OpenDocument spreadsheet"_s;
    QTest::newRow("a spreadsheet's body in a text package")
        << u"sheet.odt"_s << odtOf(QByteArray(), "spreadsheet") << false
        << u"holds a spreadsheet"_s;
    // Built in place: a package with content types and a relationship whose office document target
    // is xl/workbook.xml, under a .docx name, which must be refused naming an Excel workbook.
    QTest::newRow("an Excel workbook named .docx") << u"book.docx"_s << [] {
        TZipWriter zip;
        zip.add(u"[Content_Types].xml"_s,
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>");
        zip.add(u"_rels/.rels"_s,
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "relationships\"><Relationship Id=\"r\" Type=\"http://schemas.openxmlformats.org/"
            "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
            "</Relationships>");
        zip.add(u"xl/workbook.xml"_s,
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<sheets/></workbook>");
        QByteArray out;
        (void)zip.finish(&out);
        return out;
    }() << false << u"Excel workbook"_s;

    // Nesting far past what any document needs: cut off with a warning, never a stack overflow.
    const QByteArray readable = "<w:p><w:r><w:t>Still readable</w:t></w:r></w:p>";
    // Each deep row starts with a readable paragraph so that the load, cut off at its depth limit,
    // still shows "Still readable", which hostile checks.
    QTest::newRow("tables in cells, 10,000 deep")
        << u"deep.docx"_s
        << docxOf(
               readable + nested("<w:tbl><w:tr><w:tc>", 10000, "<w:p/>", "</w:tc></w:tr></w:tbl>"))
        << true << u"nested more than"_s;
    QTest::newRow("alternate content in a run, 10,000 deep")
        << u"deep.docx"_s
        << docxOf(readable + "<w:p><w:r>"
               + nested("<mc:AlternateContent><mc:Fallback>", 10000, "<w:t>x</w:t>",
                   "</mc:Fallback></mc:AlternateContent>")
               + "</w:r></w:p>")
        << true << u"nested more than"_s;
    // Plays the part of readable in .odt markup.
    const QByteArray odtReadable = "<text:p>Still readable</text:p>";
    // Row groups and column groups are nested 200,000 deep, and lists and spans 100,000 deep, well
    // past the 10,000 of the .docx rows.
    QTest::newRow("table row groups, 200,000 deep")
        << u"deep.odt"_s
        << odtOf(odtReadable + "<table:table>"
               + nested("<table:table-row-group>", 200000,
                   "<table:table-row><table:table-cell/></table:table-row>",
                   "</table:table-row-group>")
               + "</table:table>")
        << true << u"nested more than"_s;
    QTest::newRow("table column groups, 200,000 deep")
        << u"deep.odt"_s
        << odtOf(odtReadable + "<table:table>"
               + nested("<table:table-column-group>", 200000, "<table:table-column/>",
                   "</table:table-column-group>")
               + "</table:table>")
        << true << u"nested more than"_s;
    QTest::newRow("lists and spans, 100,000 deep")
        << u"deep.odt"_s
        << odtOf(odtReadable
               + nested("<text:list><text:list-item>", 100000, "<text:p>x</text:p>",
                   "</text:list-item></text:list>")
               + "<text:p>" + nested("<text:span>", 100000, "x", "</text:span>") + "</text:p>")
        << true << u"nested more than"_s;

    // What a little markup makes: a budget, with a warning, never the whole of it.
    QTest::newRow("spaces repeated 400,000 times")
        << u"spaces.odt"_s
        << odtOf(odtReadable + "<text:p>" + QByteArray("<text:s text:c=\"1000\"/>").repeated(400000)
               + "</text:p>")
        << true << u"repeats characters more than 1000000 times"_s;
    // The row above asks for 400,000 × 1000 = 400,000,000 spaces, against the 1,000,000 its
    // warning names. This row builds 20,000 × "word " = 100,000 characters in one paragraph, which
    // must open with a warning that they are split.
    QTest::newRow("a paragraph of 100,000 characters")
        << u"long.docx"_s
        << docxOf(readable + "<w:p><w:r><w:t>" + QByteArray("word ").repeated(20000)
               + "</w:t></w:r></w:p>")
        << true << u"are split"_s;
}

// The document first holds "previous content", so a refused load can be shown to leave it as it
// was.
void TestOpenDocument::hostile()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, opens);
    QFETCH(QString, message);
    // Empty content means the fixture named by file.
    if (content.isEmpty()) content = bytesOf(file);
    QTextDocument doc;
    QTextCursor(&doc).insertText(u"previous content"_s);
    // Any load, refused or read, must finish within 5,000 ms, so expansion and deep nesting are
    // bounded in time as well as in result.
    QElapsedTimer timer;
    timer.start();
    const TResult r = TDocumentFile::loadContent(doc, content, TDocumentFile::kindForLoad(file));
    QVERIFY2(timer.elapsed() < 5000, "a hostile file must be refused or read quickly");
    // ok() must match opens exactly, so a file meant to be refused fails the row even if it opens
    // with warnings.
    QCOMPARE(r.ok(), opens);
    if (opens) {
        QVERIFY2(doc.toPlainText().contains(u"Still readable"_s), qPrintable(doc.toPlainText()));
        // An opened file passes when any one of its warnings contains message.
        bool found = false;
        for (const QString &w : r.warnings())
            found = found || w.contains(message);
        QVERIFY2(found, qPrintable(r.warnings().join(u" | "_s)));
    } else {
        // When refused, the reason must contain message and the document keeps its earlier text.
        QVERIFY2(r.reason().contains(message), qPrintable(r.reason()));
        QCOMPARE(doc.toPlainText(), u"previous content"_s); // untouched
    }
}

void TestOpenDocument::zipBudget()
{
    // Four pictures of 4 MB each: with a budget of 10 MB for the whole archive
    // two are read, the rest are refused, and the text still opens.
    const QByteArray data = bytesOf(u"bomb-total.docx"_s);
    // The reader takes a byte budget for every entry it reads. 10 << 20 is 10,485,760 bytes, so
    // two 4 MB pictures (8,388,608 bytes) fit and a third would not.
    TZipReader zip(data, 10 << 20);
    QVERIFY(zip.isOpen());
    QTextDocument doc;
    const TResult r = TDocxReader::read(zip, doc);
    QVERIFY(r);
    QVERIFY(doc.toPlainText().contains(u"Still readable"_s));
    QVERIFY2(r.warnings().join(u' ').contains(u"2 pictures cannot be read"_s),
        qPrintable(r.warnings().join(u" | "_s)));
    // The budget left must not be below zero after the refusals.
    QVERIFY(zip.budgetLeft() >= 0);

    // An entry read past the budget is refused without its bytes.
    TZipWriter writer;
    // 3 << 20 is 3,145,728 bytes, past the 1 << 20 budget of the reader below, while the 10-byte
    // entry fits.
    writer.add(u"big"_s, QByteArray(3 << 20, 'a'));
    writer.add(u"small"_s, QByteArray(10, 'b'));
    QByteArray archive;
    QVERIFY(writer.finish(&archive));
    TZipReader small(archive, 1 << 20);
    QByteArray out;
    // The refused read returns false and leaves out empty. The small entry is still read after it,
    // so the refusal left budget enough for it, and an absent name is refused as well.
    QVERIFY(!small.read(u"big"_s, &out));
    QVERIFY(out.isEmpty());
    QVERIFY(small.read(u"small"_s, &out));
    QCOMPARE(out, QByteArray(10, 'b'));
    QVERIFY(!small.read(u"absent"_s, &out));
}

void TestOpenDocument::zipNames_data()
{
    // resolve takes the name of the part that refers and the target it gives; an empty expected
    // string means the name is refused.
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("expected");
    // Relative targets resolve from the directory of the base part, so word/document.xml with
    // media/a.png gives word/media/a.png, and "../" climbs one directory.
    QTest::newRow("beside") << u"word/document.xml"_s << u"media/a.png"_s << u"word/media/a.png"_s;
    QTest::newRow("up one") << u"word/document.xml"_s << u"../customXml/x.xml"_s
                            << u"customXml/x.xml"_s;
    // A leading '/' starts from the archive's root, and %20 is decoded to a space.
    QTest::newRow("from the root")
        << u"word/document.xml"_s << u"/word/media/b.png"_s << u"word/media/b.png"_s;
    QTest::newRow("escaped space")
        << u"word/document.xml"_s << u"media/a%20b.png"_s << u"word/media/a b.png"_s;
    // Climbing above the root, a backslash or a drive letter each give an empty name. An empty
    // base resolves from the root, and a leading "./" is dropped.
    QTest::newRow("above the root") << u"word/document.xml"_s << u"../../etc/passwd"_s << QString();
    QTest::newRow("backslash") << u"word/document.xml"_s << u"..\\x"_s << QString();
    QTest::newRow("drive") << QString() << u"C:/x.png"_s << QString();
    QTest::newRow("odt picture") << QString() << u"./Pictures/1.png"_s << u"Pictures/1.png"_s;
}

void TestOpenDocument::zipNames()
{
    QFETCH(QString, base);
    QFETCH(QString, target);
    QFETCH(QString, expected);
    QCOMPARE(TZipReader::resolve(base, target), expected);
}

void TestOpenDocument::routing_data()
{
    // Each row loads a fixture's bytes under another name; the expected start of the text shows
    // that the reader for the content ran.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("name"); ///< the name it is loaded under
    QTest::addColumn<QString>("text"); ///< what the document then starts with
    // The content decides: a package under an RTF name, RTF under a package name.
    QTest::newRow("docx as .docx") << u"formats.docx"_s << u"a.docx"_s << u"Report Title"_s;
    QTest::newRow("docx as .DOCX") << u"formats.docx"_s << u"a.DOCX"_s << u"Report Title"_s;
    QTest::newRow("docx as .doc") << u"formats.docx"_s << u"a.doc"_s << u"Report Title"_s;
    QTest::newRow("odt as .rtf") << u"formats.odt"_s << u"a.rtf"_s << u"Report Title"_s;
    QTest::newRow("odt as .docx") << u"formats.odt"_s << u"a.docx"_s << u"Report Title"_s;
}

void TestOpenDocument::routing()
{
    QFETCH(QString, file);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QTextDocument doc;
    // kindForLoad only proposes a kind from the name and the content decides, so formats.odt under
    // a.rtf still opens as the .odt it is.
    QVERIFY(TDocumentFile::loadContent(doc, bytesOf(file), TDocumentFile::kindForLoad(name)));
    QVERIFY2(doc.toPlainText().startsWith(text), qPrintable(doc.toPlainText().left(40)));

    // RTF named .docx or .odt is read as RTF; anything else under those names is refused.
    QTextDocument rtf;
    // RTF content under the same name opens as RTF, so "{\b Bold} text" gives the plain text "Bold
    // text".
    QVERIFY(TDocumentFile::loadContent(
        rtf, "{\\rtf1 {\\b Bold} text}", TDocumentFile::kindForLoad(name)));
    QCOMPARE(rtf.toPlainText(), u"Bold text"_s);
    // For .docx names only, plain bytes that are neither a package nor RTF must be refused.
    if (name.endsWith(u"docx"_s, Qt::CaseInsensitive)) {
        QTextDocument plain;
        QVERIFY(!TDocumentFile::loadContent(plain, "just text", DocumentKind::Docx));
    }
}

void TestOpenDocument::saveOdtPictures()
{
    // A metafile goes into the package as the picture file it came as.
    QTextDocument doc;
    // roundtrip.docx holds one picture whose kind reads "wmf". Writing it as .odt must give no
    // warning and store it under Pictures/1.wmf.
    QVERIFY(load(u"roundtrip.docx"_s, false, &doc));
    QByteArray odt;
    TResult r = TOpenDocument::writeOdt(doc, &odt);
    QVERIFY(r);
    QVERIFY2(r.warnings().isEmpty(), qPrintable(r.warnings().join(u" | "_s)));
    TZipReader zip(odt);
    QByteArray wmf;
    QVERIFY(zip.read(u"Pictures/1.wmf"_s, &wmf));
    // The stored entry must start with the four bytes the test expects of that metafile, so the
    // picture went in as the file it came as.
    QVERIFY(wmf.startsWith("\xD7\xCD\xC6\x9A"));

    // A picture no program draws is saved as its placeholder, and the save says so.
    QTextDocument pict;
    // A \pict with \macpict, 100 by 100, is a picture kind the comment above says no program
    // draws. Saving it as .odt still succeeds, with a warning that it was saved as its
    // placeholder.
    QVERIFY(TDocumentFile::loadContent(
        pict, "{\\rtf1 Before {\\pict\\macpict\\picw100\\pich100 0011} after}", DocumentKind::Rtf));
    r = TOpenDocument::writeOdt(pict, &odt);
    QVERIFY(r);
    QVERIFY2(r.warnings().join(u' ').contains(u"saved as its placeholder"_s),
        qPrintable(r.warnings().join(u" | "_s)));
}

void TestOpenDocument::saveHtml()
{
    QTextDocument doc;
    // pictures.docx holds the five pictures the features table lists, so exactly five data: image
    // URLs must appear.
    QVERIFY(load(u"pictures.docx"_s, false, &doc));
    // Bold text is inserted at the document's start, so the first case-sensitive "Bold" that probe
    // finds in the HTML read back is this run.
    QTextCursor(&doc).insertText(u"Bold "_s, [] {
        QTextCharFormat f;
        f.setFontWeight(QFont::Bold);
        return f;
    }());
    QByteArray html;
    QBuffer buffer(&html);
    buffer.open(QIODevice::WriteOnly);
    const TResult r = TDocumentFile::save(doc, buffer, DocumentKind::Html);
    QVERIFY(r);
    // Saving as HTML must not warn, pictures included.
    QVERIFY(r.warnings().isEmpty());
    // the pictures go inside, as data URLs, never under the document's own resource names
    QCOMPARE(html.count("src=\"data:image/"), 5);
    QVERIFY(!html.contains("tessary-picture:"));
    QTextDocument back;
    // The HTML read back by Qt must keep the bold run and the fixture's "Pictures:" text.
    back.setHtml(QString::fromUtf8(html));
    QCOMPARE(probe(back, u"Bold"_s, u"bold"_s), u"yes"_s);
    QVERIFY(back.toPlainText().contains(u"Pictures:"_s));
}

void TestOpenDocument::saveMarkdown()
{
    QTextDocument doc;
    // formats.docx saved as Markdown must keep the heading, bold and italic in Markdown syntax,
    // and everything it loses is named in one warning.
    QVERIFY(load(u"formats.docx"_s, false, &doc));
    QByteArray md;
    QBuffer buffer(&md);
    buffer.open(QIODevice::WriteOnly);
    const TResult r = TDocumentFile::save(doc, buffer, DocumentKind::Markdown);
    QVERIFY(r);
    QVERIFY(md.contains("# Report Title"));
    QVERIFY(md.contains("**bold**"));
    QVERIFY(md.contains("*italic*"));
    // what the format cannot hold is named, as the plain-text save does
    QCOMPARE(r.warnings().size(), 1);
    const QString said = r.warnings().first();
    for (const QString &lost : { u"font sizes"_s, u"colours"_s, u"raised and lowered text"_s,
             u"centred and right-aligned paragraphs"_s, u"indents"_s, u"font families"_s,
             u"paragraph spacing"_s, u"line spacing"_s, u"tab stops"_s })
        QVERIFY2(said.contains(lost), qPrintable(said));
    // That warning must not name pictures.
    QVERIFY2(!said.contains(u"pictures"_s), qPrintable(said));

    QTextDocument tables;
    QVERIFY(load(u"tables.odt"_s, false, &tables));
    // The buffer is closed, md emptied and the buffer reopened, so the second save writes from the
    // start of an empty array.
    buffer.close();
    md.clear();
    buffer.open(QIODevice::WriteOnly);
    const TResult t = TDocumentFile::save(tables, buffer, DocumentKind::Markdown);
    // tables.odt has merged cells and a shaded, bordered cell, which Markdown tables cannot hold,
    // so both must be named while pipe tables are still written.
    QVERIFY(t.warnings().join(u' ').contains(u"merged cells"_s));
    QVERIFY(t.warnings().join(u' ').contains(u"table borders and shading"_s));
    QVERIFY(md.contains("|"));
}

// QTEST_MAIN builds the application object and runs every private slot, each once per data row.
QTEST_MAIN(TestOpenDocument)
#include "tst_topendocument.moc"
