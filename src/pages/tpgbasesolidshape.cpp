/*
 * Keeps a shape's rectangle in inches and converts it to device units at a given resolution; a
 * change is reported only when the rectangle actually differs.
 */
#include "tpgbasesolidshape.h"

void TPgBaseSolidShape::SetRect(const TPgRectF &inches)
{
    if (inches == m_rect) return;
    m_rect = inches;
    Changed();
}

QRect TPgBaseSolidShape::DeviceRect(int ppiX, int ppiY) const
{
    // Each edge is rounded on its own and the size is taken from the rounded edges: at 600 ppi,
    // left 0.5 and right 1.2501 give 300 and 750, width 450.
    const int l = pgRound(ppiX * m_rect.left);
    const int t = pgRound(ppiY * m_rect.top);
    const int r = pgRound(ppiX * m_rect.right);
    const int b = pgRound(ppiY * m_rect.bottom);
    return QRect(l, t, r - l, b - t);
}

void TPgBaseSolidShape::Offset(TPgMeasurement unit, double dx, double dy)
{
    SetRect(OffsetRect(m_rect, ConvertValue(unit, pgInches, dx), ConvertValue(unit, pgInches, dy)));
}

TPgCornerPoints TPgBaseSolidShape::OutlineCorners(int ppi) const
{
    const QRect r = DeviceRect(ppi, ppi);
    return RectToCorners(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
}
