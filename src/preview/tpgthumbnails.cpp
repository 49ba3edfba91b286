#include "tpgthumbnails.h"

#include "tpgfooter.h"
#include "tpgheader.h"
#include "tpgpage.h"
#include "tpgpreview.h"
#include "tpgthumbnail.h"
#include "tsharedlook.h"

#include <QScrollBar>

#include <algorithm>

TPgThumbnails::TPgThumbnails(QWidget *parent)
    : QScrollArea(parent)
    , m_shadow([this] { repaintThumbnails(); })
{
    m_shadow.SetWidth(2);
    m_canvas = new QWidget;
    m_canvas->setObjectName(QStringLiteral("ThumbnailCanvas"));
    // Growing as pages are added repaints only what it grew by, not the pages shown.
    m_canvas->setAttribute(Qt::WA_StaticContents);
    setWidget(m_canvas);
    setWidgetResizable(false);
    setFrameShape(QFrame::NoFrame);
    resize(240, 115);
    SetColor(palette().color(QPalette::Window));
    TSharedLook::ShareScrollBars(this);
    // Scrolling brings the thumbnails of the pages it shows.
    for (QScrollBar *bar : { horizontalScrollBar(), verticalScrollBar() })
        connect(bar, &QScrollBar::valueChanged, this, [this] { updateVisible(); });
}

TPgThumbnails::~TPgThumbnails()
{
    SetPreview(nullptr);
}

void TPgThumbnails::SetPreview(TPgPreview *preview)
{
    if (preview == m_preview && preview) return;
    clearThumbnails();
    QObject::disconnect(m_destroyedConnection);
    if (m_preview) m_preview->UnregisterControl(this);
    m_preview = preview;
    m_updateCount = 0;
    if (preview) {
        preview->RegisterControl(this);
        // A destroyed preview leaves the strip empty and unbound.
        m_destroyedConnection = connect(preview, &QObject::destroyed, this, [this] {
            m_preview = nullptr;
            m_updateCount = 0;
            clearThumbnails();
        });
        rebuild();
    }
}

void TPgThumbnails::SetCaptionFont(const QFont &font)
{
    if (font == m_captionFont) return;
    m_captionFont = font;
    rebuild();
    repaintThumbnails();
}

void TPgThumbnails::SetGridWidth(int value)
{
    if (value == m_gridWidth || value < 1) return;
    m_gridWidth = value;
    positionThumbnails();
}

void TPgThumbnails::SetHighlight(bool on)
{
    if (on == m_highlight) return;
    m_highlight = on;
    repaintThumbnails();
}

void TPgThumbnails::SetHighlightStyle(TPgHighlightStyle style)
{
    if (style == m_highlightStyle) return;
    m_highlightStyle = style;
    repaintThumbnails();
}

void TPgThumbnails::SetLayout(TPgThumbNailLayout layout)
{
    if (layout == m_layout) return;
    m_layout = layout;
    positionThumbnails();
}

void TPgThumbnails::SetPageCaptions(const QString &pattern)
{
    if (pattern == m_pageCaptions) return;
    m_pageCaptions = pattern;
    repaintThumbnails();
}

void TPgThumbnails::SetPlainPages(bool on)
{
    if (on == m_plainPages) return;
    m_plainPages = on;
    repaintThumbnails();
}

void TPgThumbnails::SetSelectedColor(const QColor &c)
{
    if (c == m_selectedColor) return;
    m_selectedColor = c;
    repaintThumbnails();
}

void TPgThumbnails::SetShowCaption(bool on)
{
    if (on == m_showCaption) return;
    m_showCaption = on;
    rebuild();
    repaintThumbnails();
}

void TPgThumbnails::SetThumbSize(int value)
{
    if (value == m_thumbSize) return;
    m_thumbSize = value;
    rebuild();
    repaintThumbnails();
}

void TPgThumbnails::SetThumbSpacing(int value)
{
    if (value == m_thumbSpacing) return;
    m_thumbSpacing = value;
    rebuild();
    repaintThumbnails();
}

QColor TPgThumbnails::Color() const
{
    return viewport()->palette().color(QPalette::Window);
}

void TPgThumbnails::SetColor(const QColor &c)
{
    for (QWidget *w : { viewport(), m_canvas }) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, c);
        w->setPalette(pal);
        w->setAutoFillBackground(true);
    }
    repaintThumbnails();
}

TPgThumbnail *TPgThumbnails::Thumbnail(int index)
{
    if (index < 0 || index >= ThumbnailCount()) return nullptr;
    return realize(index);
}

int TPgThumbnails::ThumbnailWidgetCount() const
{
    return int(std::count_if(m_thumbs.begin(), m_thumbs.end(), [](auto *t) { return t; }));
}

QRect TPgThumbnails::ThumbnailRect(int index) const
{
    return index >= 0 && index < ThumbnailCount() ? m_rects[size_t(index)] : QRect();
}

int TPgThumbnails::CaptionBand() const
{
    if (!m_showCaption) return 0;
    // A font's height in the platform's sense: minus the character height in pixels.
    const int pixels = m_captionFont.pixelSize() > 0
        ? m_captionFont.pixelSize()
        : qRound(m_captionFont.pointSizeF() * 96.0 / 72.0);
    return 4 + pixels;
}

void TPgThumbnails::clearThumbnails()
{
    for (TPgThumbnail *t : m_thumbs)
        delete t;
    m_thumbs.clear();
    m_rects.clear();
    m_selected = 0;
    m_canvas->resize(0, 0);
}

TPgThumbnail *TPgThumbnails::realize(int index)
{
    TPgThumbnail *&t = m_thumbs[size_t(index)];
    if (!t) {
        t = new TPgThumbnail(this, &m_preview->Margins(), &m_preview->PageGrid(), m_canvas);
        placeThumbnail(index);
        t->show();
    }
    return t;
}

void TPgThumbnails::release(int index)
{
    delete m_thumbs[size_t(index)];
    m_thumbs[size_t(index)] = nullptr;
}

void TPgThumbnails::placeThumbnail(int index)
{
    TPgThumbnail *t = m_thumbs[size_t(index)];
    if (!t) return;
    TPgPage *page = m_preview ? m_preview->GetPage(index + 1) : nullptr;
    // A thumbnail still showing its page as it is keeps its picture.
    t->ShowPage(page);
    const int band = CaptionBand();
    t->SetGutters(m_thumbSpacing, m_thumbSpacing, m_thumbSpacing, m_thumbSpacing + band);
    t->SetZoom(m_thumbSize + 2);
    t->setGeometry(m_rects[size_t(index)]);
    t->SetSelected(index == m_selected);
}

void TPgThumbnails::updateVisible()
{
    if (m_updateCount > 0 || !m_preview) return;
    // The visible part and a viewport's size around it, so that a scroll by less than
    // that finds its thumbnails there.
    const QSize view = viewport()->size();
    const QRect keep = QRect(-m_canvas->pos(), view)
                           .adjusted(-view.width(), -view.height(), view.width(), view.height());
    for (size_t i = 0; i < m_rects.size(); ++i) {
        if (m_rects[i].intersects(keep))
            realize(int(i));
        else if (TPgThumbnail *t = m_thumbs[i]) {
            // Scrolling may come from inside one of them (a click): it goes when it can.
            m_thumbs[i] = nullptr;
            t->hide();
            t->deleteLater();
        }
    }
}

void TPgThumbnails::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    updateVisible();
}

bool TPgThumbnails::pagesShowPageCount() const
{
    if (!m_preview) return false;
    const auto shows = [](const TPgHeaderFooter &band) {
        for (int i = 0; band.Visible() && i < 3; ++i) {
            if (band.Caption(i)->Caption().contains(QLatin1String("{NUMPAGES}"))) return true;
        }
        return false;
    };
    return shows(m_preview->Header()) || shows(m_preview->Footer());
}

void TPgThumbnails::rebuild()
{
    // The thumbnails there are rebound to the new pages; a long document's repagination
    // neither builds its whole strip again nor repaints the pages that stayed as they
    // were. All of them belong to the bound preview (a new preview clears the strip first).
    const int count = m_preview ? m_preview->PageCount() : 0;
    // Headers and footers may show the page count; while a long document's pages are
    // counted, the pages shown stay as they are unless they do.
    const bool countChanged = count != ThumbnailCount() && pagesShowPageCount();
    for (int i = count; i < int(m_thumbs.size()); ++i)
        release(i);
    m_thumbs.resize(size_t(count), nullptr);
    m_rects.resize(size_t(count));
    if (count == 0) m_selected = 0;
    if (m_preview) m_selected = m_preview->CurrentPage() - 1;
    positionThumbnails();
    if (countChanged) repaintThumbnails();
    if (m_preview) {
        m_selected = -2; // forces the selection below to run
        selectIndex(m_preview->CurrentPage() - 1);
    }
}

void TPgThumbnails::sizeThumbnails()
{
    const int band = CaptionBand();
    const int zoom = m_thumbSize + 2;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        const QSize paper
            = TPgPaperImage::PagePixelsOf(m_preview->GetPage(int(i) + 1)->PageSize(), zoom);
        m_rects[i].setSize(
            QSize(paper.width() + 2 * m_thumbSpacing, paper.height() + 2 * m_thumbSpacing + band));
    }
}

void TPgThumbnails::positionThumbnails()
{
    if (!m_preview) return;
    sizeThumbnails();
    int x = 0, y = 0, extentW = 0, extentH = 0;
    for (size_t i = 0; i < m_rects.size(); ++i) {
        QRect &r = m_rects[i];
        r.moveTo(x, y);
        extentW = std::max(extentW, x + r.width());
        extentH = std::max(extentH, y + r.height());
        switch (m_layout) {
        case pgThumbHorz:
            x += r.width() - 1;
            break;
        case pgThumbVert:
            y += r.height() - 1;
            break;
        case pgThumbGrid:
            if ((int(i) + 1) % m_gridWidth == 0) {
                y += r.height() - 1;
                x = 0;
            } else {
                x += r.width() - 1;
            }
            break;
        }
    }
    m_canvas->resize(extentW, extentH);
    for (size_t i = 0; i < m_thumbs.size(); ++i)
        placeThumbnail(int(i));
    updateVisible();
}

void TPgThumbnails::selectIndex(int index)
{
    if (index == m_selected) return;
    if (m_selected >= 0 && m_selected < ThumbnailCount()) {
        if (TPgThumbnail *old = m_thumbs[size_t(m_selected)]) old->SetSelected(false);
    }
    m_selected = index;
    if (index < 0 || index >= ThumbnailCount()) return;
    if (TPgThumbnail *t = m_thumbs[size_t(index)]; t && m_highlight) t->SetSelected(true);
    if (m_preview && m_scrollIntoView) {
        // A column scrolls to the page; sideways (a page wider than the strip) it stays
        // where the reader put it, at first the paper's left edge. A row does the reverse.
        const int keepX = horizontalScrollBar()->value();
        const int keepY = verticalScrollBar()->value();
        ensureRectVisible(m_rects[size_t(index)]);
        if (m_layout == pgThumbVert)
            horizontalScrollBar()->setValue(keepX);
        else if (m_layout == pgThumbHorz)
            verticalScrollBar()->setValue(keepY);
    }
}

void TPgThumbnails::reselect()
{
    const int index = m_preview->CurrentPage() - 1;
    if (index != m_selected) {
        selectIndex(index);
        return;
    }
    // The same page keeps its mark without a repaint (or loses it when highlighting is
    // off) and is scrolled into view again.
    if (index >= 0 && index < ThumbnailCount() && !m_highlight) {
        if (TPgThumbnail *t = m_thumbs[size_t(index)]) t->SetSelected(false);
    }
    m_selected = -2;
    selectIndex(index);
}

void TPgThumbnails::ensureRectVisible(const QRect &rect)
{
    const QRect visible(-m_canvas->pos(), viewport()->size());
    if (visible.contains(rect)) return;
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    if (rect.width() > visible.width())
        h->setValue(rect.center().x() - visible.width() / 2);
    else if (rect.right() > visible.right())
        h->setValue(rect.right() - visible.width() + 1);
    else if (rect.left() < visible.left())
        h->setValue(rect.left());
    if (rect.height() > visible.height())
        v->setValue(rect.center().y() - visible.height() / 2);
    else if (rect.bottom() > visible.bottom())
        v->setValue(rect.bottom() - visible.height() + 1);
    else if (rect.top() < visible.top())
        v->setValue(rect.top());
}

void TPgThumbnails::repaintThumbnails()
{
    for (TPgThumbnail *t : m_thumbs) {
        if (t) t->update();
    }
}

void TPgThumbnails::ThumbnailClicked(TPgThumbnail *thumbnail)
{
    if (m_updateCount > 0 || !m_preview) return;
    const auto it = std::find(m_thumbs.begin(), m_thumbs.end(), thumbnail);
    if (it == m_thumbs.end() || !thumbnail) return;
    const int index = int(it - m_thumbs.begin());
    selectIndex(index);
    m_preview->SetCurrentPage(index + 1);
}

void TPgThumbnails::PreviewNotification(TPgPreview *preview, TPgNotification kind)
{
    if (preview != m_preview) return;
    switch (kind) {
    case TPgNotification::BeginUpdate:
        ++m_updateCount;
        break;
    case TPgNotification::EndUpdate:
        m_updateCount = std::max(0, m_updateCount - 1);
        if (m_updateCount == 0) rebuild();
        break;
    case TPgNotification::AppearanceChanged:
        repaintThumbnails();
        break;
    case TPgNotification::PagesChanged:
        reselect();
        break;
    case TPgNotification::PageCountChanged:
    case TPgNotification::PaperSizeChanged:
        // Inside a bracket the rebuild at its end does it once.
        if (m_updateCount == 0) rebuild();
        break;
    case TPgNotification::CurrentPageChanged:
        selectIndex(m_preview->CurrentPage() - 1);
        break;
    default:
        break;
    }
}
