/*
 * Supplies the fixed page geometries of the exports and the loop that drives a TFormatRange one
 * page at a time. RenderPage asks the range to draw from m_first and records where it stopped, and
 * Advance moves the start there. Calls must therefore alternate RenderPage then Advance, and
 * Percent reads progress from the same two positions.
 */
#include "texportpageloop.h"

#include "tformatrange.h"

#include <QPainter>

namespace {
constexpr int TwipsPerInch = 1440;
constexpr int Inset = 20;
} // namespace

TExportPageGeometry TExportPageGeometry::ImagePages()
{
    return { QSize(693, 950), QRect(QPoint(Inset, Inset), QPoint(673 - 1, 930 - 1)) };
}

TExportPageGeometry TExportPageGeometry::PdfPages()
{
    return { QSize(693, 950), QRect(QPoint(Inset, Inset), QPoint(693 - 1, 950 - 1)) };
}

TExportPageGeometry TExportPageGeometry::Slide(QSize size)
{
    return { size,
        QRect(QPoint(Inset, Inset), QPoint(size.width() - Inset - 1, size.height() - Inset - 1)) };
}

QRect TExportPageGeometry::layoutTwips(int dpiX, int dpiY) const
{
    // A zero or negative resolution falls back to 96, so the divisions below never divide by zero.
    dpiX = dpiX > 0 ? dpiX : 96;
    dpiY = dpiY > 0 ? dpiY : 96;
    const int left = layoutPixels.left() * TwipsPerInch / dpiX;
    const int top = layoutPixels.top() * TwipsPerInch / dpiY;
    // QRect's right and bottom are inclusive, so one is added before scaling and taken off after:
    // at 96 dpi, right pixel 672 gives 673 × 1440 / 96 = 10095, stored as 10094.
    const int right = (layoutPixels.right() + 1) * TwipsPerInch / dpiX;
    const int bottom = (layoutPixels.bottom() + 1) * TwipsPerInch / dpiY;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

TExportPageLoop::TExportPageLoop(TFormatRange &range, const QRect &layoutTwips)
    : m_range(range)
    , m_layout(layoutTwips)
    , m_length(range.length())
{
}

int TExportPageLoop::RenderPage(QPainter &painter)
{
    m_next = m_range.render(&painter, m_layout, m_first, m_length);
    m_rendered = true;
    return m_next;
}

bool TExportPageLoop::Advance()
{
    // Refuses to move on before the page is rendered or once Done() holds, which includes a render
    // that stopped at or before m_first; the loop ends there instead of repeating a page.
    if (!m_rendered || Done()) return false;
    m_first = m_next;
    ++m_page;
    m_rendered = false;
    return true;
}

int TExportPageLoop::Percent() const
{
    if (m_length <= 0) return 100;
    // The position is clamped to 0..length and scaled in 64 bits so that done × 100 cannot
    // overflow: 250 of 1000 gives 25.
    const qint64 done = qBound(0, m_rendered ? m_next : m_first, m_length);
    return int(done * 100 / m_length);
}
