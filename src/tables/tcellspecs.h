#pragma once

#include "tcellstyle.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

/// How the renderer draws one cell: where, in which colours and font, and
/// how its text is laid out.
struct TCellSpecs {
    /// How the text stands in the cell.
    enum class Layout {
        Wrapped, ///< a body cell: word-wrapped from the top, by its alignment
        LineLeft, ///< a cell of the header column: one line, vertically centred, left
        LineCentred, ///< a cell of the header row: one line, centred both ways
    };

    /// The cell in table pixels: left and top are the sums of the widths and
    /// heights before it, right = left + width, bottom = top + height.
    int left = 0, top = 0, right = 0, bottom = 0;
    int row = 0, column = 0;
    /// The outline: black for header cells, silver for body cells.
    QColor penColour;
    TCellAlignment alignment = TCellAlignment::Left;
    QString text;
    QColor brushColour;
    QFont font;
    bool header = false;
    Layout layout = Layout::Wrapped;
    /// The colours of the cell's top and left edge lines, which it shares with
    /// the cells above and to its left: black when either cell is a header cell.
    QColor topEdgeColour, leftEdgeColour;
    /// The last column and the last row also draw their right and bottom edges.
    bool lastColumn = false, lastRow = false;

    QRect rect() const { return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)); }
};
