#pragma once

#include <QString>
#include <QStringList>

/// The texts of a table: its size and its cells, row by row. A table file is
/// read into one of these completely before anything of the table changes.
struct TTableContents {
    int columns = 0;
    int rows = 0;
    QStringList cells; ///< rows × columns texts, row-major

    QString cell(int row, int column) const { return cells.value(row * columns + column); }

    friend bool operator==(const TTableContents &, const TTableContents &) = default;
};
