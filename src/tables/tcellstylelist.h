#pragma once

#include "tcellstyle.h"

#include <QHash>
#include <QList>

#include <functional>

/// The cell styles of a table, at most one used per cell.
///
/// Looking a cell up takes the first style with its row and column and,
/// when there is none, the last style of the list, so that cells added
/// without a style of their own look like the table's last cell. An empty
/// list has no style for any cell: find() returns null and the callers
/// leave the cell as it is.
class TCellStyleList {
public:
    bool isEmpty() const { return m_styles.isEmpty(); }
    int size() const { return int(m_styles.size()); }
    const QList<TCellStyle> &styles() const { return m_styles; }

    void clear();
    void append(const TCellStyle &style);

    /// The style a cell is drawn with: its own, else the last one; null only
    /// when the list is empty.
    const TCellStyle *find(int row, int column) const;
    /// The cell's own style, for changing it; null when the cell has none.
    TCellStyle *findOwn(int row, int column);

    /// Removes every style for which drop returns true.
    void removeIf(const std::function<bool(const TCellStyle &)> &drop);
    /// Calls change for every style; it may change the style's row and column.
    void changeAll(const std::function<void(TCellStyle &)> &change);

private:
    static quint64 key(int row, int column)
    {
        return (quint64(quint32(row)) << 32) | quint32(column);
    }
    void reindex() const;

    QList<TCellStyle> m_styles;
    /// The index of the first style of each cell; rebuilt after changes.
    mutable QHash<quint64, int> m_index;
    mutable bool m_indexed = true;
};
