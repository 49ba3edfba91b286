#pragma once

#include "tcellstylelist.h"
#include "ttablecontents.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

/// The table the table editor builds: its cells' texts, its column widths and
/// row heights, its header row and header column, the header and body fonts,
/// the header and body colours, and a style for every cell.
///
/// Lengths are pixels of 1/96 inch, the size the table takes in a document.
/// Row 0 is the header row while the table has one, column 0 the header
/// column likewise; header cells are drawn with a black outline and in the
/// header font, body cells with a silver one.
///
/// The two fonts are values of their own: cells name the one they use
/// (TCellFont), so changing one font never changes the other. Every change
/// of the size keeps a style for every cell.
class TTableData {
public:
    static constexpr int MaxCount = 100;
    static constexpr int DefaultCount = 5;
    static constexpr int DefaultColumnWidth = 64;
    static constexpr int DefaultRowHeight = 24;
    static constexpr int MinColumnWidth = 10;
    static constexpr int MaxColumnWidth = 600;
    static constexpr int MinRowHeight = 10;
    static constexpr int MaxRowHeight = 1000;

    static QColor defaultHeaderColour() { return QColor(226, 226, 226); }
    static QColor bodyColour() { return Qt::white; }
    /// Arial at 11 pixels, the font both fonts start as.
    static QFont defaultFont();

    /// Five columns and five rows with a header row and column, default sizes and styles.
    TTableData();

    int columnCount() const { return m_columns; }
    int rowCount() const { return m_rows; }
    /// Changes the count (kept to 1..MaxCount). New columns are empty, of the
    /// default width and in their default style; the styles of removed
    /// columns go with them. The same for rows.
    void setColumnCount(int count);
    void setRowCount(int count);

    /// Empty outside the table.
    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);

    int columnWidth(int column) const { return m_widths.value(column); }
    int rowHeight(int row) const { return m_heights.value(row); }
    /// Kept to MinColumnWidth..MaxColumnWidth; nothing outside the table.
    void setColumnWidth(int column, int width);
    /// Kept to MinRowHeight..MaxRowHeight; nothing outside the table.
    void setRowHeight(int row, int height);
    /// The left edge of column, the sum of the widths before it.
    int columnLeft(int column) const;
    int rowTop(int row) const;
    /// The whole table: the sums of the widths and of the heights.
    QSize size() const;

    bool hasHeaderRow() const { return m_headerRow; }
    bool hasHeaderColumn() const { return m_headerColumn; }
    /// Adding a header row gives every header cell the header colour and font;
    /// removing it gives the cells of row 0 that stay no header cell the body
    /// colour and font. Alignments stay. The same for the header column.
    void setHeaderRow(bool on);
    void setHeaderColumn(bool on);
    bool isHeaderCell(int row, int column) const;

    QFont headerFont() const { return m_headerFont; }
    QFont bodyFont() const { return m_bodyFont; }
    /// The font every header cell is drawn in; every header cell takes it.
    void setHeaderFont(const QFont &font);
    /// The font every body cell is drawn in; every body cell takes it.
    void setBodyFont(const QFont &font);
    QColor headerColour() const { return m_headerColour; }
    /// The header colour, given to every header cell.
    void setHeaderColour(const QColor &colour);
    QFont fontOf(TCellFont font) const
    {
        return font == TCellFont::Header ? m_headerFont : m_bodyFont;
    }

    const TCellStyleList &styles() const { return m_styles; }
    /// The style the cell is drawn with (see TCellStyleList::find); with no
    /// styles at all, the default style of the cell.
    TCellStyle styleAt(int row, int column) const;
    /// The default style of a cell: header cells in the header colour and font,
    /// the header row centred, everything else left-aligned on the body colour.
    TCellStyle defaultStyle(int row, int column) const;
    /// Replaces the styles with the default style of every cell.
    void resetStyles();

    /// Background of one cell, of a column's cells below the header row, of a
    /// row's cells right of the header column. Nothing outside the table.
    void setCellColour(int row, int column, const QColor &colour);
    void setColumnColour(int column, const QColor &colour);
    void setRowColour(int row, const QColor &colour);
    void setAlignment(int row, int column, TCellAlignment alignment);

    /// Moves a column with its texts, width and styles to the place of another.
    void moveColumn(int from, int to);
    void moveRow(int from, int to);

    /// Empties every cell, sets five columns of the default width and five rows
    /// of the default height and the default styles. Fonts, header colour and
    /// the header row and column stay.
    void clear();

    TTableContents contents() const;
    /// Takes the size and texts of contents (which must hold 1 to MaxCount
    /// columns and rows): every cell gets its default style, columns and rows
    /// that are new get the default width and height.
    void setContents(const TTableContents &contents);

    /// The height a row needs for its body cells' texts, word-wrapped into
    /// their columns in their fonts, at least DefaultRowHeight. A header row
    /// keeps its height: its text stands on one line.
    int neededRowHeight(int row) const;
    /// Gives row its needed height; every body row for the second.
    void fitRowHeight(int row);
    void fitRowHeights();

private:
    int index(int row, int column) const { return row * m_columns + column; }
    bool contains(int row, int column) const;
    /// Gives every header cell the header colour and font.
    void styleHeaderCells();

    int m_columns = DefaultCount;
    int m_rows = DefaultCount;
    QStringList m_texts; ///< m_rows × m_columns, row-major
    QList<int> m_widths;
    QList<int> m_heights;
    bool m_headerRow = true;
    bool m_headerColumn = true;
    QFont m_headerFont;
    QFont m_bodyFont;
    QColor m_headerColour = defaultHeaderColour();
    TCellStyleList m_styles;
};
