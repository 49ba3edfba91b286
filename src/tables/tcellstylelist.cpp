/*
 * Keeps a table's cell styles in order, with a lazily rebuilt index from (row, column) to each
 * cell's first style. Appending updates the index in place; removing or changing styles only marks
 * it stale for the next lookup.
 */
#include "tcellstylelist.h"

void TCellStyleList::clear()
{
    m_styles.clear();
    m_index.clear();
    m_indexed = true;
}

void TCellStyleList::append(const TCellStyle &style)
{
    m_styles.append(style);
    const quint64 k = key(style.row, style.column);
    // A repeated cell keeps its earlier style in the index.
    if (m_indexed && !m_index.contains(k)) m_index.insert(k, int(m_styles.size()) - 1);
}

void TCellStyleList::reindex() const
{
    if (m_indexed) return;
    m_index.clear();
    m_index.reserve(m_styles.size());
    // From the back, so that the first style of a cell is the one kept.
    for (int i = int(m_styles.size()) - 1; i >= 0; --i)
        m_index.insert(key(m_styles[i].row, m_styles[i].column), i);
    m_indexed = true;
}

const TCellStyle *TCellStyleList::find(int row, int column) const
{
    if (m_styles.isEmpty()) return nullptr;
    reindex();
    const auto it = m_index.constFind(key(row, column));
    // A cell without its own style takes the list's last style.
    return it != m_index.constEnd() ? &m_styles[*it] : &m_styles.constLast();
}

TCellStyle *TCellStyleList::findOwn(int row, int column)
{
    reindex();
    const auto it = m_index.constFind(key(row, column));
    // Unlike find(), there is no fallback: nullptr when the cell has no style of its own.
    return it != m_index.constEnd() ? &m_styles[*it] : nullptr;
}

void TCellStyleList::removeIf(const std::function<bool(const TCellStyle &)> &drop)
{
    if (m_styles.removeIf(drop) > 0) m_indexed = false;
}

void TCellStyleList::changeAll(const std::function<void(TCellStyle &)> &change)
{
    for (TCellStyle &style : m_styles)
        change(style);
    // Always stale afterwards, since change may alter a style's row or column.
    m_indexed = false;
}
