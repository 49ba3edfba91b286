/*
 * Paints one page of the preview: a white sheet centred between the widget's gutters at 96 pixels
 * per inch times the zoom. The bound page, margins, grid and shadow draw onto it. Setters repaint
 * only when their value changes, an update count holds painting back until the outermost update
 * ends, and ToPage maps widget pixels back to inches.
 */
#include "tpgpaperimage.h"

#include "tpgmargins.h"
#include "tpgpage.h"
#include "tpgpagegrid.h"
#include "tpgshadow.h"

#include <QPainter>

TPgPaperImage::TPgPaperImage(
    TPgMargins *margins, TPgShadow *shadow, TPgPageGrid *grid, QWidget *parent)
    : QWidget(parent)
    , m_margins(margins)
    , m_shadow(shadow)
    , m_grid(grid)
{
}

void TPgPaperImage::EndUpdate()
{
    // An EndUpdate without a matching begin is ignored; the last one repaints.
    if (m_updateCount == 0) return;
    if (--m_updateCount == 0) update();
}

void TPgPaperImage::BindPage(TPgPage *page)
{
    m_page = page;
    // A null page keeps the previous paper size.
    if (page) m_size = page->PageSize();
    update();
}

void TPgPaperImage::SetGutters(int l, int t, int r, int b)
{
    const QMargins g(l, t, r, b);
    if (g == m_gutters) return;
    m_gutters = g;
    update();
}

void TPgPaperImage::SetZoom(int zoom)
{
    if (zoom == m_zoom) return;
    m_zoom = zoom;
    update();
}

void TPgPaperImage::SetShowContent(bool on)
{
    if (on == m_showContent) return;
    m_showContent = on;
    update();
}

QSize TPgPaperImage::PagePixels() const
{
    return PagePixelsOf(m_size, m_zoom);
}

QSize TPgPaperImage::PagePixelsOf(const TPgPageSize &size, int zoom)
{
    // 96 pixels per inch scaled by the zoom percent: an 8.26 by 11.69 inch sheet at zoom 100 gives
    // 792.96 by 1122.24 before pgRound.
    return QSize(pgRound(96 * size.width * zoom / 100.0), pgRound(96 * size.height * zoom / 100.0));
}

QRect TPgPaperImage::PageRect() const
{
    const QSize p = PagePixels();
    // A page wider than the space between the gutters gets a smaller or negative offset and
    // overhangs both sides evenly. For example, width 1000, gutters of 10 and a page of 793 give
    // left = 10 + 187 / 2 = 103.
    const int left
        = m_gutters.left() + (width() - m_gutters.left() - m_gutters.right() - p.width()) / 2;
    const int top
        = m_gutters.top() + (height() - m_gutters.top() - m_gutters.bottom() - p.height()) / 2;
    return QRect(QPoint(left, top), p);
}

QPointF TPgPaperImage::ToPage(const QPoint &pixel) const
{
    const QRect r = PageRect();
    const double scale = 96.0 * m_zoom / 100.0;
    // At zoom 100, a pixel 96 to the right of the sheet's left edge maps to 1.0 inch.
    return QPointF((pixel.x() - r.left()) / scale, (pixel.y() - r.top()) / scale);
}

void TPgPaperImage::paintEvent(QPaintEvent *)
{
    if (IsUpdating()) return;
    QPainter painter(this);
    PaintPaper(painter);
}

void TPgPaperImage::PaintPaper(QPainter &painter, bool fillBackground)
{
    const TPgOrientation o = m_page ? m_page->Orientation() : pgPortrait;
    const QRect pr = PageRect();
    const int lw = pgRound(600 * m_size.width);
    const int lh = pgRound(600 * m_size.height);
    // Nothing is drawn, not even the background, when the sheet or the paper size is empty.
    if (pr.width() <= 0 || pr.height() <= 0 || lw <= 0 || lh <= 0) return;
    painter.save();
    if (fillBackground) painter.fillRect(rect(), m_background);
    // The paper in pixels: white, with a one-pixel black outline.
    painter.translate(pr.topLeft());
    painter.fillRect(QRect(0, 0, pr.width(), pr.height()), Qt::white);
    // Everything on the page is drawn at 600 logical units per inch.
    painter.save();
    // Maps lw by lh logical units onto the sheet's pixels; a width of 8.26 inches gives 4956
    // units.
    painter.scale(double(pr.width()) / lw, double(pr.height()) / lh);
    painter.setClipRect(QRect(0, 0, lw, lh));
    if (m_margins) m_margins->ClipToMargins(painter, m_size, o, 600);
    if (m_page && m_showContent) m_page->DrawPage(painter, 600, 600, m_drawFlag);
    // Resets the clip after the content, so the margins and grid cover the whole sheet rather than
    // only the part inside the margins.
    painter.setClipRect(QRect(0, 0, lw, lh));
    if (m_margins) m_margins->DrawMargins(painter, m_size, o, 600);
    if (m_grid) m_grid->DrawGrid(painter, m_size, 600);
    painter.restore();
    QPen outline(Qt::black);
    // A cosmetic zero-width pen stays one pixel wide at any scale; the rect is one pixel smaller,
    // so the outline lies on the sheet's last row and column.
    outline.setWidth(0);
    outline.setCosmetic(true);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(0, 0, pr.width() - 1, pr.height() - 1));
    if (m_shadow) m_shadow->DrawShadow(painter, 0, 0, pr.width(), pr.height());
    painter.restore();
}
