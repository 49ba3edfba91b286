#pragma once

#include <QColor>

/// Which of the table's two fonts a cell is drawn in. The table owns both
/// fonts; a style names one, so changing the header font never touches the
/// body font and the other way round.
enum class TCellFont { Header, Body };

/// How a body cell's text sits in its cell. Header cells ignore it: a header
/// row is centred, a header column left-aligned.
enum class TCellAlignment : int { Left = 0, Right = 1, Centre = 2 };

/// The look of one cell of a table: background, font and alignment.
struct TCellStyle {
    int row = 0; ///< from 0
    int column = 0; ///< from 0
    TCellAlignment alignment = TCellAlignment::Left;
    QColor colour = Qt::white; ///< background
    TCellFont font = TCellFont::Body;

    friend bool operator==(const TCellStyle &, const TCellStyle &) = default;
};
