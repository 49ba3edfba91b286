/*
 * Holds the shadow's colour, visibility and width. Each setter calls the change callback only when
 * its value really changes. The shadow is painted as two filled strips, one beside the right edge
 * and one under the bottom edge.
 */
#include "tpgshadow.h"

#include <QPainter>

TPgShadow::TPgShadow(TPgValue::ChangeCallback onChange)
    : m_onChange(std::move(onChange))
{
}

void TPgShadow::SetColor(const QColor &c)
{
    if (c == m_color) return;
    m_color = c;
    changed();
}

void TPgShadow::SetVisible(bool on)
{
    if (on == m_visible) return;
    m_visible = on;
    changed();
}

void TPgShadow::SetWidth(int w)
{
    if (w == m_width) return;
    m_width = w;
    changed();
}

void TPgShadow::Assign(const TPgShadow &other)
{
    m_color = other.m_color;
    m_visible = other.m_visible;
    m_width = other.m_width;
    // Notifies even when every property already matched.
    changed();
}

void TPgShadow::DrawShadow(QPainter &painter, int l, int t, int r, int b) const
{
    if (!m_visible || m_width <= 0) return;
    painter.save();
    // With clipping off and only the translation left, the strips fall outside the page yet stay
    // exactly the given number of device pixels wide, whatever scale the painter had.
    painter.setClipping(false);
    const QTransform tr = painter.worldTransform();
    painter.setWorldTransform(QTransform::fromTranslate(tr.dx(), tr.dy()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // With width 3 and a page of (0, 0, 100, 200), the right strip covers x 101..103 and y 4..200,
    // and the bottom strip covers x 4..103 and y 201..203.
    const int w = m_width;
    // Each strip lies beside the page, moved one pixel right and down.
    painter.fillRect(QRect(QPoint(r + 1, t + w + 1), QPoint(r + w, b)), m_color);
    painter.fillRect(QRect(QPoint(l + w + 1, b + 1), QPoint(r + w, b + w)), m_color);
    painter.restore();
}

void TPgShadow::changed()
{
    // An empty callback makes a change silent.
    if (m_onChange) m_onChange();
}
