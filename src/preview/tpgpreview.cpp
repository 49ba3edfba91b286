/*
 * Shows one page of a page list as paper on a scrolling viewport and relays page-list, printer,
 * mouse, key and drag activity as signals and as notifications to registered listeners. The
 * constructor wires the page list's callbacks, the grid and shadow change hooks and the printer's
 * signals; most of them end in Notify(), which drops notifications while the list is in an update
 * bracket and holds back only AppearanceChanged. The paper widget is a child of the viewport that
 * is moved by the scroll bars, and its events reach the preview through eventFilter(). Zoom,
 * gutters and page size decide the scroll ranges, so each of those changes is followed by
 * updateScrollRanges().
 */
#include "tpgpreview.h"

#include "tpgpage.h"
#include "tpgpaperimage.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QScrollBar>

#include <utility>

namespace {
// A 32 x 32 magnifier: a lens with a plus (zoom in) or a minus, a handle to the lower
// right. The hot spot is the lens centre.
QCursor zoomCursor(bool plus)
{
    // The pixmap starts transparent so that only the drawn lens, handle and sign show as the
    // cursor.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(12, 12);
    // White halo first so the cursor shows on dark and light backgrounds alike.
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(28, 28));
    p.setPen(QPen(Qt::white, 4));
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 9, 9);
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(centre, 9, 9);
    // Antialiasing is turned off so that the plus and minus bars land on whole pixels and stay
    // sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(8, 11, 9, 2), Qt::black);
    if (plus) p.fillRect(QRect(11, 8, 2, 9), Qt::black);
    p.end();
    // The hot spot (12, 12) matches the lens centre used for the ellipses above.
    return QCursor(pm, 12, 12);
}
} // namespace

TPgPreviewListener::~TPgPreviewListener()
{
    // The list is copied because UnregisterControl() removes this preview from m_previews while
    // the loop is still running.
    const QList<TPgPreview *> previews = m_previews;
    for (TPgPreview *p : previews)
        p->UnregisterControl(this);
}

TPgPreview::TPgPreview(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    // The paper gets the list's margins, the shadow and the grid by pointer, so all three must
    // live as long as the paper, which they do as members of the preview that owns the viewport.
    m_paper = new TPgPaperImage(&m_list.Margins(), &m_shadow, &m_grid, viewport());
    // The filter sends the paper's mouse and drag events through eventFilter(); mouse tracking
    // makes MouseMove arrive with no button held.
    m_paper->installEventFilter(this);
    m_paper->setMouseTracking(true);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, UnpackColor(12632256));
    viewport()->setPalette(pal);
    viewport()->setAutoFillBackground(true);
    m_paper->setAcceptDrops(true);
    resize(240, 300);
    // The thumbnails draw the grid too.
    m_grid.SetOnChange([this] {
        m_paper->update();
        Notify(TPgNotification::AppearanceChanged);
    });
    m_shadow.SetOnChange([this] { m_paper->update(); });

    // Each callback below captures this, so the destructor clears them before the preview goes
    // away.
    TPgPageList::Notifications n;
    n.newPage = [this] {
        emit OnNewPage();
        emit OnDrawHeader(m_list.HeaderRectF(), &m_list.Canvas());
        emit OnDrawFooter(m_list.FooterRectF(), &m_list.Canvas());
    };
    n.pagesChanged = [this] {
        bindCurrent();
        updateScrollRanges();
        Notify(TPgNotification::PagesChanged);
    };
    n.pageCountChanged = [this] { Notify(TPgNotification::PageCountChanged); };
    n.currentPageChanged = [this] {
        bindCurrent();
        m_paper->update();
        emit OnPageChanged();
        Notify(TPgNotification::CurrentPageChanged);
    };
    n.orientationChanged = [this] {
        Notify(TPgNotification::OrientationChanged);
        m_paper->update();
        emit OnOrientationChanged();
    };
    n.paperSizeChanged = [this] {
        bindCurrent();
        updateScrollRanges();
        Notify(TPgNotification::PaperSizeChanged);
    };
    n.appearanceChanged = [this] {
        m_paper->update();
        Notify(TPgNotification::AppearanceChanged);
    };
    // Margin changes share the appearance handler, so they repaint and notify exactly as
    // appearance changes do.
    n.marginsChanged = n.appearanceChanged;
    n.cleared = [this] { emit OnClear(); };
    m_list.SetNotifications(n);
    TPgPrinter *printer = &m_printer;
    // Every read of the printer's geometry reaches the list, which places printer margins
    // and the builder's printable area by it.
    connect(printer, &TPgPrinter::MetricsChanged, this,
        [this] { m_list.SetPrinterMetrics(m_printer.Metrics()); });
    connect(printer, &TPgPrinter::BeforePrint, this, &TPgPreview::BeforePrint);
    connect(printer, &TPgPrinter::AfterPrint, this, &TPgPreview::AfterPrint);
    connect(printer, &TPgPrinter::OnAbortPrint, this, &TPgPreview::OnAbortPrint);
    connect(printer, &TPgPrinter::OnChangePrinter, this, [this] {
        Notify(TPgNotification::PrinterChanged);
        m_paper->update();
    });
    // A preview starts with one page and makes it current, which keeps the rule that the list is
    // never empty.
    m_list.AddPage(-1);
    m_list.SetCurrentPage(1);
    bindCurrent();
    updateScrollRanges();
}

TPgPreview::~TPgPreview()
{
    // Clearing the callbacks leaves the list with nothing that calls into this preview, and
    // unlinking the listeners keeps their destructors from calling UnregisterControl() on a
    // destroyed preview.
    m_list.SetNotifications({});
    for (TPgPreviewListener *c : std::as_const(m_controls))
        c->m_previews.removeAll(this);
}

void TPgPreview::bindCurrent()
{
    m_paper->BindPage(m_list.CurrentPageObject());
}

TPgPage *TPgPreview::NewPage()
{
    return m_list.AddPage(-1);
}

void TPgPreview::DeleteCurrentPage()
{
    // CurrentPage() is 1-based and DeletePage() takes an index, so page 3 is deleted as index 2.
    m_list.DeletePage(m_list.CurrentPage() - 1);
}

void TPgPreview::Clear()
{
    m_list.ClearPages(false, true);
}

TResult TPgPreview::PrintCurrentPage()
{
    return m_printer.PrintRange(m_list, CurrentPage(), CurrentPage(), printProgress());
}

TResult TPgPreview::PrintRange(int first, int last)
{
    // Controls hear BeginUpdate once here and, while the bracket is open, nothing else except an
    // AppearanceChanged that is held for EndUpdate().
    BeginUpdate();
    // The bracket closes also when printing throws.
    const auto closer = qScopeGuard([this] { EndUpdate(); });
    return m_printer.PrintRange(m_list, first, last, printProgress());
}

std::function<void(int, int)> TPgPreview::printProgress()
{
    // The function captures this, so it must not be called after the preview is destroyed.
    return [this](int printed, int total) { emit OnPrintProgress(printed, total); };
}

void TPgPreview::BeginUpdate()
{
    // BeginUpdate is sent before the list enters its update, because Notify() is silent once
    // m_list.IsUpdating() is true. In a nested bracket it is therefore sent only by the outermost
    // one.
    Notify(TPgNotification::BeginUpdate);
    m_list.BeginUpdate();
    m_paper->BeginUpdate();
}

void TPgPreview::EndUpdate()
{
    // The list leaves its update first, so that Notify() can pass again. In a nested bracket the
    // list is still updating, so the held appearance change and EndUpdate both wait for the
    // outermost close.
    m_list.EndUpdate();
    m_paper->EndUpdate();
    // std::exchange clears the held flag and returns its old value, so an appearance change is
    // sent at most once per bracket.
    if (!m_list.IsUpdating() && std::exchange(m_appearanceHeld, false))
        Notify(TPgNotification::AppearanceChanged);
    Notify(TPgNotification::EndUpdate);
}

double TPgPreview::ContentWidth(TPgMeasurement unit) const
{
    // ContentRect() is in inches, which is why pgInches is the source unit.
    return ConvertValue(pgInches, unit, ContentRect().width());
}

double TPgPreview::ContentHeight(TPgMeasurement unit) const
{
    return ConvertValue(pgInches, unit, ContentRect().height());
}

TPgBaseObject *TPgPreview::ObjectAt(TPgMeasurement unit, double x, double y) const
{
    const TPgPage *page = m_list.CurrentPageObject();
    // With no current page there is nothing to hit-test, and the result is null.
    return page ? page->ObjectAt(unit, x, y) : nullptr;
}

void TPgPreview::SetOrientation(TPgOrientation orientation)
{
    // The paper bracket makes the orientation change repaint only once, at EndUpdate(). The scroll
    // ranges are redone afterwards because width and height of the page pixels swap.
    m_paper->BeginUpdate();
    m_list.SetOrientation(orientation);
    m_paper->EndUpdate();
    updateScrollRanges();
}

void TPgPreview::ApplyPageSetup(const TPageSetup &setup)
{
    // The paper first, outside an update: the controls that show it hear of it.
    if (setup.paper == TPgPaperSize::Custom)
        m_list.SetCustomPageSize(setup.customSize);
    else
        SetPaperSize(setup.paper);
    {
        BeginUpdate();
        const auto closer = qScopeGuard([this] { EndUpdate(); });
        // The orientation is pinned to the current one inside the bracket, where its notification
        // would be dropped; a different orientation is applied afterwards through
        // SetOrientation(), so controls hear of it.
        TPageSetup sameOrientation = setup;
        sameOrientation.orientation = Orientation();
        sameOrientation.ApplyTo(m_list);
    }
    if (setup.orientation != Orientation()) SetOrientation(setup.orientation);
}

void TPgPreview::SetPagesPerSheet(TPgPagesPerSheet value)
{
    m_list.SetPagesPerSheet(value);
    // The notification is sent here because the list's callbacks have no entry for a
    // pages-per-sheet change.
    Notify(TPgNotification::PagesPerSheetChanged);
}

int TPgPreview::Gutter() const
{
    // All four gutters are set equal by SetGutter(), so the left one stands for all of them.
    return m_paper->Gutters().left();
}

void TPgPreview::SetGutter(int pixels)
{
    m_paper->SetGutters(pixels, pixels, pixels, pixels);
    updateScrollRanges();
}

int TPgPreview::Zoom() const
{
    return m_paper->Zoom();
}

void TPgPreview::SetZoom(int zoom)
{
    // Clamped first, e.g. 1000 with the default maximum of 400 becomes 400. An unchanged zoom
    // returns before the scroll bars are touched.
    zoom = std::max(std::min(zoom, m_maxZoom), m_minZoom);
    if (zoom == Zoom()) return;
    const auto percent = [](const QScrollBar *bar) {
        // Positions are kept as percentages of the range: value 100 of maximum 400 is 25%, and a
        // new maximum of 900 puts the bar at 225. A zero maximum gives 0%, so there is no division
        // by zero.
        return bar->maximum() > 0 ? double(bar->value()) / bar->maximum() * 100.0 : 0.0;
    };
    const double h = percent(horizontalScrollBar());
    const double v = percent(verticalScrollBar());
    m_paper->SetZoom(zoom);
    updateScrollRanges();
    horizontalScrollBar()->setValue(pgRound(horizontalScrollBar()->maximum() * h / 100.0));
    verticalScrollBar()->setValue(pgRound(verticalScrollBar()->maximum() * v / 100.0));
}

void TPgPreview::SetMinZoom(int value)
{
    // The minimum is capped at the maximum, so MinZoom() never exceeds MaxZoom(); a current zoom
    // below the new floor is raised to it.
    value = std::min(value, m_maxZoom);
    if (value == m_minZoom) return;
    m_minZoom = value;
    if (Zoom() < m_minZoom) SetZoom(m_minZoom);
}

void TPgPreview::SetMaxZoom(int value)
{
    // The maximum is floored at the minimum, keeping the same order as SetMinZoom().
    value = std::max(value, m_minZoom);
    if (value == m_maxZoom) return;
    m_maxZoom = value;
    if (Zoom() > m_maxZoom) SetZoom(m_maxZoom);
}

namespace {
// Both ZoomIn() and ZoomOut() rely on these steps rising strictly. Steps beyond MaxZoom() are
// still clamped by SetZoom().
constexpr int zoomSteps[] = { 7, 10, 14, 20, 30, 45, 60, 80, 120, 170, 250, 350, 500, 650, 800 };
}

void TPgPreview::ZoomIn()
{
    if (m_zoomStyle == pgFixedZoom) {
        SetZoom(Zoom() + m_zoomIncrement);
        return;
    }
    // The first step above the zoom wins, e.g. 25 goes to 30. Above 800 no step qualifies and the
    // zoom stays.
    for (int step : zoomSteps) {
        if (step > Zoom()) {
            SetZoom(step);
            return;
        }
    }
}

void TPgPreview::ZoomOut()
{
    if (m_zoomStyle == pgFixedZoom) {
        SetZoom(Zoom() - m_zoomIncrement);
        return;
    }
    // Searched from the top for the first step below the zoom, e.g. 25 goes to 20. At 7 or less
    // nothing changes.
    for (int i = int(std::size(zoomSteps)) - 1; i >= 0; --i) {
        if (zoomSteps[i] < Zoom()) {
            SetZoom(zoomSteps[i]);
            return;
        }
    }
}

void TPgPreview::FitWidth()
{
    const QMargins g = m_paper->Gutters();
    const TPgPageSize s = m_paper->PageSize();
    // The page width at 100% is width × 96 pixels. A 1000-pixel-wide view with 30-pixel gutters
    // and A4 width 8.26 gives (1000 − 60 − 20) / 792.96 ≈ 1.16, so about 116% after pgTrunc.
    SetZoom(pgTrunc((width() - g.left() - g.right() - 20) / (s.width * 96) * 100));
}

void TPgPreview::FitHeight()
{
    const QMargins g = m_paper->Gutters();
    const TPgPageSize s = m_paper->PageSize();
    SetZoom(pgTrunc((height() - g.top() - g.bottom() - 20) / (s.height * 96) * 100));
}

void TPgPreview::FitWholePage()
{
    const QMargins g = m_paper->Gutters();
    const TPgPageSize s = m_paper->PageSize();
    const double wr = (width() - g.left() - g.right() - 20) / (s.width * 96);
    const double hr = (height() - g.top() - g.bottom() - 20) / (s.height * 96);
    // The smaller of the two ratios is taken so that both width and height fit inside the view.
    SetZoom(pgTrunc(std::min(wr, hr) * 100));
}

void TPgPreview::updateScrollRanges()
{
    const QSize p = m_paper->PagePixels();
    const QMargins g = m_paper->Gutters();
    // The scroll range is the page plus its gutters. An 800-pixel page with 30-pixel gutters in a
    // 600-pixel viewport gives 860 − 600 = 260 as the maximum; a larger viewport gives 0 and no
    // scrolling.
    const int rangeW = p.width() + g.left() + g.right();
    const int rangeH = p.height() + g.top() + g.bottom();
    const QSize client = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, rangeW - client.width()));
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setRange(0, std::max(0, rangeH - client.height()));
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setSingleStep(8);
    verticalScrollBar()->setSingleStep(8);
    // The paper is at least the size of the viewport, so the background colour fills it, and it is
    // shifted left and up by the scroll values.
    m_paper->setGeometry(-horizontalScrollBar()->value(), -verticalScrollBar()->value(),
        std::max(client.width(), rangeW), std::max(client.height(), rangeH));
    m_paper->update();
}

void TPgPreview::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
}

void TPgPreview::scrollContentsBy(int, int)
{
    // dx and dy are ignored; the position is taken absolutely from the scroll bars, which matches
    // updateScrollRanges().
    m_paper->move(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void TPgPreview::wheelEvent(QWheelEvent *event)
{
    // The vertical bar is preferred; the horizontal one is used only when the page does not scroll
    // vertically.
    QScrollBar *bar = verticalScrollBar()->maximum() > 0 ? verticalScrollBar()
        : horizontalScrollBar()->maximum() > 0           ? horizontalScrollBar()
                                                         : nullptr;
    if (bar)
        bar->triggerAction(event->angleDelta().y() > 0 ? QAbstractSlider::SliderSingleStepSub
                                                       : QAbstractSlider::SliderSingleStepAdd);
    // The event is accepted even when nothing scrolls, so the base class does not handle it a
    // second time.
    event->accept();
}

QCursor TPgPreview::ScreenCursor(int slot)
{
    // Drawn on demand: a cursor kept in a static would outlive the windowing system.
    if (slot == crPgZoomIn || slot == crPgZoomOut) return zoomCursor(slot == crPgZoomIn);
    return QCursor(Qt::ArrowCursor);
}

void TPgPreview::keyPressEvent(QKeyEvent *event)
{
    QScrollBar *h = horizontalScrollBar();
    QScrollBar *v = verticalScrollBar();
    const bool hVisible = h->maximum() > h->minimum();
    const bool vVisible = v->maximum() > v->minimum();
    // With neither bar having a range, every key goes to the base class.
    if (!hVisible && !vVisible) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    QScrollBar *bar = vVisible ? v : h;
    switch (event->key()) {
    case Qt::Key_PageUp:
        // Page keys move the vertical bar if it scrolls, otherwise the horizontal one, by 10
        // single steps: 80 pixels with the step of 8.
        bar->setValue(bar->value() - 10 * bar->singleStep());
        break;
    case Qt::Key_PageDown:
        bar->setValue(bar->value() + 10 * bar->singleStep());
        break;
    case Qt::Key_Home:
        h->setValue(h->minimum());
        v->setValue(v->minimum());
        break;
    case Qt::Key_End:
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        break;
    case Qt::Key_Left:
        h->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Right:
        h->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Up:
        v->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Down:
        v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    // Unhandled keys go to the base class and are not accepted here.
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TPgPreview::leaveEvent(QEvent *event)
{
    // Panning ends when the pointer leaves the preview, so the override cursor cannot stay pushed.
    EndPan();
    QAbstractScrollArea::leaveEvent(event);
}

bool TPgPreview::dragEvent(QEvent *event)
{
    // The drop position comes in paper pixels and is converted to inches before the signal is
    // emitted.
    if (event->type() == QEvent::Drop) {
        auto *e = static_cast<QDropEvent *>(event);
        const QPointF p = m_paper->ToPage(e->position().toPoint());
        emit OnPageDragDrop(e->source(), p.x(), p.y());
        e->acceptProposedAction();
        return true;
    }
    // Nobody listening: nothing may be dropped.
    const bool listened = isSignalConnected(QMetaMethod::fromSignal(&TPgPreview::OnPageDragOver));
    if (event->type() == QEvent::DragLeave) {
        // DragLeave carries no position, so the last point from DragEnter or DragMove is reported.
        // The accept flag is not read here.
        if (listened) {
            bool accept = true;
            emit OnPageDragOver(
                nullptr, m_lastDragPoint.x(), m_lastDragPoint.y(), pgDragLeave, &accept);
        }
        return true;
    }
    // Both DragEnter and DragMove reach this point, and QDragEnterEvent derives from
    // QDragMoveEvent, so the cast holds for either.
    auto *e = static_cast<QDragMoveEvent *>(event);
    m_lastDragPoint = m_paper->ToPage(e->position().toPoint());
    bool accept = listened;
    if (listened)
        emit OnPageDragOver(e->source(), m_lastDragPoint.x(), m_lastDragPoint.y(),
            event->type() == QEvent::DragEnter ? pgDragEnter : pgDragMove, &accept);
    if (accept)
        e->acceptProposedAction();
    else
        e->ignore();
    // Returning true consumes each drag event, so the paper never handles it itself.
    return true;
}

void TPgPreview::BeginPan()
{
    // A pan already running is left alone, so the override cursor is pushed once and EndPan() pops
    // it once.
    if (m_panning) return;
    // The start is stored in preview coordinates, because the paper moves while the pan is
    // running.
    m_panCursor = mapFromGlobal(QCursor::pos());
    m_panScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    m_panning = true;
    QGuiApplication::setOverrideCursor(Qt::PointingHandCursor);
}

void TPgPreview::EndPan()
{
    if (!m_panning) return;
    m_panning = false;
    QGuiApplication::restoreOverrideCursor();
}

bool TPgPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_paper) return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Focus is taken so that keyPressEvent() gets the keys after a click on the paper.
        setFocus();
        const QPoint pixel = e->position().toPoint();
        emit OnMouseDown(e->button(), e->modifiers(), pixel.x(), pixel.y());
        const QPointF p = m_paper->ToPage(pixel);
        emit OnPageMouseDown(e->button(), e->modifiers(), p.x(), p.y());
        // Hit-testing happens only when something listens for object clicks.
        if (isSignalConnected(QMetaMethod::fromSignal(&TPgPreview::OnObjectMouseDown))) {
            if (TPgBaseObject *o = ObjectAt(pgInches, p.x(), p.y()))
                emit OnObjectMouseDown(e->button(), e->modifiers(), p.x(), p.y(), o);
        }
        break;
    }
    case QEvent::MouseMove: {
        // While the paper is inside an update bracket, moves are dropped whole: no signals and no
        // panning.
        if (m_paper->IsUpdating()) break;
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint pixel = e->position().toPoint();
        emit OnMouseMove(e->modifiers(), pixel.x(), pixel.y());
        if (m_panning) {
            // The pointer is mapped into the preview and not the paper, since the paper moves as
            // the scroll values change. The page follows the pointer: start scroll 100 with the
            // pointer 30 pixels further right gives 70.
            const QPoint now = mapFromGlobal(e->globalPosition().toPoint());
            horizontalScrollBar()->setValue(m_panScroll.x() + m_panCursor.x() - now.x());
            verticalScrollBar()->setValue(m_panScroll.y() + m_panCursor.y() - now.y());
        }
        const QPointF p = m_paper->ToPage(pixel);
        emit OnPageMouseMove(e->modifiers(), p.x(), p.y());
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        // Any release ends a pan before the release signals are emitted.
        EndPan();
        const QPoint pixel = e->position().toPoint();
        emit OnMouseUp(e->button(), e->modifiers(), pixel.x(), pixel.y());
        const QPointF p = m_paper->ToPage(pixel);
        emit OnPageMouseUp(e->button(), e->modifiers(), p.x(), p.y());
        break;
    }
    case QEvent::Enter:
        emit OnMouseEnter();
        break;
    case QEvent::Leave:
        EndPan();
        emit OnMouseLeave();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        // The result from dragEvent() is returned directly, so drag events skip the base filter.
        return dragEvent(event);
    default:
        break;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void TPgPreview::RegisterControl(TPgPreviewListener *control)
{
    // Null and duplicate controls are ignored. Links are kept on both sides so either side can
    // undo them when it is destroyed.
    if (!control || m_controls.contains(control)) return;
    m_controls << control;
    control->m_previews << this;
}

void TPgPreview::UnregisterControl(TPgPreviewListener *control)
{
    // Only a control that was registered is unlinked from the preview's list of controls.
    if (m_controls.removeAll(control) > 0) control->m_previews.removeAll(this);
}

void TPgPreview::Notify(TPgNotification kind)
{
    if (m_list.IsUpdating()) {
        // While the list is updating, every notification is dropped except an appearance change,
        // which is remembered for EndUpdate().
        if (kind == TPgNotification::AppearanceChanged) m_appearanceHeld = true;
        return;
    }
    // A control may unregister (or be destroyed) while hearing a notification.
    const QList<TPgPreviewListener *> controls = m_controls;
    for (TPgPreviewListener *c : controls) {
        // The contains() check skips a control that an earlier control's handler removed during
        // this loop.
        if (m_controls.contains(c)) c->PreviewNotification(this, kind);
    }
}
