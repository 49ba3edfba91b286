/*
 * Builds a QTextDocument from content that a reader passes in reading order. The constructor opens
 * one edit block and the destructor closes it. All insertion goes through m_cursor. The flags
 * m_fresh, m_cellStart, m_breakBefore and m_sectionBreak decide whether the next paragraph reuses
 * the block the cursor stands in and whether it starts a page. A stack of TableState entries
 * tracks the row, the column and the pending merges of each open table; finishTable() applies the
 * merges once the table's rows are known. Budgets for tables, cells, characters, repeats and
 * picture work shrink as content arrives; once one runs out, the content is cut or read as plain
 * paragraphs, with a warning.
 */
#include "tdocumentbuilder.h"

#include "readlimits.h"

#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTextTable>

namespace {
// warn() keeps at most this many distinct sentences; any later ones are dropped without notice.
constexpr int MaxWarnings = 50;
// Each merge rebuilds the table's grid; past this many for a table the rest stay apart.
constexpr qint64 MergeWork = 200'000'000;
} // namespace

// m_edit and m_cursor both stand on the same document. m_edit only holds the edit block, so
// beginCell() and endTable() can replace m_cursor without ending the block.
TDocumentBuilder::TDocumentBuilder(QTextDocument &document, qint64 cellBudget)
    : m_document(document)
    , m_edit(&document)
    , m_cursor(&document)
    , m_cellBudget(cellBudget)
{
    // Inside an edit block a cursor does not lay its paragraph out after each
    // insertion (to keep its x position), which would cost the square of a
    // paragraph's runs.
    m_edit.beginEditBlock();
}

// Closes the block opened in the constructor. The builder cannot be copied, so the two calls pair
// one to one.
TDocumentBuilder::~TDocumentBuilder()
{
    m_edit.endEditBlock();
}

// The duplicate check is a linear scan, which is cheap because the list never grows past
// MaxWarnings.
void TDocumentBuilder::warn(const QString &warning)
{
    if (m_warnings.size() < MaxWarnings && !m_warnings.contains(warning)) m_warnings << warning;
}

QStringList TDocumentBuilder::warnings() const
{
    // The placeholder sentence is added here rather than through warn(), so it is not subject to
    // the MaxWarnings cap and reports the final count.
    QStringList all = m_warnings;
    if (m_placeholders == 1)
        all << QStringLiteral("A picture is shown as a placeholder; it keeps its place and size.");
    else if (m_placeholders > 1)
        all << QStringLiteral("%1 pictures are shown as placeholders; they keep their place and "
                              "size.")
                   .arg(m_placeholders);
    return all;
}

// ---- paragraphs ----------------------------------------------------------------

void TDocumentBuilder::beginParagraph(const QTextBlockFormat &format, const QTextCharFormat &mark)
{
    // Inside a text box a paragraph does not make a new block: once m_inlineLines is positive,
    // each further paragraph adds a line separator to the block the box stands in.
    if (m_inline > 0) {
        if (m_inlineLines++ > 0) m_cursor.insertText(QString(QChar::LineSeparator));
        return;
    }
    QTextBlockFormat f = format;
    // Both flags are taken before m_breakBefore is cleared. ownBreak looks at the format as given,
    // so cancelSectionBreak() never removes a break the paragraph asked for itself.
    const bool sectionStart = m_breakBefore && m_sectionBreak;
    const bool ownBreak = f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    if (m_breakBefore) {
        f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        m_breakBefore = false;
    }
    // The empty block the cursor stands in is reused: the document's first block, a cell's first
    // block, or the block Qt places after a table. Inserting a new block instead would leave an
    // empty paragraph before this one.
    if (m_fresh) {
        m_cursor.setBlockFormat(f);
        // A cell's first block starts at the mark that holds the cell's own format
        // (background, borders): the paragraph mark's format would replace it.
        if (!m_cellStart) m_cursor.setBlockCharFormat(mark);
        m_fresh = false;
        m_cellStart = false;
    } else {
        m_cursor.insertBlock(f, mark);
    }
    // The cursor keeps the mark's format. addPageBreak() copies it into the block it splits off.
    m_cursor.setCharFormat(mark);
    // This runs after the block exists, so noteSectionStart() records the new paragraph and not
    // the one before it.
    if (sectionStart) noteSectionStart(nullptr, ownBreak);
}

void TDocumentBuilder::breakBeforeNext()
{
    // Inside a text box no page break is set. Any earlier pending section start is forgotten, so
    // cancelSectionBreak() acts only on this one.
    m_breakBefore = m_inline == 0;
    m_sectionBreak = m_breakBefore;
    m_sectionStart = QTextBlock();
    m_sectionTable = nullptr;
}

void TDocumentBuilder::noteSectionStart(QTextTable *table, bool hadOwnBreak)
{
    m_sectionBreak = false;
    // With a break of the paragraph's or table's own, nothing is recorded, so a later cancel has
    // nothing to remove.
    if (hadOwnBreak) return; // nothing to take back
    m_sectionTable = table;
    if (!table) m_sectionStart = m_cursor.block();
}

void TDocumentBuilder::cancelSectionBreak()
{
    // The break is still pending because no paragraph or table has taken it yet, so dropping the
    // flags is enough.
    if (m_breakBefore && m_sectionBreak) {
        m_breakBefore = m_sectionBreak = false;
        return;
    }
    // m_sectionTable is a QPointer, so a table removed since then reads as null here and the block
    // branch is tried instead.
    if (m_sectionTable) {
        QTextTableFormat f = m_sectionTable->format();
        f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        m_sectionTable->setFormat(f);
    } else if (m_sectionStart.isValid()) {
        QTextBlockFormat f = m_sectionStart.blockFormat();
        f.setPageBreakPolicy(f.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(m_sectionStart).setBlockFormat(f);
    }
    m_sectionStart = QTextBlock();
    m_sectionTable = nullptr;
}

void TDocumentBuilder::setListItem(const QString &list, int level, const QTextListFormat &format)
{
    // Text-box lines and blocks that are already list items stay as they are.
    if (m_inline > 0) return;
    const QTextBlock block = m_cursor.block();
    if (block.textList()) return;
    // Levels are keyed as "list/level". Removing every deeper key makes the next deeper item
    // create a fresh QTextList, which restarts that level's numbering. For example, an item at
    // level 1 drops the keys "/2" through "/9".
    const auto key = [&list](int l) { return list + u'/' + QString::number(l); };
    for (int deeper = level + 1; deeper <= MaxListLevel; ++deeper)
        m_lists.remove(key(deeper));
    // m_lists holds QPointers, so a list deleted from the document reads as null and a new one is
    // made.
    if (QTextList *existing = m_lists.value(key(level))) {
        existing->add(block);
        return;
    }
    m_lists.insert(key(level), m_cursor.createList(format));
}

void TDocumentBuilder::addText(const QString &text, const QTextCharFormat &format)
{
    // Empty text does not start a paragraph.
    if (text.isEmpty()) return;
    // text.size() counts UTF-16 units, so the character budget is measured in those units.
    if (m_characters + text.size() > ReadLimits::MaxCharacters) {
        warn(QStringLiteral("The document has more than %1 characters of text; the rest is left "
                            "out.")
                 .arg(ReadLimits::MaxCharacters));
        const qint64 room = ReadLimits::MaxCharacters - m_characters;
        m_characters = ReadLimits::MaxCharacters;
        if (room <= 0) return;
        QString part = text.left(qsizetype(room));
        if (part.back().isHighSurrogate()) part.chop(1);
        if (!part.isEmpty()) addText(part, format);
        return;
    }
    m_characters += text.size();
    // When no paragraph has taken the block yet, a default paragraph is begun with the run's own
    // format as its mark.
    if (m_fresh) beginParagraph(QTextBlockFormat(), format);
    m_cursor.insertText(text, format);
}

int TDocumentBuilder::repeatable(int count)
{
    // A zero or negative count still asks for one character.
    count = qMax(1, count);
    if (m_repeated + count <= ReadLimits::MaxRepeated) {
        m_repeated += count;
        return count;
    }
    warn(QStringLiteral("The document repeats characters more than %1 times; the repeats past "
                        "that are made once.")
             .arg(ReadLimits::MaxRepeated));
    // The read is then marked as out of budget, so every later call returns 1. For example, with
    // 10 repeats left, a request for 30 returns 10 and the next request returns 1.
    const int left = int(qMax<qint64>(1, ReadLimits::MaxRepeated - m_repeated));
    m_repeated = ReadLimits::MaxRepeated;
    return left;
}

void TDocumentBuilder::addPicture(const PictureData &picture, const QTextCharFormat &run)
{
    if (m_fresh) beginParagraph(QTextBlockFormat(), run);
    bool drawn = false;
    const QImage image
        = RtfPicture::decode(picture, &drawn, RtfPicture::kMaxPixels, &m_pictureWork);
    // A picture that cannot be drawn is still inserted, as a placeholder with its bytes; only the
    // count for warnings() changes.
    if (!drawn) ++m_placeholders;
    RtfPicture::insert(m_cursor, picture, image, run);
}

bool TDocumentBuilder::addPictureFile(
    const QByteArray &bytes, QSize twips, const QTextCharFormat &run)
{
    // GIF and BMP are made PNG on the way in, which decodes them once more:
    // their pixels count against the read's picture work before that.
    const bool keptAsIs = bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8\xFF")
        || bytes.mid(40, 4) == " EMF" || bytes.startsWith("\xD7\xCD\xC6\x9A")
        || bytes.startsWith(QByteArray("\x01\x00\x09\x00", 4))
        || bytes.startsWith(QByteArray("\x02\x00\x09\x00", 4));
    // The formats tested above go in as they are. For any other format, the pixel count from its
    // header is charged before fromBytes() decodes it again. One of the tested formats is
    // recognised by four bytes at offset 40 rather than at the start.
    if (!keptAsIs) {
        const QSize size = RtfPicture::pictureSize(bytes);
        // An unreadable size counts as 0 pixels and charges nothing here.
        const qint64 pixels = size.isValid() ? qint64(size.width()) * size.height() : 0;
        // With too little work left, an empty PictureData of the requested size stands in, so it
        // becomes a placeholder that keeps the picture's place.
        if (pixels > m_pictureWork.pixels) {
            PictureData none;
            none.goalw = twips.width();
            none.goalh = twips.height();
            addPicture(none, run);
            return true;
        }
        m_pictureWork.pixels -= pixels;
    }
    PictureData picture;
    const TResult read = RtfPicture::fromBytes(bytes, &picture, QString(), &m_pictureWork);
    for (const QString &warning : read.warnings())
        warn(warning);
    if (!read) return false;
    // A size given by the caller replaces the file's own. The scale is reset to 100 so the two are
    // not multiplied together.
    if (twips.width() > 0 && twips.height() > 0) {
        picture.goalw = twips.width();
        picture.goalh = twips.height();
        picture.scalex = picture.scaley = 100;
    }
    addPicture(picture, run);
    return true;
}

void TDocumentBuilder::setLineSpacing(QTextBlockFormat &b, LineSpacing rule, int amount)
{
    // Both properties are cleared first, and Single returns before they are set again, so a
    // single-spaced block carries no stored rule.
    b.clearProperty(RichTextProperty::LineSpacingRule);
    b.clearProperty(RichTextProperty::LineSpacingAmount);
    switch (rule) {
    case LineSpacing::Single:
        b.setLineHeight(100, QTextBlockFormat::SingleHeight);
        return;
    case LineSpacing::OneAndHalf:
        b.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
        break;
    case LineSpacing::Double:
        b.setLineHeight(200, QTextBlockFormat::ProportionalHeight);
        break;
    case LineSpacing::Multiple:
        // Multiple is in twentieths of a line: 24 gives 24 x 5 = 120 %. AtLeast and Exactly are in
        // twips: 360 gives 18 points.
        b.setLineHeight(amount * 5.0, QTextBlockFormat::ProportionalHeight);
        break;
    case LineSpacing::AtLeast:
        b.setLineHeight(amount / 20.0, QTextBlockFormat::MinimumHeight);
        break;
    case LineSpacing::Exactly:
        b.setLineHeight(amount / 20.0, QTextBlockFormat::FixedHeight);
        break;
    }
    b.setProperty(RichTextProperty::LineSpacingRule, int(rule));
    b.setProperty(RichTextProperty::LineSpacingAmount, amount);
}

void TDocumentBuilder::setLineMultiple(QTextBlockFormat &b, qreal percent)
{
    percent = qBound(5.0, percent, 10000.0);
    // Matching within 0.05 lets percentages taken from files, such as 100.02, still pick the named
    // spacings.
    const auto is = [percent](qreal p) { return qAbs(percent - p) < 0.05; };
    if (is(100)) {
        setLineSpacing(b, LineSpacing::Single, 0);
    } else if (is(150)) {
        setLineSpacing(b, LineSpacing::OneAndHalf, 0);
    } else if (is(200)) {
        setLineSpacing(b, LineSpacing::Double, 0);
    } else {
        // The rule stores rounded twentieths, while the shown height keeps the exact percent. For
        // example, 107.9 % stores qRound(21.58) = 22 but is shown at 107.9 %.
        setLineSpacing(b, LineSpacing::Multiple, qRound(percent / 5));
        b.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
    }
}

int TDocumentBuilder::bulletStyle(QChar bullet)
{
    switch (bullet.unicode()) {
    case 'o':
    case 0x25E6: // white bullet
    case 0x25CB: // white circle
    case 0xF06F: // "o" of a symbol font
        return QTextListFormat::ListCircle;
    case 0x25AA: // small black square
    case 0x25A0: // black square
    case 0xF0A7: // the Wingdings square
    case 0xF06E: // the Wingdings filled square
    case 0xA7: // the same square read without its font
        return QTextListFormat::ListSquare;
    default:
        // Every character not listed above, including the ordinary bullet, gives a disc.
        return QTextListFormat::ListDisc;
    }
}

void TDocumentBuilder::addPageBreak()
{
    if (m_inline > 0) return;
    // When nothing of the paragraph is on the current page yet, the whole paragraph moves to the
    // next page instead of splitting the block.
    if (m_fresh || paragraphIsEmpty()) {
        // Nothing of the paragraph is on the page before: all of it goes to the next.
        if (m_fresh) {
            m_breakBefore = true;
            m_sectionBreak = false; // a page break of its own, whatever the section does
            return;
        }
        // The paragraph has begun but holds no text, so the break is put on its own block.
        QTextBlockFormat f = m_cursor.blockFormat();
        f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        m_cursor.setBlockFormat(f);
        return;
    }
    // The rest of the paragraph goes on in one of its own on the next page.
    QTextBlockFormat f = m_cursor.blockFormat();
    f.setPageBreakPolicy(f.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    f.setObjectIndex(-1); // not another item of the paragraph's list
    m_cursor.insertBlock(f, m_cursor.charFormat());
}

// Paragraphs end implicitly: the next beginParagraph(), insertBlock() or table closes them.
void TDocumentBuilder::endParagraph() { }

bool TDocumentBuilder::paragraphIsEmpty() const
{
    // A block's length includes its separator, so a length of 1 means no text.
    return m_fresh || m_cursor.block().length() <= 1;
}

void TDocumentBuilder::beginInline()
{
    if (m_inline++ == 0) m_inlineLines = m_fresh ? 0 : 1;
    if (m_fresh) beginParagraph(QTextBlockFormat());
}

void TDocumentBuilder::endInline()
{
    // Calls without a matching beginInline() cannot drive the depth below zero.
    if (m_inline > 0) --m_inline;
}

// ---- tables --------------------------------------------------------------------

QTextTable *TDocumentBuilder::makeTable(const QTextTableFormat &format, int columns)
{
    // A table inside a text box is read as lines of the box's paragraph.
    if (m_inline > 0) return nullptr;
    // m_tables also holds the null entries of tables read as paragraphs, so they count toward the
    // depth.
    if (int(m_tables.size()) >= MaxTableDepth) {
        warn(QStringLiteral("Tables nested more than %1 deep are shown as paragraphs.")
                 .arg(MaxTableDepth));
        return nullptr;
    }
    // Each table is charged one row of cells up front, because insertTable() makes one row.
    if (m_tableCount >= MaxTables || m_cellBudget < columns) {
        warn(QStringLiteral("The document has too many tables; the rest are shown as "
                            "paragraphs."));
        return nullptr;
    }
    ++m_tableCount;
    m_cellBudget -= columns;
    // A table goes in at the end of the paragraph before it, with no empty
    // paragraph between: Qt ends that paragraph at the table's frame.
    QTextTableFormat f = format;
    const bool sectionStart = m_breakBefore && m_sectionBreak;
    const bool ownBreak = f.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
    if (m_breakBefore) {
        // Unlike beginParagraph(), this replaces the policy outright instead of adding to it.
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_breakBefore = false;
    }
    QList<QTextLength> widths = f.columnWidthConstraints();
    if (widths.size() != columns) {
        // Missing widths are padded with variable lengths and extra ones are cut, so the
        // constraints match the column count.
        widths.resize(columns, QTextLength(QTextLength::VariableLength, 0));
        f.setColumnWidthConstraints(widths);
    }
    QTextTable *table = m_cursor.insertTable(1, columns, f);
    if (sectionStart) noteSectionStart(table, ownBreak);
    return table;
}

void TDocumentBuilder::beginTable(const QTextTableFormat &format, int columns)
{
    TableState t;
    // The column count is clamped to 1..MaxColumns before anything is charged. An entry is pushed
    // even when makeTable() returns null, so endTable() always pops the entry of its own table.
    t.table = makeTable(format, qBound(1, columns, MaxColumns));
    if (t.table) {
        const int n = t.table->columns();
        t.mergeStart = QList<int>(n, -1);
        t.mergeEnd = QList<int>(n, -1);
        t.mergeWidth = QList<int>(n, 1);
    }
    m_tables.push_back(t);
}

void TDocumentBuilder::beginRow()
{
    if (m_tables.empty()) return;
    TableState &t = m_tables.back();
    if (!t.table) return;
    QTextTable *table = t.table;
    // Rows come in growing batches, unused ones go at the end: each change of
    // a table's shape rebuilds its grid, which for one row at a time costs
    // the square of the rows.
    if (t.row + 1 >= table->rows()) {
        const int more = int(
            qMin<qint64>(qBound(1, table->rows(), 256), m_cellBudget / qMax(1, table->columns())));
        // When no row can be paid for, the table is closed as it stands. The cursor moves past it,
        // and the rest of its rows are read as paragraphs because t.table becomes null.
        if (more < 1) {
            warn(QStringLiteral("The document has too many table cells; the rest are shown as "
                                "paragraphs."));
            finishTable(t);
            m_cursor.setPosition(table->lastPosition() + 1);
            m_fresh = true;
            t.table = nullptr;
            return;
        }
        m_cellBudget -= qint64(more) * table->columns();
        table->appendRows(more);
    }
    ++t.row;
    t.column = 0;
}

void TDocumentBuilder::skipCells(int count)
{
    if (m_tables.empty() || !m_tables.back().table) return;
    // Negative counts are ignored. Columns skipped past the grid are clamped by beginCell().
    m_tables.back().column += qMax(0, count);
}

void TDocumentBuilder::closeRowMerge(TableState &t, int column)
{
    // A merge is recorded only if it covers more than one row or more than one column; a single
    // cell needs none.
    if (t.mergeStart[column] >= 0
        && (t.mergeEnd[column] > t.mergeStart[column] || t.mergeWidth[column] > 1))
        t.merges << QRect(column, t.mergeStart[column], t.mergeWidth[column],
            t.mergeEnd[column] - t.mergeStart[column] + 1);
    t.mergeStart[column] = t.mergeEnd[column] = -1;
    t.mergeWidth[column] = 1;
}

void TDocumentBuilder::beginCell(
    int columnSpan, int rowSpan, RowMerge rowMerge, const QTextTableCellFormat &format)
{
    if (m_tables.empty()) return;
    TableState &t = m_tables.back();
    if (!t.table) return; // read as paragraphs: each of the cell's paragraphs is one
    // A cell that arrives without a row opens one implicitly.
    if (t.row < 0) beginRow();
    if (!t.table) return;
    QTextTable *table = t.table;
    columnSpan = qMax(1, columnSpan);
    // A row with more cells than the grid widens the table.
    const int needed = t.column + columnSpan;
    // Widening is charged for every row the table already has, including spare rows from
    // beginRow()'s batches. If the budget cannot pay, the grid stays as it is and the cell is
    // squeezed into the last columns below. For example, a span of 3 at column 2 of a 3-column
    // table needs 5 columns, so 2 are added.
    if (needed > table->columns()) {
        const int add = qMin(needed, MaxColumns) - table->columns();
        if (add > 0 && m_cellBudget >= qint64(add) * table->rows()) {
            m_cellBudget -= qint64(add) * table->rows();
            table->appendColumns(add);
            QTextTableFormat f = table->format();
            QList<QTextLength> widths = f.columnWidthConstraints();
            widths.resize(table->columns(), QTextLength(QTextLength::VariableLength, 0));
            f.setColumnWidthConstraints(widths);
            table->setFormat(f);
            t.mergeStart.resize(table->columns(), -1);
            t.mergeEnd.resize(table->columns(), -1);
            t.mergeWidth.resize(table->columns(), 1);
        }
    }
    // Clamping makes a cell past the grid land in the last column, with its span cut to fit.
    const int column = qMin(t.column, table->columns() - 1);
    columnSpan = qMin(columnSpan, table->columns() - column);

    switch (rowMerge) {
    case RowMerge::Continue:
        // A continuation extends the merge only if that merge reached the row just above.
        // Otherwise the cell starts a merge of its own.
        if (t.mergeStart[column] >= 0 && t.mergeEnd[column] == t.row - 1) {
            t.mergeEnd[column] = t.row;
            break;
        }
        [[fallthrough]]; // nothing above to continue: a cell of its own
    case RowMerge::Start:
        closeRowMerge(t, column);
        t.mergeStart[column] = t.mergeEnd[column] = t.row;
        t.mergeWidth[column] = columnSpan;
        break;
    case RowMerge::None:
        // A plain cell ends any row merge open under each column it covers. Explicit spans are
        // recorded as given and clipped later in finishTable().
        for (int c = column; c < column + columnSpan; ++c)
            closeRowMerge(t, c);
        if (rowSpan > 1 || columnSpan > 1)
            t.merges << QRect(column, t.row, columnSpan, qMax(1, rowSpan));
        break;
    }

    QTextTableCell cell = table->cellAt(t.row, column);
    // An empty format would replace the cell's inherited properties with none, so it is not
    // applied.
    if (format.propertyCount() > 0) cell.setFormat(format);
    m_cursor = cell.firstCursorPosition();
    // m_cellStart stops beginParagraph() from putting the paragraph mark's format over the cell's
    // first block.
    m_fresh = true;
    m_cellStart = true;
    t.column = column + columnSpan;
}

void TDocumentBuilder::finishTable(TableState &t)
{
    QTextTable *table = t.table;
    if (!table) return;
    // Only rows that cells actually reached are kept; the spare rows from the batches are removed
    // at the end.
    const int used = qMax(1, t.row + 1);
    for (int c = 0; c < t.mergeStart.size(); ++c)
        closeRowMerge(t, c);
    // Spans reaching below the last row are cut to it; merges that overlap
    // one made before stay apart.
    std::vector<bool> taken(size_t(table->rows()) * size_t(table->columns()), false);
    qint64 allowed = qMax<qint64>(64, MergeWork / qMax(1, table->rows() * table->columns()));
    for (QRect r : std::as_const(t.merges)) {
        // Clipping to the used rows cuts spans that reach below the last row read. A merge clipped
        // down to one cell is dropped.
        r &= QRect(0, 0, table->columns(), used);
        if (r.isEmpty() || (r.width() == 1 && r.height() == 1)) continue;
        bool free = true;
        for (int y = r.top(); y <= r.bottom() && free; ++y)
            for (int x = r.left(); x <= r.right() && free; ++x)
                free = !taken[size_t(y) * size_t(table->columns()) + size_t(x)];
        if (!free) continue;
        if (allowed-- <= 0) {
            warn(QStringLiteral("A table has too many merged cells; some are shown apart."));
            break;
        }
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                taken[size_t(y) * size_t(table->columns()) + size_t(x)] = true;
        table->mergeCells(r.y(), r.x(), r.height(), r.width());
    }
    t.merges.clear();
    // removeRows() runs after mergeCells(), and no merge reaches past the used rows, so none is
    // cut by the removal.
    if (table->rows() > used) table->removeRows(used, table->rows() - used);
}

void TDocumentBuilder::setHeaderRowCount(int count)
{
    if (m_tables.empty() || !m_tables.back().table) return;
    QTextTable *table = m_tables.back().table;
    QTextTableFormat f = table->format();
    // The count is clamped to the rows read so far, so a header cannot claim rows that do not
    // exist.
    f.setHeaderRowCount(qBound(0, count, m_tables.back().row + 1));
    table->setFormat(f);
}

void TDocumentBuilder::endTable()
{
    if (m_tables.empty()) return;
    // The state is copied before the pop because finishTable() still needs it.
    TableState t = m_tables.back();
    m_tables.pop_back();
    if (!t.table) return;
    finishTable(t);
    // The position just past the table's last cell is the block Qt places after the table. Marking
    // it fresh makes the next paragraph reuse that block.
    m_cursor.setPosition(t.table->lastPosition() + 1);
    m_fresh = true;
    m_cellStart = false;
}

void TDocumentBuilder::appendDocument(const QTextDocument &other)
{
    // An empty document adds nothing, not even a separating paragraph.
    if (other.isEmpty()) return;
    m_cursor.movePosition(QTextCursor::End);
    // When the last paragraph already has content, a new empty block keeps the appended content
    // out of it.
    if (!m_fresh) m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    m_cursor.insertFragment(QTextDocumentFragment(&other));
    m_fresh = false;
}
