/*
 * Reads an OpenDocument text package into a QTextDocument through a TDocumentBuilder. Reader::run
 * checks that content.xml has a text body, clears the document, then reads settings.xml, the
 * styles in styles.xml and the style sections of content.xml into hashes, and walks the body.
 * Named styles are resolved lazily against their parents and family defaults, and each result is
 * cached, so every style must be read before the body first asks for it. Inline text is buffered
 * and sent to the builder when its format changes or a paragraph ends. Notes go into a second
 * document appended after the body, and the chosen master page finally sets the page size,
 * margins, headers and footers.
 */
#include "todtreader.h"

#include "readlimits.h"

#include "richtextproperties.h"
#include "tdocumentbuilder.h"
#include "tdocumentpagesetup.h"
#include "txmlpart.h"
#include "tzipreader.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A font size given in percent of the parent style's, while styles are resolved.
constexpr int RelativeFontSize = QTextFormat::UserProperty + 0x310;

// XML parts are read up to 128 << 20 bytes (128 MiB) and pictures up to 64 << 20 bytes; both
// values are the size bound handed to TZipReader::read.
constexpr qint64 MaxXmlPart = qint64(128) << 20;
constexpr qint64 MaxPicturePart = qint64(64) << 20;
// Lengths from styles are clamped to plus or minus MaxTwips, so page sizes, margins and frame
// sizes stay finite whatever the file says. MaxLevels is the count of list levels kept per list
// style; a list nested deeper stays on the last level.
constexpr int MaxTwips = 31680 * 4;
constexpr int MaxLevels = 10;

// Every attribute look-up by local name alone goes through here; the xsl-fo attributes that need
// their namespace call TXmlPart::attribute with it directly.
QStringView attr(const QXmlStreamReader &x, QLatin1StringView name)
{
    return TXmlPart::attribute(x, name);
}

/// An OpenDocument length ("2.5cm", "12pt", "0.5in") in twips; fallback when
/// it is none (a percentage, "auto", damage).
int twipsOf(QStringView v, int fallback = 0)
{
    // Static, so the pattern compiles once. It takes an optional sign, a decimal whose fraction is
    // optional, and one unit, with only white space around them. Worked values: "2.54cm" gives
    // 2.54 * 1440 / 2.54 = 1440, "12pt" gives 240, "1pc" gives 240, "4px" gives 60, and "1in" or
    // "1inch" fall through to 1440. "50%" or "auto" do not match and return the fallback.
    static const QRegularExpression re(
        u"^\\s*(-?[0-9]*\\.?[0-9]+)\\s*(cm|mm|in|inch|pt|pc|px)\\s*$"_s);
    const auto m = re.match(v);
    if (!m.hasMatch()) return fallback;
    const double n = m.capturedView(1).toDouble();
    const QStringView unit = m.capturedView(2);
    const double twips = unit == u"cm" ? n * 1440 / 2.54
        : unit == u"mm"                ? n * 1440 / 25.4
        : unit == u"pt"                ? n * 20
        : unit == u"pc"                ? n * 240
        : unit == u"px"                ? n * 15
                                       : n * 1440;
    // Clamping before qRound keeps a huge number in the file from overflowing the int conversion.
    return qRound(qBound<double>(-MaxTwips, twips, MaxTwips));
}

/// "150%" as 150; -1 when v is no percentage.
double percentOf(QStringView v)
{
    // Only a value ending in a percent sign counts, with white space before the sign allowed: " 58
    // %" gives 58, while "58" or "abc%" give -1.
    if (!v.endsWith(u'%')) return -1;
    bool ok = false;
    const double p = v.chopped(1).trimmed().toDouble(&ok);
    return ok ? p : -1;
}

// Only "#"-prefixed values are read; named colours and "transparent" give an invalid QColor, which
// callers take as no colour (a background-color then clears the background).
QColor colourOf(QStringView v)
{
    if (!v.startsWith(u'#')) return {};
    const QColor c = QColor::fromString(v);
    return c.isValid() ? c : QColor();
}

// given tells "the style said nothing about this side" from "the style said none", so resolved()
// inherits only the sides a style leaves unset.
struct Border {
    bool given = false;
    bool visible = false;
    qreal width = 1; ///< pixels
    QColor colour = Qt::black;
};

/// "0.75pt solid #000000" or "none".
Border borderOf(QStringView v)
{
    // Tokens may come in any order. Example: "0.75pt solid #000000" reads 0.75pt as 15 twips, 15 /
    // 15 = 1.0 pixel, visible and black. Widths are clamped to 1..12 pixels, so "0.05pt" still
    // draws one pixel. A width alone, with no style keyword, also makes the border visible.
    Border b;
    b.given = true;
    for (const QStringView token : v.split(u' ', Qt::SkipEmptyParts)) {
        if (token.startsWith(u'#')) {
            b.colour = colourOf(token);
            if (!b.colour.isValid()) b.colour = Qt::black;
        } else if (token == u"none" || token == u"hidden") {
            // "none" or "hidden" anywhere returns at once a given, invisible border, dropping
            // whatever tokens came before it.
            return Border { true, false, 0, Qt::black };
        } else if (token.front().isDigit() || token.front() == u'.') {
            b.width = qBound(1.0, twipsOf(token) / 15.0, 12.0);
            b.visible = true;
        } else {
            b.visible = true; // solid, double, dotted ...
        }
    }
    return b;
}

// The defaults describe a disc at 1, so a level a list style never defines, or a list whose style
// is unknown, still shows a bullet.
struct ListLevel {
    int style = QTextListFormat::ListDisc; ///< 0: no marker
    int start = 1; ///< the first number (text:start-value)
    QString prefix, suffix;
    int textStart = -1; ///< twips from the paragraph's margin; -1 not given
};

struct ListStyle {
    // Always MaxLevels entries, so levels[level] and levels.value(level) for 0..MaxLevels-1 need
    // no size check.
    QList<ListLevel> levels = QList<ListLevel>(MaxLevels);
};

// One record serves every family: paragraph and text styles fill chr and block, table styles the
// table fields, column styles the widths, cell styles cell, borders and padding. An entry in
// m_styles holds only what its own element says; resolved() adds what its parents give.
struct Style {
    QString family;
    QString parent;
    QString listStyle; ///< paragraph styles
    QString masterPage; ///< paragraph styles: a page style starts with them
    int outlineLevel = 0; ///< paragraph styles: default-outline-level
    bool breakAfter = false;
    QTextCharFormat chr;
    QTextBlockFormat block;
    // tables
    Qt::Alignment tableAlignment = Qt::AlignLeft;
    int tableMargin = 0; ///< twips
    bool tableBreakBefore = false; ///< the table starts a page
    // columns
    int columnWidth = -1; ///< twips
    // The number before "*" in rel-column-width; it means something only against the table's other
    // columns. -1 when not given.
    double relativeWidth = -1;
    // cells
    QTextTableCellFormat cell;
    std::array<Border, 4> borders; ///< top, left, bottom, right
    int padding = -1; ///< twips
};

// Properties of over win over base, except a relative font size, which scales base's point size.
// Example: base 12pt and over 150% give 18pt, clamped to 1..1638. When base has no size yet, the
// percentage stays on the result as RelativeFontSize so that a later merge with a sized base can
// apply it. The percentage is cleared from the copy before merging so it does not ride along
// beside a computed size.
QTextCharFormat mergedChar(const QTextCharFormat &base, const QTextCharFormat &over)
{
    QTextCharFormat f = base;
    if (over.hasProperty(RelativeFontSize)) {
        QTextCharFormat own = over;
        own.clearProperty(RelativeFontSize);
        f.merge(own);
        const double percent = over.doubleProperty(RelativeFontSize);
        if (base.hasProperty(QTextFormat::FontPointSize))
            f.setFontPointSize(qBound(1.0, base.fontPointSize() * percent / 100, 1638.0));
        else
            f.setProperty(RelativeFontSize, percent);
        return f;
    }
    f.merge(over);
    return f;
}

/// The kind of content a content part's body holds: "text", "spreadsheet",
/// "presentation" ...; empty when it has no body.
QString bodyKind(const QByteArray &content)
{
    QXmlStreamReader x(content);
    QString why;
    if (!TXmlPart::start(x, &why)) return {};
    while (x.readNextStartElement()) {
        if (x.name() != u"body") {
            x.skipCurrentElement();
            continue;
        }
        return x.readNextStartElement() ? x.name().toString() : QString();
    }
    return {};
}

// Holds all state of one read and serves one run() call: the style and page hashes, the buffered
// run of text, the list stack and the notes document. m_out points at the builder of whichever
// document is being written, the body's or the notes'.
class Reader {
public:
    Reader(TZipReader &zip, QTextDocument &document)
        : m_zip(zip)
        , m_document(document)
    {
    }
    TResult run();

private:
    bool readPart(const QString &part, QByteArray *data, bool required);
    void readStylesPart(QXmlStreamReader &x);
    void readFontFaces(QXmlStreamReader &x);
    void readStyle(QXmlStreamReader &x, bool isDefault);
    void readListStyle(QXmlStreamReader &x);
    void readPageLayout(QXmlStreamReader &x);
    void readMasterPage(QXmlStreamReader &x);
    void readTextProperties(const QXmlStreamReader &x, QTextCharFormat &f);
    void readParagraphProperties(QXmlStreamReader &x, Style &s);
    /// The style with what its parents and its family's default give it. The
    /// reference stays valid for the read (the styles live apart from the hash).
    const Style &resolved(const QString &family, const QString &name, int depth = 0);
    QString plainText(QXmlStreamReader &x);

    void readBlockContent(QXmlStreamReader &x, int depth);
    void readParagraph(QXmlStreamReader &x, bool heading, int depth);
    void readInline(QXmlStreamReader &x, const QTextCharFormat &format, int depth);
    void readList(QXmlStreamReader &x, int depth);
    void readFrame(QXmlStreamReader &x, const QTextCharFormat &format, int depth);
    void readNote(QXmlStreamReader &x, const QTextCharFormat &format, int depth);
    void readTable(QXmlStreamReader &x, int depth);
    void readRow(QXmlStreamReader &x, int depth);
    void readCell(QXmlStreamReader &x, int depth);

    void addText(QStringView text, const QTextCharFormat &format);
    void flushText();
    bool addImage(const QString &href, const QByteArray &inline64, QSize twips,
        const QTextCharFormat &format);
    void noteDamage(const QXmlStreamReader &x, const QString &part);
    /// True, with the element skipped and a warning noted, when content at
    /// depth is nested deeper than the read follows. Every path that recurses
    /// (blocks, spans, lists, tables and their row and column groups) asks
    /// this first, so that hostile nesting ends in a warning, never a stack overflow.
    bool tooDeep(QXmlStreamReader &x, int depth);

    TZipReader &m_zip;
    QTextDocument &m_document;
    // Null until run() creates the builder; warnings go through it, so nothing may warn before
    // that point in run().
    TDocumentBuilder *m_out = nullptr;

    QHash<QString, QString> m_fonts; ///< font face name to family
    using StyleKey = std::pair<QString, QString>; ///< family and name
    // Keyed by family and name, since the same name may stand for a paragraph style and a text
    // style. A later element with the same key replaces the earlier, so content.xml's styles
    // replace those of styles.xml.
    QHash<StyleKey, Style> m_styles;
    QHash<QString, Style> m_defaults; ///< default styles by family
    // The shared pointers keep each resolved Style at a fixed address while the hash grows and
    // rehashes, which lets resolved() hand out references that survive later inserts.
    QHash<StyleKey, std::shared_ptr<const Style>> m_resolved;
    QHash<QString, ListStyle> m_listStyles;
    // Filled together with m_bandExtents under the same layout name by readPageLayout.
    QHash<QString, TDocumentPageSetup> m_pageLayouts;
    // The header and footer strings are the flattened text plainText builds, with fields as
    // TDocumentPageSetup field characters.
    struct MasterPage {
        QString layout, header, footer;
        QString firstHeader, firstFooter, leftHeader, leftFooter;
        QString next; ///< the page style of the pages after the first
        bool first = false; ///< the first page has headers and footers of its own
        bool leftHeaderGiven = false; ///< left pages have a header of their own
        bool leftFooterGiven = false; ///< left pages have a footer of their own
    };
    /// How far the header and footer areas of a page layout reach into the page (their
    /// least height and their spacing from the body), in twips.
    struct BandExtent {
        int headerHeight = 0; ///< its least height
        int headerSpacing = 0; ///< between it and the body
        int footerHeight = 0;
        int footerSpacing = 0;
    };
    // A layout missing here gives a zeroed BandExtent, so the header and footer heights then come
    // from their lines alone.
    QHash<QString, BandExtent> m_bandExtents;
    QHash<QString, MasterPage> m_masterPages;
    // The first master page read in document order; the fallback when neither the first
    // paragraph's page style nor "Standard" exists.
    QString m_firstMasterPage;
    QString m_masterPage; ///< the page style of the first paragraph

    // text of the paragraph being read, white space collapsed as OpenDocument says
    QString m_run;
    // The format of the buffered text; addText flushes when a different format arrives, so
    // adjacent pieces with equal formats reach the builder in one call.
    QTextCharFormat m_runFormat;
    // A collapsed space not yet written. It is written only before the next visible text, so white
    // space at the end of a paragraph never appears.
    bool m_pendingSpace = false;
    QTextCharFormat m_pendingFormat; ///< the pending space's
    // True at a paragraph's start and after a line break, where white space is dropped instead of
    // becoming a pending space.
    bool m_atParagraphStart = true;

    // One entry per list item being read; nested lists push further entries. instance names the
    // numbering sequence, passed to the builder as text, and level is the nesting depth from 0.
    struct ListFrame {
        QString style;
        int instance = 0;
        int level = 0;
        bool itemStarts = false; ///< the item's first paragraph carries its marker
        bool header = false; ///< a list header: no marker
        bool restart = false; ///< the item gives a number of its own (text:start-value)
    };
    // The back entry is the innermost open item; readParagraph reads it and clears its itemStarts.
    std::vector<ListFrame> m_lists;
    // Counter for new list instances; it starts at 0, so the first list gets instance 1.
    int m_listInstances = 0;
    // A list's id attribute mapped to its instance, for a later list naming it in continue-list.
    QHash<QString, int> m_listById;
    // A top-level list's style mapped to its last instance, for a later list with
    // continue-numbering="true".
    QHash<QString, int> m_lastListOfStyle;

    // Created at the first note body; m_notesOut writes into it until run() resets it and appends
    // the document.
    std::unique_ptr<QTextDocument> m_notes;
    std::unique_ptr<TDocumentBuilder> m_notesOut;
    QString m_noteMark; ///< the citation the next paragraph of a note starts with

    /// Tab positions count from the paragraph's indent (LibreOffice's
    /// TabsRelativeToIndent, on unless the settings turn it off).
    bool m_tabsRelative = true;
    // Paragraphs begun so far; only the very first paragraph's master page names the document's
    // page style, later ones start new pages.
    int m_paragraphs = 0;
    // Counted as the body is read and reported by run() as one warning each, not one per item.
    int m_unshownDrawings = 0;
    int m_unreadPictures = 0;
};

// ---- styles --------------------------------------------------------------------

bool Reader::readPart(const QString &part, QByteArray *data, bool required)
{
    // A missing optional part is silent, a missing required one is warned about; a failed read
    // warns in both cases and returns false.
    if (!m_zip.contains(part)) {
        if (required)
            m_out->warn(QStringLiteral("The part \"%1\" is missing; the document is shown "
                                       "without it.")
                            .arg(part));
        return false;
    }
    // The same MaxXmlPart bound applies to every XML part.
    TResult r = m_zip.read(part, data, MaxXmlPart);
    if (!r) m_out->warn(r.reason());
    return bool(r);
}

void Reader::noteDamage(const QXmlStreamReader &x, const QString &part)
{
    // An empty text from TXmlPart::damage means there is nothing to report.
    const QString warning = TXmlPart::damage(x, part);
    if (warning.isEmpty()) return;
    m_out->warn(warning);
}

bool Reader::tooDeep(QXmlStreamReader &x, int depth)
{
    // The warning text is also the answer: non-empty exactly when the element was skipped as too
    // deep.
    const QString warning = TXmlPart::skipTooDeep(x, depth);
    if (!warning.isEmpty()) m_out->warn(warning);
    return !warning.isEmpty();
}

// Maps style:font-face names to their font families, so a font-name in text properties can give
// the family. Only the attributes are needed, so every child is skipped after being looked at; at
// most 10000 faces are kept.
void Reader::readFontFaces(QXmlStreamReader &x)
{
    while (x.readNextStartElement()) {
        if (x.name() == u"font-face" && m_fonts.size() < 10000) {
            QString family = attr(x, "font-family"_L1).toString().trimmed();
            // One pair of surrounding quotes is removed: "'Body Font'" becomes Body Font. Only the
            // opening quote is tested; the last character is dropped with it.
            if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"'))
                family = family.mid(1, family.size() - 2);
            m_fonts.insert(attr(x, "name"_L1).toString(), family);
        }
        x.skipCurrentElement();
    }
}

// Copies the attributes of one text-properties element onto f, leaving properties the element does
// not set as they were, so a style's chr holds only what it states. Children are not read; the
// caller skips the element. Most tests require a namespace containing "xsl-fo" so that only the
// fo: form of a name counts.
void Reader::readTextProperties(const QXmlStreamReader &x, QTextCharFormat &f)
{
    const QXmlStreamAttributes attributes = x.attributes(); // shared: not detached
    for (const QXmlStreamAttribute &a : attributes) {
        const QStringView n = a.name();
        const QStringView v = a.value();
        if (n == u"font-name") {
            // A font name not declared as a face is taken as the family itself.
            const QString family = m_fonts.value(v.toString(), v.toString());
            if (!family.isEmpty()) f.setFontFamilies(QStringList { family });
        } else if (n == u"font-family" && a.namespaceUri().contains(u"xsl-fo")) {
            QString family = v.toString().trimmed();
            if (family.size() >= 2 && (family.front() == u'\'' || family.front() == u'"'))
                family = family.mid(1, family.size() - 2);
            if (!family.isEmpty()) f.setFontFamilies(QStringList { family });
        } else if (n == u"font-size" && a.namespaceUri().contains(u"xsl-fo")) {
            // A percentage is stored as RelativeFontSize for mergedChar to apply; an absolute size
            // clears any percentage in the same format. "12pt" gives 240 twips, then 240 / 20 = 12
            // points. Zero, negative or unreadable sizes change nothing.
            const double percent = percentOf(v);
            if (percent > 0) {
                f.setProperty(RelativeFontSize, percent);
            } else {
                const int twips = twipsOf(v);
                if (twips > 0) {
                    f.clearProperty(RelativeFontSize);
                    f.setFontPointSize(qBound(1.0, twips / 20.0, 1638.0));
                }
            }
        } else if (n == u"font-weight" && a.namespaceUri().contains(u"xsl-fo")) {
            // Numeric weights split at 600: "600" and "700" are bold, "500" normal; an unreadable
            // value gives 0, so normal.
            const int weight = v == u"bold" ? 700 : v == u"normal" ? 400 : v.toInt();
            f.setFontWeight(weight >= 600 ? QFont::Bold : QFont::Normal);
        } else if (n == u"font-style" && a.namespaceUri().contains(u"xsl-fo")) {
            f.setFontItalic(v == u"italic" || v == u"oblique");
        } else if (n == u"text-underline-style") {
            if (v == u"none") {
                f.setFontUnderline(false);
                f.setUnderlineStyle(QTextCharFormat::NoUnderline);
            } else if (v == u"dotted") {
                f.setUnderlineStyle(QTextCharFormat::DotLine);
            } else if (v.contains(u"dash")) {
                f.setUnderlineStyle(QTextCharFormat::DashUnderline);
            } else if (v == u"wave") {
                f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            } else {
                f.setFontUnderline(true);
            }
        } else if (n == u"text-line-through-style") {
            f.setFontStrikeOut(v != u"none");
        } else if (n == u"color" && a.namespaceUri().contains(u"xsl-fo")) {
            const QColor c = colourOf(v);
            if (c.isValid()) f.setForeground(c);
        } else if (n == u"background-color" && a.namespaceUri().contains(u"xsl-fo")) {
            const QColor c = colourOf(v);
            if (c.isValid())
                f.setBackground(c);
            else
                f.clearBackground(); // transparent
        } else if (n == u"text-position") {
            // "super 58%", "sub 58%", "33% 58%", "-33% 58%"
            const QStringView where = v.split(u' ', Qt::SkipEmptyParts).value(0);
            // "super" and "sub" stand for +1 and -1, a percentage keeps its sign: "33% 58%" is
            // superscript, "-33% 58%" subscript, "0% 100%" normal. Only the raise is read; the
            // size after it is not.
            const double raise = where == u"super" ? 1 : where == u"sub" ? -1 : percentOf(where);
            f.setVerticalAlignment(raise > 0 ? QTextCharFormat::AlignSuperScript
                    : raise < 0              ? QTextCharFormat::AlignSubScript
                                             : QTextCharFormat::AlignNormal);
        } else if (n == u"font-variant") {
            f.setFontCapitalization(v == u"small-caps" ? QFont::SmallCaps : QFont::MixedCase);
        } else if (n == u"text-transform") {
            f.setFontCapitalization(v == u"uppercase" ? QFont::AllUppercase
                    : v == u"lowercase"               ? QFont::AllLowercase
                    : v == u"capitalize"              ? QFont::Capitalize
                                                      : QFont::MixedCase);
        } else if (n == u"letter-spacing") {
            // Kept twice: as twips in RichTextProperty::Spacing and as absolute points on the
            // font. "1pt" gives 20 twips and 1.0 point. A zero spacing leaves the format
            // untouched.
            const int twips = twipsOf(v);
            if (twips != 0) {
                f.setProperty(RichTextProperty::Spacing, twips);
                f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                f.setFontLetterSpacing(twips / 20.0);
            }
        } else if (n == u"display" && a.namespaceUri().contains(u":text:")) {
            // Only the text: namespace's display is read; any value other than "none" stores false
            // explicitly.
            f.setProperty(RichTextProperty::Hidden, v == u"none");
        }
    }
}

// Unlike readTextProperties this reads the element's children (its tab stops) up to its end, so
// the caller must not skip the element again. Attributes apply in document order, so a side margin
// after the fo:margin shorthand overrides it, one before it does not. Lengths become points as
// twips / 20; top and bottom margins are clamped at 0, left and right may be negative.
void Reader::readParagraphProperties(QXmlStreamReader &x, Style &s)
{
    QTextBlockFormat &b = s.block;
    const QXmlStreamAttributes attributes = x.attributes(); // shared: not detached
    for (const QXmlStreamAttribute &a : attributes) {
        const QStringView n = a.name();
        const QStringView v = a.value();
        const bool fo = a.namespaceUri().contains(u"xsl-fo");
        if (n == u"text-align") {
            b.setAlignment(v == u"center"          ? Qt::AlignHCenter
                    : v == u"end" || v == u"right" ? Qt::AlignRight
                    : v == u"justify"              ? Qt::AlignJustify
                                                   : Qt::AlignLeft);
        } else if (fo && n == u"margin-left") {
            b.setLeftMargin(twipsOf(v) / 20.0);
        } else if (fo && n == u"margin-right") {
            b.setRightMargin(twipsOf(v) / 20.0);
        } else if (fo && n == u"margin-top") {
            b.setTopMargin(qMax(0, twipsOf(v)) / 20.0);
        } else if (fo && n == u"margin-bottom") {
            b.setBottomMargin(qMax(0, twipsOf(v)) / 20.0);
        } else if (fo && n == u"margin") {
            const qreal m = twipsOf(v) / 20.0;
            b.setLeftMargin(m);
            b.setRightMargin(m);
            b.setTopMargin(qMax(0.0, m));
            b.setBottomMargin(qMax(0.0, m));
        } else if (n == u"text-indent") {
            b.setTextIndent(twipsOf(v) / 20.0);
        } else if (fo && n == u"line-height") {
            // "normal" is single spacing, a percentage a multiple, a length exact spacing: "150%"
            // passes 150 to setLineMultiple, "14pt" passes 280 twips. Anything else, such as "0",
            // leaves the spacing as it was.
            const double percent = percentOf(v);
            if (v == u"normal")
                TDocumentBuilder::setLineSpacing(b, LineSpacing::Single, 0);
            else if (percent > 0)
                TDocumentBuilder::setLineMultiple(b, percent);
            else if (twipsOf(v) > 0)
                TDocumentBuilder::setLineSpacing(b, LineSpacing::Exactly, twipsOf(v));
        } else if (n == u"line-height-at-least") {
            if (twipsOf(v) > 0)
                TDocumentBuilder::setLineSpacing(b, LineSpacing::AtLeast, twipsOf(v));
        } else if (n == u"break-before") {
            if (v == u"page") b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        } else if (n == u"break-after") {
            // Kept on the Style, not the block format: readParagraph turns it into a break before
            // the following paragraph.
            s.breakAfter = v == u"page";
        } else if (n == u"keep-with-next") {
            b.setProperty(RichTextProperty::KeepWithNext, v == u"always");
        } else if (fo && n == u"background-color") {
            const QColor c = colourOf(v);
            if (c.isValid()) b.setBackground(c);
        }
    }
    // tab stops
    while (x.readNextStartElement()) {
        if (x.name() == u"tab-stops") {
            QList<QTextOption::Tab> tabs;
            while (x.readNextStartElement()) {
                // At most 64 stops are kept; negative positions become 0. A char tab with no char
                // attribute aligns on a full stop. Positions here count from the paragraph's
                // indent; readParagraph moves them to count from the margin.
                if (x.name() == u"tab-stop" && tabs.size() < 64) {
                    const QStringView type = attr(x, "type"_L1);
                    QTextOption::Tab tab(qMax(0, twipsOf(attr(x, "position"_L1))) / 20.0,
                        type == u"right"        ? QTextOption::RightTab
                            : type == u"center" ? QTextOption::CenterTab
                            : type == u"char"   ? QTextOption::DelimiterTab
                                                : QTextOption::LeftTab);
                    if (tab.type == QTextOption::DelimiterTab)
                        tab.delimiter = attr(x, "char"_L1).isEmpty() ? QChar(u'.')
                                                                     : attr(x, "char"_L1).front();
                    tabs << tab;
                }
                x.skipCurrentElement();
            }
            b.setTabPositions(tabs);
            continue;
        }
        x.skipCurrentElement();
    }
}

// Collects one style or default-style element into a Style. For default styles the first per
// family is kept; nameless named styles are dropped. Past ReadLimits::MaxStyles each further style
// is left out and warned about.
void Reader::readStyle(QXmlStreamReader &x, bool isDefault)
{
    Style s;
    s.family = attr(x, "family"_L1).toString();
    s.parent = attr(x, "parent-style-name"_L1).toString();
    s.listStyle = attr(x, "list-style-name"_L1).toString();
    s.masterPage = attr(x, "master-page-name"_L1).toString();
    // Clamped to 0..10; 0 means none given, which resolved() replaces with the parent's level.
    s.outlineLevel = qBound(0, attr(x, "default-outline-level"_L1).toInt(), 10);
    const QString name = attr(x, "name"_L1).toString();
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"text-properties") {
            readTextProperties(x, s.chr);
        } else if (n == u"paragraph-properties") {
            // readParagraphProperties has already read to the element's end, so skipping it again
            // would consume the next sibling.
            readParagraphProperties(x, s);
            continue;
        } else if (n == u"table-properties") {
            const QStringView align = attr(x, "align"_L1);
            s.tableAlignment = align == u"center" ? Qt::AlignHCenter
                : align == u"right"               ? Qt::AlignRight
                                                  : Qt::AlignLeft;
            // The left margin takes effect only for left-aligned tables; readTable ignores it
            // otherwise.
            s.tableMargin = qMax(0, twipsOf(TXmlPart::attribute(x, "xsl-fo"_L1, "margin-left"_L1)));
            s.tableBreakBefore = TXmlPart::attribute(x, "xsl-fo"_L1, "break-before"_L1) == u"page";
        } else if (n == u"table-column-properties") {
            // The -1 fallback marks a column with no usable absolute width. "3*" gives a relative
            // width of 3.
            s.columnWidth = twipsOf(attr(x, "column-width"_L1), -1);
            const QStringView rel = attr(x, "rel-column-width"_L1);
            if (rel.endsWith(u'*')) s.relativeWidth = rel.chopped(1).toDouble();
        } else if (n == u"table-cell-properties") {
            const QXmlStreamAttributes attributes = x.attributes(); // shared: not detached
            for (const QXmlStreamAttribute &a : attributes) {
                const QStringView an = a.name();
                const QStringView v = a.value();
                // Border, padding and background attributes must be in the fo namespace;
                // vertical-align is accepted from any namespace.
                if (!a.namespaceUri().contains(u"xsl-fo") && an != u"vertical-align") continue;
                if (an == u"border") {
                    // The shorthand sets all four sides; a side attribute after it replaces that
                    // side only.
                    s.borders.fill(borderOf(v));
                } else if (an == u"border-top") {
                    s.borders[0] = borderOf(v);
                } else if (an == u"border-left") {
                    s.borders[1] = borderOf(v);
                } else if (an == u"border-bottom") {
                    s.borders[2] = borderOf(v);
                } else if (an == u"border-right") {
                    s.borders[3] = borderOf(v);
                } else if (an == u"background-color") {
                    const QColor c = colourOf(v);
                    if (c.isValid()) s.cell.setBackground(c);
                } else if (an == u"padding" || an == u"padding-left") {
                    s.padding = qMax(0, twipsOf(v));
                } else if (an == u"vertical-align") {
                    s.cell.setVerticalAlignment(v == u"middle" ? QTextCharFormat::AlignMiddle
                            : v == u"bottom"                   ? QTextCharFormat::AlignBottom
                                                               : QTextCharFormat::AlignTop);
                }
            }
        }
        // Finishes the property element whose attributes were read, so the loop continues with its
        // next sibling.
        x.skipCurrentElement();
    }
    if (isDefault) {
        if (!m_defaults.contains(s.family)) m_defaults.insert(s.family, s);
        return;
    }
    if (name.isEmpty()) return;
    if (m_styles.size() >= ReadLimits::MaxStyles) {
        m_out->warn(QStringLiteral("The document has more than %1 styles; the rest are left out.")
                        .arg(ReadLimits::MaxStyles));
        return;
    }
    m_styles.insert({ s.family, name }, s);
}

// Builds one ListStyle from a text:list-style. Level attributes 1..10 become indices 0..9; other
// levels and other child elements are skipped, and levels never given keep the disc default. An
// empty num-format gives style 0, no marker; any unknown non-empty format is decimal.
void Reader::readListStyle(QXmlStreamReader &x)
{
    const QString name = attr(x, "name"_L1).toString();
    ListStyle list;
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        const int level = attr(x, "level"_L1).toInt() - 1;
        if (level < 0 || level >= MaxLevels
            || !(n == u"list-level-style-number" || n == u"list-level-style-bullet"
                || n == u"list-level-style-image")) {
            x.skipCurrentElement();
            continue;
        }
        ListLevel l;
        if (n == u"list-level-style-bullet") {
            const QStringView bullet = attr(x, "bullet-char"_L1);
            l.style
                = TDocumentBuilder::bulletStyle(bullet.isEmpty() ? QChar(0x2022) : bullet.front());
        } else if (n == u"list-level-style-image") {
            l.style = QTextListFormat::ListDisc;
        } else {
            const QStringView format = attr(x, "num-format"_L1);
            l.style = format == u"a" ? QTextListFormat::ListLowerAlpha
                : format == u"A"     ? QTextListFormat::ListUpperAlpha
                : format == u"i"     ? QTextListFormat::ListLowerRoman
                : format == u"I"     ? QTextListFormat::ListUpperRoman
                : format.isEmpty()   ? 0
                                     : QTextListFormat::ListDecimal;
            // Prefix and suffix are cut to ReadLimits::MaxListLabel characters.
            l.prefix = attr(x, "num-prefix"_L1).left(ReadLimits::MaxListLabel).toString();
            l.suffix = attr(x, "num-suffix"_L1).left(ReadLimits::MaxListLabel).toString();
            // The start value is only stored; readParagraph warns when a numbered level uses one
            // other than 1.
            if (TXmlPart::hasAttribute(x, "start-value"_L1))
                l.start = attr(x, "start-value"_L1).toInt();
        }
        // Where the item's text starts: the label alignment (the current form), or
        // the space before the label plus the label's width (the older one).
        while (x.readNextStartElement()) {
            if (x.name() == u"list-level-properties") {
                // The older form: text start is space-before plus min-label-width, e.g. 0.635cm
                // and 0.635cm give 360 + 360 = 720 twips. A list-level-label-alignment child, read
                // after them, replaces that with its fo:margin-left.
                const int before = twipsOf(attr(x, "space-before"_L1));
                const int label = twipsOf(attr(x, "min-label-width"_L1));
                if (TXmlPart::hasAttribute(x, "space-before"_L1)
                    || TXmlPart::hasAttribute(x, "min-label-width"_L1))
                    l.textStart = before + label;
                while (x.readNextStartElement()) {
                    if (x.name() == u"list-level-label-alignment")
                        l.textStart
                            = twipsOf(TXmlPart::attribute(x, "xsl-fo"_L1, "margin-left"_L1));
                    x.skipCurrentElement();
                }
                continue;
            }
            x.skipCurrentElement();
        }
        list.levels[level] = l;
    }
    // Unnamed list styles are dropped and at most 10000 are kept; a duplicate name replaces the
    // earlier.
    if (!name.isEmpty() && m_listStyles.size() < 10000) m_listStyles.insert(name, list);
}

// Reads one style:page-layout: paper size, orientation, margins and column count from
// page-layout-properties, and the header and footer band sizes. Both are stored under the layout's
// name, at most 1000 layouts.
void Reader::readPageLayout(QXmlStreamReader &x)
{
    const QString name = attr(x, "name"_L1).toString();
    TDocumentPageSetup page;
    BandExtent bands;
    // A missing length counts as 0; others are clamped to 0..MaxTwips.
    const auto length = [&x](QLatin1StringView name) {
        const QStringView v = TXmlPart::attribute(x, "xsl-fo"_L1, name);
        return v.isEmpty() ? 0 : qBound(0, twipsOf(v), MaxTwips);
    };
    while (x.readNextStartElement()) {
        if (x.name() == u"page-layout-properties") {
            page.paperWidth = qBound(0, twipsOf(attr(x, "page-width"_L1)), MaxTwips);
            page.paperHeight = qBound(0, twipsOf(attr(x, "page-height"_L1)), MaxTwips);
            page.landscape = attr(x, "print-orientation"_L1) == u"landscape";
            // A side's own margin, else the fo:margin shorthand, else -1 for not given; run()
            // leaves a -1 margin unadjusted for headers and footers.
            const auto margin = [&x](QLatin1StringView side) {
                QStringView v = TXmlPart::attribute(x, "xsl-fo"_L1, side);
                if (v.isEmpty()) v = TXmlPart::attribute(x, "xsl-fo"_L1, "margin"_L1);
                return v.isEmpty() ? -1 : qBound(0, twipsOf(v), MaxTwips);
            };
            page.marginLeft = margin("margin-left"_L1);
            page.marginRight = margin("margin-right"_L1);
            page.marginTop = margin("margin-top"_L1);
            page.marginBottom = margin("margin-bottom"_L1);
            // Reset before reading style:columns, so a layout without it is single-column; a count
            // is clamped to 1..64.
            page.columns = 1;
            while (x.readNextStartElement()) {
                if (x.name() == u"columns")
                    page.columns = qBound(1, attr(x, "column-count"_L1).toInt(), 64);
                x.skipCurrentElement();
            }
            continue;
        }
        if (x.name() == u"header-style" || x.name() == u"footer-style") {
            const bool header = x.name() == u"header-style";
            while (x.readNextStartElement()) {
                if (x.name() == u"header-footer-properties") {
                    // The band's height is the larger of min-height and height; its spacing is the
                    // margin on the side facing the body, the header's bottom and the footer's
                    // top.
                    const int height = qMax(length("min-height"_L1), length("height"_L1));
                    const int spacing = length(header ? "margin-bottom"_L1 : "margin-top"_L1);
                    (header ? bands.headerHeight : bands.footerHeight) = height;
                    (header ? bands.headerSpacing : bands.footerSpacing) = spacing;
                }
                x.skipCurrentElement();
            }
            continue;
        }
        x.skipCurrentElement();
    }
    if (!name.isEmpty() && m_pageLayouts.size() < 1000) {
        m_pageLayouts.insert(name, page);
        m_bandExtents.insert(name, bands);
    }
}

// Flattens a header or footer element into lines of text; it starts on the element's start tag and
// reads to its matching end by counting depth from 1. Reading stops once the text reaches 65536
// characters.
QString Reader::plainText(QXmlStreamReader &x)
{
    // Paragraphs become lines; spaces, tabs and breaks count as the text says.
    QString text;
    int depth = 1;
    qsizetype paragraphStart = 0;
    Qt::Alignment alignment;
    while (depth > 0 && !x.atEnd() && text.size() < 65536) {
        x.readNext();
        if (x.isStartElement()) {
            // Page fields stand for their text, which is the page they were last shown on.
            const QStringView n = x.name();
            // Page fields become the character TDocumentPageSetup::fieldChar gives, so the header
            // can draw them later; the whole field element is skipped and never counted in depth.
            const auto field = n == u"page-number" ? TDocumentPageSetup::Field::Page
                : n == u"page-count"               ? TDocumentPageSetup::Field::NumPages
                : n == u"date"                     ? TDocumentPageSetup::Field::Date
                : n == u"time"                     ? TDocumentPageSetup::Field::Time
                                                   : TDocumentPageSetup::Field(0);
            if (field != TDocumentPageSetup::Field(0)) {
                text += TDocumentPageSetup::fieldChar(field);
                x.skipCurrentElement();
                continue;
            }
            ++depth;
            if (x.name() == u"p" || x.name() == u"h") {
                // Where the paragraph begins, and how its style sets it.
                paragraphStart = text.size();
                // Each paragraph's alignment comes from its resolved paragraph style.
                alignment = resolved(u"paragraph"_s, attr(x, "style-name"_L1).toString())
                                .block.alignment();
            }
            if (x.name() == u"tab")
                text += u'\t';
            else if (x.name() == u"s")
                text += QString(qBound(1, attr(x, "c"_L1).toInt(), 100), u' ');
            else if (x.name() == u"line-break")
                text += u'\n';
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == u"p" || x.name() == u"h") {
                while (text.endsWith(u' '))
                    text.chop(1);
                // A centred paragraph comes after a tab, one set right after two, as the
                // headers are drawn (unless it has tabs of its own).
                const QStringView paragraph = QStringView(text).mid(paragraphStart);
                // Example: a centred "Page 3" becomes "\tPage 3\n", a right-aligned one "\t\tPage
                // 3\n". Empty paragraphs and those already holding a tab are left as they are.
                if (!paragraph.isEmpty() && !paragraph.contains(u'\t')) {
                    if (alignment & Qt::AlignHCenter)
                        text.insert(paragraphStart, u'\t');
                    else if (alignment & Qt::AlignRight)
                        text.insert(paragraphStart, u"\t\t"_s);
                }
                text += u'\n';
            }
        } else if (x.isCharacters()) {
            // White space collapses to one space, which stays beside fields and tabs.
            for (const QChar c : x.text()) {
                if (!c.isSpace())
                    text += c;
                else if (!text.isEmpty() && !text.endsWith(u' ') && !text.endsWith(u'\n'))
                    text += u' ';
            }
        }
    }
    // Trailing breaks and spaces show nothing; a leading tab places the text.
    while (text.endsWith(u'\n') || text.endsWith(u' '))
        text.chop(1);
    // Leading line breaks go; leading tabs stay, since they place the text.
    while (text.startsWith(u'\n'))
        text.remove(0, 1);
    return text;
}

// Reads one style:master-page: its layout, the page style that follows it, and its header and
// footer texts. page.first is set by any -first element, shown or not, and a left header or footer
// counts as given even when switched off, so left pages then show nothing instead of the right
// pages' text.
void Reader::readMasterPage(QXmlStreamReader &x)
{
    const QString name = attr(x, "name"_L1).toString();
    MasterPage page;
    page.layout = attr(x, "page-layout-name"_L1).toString();
    page.next = attr(x, "next-style-name"_L1).toString();
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        // A header may be switched off (style:display="false"): it then shows nothing.
        const bool shown = attr(x, "display"_L1) != u"false";
        QString *into = n == u"header" ? &page.header
            : n == u"footer"           ? &page.footer
            : n == u"header-first"     ? &page.firstHeader
            : n == u"footer-first"     ? &page.firstFooter
            : n == u"header-left"      ? &page.leftHeader
            : n == u"footer-left"      ? &page.leftFooter
                                       : nullptr;
        if (!into) {
            x.skipCurrentElement();
            continue;
        }
        page.first = page.first || n.endsWith(u"-first");
        if (n == u"header-left") page.leftHeaderGiven = true;
        if (n == u"footer-left") page.leftFooterGiven = true;
        if (shown)
            *into = plainText(x);
        else
            x.skipCurrentElement();
    }
    // The first master page read is kept even when nameless; named ones are stored, at most 1000.
    if (m_firstMasterPage.isEmpty()) m_firstMasterPage = name;
    if (!name.isEmpty() && m_masterPages.size() < 1000) m_masterPages.insert(name, page);
}

// Dispatches the children of office:styles, automatic-styles and master-styles; content.xml's
// style sections come through here too.
void Reader::readStylesPart(QXmlStreamReader &x)
{
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"style")
            readStyle(x, false);
        else if (n == u"default-style")
            readStyle(x, true);
        else if (n == u"list-style")
            readListStyle(x);
        else if (n == u"page-layout")
            readPageLayout(x);
        else if (n == u"master-page")
            readMasterPage(x);
        else
            x.skipCurrentElement();
    }
}

// Returns the style merged with its parent chain and the family's default, cached by family and
// name. An unknown or empty name gives the family default alone. Example: a paragraph style saying
// 115% whose parent says 14pt gets 14 * 115 / 100 = 16.1pt. The cache fixes the result at the
// first call, so styles read afterwards do not change it.
const Style &Reader::resolved(const QString &family, const QString &name, int depth)
{
    const StyleKey key { family, name };
    if (const auto it = m_resolved.constFind(key); it != m_resolved.constEnd()) return **it;
    Style s;
    const auto own = m_styles.constFind(key);
    if (own != m_styles.constEnd()) s = *own;
    Style base = m_defaults.value(family);
    // The chain is followed up to depth 32; a style naming itself as parent, or a longer cycle
    // reaching that depth, takes the family default as its base.
    if (own != m_styles.constEnd() && !s.parent.isEmpty() && s.parent != name && depth < 32)
        base = resolved(family, s.parent, depth + 1);
    // what the style does not say, its parent (or the family's default) does
    s.chr = mergedChar(base.chr, s.chr);
    QTextBlockFormat block = base.block;
    block.merge(s.block);
    s.block = block;
    // The list style and outline level are inherited only when unset; masterPage, breakAfter and
    // the table and column fields come from the style's own element only.
    if (s.listStyle.isEmpty()) s.listStyle = base.listStyle;
    if (s.outlineLevel == 0) s.outlineLevel = base.outlineLevel;
    QTextTableCellFormat cell = base.cell;
    cell.merge(s.cell);
    s.cell = cell;
    for (size_t i = 0; i < s.borders.size(); ++i)
        if (!s.borders[i].given) s.borders[i] = base.borders[i];
    if (s.padding < 0) s.padding = base.padding;
    // insert returns an iterator to the shared pointer, hence the double dereference.
    return **m_resolved.insert(key, std::make_shared<const Style>(std::move(s)));
}

// ---- content --------------------------------------------------------------------

void Reader::flushText()
{
    // An empty buffer writes nothing, so a second call in a row does nothing.
    if (m_run.isEmpty()) return;
    m_out->addText(m_run, m_runFormat);
    m_run.clear();
}

void Reader::addText(QStringView text, const QTextCharFormat &format)
{
    // Equal formats extend the buffer; a different one flushes it first, so the builder receives
    // whole runs.
    if (format != m_runFormat) {
        flushText();
        m_runFormat = format;
    }
    m_run += text;
}

// Reads the block children of a container up to its end: the body text, a list item, a cell, a
// note body, a text box or a section. Depth grows by one at each container that recurses, and
// tooDeep is asked before anything else, so nesting past the limit is skipped with a warning.
void Reader::readBlockContent(QXmlStreamReader &x, int depth)
{
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (tooDeep(x, depth)) {
            continue;
        } else if (n == u"p" || n == u"h") {
            readParagraph(x, n == u"h", depth);
        } else if (n == u"list") {
            readList(x, depth + 1);
        } else if (n == u"table") {
            readTable(x, depth + 1);
        } else if (n == u"section" || n == u"index-body" || n == u"index-title"
            || n == u"table-of-content" || n == u"alphabetical-index" || n == u"illustration-index"
            || n == u"table-index" || n == u"object-index" || n == u"user-index"
            || n == u"bibliography") {
            // Sections and index bodies are flattened into their paragraphs.
            readBlockContent(x, depth + 1);
        } else if (n == u"frame") {
            // a frame anchored to the page: a paragraph of its own
            const QTextCharFormat plain = resolved(u"paragraph"_s, QString()).chr;
            m_out->beginParagraph(QTextBlockFormat(), plain);
            readFrame(x, plain, depth + 1);
            m_out->endParagraph();
        } else if (n == u"tracked-changes") {
            // The tracked-changes record is skipped whole; change marks in the text are skipped by
            // readInline.
            m_out->warn(QStringLiteral("Tracked changes are shown as if accepted."));
            x.skipCurrentElement();
        } else {
            x.skipCurrentElement(); // declarations, forms, soft page breaks
        }
    }
}

// Builds the paragraph's block format from its resolved style, then adds the heading level, a page
// break for a new page style, list marker or indent and shifted tab stops. It then begins the
// builder paragraph, writes a pending note citation, reads the inline content, flushes and ends
// the paragraph.
void Reader::readParagraph(QXmlStreamReader &x, bool heading, int depth)
{
    const QString styleName = attr(x, "style-name"_L1).toString();
    const Style &style = resolved(u"paragraph"_s, styleName);
    QTextBlockFormat b = style.block;
    int outline = heading ? attr(x, "outline-level"_L1).toInt() : 0;
    // A heading with no or a zero outline-level uses its style's default level, else 1; levels
    // above 6 set no heading level.
    if (heading && outline <= 0) outline = style.outlineLevel > 0 ? style.outlineLevel : 1;
    if (outline > 0 && outline <= 6) b.setHeadingLevel(outline);
    // The first paragraph's page style becomes the document's; a later paragraph naming a page
    // style starts a new page instead.
    if (!style.masterPage.isEmpty()) {
        // a paragraph that starts a page style starts a page
        if (m_paragraphs > 0)
            b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        else if (m_masterPage.isEmpty())
            m_masterPage = style.masterPage;
    }
    ++m_paragraphs;

    ListFrame *list = m_lists.empty() ? nullptr : &m_lists.back();
    QTextListFormat listFormat;
    bool listItem = false;
    qreal textLeft = b.leftMargin(); // where the paragraph's text starts, points
    if (list) {
        if (list->style.isEmpty()) list->style = style.listStyle;
        const ListLevel level = m_listStyles.value(list->style).levels.value(list->level);
        // Example with the default indentWidth of 40: a first-level item whose text starts at 1440
        // twips, 72 points, gets a left margin of 72 - 40 = 32, the rest coming from the list
        // indent of 1.
        const qreal indent = (list->level + 1) * m_document.indentWidth();
        if (level.textStart >= 0) textLeft = level.textStart / 20.0;
        if (level.textStart >= 0) b.setLeftMargin(qMax(0.0, level.textStart / 20.0 - indent));
        b.setTextIndent(0);
        // Only an item's first paragraph gets a marker, and not in a list header or on a level
        // with style 0.
        if (list->itemStarts && !list->header && level.style != 0) {
            listItem = true;
            // Numbered styles have QTextListFormat values at or below ListDecimal; the warning
            // goes out for each such item starting at another number or giving a start-value of
            // its own.
            if (level.style <= QTextListFormat::ListDecimal && (level.start != 1 || list->restart))
                m_out->warn(QStringLiteral("Numbered lists are numbered from 1 where they start "
                                           "at another number."));
            listFormat.setStyle(QTextListFormat::Style(level.style));
            listFormat.setIndent(list->level + 1);
            listFormat.setNumberPrefix(level.prefix);
            listFormat.setNumberSuffix(level.suffix);
            b.setProperty(RichTextProperty::Bullets, true);
        } else {
            // the item's later paragraphs line up with its text
            b.setLeftMargin(b.leftMargin() + indent);
        }
        // Cleared so the item's next paragraph gets no marker.
        list->itemStarts = false;
    }
    // Example: text starting at 36 points and a tab stop at 72 points give a stop at 108 points
    // from the margin. Nothing moves when the text starts at the margin or the format has no tab
    // stops.
    if (m_tabsRelative && textLeft != 0 && b.hasProperty(QTextFormat::TabPositions)) {
        // Tab stops count from where the text starts; the document's count from the margin.
        QList<QTextOption::Tab> tabs = b.tabPositions();
        for (QTextOption::Tab &t : tabs)
            t.position = qMax(0.0, t.position + textLeft);
        b.setTabPositions(tabs);
    }
    m_out->beginParagraph(b, style.chr);
    // The instance number as text is the list key given to the builder; items of one instance pass
    // the same key even from separate text:list elements.
    if (listItem) m_out->setListItem(QString::number(list->instance), list->level, listFormat);
    // The white-space state starts afresh for each paragraph, and the run format starts as the
    // paragraph style's.
    m_pendingSpace = false;
    m_atParagraphStart = true;
    m_runFormat = style.chr;
    // A note's first paragraph starts with its citation raised as superscript and a space;
    // clearing it keeps later paragraphs of the note plain.
    if (!m_noteMark.isEmpty()) {
        QTextCharFormat mark = style.chr;
        mark.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        addText(m_noteMark, mark);
        addText(u" "_s, style.chr);
        m_noteMark.clear();
        m_atParagraphStart = false;
    }
    readInline(x, style.chr, depth + 1);
    flushText();
    m_out->endParagraph();
    // The break is asked of the builder for whichever paragraph comes next.
    if (style.breakAfter) m_out->breakBeforeNext();
}

// Reads up to the end tag of the element it was called on; nested elements recurse with merged
// formats. Example: "<p> a  b </p>" gives "a b", while "a <s/>b" gives "a" then the pending space
// and the explicit one, "a  b". Unknown elements count as containers, so the text of fields shows
// in the current format.
void Reader::readInline(QXmlStreamReader &x, const QTextCharFormat &format, int depth)
{
    while (!x.atEnd()) {
        const QXmlStreamReader::TokenType token = x.readNext();
        if (token == QXmlStreamReader::EndElement) return;
        if (token == QXmlStreamReader::Characters) {
            // Runs of white space are one space, none at the paragraph's start
            // and end; text:s, text:tab and text:line-break say the rest.
            const QStringView text = x.text();
            qsizetype from = 0; // the start of the stretch without white space
            const auto isSpace
                = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
            // The loop runs one past the last character so the final stretch is written at the end
            // of the text.
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (i < text.size() && !isSpace(text[i])) continue;
                if (i > from) {
                    if (m_pendingSpace) addText(u" "_s, m_pendingFormat);
                    addText(text.sliced(from, i - from), format);
                    m_pendingSpace = false;
                    m_atParagraphStart = false;
                }
                // A pending space arises only after visible text and keeps the format of the first
                // white space of its run. It survives across elements: "<span>a </span>b" writes
                // "a", then a space in the span's format, then "b".
                if (i < text.size() && !m_atParagraphStart && !m_pendingSpace) {
                    // the space kept of a run of white space is the first, in its run's format
                    m_pendingSpace = true;
                    m_pendingFormat = format;
                }
                from = i + 1;
            }
            continue;
        }
        // Comments, processing instructions and other tokens are passed over.
        if (token != QXmlStreamReader::StartElement) continue;
        const QStringView n = x.name();
        // Explicit spaces and tabs always show: they write any pending space first and end the
        // paragraph start.
        const auto explicitText = [&](const QString &text) {
            if (m_pendingSpace) addText(u" "_s, m_pendingFormat);
            m_pendingSpace = false;
            m_atParagraphStart = false;
            addText(text, format);
            x.skipCurrentElement();
        };
        if (tooDeep(x, depth)) {
            continue;
        } else if (n == u"span") {
            const Style &span = resolved(u"text"_s, attr(x, "style-name"_L1).toString());
            readInline(x, mergedChar(format, span.chr), depth + 1);
        } else if (n == u"a") {
            QTextCharFormat f = format;
            const QString href = attr(x, "href"_L1).toString();
            if (!href.isEmpty()) {
                f.setAnchor(true);
                f.setAnchorHref(href);
            }
            const QString styleName = attr(x, "style-name"_L1).toString();
            if (!styleName.isEmpty()) f = mergedChar(f, resolved(u"text"_s, styleName).chr);
            readInline(x, f, depth + 1);
        } else if (n == u"s") {
            // The count is clamped to 1..1000, then passed through the builder's repeatable().
            explicitText(
                QString(m_out->repeatable(qBound(1, attr(x, "c"_L1).toInt(), 1000)), u' '));
        } else if (n == u"tab") {
            explicitText(u"\t"_s);
        } else if (n == u"line-break") {
            // A line break drops the pending space and acts as a paragraph start, so white space
            // right after it is dropped.
            m_pendingSpace = false;
            addText(QString(QChar::LineSeparator), format);
            m_atParagraphStart = true;
            x.skipCurrentElement();
        } else if (n == u"note") {
            readNote(x, format, depth + 1);
        } else if (n == u"frame") {
            if (m_pendingSpace) addText(u" "_s, m_pendingFormat);
            m_pendingSpace = false;
            m_atParagraphStart = false;
            readFrame(x, format, depth + 1);
        } else if (n == u"annotation") {
            m_out->warn(QStringLiteral("Comments are not shown."));
            x.skipCurrentElement();
        } else if (n == u"ruby") {
            // Only the ruby base text is shown; the ruby text is skipped.
            while (x.readNextStartElement()) {
                if (x.name() == u"ruby-base")
                    readInline(x, format, depth + 1);
                else
                    x.skipCurrentElement();
            }
        } else if (x.namespaceUri().contains(u":drawing:")) {
            // Shapes in the drawing namespace are counted and reported once by run().
            ++m_unshownDrawings; // shapes
            x.skipCurrentElement();
        } else if (n == u"soft-page-break" || n == u"bookmark" || n == u"bookmark-start"
            || n == u"bookmark-end" || n == u"reference-mark" || n == u"reference-mark-start"
            || n == u"reference-mark-end" || n == u"change" || n == u"change-start"
            || n == u"change-end" || n == u"annotation-end" || n == u"toc-mark"
            || n == u"alphabetical-index-mark") {
            x.skipCurrentElement();
        } else {
            // fields (page numbers, dates, titles, references) show their text
            readInline(x, format, depth + 1);
        }
    }
}

// Writes the citation as superscript in the body, then reads the note body into the notes document
// with its own builder. m_out, the run format, the pending space and the list stack are saved
// around the note and restored after, so the body paragraph continues as before. m_noteMark
// carries the citation, at most 32 characters, into the note's first paragraph.
void Reader::readNote(QXmlStreamReader &x, const QTextCharFormat &format, int depth)
{
    QString citation;
    while (x.readNextStartElement()) {
        if (x.name() == u"note-citation") {
            citation = TXmlPart::text(x, 32).trimmed();
            QTextCharFormat f = format;
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            if (m_pendingSpace) addText(u" "_s, m_pendingFormat);
            m_pendingSpace = false;
            m_atParagraphStart = false;
            addText(citation, f);
        } else if (x.name() == u"note-body") {
            // Notes go into a document of their own, appended at the end; the
            // paragraph they stand in goes on after them.
            flushText();
            if (!m_notes) {
                m_notes = std::make_unique<QTextDocument>();
                m_notesOut = std::make_unique<TDocumentBuilder>(*m_notes);
            }
            TDocumentBuilder *body = m_out;
            const QTextCharFormat runFormat = m_runFormat;
            const bool pending = m_pendingSpace, start = m_atParagraphStart;
            const QTextCharFormat pendingFormat = m_pendingFormat;
            std::vector<ListFrame> lists;
            // The list stack is swapped out so the note's paragraphs are not items of the list
            // around the note.
            lists.swap(m_lists);
            m_out = m_notesOut.get();
            m_noteMark = citation;
            readBlockContent(x, depth + 1);
            m_noteMark.clear();
            m_out = body;
            m_lists.swap(lists);
            m_runFormat = runFormat;
            m_pendingSpace = pending;
            m_pendingFormat = pendingFormat;
            m_atParagraphStart = start;
        } else {
            x.skipCurrentElement();
        }
    }
}

// Takes inline base64 data when present, otherwise reads the linked part from the archive. Links
// with "://" are warned about and not fetched. A part that is missing or cannot be read returns
// false without a warning; readFrame counts it.
bool Reader::addImage(
    const QString &href, const QByteArray &inline64, QSize twips, const QTextCharFormat &format)
{
    QByteArray bytes;
    if (!inline64.isEmpty()) {
        bytes = QByteArray::fromBase64(inline64);
    } else {
        if (href.contains(u"://")) {
            m_out->warn(QStringLiteral("Pictures linked from outside the document are not shown."));
            return false;
        }
        // The href is resolved with an empty base; an empty result means it names no part.
        const QString part = TZipReader::resolve(QString(), href);
        if (part.isEmpty() || !m_zip.contains(part) || !m_zip.read(part, &bytes, MaxPicturePart))
            return false;
    }
    // Buffered text is flushed so the picture follows the text read before it.
    flushText();
    return m_out->addPictureFile(bytes, twips, format);
}

// Reads a draw:frame: its size from width and height, clamped to 0..MaxTwips, and its children.
// The first image that shows wins and later images are skipped. Counts: an image tried and failed
// with no object counts as an unread picture; an object, or a frame with nothing tried, that shows
// no image and no text box counts as an unshown drawing.
void Reader::readFrame(QXmlStreamReader &x, const QTextCharFormat &format, int depth)
{
    const QSize twips(qBound(0, twipsOf(attr(x, "width"_L1)), MaxTwips),
        qBound(0, twipsOf(attr(x, "height"_L1)), MaxTwips));
    const QStringView anchor = attr(x, "anchor-type"_L1);
    // Any anchor other than as-char, when given, means the frame was placed on the page.
    const bool placed = !anchor.isEmpty() && anchor != u"as-char";
    bool shown = false, tried = false, object = false, text = false;
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"image") {
            if (shown) {
                x.skipCurrentElement();
                continue;
            }
            const QString href = attr(x, "href"_L1).toString();
            QByteArray inline64;
            while (x.readNextStartElement()) {
                if (x.name() == u"binary-data")
                    inline64 = TXmlPart::text(x, MaxPicturePart * 4 / 3).toLatin1();
                else
                    x.skipCurrentElement();
            }
            tried = true;
            shown = addImage(href, inline64, twips, format);
        } else if (n == u"text-box") {
            flushText();
            m_out->warn(QStringLiteral("Text boxes are shown in line with the text."));
            // A text box's blocks are written inline into the current paragraph between
            // beginInline and endInline.
            m_out->beginInline();
            readBlockContent(x, depth + 1);
            m_out->endInline();
            text = true;
        } else if (n == u"object" || n == u"object-ole" || n == u"plugin") {
            object = true;
            x.skipCurrentElement();
        } else {
            x.skipCurrentElement();
        }
    }
    if (shown && placed)
        m_out->warn(QStringLiteral("Pictures placed on the page are shown in line with the text."));
    if (!shown && tried && !object) ++m_unreadPictures;
    if (!shown && !text && (object || !tried)) ++m_unshownDrawings;
}

// Chooses the list's instance and level, then reads each item with a frame of its own on m_lists.
// A nested list shares the enclosing item's instance one level deeper, at most MaxLevels - 1. A
// top-level list continues the instance its continue-list id names, else with
// continue-numbering="true" its style's last instance, else starts a new one.
void Reader::readList(QXmlStreamReader &x, int depth)
{
    ListFrame frame;
    frame.style = attr(x, "style-name"_L1).toString();
    if (!m_lists.empty()) {
        frame.level = qMin(m_lists.back().level + 1, MaxLevels - 1);
        frame.instance = m_lists.back().instance;
        if (frame.style.isEmpty()) frame.style = m_lists.back().style;
    } else {
        const QString continues = attr(x, "continue-list"_L1).toString();
        if (!continues.isEmpty() && m_listById.contains(continues))
            frame.instance = m_listById.value(continues);
        else if (attr(x, "continue-numbering"_L1) == u"true"
            && m_lastListOfStyle.contains(frame.style))
            frame.instance = m_lastListOfStyle.value(frame.style);
        else
            frame.instance = ++m_listInstances;
        const QString id = attr(x, "id"_L1).toString();
        if (!id.isEmpty() && m_listById.size() < 100000) m_listById.insert(id, frame.instance);
    }
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"list-item" || n == u"list-header") {
            ListFrame item = frame;
            item.itemStarts = true;
            item.header = n == u"list-header";
            item.restart = TXmlPart::hasAttribute(x, "start-value"_L1);
            m_lists.push_back(item);
            readBlockContent(x, depth + 1);
            // readParagraph may have filled in the style from the first paragraph's list style;
            // keeping it lets later items and the style record use it.
            if (frame.style.isEmpty()) frame.style = m_lists.back().style;
            m_lists.pop_back();
        } else {
            x.skipCurrentElement();
        }
    }
    // Only top-level lists record their style's last instance, for continue-numbering.
    if (m_lists.empty() && m_lastListOfStyle.size() < 10000)
        m_lastListOfStyle.insert(frame.style, frame.instance);
}

// The table is begun lazily at the first row, or after reading when there is none, so all column
// widths are known first. When every column has an absolute width, widths are fixed at twips / 15,
// at least 1; when every one has a relative width, percentages: 1* and 3* give 25% and 75%. Mixed
// columns set no widths. The list stack is set aside while the table is read.
void Reader::readTable(QXmlStreamReader &x, int depth)
{
    const Style &style = resolved(u"table"_s, attr(x, "style-name"_L1).toString());
    struct Column {
        int width;
        double relative;
    };
    QList<Column> columns;
    bool begun = false;
    int headerRows = 0;
    std::vector<ListFrame> lists;
    lists.swap(m_lists); // a table inside a list item is no item of it
    const auto begin = [&] {
        if (begun) return;
        begun = true;
        QTextTableFormat tf;
        tf.setCellSpacing(0);
        tf.setCellPadding(2);
        tf.setBorderCollapse(true);
        tf.setBorder(0);
        tf.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        tf.setAlignment(style.tableAlignment);
        if (style.tableMargin > 0 && style.tableAlignment == Qt::AlignLeft)
            tf.setLeftMargin(style.tableMargin / 15.0);
        if (style.tableBreakBefore) tf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        bool absolute = !columns.isEmpty(), relative = !columns.isEmpty();
        double total = 0;
        for (const Column &c : std::as_const(columns)) {
            absolute = absolute && c.width > 0;
            relative = relative && c.relative > 0;
            total += qMax(0.0, c.relative);
        }
        QList<QTextLength> widths;
        for (const Column &c : std::as_const(columns)) {
            if (absolute)
                widths << QTextLength(QTextLength::FixedLength, qMax(c.width, 15) / 15.0);
            else if (relative && total > 0)
                widths << QTextLength(QTextLength::PercentageLength, 100.0 * c.relative / total);
        }
        tf.setColumnWidthConstraints(widths);
        // At least one column, even for a table declaring none.
        m_out->beginTable(tf, int(qMax<qsizetype>(1, columns.size())));
    };
    // Columns, rows and their groups, the heading rows among them.
    // Groups nest: each level counts against the read's depth.
    std::function<void(int, int)> readRows = [&](int header, int level) {
        while (x.readNextStartElement()) {
            const QStringView n = x.name();
            if (tooDeep(x, level)) {
                continue;
            } else if (n == u"table-column") {
                const Style &c = resolved(u"table-column"_s, attr(x, "style-name"_L1).toString());
                const int repeat = qBound(
                    1, attr(x, "number-columns-repeated"_L1).toInt(), TDocumentBuilder::MaxColumns);
                for (int i = 0; i < repeat && columns.size() < TDocumentBuilder::MaxColumns; ++i)
                    columns << Column { c.columnWidth, c.relativeWidth };
                x.skipCurrentElement();
            } else if (n == u"table-columns" || n == u"table-header-columns"
                || n == u"table-column-group") {
                readRows(header, level + 1);
            } else if (n == u"table-header-rows") {
                readRows(1, level + 1);
            } else if (n == u"table-rows" || n == u"table-row-group") {
                readRows(header, level + 1);
            } else if (n == u"table-row") {
                begin();
                // Rows are read at the group's level; readCell adds one for its content.
                readRow(x, level);
                if (header) ++headerRows;
            } else {
                x.skipCurrentElement();
            }
        }
    };
    readRows(0, depth);
    begin();
    if (headerRows > 0) m_out->setHeaderRowCount(headerRows);
    m_out->endTable();
    lists.swap(m_lists);
}

// Keeps each row's cells in the builder's grid. Example: a cell spanning three columns leaves
// spanned at 2, and the two covered cells after it are its own, so nothing is skipped. A covered
// cell with no span before it lies under a cell from a row above, and skipCells(1) steps over it.
// A covered cell repeated 3 times after a two-column cell skips 2.
void Reader::readRow(QXmlStreamReader &x, int depth)
{
    // Every grid column of the row has an element: a cell, or a covered cell.
    // The covered cells right after a cell spanning columns are that cell's
    // own (the builder has stepped over them); the others lie under a cell of
    // a row above.
    m_out->beginRow();
    int spanned = 0;
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"table-cell") {
            spanned = qBound(1, attr(x, "number-columns-spanned"_L1).toInt(),
                          TDocumentBuilder::MaxColumns)
                - 1;
            readCell(x, depth);
        } else if (n == u"covered-table-cell") {
            const int count = qBound(
                1, attr(x, "number-columns-repeated"_L1).toInt(), TDocumentBuilder::MaxColumns);
            const int own = qMin(count, spanned);
            spanned -= own;
            m_out->skipCells(count - own);
            x.skipCurrentElement();
        } else {
            x.skipCurrentElement();
        }
    }
    m_out->endRow();
}

// Begins one cell with its resolved style's format, borders, padding and spans, reads its blocks
// and ends it. Only the sides the style gives get a border; a given invisible side gets width 0
// and no line. Padding is twips / 15, clamped to 0..24. Columns repeated by
// number-columns-repeated add empty cells with the same format after the first.
void Reader::readCell(QXmlStreamReader &x, int depth)
{
    const Style &style = resolved(u"table-cell"_s, attr(x, "style-name"_L1).toString());
    const int columns
        = qBound(1, attr(x, "number-columns-spanned"_L1).toInt(), TDocumentBuilder::MaxColumns);
    const int rows = qBound(1, attr(x, "number-rows-spanned"_L1).toInt(), 1 << 20);
    const int repeat
        = qBound(1, attr(x, "number-columns-repeated"_L1).toInt(), TDocumentBuilder::MaxColumns);
    QTextTableCellFormat f = style.cell;
    for (int side = 0; side < 4; ++side) {
        const Border &b = style.borders[size_t(side)];
        if (!b.given) continue;
        const qreal width = b.visible ? b.width : 0;
        const QBrush brush(b.colour);
        const auto lineStyle
            = b.visible ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None;
        switch (side) {
        case 0:
            f.setTopBorder(width);
            f.setTopBorderBrush(brush);
            f.setTopBorderStyle(lineStyle);
            break;
        case 1:
            f.setLeftBorder(width);
            f.setLeftBorderBrush(brush);
            f.setLeftBorderStyle(lineStyle);
            break;
        case 2:
            f.setBottomBorder(width);
            f.setBottomBorderBrush(brush);
            f.setBottomBorderStyle(lineStyle);
            break;
        default:
            f.setRightBorder(width);
            f.setRightBorderBrush(brush);
            f.setRightBorderStyle(lineStyle);
            break;
        }
    }
    if (style.padding >= 0) {
        const qreal padding = qBound(0.0, style.padding / 15.0, 24.0);
        f.setPadding(padding);
    }
    m_out->beginCell(columns, rows, TDocumentBuilder::RowMerge::None, f);
    readBlockContent(x, depth + 1);
    m_out->endCell();
    for (int i = 1; i < repeat; ++i) {
        m_out->beginCell(1, 1, TDocumentBuilder::RowMerge::None, f);
        m_out->endCell();
    }
}

// Fails, leaving the document untouched, only while checking the content part; once the document
// is cleared the read goes on past damage with warnings. Settings and styles.xml are read before
// content.xml so that its own styles, read next, replace theirs. Notes are appended and the page
// setup applied last.
TResult Reader::run()
{
    const QString contentPart = u"content.xml"_s;
    if (!m_zip.contains(contentPart))
        return TResult::failure(QStringLiteral("The document has no content part (content.xml)."));
    QByteArray content;
    TResult r = m_zip.read(contentPart, &content, MaxXmlPart);
    if (!r) return r;
    QXmlStreamReader x(content);
    QString why;
    if (!TXmlPart::start(x, &why))
        return TResult::failure(QStringLiteral("The document's text cannot be read: %1.").arg(why));
    // A spreadsheet or presentation package fails here with its body's kind named.
    const QString kind = bodyKind(content);
    if (kind != u"text")
        return TResult::failure(
            QStringLiteral("The file is not an OpenDocument text: its content part holds %1.")
                .arg(kind.isEmpty() ? u"no body"_s : u"a "_s + kind));

    // From here on the read goes on past any damage: the document is replaced.
    m_document.clear();
    TDocumentBuilder builder(m_document, 100'000 + content.size() / 8);
    m_out = &builder;

    QByteArray settings;
    // The first TabsRelativeToIndent item decides; only "false" turns the shift off.
    if (readPart(u"settings.xml"_s, &settings, false)) {
        QXmlStreamReader s(settings);
        QString settingsWhy;
        if (TXmlPart::start(s, &settingsWhy)) {
            while (!s.atEnd()) {
                if (s.readNext() == QXmlStreamReader::StartElement && s.name() == u"config-item"
                    && attr(s, "name"_L1) == u"TabsRelativeToIndent") {
                    m_tabsRelative = TXmlPart::text(s, 16).trimmed() != u"false";
                    break;
                }
            }
        }
    }
    QByteArray styles;
    if (readPart(u"styles.xml"_s, &styles, false)) {
        QXmlStreamReader s(styles);
        QString styleWhy;
        if (!TXmlPart::start(s, &styleWhy)) {
            m_out->warn(QStringLiteral("The styles cannot be read (%1); the document is shown "
                                       "without them.")
                            .arg(styleWhy));
        } else {
            while (s.readNextStartElement()) {
                const QStringView n = s.name();
                if (n == u"font-face-decls")
                    readFontFaces(s);
                else if (n == u"styles" || n == u"automatic-styles" || n == u"master-styles")
                    readStylesPart(s);
                else
                    s.skipCurrentElement();
            }
            noteDamage(s, u"styles.xml"_s);
        }
    }
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"font-face-decls") {
            readFontFaces(x);
        } else if (n == u"automatic-styles" || n == u"styles") {
            readStylesPart(x);
        } else if (n == u"body") {
            while (x.readNextStartElement()) {
                if (x.name() == u"text")
                    readBlockContent(x, 0);
                else
                    x.skipCurrentElement();
            }
        } else {
            x.skipCurrentElement();
        }
    }
    noteDamage(x, contentPart);

    if (m_notes) {
        // Notes follow the text, below a short rule, as they would at the foot of a page.
        QTextBlockFormat rule;
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
            QTextLength(QTextLength::PercentageLength, 30));
        // An empty paragraph carrying a trailing rule 30% wide separates the body from the notes.
        builder.beginParagraph(rule, resolved(u"paragraph"_s, QString()).chr);
        builder.endParagraph();
        for (const QString &w : m_notesOut->warnings())
            builder.warn(w);
        // The notes builder is destroyed before appending, and its warnings are copied first.
        m_notesOut.reset(); // ends the notes' edit
        builder.appendDocument(*m_notes);
    }

    // The first paragraph's page style, else "Standard", else the first master page read.
    QString master = m_masterPage;
    if (!m_masterPages.contains(master))
        master = m_masterPages.contains(u"Standard"_s) ? u"Standard"_s : m_firstMasterPage;
    MasterPage page = m_masterPages.value(master);
    // Example: page style A whose next style is B: B's headers are used for the pages after the
    // first, and A's header and footer become the first page's.
    if (!page.next.isEmpty() && page.next != master && m_masterPages.contains(page.next)) {
        // A first-page style: its headers are the first page's, the next style's the
        // other pages'.
        MasterPage rest = m_masterPages.value(page.next);
        rest.first = true;
        rest.firstHeader = page.header;
        rest.firstFooter = page.footer;
        page = rest;
    }
    TDocumentPageSetup setup = m_pageLayouts.value(page.layout);
    setup.header = page.header;
    setup.footer = page.footer;
    setup.titlePage = page.first;
    setup.firstHeader = page.first ? page.firstHeader : QString();
    setup.firstFooter = page.first ? page.firstFooter : QString();
    // Left pages without a header or footer of their own show the right pages' one.
    setup.facingPages = page.leftHeaderGiven || page.leftFooterGiven;
    if (setup.facingPages) {
        setup.evenHeader = page.leftHeaderGiven ? page.leftHeader : page.header;
        setup.evenFooter = page.leftFooterGiven ? page.leftFooter : page.footer;
    }
    if (setup.columns > 1)
        builder.warn(QStringLiteral("Text set in columns is shown in one column."));
    // The page's margins reach to the header and footer; the body begins past them.
    const BandExtent bands = m_bandExtents.value(page.layout);
    const bool anyHeader
        = !page.header.isEmpty() || !page.firstHeader.isEmpty() || !page.leftHeader.isEmpty();
    const bool anyFooter
        = !page.footer.isEmpty() || !page.firstFooter.isEmpty() || !page.leftFooter.isEmpty();
    // A header is as high as its least height, or as its lines when they need more.
    const auto lineTwips = [this](const QString &style) {
        const double points = resolved(u"paragraph"_s, style).chr.fontPointSize();
        return qRound((points > 0 ? points : 12.0) * 1.17 * 20);
    };
    const auto linesOf = [](const QString &a, const QString &b, const QString &c) {
        return int(qMax(qMax(a.count(u'\n'), b.count(u'\n')), c.count(u'\n'))) + 1;
    };
    // Example: a 2cm top margin is 1134 twips; one header line in a 12pt Header style is 12 * 1.17
    // * 20 = 280.8, rounded 281; with no least height and 0.25cm, 142 twips, spacing, the header
    // sits 1134 from the edge and the body starts at 1134 + 281 + 142 = 1557.
    if (anyHeader && setup.marginTop >= 0) {
        const int lines = linesOf(page.header, page.firstHeader, page.leftHeader);
        const int height = qMax(bands.headerHeight, lines * lineTwips(u"Header"_s));
        setup.headerDistance = setup.marginTop;
        setup.marginTop = qMin(MaxTwips, setup.marginTop + height + bands.headerSpacing);
    }
    if (anyFooter && setup.marginBottom >= 0) {
        const int lines = linesOf(page.footer, page.firstFooter, page.leftFooter);
        const int height = qMax(bands.footerHeight, lines * lineTwips(u"Footer"_s));
        setup.footerDistance = setup.marginBottom;
        setup.marginBottom = qMin(MaxTwips, setup.marginBottom + height + bands.footerSpacing);
    }
    TDocumentPageSetup::set(m_document, setup);

    // The counts gathered during the read become one warning each.
    if (m_unshownDrawings == 1)
        builder.warn(QStringLiteral("A drawing (a shape, chart or object) cannot be shown."));
    else if (m_unshownDrawings > 1)
        builder.warn(QStringLiteral("%1 drawings (shapes, charts or objects) cannot be shown.")
                         .arg(m_unshownDrawings));
    if (m_unreadPictures == 1)
        builder.warn(QStringLiteral("A picture cannot be read and is left out."));
    else if (m_unreadPictures > 1)
        builder.warn(
            QStringLiteral("%1 pictures cannot be read and are left out.").arg(m_unreadPictures));
    // Zip warnings come first, then the builder's, which include those of the notes.
    TResult result;
    result.addWarnings(m_zip.warnings());
    result.addWarnings(builder.warnings());
    return result;
}

} // namespace

// Any mimetype starting with the text type passes, such as the text template's; at most 256 bytes
// of it are read.
bool TOdtReader::isOdt(TZipReader &zip)
{
    QByteArray mimetype;
    if (!zip.contains(u"mimetype"_s) || !zip.read(u"mimetype"_s, &mimetype, 256)) return false;
    return mimetype.trimmed().startsWith("application/vnd.oasis.opendocument.text");
}

// A fresh Reader per call, so no state is carried from one read to the next.
TResult TOdtReader::read(TZipReader &zip, QTextDocument &document)
{
    Reader reader(zip, document);
    return reader.run();
}
