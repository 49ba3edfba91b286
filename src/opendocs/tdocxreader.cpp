/*
 * Reads a .docx package from a TZipReader into a QTextDocument. Reader::run() finds the main part
 * through the package relationships and rejects roots that are not word-processing documents. It
 * then reads theme fonts, styles and numbering, streams the body with QXmlStreamReader and passes
 * each paragraph, run, table and picture to a TDocumentBuilder. Styles are resolved lazily along
 * their basedOn chains and cached, and run formats are cached per pair of paragraph and run style.
 * While notes and header and footer parts are read, the builder, the current part and its
 * relationships (m_out, m_part, m_rels) are swapped out and then restored. m_fields is a stack of
 * open fields that decides whether run text is shown. Depth, count and size bounds end in
 * warnings, not failures.
 */
#include "tdocxreader.h"

#include "readlimits.h"

#include "richtextproperties.h"
#include "tdocumentbuilder.h"
#include "tdocumentpagesetup.h"
#include "txmlpart.h"
#include "tzipreader.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Properties a paragraph's format carries while its styles are resolved; they
// are taken off before the format goes into the document.
enum : int {
    NumberingId = QTextFormat::UserProperty + 0x300, ///< int: w:numId (0: no list)
    NumberingLevel, ///< int: w:ilvl
    OutlineLevel, ///< int: w:outlineLvl, 0 for a heading of level 1
    LineRule, ///< int: 0 a multiple (240ths of a line), 1 exactly, 2 at least (twips)
    LineAmount, ///< int
    TabClears, ///< QList<qreal>: the positions (points) of inherited tab stops cleared
};

/// over merged into base, as a style merges into its parent and a paragraph's
/// own format into its style's: tab stops add to those inherited (a stop at
/// the same place replaces one), and w:tab val="clear" takes one away.
void mergeBlock(QTextBlockFormat &base, const QTextBlockFormat &over)
{
    // Tabs are reworked only when over adds or clears a stop; otherwise a plain merge is enough.
    const bool tabs = over.hasProperty(QTextFormat::TabPositions) || over.hasProperty(TabClears);
    // The inherited stops are copied before the merge, because merge() replaces TabPositions with
    // over's list.
    QList<QTextOption::Tab> merged = base.tabPositions();
    base.merge(over);
    if (!tabs) return;
    const auto near = [](qreal a, qreal b) { return qAbs(a - b) < 1; };
    // Both a cleared stop and a newly added one remove any inherited stop within 1 point. For
    // example, inherited stops at 36 and 72, with over adding 72.5 and clearing 36, leave only
    // 72.5.
    QList<qreal> gone = over.property(TabClears).value<QList<qreal>>();
    const QList<QTextOption::Tab> added = over.tabPositions();
    for (const QTextOption::Tab &t : added)
        gone << t.position;
    merged.erase(std::remove_if(merged.begin(), merged.end(),
                     [&](const QTextOption::Tab &t) {
                         return std::any_of(gone.begin(), gone.end(),
                             [&](qreal g) { return near(g, t.position); });
                     }),
        merged.end());
    merged += added;
    std::sort(
        merged.begin(), merged.end(), [](const QTextOption::Tab &a, const QTextOption::Tab &b) {
            return a.position < b.position;
        });
    base.setTabPositions(merged);
    // merge() copied over's clears into base. Removing them keeps the same stops from being
    // cleared again when base is merged further down.
    base.clearProperty(TabClears); // what over cleared is gone from base
}

// Each XML part is read up to 128 MiB and each picture part up to 64 MiB.
constexpr qint64 MaxXmlPart = qint64(128) << 20;
constexpr qint64 MaxPicturePart = qint64(64) << 20;
// 31680 x 4 = 126,720 twips, which is 88 inches.
constexpr int MaxTwips = 31680 * 4; ///< lengths beyond this are damage
// A DrawingML inch is 914,400 EMU and 1,440 twips, so one twip is 635 EMU.
constexpr int EmuPerTwip = 635;
// List levels run from ilvl 0 to 8.
constexpr int MaxLevels = 9;
constexpr int MaxStyleDepth = 32;

const auto RelationshipsNs = "relationships"_L1;

QStringView attr(const QXmlStreamReader &x, QLatin1StringView name)
{
    return TXmlPart::attribute(x, name);
}

// The attribute is looked up in the relationships namespace, so by default this reads r:id.
QString relId(const QXmlStreamReader &x, QLatin1StringView name = "id"_L1)
{
    return TXmlPart::attribute(x, RelationshipsNs, name).toString();
}

/// A toggle property (w:b, w:i ...): on unless its value says off.
bool toggleOn(const QXmlStreamReader &x)
{
    const QStringView v = attr(x, "val"_L1);
    // An absent val reads as empty and so counts as on: <w:b/> is bold and <w:b w:val="0"/> is
    // not.
    return !(v == u"0" || v == u"false" || v == u"off");
}

/// A measure in twips: a plain number, or a number with a unit (strict files).
int twipsOf(QStringView v, int fallback = 0)
{
    // The number needs at least one digit and has no exponent. For example, "1in" gives 1440,
    // "12pt" gives 240, "2.54cm" gives 1440, a bare "720" stays 720, and "1e3" gives the fallback.
    static const QRegularExpression re(u"^\\s*(-?[0-9]*\\.?[0-9]+)\\s*(mm|cm|in|pt|pc|pi)?\\s*$"_s);
    const auto m = re.match(v);
    if (!m.hasMatch()) return fallback;
    const double n = m.capturedView(1).toDouble();
    const QStringView unit = m.capturedView(2);
    double twips = n;
    if (unit == u"mm")
        twips = n * 1440 / 25.4;
    else if (unit == u"cm")
        twips = n * 1440 / 2.54;
    else if (unit == u"in")
        twips = n * 1440;
    else if (unit == u"pt")
        twips = n * 20;
    else if (unit == u"pc" || unit == u"pi")
        twips = n * 240;
    // Results are clamped to plus or minus MaxTwips.
    return qRound(qBound<double>(-MaxTwips, twips, MaxTwips));
}

/// A DrawingML length in EMU, within what an int holds.
int emuOf(QStringView v)
{
    // Negative and unparseable values give 0.
    return int(std::clamp<qint64>(v.toLongLong(), 0, INT_MAX));
}

int intOf(QStringView v, int fallback = 0)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : fallback;
}

/// "FF0000" as a colour; invalid for "auto" and anything else.
QColor colourOf(QStringView v)
{
    // Only exactly six hex digits count. "auto" and other named values give an invalid colour,
    // which the callers treat as "no colour".
    if (v.size() != 6) return {};
    bool ok = false;
    const uint rgb = v.toUInt(&ok, 16);
    // fromRgb(QRgb) ignores the alpha byte, so the colour is opaque.
    return ok ? QColor::fromRgb(QRgb(rgb)) : QColor();
}

QColor highlightOf(QStringView v)
{
    static const QHash<QString, QColor> colours = {
        { u"yellow"_s, QColor(255, 255, 0) },
        { u"green"_s, QColor(0, 255, 0) },
        { u"cyan"_s, QColor(0, 255, 255) },
        { u"magenta"_s, QColor(255, 0, 255) },
        { u"blue"_s, QColor(0, 0, 255) },
        { u"red"_s, QColor(255, 0, 0) },
        { u"darkBlue"_s, QColor(0, 0, 128) },
        { u"darkCyan"_s, QColor(0, 128, 128) },
        { u"darkGreen"_s, QColor(0, 128, 0) },
        { u"darkMagenta"_s, QColor(128, 0, 128) },
        { u"darkRed"_s, QColor(128, 0, 0) },
        { u"darkYellow"_s, QColor(128, 128, 0) },
        { u"darkGray"_s, QColor(128, 128, 128) },
        { u"lightGray"_s, QColor(192, 192, 192) },
        { u"black"_s, QColor(0, 0, 0) },
        { u"white"_s, QColor(255, 255, 255) },
    };
    // Unknown names, "none" among them, give an invalid colour, and readRunProperties() then
    // clears the background.
    return colours.value(v.toString());
}

struct Relationship {
    QString type;
    QString target; ///< an entry of the archive, or a URL when external
    bool external = false;
};
using Relationships = QHash<QString, Relationship>;

/// One side of a table's or cell's border.
struct Border {
    bool given = false;
    bool visible = false;
    // readBorders() converts the file's eighths of a point to pixels and bounds them to 1..12.
    qreal width = 1; ///< pixels
    QColor colour;
};
/// top, left, bottom, right, inside horizontal, inside vertical
using Borders = std::array<Border, 6>;

/// A table's cell margins, twips; -1 where not given.
struct CellMargins {
    int left = -1, top = -1, bottom = -1;
};

// chr and block hold only the style's own properties until resolved() merges in its parents.
struct Style {
    QString type; ///< paragraph, character, table, numbering
    QString basedOn;
    QTextCharFormat chr;
    QTextBlockFormat block;
    Borders borders; ///< table styles
    CellMargins cellMargins; ///< table styles
};

struct Level {
    int style = QTextListFormat::ListDecimal; ///< 0: a level without marker
    // readParagraph() warns about a level whose start or override is not 1, so a level without
    // w:start also draws that warning.
    int start = 0; ///< the first number (w:start; 0 when not given, as the standard says)
    QString prefix, suffix;
    QString text; ///< w:lvlText: "%1.%2." names the numbers of the levels above
    QTextBlockFormat block; ///< the level's indents
};

/// What a w:num changes of its abstract numbering at one level.
struct LevelOverride {
    int start = -1; ///< w:startOverride; -1 none
    bool hasLevel = false;
    Level level; ///< a w:lvl of its own
};

/// n as a list level of style shows it: 3, c, C, iii, III.
QString numberText(int n, int style)
{
    // Zero and negative numbers are shown as digits whatever the style.
    if (n < 1) return QString::number(n);
    switch (style) {
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha: {
        // Letters count in bijective base 26. For example, 27 is "aa": (27 - 1) % 26 gives 'a',
        // then (27 - 1) / 26 = 1 gives another 'a'.
        QString letters;
        for (int v = n; v > 0; v = (v - 1) / 26)
            letters.prepend(QChar(u'a' + (v - 1) % 26));
        return style == QTextListFormat::ListUpperAlpha ? letters.toUpper() : letters;
    }
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman: {
        // Roman numerals run only up to 3999; larger numbers are shown as digits.
        if (n >= 4000) return QString::number(n);
        static const std::pair<int, const char *> numerals[] = { { 1000, "m" }, { 900, "cm" },
            { 500, "d" }, { 400, "cd" }, { 100, "c" }, { 90, "xc" }, { 50, "l" }, { 40, "xl" },
            { 10, "x" }, { 9, "ix" }, { 5, "v" }, { 4, "iv" }, { 1, "i" } };
        QString roman;
        for (const auto &[value, text] : numerals)
            for (; n >= value; n -= value)
                roman += QLatin1String(text);
        return style == QTextListFormat::ListUpperRoman ? roman.toUpper() : roman;
    }
    default:
        return QString::number(n);
    }
}

// m_fields stacks one Field for each w:fldChar begin that is still open.
struct Field {
    bool result = false; ///< past its separator: what follows is shown
    /// A page field of a header or footer: the field stands for its result, which is not
    /// shown.
    bool token = false;
    QString instruction;
    QString href;
};

/// The link target a HYPERLINK field instruction names, with its "\l" bookmark.
QString hyperlinkOf(const QString &instruction)
{
    // The target is either quoted or the first token after HYPERLINK. A \l "name" switch adds a
    // fragment, so HYPERLINK "doc.htm" \l "part" gives "doc.htm#part". An instruction that is not
    // a HYPERLINK gives an empty string.
    static const QRegularExpression re(
        u"^\\s*HYPERLINK\\s+(?:\"([^\"]*)\"|(\\S+))?(?:.*\\\\l\\s+\"([^\"]*)\")?"_s,
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(instruction);
    if (!m.hasMatch()) return {};
    QString target = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    if (!m.captured(3).isEmpty()) target += u'#' + m.captured(3);
    return target;
}

/// The mark of note number n: 1, 2, 3 for footnotes; i, ii, iii for endnotes, as word
/// processors number them unless told otherwise.
QString noteMark(int n, bool endnote)
{
    // Footnotes, and numbers outside 1..3999, are decimal.
    if (!endnote || n < 1 || n >= 4000) return QString::number(n);
    static const char *const numerals[][10] = {
        { "", "i", "ii", "iii", "iv", "v", "vi", "vii", "viii", "ix" },
        { "", "x", "xx", "xxx", "xl", "l", "lx", "lxx", "lxxx", "xc" },
        { "", "c", "cc", "ccc", "cd", "d", "dc", "dcc", "dccc", "cm" },
        { "", "m", "mm", "mmm", "", "", "", "", "", "" },
    };
    QString mark;
    // Each decimal place picks its numeral from the table. For example, 14 gives "" + "" + "x" +
    // "iv" = "xiv".
    for (int place = 3, scale = 1000; place >= 0; --place, scale /= 10)
        mark += QLatin1String(numerals[place][(n / scale) % 10]);
    return mark;
}

class Reader {
public:
    Reader(TZipReader &zip, QTextDocument &document)
        : m_zip(zip)
        , m_document(document)
    {
    }

    TResult run();

private:
    // package
    QString mainPart();
    Relationships readRelationships(const QString &part);
    QString partOfType(const Relationships &rels, QLatin1StringView typeEnd) const;
    bool openPart(const QString &part, QByteArray *data);

    // styles, numbering, theme
    void readTheme(const QString &part);
    void readStyles(const QString &part);
    void readStyle(QXmlStreamReader &x);
    Style resolved(const QString &id, int depth = 0);
    void readNumbering(const QString &part);
    Level readLevel(QXmlStreamReader &x);
    const Level *levelOf(int numId, int level);
    int abstractOf(int numId);
    /// The name the builder knows numId's list by: Word counts on through every
    /// w:num of one abstract numbering, unless the w:num overrides a level.
    QString listKey(int numId);
    /// The marker text around the item's own number at level of numId, with the
    /// numbers of the levels above where the level's text names them ("1.a.").
    void labelOf(int numId, int level, QString *prefix, QString *suffix);
    void readRunProperties(QXmlStreamReader &x, QTextCharFormat &f, QString *style);
    void readParagraphProperties(QXmlStreamReader &x, QTextBlockFormat &b, QTextCharFormat *mark,
        QString *style, bool *sectionBreak);
    void readTabs(QXmlStreamReader &x, QTextBlockFormat &b);
    void readBorders(QXmlStreamReader &x, Borders &borders);
    void readCellMargins(QXmlStreamReader &x, CellMargins &margins);
    QString fontOf(const QXmlStreamReader &x) const;

    // content
    void readBlockContent(QXmlStreamReader &x, int depth);
    void readAlternate(QXmlStreamReader &x, const std::function<void()> &content);
    void readParagraph(QXmlStreamReader &x, int depth);
    struct RunContext {
        QString paragraphStyle;
        QString href;
    };
    void readParagraphContent(QXmlStreamReader &x, const RunContext &context, int depth);
    void readParagraphChild(QXmlStreamReader &x, const RunContext &context, int depth);
    void readRun(QXmlStreamReader &x, const RunContext &context, int depth);
    /// The run's children; format is the run's character format, made when
    /// first needed (ready false: not yet) as the run's properties come first.
    void readRunContent(QXmlStreamReader &x, const RunContext &context, QTextCharFormat &format,
        const QTextCharFormat &direct, const QString &runStyle, int depth, bool ready);
    void readDrawing(QXmlStreamReader &x, const QTextCharFormat &format, int depth);
    void readVml(QXmlStreamReader &x, const QTextCharFormat &format, int depth);
    void readTable(QXmlStreamReader &x, int depth);
    void readRow(QXmlStreamReader &x, int depth, bool *header);
    void readCell(QXmlStreamReader &x, int depth);
    void readSection(QXmlStreamReader &x, bool first);
    void readNotes(const QString &part, const QHash<QString, int> &numbers, bool endnotes);
    QString readHeaderFooter(const QString &part);
    /// Whether the settings part says that even pages have headers and footers of their own.
    bool evenAndOddHeaders(const QString &part);

    QTextCharFormat runFormat(const QString &paragraphStyle, const QString &runStyle,
        const QTextCharFormat &direct, const QString &href);
    bool showing() const;
    QString currentHref(const RunContext &context) const;
    void addText(const QString &text, const QTextCharFormat &format);
    void addNoteReference(const QXmlStreamReader &x, const QTextCharFormat &format, bool endnote);
    void addPicture(const QString &relationship, QSize emu, const QTextCharFormat &format);
    QTextBlockFormat finished(QTextBlockFormat b) const;
    void noteDamage(const QXmlStreamReader &x, const QString &part);
    /// True, with the element skipped and a warning noted, when content at
    /// depth is nested deeper than the read follows. Every path that recurses
    /// (blocks, tables in cells, runs in alternate content) asks this first,
    /// so that hostile nesting ends in a warning instead of a stack overflow.
    bool tooDeep(QXmlStreamReader &x, int depth);

    TZipReader &m_zip;
    QTextDocument &m_document;
    // Points at the body's builder, except while readHeaderFooter() swaps in a scratch one.
    TDocumentBuilder *m_out = nullptr;
    QString m_part; ///< the part being read, for its relationships
    Relationships m_rels; ///< of m_part
    bool m_textOnly = false; ///< headers and footers: text without pictures

    QString m_minorFont, m_majorFont;
    QTextCharFormat m_defaultChar;
    QTextBlockFormat m_defaultBlock;
    QString m_defaultParagraphStyle;
    QHash<QString, Style> m_styles;
    // resolved() fills this cache, and readParagraph(), readTable(), runFormat() and abstractOf()
    // all read through it.
    QHash<QString, Style> m_resolved;
    QHash<int, QList<Level>> m_abstract;
    QHash<int, QString> m_abstractStyleLink; ///< abstract numbering that names a numbering style
    QHash<int, int> m_numToAbstract;
    QHash<int, QHash<int, LevelOverride>> m_overrides; ///< by numId, then level
    // The counters advance only in labelOf(), once per numbered or bulleted item.
    QHash<QString, QList<int>> m_counters; ///< by list key: the last number of each level
    // Keyed by "paragraphStyle\nrunStyle". m_lastBase and the two names after it hold the most
    // recent entry.
    QHash<QString, QTextCharFormat> m_baseFormats; ///< by paragraph and run style
    QTextCharFormat m_lastBase;
    bool m_haveLastBase = false;
    QString m_lastParagraphStyle, m_lastRunStyle;

    std::vector<Field> m_fields;
    // Notes are numbered in the order of their first reference in the body; readNotes() later
    // reads only these ids.
    QHash<QString, int> m_footnotes, m_endnotes; ///< note id to its number
    // Nonzero only while readNotes() reads one note's content, so a footnoteRef there shows that
    // note's mark.
    int m_currentNote = 0;
    bool m_inEndnotes = false;

    TDocumentPageSetup m_page;
    bool m_sectionSeen = false;
    /// The first section's header and footer parts: default, first page, even pages.
    QString m_headerParts[3], m_footerParts[3];

    // readTable() sets these two from the table's style and margins and restores the outer table's
    // values when it ends.
    QTextTableCellFormat m_cellBase; ///< the cell margins of the table being read
    QTextBlockFormat m_tableBlock; ///< the paragraph format of the table being read's style
    int m_paragraphs = 0;
    // run() turns these two counts into one summary warning each.
    int m_unshownDrawings = 0;
    int m_unreadPictures = 0;
    bool m_damaged = false;
};

// ---- package -------------------------------------------------------------------

bool Reader::openPart(const QString &part, QByteArray *data)
{
    // An empty name means the document names no such part, so there is no warning.
    if (part.isEmpty()) return false; // the document names none
    if (!m_zip.contains(part)) {
        m_out->warn(QStringLiteral("The part \"%1\" is missing; the document is shown without "
                                   "it.")
                        .arg(part));
        return false;
    }
    TResult r = m_zip.read(part, data, MaxXmlPart);
    if (!r) {
        m_out->warn(r.reason());
        return false;
    }
    return true;
}

// Relationships of part are kept in a sibling "_rels" folder. For example, "word/document.xml" has
// "word/_rels/document.xml.rels". An empty part gives "_rels/.rels", the package's own
// relationships.
Relationships Reader::readRelationships(const QString &part)
{
    Relationships rels;
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString relsPart = part.left(slash + 1) + u"_rels/"_s + part.mid(slash + 1) + u".rels"_s;
    QByteArray data;
    // A missing or unreadable relationships part gives an empty set without a warning.
    if (!m_zip.contains(relsPart) || !m_zip.read(relsPart, &data, MaxXmlPart)) return rels;
    QXmlStreamReader x(data);
    QString why;
    if (!TXmlPart::start(x, &why)) return rels;
    while (x.readNextStartElement()) {
        if (x.name() == u"Relationship") {
            Relationship r;
            r.type = attr(x, "Type"_L1).toString();
            r.external = attr(x, "TargetMode"_L1) == u"External";
            const QString target = attr(x, "Target"_L1).toString();
            // Internal targets are resolved relative to the part that names them; external ones
            // stay as written.
            r.target = r.external ? target : TZipReader::resolve(part, target);
            const QString id = attr(x, "Id"_L1).toString();
            // A duplicate Id keeps its first definition.
            if (!id.isEmpty() && !rels.contains(id)) rels.insert(id, r);
        }
        x.skipCurrentElement();
    }
    return rels;
}

QString Reader::partOfType(const Relationships &rels, QLatin1StringView typeEnd) const
{
    // QHash iteration order is unspecified, so if several relationships match, any one of them may
    // be returned.
    for (const Relationship &r : rels) {
        if (!r.external && r.type.endsWith(typeEnd)) return r.target;
    }
    return {};
}

QString Reader::mainPart()
{
    const QString main = partOfType(readRelationships(QString()), "/officeDocument"_L1);
    if (!main.isEmpty() && m_zip.contains(main)) return main;
    // With no usable officeDocument relationship, the conventional path is tried.
    return u"word/document.xml"_s;
}

// ---- theme, styles, numbering ----------------------------------------------------

void Reader::readTheme(const QString &part)
{
    QByteArray data;
    if (!openPart(part, &data)) return;
    QXmlStreamReader x(data);
    QString why;
    if (!TXmlPart::start(x, &why)) return;
    QString *target = nullptr;
    // The whole theme is scanned flat. A latin element fills the font group opened most recently,
    // and the isEmpty check keeps the first typeface found for each group.
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        if (x.name() == u"majorFont")
            target = &m_majorFont;
        else if (x.name() == u"minorFont")
            target = &m_minorFont;
        else if (x.name() == u"latin" && target && target->isEmpty())
            *target = attr(x, "typeface"_L1).toString();
    }
}

QString Reader::fontOf(const QXmlStreamReader &x) const
{
    // The order of precedence is explicit Latin fonts, then theme references (resolved only once
    // readTheme() has run), then East Asian and complex-script fonts.
    for (const auto name : { "ascii"_L1, "hAnsi"_L1 }) {
        const QStringView font = attr(x, name);
        if (!font.isEmpty()) return font.toString();
    }
    for (const auto name : { "asciiTheme"_L1, "hAnsiTheme"_L1 }) {
        const QStringView theme = attr(x, name);
        if (theme.startsWith(u"major") && !m_majorFont.isEmpty()) return m_majorFont;
        if (theme.startsWith(u"minor") && !m_minorFont.isEmpty()) return m_minorFont;
    }
    for (const auto name : { "eastAsia"_L1, "cs"_L1 }) {
        const QStringView font = attr(x, name);
        if (!font.isEmpty()) return font.toString();
    }
    return {};
}

void Reader::readRunProperties(QXmlStreamReader &x, QTextCharFormat &f, QString *style)
{
    // Every property element is consumed by skipCurrentElement() at the end of the loop.
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"rStyle") {
            if (style) *style = attr(x, "val"_L1).toString();
        } else if (n == u"rFonts") {
            const QString font = fontOf(x);
            if (!font.isEmpty()) f.setFontFamilies(QStringList { font });
        } else if (n == u"b") {
            // "Off" is stored explicitly so that a run can turn off bold inherited from its style,
            // because merge() lets the later format win.
            f.setFontWeight(toggleOn(x) ? QFont::Bold : QFont::Normal);
        } else if (n == u"i") {
            f.setFontItalic(toggleOn(x));
        } else if (n == u"strike" || n == u"dstrike") {
            f.setFontStrikeOut(toggleOn(x));
        } else if (n == u"u") {
            const QStringView v = attr(x, "val"_L1);
            if (v == u"none" || v == u"0") {
                f.setUnderlineStyle(QTextCharFormat::NoUnderline);
                f.setFontUnderline(false);
            } else if (v.startsWith(u"dotted") || v.startsWith(u"dotDot")) {
                f.setUnderlineStyle(QTextCharFormat::DotLine);
            } else if (v.startsWith(u"dash") || v.startsWith(u"dotDash")) {
                f.setUnderlineStyle(QTextCharFormat::DashUnderline);
            } else if (v.startsWith(u"wav")) {
                f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            } else {
                f.setFontUnderline(true);
            }
        } else if (n == u"color") {
            const QColor c = colourOf(attr(x, "val"_L1));
            if (c.isValid())
                f.setForeground(c);
            else
                f.clearForeground(); // "auto"
        } else if (n == u"highlight") {
            const QColor c = highlightOf(attr(x, "val"_L1));
            if (c.isValid())
                f.setBackground(c);
            else
                f.clearBackground();
        } else if (n == u"shd") {
            const QColor c = colourOf(attr(x, "fill"_L1));
            // Shading counts only where no background is set yet. A highlight read later still
            // replaces it; shading read after a highlight is ignored.
            if (c.isValid() && !f.hasProperty(QTextFormat::BackgroundBrush)) f.setBackground(c);
        } else if (n == u"sz") {
            const int halfPoints = intOf(attr(x, "val"_L1));
            // The size is in half-points: 24 gives 12 points. The bound keeps it within 0.5 to
            // 1638 points.
            if (halfPoints > 0) f.setFontPointSize(qBound(1, halfPoints, 3276) / 2.0);
        } else if (n == u"vertAlign") {
            const QStringView v = attr(x, "val"_L1);
            f.setVerticalAlignment(v == u"superscript" ? QTextCharFormat::AlignSuperScript
                    : v == u"subscript"                ? QTextCharFormat::AlignSubScript
                                                       : QTextCharFormat::AlignNormal);
        } else if (n == u"position") {
            // Only the sign of the raise or lower is used; its amount is dropped.
            const int halfPoints = intOf(attr(x, "val"_L1));
            if (halfPoints > 0)
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            else if (halfPoints < 0)
                f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        } else if (n == u"caps") {
            f.setFontCapitalization(toggleOn(x) ? QFont::AllUppercase : QFont::MixedCase);
        } else if (n == u"smallCaps") {
            f.setFontCapitalization(toggleOn(x) ? QFont::SmallCaps : QFont::MixedCase);
        } else if (n == u"vanish") {
            f.setProperty(RichTextProperty::Hidden, toggleOn(x));
        } else if (n == u"spacing") {
            // Letter spacing in twips becomes points, so 20 twips gives 1 point. The raw twips are
            // also kept in the Spacing property.
            const int twips = twipsOf(attr(x, "val"_L1));
            if (twips != 0) {
                f.setProperty(RichTextProperty::Spacing, twips);
                f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                f.setFontLetterSpacing(twips / 20.0);
            }
        }
        x.skipCurrentElement();
    }
}

void Reader::readTabs(QXmlStreamReader &x, QTextBlockFormat &b)
{
    // The stops this format adds, and those it clears of what it inherits
    // (mergeBlock() applies both).
    QList<QTextOption::Tab> tabs = b.tabPositions();
    QList<qreal> clears = b.property(TabClears).value<QList<qreal>>();
    while (x.readNextStartElement()) {
        if (x.name() == u"tab" && tabs.size() < 64 && clears.size() < 64) {
            // Positions are twips turned into points: 720 gives 36. A stop within 1 point of an
            // existing one replaces it.
            const qreal pos = qMax(0, twipsOf(attr(x, "pos"_L1))) / 20.0;
            const QStringView v = attr(x, "val"_L1);
            tabs.erase(std::remove_if(tabs.begin(), tabs.end(),
                           [pos](const QTextOption::Tab &t) { return qAbs(t.position - pos) < 1; }),
                tabs.end());
            if (v == u"clear") clears << pos;
            // A bar stop removes any stop at its place but adds none.
            if (v != u"clear" && v != u"bar") {
                const QTextOption::TabType type = v == u"right" || v == u"end"
                    ? QTextOption::RightTab
                    : v == u"center"  ? QTextOption::CenterTab
                    : v == u"decimal" ? QTextOption::DelimiterTab
                                      : QTextOption::LeftTab;
                QTextOption::Tab tab(pos, type);
                if (type == QTextOption::DelimiterTab) tab.delimiter = u'.';
                tabs << tab;
            }
        }
        x.skipCurrentElement();
    }
    std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab &a, const QTextOption::Tab &b) {
        return a.position < b.position;
    });
    b.setTabPositions(tabs);
    if (!clears.isEmpty()) b.setProperty(TabClears, QVariant::fromValue(clears));
}

void Reader::readParagraphProperties(QXmlStreamReader &x, QTextBlockFormat &b,
    QTextCharFormat *mark, QString *style, bool *sectionBreak)
{
    // Nested readers such as readTabs() consume their element's end, which is why their branches
    // continue instead of falling through to skipCurrentElement().
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"pStyle") {
            if (style) *style = attr(x, "val"_L1).toString();
        } else if (n == u"jc") {
            const QStringView v = attr(x, "val"_L1);
            b.setAlignment(v == u"center"                   ? Qt::AlignHCenter
                    : v == u"right" || v == u"end"          ? Qt::AlignRight
                    : v == u"both" || v.startsWith(u"dist") ? Qt::AlignJustify
                                                            : Qt::AlignLeft);
        } else if (n == u"ind") {
            for (const auto name : { "left"_L1, "start"_L1 })
                if (TXmlPart::hasAttribute(x, name)) b.setLeftMargin(twipsOf(attr(x, name)) / 20.0);
            for (const auto name : { "right"_L1, "end"_L1 })
                if (TXmlPart::hasAttribute(x, name))
                    b.setRightMargin(twipsOf(attr(x, name)) / 20.0);
            // hanging is read after firstLine, so when both are given the negative hanging indent
            // wins.
            if (TXmlPart::hasAttribute(x, "firstLine"_L1))
                b.setTextIndent(twipsOf(attr(x, "firstLine"_L1)) / 20.0);
            if (TXmlPart::hasAttribute(x, "hanging"_L1))
                b.setTextIndent(-twipsOf(attr(x, "hanging"_L1)) / 20.0);
        } else if (n == u"spacing") {
            if (TXmlPart::hasAttribute(x, "before"_L1))
                b.setTopMargin(qMax(0, twipsOf(attr(x, "before"_L1))) / 20.0);
            if (TXmlPart::hasAttribute(x, "after"_L1))
                b.setBottomMargin(qMax(0, twipsOf(attr(x, "after"_L1))) / 20.0);
            // The raw rule and amount are kept for finished(), which converts them once the styles
            // are merged. A multiple's amount is not in twips, yet twipsOf() reads it as plain
            // digits.
            if (TXmlPart::hasAttribute(x, "line"_L1)) {
                const QStringView rule = attr(x, "lineRule"_L1);
                b.setProperty(LineRule, rule == u"exact" ? 1 : rule == u"atLeast" ? 2 : 0);
                b.setProperty(LineAmount, qAbs(twipsOf(attr(x, "line"_L1))));
            }
        } else if (n == u"tabs") {
            readTabs(x, b);
            continue;
        } else if (n == u"numPr") {
            while (x.readNextStartElement()) {
                if (x.name() == u"numId")
                    b.setProperty(NumberingId, intOf(attr(x, "val"_L1)));
                else if (x.name() == u"ilvl")
                    b.setProperty(
                        NumberingLevel, qBound(0, intOf(attr(x, "val"_L1)), MaxLevels - 1));
                x.skipCurrentElement();
            }
            continue;
        } else if (n == u"outlineLvl") {
            // A missing or unparseable level becomes 9, which finished() treats as body text.
            b.setProperty(OutlineLevel, intOf(attr(x, "val"_L1), 9));
        } else if (n == u"keepNext") {
            b.setProperty(RichTextProperty::KeepWithNext, toggleOn(x));
        } else if (n == u"pageBreakBefore") {
            b.setPageBreakPolicy(
                toggleOn(x) ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto);
        } else if (n == u"shd") {
            const QColor c = colourOf(attr(x, "fill"_L1));
            if (c.isValid()) b.setBackground(c);
        } else if (n == u"rPr") {
            // Style and numbering definitions pass no mark, so their rPr inside pPr is skipped.
            if (mark) {
                readRunProperties(x, *mark, nullptr);
                continue;
            }
        } else if (n == u"sectPr") {
            // Only paragraphs pass sectionBreak. The first sectPr met marks the first section and
            // sets the page used for the whole document.
            if (sectionBreak) {
                const bool first = !m_sectionSeen;
                m_sectionSeen = true;
                readSection(x, first);
                *sectionBreak = true;
                continue;
            }
        }
        x.skipCurrentElement();
    }
}

void Reader::readBorders(QXmlStreamReader &x, Borders &borders)
{
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        int side = -1;
        if (n == u"top")
            side = 0;
        else if (n == u"left" || n == u"start")
            side = 1;
        else if (n == u"bottom")
            side = 2;
        else if (n == u"right" || n == u"end")
            side = 3;
        else if (n == u"insideH")
            side = 4;
        else if (n == u"insideV")
            side = 5;
        if (side >= 0) {
            Border &b = borders[size_t(side)];
            const QStringView v = attr(x, "val"_L1);
            b.given = true;
            b.visible = !(v == u"nil" || v == u"none" || v.isEmpty());
            // eighths of a point
            b.width = qBound(1.0, intOf(attr(x, "sz"_L1), 4) / 8.0 * 4 / 3, 12.0);
            b.colour = colourOf(attr(x, "color"_L1));
            // "auto" and any other invalid colour give black.
            if (!b.colour.isValid()) b.colour = Qt::black;
        }
        x.skipCurrentElement();
    }
}

void Reader::readCellMargins(QXmlStreamReader &x, CellMargins &margins)
{
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        // The width is bounded to 0..1440 twips. Right and end margins are read but not kept.
        const int twips = qBound(0, twipsOf(attr(x, "w"_L1)), 1440);
        if (n == u"left" || n == u"start")
            margins.left = twips;
        else if (n == u"top")
            margins.top = twips;
        else if (n == u"bottom")
            margins.bottom = twips;
        x.skipCurrentElement();
    }
}

void Reader::readStyle(QXmlStreamReader &x)
{
    Style s;
    s.type = attr(x, "type"_L1).toString();
    const QString id = attr(x, "styleId"_L1).toString();
    // Only the first paragraph style flagged as default becomes m_defaultParagraphStyle.
    const bool isDefault = attr(x, "default"_L1) == u"1" || attr(x, "default"_L1) == u"true";
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"basedOn") {
            s.basedOn = attr(x, "val"_L1).toString();
        } else if (n == u"name") {
            // Built-in heading styles are known by name where no outline level is given.
            static const QRegularExpression heading(
                u"^heading\\s*([1-9])$"_s, QRegularExpression::CaseInsensitiveOption);
            const auto m = heading.match(attr(x, "val"_L1).toString());
            // A name such as "heading 2" gives outline level 1. If a pPr read later names an
            // outline level, it replaces this one.
            if (m.hasMatch() && !s.block.hasProperty(OutlineLevel))
                s.block.setProperty(OutlineLevel, m.captured(1).toInt() - 1);
        } else if (n == u"rPr") {
            readRunProperties(x, s.chr, nullptr);
            continue;
        } else if (n == u"pPr") {
            readParagraphProperties(x, s.block, nullptr, nullptr, nullptr);
            continue;
        } else if (n == u"tblPr") {
            while (x.readNextStartElement()) {
                if (x.name() == u"tblBorders") {
                    readBorders(x, s.borders);
                    continue;
                }
                if (x.name() == u"tblCellMar") {
                    readCellMargins(x, s.cellMargins);
                    continue;
                }
                x.skipCurrentElement();
            }
            continue;
        }
        x.skipCurrentElement();
    }
    // The first definition of an id wins, and styles without an id are dropped.
    if (id.isEmpty() || m_styles.contains(id)) return;
    if (m_styles.size() >= ReadLimits::MaxStyles) {
        m_out->warn(QStringLiteral("The document has more than %1 styles; the rest are left out.")
                        .arg(ReadLimits::MaxStyles));
        return;
    }
    if (isDefault && s.type == u"paragraph" && m_defaultParagraphStyle.isEmpty())
        m_defaultParagraphStyle = id;
    m_styles.insert(id, s);
}

void Reader::readStyles(const QString &part)
{
    // Word's own defaults where a document names none.
    m_defaultChar.setFontFamilies(QStringList { u"Times New Roman"_s });
    m_defaultChar.setFontPointSize(10);
    QByteArray data;
    if (!openPart(part, &data)) return;
    QXmlStreamReader x(data);
    QString why;
    if (!TXmlPart::start(x, &why)) {
        m_out->warn(QStringLiteral("The styles cannot be read (%1); the document is shown "
                                   "without them.")
                        .arg(why));
        return;
    }
    while (x.readNextStartElement()) {
        if (x.name() == u"docDefaults") {
            while (x.readNextStartElement()) {
                if (x.name() == u"rPrDefault" || x.name() == u"pPrDefault") {
                    while (x.readNextStartElement()) {
                        if (x.name() == u"rPr")
                            readRunProperties(x, m_defaultChar, nullptr);
                        else if (x.name() == u"pPr")
                            readParagraphProperties(x, m_defaultBlock, nullptr, nullptr, nullptr);
                        else
                            x.skipCurrentElement();
                    }
                    continue;
                }
                x.skipCurrentElement();
            }
        } else if (x.name() == u"style") {
            readStyle(x);
        } else {
            x.skipCurrentElement();
        }
    }
    // Styles read before the damage stay in use.
    if (x.hasError()) noteDamage(x, part);
}

Style Reader::resolved(const QString &id, int depth)
{
    if (id.isEmpty()) return {};
    // Every later lookup of an id returns the first result, parents included.
    if (const auto it = m_resolved.constFind(id); it != m_resolved.constEnd()) return *it;
    const auto own = m_styles.constFind(id);
    if (own == m_styles.constEnd()) return {};
    Style s = *own;
    // A style based on itself is taken as it stands. A longer cycle is stopped at MaxStyleDepth,
    // where the chain ends without a parent.
    if (!s.basedOn.isEmpty() && s.basedOn != id && depth < MaxStyleDepth) {
        const Style parent = resolved(s.basedOn, depth + 1);
        QTextCharFormat chr = parent.chr;
        chr.merge(s.chr);
        s.chr = chr;
        QTextBlockFormat block = parent.block;
        mergeBlock(block, s.block);
        s.block = block;
        for (size_t i = 0; i < s.borders.size(); ++i)
            if (!s.borders[i].given) s.borders[i] = parent.borders[i];
        if (s.cellMargins.left < 0) s.cellMargins.left = parent.cellMargins.left;
        if (s.cellMargins.top < 0) s.cellMargins.top = parent.cellMargins.top;
        if (s.cellMargins.bottom < 0) s.cellMargins.bottom = parent.cellMargins.bottom;
    }
    return *m_resolved.insert(id, s);
}

Level Reader::readLevel(QXmlStreamReader &x)
{
    Level level;
    QString format = u"decimal"_s;
    QString text;
    QString bulletFont;
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"numFmt") {
            format = attr(x, "val"_L1).toString();
        } else if (n == u"start") {
            level.start = intOf(attr(x, "val"_L1));
        } else if (n == u"lvlText") {
            text = attr(x, "val"_L1).toString();
            if (text.size() > ReadLimits::MaxListLabel) {
                // each of its places becomes a number for every item of the list
                text.truncate(ReadLimits::MaxListLabel);
                m_out->warn(QStringLiteral("List labels longer than %1 characters are cut.")
                                .arg(ReadLimits::MaxListLabel));
            }
        } else if (n == u"pPr") {
            readParagraphProperties(x, level.block, nullptr, nullptr, nullptr);
            continue;
        } else if (n == u"rPr") {
            QTextCharFormat f;
            readRunProperties(x, f, nullptr);
            // Only the font of the level's run properties is kept. readLevel() uses it to tell a
            // bullet level without text from one with none.
            bulletFont = f.fontFamilies().toStringList().value(0);
            continue;
        }
        x.skipCurrentElement();
    }
    if (format == u"bullet") {
        // The bullet's style comes from the first character of lvlText. Empty text with no bullet
        // font means no marker at all.
        level.style = TDocumentBuilder::bulletStyle(text.isEmpty() ? QChar(0x2022) : text.at(0));
        if (text.isEmpty() && bulletFont.isEmpty()) level.style = 0;
        return level;
    }
    if (format == u"none") {
        level.style = 0;
        return level;
    }
    // Any numFmt not named here is shown as decimal.
    level.style = format == u"lowerLetter" ? QTextListFormat::ListLowerAlpha
        : format == u"upperLetter"         ? QTextListFormat::ListUpperAlpha
        : format == u"lowerRoman"          ? QTextListFormat::ListLowerRoman
        : format == u"upperRoman"          ? QTextListFormat::ListUpperRoman
                                           : QTextListFormat::ListDecimal;
    level.text = text;
    // "%1." and "(%1)": the text around the level's own number.
    static const QRegularExpression place(u"%[1-9]"_s);
    // The prefix is the text before the first placeholder and the suffix the text after the last.
    // For example, "(%1)" gives "(" and ")", and "%1.%2." gives "" and ".".
    const qsizetype last = text.lastIndexOf(place);
    if (last >= 0) {
        const qsizetype first = text.indexOf(place);
        level.prefix = text.left(first);
        level.suffix = text.mid(last + 2);
    }
    return level;
}

void Reader::readNumbering(const QString &part)
{
    QByteArray data;
    if (!openPart(part, &data)) return;
    QXmlStreamReader x(data);
    QString why;
    if (!TXmlPart::start(x, &why)) return;
    while (x.readNextStartElement()) {
        if (x.name() == u"abstractNum") {
            const int id = intOf(attr(x, "abstractNumId"_L1), -1);
            // Levels the file does not define keep Level's defaults: decimal, start 0, no text.
            QList<Level> levels(MaxLevels);
            while (x.readNextStartElement()) {
                if (x.name() == u"lvl") {
                    const int i = intOf(attr(x, "ilvl"_L1), -1);
                    const Level level = readLevel(x);
                    if (i >= 0 && i < MaxLevels) levels[i] = level;
                    continue;
                }
                if (x.name() == u"numStyleLink")
                    m_abstractStyleLink.insert(id, attr(x, "val"_L1).toString());
                x.skipCurrentElement();
            }
            // The first abstract numbering of an id wins, and the map is capped at 10,000 entries.
            if (id >= 0 && !m_abstract.contains(id) && m_abstract.size() < 10000)
                m_abstract.insert(id, levels);
        } else if (x.name() == u"num") {
            const int id = intOf(attr(x, "numId"_L1), -1);
            while (x.readNextStartElement()) {
                if (x.name() == u"abstractNumId" && id >= 0 && m_numToAbstract.size() < 10000)
                    m_numToAbstract.insert(id, intOf(attr(x, "val"_L1), -1));
                if (x.name() == u"lvlOverride" && id >= 0 && m_overrides.size() < 10000) {
                    const int ilvl = intOf(attr(x, "ilvl"_L1), -1);
                    LevelOverride o;
                    while (x.readNextStartElement()) {
                        if (x.name() == u"startOverride") {
                            o.start = intOf(attr(x, "val"_L1), 0);
                        } else if (x.name() == u"lvl") {
                            o.level = readLevel(x);
                            o.hasLevel = true;
                            continue;
                        }
                        x.skipCurrentElement();
                    }
                    // Any lvlOverride, even one that only sets a start, adds numId to m_overrides,
                    // and listKey() then gives that w:num a list of its own.
                    if (ilvl >= 0 && ilvl < MaxLevels) m_overrides[id].insert(ilvl, o);
                    continue;
                }
                x.skipCurrentElement();
            }
        } else {
            x.skipCurrentElement();
        }
    }
}

const Level *Reader::levelOf(int numId, int level)
{
    // A level defined in the w:num's override comes before the abstract numbering's level of the
    // same index.
    if (const auto o = m_overrides.constFind(numId); o != m_overrides.constEnd()) {
        const auto l = o->constFind(level);
        if (l != o->constEnd() && l->hasLevel) return &l->level;
    }
    const auto it = m_abstract.constFind(abstractOf(numId));
    // The result is null when numId leads to no abstract numbering or the level is outside it.
    if (it == m_abstract.constEnd() || level < 0 || level >= it->size()) return nullptr;
    return &(*it)[level];
}

QString Reader::listKey(int numId)
{
    // For example, two w:num entries that both point to abstract 2 share the key "abstract 2" and
    // count on as one list, while one with an override becomes "num 5".
    if (m_overrides.contains(numId)) return u"num "_s + QString::number(numId);
    return u"abstract "_s + QString::number(abstractOf(numId));
}

void Reader::labelOf(int numId, int level, QString *prefix, QString *suffix)
{
    // With no level, prefix and suffix stay as the caller set them.
    const Level *own = levelOf(numId, level);
    if (!own) return;
    *prefix = own->prefix;
    *suffix = own->suffix;
    // The builder numbers the level itself; the numbers above are text of its label,
    // right for the whole of the sublist, which starts again after each item above.
    const QString key = listKey(numId);
    QList<int> &counters = m_counters[key];
    counters.resize(MaxLevels);
    // The counter of this level advances and every deeper one resets, which matches how the
    // builder restarts deeper lists in setListItem().
    ++counters[level];
    for (int deeper = level + 1; deeper < MaxLevels; ++deeper)
        counters[deeper] = 0;
    static const QRegularExpression place(u"%([1-9])"_s);
    const QString ownPlace = u'%' + QString::number(level + 1);
    const qsizetype at = own->text.lastIndexOf(ownPlace);
    // Without its own placeholder, or with another placeholder after it, the label stays the
    // prefix and suffix from readLevel().
    if (at < 0 || own->text.indexOf(place, at + 2) >= 0) return;
    QString before = own->text.left(at);
    auto it = place.globalMatch(before);
    QString label;
    qsizetype from = 0;
    while (it.hasNext()) {
        const auto m = it.next();
        const int above = m.captured(1).toInt() - 1;
        label += before.mid(from, m.capturedStart() - from);
        // Placeholders for levels at or below this one are dropped from the label. A level above
        // that has no item yet shows as 1.
        if (above < level) {
            const Level *l = levelOf(numId, above);
            label += numberText(qMax(1, counters[above]),
                l && l->style != 0 ? l->style : QTextListFormat::ListDecimal);
        }
        from = m.capturedEnd();
    }
    // For example, with lvlText "%1.%2." at level 1 and level 0 at 2, the prefix becomes "2." and
    // the suffix ".", so the builder's own number 3 shows as "2.3.".
    label += before.mid(from);
    *prefix = label.left(ReadLimits::MaxListLabel);
    *suffix = own->text.mid(at + 2);
}

int Reader::abstractOf(int numId)
{
    int abstract = m_numToAbstract.value(numId, -1);
    // An abstract numbering that only links a numbering style takes that style's list.
    for (int hops = 0; hops < 4 && m_abstractStyleLink.contains(abstract); ++hops) {
        const Style style = resolved(m_abstractStyleLink.value(abstract));
        const int linked = style.block.intProperty(NumberingId);
        const int next = m_numToAbstract.value(linked, -1);
        if (next < 0 || next == abstract) break;
        abstract = next;
    }
    return abstract;
}

// ---- formats ---------------------------------------------------------------------

QTextCharFormat Reader::runFormat(const QString &paragraphStyle, const QString &runStyle,
    const QTextCharFormat &direct, const QString &href)
{
    // Runs come in long stretches of the same styles: the last pair is kept at hand.
    if (!m_haveLastBase || paragraphStyle != m_lastParagraphStyle || runStyle != m_lastRunStyle) {
        // The newline cannot occur in a style id, so the joined key is unique for each pair.
        const QString key = paragraphStyle + u'\n' + runStyle;
        auto base = m_baseFormats.constFind(key);
        if (base == m_baseFormats.constEnd()) {
            // Properties are layered as document defaults, then the paragraph style's character
            // properties, then the run style's; direct properties go on top below.
            QTextCharFormat f = m_defaultChar;
            f.merge(resolved(paragraphStyle).chr);
            f.merge(resolved(runStyle).chr);
            base = m_baseFormats.insert(key, f);
        }
        m_lastBase = *base; // shared, not copied
        m_haveLastBase = true;
        m_lastParagraphStyle = paragraphStyle;
        m_lastRunStyle = runStyle;
    }
    QTextCharFormat f = m_lastBase;
    f.merge(direct);
    if (!href.isEmpty()) {
        // A run inside a link is marked as an anchor with the innermost field's or hyperlink's
        // target.
        f.setAnchor(true);
        f.setAnchorHref(href);
    }
    return f;
}

QTextBlockFormat Reader::finished(QTextBlockFormat b) const
{
    if (b.hasProperty(LineAmount)) {
        const int amount = b.intProperty(LineAmount);
        switch (b.intProperty(LineRule)) {
        case 1:
            TDocumentBuilder::setLineSpacing(b, LineSpacing::Exactly, amount);
            break;
        case 2:
            TDocumentBuilder::setLineSpacing(b, LineSpacing::AtLeast, amount);
            break;
        default: // 240ths of a line
            TDocumentBuilder::setLineMultiple(b, amount * 100.0 / 240);
            break;
        }
    }
    const int outline = b.hasProperty(OutlineLevel) ? b.intProperty(OutlineLevel) : 9;
    // Outline levels 0 to 5 become heading levels 1 to 6; higher levels and body text stay plain
    // paragraphs.
    if (outline >= 0 && outline < 6) b.setHeadingLevel(outline + 1);
    // The private properties are cleared so that none of them reaches the document.
    for (const int p : { int(NumberingId), int(NumberingLevel), int(OutlineLevel), int(LineRule),
             int(LineAmount), int(TabClears) })
        b.clearProperty(p);
    return b;
}

bool Reader::showing() const
{
    // Text shows only when every open field is past its separator, so field instructions stay
    // hidden. A page field turned into a token also hides its cached result.
    for (const Field &f : m_fields)
        if (!f.result || f.token) return false;
    return true;
}

QString Reader::currentHref(const RunContext &context) const
{
    // The innermost field with a link wins over a surrounding w:hyperlink.
    for (auto it = m_fields.rbegin(); it != m_fields.rend(); ++it)
        if (!it->href.isEmpty()) return it->href;
    return context.href;
}

void Reader::addText(const QString &text, const QTextCharFormat &format)
{
    if (showing()) m_out->addText(text, format);
}

void Reader::noteDamage(const QXmlStreamReader &x, const QString &part)
{
    // An empty warning means the XML was read to its end without error.
    const QString warning = TXmlPart::damage(x, part);
    if (warning.isEmpty()) return;
    m_damaged = true;
    m_out->warn(warning);
}

bool Reader::tooDeep(QXmlStreamReader &x, int depth)
{
    const QString warning = TXmlPart::skipTooDeep(x, depth);
    if (!warning.isEmpty()) m_out->warn(warning);
    return !warning.isEmpty();
}

// ---- content ---------------------------------------------------------------------

void Reader::readAlternate(QXmlStreamReader &x, const std::function<void()> &content)
{
    // The first choice whose requirements are all known, else the fallback.
    static const QSet<QString> known = { u"wps"_s, u"wpg"_s, u"wpc"_s, u"wp14"_s, u"w14"_s,
        u"w15"_s, u"w16se"_s, u"v"_s, u"o"_s, u"w10"_s };
    bool taken = false;
    while (x.readNextStartElement()) {
        bool use = false;
        if (!taken && x.name() == u"Choice") {
            use = true;
            for (const QString &prefix :
                attr(x, "Requires"_L1).toString().split(u' ', Qt::SkipEmptyParts))
                use = use && known.contains(prefix);
        } else if (!taken && x.name() == u"Fallback") {
            use = true;
        }
        if (use) {
            taken = true;
            content();
        } else {
            x.skipCurrentElement();
        }
    }
}

void Reader::readBlockContent(QXmlStreamReader &x, int depth)
{
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        // Every child is checked before it is read, which bounds the recursion through the
        // wrappers below.
        if (tooDeep(x, depth)) {
            continue;
        } else if (n == u"p") {
            readParagraph(x, depth);
        } else if (n == u"tbl") {
            // readTable() checks the depth again, because tables nested in cells reach it without
            // passing through here.
            readTable(x, depth + 1);
        } else if (n == u"sdt") {
            while (x.readNextStartElement()) {
                if (x.name() == u"sdtContent")
                    readBlockContent(x, depth + 1);
                else
                    x.skipCurrentElement();
            }
        } else if (n == u"customXml" || n == u"ins" || n == u"moveTo") {
            readBlockContent(x, depth + 1);
        } else if (n == u"AlternateContent") {
            readAlternate(x, [&] { readBlockContent(x, depth + 1); });
        } else if (n == u"sectPr") {
            // A sectPr directly in the body belongs to the last section.
            const bool first = !m_sectionSeen;
            m_sectionSeen = true;
            readSection(x, first);
        } else if (n == u"altChunk") {
            m_out->warn(QStringLiteral("Documents embedded in the document cannot be shown."));
            x.skipCurrentElement();
        } else {
            x.skipCurrentElement();
        }
    }
}

void Reader::readParagraph(QXmlStreamReader &x, int depth)
{
    ++m_paragraphs;
    QTextBlockFormat direct;
    QTextCharFormat markDirect;
    QString style;
    bool sectionBreak = false;
    bool begun = false;
    RunContext context;
    // The paragraph begins lazily, after its pPr (which comes first) and before its first content
    // element. An empty paragraph begins after the loop.
    const auto begin = [&] {
        if (begun) return;
        begun = true;
        // An unknown style falls back to the default paragraph style.
        if (style.isEmpty() || !m_styles.contains(style)) style = m_defaultParagraphStyle;
        context.paragraphStyle = style;
        const Style s = resolved(style);
        QTextBlockFormat b = m_defaultBlock;
        // Outside a table, the paragraph style goes over the document defaults.
        if (m_tableBlock.isEmpty()) {
            mergeBlock(b, s.block);
        } else if (style == m_defaultParagraphStyle) {
            // Word lets a table style's paragraph format ("Table Grid": no space
            // after, single lines) stand over the default paragraph style's.
            mergeBlock(b, s.block);
            mergeBlock(b, m_tableBlock);
        } else {
            mergeBlock(b, m_tableBlock);
            mergeBlock(b, s.block);
        }
        // Direct numbering wins over numbering the style brings.
        const int numId = direct.hasProperty(NumberingId) ? direct.intProperty(NumberingId)
                                                          : b.intProperty(NumberingId);
        const int level = direct.hasProperty(NumberingLevel) ? direct.intProperty(NumberingLevel)
                                                             : b.intProperty(NumberingLevel);
        const Level *list = numId > 0 ? levelOf(numId, level) : nullptr;
        // The numbering level's indents come before the direct format, so indents set in the
        // paragraph itself still win.
        if (list) mergeBlock(b, list->block);
        mergeBlock(b, direct);
        QTextCharFormat mark = runFormat(style, QString(), markDirect, QString());
        if (list && list->style != 0) {
            // The list's marker stands in the indent: the text starts where the file says.
            const qreal indent = (level + 1) * m_document.indentWidth();
            b.setLeftMargin(qMax(0.0, b.leftMargin() - indent));
            b.setTextIndent(0);
            b.setProperty(RichTextProperty::Bullets, true);
        }
        m_out->beginParagraph(finished(b), mark);
        if (list && list->style != 0) {
            const int start = m_overrides.value(numId).value(level).start;
            // Numbered styles sit at or below ListDecimal in Qt's enum and bullets above it, so
            // only numbered levels draw the warning.
            if ((list->start != 1 || (start >= 0 && start != 1))
                && list->style <= QTextListFormat::ListDecimal)
                m_out->warn(QStringLiteral("Numbered lists are numbered from 1 where they start "
                                           "at another number."));
            QString prefix, suffix;
            labelOf(numId, level, &prefix, &suffix);
            QTextListFormat lf;
            lf.setStyle(QTextListFormat::Style(list->style));
            lf.setIndent(level + 1);
            lf.setNumberPrefix(prefix);
            lf.setNumberSuffix(suffix);
            m_out->setListItem(listKey(numId), level, lf);
        }
    };
    while (x.readNextStartElement()) {
        if (x.name() == u"pPr") {
            readParagraphProperties(x, direct, &markDirect, &style, &sectionBreak);
            continue;
        }
        begin();
        if (tooDeep(x, depth)) continue;
        readParagraphChild(x, context, depth);
    }
    // An empty paragraph begins here.
    begin();
    // On an XML error the paragraph is not ended and its section break is not carried to the next
    // paragraph.
    if (x.hasError()) return;
    m_out->endParagraph();
    // The sectPr of a paragraph ends its section, so the break goes before the next paragraph or
    // table.
    if (sectionBreak) m_out->breakBeforeNext();
}

void Reader::readParagraphContent(QXmlStreamReader &x, const RunContext &context, int depth)
{
    while (x.readNextStartElement())
        readParagraphChild(x, context, depth);
}

void Reader::readParagraphChild(QXmlStreamReader &x, const RunContext &context, int depth)
{
    const QStringView n = x.name();
    if (tooDeep(x, depth)) {
        return;
    } else if (n == u"r") {
        readRun(x, context, depth);
    } else if (n == u"hyperlink") {
        RunContext c = context;
        const Relationship target = m_rels.value(relId(x));
        const QString anchor = attr(x, "anchor"_L1).toString();
        // Only external targets become links. An internal bookmark adds "#name", so an anchor
        // alone gives "#name".
        if (target.external) c.href = target.target;
        if (!anchor.isEmpty()) c.href += u'#' + anchor;
        readParagraphContent(x, c, depth + 1);
    } else if (n == u"fldSimple") {
        TDocumentPageSetup::Field pageField;
        // In headers and footers a page field becomes the placeholder character of
        // TDocumentPageSetup, not its cached text.
        if (m_textOnly && TDocumentPageSetup::fieldOf(attr(x, "instr"_L1), &pageField)) {
            // A page field of a header or footer stands for its result.
            addText(QString(TDocumentPageSetup::fieldChar(pageField)),
                runFormat(context.paragraphStyle, QString(), QTextCharFormat(), context.href));
            x.skipCurrentElement();
            return;
        }
        RunContext c = context;
        const QString href = hyperlinkOf(attr(x, "instr"_L1).toString());
        if (!href.isEmpty()) c.href = href;
        readParagraphContent(x, c, depth + 1);
    } else if (n == u"ins" || n == u"moveTo" || n == u"smartTag" || n == u"customXml" || n == u"dir"
        || n == u"bdo" || n == u"rubyBase") {
        readParagraphContent(x, context, depth + 1);
    } else if (n == u"sdt") {
        while (x.readNextStartElement()) {
            if (x.name() == u"sdtContent")
                readParagraphContent(x, context, depth + 1);
            else
                x.skipCurrentElement();
        }
    } else if (n == u"del" || n == u"moveFrom") {
        // Deleted and moved-from text is skipped, so the shown text matches the accepted changes.
        m_out->warn(QStringLiteral("Tracked changes are shown as if accepted."));
        x.skipCurrentElement();
    } else if (n == u"AlternateContent") {
        readAlternate(x, [&] { readParagraphContent(x, context, depth + 1); });
    } else if (n == u"oMath" || n == u"oMathPara") {
        m_out->warn(QStringLiteral("Equations are shown as plain text."));
        // An equation's text is taken flat, in the paragraph style, without its layout.
        addText(TXmlPart::text(x),
            runFormat(context.paragraphStyle, QString(), QTextCharFormat(), currentHref(context)));
    } else {
        x.skipCurrentElement(); // bookmarks, proofing marks, comment ranges
    }
}

void Reader::readRun(QXmlStreamReader &x, const RunContext &context, int depth)
{
    QTextCharFormat format;
    readRunContent(x, context, format, QTextCharFormat(), QString(), depth, false);
}

void Reader::readRunContent(QXmlStreamReader &x, const RunContext &context, QTextCharFormat &format,
    const QTextCharFormat &direct, const QString &runStyle, int depth, bool ready)
{
    // own and style start from what an enclosing call passes, so alternate content inside a run
    // keeps the run's properties.
    QTextCharFormat own = direct;
    QString style = runStyle;
    while (x.readNextStartElement()) {
        if (tooDeep(x, depth)) continue;
        const QStringView n = x.name();
        if (n == u"rPr") {
            readRunProperties(x, own, &style);
            // The format is remade once rPr is read so that direct properties and the run style
            // apply.
            format = runFormat(context.paragraphStyle, style, own, currentHref(context));
            ready = true;
            continue;
        }
        // A run without rPr gets its format before its first content element.
        if (!ready) {
            format = runFormat(context.paragraphStyle, style, own, currentHref(context));
            ready = true;
        }
        if (n == u"t") {
            addText(TXmlPart::text(x), format);
        } else if (n == u"tab" || n == u"ptab") {
            addText(u"\t"_s, format);
            x.skipCurrentElement();
        } else if (n == u"br") {
            const QStringView type = attr(x, "type"_L1);
            // A page break is added only while text is shown, so a break inside a field's
            // instruction is ignored.
            if (type == u"page") {
                if (showing()) m_out->addPageBreak();
            } else {
                addText(QString(QChar::LineSeparator), format);
            }
            x.skipCurrentElement();
        } else if (n == u"cr") {
            addText(QString(QChar::LineSeparator), format);
            x.skipCurrentElement();
        } else if (n == u"noBreakHyphen") {
            addText(QString(QChar(0x2011)), format);
            x.skipCurrentElement();
        } else if (n == u"softHyphen") {
            addText(QString(QChar(0x00AD)), format);
            x.skipCurrentElement();
        } else if (n == u"sym") {
            uint code = attr(x, "char"_L1).toUInt(nullptr, 16);
            // Codes of a symbol font's private range are shifted down by 0xF000 and shown in the
            // font the sym names.
            if (code >= 0xF000 && code <= 0xF0FF) code -= 0xF000; // a symbol font's own range
            QTextCharFormat f = format;
            const QString font = attr(x, "font"_L1).toString();
            if (!font.isEmpty()) f.setFontFamilies(QStringList { font });
            // Zero, surrogate and out-of-range codes are dropped.
            if (code > 0 && code < 0xFFFF && !QChar::isSurrogate(code))
                addText(QString(QChar(char16_t(code))), f);
            x.skipCurrentElement();
        } else if (n == u"fldChar") {
            const QStringView type = attr(x, "fldCharType"_L1);
            if (type == u"begin") {
                // Fields nested deeper than 64 are not pushed, but their end still pops.
                if (m_fields.size() < 64) m_fields.push_back(Field());
            } else if (type == u"separate") {
                // Only the first separator of the innermost field counts.
                if (!m_fields.empty() && !m_fields.back().result) {
                    Field &field = m_fields.back();
                    field.result = true;
                    TDocumentPageSetup::Field pageField;
                    if (m_textOnly && TDocumentPageSetup::fieldOf(field.instruction, &pageField)) {
                        addText(QString(TDocumentPageSetup::fieldChar(pageField)), format);
                        field.token = true;
                    }
                    field.href = hyperlinkOf(field.instruction);
                    // The format is remade so that a link named by the instruction covers the
                    // field's result.
                    format = runFormat(context.paragraphStyle, style, own, currentHref(context));
                }
            } else if (type == u"end") {
                if (!m_fields.empty()) m_fields.pop_back();
                // After the field ends, the link and showing state of the outer field apply again.
                format = runFormat(context.paragraphStyle, style, own, currentHref(context));
            }
            x.skipCurrentElement();
        } else if (n == u"instrText") {
            const QString text = TXmlPart::text(x);
            // Instruction text is collected only before the separator and is capped near 4096
            // characters.
            if (!m_fields.empty() && !m_fields.back().result
                && m_fields.back().instruction.size() < 4096)
                m_fields.back().instruction += text;
        } else if (n == u"drawing") {
            // Drawings inside hidden field text and those past the depth limit are skipped whole.
            if (showing() && depth <= TXmlPart::MaxDepth)
                readDrawing(x, format, depth);
            else
                x.skipCurrentElement();
        } else if (n == u"pict" || n == u"object") {
            if (showing() && depth <= TXmlPart::MaxDepth)
                readVml(x, format, depth);
            else
                x.skipCurrentElement();
        } else if (n == u"footnoteReference" || n == u"endnoteReference") {
            if (showing()) addNoteReference(x, format, n == u"endnoteReference");
            x.skipCurrentElement();
        } else if (n == u"footnoteRef" || n == u"endnoteRef") {
            // Inside a note's own content this shows the note's mark; outside notes there is no
            // number.
            if (m_currentNote > 0) {
                QTextCharFormat f = format;
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
                addText(noteMark(m_currentNote, m_inEndnotes), f);
            }
            x.skipCurrentElement();
        } else if (n == u"commentReference") {
            m_out->warn(QStringLiteral("Comments are not shown."));
            x.skipCurrentElement();
        } else if (n == u"AlternateContent") {
            readAlternate(
                x, [&] { readRunContent(x, context, format, own, style, depth + 1, ready); });
        } else if (n == u"ruby") {
            while (x.readNextStartElement()) {
                // Only the ruby base text is shown; the annotation above it is skipped.
                if (x.name() == u"rubyBase")
                    readParagraphContent(x, context, depth + 1);
                else
                    x.skipCurrentElement();
            }
        } else {
            x.skipCurrentElement(); // delText, lastRenderedPageBreak, separators ...
        }
    }
}

void Reader::addNoteReference(
    const QXmlStreamReader &x, const QTextCharFormat &format, bool endnote)
{
    const QString id = attr(x, "id"_L1).toString();
    QHash<QString, int> &notes = endnote ? m_endnotes : m_footnotes;
    // The first reference to an id gives it the next number for its kind. Later references reuse
    // it, and ids past 100,000 are not numbered.
    if (!notes.contains(id) && notes.size() < 100000) notes.insert(id, int(notes.size()) + 1);
    // A custom mark comes as the run's own text, so no number is added.
    if (toggleOn(x) && attr(x, "customMarkFollows"_L1) == u"1") return; // the mark is the text
    QTextCharFormat f = format;
    f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // This goes straight to the builder; readRunContent() has already checked showing().
    m_out->addText(noteMark(notes.value(id), endnote), f);
}

void Reader::addPicture(const QString &relationship, QSize emu, const QTextCharFormat &format)
{
    // Headers and footers are read as text, so their pictures are dropped.
    if (m_textOnly) return;
    const Relationship r = m_rels.value(relationship);
    if (r.external) {
        m_out->warn(QStringLiteral("Pictures linked from outside the document are not shown."));
        return;
    }
    QByteArray bytes;
    // EMU become twips by dividing by 635: 914,400 EMU gives 1440 twips. An invalid size gives an
    // empty QSize, which makes the builder use the file's own size.
    const QSize twips = emu.isValid() ? QSize(qBound(0, emu.width() / EmuPerTwip, MaxTwips),
                            qBound(0, emu.height() / EmuPerTwip, MaxTwips))
                                      : QSize();
    // Any failure, from an empty target to bytes that are no picture, only adds to
    // m_unreadPictures.
    if (r.target.isEmpty() || !m_zip.contains(r.target)
        || !m_zip.read(r.target, &bytes, MaxPicturePart)
        || !m_out->addPictureFile(bytes, twips, format))
        ++m_unreadPictures;
}

void Reader::readDrawing(QXmlStreamReader &x, const QTextCharFormat &format, int depth)
{
    struct Picture {
        QString relationship;
        QSize emu;
    };
    QList<Picture> pictures;
    QSize extent;
    bool anchored = false;
    bool text = false;
    bool unshown = false;
    int level = 1;
    // The drawing's subtree is walked by hand, with level counting open elements and starting at 1
    // for the drawing itself, because pictures may sit at any depth.
    while (level > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isEndElement()) {
            --level;
            continue;
        }
        if (!x.isStartElement()) continue;
        const QStringView n = x.name();
        // readBlockContent() consumes the text box's end element, so level is not raised for it.
        if (n == u"txbxContent") {
            m_out->warn(QStringLiteral("Text boxes are shown in line with the text."));
            m_out->beginInline();
            readBlockContent(x, depth + 1);
            m_out->endInline();
            text = true;
            continue; // its end element is read
        }
        ++level;
        if (n == u"anchor") {
            anchored = true;
        } else if (n == u"extent" && !extent.isValid()) {
            extent = QSize(emuOf(attr(x, "cx"_L1)), emuOf(attr(x, "cy"_L1)));
        } else if (n == u"pic") {
            // Each pic starts one picture, up to 256 pictures. A blip outside any pic still makes
            // one.
            if (pictures.size() < 256) pictures << Picture();
        } else if (n == u"blip") {
            const QString id = relId(x, "embed"_L1);
            if (id.isEmpty() && !relId(x, "link"_L1).isEmpty())
                m_out->warn(QStringLiteral("Pictures linked from outside the document are not "
                                           "shown."));
            if (pictures.isEmpty()) pictures << Picture();
            // Only the first blip of a picture gives its relationship.
            if (pictures.last().relationship.isEmpty()) pictures.last().relationship = id;
        } else if (n == u"ext" && TXmlPart::hasAttribute(x, "cx"_L1) && !pictures.isEmpty()
            && !pictures.last().emu.isValid()) {
            pictures.last().emu = QSize(emuOf(attr(x, "cx"_L1)), emuOf(attr(x, "cy"_L1)));
        } else if (n == u"chart" || n == u"relIds") {
            // Charts and diagrams are counted as drawings that cannot be shown, even when a
            // picture was also shown.
            unshown = true;
        }
    }
    int shown = 0;
    for (const Picture &p : std::as_const(pictures)) {
        if (p.relationship.isEmpty()) continue;
        addPicture(
            p.relationship, pictures.size() == 1 || !p.emu.isValid() ? extent : p.emu, format);
        ++shown;
    }
    if (shown > 0 && anchored)
        m_out->warn(QStringLiteral("Pictures placed on the page are shown in line with the text."));
    // A drawing with neither picture nor text box also counts as unshown.
    if (unshown || (shown == 0 && !text)) ++m_unshownDrawings;
}

void Reader::readVml(QXmlStreamReader &x, const QTextCharFormat &format, int depth)
{
    // VML: a shape whose style gives its size and whose image data names the picture.
    static const QRegularExpression sizeRe(
        u"(width|height)\\s*:\\s*([0-9.]+)\\s*(pt|in|cm|mm|px)?"_s);
    QSize twips;
    QString relationship;
    bool text = false;
    int level = 1;
    while (level > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isEndElement()) {
            --level;
            continue;
        }
        if (!x.isStartElement()) continue;
        const QStringView n = x.name();
        if (n == u"txbxContent") {
            m_out->warn(QStringLiteral("Text boxes are shown in line with the text."));
            m_out->beginInline();
            readBlockContent(x, depth + 1);
            m_out->endInline();
            text = true;
            continue;
        }
        ++level;
        // The first element whose style gives both a positive width and a positive height sets the
        // size.
        if (TXmlPart::hasAttribute(x, "style"_L1) && !twips.isValid()) {
            QSize found(-1, -1);
            auto it = sizeRe.globalMatch(attr(x, "style"_L1).toString());
            while (it.hasNext()) {
                const auto m = it.next();
                const double v = m.captured(2).toDouble();
                const QString unit = m.captured(3);
                const double t = unit == u"in" ? v * 1440
                    : unit == u"cm"            ? v * 1440 / 2.54
                    : unit == u"mm"            ? v * 1440 / 25.4
                    : unit == u"px"            ? v * 15
                                               : v * 20;
                (m.captured(1) == u"width" ? found.rwidth() : found.rheight())
                    = int(qBound<double>(0, t, MaxTwips));
            }
            if (found.width() > 0 && found.height() > 0) twips = found;
        }
        if (n == u"imagedata" && relationship.isEmpty()) {
            relationship = relId(x);
            // Files without an r:id name the picture in a relid attribute.
            if (relationship.isEmpty())
                relationship = TXmlPart::attribute(x, "relid"_L1).toString();
        }
    }
    if (!relationship.isEmpty()) {
        addPicture(relationship,
            twips.isValid() ? QSize(twips.width() * EmuPerTwip, twips.height() * EmuPerTwip)
                            : QSize(),
            format);
    } else if (!text) {
        ++m_unshownDrawings;
    }
}

void Reader::readTable(QXmlStreamReader &x, int depth)
{
    // A table in a cell of a table ... never passes through the block reader.
    if (tooDeep(x, depth)) return;
    QString style;
    Borders direct;
    QList<int> grid;
    CellMargins margins;
    // The outer table's values are saved here and restored at the end, so a nested table does not
    // change the cells that follow it in the outer table.
    const QTextTableCellFormat outerCells = m_cellBase; // a table in a cell has its own
    const QTextBlockFormat outerBlock = m_tableBlock;
    Qt::Alignment alignment = Qt::AlignLeft;
    int indent = 0;
    bool begun = false;
    Borders borders;
    bool header = true; // leading rows marked as headings repeat on each page
    int headerRows = 0;
    // The table begins lazily, at its first row, once tblPr and tblGrid are read.
    const auto begin = [&] {
        if (begun) return;
        begun = true;
        const Style s = resolved(style);
        m_tableBlock = s.block;
        // Headings and numbering from a table style are not passed to the paragraphs of its cells.
        m_tableBlock.clearProperty(OutlineLevel);
        m_tableBlock.clearProperty(NumberingId);
        m_tableBlock.clearProperty(NumberingLevel);
        borders = s.borders;
        for (size_t i = 0; i < borders.size(); ++i)
            if (direct[i].given) borders[i] = direct[i];
        // what the table does not say its style does, and then Word's defaults
        if (margins.left < 0) margins.left = s.cellMargins.left >= 0 ? s.cellMargins.left : 108;
        if (margins.top < 0) margins.top = qMax(0, s.cellMargins.top);
        if (margins.bottom < 0) margins.bottom = qMax(0, s.cellMargins.bottom);
        m_cellBase = QTextTableCellFormat();
        // Twips become pixels by dividing by 15 (1440 / 96): 108 twips gives 7.2 px. Top and
        // bottom padding are bounded to 0..24 px, and the padding on all sides to 1..12 px.
        m_cellBase.setTopPadding(qBound(0.0, margins.top / 15.0, 24.0));
        m_cellBase.setBottomPadding(qBound(0.0, margins.bottom / 15.0, 24.0));
        const int padding = margins.left;
        QTextTableFormat tf;
        tf.setCellSpacing(0);
        tf.setCellPadding(qBound(1.0, padding / 15.0, 12.0));
        tf.setBorderCollapse(true);
        tf.setAlignment(alignment);
        if (indent > 0 && alignment == Qt::AlignLeft) tf.setLeftMargin(indent / 15.0);
        bool outline = false;
        qreal width = 1;
        QColor colour = Qt::black;
        // Qt has one border for the whole table, so the first visible side of the six sets its
        // width and colour.
        for (const Border &b : borders) {
            if (b.visible && !outline) {
                outline = true;
                width = b.width;
                colour = b.colour;
            }
        }
        tf.setBorder(outline ? width : 0);
        tf.setBorderStyle(
            outline ? QTextFrameFormat::BorderStyle_Solid : QTextFrameFormat::BorderStyle_None);
        tf.setBorderBrush(colour);
        QList<QTextLength> widths;
        for (const int w : std::as_const(grid))
            widths << QTextLength(QTextLength::FixedLength, qMax(w, 15) / 15.0);
        tf.setColumnWidthConstraints(widths);
        m_out->beginTable(tf, int(qMax<qsizetype>(1, grid.size())));
    };
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"tblPr") {
            while (x.readNextStartElement()) {
                const QStringView p = x.name();
                if (p == u"tblStyle") {
                    style = attr(x, "val"_L1).toString();
                } else if (p == u"tblBorders") {
                    readBorders(x, direct);
                    continue;
                } else if (p == u"jc") {
                    const QStringView v = attr(x, "val"_L1);
                    alignment = v == u"center"         ? Qt::AlignHCenter
                        : v == u"right" || v == u"end" ? Qt::AlignRight
                                                       : Qt::AlignLeft;
                } else if (p == u"tblInd") {
                    if (attr(x, "type"_L1) != u"pct") indent = twipsOf(attr(x, "w"_L1));
                } else if (p == u"tblCellMar") {
                    readCellMargins(x, margins);
                    continue;
                }
                x.skipCurrentElement();
            }
        } else if (n == u"tblGrid") {
            while (x.readNextStartElement()) {
                if (x.name() == u"gridCol" && grid.size() < TDocumentBuilder::MaxColumns)
                    grid << qBound(0, twipsOf(attr(x, "w"_L1)), MaxTwips);
                x.skipCurrentElement();
            }
        } else if (n == u"tr") {
            begin();
            bool isHeader = false;
            readRow(x, depth, &isHeader);
            // Only the leading run of rows marked as headers counts; the first unmarked row ends
            // it for good.
            header = header && isHeader;
            if (header) ++headerRows;
        } else if (n == u"sdt" || n == u"customXml") {
            // rows wrapped in a content control
            begin();
            int level = 1;
            while (level > 0 && !x.atEnd()) {
                x.readNext();
                if (x.isEndElement()) {
                    --level;
                } else if (x.isStartElement()) {
                    if (x.name() == u"tr") {
                        bool isHeader = false;
                        readRow(x, depth, &isHeader);
                        // Rows wrapped in a content control also end the run of header rows.
                        header = false;
                    } else if (x.name() == u"sdtPr") {
                        x.skipCurrentElement();
                    } else {
                        ++level;
                    }
                }
            }
        } else {
            x.skipCurrentElement();
        }
    }
    begin();
    // Rows marked as headings repeat at the top of each page the table covers.
    if (headerRows > 0) m_out->setHeaderRowCount(headerRows);
    m_out->endTable();
    m_cellBase = outerCells;
    m_tableBlock = outerBlock;
}

void Reader::readRow(QXmlStreamReader &x, int depth, bool *header)
{
    m_out->beginRow();
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"trPr" || n == u"tblPrEx") {
            while (x.readNextStartElement()) {
                if (x.name() == u"gridBefore")
                    m_out->skipCells(qBound(0, intOf(attr(x, "val"_L1)), 63));
                if (x.name() == u"tblHeader") *header = toggleOn(x);
                x.skipCurrentElement();
            }
        } else if (n == u"tc") {
            readCell(x, depth);
        } else if (n == u"sdt" || n == u"customXml") {
            int level = 1;
            while (level > 0 && !x.atEnd()) {
                x.readNext();
                if (x.isEndElement()) {
                    --level;
                } else if (x.isStartElement()) {
                    if (x.name() == u"tc")
                        readCell(x, depth);
                    else if (x.name() == u"sdtPr")
                        x.skipCurrentElement();
                    else
                        ++level;
                }
            }
        } else {
            x.skipCurrentElement();
        }
    }
    m_out->endRow();
}

void Reader::readCell(QXmlStreamReader &x, int depth)
{
    int span = 1;
    TDocumentBuilder::RowMerge merge = TDocumentBuilder::RowMerge::None;
    // The cell starts from the table's top and bottom padding; its own properties go on top.
    QTextTableCellFormat format = m_cellBase;
    Borders borders;
    bool begun = false;
    const auto begin = [&] {
        if (begun) return;
        begun = true;
        for (int side = 0; side < 4; ++side) {
            const Border &b = borders[size_t(side)];
            if (!b.given) continue;
            // A border the cell sets to none gets width 0, which overrides the table's border on
            // that side.
            const qreal width = b.visible ? b.width : 0;
            const QBrush brush(b.colour);
            const auto style = b.visible ? QTextFrameFormat::BorderStyle_Solid
                                         : QTextFrameFormat::BorderStyle_None;
            switch (side) {
            case 0:
                format.setTopBorder(width);
                format.setTopBorderBrush(brush);
                format.setTopBorderStyle(style);
                break;
            case 1:
                format.setLeftBorder(width);
                format.setLeftBorderBrush(brush);
                format.setLeftBorderStyle(style);
                break;
            case 2:
                format.setBottomBorder(width);
                format.setBottomBorderBrush(brush);
                format.setBottomBorderStyle(style);
                break;
            default:
                format.setRightBorder(width);
                format.setRightBorderBrush(brush);
                format.setRightBorderStyle(style);
                break;
            }
        }
        // The .docx form spans columns and merges rows, so the row span is 1.
        m_out->beginCell(span, 1, merge, format);
    };
    while (x.readNextStartElement()) {
        if (x.name() == u"tcPr") {
            while (x.readNextStartElement()) {
                const QStringView p = x.name();
                if (p == u"gridSpan") {
                    span = qBound(1, intOf(attr(x, "val"_L1), 1), TDocumentBuilder::MaxColumns);
                } else if (p == u"vMerge") {
                    // "restart" starts a row merge, and a vMerge with any other or no value
                    // continues one.
                    merge = attr(x, "val"_L1) == u"restart" ? TDocumentBuilder::RowMerge::Start
                                                            : TDocumentBuilder::RowMerge::Continue;
                } else if (p == u"tcBorders") {
                    readBorders(x, borders);
                    continue;
                } else if (p == u"shd") {
                    const QColor c = colourOf(attr(x, "fill"_L1));
                    if (c.isValid()) format.setBackground(c);
                } else if (p == u"vAlign") {
                    const QStringView v = attr(x, "val"_L1);
                    format.setVerticalAlignment(v == u"center" ? QTextCharFormat::AlignMiddle
                            : v == u"bottom"                   ? QTextCharFormat::AlignBottom
                                                               : QTextCharFormat::AlignTop);
                }
                x.skipCurrentElement();
            }
            continue;
        }
        // The cell begins once its tcPr is read, or after the loop for a cell with no content.
        begin();
        // The cell's paragraphs and tables, one element at a time, as the body reads them.
        const QStringView n = x.name();
        if (n == u"p") {
            readParagraph(x, depth);
        } else if (n == u"tbl") {
            readTable(x, depth + 1);
        } else if (n == u"sdt") {
            while (x.readNextStartElement()) {
                if (x.name() == u"sdtContent")
                    readBlockContent(x, depth + 1);
                else
                    x.skipCurrentElement();
            }
        } else if (n == u"customXml") {
            readBlockContent(x, depth + 1);
        } else {
            x.skipCurrentElement();
        }
    }
    begin();
    m_out->endCell();
}

void Reader::readSection(QXmlStreamReader &x, bool first)
{
    TDocumentPageSetup page;
    QString headers[3], footers[3]; // default, first, even
    bool samePage = false; // the section starts where the one before ends
    while (x.readNextStartElement()) {
        const QStringView n = x.name();
        if (n == u"type") {
            const QStringView v = attr(x, "val"_L1);
            // Continuous and next-column sections start on the same page as the section before.
            samePage = v == u"continuous" || v == u"nextColumn";
        } else if (n == u"pgSz") {
            page.paperWidth = qBound(0, twipsOf(attr(x, "w"_L1)), MaxTwips);
            page.paperHeight = qBound(0, twipsOf(attr(x, "h"_L1)), MaxTwips);
            page.landscape = attr(x, "orient"_L1) == u"landscape";
        } else if (n == u"pgMar") {
            page.marginLeft = qBound(0, twipsOf(attr(x, "left"_L1)), MaxTwips);
            page.marginRight = qBound(0, twipsOf(attr(x, "right"_L1)), MaxTwips);
            // Top and bottom margins are taken as their absolute values.
            page.marginTop = qBound(0, qAbs(twipsOf(attr(x, "top"_L1))), MaxTwips);
            page.marginBottom = qBound(0, qAbs(twipsOf(attr(x, "bottom"_L1))), MaxTwips);
            if (!attr(x, "header"_L1).isEmpty())
                page.headerDistance = qBound(0, twipsOf(attr(x, "header"_L1)), MaxTwips);
            if (!attr(x, "footer"_L1).isEmpty())
                page.footerDistance = qBound(0, twipsOf(attr(x, "footer"_L1)), MaxTwips);
        } else if (n == u"headerReference" || n == u"footerReference") {
            const QStringView type = attr(x, "type"_L1);
            // Variant 0 is the default, 1 the first page and 2 even pages. External targets give
            // no part.
            const int variant = type == u"first" ? 1 : type == u"even" ? 2 : 0;
            const Relationship r = m_rels.value(relId(x));
            (n == u"headerReference" ? headers : footers)[variant]
                = r.external ? QString() : r.target;
        } else if (n == u"titlePg") {
            page.titlePage = toggleOn(x);
        } else if (n == u"cols") {
            page.columns = qBound(1, intOf(attr(x, "num"_L1), 1), 64);
        }
        x.skipCurrentElement();
    }
    if (page.columns > 1)
        m_out->warn(QStringLiteral("Text set in columns is shown in one column."));
    // A section's properties come at its end and say how it starts: the page
    // break the section before ended with is taken back for a continuous one.
    if (!first && samePage) m_out->cancelSectionBreak();
    // Only the first section sets the page and its header and footer parts; later ones are
    // compared only on paper size and left and right margins.
    if (first) {
        m_page = page;
        for (int i = 0; i < 3; ++i) {
            m_headerParts[i] = headers[i];
            m_footerParts[i] = footers[i];
        }
    } else if (page.paperWidth != m_page.paperWidth || page.paperHeight != m_page.paperHeight
        || page.marginLeft != m_page.marginLeft || page.marginRight != m_page.marginRight) {
        m_out->warn(QStringLiteral("Sections with another page size or other margins are shown "
                                   "with the first section's page."));
    }
}

bool Reader::evenAndOddHeaders(const QString &part)
{
    QByteArray data;
    if (part.isEmpty() || !openPart(part, &data)) return false;
    QXmlStreamReader x(data);
    QString why;
    if (!TXmlPart::start(x, &why)) return false;
    while (x.readNextStartElement()) {
        // The first evenAndOddHeaders element decides; without one, even pages share the default
        // header.
        if (x.name() == u"evenAndOddHeaders") return toggleOn(x);
        x.skipCurrentElement();
    }
    return false;
}

QString Reader::readHeaderFooter(const QString &part)
{
    if (part.isEmpty()) return {};
    QByteArray data;
    if (!openPart(part, &data)) return {};
    // The part is read into a scratch document through its own builder, with the body's builder,
    // part and relationships saved and restored around it.
    QTextDocument scratch;
    TDocumentBuilder builder(scratch);
    TDocumentBuilder *body = m_out;
    const QString bodyPart = m_part;
    const Relationships bodyRels = m_rels;
    m_out = &builder;
    m_part = part;
    m_rels = readRelationships(part);
    m_textOnly = true;
    QXmlStreamReader x(data);
    QString why;
    if (TXmlPart::start(x, &why)) readBlockContent(x, 0);
    m_textOnly = false;
    m_out = body;
    m_part = bodyPart;
    m_rels = bodyRels;
    // The field stack is cleared so that a field left open in the part ends with it.
    m_fields.clear();
    return TDocumentPageSetup::textOf(scratch);
}

void Reader::readNotes(const QString &part, const QHash<QString, int> &numbers, bool endnotes)
{
    // Nothing is read unless the body referenced notes of this kind.
    if (numbers.isEmpty()) return;
    QByteArray data;
    if (!openPart(part, &data)) return;
    const Relationships bodyRels = m_rels;
    const QString bodyPart = m_part;
    m_rels = readRelationships(part);
    m_part = part;
    m_inEndnotes = endnotes;
    QXmlStreamReader x(data);
    QString why;
    if (TXmlPart::start(x, &why)) {
        while (x.readNextStartElement()) {
            const QString id = attr(x, "id"_L1).toString();
            // Only referenced notes are read, in the order of the part, each with the number of
            // its first reference.
            if ((x.name() == u"footnote" || x.name() == u"endnote") && numbers.contains(id)) {
                m_currentNote = numbers.value(id);
                readBlockContent(x, 1);
                m_currentNote = 0;
            } else {
                x.skipCurrentElement();
            }
        }
        noteDamage(x, part);
    }
    m_fields.clear();
    m_rels = bodyRels;
    m_part = bodyPart;
    m_inEndnotes = false;
}

TResult Reader::run()
{
    const QString main = mainPart();
    QByteArray body;
    if (!m_zip.contains(main))
        return TResult::failure(QStringLiteral("The document has no main part (%1).").arg(main));
    TResult r = m_zip.read(main, &body, MaxXmlPart);
    if (!r) return r;
    QXmlStreamReader x(body);
    QString why;
    if (!TXmlPart::start(x, &why))
        return TResult::failure(QStringLiteral("The document's text cannot be read: %1.").arg(why));
    // Every Office package has the same frame: a workbook or a presentation
    // would otherwise open as an empty document.
    if (x.name() != u"document" || !x.namespaceUri().contains(u"wordprocessingml")) {
        const QString what = x.name() == u"workbook" ? u"an Excel workbook (.xlsx)"_s
            : x.name() == u"presentation"            ? u"a PowerPoint presentation (.pptx)"_s
                                                     : u"no Word document"_s;
        return TResult::failure(
            QStringLiteral("The file is %1, not a text document: its main part \"%2\" holds "
                           "no document text.")
                .arg(what, main));
    }

    // From here on the read goes on past any damage: the document is replaced.
    m_document.clear();
    // The cell budget grows with the body: an 800,000-byte body gives 100,000 + 100,000 cells.
    TDocumentBuilder builder(m_document, 100'000 + body.size() / 8);
    m_out = &builder;
    m_part = main;
    m_rels = readRelationships(main);
    // The theme comes first so that fontOf() can resolve theme fonts while styles and numbering
    // are read.
    readTheme(partOfType(m_rels, "/theme"_L1));
    readStyles(partOfType(m_rels, "/styles"_L1));
    readNumbering(partOfType(m_rels, "/numbering"_L1));

    // From here on, damage in the body keeps what was read and adds a warning instead of failing.
    while (x.readNextStartElement()) {
        if (x.name() == u"body")
            readBlockContent(x, 0);
        else
            x.skipCurrentElement();
    }
    noteDamage(x, main);
    m_fields.clear();

    // A paragraph with a rule 30 % wide separates the notes from the text.
    if (!m_footnotes.isEmpty() || !m_endnotes.isEmpty()) {
        // Notes follow the text, below a short rule, as they would at the foot of a page.
        QTextBlockFormat rule;
        rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
            QTextLength(QTextLength::PercentageLength, 30));
        builder.beginParagraph(rule, m_defaultChar);
        builder.endParagraph();
        readNotes(partOfType(m_rels, "/footnotes"_L1), m_footnotes, false);
        readNotes(partOfType(m_rels, "/endnotes"_L1), m_endnotes, true);
    }
    // Headers and footers are read after the body, because the section properties that name them
    // come from the body.
    m_page.header = readHeaderFooter(m_headerParts[0]);
    m_page.footer = readHeaderFooter(m_footerParts[0]);
    m_page.firstHeader = readHeaderFooter(m_headerParts[1]);
    m_page.firstFooter = readHeaderFooter(m_footerParts[1]);
    // Even pages have their own headers only where the document's settings say so.
    m_page.facingPages = evenAndOddHeaders(partOfType(m_rels, "/settings"_L1));
    if (m_page.facingPages) {
        m_page.evenHeader = readHeaderFooter(m_headerParts[2]);
        m_page.evenFooter = readHeaderFooter(m_footerParts[2]);
    }
    TDocumentPageSetup::set(m_document, m_page);

    if (m_unshownDrawings == 1)
        builder.warn(QStringLiteral("A drawing (a shape, chart or diagram) cannot be shown."));
    else if (m_unshownDrawings > 1)
        builder.warn(QStringLiteral("%1 drawings (shapes, charts or diagrams) cannot be shown.")
                         .arg(m_unshownDrawings));
    if (m_unreadPictures == 1)
        builder.warn(QStringLiteral("A picture cannot be read and is left out."));
    else if (m_unreadPictures > 1)
        builder.warn(
            QStringLiteral("%1 pictures cannot be read and are left out.").arg(m_unreadPictures));

    TResult result;
    // Zip warnings come first, then the reader's and the builder's.
    result.addWarnings(m_zip.warnings());
    result.addWarnings(builder.warnings());
    return result;
}

} // namespace

bool TDocxReader::isDocx(const TZipReader &zip)
{
    // A package without word/document.xml still counts if it has the package frame and no
    // "mimetype" entry, which an ODF package has.
    return zip.contains(u"word/document.xml"_s)
        || (zip.contains(u"[Content_Types].xml"_s) && zip.contains(u"_rels/.rels"_s)
            && !zip.contains(u"mimetype"_s));
}

TResult TDocxReader::read(TZipReader &zip, QTextDocument &document)
{
    // Each read uses a fresh Reader, so no style, numbering or note state carries over between
    // documents.
    Reader reader(zip, document);
    return reader.run();
}
