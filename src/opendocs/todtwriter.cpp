/*
 * Saves a QTextDocument as an OpenDocument text archive. Writer::run first walks the document's
 * frame tree (writeFrame, then writeTable and writeBlock, then writeText and writeImage) into a
 * bare body buffer. On the way it gathers automatic styles merged by their property key, the font
 * names used, one list style per list and the picture files. Only after that can stylesXml and
 * contentXml be built, because they declare what was gathered. The parts, pictures and manifest
 * then go into a zip, and lost or placeholder pictures become warnings on the result.
 */
#include "todtwriter.h"

#include "richtextproperties.h"
#include "rtfpicture.h"
#include "tdocumentpagesetup.h"
#include "tscriptlinks.h"
#include "tzipwriter.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <QXmlStreamWriter>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The archive's mimetype entry and the manifest's root media type both use this string.
const QString MimeType = u"application/vnd.oasis.opendocument.text"_s;

// The namespaces every part declares at its root.
const std::pair<const char *, const char *> Namespaces[] = {
    { "office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0" },
    { "style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0" },
    { "text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0" },
    { "table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0" },
    { "draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" },
    { "fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" },
    { "xlink", "http://www.w3.org/1999/xlink" },
    { "svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" },
    { "meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0" },
};

// Formats a length for an attribute: three decimals, then trailing zeros and a bare point are
// dropped, and a negative zero is made plain. 12.5 gives "12.500" and then "12.5pt"; 3 gives
// "3pt"; -0.0004 rounds to "-0.000" and comes out as "0pt".
QString pt(qreal points)
{
    QString n = QString::number(points, 'f', 3);
    while (n.endsWith(u'0'))
        n.chop(1);
    if (n.endsWith(u'.')) n.chop(1);
    if (n == u"-0") n = u"0"_s;
    return n + u"pt"_s;
}

// Gives "#rrggbb" in lower case; the colour's alpha is dropped.
QString colourName(const QColor &c)
{
    return c.name(QColor::HexRgb);
}

/// A style's properties as attribute name and value, in a fixed order, so
/// that equal properties give equal keys.
using Properties = std::map<QString, QString>;

// Joins the entries as name=value lines. std::map iterates in name order, so two maps with the
// same entries give the same string, whatever order they were filled in.
QString keyOf(const Properties &p)
{
    QString key;
    for (const auto &[name, value] : p)
        key += name + u'=' + value + u'\n';
    return key;
}

/// One automatic style of a family.
struct AutoStyle {
    // Set by styleFor when the style is first stored. It is not part of the key, so equal styles
    // share one name.
    QString name;
    // The style:family value. writeStyles writes paragraph properties only for "paragraph", but
    // writes each other property map whenever it is not empty, whatever the family.
    QString family;
    QString parent;
    QString extra; ///< further attributes of style:style ("style:list-style-name")
    Properties text, paragraph, table, column, cell, graphic;
    // The tab stops of a paragraph style, already measured from where its text starts; they are
    // part of the key too.
    QList<QTextOption::Tab> tabs;
};

// Holds what one save gathers. The body is written first, and every style, font, list style and
// picture it refers to is recorded here, so that the style and content parts written after it can
// declare them.
class Writer {
public:
    // Keeps a reference only, so the document must outlive the writer.
    explicit Writer(const QTextDocument &document)
        : m_doc(document)
    {
    }
    // Writes the whole archive to out. The result carries the zip writer's failure or, on success,
    // the picture warnings.
    TResult run(QByteArray *out);

private:
    // Writes a frame's blocks and child frames in order. A child frame that is not a table adds no
    // element of its own; its content is written inline.
    void writeFrame(QXmlStreamWriter &w, QTextFrame *frame);
    // Writes one paragraph or heading, after first opening or closing text:list elements so that
    // it sits in the right list item.
    void writeBlock(QXmlStreamWriter &w, const QTextBlock &block);
    // Writes a table with its columns, header rows, covered cells and each cell's content,
    // recursing through writeFrame and writeBlock.
    void writeTable(QXmlStreamWriter &w, QTextTable *table);
    /// Writes text, a fragment of a paragraph; afterSpace: the last character
    /// written was white space (or none was), carried from fragment to fragment.
    /// Spaces from trailingFrom on (an offset into text) end the paragraph.
    void writeText(
        QXmlStreamWriter &w, const QString &text, bool &afterSpace, qsizetype trailingFrom);
    void writeImage(QXmlStreamWriter &w, const QTextImageFormat &format);
    // Closes open list items and lists down to the given level; 0 closes them all.
    void closeLists(QXmlStreamWriter &w, int level);

    // Gives the format's text properties as attributes. Only properties the format sets are
    // written, so an unset one is inherited.
    Properties textProperties(const QTextCharFormat &f);
    QString textStyle(const QTextCharFormat &f);
    QString paragraphStyle(const QTextBlock &block);
    QString listStyle(QTextList *list);
    // Records a family for the font-face declarations and returns it unchanged as the face name.
    QString fontName(const QString &family);
    // Returns the name of an already stored style with the same family, parent, extra, properties
    // and tabs, or stores this one under the prefix plus a count.
    QString styleFor(AutoStyle style, const QString &prefix);

    QByteArray contentXml(const QByteArray &body);
    QByteArray stylesXml();
    QByteArray manifestXml();
    static QByteArray metaXml();
    void writeStyles(QXmlStreamWriter &w, const QList<AutoStyle> &styles);
    void writeFontFaces(QXmlStreamWriter &w);

    const QTextDocument &m_doc;
    // Every automatic style of the content part, in the order each was first asked for.
    QList<AutoStyle> m_styles;
    QHash<QString, QString> m_styleByKey; ///< family and properties to name
    // The last number used for each name prefix, so names run T1, T2, P1 and so on.
    QHash<QString, int> m_counters;
    // Font families in order of first use; each is declared once as a font face in both the
    // content and the styles part.
    QStringList m_fonts;
    // Each list's style name: "L" and a number, given in order of first request. writeStyles
    // writes one text:list-style for each entry.
    QHash<QTextList *, QString> m_listStyles;
    // Lists that have already opened a text:list at their own level. A later one carries
    // text:continue-numbering, so the count goes on after an interruption.
    QSet<QTextList *> m_listsWritten;
    // A stack: each entry stands for an open text:list and its open text:list-item, with levels
    // rising from 1 toward the top.
    QList<QPair<QTextList *, int>> m_openLists; ///< open text:list elements, with their levels
    struct Picture {
        QString path;
        QString mediaType;
        QByteArray bytes;
    };
    // Picture files to store, numbered by their place in this list.
    QList<Picture> m_pictures;
    // Maps an image name to its archive path, so an image shown several times is stored once.
    QHash<QString, QString> m_pictureByName;
    // Counters for the table:name and draw:name values.
    int m_tables = 0;
    int m_frames = 0;
    int m_placeholders = 0; ///< pictures saved as the placeholder they are shown as
    int m_picturesLost = 0; ///< pictures with neither bytes nor an image
};

// Reads a little-endian 16-bit value. No bounds are checked here, so callers must keep at + 1
// inside b.
quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

// Builds a little-endian 32-bit value from two 16-bit halves, low half first.
quint32 le32(const QByteArray &b, qsizetype at)
{
    return quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16;
}

// Appends v low byte first.
void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF)).append(char(v >> 8));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

/// A metafile as a picture file holds it: with the 22-byte placeable header
/// that gives its bounds and size, taken from the metafile's own window where
/// it sets one, and from the size the picture is shown at.
QByteArray placeableWmf(const QByteArray &metafile, const QTextImageFormat &f)
{
    if (le32(metafile, 0) == 0x9AC6CDD7) return metafile; // already a picture file
    // The shown size in twips: a width of 100 pixels of 15 twips gives 1500. The size is at least
    // 1, so the ratio below never divides by zero.
    const int twipsWide = qMax(1, qRound(f.width() * 15));
    const int twipsHigh = qMax(1, qRound(f.height() * 15));
    // Without a window, the bounds are the shown size at 1440 units an inch, so one unit is a
    // twip.
    int left = 0, top = 0, right = twipsWide, bottom = twipsHigh, inch = 1440;
    bool origin = false, extent = false;
    // records: size in words (4 bytes), function (2), parameters; the header is 9 words
    qsizetype at = qsizetype(le16(metafile, 2)) * 2;
    // The walk stops once both records are found, at the end record, at the end of the data, or at
    // a record whose size cannot be right.
    while (at + 6 <= metafile.size() && !(origin && extent)) {
        const quint32 words = le32(metafile, at);
        const quint16 function = le16(metafile, at + 4);
        // A record under 3 words cannot hold its own size and function, and a record longer than
        // the file cannot fit in it; either one ends the walk.
        if (words < 3 || words > quint32(metafile.size())) break;
        // The origin (0x020B) and extent (0x020C) records carry y before x, each a signed 16-bit
        // value; 10 bytes must be present to read both.
        if ((function == 0x020B || function == 0x020C) && at + 10 <= metafile.size()) {
            const int y = qint16(le16(metafile, at + 6)), x = qint16(le16(metafile, at + 8));
            if (function == 0x020B) {
                left = x;
                top = y;
                origin = true;
            } else {
                right = x;
                bottom = y;
                extent = true;
            }
        }
        if (function == 0) break; // the end record
        at += qsizetype(words) * 2;
    }
    // The extent becomes the far corner. inch becomes the number of units per inch that makes the
    // window as wide as the shown size: an extent of 3000 units shown at 1500 twips gives 3000 ×
    // 1440 / 1500 = 2880.
    if (extent) {
        right += left;
        bottom += top;
        inch = qBound(1, qRound(qAbs(right - left) * 1440.0 / twipsWide), 65535);
    } else {
        // An origin without an extent is dropped, because the bounds then stay the twip size
        // measured from 0.
        left = top = 0;
    }
    // The header is 22 bytes: the key, a zero handle, the four bounds clamped to signed 16 bits,
    // the units per inch, four reserved zero bytes and the checksum.
    QByteArray header;
    put32(header, 0x9AC6CDD7);
    put16(header, 0);
    for (const int v : { left, top, right, bottom })
        put16(header, quint16(qint16(qBound(-32768, v, 32767))));
    put16(header, quint16(inch));
    put32(header, 0);
    // The checksum is the XOR of the header's first ten 16-bit words, which is everything before
    // the checksum.
    quint16 sum = 0;
    for (int i = 0; i < 20; i += 2)
        sum ^= le16(header, i);
    put16(header, sum);
    return header + metafile;
}

/// A device-independent bitmap as a BMP file: the file header in front.
QByteArray bmpOfDib(const QByteArray &dib)
{
    // The pixel data starts after the info header and its colour table. The file header must give
    // that offset, so the table's size is worked out from the kind of header.
    const quint32 headerSize = le32(dib, 0);
    quint32 palette = 0;
    if (headerSize == 12) { // OS/2 core header: three bytes a colour
        // The bit count of a core header; 1, 4 and 8 bits have 2, 16 and 256 entries of three
        // bytes each.
        const int bits = le16(dib, 10);
        palette = bits <= 8 ? (1u << bits) * 3 : 0;
    } else if (dib.size() >= 40) {
        // Info headers hold the bit count at 14 and the number of colours used at 32. That number
        // is capped at 256, and 0 means all 2^bits colours at 8 bits or fewer and none above. Each
        // entry is four bytes, so an 8-bit picture with 0 colours used has a 1024-byte table.
        const int bits = le16(dib, 14);
        const quint32 used = le32(dib, 32);
        palette = (used ? qMin<quint32>(used, 256) : bits <= 8 ? 1u << bits : 0) * 4;
        if (headerSize == 40 && le32(dib, 16) == 3) palette += 12; // the three bit masks
    }
    // The 14-byte file header holds "BM", the file size, four reserved zero bytes and the offset
    // of the pixels. For the 8-bit example, that offset is 14 + 40 + 1024 = 1078.
    QByteArray file("BM");
    put32(file, quint32(14 + dib.size()));
    put32(file, 0);
    put32(file, 14 + headerSize + palette);
    return file + dib;
}

// ---- styles ------------------------------------------------------------------------

QString Writer::fontName(const QString &family)
{
    // The order of first use is kept; repeated families add nothing.
    if (!m_fonts.contains(family)) m_fonts << family;
    return family;
}

QString Writer::styleFor(AutoStyle style, const QString &prefix)
{
    // The key joins everything written for the style except its name. The property maps are
    // separated by '|', so the same name=value line cannot count for a different map and still
    // give the same key.
    QString key = style.family + u'\n' + style.parent + u'\n' + style.extra + u'\n'
        + keyOf(style.text) + u'|' + keyOf(style.paragraph) + u'|' + keyOf(style.table) + u'|'
        + keyOf(style.column) + u'|' + keyOf(style.cell) + u'|' + keyOf(style.graphic);
    // Tab stops are part of the key, so paragraphs that differ only in their tabs get different
    // styles.
    for (const QTextOption::Tab &t : std::as_const(style.tabs))
        key += QString::number(t.position) + u'/' + QString::number(int(t.type)) + u' ';
    if (const auto it = m_styleByKey.constFind(key); it != m_styleByKey.constEnd()) return *it;
    // Counts are kept per prefix, so the first text style is T1 and the first paragraph style P1,
    // although both are stored in m_styles.
    style.name = prefix + QString::number(++m_counters[prefix]);
    m_styleByKey.insert(key, style.name);
    m_styles << style;
    return style.name;
}

Properties Writer::textProperties(const QTextCharFormat &f)
{
    Properties p;
    // Only the first family is written, as the face name; an empty first family is left out.
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        p[u"style:font-name"_s] = fontName(families.first());
    // A size of zero or less is treated as unset.
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        p[u"fo:font-size"_s] = pt(f.fontPointSize());
    // QFont weights from DemiBold (600) up are written as bold, and all weights below as normal.
    if (f.hasProperty(QTextFormat::FontWeight))
        p[u"fo:font-weight"_s] = f.fontWeight() >= QFont::DemiBold ? u"bold"_s : u"normal"_s;
    if (f.hasProperty(QTextFormat::FontItalic))
        p[u"fo:font-style"_s] = f.fontItalic() ? u"italic"_s : u"normal"_s;
    // Spell-check underlines are not written. Every other underline style not named below becomes
    // solid.
    const QTextCharFormat::UnderlineStyle underline = f.underlineStyle();
    if (underline != QTextCharFormat::NoUnderline
        && underline != QTextCharFormat::SpellCheckUnderline) {
        p[u"style:text-underline-style"_s] = underline == QTextCharFormat::DotLine ? u"dotted"_s
            : underline == QTextCharFormat::DashUnderline                          ? u"dash"_s
            : underline == QTextCharFormat::WaveUnderline                          ? u"wave"_s
                                                                                   : u"solid"_s;
        p[u"style:text-underline-width"_s] = u"auto"_s;
        p[u"style:text-underline-color"_s] = u"font-color"_s;
    }
    if (f.fontStrikeOut()) {
        p[u"style:text-line-through-style"_s] = u"solid"_s;
        p[u"style:text-line-through-type"_s] = u"single"_s;
    }
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p[u"fo:color"_s] = colourName(f.foreground().color());
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        p[u"fo:background-color"_s] = colourName(f.background().color());
    // Raised and lowered text is written at 58% of the font size.
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        p[u"style:text-position"_s] = u"super 58%"_s;
    else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        p[u"style:text-position"_s] = u"sub 58%"_s;
    if (f.hasProperty(QTextFormat::FontCapitalization)) {
        switch (f.fontCapitalization()) {
        case QFont::SmallCaps:
            p[u"fo:font-variant"_s] = u"small-caps"_s;
            break;
        case QFont::AllUppercase:
            p[u"fo:text-transform"_s] = u"uppercase"_s;
            break;
        case QFont::AllLowercase:
            p[u"fo:text-transform"_s] = u"lowercase"_s;
            break;
        case QFont::Capitalize:
            p[u"fo:text-transform"_s] = u"capitalize"_s;
            break;
        default:
            break;
        }
    }
    // The spacing property counts twentieths of a point, so 30 is written as 1.5pt.
    if (f.hasProperty(RichTextProperty::Spacing))
        p[u"fo:letter-spacing"_s] = pt(f.intProperty(RichTextProperty::Spacing) / 20.0);
    // Hidden text is kept but marked not to display.
    if (f.boolProperty(RichTextProperty::Hidden)) p[u"text:display"_s] = u"none"_s;
    return p;
}

QString Writer::textStyle(const QTextCharFormat &f)
{
    AutoStyle s;
    s.family = u"text"_s;
    s.text = textProperties(f);
    // A format with no text properties needs no span; the empty name tells writeBlock to write the
    // text bare.
    if (s.text.empty()) return {};
    return styleFor(s, u"T"_s);
}

QString Writer::paragraphStyle(const QTextBlock &block)
{
    const QTextBlockFormat b = block.blockFormat();
    AutoStyle s;
    s.family = u"paragraph"_s;
    Properties &p = s.paragraph;
    // AlignHCenter is tested before AlignJustify and AlignRight. Plain left alignment is written
    // as start only when the format sets an alignment; otherwise the default applies.
    const Qt::Alignment align = b.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        p[u"fo:text-align"_s] = u"center"_s;
    else if (align & Qt::AlignJustify)
        p[u"fo:text-align"_s] = u"justify"_s;
    else if (align & Qt::AlignRight)
        p[u"fo:text-align"_s] = u"end"_s;
    else if (b.hasProperty(QTextFormat::BlockAlignment))
        p[u"fo:text-align"_s] = u"start"_s;
    if (!block.textList()) {
        // a list item's indents are its list style's
        if (b.leftMargin() != 0) p[u"fo:margin-left"_s] = pt(b.leftMargin());
        if (b.textIndent() != 0) p[u"fo:text-indent"_s] = pt(b.textIndent());
    }
    if (b.rightMargin() != 0) p[u"fo:margin-right"_s] = pt(b.rightMargin());
    if (b.topMargin() != 0) p[u"fo:margin-top"_s] = pt(b.topMargin());
    if (b.bottomMargin() != 0) p[u"fo:margin-bottom"_s] = pt(b.bottomMargin());
    switch (b.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // A proportional height is a percentage rounded to one decimal: 115.04 gives
        // qRound(1150.4) / 10 = 115, written as "115%".
        p[u"fo:line-height"_s] = QString::number(qRound(b.lineHeight() * 10) / 10.0) + u'%';
        break;
    case QTextBlockFormat::FixedHeight:
        p[u"fo:line-height"_s] = pt(b.lineHeight());
        break;
    case QTextBlockFormat::MinimumHeight:
        p[u"style:line-height-at-least"_s] = pt(b.lineHeight());
        break;
    default:
        break;
    }
    if (b.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        p[u"fo:break-before"_s] = u"page"_s;
    if (b.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter)
        p[u"fo:break-after"_s] = u"page"_s;
    if (b.boolProperty(RichTextProperty::KeepWithNext)) p[u"fo:keep-with-next"_s] = u"always"_s;
    if (b.hasProperty(QTextFormat::BackgroundBrush) && b.background().style() != Qt::NoBrush)
        p[u"fo:background-color"_s] = colourName(b.background().color());
    // A horizontal rule after the paragraph is written as a thin black bottom border.
    if (b.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        p[u"fo:border-bottom"_s] = u"0.5pt solid #000000"_s;
    // Tab stops count from where the paragraph's text starts (as LibreOffice
    // reads them: TabsRelativeToIndent), the document's from the margin.
    qreal textLeft = b.leftMargin();
    // In a list, the text starts one list indent per level past the first item's left margin,
    // matching the margin-left that writeStyles gives the list style. At level 2, with indentWidth
    // 40 and a margin of 0, the text starts at 80, so a tab at 120 is written at 40. Outside a
    // list, the text starts at the left margin.
    if (QTextList *list = block.textList()) {
        const QTextBlock first = list->item(0);
        textLeft = (first.isValid() ? first.blockFormat().leftMargin() : 0)
            + qBound(1, list->format().indent(), 10) * m_doc.indentWidth();
    }
    s.tabs = b.tabPositions();
    // A tab left of the text start is put at 0 rather than at a negative position.
    for (QTextOption::Tab &t : s.tabs)
        t.position = qMax(0.0, t.position - textLeft);
    // The paragraph mark's format (an empty paragraph is as high as its font),
    // less what any of the paragraph's text lacks: the text inherits the
    // paragraph style's properties, and a run that is not bold where the mark
    // is would come back bold.
    s.text = textProperties(block.charFormat());
    // A property is kept only if every text run has it with the same value: a mark that is bold
    // and 12pt, over runs of plain 12pt, keeps only the size. Pictures do not count, and the loop
    // stops early once nothing is left.
    for (auto it = block.begin(); !it.atEnd() && !s.text.empty(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (f.isImageFormat()) continue;
        const Properties run = textProperties(f);
        for (auto p = s.text.begin(); p != s.text.end();) {
            const auto found = run.find(p->first);
            p = found == run.end() || found->second != p->second ? s.text.erase(p) : std::next(p);
        }
    }
    return styleFor(s, u"P"_s);
}

QString Writer::listStyle(QTextList *list)
{
    // There is one name per list object, given in the order lists are first written. The style
    // itself is written later by writeStyles, from the list's format.
    if (const auto it = m_listStyles.constFind(list); it != m_listStyles.constEnd()) return *it;
    const QString name = u"L"_s + QString::number(m_listStyles.size() + 1);
    m_listStyles.insert(list, name);
    return name;
}

// ---- content -----------------------------------------------------------------------

void Writer::writeText(
    QXmlStreamWriter &w, const QString &text, bool &afterSpace, qsizetype trailingFrom)
{
    // OpenDocument collapses white space, across spans too: a space that
    // follows a space (written in this fragment or the one before), a space
    // at the paragraph's start and the spaces at its end are written as text:s.
    QString run;
    // Ordinary characters collect in run and are written before each element, so the text and the
    // elements stay in order.
    const auto flush = [&] {
        if (!run.isEmpty()) w.writeCharacters(run);
        run.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u' ') {
            // n counts the whole run of spaces that starts at i.
            qsizetype n = 1;
            while (i + n < text.size() && text[i + n] == u' ')
                ++n;
            qsizetype spaces = n;
            // The first space of a run is written as a plain space only after non-space text, and
            // only when the run ends at or before the paragraph's trailing spaces. The rest become
            // one text:s with a count, so "a   b" is written as "a ", then text:s with c=2, then
            // "b".
            if (!afterSpace && i + n <= trailingFrom) {
                run += u' ';
                --spaces;
            }
            if (spaces > 0) {
                flush();
                w.writeEmptyElement(u"text:s"_s);
                // A single remaining space needs no count, because text:s alone stands for one.
                if (spaces > 1) w.writeAttribute(u"text:c"_s, QString::number(spaces));
            }
            // Skips the rest of the run; the loop's ++i then moves past its last space.
            i += n - 1;
            afterSpace = true;
        } else if (c == u'\t') {
            flush();
            w.writeEmptyElement(u"text:tab"_s);
            afterSpace = false;
        } else if (c == QChar::LineSeparator || c == u'\n') {
            flush();
            w.writeEmptyElement(u"text:line-break"_s);
            afterSpace = true;
        } else if (c.unicode() < 0x20 || c == QChar::ObjectReplacementCharacter
            || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1 || c.unicode() == 0xFFFE
            || c.unicode() == 0xFFFF) {
            // Dropped characters, carriage returns among them, leave afterSpace unchanged, so a
            // space before one and a space after it are still written as two spaces.
            continue; // not allowed in XML, or the mark of an object
        } else {
            run += c;
            afterSpace = false;
        }
    }
    flush();
}

void Writer::writeImage(QXmlStreamWriter &w, const QTextImageFormat &f)
{
    // A picture already stored under this name reuses its path; only the frame is written again.
    QString path = m_pictureByName.value(f.name());
    if (path.isEmpty()) {
        // The kind and the picture's own bytes come from properties kept on the format. A kind
        // without usable bytes falls through to the rendered image.
        const auto kind = PictureKind(f.intProperty(RichTextProperty::PictureKind));
        QByteArray bytes = RtfPicture::keptBytes(m_doc, f);
        QString extension, mediaType;
        if (kind == PictureKind::Png && !bytes.isEmpty()) {
            extension = u"png"_s;
            mediaType = u"image/png"_s;
        } else if (kind == PictureKind::Jpeg && !bytes.isEmpty()) {
            extension = u"jpg"_s;
            mediaType = u"image/jpeg"_s;
        } else if (kind == PictureKind::Emf && !bytes.isEmpty()) {
            extension = u"emf"_s;
            mediaType = u"image/x-emf"_s;
        } else if (kind == PictureKind::Wmf && bytes.size() >= 18) {
            bytes = placeableWmf(bytes, f);
            extension = u"wmf"_s;
            mediaType = u"image/x-wmf"_s;
        } else if (kind == PictureKind::Dib && bytes.size() >= 16) {
            bytes = bmpOfDib(bytes);
            extension = u"bmp"_s;
            mediaType = u"image/bmp"_s;
        } else {
            // Otherwise, the image the document shows for this name is saved as PNG. With no image
            // at all, both the picture and its frame are left out and counted for a warning.
            const QImage image = qvariant_cast<QImage>(
                m_doc.resource(QTextDocument::ImageResource, QUrl(f.name())));
            if (image.isNull()) {
                ++m_picturesLost;
                return;
            }
            // A kind no other program reads (PICT, OS/2 metafiles) is shown as a placeholder.
            if (kind == PictureKind::Other) ++m_placeholders;
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            extension = u"png"_s;
            mediaType = u"image/png"_s;
        }
        // Paths number pictures in the order they are stored: the third is Pictures/3.png or
        // Pictures/3.wmf.
        path = u"Pictures/"_s + QString::number(m_pictures.size() + 1) + u'.' + extension;
        m_pictures.append({ path, mediaType, bytes });
        m_pictureByName.insert(f.name(), path);
    }
    // Every picture uses the same graphic properties, so styleFor returns one shared style, fr1.
    AutoStyle graphic;
    graphic.family = u"graphic"_s;
    graphic.graphic[u"style:vertical-pos"_s] = u"top"_s;
    graphic.graphic[u"style:vertical-rel"_s] = u"baseline"_s;
    const QString style = styleFor(graphic, u"fr"_s);
    w.writeStartElement(u"draw:frame"_s);
    w.writeAttribute(u"draw:style-name"_s, style);
    // Frame names run Picture1, Picture2 and so on across the document, with repeats of a picture
    // counted too.
    w.writeAttribute(u"draw:name"_s, u"Picture"_s + QString::number(++m_frames));
    // Anchored as a character, the picture sits in the line where its object character was.
    w.writeAttribute(u"text:anchor-type"_s, u"as-char"_s);
    // widths are pixels of 15 twips, 0.75 points
    if (f.width() > 0) w.writeAttribute(u"svg:width"_s, pt(f.width() * 0.75));
    // As with the width, 200 pixels give 150pt; a size of 0 or less is not written.
    if (f.height() > 0) w.writeAttribute(u"svg:height"_s, pt(f.height() * 0.75));
    w.writeAttribute(u"draw:z-index"_s, u"0"_s);
    w.writeEmptyElement(u"draw:image"_s);
    w.writeAttribute(u"xlink:href"_s, path);
    w.writeAttribute(u"xlink:type"_s, u"simple"_s);
    w.writeAttribute(u"xlink:show"_s, u"embed"_s);
    w.writeAttribute(u"xlink:actuate"_s, u"onLoad"_s);
    w.writeEndElement();
}

void Writer::closeLists(QXmlStreamWriter &w, int level)
{
    // Each entry closes two elements, its item and then its list, innermost first, until the top
    // entry is at the given level or below.
    while (!m_openLists.isEmpty() && m_openLists.last().second > level) {
        w.writeEndElement(); // text:list-item
        w.writeEndElement(); // text:list
        m_openLists.removeLast();
    }
}

void Writer::writeBlock(QXmlStreamWriter &w, const QTextBlock &block)
{
    QTextList *list = block.textList();
    // A paragraph outside any list closes every open list.
    if (!list) {
        closeLists(w, 0);
    } else {
        // A list's level is its indent, kept to 1..10 to match the ten levels of each list style.
        const int level = qBound(1, list->format().indent(), 10);
        closeLists(w, level);
        // A different list at the same level cannot share the open text:list, so that level is
        // closed too and reopened below for this list.
        if (!m_openLists.isEmpty() && m_openLists.last().second == level
            && m_openLists.last().first != list)
            closeLists(w, level - 1);
        // For the same list at the same level, the previous item ends and a sibling item begins in
        // the open text:list.
        if (!m_openLists.isEmpty() && m_openLists.last().second == level) {
            w.writeEndElement(); // the previous item
            w.writeStartElement(u"text:list-item"_s);
        } else {
            // the levels between are lists of one item each, as word processors write them
            while (m_openLists.isEmpty() || m_openLists.last().second < level) {
                // Levels open from one past the deepest open level. With nothing open, a level-3
                // item opens levels 1, 2 and 3, each a list with one item.
                const int next = m_openLists.isEmpty() ? 1 : m_openLists.last().second + 1;
                w.writeStartElement(u"text:list"_s);
                // Only the paragraph's own level and the outermost list name the style; the levels
                // between inherit it.
                if (next == level || m_openLists.isEmpty()) {
                    w.writeAttribute(u"text:style-name"_s, listStyle(list));
                    // A list met again at its own level after it was closed, for example after a
                    // plain paragraph, goes on counting.
                    if (next == level && m_listsWritten.contains(list))
                        w.writeAttribute(u"text:continue-numbering"_s, u"true"_s);
                }
                w.writeStartElement(u"text:list-item"_s);
                m_openLists.append({ list, next });
            }
            m_listsWritten.insert(list);
        }
    }

    const QTextBlockFormat b = block.blockFormat();
    const int heading = b.headingLevel();
    // Headings are written as text:h with their outline level; everything else is text:p.
    w.writeStartElement(heading > 0 ? u"text:h"_s : u"text:p"_s);
    // Every paragraph gets a style, even one with no properties, since styleFor still stores the
    // empty style once.
    w.writeAttribute(u"text:style-name"_s, paragraphStyle(block));
    if (heading > 0) w.writeAttribute(u"text:outline-level"_s, QString::number(heading));
    // A paragraph starts as if it followed a space, so all its leading spaces become text:s.
    bool afterSpace = true;
    // where the spaces that end the paragraph start
    const QString blockText = block.text();
    // For "ab  ", trailing is 2. Each fragment gets this value as an offset from its own start, so
    // a fragment lying wholly in the trailing spaces sees 0 or less.
    qsizetype trailing = blockText.size();
    while (trailing > 0 && blockText.at(trailing - 1) == u' ')
        --trailing;
    // The target of the link that is open as a text:a element. Spans sit inside it, and
    // consecutive fragments with the same target share one element.
    QString href;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        const QTextCharFormat f = fragment.charFormat();
        // A link that would run a script is written as its text alone.
        const QString fragmentHref
            = f.isAnchor() && !TScriptLinks::isScript(f.anchorHref()) ? f.anchorHref() : QString();
        if (fragmentHref != href) {
            if (!href.isEmpty()) w.writeEndElement(); // text:a
            href = fragmentHref;
            if (!href.isEmpty()) {
                w.writeStartElement(u"text:a"_s);
                w.writeAttribute(u"xlink:type"_s, u"simple"_s);
                w.writeAttribute(u"xlink:href"_s, href);
            }
        }
        // An image fragment has one object character per picture, so a fragment of length 2 writes
        // the picture twice.
        if (f.isImageFormat()) {
            for (int i = 0; i < fragment.length(); ++i)
                writeImage(w, f.toImageFormat());
            afterSpace = false;
            continue;
        }
        const QString style = textStyle(f);
        if (!style.isEmpty()) {
            w.writeStartElement(u"text:span"_s);
            w.writeAttribute(u"text:style-name"_s, style);
        }
        writeText(
            w, fragment.text(), afterSpace, trailing - (fragment.position() - block.position()));
        if (!style.isEmpty()) w.writeEndElement();
    }
    // A link still open at the paragraph's end closes before the paragraph does.
    if (!href.isEmpty()) w.writeEndElement();
    w.writeEndElement();
}

void Writer::writeTable(QXmlStreamWriter &w, QTextTable *table)
{
    // Any open lists end before the table, so a table never sits inside a list item here.
    closeLists(w, 0);
    const QTextTableFormat tf = table->format();
    const QString name = u"Table"_s + QString::number(++m_tables);
    const QList<QTextLength> widths = tf.columnWidthConstraints();
    // Widths are fixed only when there is one constraint per column and every one is fixed; total
    // then sums them.
    bool fixed = widths.size() == table->columns();
    qreal total = 0;
    for (const QTextLength &l : widths) {
        fixed = fixed && l.type() == QTextLength::FixedLength;
        total += l.rawValue();
    }
    AutoStyle ts;
    ts.family = u"table"_s;
    const Qt::Alignment align = tf.alignment() & Qt::AlignHorizontal_Mask;
    if (fixed) {
        // Fixed widths are pixels, written at 0.75 points each, so a table of 400 pixels becomes
        // 300pt.
        ts.table[u"style:width"_s] = pt(total * 0.75);
        ts.table[u"table:align"_s] = align & Qt::AlignHCenter ? u"center"_s
            : align & Qt::AlignRight                          ? u"right"_s
                                                              : u"left"_s;
        if (tf.leftMargin() > 0) ts.table[u"fo:margin-left"_s] = pt(tf.leftMargin() * 0.75);
    } else {
        // Otherwise, the table fills the space between the margins and its columns share that
        // space by relative widths.
        ts.table[u"table:align"_s] = u"margins"_s;
    }
    if (tf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        ts.table[u"fo:break-before"_s] = u"page"_s;
    ts.table[u"table:border-model"_s] = u"collapsing"_s;
    const QString tableStyle = styleFor(ts, u"Tab"_s);

    w.writeStartElement(u"table:table"_s);
    w.writeAttribute(u"table:name"_s, name);
    w.writeAttribute(u"table:style-name"_s, tableStyle);
    for (int c = 0; c < table->columns(); ++c) {
        AutoStyle cs;
        cs.family = u"table-column"_s;
        if (fixed) {
            // When fixed is true, widths holds one entry per column, so this index is always in
            // range.
            cs.column[u"style:column-width"_s] = pt(widths[c].rawValue() * 0.75);
        } else {
            // A percentage column of 25 is written as "2500*"; any other column takes an even
            // share, 3333 each for three columns.
            const QTextLength l = widths.value(c);
            const qreal share = l.type() == QTextLength::PercentageLength && l.rawValue() > 0
                ? l.rawValue() * 100
                : 10000.0 / table->columns();
            cs.column[u"style:rel-column-width"_s] = QString::number(qRound(share)) + u'*';
        }
        w.writeEmptyElement(u"table:table-column"_s);
        w.writeAttribute(u"table:style-name"_s, styleFor(cs, u"Col"_s));
    }

    // The table's border, if it has one, is the default for each cell side the cell does not set
    // itself.
    const bool border = tf.border() > 0 && tf.borderStyle() != QTextFrameFormat::BorderStyle_None;
    const QString tableBorder = border
        ? pt(qMax(0.5, tf.border() * 0.75)) + u" solid "_s + colourName(tf.borderBrush().color())
        : QString();
    const qreal padding = tf.cellPadding();
    // Header rows are capped at the row count. Rows 0 to headerRows - 1 go in
    // table:table-header-rows.
    const int headerRows = qBound(0, tf.headerRowCount(), table->rows());
    for (int r = 0; r < table->rows(); ++r) {
        if (r == 0 && headerRows > 0) w.writeStartElement(u"table:table-header-rows"_s);
        w.writeStartElement(u"table:table-row"_s);
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // For a covered position, cellAt gives the spanning cell, whose own row or column
            // differs, so a covered cell is written in its place.
            if (cell.row() != r || cell.column() != c) {
                w.writeEmptyElement(u"table:covered-table-cell"_s);
                continue;
            }
            const QTextTableCellFormat f = cell.format().toTableCellFormat();
            AutoStyle cs;
            cs.family = u"table-cell"_s;
            Properties &p = cs.cell;
            const auto side = [&](const QString &attribute, QTextFormat::Property width,
                                  qreal value, const QBrush &brush,
                                  QTextFrameFormat::BorderStyle style) {
                // A side the cell sets wins. A zero width or no style writes none; anything else
                // writes a solid line of at least 0.5pt in the side's colour.
                if (f.hasProperty(width)) {
                    p[attribute] = value > 0 && style != QTextFrameFormat::BorderStyle_None
                        ? pt(qMax(0.5, value * 0.75)) + u" solid "_s + colourName(brush.color())
                        : u"none"_s;
                } else if (border) {
                    p[attribute] = tableBorder;
                }
            };
            side(u"fo:border-top"_s, QTextFormat::TableCellTopBorder, f.topBorder(),
                f.topBorderBrush(), f.topBorderStyle());
            side(u"fo:border-left"_s, QTextFormat::TableCellLeftBorder, f.leftBorder(),
                f.leftBorderBrush(), f.leftBorderStyle());
            side(u"fo:border-bottom"_s, QTextFormat::TableCellBottomBorder, f.bottomBorder(),
                f.bottomBorderBrush(), f.bottomBorderStyle());
            side(u"fo:border-right"_s, QTextFormat::TableCellRightBorder, f.rightBorder(),
                f.rightBorderBrush(), f.rightBorderStyle());
            if (f.hasProperty(QTextFormat::BackgroundBrush)
                && f.background().style() != Qt::NoBrush)
                p[u"fo:background-color"_s] = colourName(f.background().color());
            // One padding is used for all four sides: the cell's left padding if it is set, else
            // the table's. A padding of 4 pixels gives 3pt.
            const qreal pad
                = f.hasProperty(QTextFormat::TableCellLeftPadding) ? f.leftPadding() : padding;
            p[u"fo:padding"_s] = pt(qMax(0.0, pad) * 0.75);
            if (f.verticalAlignment() == QTextCharFormat::AlignMiddle)
                p[u"style:vertical-align"_s] = u"middle"_s;
            else if (f.verticalAlignment() == QTextCharFormat::AlignBottom)
                p[u"style:vertical-align"_s] = u"bottom"_s;
            w.writeStartElement(u"table:table-cell"_s);
            w.writeAttribute(u"table:style-name"_s, styleFor(cs, u"Cell"_s));
            if (cell.columnSpan() > 1)
                w.writeAttribute(
                    u"table:number-columns-spanned"_s, QString::number(cell.columnSpan()));
            if (cell.rowSpan() > 1)
                w.writeAttribute(u"table:number-rows-spanned"_s, QString::number(cell.rowSpan()));
            // Every cell is marked as holding a string.
            w.writeAttribute(u"office:value-type"_s, u"string"_s);
            // A cell holds blocks and frames as a frame does, nested tables included.
            for (auto it = cell.begin(); !it.atEnd(); ++it) {
                if (QTextFrame *child = it.currentFrame()) {
                    if (auto *nested = qobject_cast<QTextTable *>(child))
                        writeTable(w, nested);
                    else
                        writeFrame(w, child);
                } else {
                    writeBlock(w, it.currentBlock());
                }
            }
            // Lists opened in the cell end with it, so they never run on into the next cell.
            closeLists(w, 0);
            w.writeEndElement(); // table:table-cell
        }
        w.writeEndElement(); // table:table-row
        // The header group closes after the last header row. With no header rows, headerRows - 1
        // is -1 and never matches.
        if (r == headerRows - 1) w.writeEndElement(); // table:table-header-rows
    }
    w.writeEndElement(); // table:table
}

void Writer::writeFrame(QXmlStreamWriter &w, QTextFrame *frame)
{
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                writeTable(w, table);
            else
                writeFrame(w, child);
        } else {
            writeBlock(w, it.currentBlock());
        }
    }
}

// ---- parts ---------------------------------------------------------------------------

void Writer::writeFontFaces(QXmlStreamWriter &w)
{
    w.writeStartElement(u"office:font-face-decls"_s);
    // Each family serves as its face's name and, quoted, as its font family.
    for (const QString &font : std::as_const(m_fonts)) {
        w.writeEmptyElement(u"style:font-face"_s);
        w.writeAttribute(u"style:name"_s, font);
        w.writeAttribute(u"svg:font-family"_s, u'\'' + font + u'\'');
    }
    w.writeEndElement();
}

void Writer::writeStyles(QXmlStreamWriter &w, const QList<AutoStyle> &styles)
{
    // Writes one properties element with its attributes, or nothing for an empty map.
    const auto properties = [&w](const QString &element, const Properties &p) {
        if (p.empty()) return;
        w.writeEmptyElement(element);
        for (const auto &[name, value] : p)
            w.writeAttribute(name, value);
    };
    for (const AutoStyle &s : styles) {
        w.writeStartElement(u"style:style"_s);
        w.writeAttribute(u"style:name"_s, s.name);
        w.writeAttribute(u"style:family"_s, s.family);
        if (!s.parent.isEmpty()) w.writeAttribute(u"style:parent-style-name"_s, s.parent);
        // A paragraph style always gets a paragraph-properties element, which also holds its tab
        // stops.
        if (s.family == u"paragraph") {
            w.writeStartElement(u"style:paragraph-properties"_s);
            for (const auto &[name, value] : s.paragraph)
                w.writeAttribute(name, value);
            if (!s.tabs.isEmpty()) {
                w.writeStartElement(u"style:tab-stops"_s);
                for (const QTextOption::Tab &t : s.tabs) {
                    w.writeEmptyElement(u"style:tab-stop"_s);
                    w.writeAttribute(u"style:position"_s, pt(t.position));
                    // Left tabs are the default type and carry no style:type.
                    if (t.type == QTextOption::RightTab)
                        w.writeAttribute(u"style:type"_s, u"right"_s);
                    else if (t.type == QTextOption::CenterTab)
                        w.writeAttribute(u"style:type"_s, u"center"_s);
                    else if (t.type == QTextOption::DelimiterTab) {
                        w.writeAttribute(u"style:type"_s, u"char"_s);
                        // A delimiter tab with no character aligns on '.'.
                        w.writeAttribute(u"style:char"_s,
                            t.delimiter.isNull() ? QString(u'.') : QString(t.delimiter));
                    }
                }
                w.writeEndElement();
            }
            w.writeEndElement();
        }
        // Text properties are written for any family that has them; paragraph styles carry the
        // properties shared by the mark and the runs.
        properties(u"style:text-properties"_s, s.text);
        properties(u"style:table-properties"_s, s.table);
        properties(u"style:table-column-properties"_s, s.column);
        properties(u"style:table-cell-properties"_s, s.cell);
        properties(u"style:graphic-properties"_s, s.graphic);
        w.writeEndElement();
    }
    // one list style for each list: every level carries the list's marker, each
    // level's text a list indent further in
    for (auto it = m_listStyles.constBegin(); it != m_listStyles.constEnd(); ++it) {
        // QHash order is not fixed, so the list styles appear in any order; their names were set
        // earlier and do not depend on it.
        const QTextListFormat lf = it.key()->format();
        const QTextBlock first = it.key()->item(0);
        // The first item's left margin is where every level is measured from, as in
        // paragraphStyle's tab stops.
        const qreal margin = first.isValid() ? first.blockFormat().leftMargin() : 0;
        w.writeStartElement(u"text:list-style"_s);
        w.writeAttribute(u"style:name"_s, it.value());
        for (int level = 1; level <= 10; ++level) {
            const QTextListFormat::Style style = lf.style();
            // Disc, circle and square are bullets; every other style is numbered.
            const bool bullet = style == QTextListFormat::ListDisc
                || style == QTextListFormat::ListCircle || style == QTextListFormat::ListSquare;
            w.writeStartElement(
                bullet ? u"text:list-level-style-bullet"_s : u"text:list-level-style-number"_s);
            w.writeAttribute(u"text:level"_s, QString::number(level));
            if (bullet) {
                w.writeAttribute(u"text:bullet-char"_s,
                    style == QTextListFormat::ListCircle       ? u"\u25E6"_s
                        : style == QTextListFormat::ListSquare ? u"\u25AA"_s
                                                               : u"\u2022"_s);
            } else {
                // A style other than the five named here writes an empty num-format.
                w.writeAttribute(u"style:num-format"_s,
                    style == QTextListFormat::ListLowerAlpha       ? u"a"_s
                        : style == QTextListFormat::ListUpperAlpha ? u"A"_s
                        : style == QTextListFormat::ListLowerRoman ? u"i"_s
                        : style == QTextListFormat::ListUpperRoman ? u"I"_s
                        : style == QTextListFormat::ListDecimal    ? u"1"_s
                                                                   : QString());
                if (!lf.numberPrefix().isEmpty())
                    w.writeAttribute(u"style:num-prefix"_s, lf.numberPrefix());
                // When the list sets no suffix, numbers end in '.'.
                w.writeAttribute(u"style:num-suffix"_s,
                    lf.hasProperty(QTextFormat::ListNumberSuffix) ? lf.numberSuffix() : u"."_s);
            }
            const qreal indent = m_doc.indentWidth();
            // Level n's text starts n indents past the margin, and the label hangs half an indent
            // before it. With a margin of 0 and indentWidth 40, level 2 has margin-left and tab
            // stop 80pt and text-indent -20pt.
            const qreal textStart = margin + level * indent;
            w.writeStartElement(u"style:list-level-properties"_s);
            w.writeAttribute(u"text:list-level-position-and-space-mode"_s, u"label-alignment"_s);
            w.writeEmptyElement(u"style:list-level-label-alignment"_s);
            // The label is followed by a tab to the list tab stop, which is where the text starts.
            w.writeAttribute(u"text:label-followed-by"_s, u"listtab"_s);
            w.writeAttribute(u"text:list-tab-stop-position"_s, pt(textStart));
            w.writeAttribute(u"fo:text-indent"_s, pt(-indent / 2));
            w.writeAttribute(u"fo:margin-left"_s, pt(textStart));
            w.writeEndElement(); // style:list-level-properties
            w.writeEndElement();
        }
        w.writeEndElement();
    }
}

void startDocument(QXmlStreamWriter &w, const QString &root)
{
    w.writeStartDocument();
    w.writeStartElement(root);
    // Every part written through here declares the same namespaces and version 1.3, whether or not
    // it uses them.
    for (const auto &[prefix, uri] : Namespaces)
        w.writeAttribute(u"xmlns:"_s + QLatin1StringView(prefix), QLatin1StringView(uri));
    w.writeAttribute(u"office:version"_s, u"1.3"_s);
}

QByteArray Writer::contentXml(const QByteArray &body)
{
    // The head is written by a stream writer and left with office:text open; the body, produced by
    // another writer, is spliced in raw.
    QByteArray head;
    QXmlStreamWriter w(&head);
    startDocument(w, u"office:document-content"_s);
    writeFontFaces(w);
    w.writeStartElement(u"office:automatic-styles"_s);
    writeStyles(w, m_styles);
    w.writeEndElement();
    w.writeStartElement(u"office:body"_s);
    w.writeStartElement(u"office:text"_s);
    w.writeCharacters(QString()); // closes the start tag before the body goes in
    // The closing tags are added by hand, since the writer that opened them never sees the body.
    return head + body + "</office:text></office:body></office:document-content>\n";
}

QByteArray Writer::stylesXml()
{
    const TDocumentPageSetup page = TDocumentPageSetup::of(m_doc);
    const QFont font = m_doc.defaultFont();
    // This registers the default font, so stylesXml must run before contentXml writes the font
    // faces.
    const QString defaultFont = fontName(font.family());
    QByteArray out;
    QXmlStreamWriter w(&out);
    startDocument(w, u"office:document-styles"_s);
    writeFontFaces(w);
    w.writeStartElement(u"office:styles"_s);
    // The default paragraph text uses the document's default font family, and its point size if it
    // has one.
    w.writeStartElement(u"style:default-style"_s);
    w.writeAttribute(u"style:family"_s, u"paragraph"_s);
    w.writeEmptyElement(u"style:text-properties"_s);
    w.writeAttribute(u"style:font-name"_s, defaultFont);
    if (font.pointSizeF() > 0) w.writeAttribute(u"fo:font-size"_s, pt(font.pointSizeF()));
    w.writeEndElement();
    w.writeStartElement(u"style:style"_s);
    w.writeAttribute(u"style:name"_s, u"Standard"_s);
    w.writeAttribute(u"style:family"_s, u"paragraph"_s);
    w.writeAttribute(u"style:class"_s, u"text"_s);
    w.writeEndElement();

    // Headers and footers centre their text at the first tab and put it against the
    // right margin at the second, as they are drawn here.
    const int textWidth = page.textWidth();
    // Page setup values are twips, twenty to a point.
    const auto twips = [](int t) { return pt(t / 20.0); };
    for (const QString &name : { u"Header"_s, u"Footer"_s }) {
        w.writeStartElement(u"style:style"_s);
        w.writeAttribute(u"style:name"_s, name);
        w.writeAttribute(u"style:family"_s, u"paragraph"_s);
        w.writeAttribute(u"style:parent-style-name"_s, u"Standard"_s);
        w.writeAttribute(u"style:class"_s, u"extra"_s);
        w.writeStartElement(u"style:paragraph-properties"_s);
        w.writeStartElement(u"style:tab-stops"_s);
        w.writeEmptyElement(u"style:tab-stop"_s);
        // For a text width of 9360 twips, the stops are at 234pt (centre) and 468pt (right).
        w.writeAttribute(u"style:position"_s, twips(textWidth / 2));
        w.writeAttribute(u"style:type"_s, u"center"_s);
        w.writeEmptyElement(u"style:tab-stop"_s);
        w.writeAttribute(u"style:position"_s, twips(textWidth));
        w.writeAttribute(u"style:type"_s, u"right"_s);
        w.writeEndElement(); // style:tab-stops
        w.writeEndElement(); // style:paragraph-properties
        w.writeEndElement(); // style:style
    }
    w.writeEndElement(); // office:styles

    // A page has a header if the main header has text, or the first-page header on a title page,
    // or the even header with facing pages; footers follow the same rule.
    const bool anyHeader = !page.header.isEmpty() || (page.titlePage && !page.firstHeader.isEmpty())
        || (page.facingPages && !page.evenHeader.isEmpty());
    const bool anyFooter = !page.footer.isEmpty() || (page.titlePage && !page.firstFooter.isEmpty())
        || (page.facingPages && !page.evenFooter.isEmpty());
    // The page's margins reach to the header and the footer; the body begins past them.
    int top = page.marginTop, bottom = page.marginBottom;
    // A negative band means there is none, and the page's margins are then written as they are.
    int headerBand = -1, footerBand = -1;
    // The top margin is split. The page margin becomes the header's distance from the edge, at
    // most 720 twips when no distance is given, and the rest becomes the header band. A margin of
    // 1440 with no distance gives a 36pt page margin and a 36pt header.
    if (anyHeader && page.marginTop >= 0) {
        const int distance = page.headerDistance >= 0 ? qMin(page.headerDistance, page.marginTop)
                                                      : qMin(720, page.marginTop);
        top = distance;
        headerBand = page.marginTop - distance;
    }
    // The bottom margin is split the same way for the footer.
    if (anyFooter && page.marginBottom >= 0) {
        const int distance = page.footerDistance >= 0 ? qMin(page.footerDistance, page.marginBottom)
                                                      : qMin(720, page.marginBottom);
        bottom = distance;
        footerBand = page.marginBottom - distance;
    }
    w.writeStartElement(u"office:automatic-styles"_s);
    w.writeStartElement(u"style:page-layout"_s);
    w.writeAttribute(u"style:name"_s, u"pm1"_s);
    w.writeStartElement(u"style:page-layout-properties"_s);
    // Zero or negative paper sizes and negative margins count as unset and are not written.
    if (page.paperWidth > 0) w.writeAttribute(u"fo:page-width"_s, twips(page.paperWidth));
    if (page.paperHeight > 0) w.writeAttribute(u"fo:page-height"_s, twips(page.paperHeight));
    if (!page.isEmpty())
        w.writeAttribute(
            u"style:print-orientation"_s, page.landscape ? u"landscape"_s : u"portrait"_s);
    if (page.marginLeft >= 0) w.writeAttribute(u"fo:margin-left"_s, twips(page.marginLeft));
    if (page.marginRight >= 0) w.writeAttribute(u"fo:margin-right"_s, twips(page.marginRight));
    if (top >= 0) w.writeAttribute(u"fo:margin-top"_s, twips(top));
    if (bottom >= 0) w.writeAttribute(u"fo:margin-bottom"_s, twips(bottom));
    if (page.columns > 1) {
        // Laid out here in one column; kept for whoever lays it out in columns.
        w.writeEmptyElement(u"style:columns"_s);
        w.writeAttribute(u"fo:column-count"_s, QString::number(page.columns));
        w.writeAttribute(u"fo:column-gap"_s, u"0.5in"_s);
    }
    w.writeEndElement(); // style:page-layout-properties
    // Writes a header or footer style whose minimum height is the band, with no space toward the
    // body, so the page margin plus the band add up to the document's margin.
    const auto band = [&](const QString &element, int height, bool header) {
        if (height < 0) return;
        w.writeStartElement(element);
        w.writeEmptyElement(u"style:header-footer-properties"_s);
        w.writeAttribute(u"fo:min-height"_s, twips(height));
        w.writeAttribute(header ? u"fo:margin-bottom"_s : u"fo:margin-top"_s, u"0pt"_s);
        w.writeAttribute(u"style:dynamic-spacing"_s, u"false"_s);
        w.writeEndElement();
    };
    band(u"style:header-style"_s, headerBand, true);
    band(u"style:footer-style"_s, footerBand, false);
    w.writeEndElement(); // style:page-layout
    w.writeEndElement(); // office:automatic-styles

    w.writeStartElement(u"office:master-styles"_s);
    w.writeStartElement(u"style:master-page"_s);
    w.writeAttribute(u"style:name"_s, u"Standard"_s);
    w.writeAttribute(u"style:page-layout-name"_s, u"pm1"_s);
    // Writes a header or footer element with one paragraph per line of text. With always set, the
    // element is written even for empty text, as one empty paragraph.
    const auto lines
        = [&w](const QString &element, const QString &style, const QString &text, bool always) {
              if (text.isEmpty() && !always) return;
              w.writeStartElement(element);
              for (const QString &line : text.split(u'\n')) {
                  w.writeStartElement(u"text:p"_s);
                  w.writeAttribute(u"text:style-name"_s, style);
                  QString run;
                  const auto flush = [&] {
                      if (!run.isEmpty()) w.writeCharacters(run);
                      run.clear();
                  };
                  for (const QChar c : line) {
                      if (c == u'\t') {
                          flush();
                          w.writeEmptyElement(u"text:tab"_s);
                      } else if (TDocumentPageSetup::isField(c)) {
                          flush();
                          switch (TDocumentPageSetup::Field(c.unicode())) {
                          case TDocumentPageSetup::Field::Page:
                              w.writeStartElement(u"text:page-number"_s);
                              w.writeAttribute(u"text:select-page"_s, u"current"_s);
                              w.writeCharacters(u"1"_s);
                              w.writeEndElement();
                              break;
                          case TDocumentPageSetup::Field::NumPages:
                          case TDocumentPageSetup::Field::SectionPages:
                              w.writeTextElement(u"text:page-count"_s, u"1"_s);
                              break;
                          case TDocumentPageSetup::Field::Date:
                              w.writeEmptyElement(u"text:date"_s);
                              break;
                          case TDocumentPageSetup::Field::Time:
                              w.writeEmptyElement(u"text:time"_s);
                              break;
                          }
                      } else {
                          run += c;
                      }
                  }
                  flush();
                  w.writeEndElement();
              }
              w.writeEndElement();
          };
    const QString header = u"Header"_s, footer = u"Footer"_s;
    // The main header is written whenever any header has text, so a page that has only a first or
    // even header still gets a main one, empty.
    lines(u"style:header"_s, header, page.header, anyHeader);
    // Even-page and first-page headers are written only when facing pages or a title page is set.
    if (page.facingPages) lines(u"style:header-left"_s, header, page.evenHeader, anyHeader);
    if (page.titlePage) lines(u"style:header-first"_s, header, page.firstHeader, anyHeader);
    lines(u"style:footer"_s, footer, page.footer, anyFooter);
    if (page.facingPages) lines(u"style:footer-left"_s, footer, page.evenFooter, anyFooter);
    if (page.titlePage) lines(u"style:footer-first"_s, footer, page.firstFooter, anyFooter);
    w.writeEndElement(); // style:master-page
    w.writeEndElement(); // office:master-styles
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QByteArray Writer::metaXml()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    startDocument(w, u"office:document-meta"_s);
    w.writeStartElement(u"office:meta"_s);
    w.writeTextElement(u"meta:generator"_s, u"Tessary Editor"_s);
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

QByteArray Writer::manifestXml()
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    w.writeStartDocument();
    w.writeStartElement(u"manifest:manifest"_s);
    w.writeAttribute(u"xmlns:manifest"_s, u"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0"_s);
    w.writeAttribute(u"manifest:version"_s, u"1.3"_s);
    // Each stored file gets an entry with its media type; only the root entry also carries the
    // version.
    const auto entry = [&w](const QString &path, const QString &type) {
        w.writeEmptyElement(u"manifest:file-entry"_s);
        w.writeAttribute(u"manifest:full-path"_s, path);
        if (path == u"/") w.writeAttribute(u"manifest:version"_s, u"1.3"_s);
        w.writeAttribute(u"manifest:media-type"_s, type);
    };
    entry(u"/"_s, MimeType);
    entry(u"content.xml"_s, u"text/xml"_s);
    entry(u"styles.xml"_s, u"text/xml"_s);
    entry(u"meta.xml"_s, u"text/xml"_s);
    // Pictures are listed with the media types they were stored under.
    for (const Picture &p : std::as_const(m_pictures))
        entry(p.path, p.mediaType);
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

TResult Writer::run(QByteArray *out)
{
    QByteArray body;
    {
        // writeStartDocument is never called here, so the body carries no XML declaration and can
        // go inside content.xml as it is.
        QXmlStreamWriter w(&body);
        // Writing the body first fills the styles, fonts, list styles and pictures that the other
        // parts declare.
        writeFrame(w, m_doc.rootFrame());
        // Lists still open after the last paragraph end here.
        closeLists(w, 0);
    }
    const QByteArray styles = stylesXml(); // may add the default font to the faces
    // Built last, so its font faces and automatic styles include everything the body and
    // styles.xml added.
    const QByteArray content = contentXml(body);
    TZipWriter zip;
    // The mimetype comes first and uncompressed, so that a reader can tell the type by its bytes.
    zip.add(u"mimetype"_s, MimeType.toLatin1(), true);
    zip.add(u"content.xml"_s, content);
    zip.add(u"styles.xml"_s, styles);
    zip.add(u"meta.xml"_s, metaXml());
    // JPEG and PNG pass the same flag as the mimetype, so they are stored as they are, being
    // compressed already; metafiles and bitmaps are compressed.
    for (const Picture &p : std::as_const(m_pictures))
        zip.add(p.path, p.bytes, p.mediaType == u"image/jpeg" || p.mediaType == u"image/png");
    zip.add(u"META-INF/manifest.xml"_s, manifestXml());
    TResult r = zip.finish(out);
    // A failed zip is returned at once, without the picture warnings.
    if (!r) return r;
    // A warning names a count only when more than one picture is affected.
    if (m_placeholders == 1)
        r.addWarning(
            QStringLiteral("A picture that cannot be shown was saved as its placeholder."));
    else if (m_placeholders > 1)
        r.addWarning(QStringLiteral("%1 pictures that cannot be shown were saved as their "
                                    "placeholders.")
                         .arg(m_placeholders));
    if (m_picturesLost == 1)
        r.addWarning(QStringLiteral("A picture without its image was left out."));
    else if (m_picturesLost > 1)
        r.addWarning(
            QStringLiteral("%1 pictures without their images were left out.").arg(m_picturesLost));
    return r;
}

} // namespace

TResult TOdtWriter::write(const QTextDocument &document, QByteArray *out)
{
    // A new Writer is made for each call, since its style names, counters and pictures build up
    // over a single document.
    Writer writer(document);
    return writer.run(out);
}
