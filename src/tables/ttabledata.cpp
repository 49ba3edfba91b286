/*
 * Keeps the table in flat row-major lists: texts at row × columns + column, one width per column
 * and one height per row. A style list is kept in step with the cells through every change of
 * size, header or order. Header state comes from the two flags, not from the cells; the styles
 * carry colour, font choice and alignment, and header changes rewrite the styles they affect. Row
 * heights can be fitted to text measured with the same wrapping the renderer uses.
 */
#include "ttabledata.h"

#include "tcelltext_p.h"

#include <numeric>

QFont TTableData::defaultFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    return font;
}

// Members take their declared defaults before this body runs, so both header flags are on and the
// header colour is set when resetStyles() builds the default styles.
TTableData::TTableData()
    : m_headerFont(defaultFont())
    , m_bodyFont(defaultFont())
{
    m_texts.resize(m_rows * m_columns);
    m_widths.fill(DefaultColumnWidth, m_columns);
    m_heights.fill(DefaultRowHeight, m_rows);
    resetStyles();
}

bool TTableData::contains(int row, int column) const
{
    return row >= 0 && row < m_rows && column >= 0 && column < m_columns;
}

// ---- size ---------------------------------------------------------------------------------

void TTableData::setColumnCount(int count)
{
    // The count is clamped before it is compared, so a request that clamps to the current count
    // changes nothing.
    count = qBound(1, count, MaxCount);
    if (count == m_columns) return;
    // Changing the column count changes the row stride, so the texts are copied into a fresh list.
    // Going from 3 columns to 2 moves cell (1,1) from index 4 to index 3. Texts of dropped columns
    // are left out, and new cells stay empty.
    QStringList texts(m_rows * count);
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < qMin(count, m_columns); ++c)
            texts[r * count + c] = m_texts[index(r, c)];
    const int old = m_columns;
    m_texts = std::move(texts);
    m_columns = count;
    m_widths.resize(count, DefaultColumnWidth);
    // Styles of dropped columns are removed, and each new cell gets its default style, keeping one
    // style per cell.
    m_styles.removeIf([count](const TCellStyle &s) { return s.column >= count; });
    for (int c = old; c < count; ++c)
        for (int r = 0; r < m_rows; ++r)
            m_styles.append(defaultStyle(r, c));
}

void TTableData::setRowCount(int count)
{
    count = qBound(1, count, MaxCount);
    if (count == m_rows) return;
    const int old = m_rows;
    // Rows are the outer order, so resizing keeps every existing text in place and only adds or
    // cuts whole rows at the end.
    m_texts.resize(count * m_columns);
    m_rows = count;
    m_heights.resize(count, DefaultRowHeight);
    m_styles.removeIf([count](const TCellStyle &s) { return s.row >= count; });
    for (int r = old; r < count; ++r)
        for (int c = 0; c < m_columns; ++c)
            m_styles.append(defaultStyle(r, c));
}

QString TTableData::text(int row, int column) const
{
    return contains(row, column) ? m_texts[index(row, column)] : QString();
}

void TTableData::setText(int row, int column, const QString &text)
{
    if (contains(row, column)) m_texts[index(row, column)] = text;
}

void TTableData::setColumnWidth(int column, int width)
{
    if (column >= 0 && column < m_columns)
        m_widths[column] = qBound(MinColumnWidth, width, MaxColumnWidth);
}

void TTableData::setRowHeight(int row, int height)
{
    if (row >= 0 && row < m_rows) m_heights[row] = qBound(MinRowHeight, height, MaxRowHeight);
}

int TTableData::columnLeft(int column) const
{
    // Sums the widths of the columns before column; with widths 64, 64 and 80, columnLeft(2) is
    // 128. The bound makes column m_columns, or anything past it, give the full width, which
    // size() relies on.
    return std::accumulate(m_widths.cbegin(), m_widths.cbegin() + qBound(0, column, m_columns), 0);
}

int TTableData::rowTop(int row) const
{
    return std::accumulate(m_heights.cbegin(), m_heights.cbegin() + qBound(0, row, m_rows), 0);
}

QSize TTableData::size() const
{
    return QSize(columnLeft(m_columns), rowTop(m_rows));
}

// ---- headers, fonts and colours -----------------------------------------------------------

bool TTableData::isHeaderCell(int row, int column) const
{
    // Row 0 or column 0 is a header cell only while its flag is on; the corner cell is one under
    // either flag.
    return (m_headerRow && row == 0) || (m_headerColumn && column == 0);
}

void TTableData::styleHeaderCells()
{
    // Only colour and font change; alignments are kept.
    m_styles.changeAll([this](TCellStyle &s) {
        if (!isHeaderCell(s.row, s.column)) return;
        s.colour = m_headerColour;
        s.font = TCellFont::Header;
    });
}

void TTableData::setHeaderRow(bool on)
{
    if (on == m_headerRow) return;
    m_headerRow = on;
    if (on) {
        styleHeaderCells();
        return;
    }
    m_styles.changeAll([this](TCellStyle &s) {
        // Only row-0 cells that stop being headers change; the corner cell stays a header while
        // the header column is on.
        if (s.row != 0 || isHeaderCell(s.row, s.column)) return;
        s.colour = bodyColour();
        s.font = TCellFont::Body;
    });
}

void TTableData::setHeaderColumn(bool on)
{
    if (on == m_headerColumn) return;
    m_headerColumn = on;
    if (on) {
        styleHeaderCells();
        return;
    }
    m_styles.changeAll([this](TCellStyle &s) {
        if (s.column != 0 || isHeaderCell(s.row, s.column)) return;
        s.colour = bodyColour();
        s.font = TCellFont::Body;
    });
}

void TTableData::setHeaderFont(const QFont &font)
{
    m_headerFont = font;
    m_styles.changeAll([this](TCellStyle &s) {
        // Only the font choice changes; the font itself lives once in m_headerFont and reaches
        // cells through fontOf().
        if (isHeaderCell(s.row, s.column)) s.font = TCellFont::Header;
    });
}

void TTableData::setBodyFont(const QFont &font)
{
    m_bodyFont = font;
    m_styles.changeAll([this](TCellStyle &s) {
        if (!isHeaderCell(s.row, s.column)) s.font = TCellFont::Body;
    });
}

void TTableData::setHeaderColour(const QColor &colour)
{
    m_headerColour = colour;
    styleHeaderCells();
}

// ---- styles -------------------------------------------------------------------------------

TCellStyle TTableData::defaultStyle(int row, int column) const
{
    TCellStyle s;
    s.row = row;
    s.column = column;
    if (isHeaderCell(row, column)) {
        s.colour = m_headerColour;
        s.font = TCellFont::Header;
        // Only the header row is centred; header-column cells below it are left-aligned, and the
        // corner cell is centred while the header row is on.
        s.alignment = m_headerRow && row == 0 ? TCellAlignment::Centre : TCellAlignment::Left;
    } else {
        s.colour = bodyColour();
        s.font = TCellFont::Body;
        s.alignment = TCellAlignment::Left;
    }
    return s;
}

TCellStyle TTableData::styleAt(int row, int column) const
{
    const TCellStyle *s = m_styles.find(row, column);
    // find() falls back to the last style for cells without their own, so only an empty list
    // reaches this default. The copy's row and column are set to the cell that was asked for.
    if (!s) return defaultStyle(row, column);
    TCellStyle style = *s;
    style.row = row;
    style.column = column;
    return style;
}

void TTableData::resetStyles()
{
    m_styles.clear();
    for (int r = 0; r < m_rows; ++r)
        for (int c = 0; c < m_columns; ++c)
            m_styles.append(defaultStyle(r, c));
}

void TTableData::setCellColour(int row, int column, const QColor &colour)
{
    // findOwn() returns only the cell's own style; when the cell has none, nothing changes.
    if (TCellStyle *s = m_styles.findOwn(row, column)) s->colour = colour;
}

void TTableData::setColumnColour(int column, const QColor &colour)
{
    if (column < 0 || column >= m_columns) return;
    // Cells from row 1 down are coloured while there is a header row, otherwise from row 0.
    const int first = m_headerRow ? 1 : 0;
    m_styles.changeAll([&](TCellStyle &s) {
        if (s.column == column && s.row >= first) s.colour = colour;
    });
}

void TTableData::setRowColour(int row, const QColor &colour)
{
    if (row < 0 || row >= m_rows) return;
    const int first = m_headerColumn ? 1 : 0;
    m_styles.changeAll([&](TCellStyle &s) {
        if (s.row == row && s.column >= first) s.colour = colour;
    });
}

void TTableData::setAlignment(int row, int column, TCellAlignment alignment)
{
    if (TCellStyle *s = m_styles.findOwn(row, column)) s->alignment = alignment;
}

// ---- moves --------------------------------------------------------------------------------

namespace {
// Where index ends up when the item at from moves to to.
int movedIndex(int index, int from, int to)
{
    // Moving from 1 to 3: index 1 becomes 3, indexes 2 and 3 become 1 and 2, and the others stay.
    // Moving from 3 to 1 turns 1 and 2 into 2 and 3.
    if (index == from) return to;
    if (from < to && index > from && index <= to) return index - 1;
    if (to < from && index >= to && index < from) return index + 1;
    return index;
}
} // namespace

void TTableData::moveColumn(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_columns || to >= m_columns) return;
    for (int r = 0; r < m_rows; ++r) {
        // Rows before r are already whole, and after the removal row r is one entry short, so
        // index(r, to) names the slot that puts the text at column to.
        const QString moved = m_texts[index(r, from)];
        m_texts.remove(index(r, from));
        m_texts.insert(index(r, to), moved);
    }
    m_widths.move(from, to);
    m_styles.changeAll([&](TCellStyle &s) { s.column = movedIndex(s.column, from, to); });
}

void TTableData::moveRow(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_rows || to >= m_rows) return;
    // The row is taken out whole, then its cells are inserted one by one at row to's positions in
    // the shortened list.
    QStringList row = m_texts.mid(index(from, 0), m_columns);
    m_texts.remove(index(from, 0), m_columns);
    for (int c = 0; c < m_columns; ++c)
        m_texts.insert(index(to, c), row[c]);
    m_heights.move(from, to);
    m_styles.changeAll([&](TCellStyle &s) { s.row = movedIndex(s.row, from, to); });
}

// ---- whole table --------------------------------------------------------------------------

void TTableData::clear()
{
    // Header flags, fonts and colour are left alone, so the default styles follow the current
    // headers.
    m_columns = m_rows = DefaultCount;
    m_texts = QStringList(m_rows * m_columns);
    m_widths.fill(DefaultColumnWidth, m_columns);
    m_heights.fill(DefaultRowHeight, m_rows);
    resetStyles();
}

TTableContents TTableData::contents() const
{
    return TTableContents { m_columns, m_rows, m_texts };
}

void TTableData::setContents(const TTableContents &contents)
{
    // The asserts hold only in debug builds; otherwise the counts are clamped, and resize() pads
    // or cuts the texts to the clamped size.
    Q_ASSERT(contents.columns >= 1 && contents.columns <= MaxCount);
    Q_ASSERT(contents.rows >= 1 && contents.rows <= MaxCount);
    Q_ASSERT(contents.cells.size() == contents.columns * contents.rows);
    m_columns = qBound(1, contents.columns, MaxCount);
    m_rows = qBound(1, contents.rows, MaxCount);
    m_texts = contents.cells;
    m_texts.resize(m_rows * m_columns);
    // resize() keeps the widths and heights of columns and rows that remain.
    m_widths.resize(m_columns, DefaultColumnWidth);
    m_heights.resize(m_rows, DefaultRowHeight);
    resetStyles();
}

// ---- row heights --------------------------------------------------------------------------

int TTableData::neededRowHeight(int row) const
{
    if (row < 0 || row >= m_rows) return DefaultRowHeight;
    // A header row gets no fitting; returning its current height leaves it unchanged in
    // fitRowHeight().
    if (m_headerRow && row == 0) return m_heights[row];
    int needed = DefaultRowHeight;
    // Header-column cells are skipped. Each body cell wraps into its column's width minus two, in
    // its style's font. A 64-wide column wraps at 62 pixels, and three lines of a font 13.2 pixels
    // high need 40.
    for (int c = m_headerColumn ? 1 : 0; c < m_columns; ++c) {
        const QString &t = m_texts[index(row, c)];
        if (t.isEmpty()) continue;
        const QFont font = fontOf(styleAt(row, c).font);
        needed = qMax(needed, TCellText::wrappedHeight(t, font, TCellText::textWidth(m_widths[c])));
    }
    // Clamped, so a very long text gives at most MaxRowHeight.
    return qBound(MinRowHeight, needed, MaxRowHeight);
}

void TTableData::fitRowHeight(int row)
{
    if (row >= 0 && row < m_rows) m_heights[row] = neededRowHeight(row);
}

void TTableData::fitRowHeights()
{
    for (int r = 0; r < m_rows; ++r)
        fitRowHeight(r);
}
