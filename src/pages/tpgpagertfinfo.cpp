#include "tpgpagertfinfo.h"

#include "tformatrange.h"
#include "tpgvalue.h"

#include <QPaintDevice>
#include <QPainter>

void TPgPageRtfInfo::SetRange(int first, int last)
{
    m_first = qMax(0, first);
    m_last = qMax(m_first, last);
}

int TPgPageRtfInfo::RenderRichText(QPainter &painter, int ppiX, int ppiY) const
{
    if (!m_control || !painter.isActive() || m_first >= m_last || ppiX <= 0 || ppiY <= 0)
        return m_first;
    const int left = m_rect.Edge(1)->AsTwips();
    const int top = m_rect.Edge(2)->AsTwips();
    int right = m_rect.Edge(3)->AsTwips();
    const int bottom = m_rect.Edge(4)->AsTwips() + 1;
    if (!m_wrap) right = left + (right - left) * 10;
    if (right <= left || bottom <= top) return m_first;
    // The format range maps twips with the device's own resolution; the caller's
    // coordinates may use another (a page picture at 96 per inch drawn for a printer).
    const QPaintDevice *device = painter.device();
    const int deviceX = device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96;
    const int deviceY = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    painter.save();
    painter.scale(qreal(ppiX) / deviceX, qreal(ppiY) / deviceY);
    const int next = m_control->render(
        &painter, QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), m_first, m_last);
    painter.restore();
    return next;
}
