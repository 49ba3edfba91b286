/*
 * Turns a QTextDocument, or a character range of it, into RTF bytes. RtfWriter::write makes a
 * Writer whose run() walks the root frame through frame and itemsOf, writing paragraphs with block
 * and tables with table and cellContent into a body buffer. Along the way, fontIndex, colorIndex
 * and listProps collect the fonts, colours and lists they meet. The font, colour and list tables
 * can only be written after that walk, so run builds the body first and then puts the tables
 * before it. m_open is shared by itemsOf, cellContent and table: it holds whether the last
 * paragraph still waits for its \par. The device overload writes the whole document and reports a
 * short write.
 */
#include "rtfwriter.h"

#include "codepage.h"
#include "richtextproperties.h"
#include "rtfpicture.h"
#include "tdocumentpagesetup.h"

#include <QColor>
#include <QHash>
#include <QIODevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

#include <climits>
#include <cmath>

namespace {

// Points to twips at 20 per point, rounded to the nearest: 10.5 pt gives 210 and 0.03 pt gives 1.
int twips(qreal points)
{
    return int(std::lround(points * 20.0));
}

// One font table entry; the same family with two charsets makes two entries, and so two \f
// numbers.
struct FontKey {
    QString family;
    int charset;
    bool operator==(const FontKey &o) const { return family == o.family && charset == o.charset; }
};
// Hashes the same two fields that operator== compares, so equal keys find one entry in
// m_fontIndex.
size_t qHash(const FontKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.family, k.charset);
}

// The items of a frame or cell in order: blocks, and child frames. The empty
// block that only carries a table's start (every table that does not follow
// a paragraph has one) is left out: it is no paragraph of the text.
struct Item {
    QTextBlock block;
    QTextFrame *frame = nullptr;
};
QList<Item> items(QTextFrame::iterator it)
{
    QList<Item> out;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *f = it.currentFrame()) {
            // Only a block directly before the frame can be dropped. It must be empty (length 1 is
            // just its separator) and end at or right before the frame's first position: a block
            // at 10 with length 1 and a frame starting at 12 gives 11 >= 11, so the block is
            // removed.
            if (!out.isEmpty() && !out.last().frame) {
                const QTextBlock &b = out.last().block;
                if (b.length() == 1 && b.position() + b.length() >= f->firstPosition() - 1)
                    out.removeLast();
            }
            out << Item { QTextBlock(), f };
        } else if (it.currentBlock().isValid()) {
            out << Item { it.currentBlock(), nullptr };
        }
    }
    return out;
}

void num(QByteArray &out, const char *word, int v);

class Writer {
public:
    // from is already at least 0 when write builds a Writer; a negative to means the end of the
    // document. m_end is only worked out in run().
    Writer(const QTextDocument &doc, int from, int to)
        : m_doc(doc)
        , m_from(from)
        , m_to(to)
    {
    }
    QByteArray run();

private:
    QString family(const QTextCharFormat &f) const
    {
        // The first named family wins; with none, or an empty first name, the document's default
        // family is used.
        const QStringList fams = f.fontFamilies().toStringList();
        if (!fams.isEmpty() && !fams.first().isEmpty()) return fams.first();
        return m_doc.defaultFont().family();
    }
    int fontIndex(const QTextCharFormat &f)
    {
        // A format without a Charset property uses charset 0. Indices follow first use: Arial,
        // then Times, then Arial again give 0, 1, 0. Index 0 is what \deff0 in run names.
        const FontKey key { family(f),
            f.hasProperty(RichTextProperty::Charset) ? f.intProperty(RichTextProperty::Charset)
                                                     : 0 };
        auto it = m_fontIndex.constFind(key);
        if (it != m_fontIndex.constEnd()) return *it;
        m_fonts << key;
        return m_fontIndex[key] = int(m_fonts.size() - 1);
    }
    int colorIndex(const QColor &c)
    {
        // Alpha is masked off, so two colours that differ only in alpha share one entry. Indices
        // start at 1 because run writes an empty first entry, ";", in \colortbl.
        const QRgb rgb = c.rgb() & 0xFFFFFF;
        auto it = m_colorIndex.constFind(rgb);
        if (it != m_colorIndex.constEnd()) return *it;
        m_colors << rgb;
        return m_colorIndex[rgb] = int(m_colors.size()); // index 0 is "automatic"
    }
    void blockProps(const QTextBlockFormat &b, int level, QByteArray &out);
    bool frame(QTextFrame *frame, int level, QByteArray &out);
    bool itemsOf(const QList<Item> &list, int level, QByteArray &out);
    void block(const QTextBlock &block, int level, QByteArray &out);
    void table(QTextTable *table, int level, QByteArray &out);
    void cellBorders(const QTextTableCellFormat &format, bool tableBorder, QByteArray &out);
    void cellContent(const QTextTableCell &cell, int level, QByteArray &out);
    void listProps(const QTextBlock &block, QByteArray &out);
    QByteArray listTable() const;
    static QByteArray pageSetup(const TDocumentPageSetup &page);
    /// The first section's own properties: header and footer distances, columns, a title
    /// page, and its headers and footers.
    QByteArray section(const TDocumentPageSetup &page);
    /// A header or footer group (\\header, \\footerf...) holding @p content.
    void headerFooter(const char *word, const QString &content, int textWidth, QByteArray &out);
    void charProps(const QTextCharFormat &f, QByteArray &out);
    void text(const QString &s, QByteArray &out);

    // Only a reference is kept, so the document must outlive the Writer.
    const QTextDocument &m_doc;
    int m_from, m_to;
    // The position where writing stops, set in run; block writes characters before it but not at
    // it.
    int m_end = 0;
    bool m_open = false; ///< a paragraph was written and has no \\par yet
    // The order of m_fonts gives the \f numbers, and the order of m_lists gives the \ls numbers
    // minus one.
    QList<FontKey> m_fonts;
    QHash<FontKey, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    QList<QTextList *> m_lists;
    QHash<QTextList *, int> m_listIndex;
};

void num(QByteArray &out, const char *word, int v)
{
    out += word;
    out += QByteArray::number(v);
}

void Writer::blockProps(const QTextBlockFormat &b, int level, QByteArray &out)
{
    // \pard resets every paragraph property, so each paragraph restates all of its own. level is
    // the table nesting depth, 0 outside tables; \itap only appears from depth 2, since \intbl
    // alone means depth 1.
    out += "\\pard";
    if (level > 0) out += "\\intbl";
    if (level > 1) num(out, "\\itap", level);
    const Qt::Alignment a = b.alignment() & Qt::AlignHorizontal_Mask;
    // Justify is tested first and only one word is written. Left or no alignment writes nothing,
    // which RTF reads as left.
    if (a & Qt::AlignJustify)
        out += "\\qj";
    else if (a & Qt::AlignHCenter)
        out += "\\qc";
    else if (a & Qt::AlignRight)
        out += "\\qr";
    // Style 0 is left out, since it is what a paragraph has without \s.
    if (b.hasProperty(RichTextProperty::StyleNumber)
        && b.intProperty(RichTextProperty::StyleNumber))
        num(out, "\\s", b.intProperty(RichTextProperty::StyleNumber));
    // Values that round to 0 twips are left out; negative ones, such as a hanging \fi, are written
    // as they are.
    if (int v = twips(b.textIndent())) num(out, "\\fi", v);
    if (int v = twips(b.leftMargin())) num(out, "\\li", v);
    if (int v = twips(b.rightMargin())) num(out, "\\ri", v);
    if (int v = twips(b.topMargin())) num(out, "\\sb", v);
    if (int v = twips(b.bottomMargin())) num(out, "\\sa", v);
    // The document's own line spacing rule, when present, wins over Qt's line height. Single
    // writes nothing. One and a half and double are written as multiples of 240: 360 and 480 with
    // \slmult1. An exact value is negated, which RTF reads as exactly; Multiple scales the amount
    // by 12, so 20 becomes \sl240.
    if (b.hasProperty(RichTextProperty::LineSpacingRule)) {
        const int amount = b.intProperty(RichTextProperty::LineSpacingAmount);
        switch (LineSpacing(b.intProperty(RichTextProperty::LineSpacingRule))) {
        case LineSpacing::Single:
            break;
        case LineSpacing::OneAndHalf:
            out += "\\sl360\\slmult1";
            break;
        case LineSpacing::Double:
            out += "\\sl480\\slmult1";
            break;
        case LineSpacing::AtLeast:
            num(out, "\\sl", amount);
            out += "\\slmult0";
            break;
        case LineSpacing::Exactly:
            num(out, "\\sl", -amount);
            out += "\\slmult0";
            break;
        case LineSpacing::Multiple:
            num(out, "\\sl", amount * 12);
            out += "\\slmult1";
            break;
        }
    } else if (b.hasProperty(QTextFormat::LineHeight)) {
        const qreal h = b.lineHeight();
        switch (b.lineHeightType()) {
        case QTextBlockFormat::ProportionalHeight:
            // 100 percent is the default and is skipped; int() truncates first, so 100.4 is
            // skipped too. 150 gives \sl360\slmult1.
            if (int(h) != 100) {
                num(out, "\\sl", int(h * 240 / 100));
                out += "\\slmult1";
            }
            break;
        case QTextBlockFormat::MinimumHeight:
            // Heights are in points and become twips: a minimum of 14 pt gives \sl280, and a fixed
            // one gives \sl-280.
            num(out, "\\sl", twips(h));
            out += "\\slmult0";
            break;
        case QTextBlockFormat::FixedHeight:
            num(out, "\\sl", -twips(h));
            out += "\\slmult0";
            break;
        default:
            break;
        }
    }
    // The kind word comes before its \tx; a left tab writes only \tx, since left is the default. A
    // right tab at 72 pt gives \tqr\tx1440.
    for (const QTextOption::Tab &t : b.tabPositions()) {
        if (t.type == QTextOption::RightTab)
            out += "\\tqr";
        else if (t.type == QTextOption::CenterTab)
            out += "\\tqc";
        else if (t.type == QTextOption::DelimiterTab)
            out += "\\tqdec";
        num(out, "\\tx", twips(t.position));
    }
    if (b.boolProperty(RichTextProperty::KeepWithNext)) out += "\\keepn";
}

namespace {
    // The RTF number format of a list style (\\levelnfc), 23 for bullets.
    int numberFormat(QTextListFormat::Style style)
    {
        // Each style not listed, bullet shapes included, falls to 23 and is written as a bullet.
        switch (style) {
        case QTextListFormat::ListDecimal:
            return 0;
        case QTextListFormat::ListUpperRoman:
            return 1;
        case QTextListFormat::ListLowerRoman:
            return 2;
        case QTextListFormat::ListUpperAlpha:
            return 3;
        case QTextListFormat::ListLowerAlpha:
            return 4;
        default:
            return 23;
        }
    }
} // namespace

// A list item: \\ls and \\ilvl for readers of list tables, the label in
// \\pntext and an old-style \\pn for those that only know those.
void Writer::listProps(const QTextBlock &block, QByteArray &out)
{
    QTextList *list = block.textList();
    // A block outside any QTextList that carries the Bullets property only gets the old-style
    // \pntext and \pn marks, with no \ls. The lone space in the other case ends the last control
    // word of blockProps before the text.
    if (!list) {
        if (block.blockFormat().boolProperty(RichTextProperty::Bullets))
            out += " {\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'95}}";
        else
            out += ' ';
        return;
    }
    // A list gets its number, counted from 1, the first time one of its blocks is written.
    // listTable later uses the same order through m_lists.
    int index = m_listIndex.value(list, -1);
    if (index < 0) {
        m_lists << list;
        index = m_listIndex[list] = int(m_lists.size());
    }
    const int nfc = numberFormat(list->format().style());
    num(out, "\\ls", index);
    // The indent is mapped to RTF's levels 0 to 8: indent 1 gives 0, indent 0 gives 0 as well, and
    // indent 12 gives 8.
    num(out, "\\ilvl", qBound(0, list->format().indent() - 1, 8));
    out += " {\\pntext ";
    if (nfc == 23) {
        out += "\\'95";
    } else {
        // The label that Qt would draw, such as "3.", is escaped like any other text.
        text(list->itemText(block), out);
    }
    out += "\\tab}";
    if (nfc == 23) {
        out += "{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'95}}";
    } else {
        // Indexed by nfc, which numberFormat only returns as 0 to 4 on this branch.
        static const char *const styles[]
            = { "\\pndec", "\\pnucrm", "\\pnlcrm", "\\pnucltr", "\\pnlcltr" };
        out += "{\\*\\pn\\pnlvlbody";
        out += styles[nfc];
        num(out, "\\pnstart", 1);
        out += "\\pnindent360{\\pntxta .}}";
    }
}

// The list table: one list of nine levels for each list of the text, and
// the override that gives it its \\ls number.
QByteArray Writer::listTable() const
{
    // With no list written, no list table or override table is written either.
    if (m_lists.isEmpty()) return {};
    QByteArray out = "{\\*\\listtable\n";
    for (int i = 0; i < m_lists.size(); ++i) {
        const int nfc = numberFormat(m_lists[i]->format().style());
        num(out, "{\\list\\listtemplateid", i + 1);
        out += "\\listsimple0\n";
        // Every list gets all nine levels with the same number format; only each level's text and
        // indent differ.
        for (int level = 0; level < 9; ++level) {
            num(out, "{\\listlevel\\levelnfc", nfc);
            num(out, "\\levelnfcn", nfc);
            out += "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1";
            if (nfc == 23) {
                out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
            } else {
                // char('0' + level) finishes the hex escape, so level 3 gives \'03; level stays at
                // 8 or below, so this is one hex digit.
                out += "{\\leveltext\\'02\\'0";
                out += char('0' + level);
                out += ".;}{\\levelnumbers\\'01;}";
            }
            // A hanging indent of 360 twips, with the left edge growing by 360 per level: 720 at
            // level 0 and 3600 at level 8.
            num(out, "\\fi", -360);
            num(out, "\\li", 720 + 360 * level);
            out += "}\n";
        }
        num(out, "\\listid", i + 1);
        out += "}\n";
    }
    // Override i + 1 points at \listid i + 1 and gives it \ls i + 1, the number listProps wrote
    // for m_lists[i].
    out += "}\n{\\*\\listoverridetable";
    for (int i = 0; i < m_lists.size(); ++i) {
        num(out, "{\\listoverride\\listid", i + 1);
        num(out, "\\listoverridecount0\\ls", i + 1);
        out += '}';
    }
    out += "}\n";
    return out;
}

void Writer::charProps(const QTextCharFormat &f, QByteArray &out)
{
    // fontIndex registers the font as it is used, which fills the font table that run writes
    // later.
    num(out, "\\f", fontIndex(f));
    // \fs counts half-points. A point size that is missing uses the default font's. One that is
    // not positive, such as -1 for a font sized in pixels, counts as 12. So 10.5 pt gives \fs21,
    // and the result is never below 1.
    const qreal pt = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                               : m_doc.defaultFont().pointSizeF();
    num(out, "\\fs", qMax(1, int(std::lround((pt > 0 ? pt : 12) * 2))));
    // Any weight from DemiBold up is written as bold.
    if (f.fontWeight() >= QFont::DemiBold) out += "\\b";
    if (f.fontItalic()) out += "\\i";
    switch (f.underlineStyle()) {
    case QTextCharFormat::NoUnderline:
        break;
    case QTextCharFormat::DotLine:
        out += "\\uld";
        break;
    case QTextCharFormat::DashUnderline:
        out += "\\uldash";
        break;
    case QTextCharFormat::WaveUnderline:
    case QTextCharFormat::SpellCheckUnderline:
        out += "\\ulwave";
        break;
    default:
        out += "\\ul";
        break;
    }
    if (f.fontStrikeOut()) out += "\\strike";
    // Colours are written only when the format sets the brush and it paints; otherwise the reader
    // keeps its automatic colour.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        num(out, "\\cf", colorIndex(f.foreground().color()));
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        num(out, "\\highlight", colorIndex(f.background().color()));
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        out += "\\super";
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        out += "\\sub";
    if (f.fontCapitalization() == QFont::AllUppercase)
        out += "\\caps";
    else if (f.fontCapitalization() == QFont::SmallCaps)
        out += "\\scaps";
    if (f.boolProperty(RichTextProperty::Hidden)) out += "\\v";
    if (f.boolProperty(RichTextProperty::Protected)) out += "\\protect";
    if (f.boolProperty(RichTextProperty::Disabled)) out += "\\disabled";
    // The property value is doubled: 8 gives \kerning16. Spacing is written as it is.
    if (int k = f.intProperty(RichTextProperty::KerningThreshold)) num(out, "\\kerning", k * 2);
    if (int sp = f.intProperty(RichTextProperty::Spacing)) num(out, "\\expndtw", sp);
    // The space ends the last control word, so the text that follows is not read as part of it.
    out += ' ';
}

void Writer::text(const QString &s, QByteArray &out)
{
    for (const QChar ch : s) {
        const char16_t u = ch.unicode();
        switch (u) {
        case '\\':
            out += "\\\\";
            continue;
        case '{':
            out += "\\{";
            continue;
        case '}':
            out += "\\}";
            continue;
        case '\t':
            out += "\\tab ";
            continue;
        // Line separators and newlines inside a paragraph become \line, not new paragraphs.
        case 0x2028:
        case '\n':
            out += "\\line ";
            continue;
        case 0x00A0:
            out += "\\~";
            continue;
        case 0x00AD:
            out += "\\-";
            continue;
        case 0x2011:
            out += "\\_";
            continue;
        // Object replacement characters stand for images, which block writes from the fragment's
        // format, so they are left out here.
        case QChar::ObjectReplacementCharacter:
            continue;
        default:
            break;
        }
        // Control characters below 0x20 other than tab and newline, and 0x7F, write nothing.
        if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u >= 0x80) {
            num(out, "\\u", int(qint16(u)));
            const char fallback = CodePage::toWindows1252(u);
            if (fallback) {
                out += "\\'";
                out += QByteArray::number(uchar(fallback), 16).rightJustified(2, '0');
            } else {
                out += '?';
            }
        }
    }
}

// Writes the blocks and tables of frame; false once past the end of the range.
bool Writer::frame(QTextFrame *frame, int level, QByteArray &out)
{
    // The false result lets callers stop at once instead of scanning the rest of the document.
    return itemsOf(items(frame->begin()), level, out);
}

bool Writer::itemsOf(const QList<Item> &list, int level, QByteArray &out)
{
    for (const Item &item : list) {
        if (QTextFrame *child = item.frame) {
            // Child frames that lie wholly before the range are skipped, and one that starts after
            // m_end ends the walk.
            if (child->lastPosition() < m_from) continue;
            if (child->firstPosition() > m_end) return false;
            auto *t = qobject_cast<QTextTable *>(child);
            // Only at the top level: when the whole range lies inside one valid cell, that cell's
            // items are written as plain paragraphs and the table itself is not written. In any
            // other case the table is written whole, because block only clips text at level 0.
            if (t && level == 0 && m_from >= t->firstPosition() && m_end <= t->lastPosition()) {
                // a range inside one cell is that cell's text, not the table
                const QTextTableCell first = t->cellAt(m_from), last = t->cellAt(m_end);
                if (first.isValid() && first == last) return itemsOf(items(first.begin()), 0, out);
            }
            if (t) {
                // A pending paragraph is closed before the rows start, and the table leaves m_open
                // false.
                if (m_open) out += "\\par\n";
                m_open = false;
                table(t, level + 1, out);
            } else if (!this->frame(child, level, out)) {
                return false;
            }
            continue;
        }
        const QTextBlock &b = item.block;
        // Blocks that end at or before m_from are skipped at the top level.
        if (b.position() + b.length() <= m_from && level == 0) continue;
        if (b.position() > m_end) return false;
        // The paragraph before this block is closed here, and a page break is written in place of
        // \par when this block asks for one before it. The first block written gets neither.
        if (m_open)
            out += b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore
                ? "\\page\n"
                : "\\par\n";
        block(b, level, out);
        m_open = true;
    }
    return true;
}

void Writer::cellContent(const QTextTableCell &cell, int level, QByteArray &out)
{
    // A cell starts with no open paragraph, so its first block gets no \par in front of it.
    m_open = false;
    for (const Item &item : items(cell.begin())) {
        // Only blocks and nested tables are written; other child frames of a cell are not.
        if (auto *t = qobject_cast<QTextTable *>(item.frame)) {
            if (m_open) out += "\\par\n";
            m_open = false;
            table(t, level + 1, out);
        } else if (!item.frame) {
            if (m_open) out += "\\par\n";
            block(item.block, level, out);
            m_open = true;
        }
    }
    // A cell with no paragraph still gets an empty \pard, so that every cell carries paragraph
    // properties before its \cell.
    if (!m_open) {
        QTextBlockFormat empty;
        blockProps(empty, level, out);
        out += ' ';
    }
    out += level > 1 ? "\\nestcell\n" : "\\cell\n";
    // Cleared so that neither the next cell nor \row is preceded by a \par.
    m_open = false;
}

// A cell's borders: the sides with a colour of their own as they are, the
// others as the table's border when it has one.
void Writer::cellBorders(const QTextTableCellFormat &f, bool tableBorder, QByteArray &out)
{
    // These four arrays run in parallel, in the order top, left, bottom, right.
    static const char *const words[] = { "\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr" };
    const QBrush brushes[]
        = { f.topBorderBrush(), f.leftBorderBrush(), f.bottomBorderBrush(), f.rightBorderBrush() };
    const qreal widths[] = { f.topBorder(), f.leftBorder(), f.bottomBorder(), f.rightBorder() };
    const int properties[]
        = { QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
              QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellRightBorderBrush };
    for (int side = 0; side < 4; ++side) {
        // A side counts as its own only when its brush is set and paints.
        const bool own = f.hasProperty(properties[side]) && brushes[side].style() != Qt::NoBrush;
        if (!own && !tableBorder) continue;
        out += words[side];
        out += "\\brdrs";
        // A side of its own turns its width from points into twips and clamps it to 1..255: 1 pt
        // gives 15, 0 gives 1 and 20 gives 255. A side taken from the table's border gets width 10
        // and no colour.
        num(out, "\\brdrw", own ? qBound(1, int(std::lround(widths[side] * 15)), 255) : 10);
        if (own) num(out, "\\brdrcf", colorIndex(brushes[side].color()));
    }
}

// A table as RTF rows: each row's definition (vertically merged cells,
// shading, borders, right edges), then its cells. A cell spanning columns
// is one cell whose right edge is that of its last column. Nested tables
// carry their row definitions in \nesttableprops after their cells, as Word
// writes them.
void Writer::table(QTextTable *t, int level, QByteArray &out)
{
    const QTextTableFormat tf = t->format();
    const int rows = t->rows(), columns = t->columns();
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    const bool border = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    const bool nested = level > 1;
    QList<int> edges; // right edge of each column, twips
    int right = 0;
    // Fixed column widths are scaled by 15; any other kind of width gets an even share of 9000. So
    // three unfixed columns end at 3000, 6000 and 9000, and a fixed 100 gives 1500. Each column is
    // at least 15 wide.
    for (int c = 0; c < columns; ++c) {
        int w = 9000 / qMax(1, columns);
        if (c < widths.size() && widths[c].type() == QTextLength::FixedLength)
            w = int(std::lround(widths[c].rawValue() * 15));
        right += qMax(w, 15);
        edges << right;
    }
    for (int r = 0; r < rows; ++r) {
        QByteArray def = "\\trowd";
        // \trgaph is the cell padding scaled by 15.
        num(def, "\\trgaph", int(std::lround(tf.cellPadding() * 15)));
        QList<std::pair<QTextTableCell, int>> cells; // with the column each starts in
        // At the top level, a cell spanning columns gets one \cellx at the edge of its last
        // column, and c jumps past the span. In a 4-column row, a cell at column 1 spanning 2
        // gives last = 2 and \cellx edges[2], then c = 3. Nested rows step one column at a time:
        // the first column of a span gets \clmgf and the others \clmrg.
        for (int c = 0; c < columns;) {
            const QTextTableCell cell = t->cellAt(r, c);
            // Nested rows keep a cell for each column: their readers place cells in turn.
            const int last
                = nested ? c : qBound(c, cell.column() + cell.columnSpan() - 1, columns - 1);
            if (nested && cell.column() < c)
                def += "\\clmrg";
            else if (nested && cell.columnSpan() > 1)
                def += "\\clmgf";
            // A cell spanning rows is marked \clvmgf in its own first row and \clvmrg in the rows
            // below, where the same cell is returned again.
            if (cell.rowSpan() > 1) def += cell.row() == r ? "\\clvmgf" : "\\clvmrg";
            const QTextTableCellFormat cf = cell.format().toTableCellFormat();
            if (cf.hasProperty(QTextFormat::BackgroundBrush)
                && cf.background().style() != Qt::NoBrush)
                num(def, "\\clcbpat", colorIndex(cf.background().color()));
            cellBorders(cf, border, def);
            num(def, "\\cellx", edges[last]);
            cells << std::pair(cell, c);
            c = last + 1;
        }
        // Top-level rows put their definition before their cells; nested rows put it after them,
        // inside \nesttableprops.
        if (level == 1) out += def + "\n";
        for (const auto &[cell, column] : std::as_const(cells)) {
            // Cell text is written only at the row and column where the cell starts, so a spanning
            // cell's text appears once.
            if (cell.row() == r && cell.column() == column) {
                cellContent(cell, level, out);
            } else {
                // covered by a merged cell: an empty cell keeps the row's shape
                blockProps(QTextBlockFormat(), level, out);
                out += ' ';
                out += level > 1 ? "\\nestcell\n" : "\\cell\n";
            }
        }
        if (level == 1)
            out += "\\row\n";
        else
            out += "{\\*\\nesttableprops" + def + "\\nestrow}{\\nonesttables\\par}\n";
    }
    // A table ends with its last \row or \nestrow, so no paragraph is left open.
    m_open = false;
}

void Writer::block(const QTextBlock &block, int level, QByteArray &out)
{
    blockProps(block.blockFormat(), level, out);
    listProps(block, out);
    // The range only clips blocks at the top level; blocks inside table cells are written whole.
    const int from = level == 0 ? m_from : 0;
    const int end = level == 0 ? m_end : INT_MAX;
    QString href;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        // Each fragment is clipped to the range: a fragment at 5 of length 10 with the range 8 to
        // 12 gives a = 8 and b = 12, so four characters are written from offset 3.
        const int a = qMax(frag.position(), from), b = qMin(frag.position() + frag.length(), end);
        if (a >= b) continue;
        const QTextCharFormat cf = frag.charFormat();
        const QString link = cf.isAnchor() ? cf.anchorHref() : QString();
        // Fragments in a row with the same href share one field. The three braces close the inner
        // group, \fldrslt and \field. A change of link closes the old field before any new one is
        // opened.
        if (link != href) {
            if (!href.isEmpty()) out += "}}}";
            if (!link.isEmpty()) {
                out += "{\\field{\\*\\fldinst{HYPERLINK \"";
                text(link, out);
                out += "\"}}{\\fldrslt{";
            }
            href = link;
        }
        if (cf.isImageFormat()) {
            QByteArray pict = RtfPicture::toRtf(m_doc, cf.toImageFormat());
            if (cf.boolProperty(RichTextProperty::Hidden)) pict = "{\\v " + pict + '}';
            // Each character in the clipped range is one image, so the picture is written b - a
            // times, which is normally once. Hidden images are wrapped in {\v } so they stay
            // hidden.
            for (int i = a; i < b; ++i)
                out += pict;
            continue;
        }
        // Each fragment gets its own group, so its character properties end with it.
        out += '{';
        charProps(cf, out);
        text(frag.text().mid(a - frag.position(), b - a), out);
        out += '}';
    }
    // A link that runs to the end of the block is closed here, so no field crosses a paragraph.
    if (!href.isEmpty()) out += "}}}";
}

// The document's page as the file it came from named it; a part of the
// document (a copy) has no page of its own.
QByteArray Writer::pageSetup(const TDocumentPageSetup &page)
{
    QByteArray out;
    // Values are written as stored. A paper size of zero or less is left out. Margins of 0 are
    // written, but negative ones are left out.
    if (page.paperWidth > 0) num(out, "\\paperw", page.paperWidth);
    if (page.paperHeight > 0) num(out, "\\paperh", page.paperHeight);
    if (page.marginLeft >= 0) num(out, "\\margl", page.marginLeft);
    if (page.marginRight >= 0) num(out, "\\margr", page.marginRight);
    if (page.marginTop >= 0) num(out, "\\margt", page.marginTop);
    if (page.marginBottom >= 0) num(out, "\\margb", page.marginBottom);
    if (page.landscape) out += "\\landscape";
    if (page.facingPages) out += "\\facingp";
    // The newline is added only when something was written, so an empty setup adds nothing.
    if (!out.isEmpty()) out += '\n';
    return out;
}

QByteArray Writer::section(const TDocumentPageSetup &page)
{
    QByteArray out;
    // A distance of 0 is written and a negative one is left out; \cols only appears from 2 columns
    // up.
    if (page.headerDistance >= 0) num(out, "\\headery", page.headerDistance);
    if (page.footerDistance >= 0) num(out, "\\footery", page.footerDistance);
    if (page.columns > 1) num(out, "\\cols", page.columns);
    if (page.titlePage) out += "\\titlepg";
    // Headers and footers centre their text at the first tab and put it against the right
    // margin at the second, as they are drawn here.
    const int width = page.textWidth();
    // Facing pages have right (odd) and left (even) headers; otherwise one for all pages.
    headerFooter(page.facingPages ? "\\headerr" : "\\header", page.header, width, out);
    headerFooter(page.facingPages ? "\\footerr" : "\\footer", page.footer, width, out);
    if (page.facingPages) {
        headerFooter("\\headerl", page.evenHeader, width, out);
        headerFooter("\\footerl", page.evenFooter, width, out);
    }
    if (page.titlePage) {
        headerFooter("\\headerf", page.firstHeader, width, out);
        headerFooter("\\footerf", page.firstFooter, width, out);
    }
    // \sectd is added only in front of something, so a page with nothing of this kind writes no
    // section.
    if (!out.isEmpty()) out = "\\sectd" + out + '\n';
    return out;
}

void Writer::headerFooter(const char *word, const QString &content, int textWidth, QByteArray &out)
{
    // An empty header of a title page or of even pages still says that those pages have
    // none; an empty one for all pages says nothing.
    if (content.isEmpty() && (qstrcmp(word, "\\header") == 0 || qstrcmp(word, "\\footer") == 0))
        return;
    out += '{';
    out += word;
    // The centre tab sits at half the text width and the right tab at the full width: a width of
    // 9000 gives \tqc\tx4500\tqr\tx9000.
    num(out, "\\pard\\plain\\tqc\\tx", textWidth / 2);
    num(out, "\\tqr\\tx", textWidth);
    // Uses the default font's entry, registering it if needed; this is why run builds the section
    // before writing the font table.
    num(out, "\\f", fontIndex(QTextCharFormat()));
    out += ' ';
    // Each line of the content becomes a paragraph. The space after \par separates it from the
    // next paragraph's text; after the last one, the closing brace ends the word.
    const QStringList paragraphs = content.split(u'\n');
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        QString run;
        for (const QChar c : paragraphs[i]) {
            // A field character first flushes the text gathered so far, then writes a field named
            // after it. Only Page gets a result, "1"; every other field's result is left empty.
            if (!TDocumentPageSetup::isField(c)) {
                run += c;
                continue;
            }
            text(run, out);
            run.clear();
            const auto field = TDocumentPageSetup::Field(c.unicode());
            out += "{\\field{\\*\\fldinst ";
            out += TDocumentPageSetup::fieldName(field).toLatin1();
            out += "}{\\fldrslt ";
            out += field == TDocumentPageSetup::Field::Page ? "1" : "";
            out += "}}";
        }
        text(run, out);
        out += "\\par";
        out += i + 1 < paragraphs.size() ? " " : "";
    }
    out += "}";
}

QByteArray Writer::run()
{
    // A negative to means everything up to the last character before the document's final
    // separator; any other value is clamped to that same limit.
    m_end = m_to < 0 ? m_doc.characterCount() - 1 : qMin(m_to, m_doc.characterCount() - 1);
    QByteArray body;
    // Reserves about two bytes per character of the range.
    body.reserve(m_end * 2);
    frame(m_doc.rootFrame(), 0, body);
    // After a table m_open is false, and the \pard resets the table's paragraph properties so the
    // end of the file adds no row of its own. The closing brace closes the \rtf1 group opened
    // below.
    body += m_open ? "\\par\n}" : "\\pard\n}"; // after a table: no row of its own
    // The page and the first section, before the font table is written: the headers and
    // footers name a font of it.
    QByteArray page;
    // Page and section properties are written only for the whole document, not for a range.
    if (m_from == 0 && m_to < 0) {
        const TDocumentPageSetup setup = TDocumentPageSetup::of(m_doc);
        page = pageSetup(setup) + section(setup);
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    // Registers the default font when the body used none, so \deff0 always names an entry.
    if (m_fonts.isEmpty()) fontIndex(QTextCharFormat());
    for (int i = 0; i < m_fonts.size(); ++i) {
        num(out, "{\\f", i);
        num(out, "\\fnil\\fcharset", m_fonts[i].charset);
        out += ' ';
        // Family names are escaped with text, so braces or non-ASCII letters in a name do not
        // break the table.
        text(m_fonts[i].family, out);
        out += ";}";
    }
    // The empty entry after \colortbl is index 0, the automatic colour, which is why colorIndex
    // counts from 1.
    out += "}\n{\\colortbl;";
    for (QRgb c : m_colors) {
        num(out, "\\red", qRed(c));
        num(out, "\\green", qGreen(c));
        num(out, "\\blue", qBlue(c));
        out += ';';
    }
    out += "}\n";
    out += listTable();
    out += page;
    out += body;
    return out;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument &document, int from, int to)
{
    // A negative from is clamped to 0; to is passed on unchanged.
    return Writer(document, qMax(0, from), to).run();
}

bool RtfWriter::write(const QTextDocument &document, QIODevice &device, QString *error)
{
    // Writes the whole document; a write that returns fewer bytes than asked, or -1, counts as a
    // failure, and the error comes from the device.
    const QByteArray data = write(document);
    if (device.write(data) != data.size()) {
        if (error) *error = device.errorString();
        return false;
    }
    return true;
}
