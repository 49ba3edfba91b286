/*
 * Builds the thirteen tool buttons from a glyph-and-hint table indexed by TPgNavigateBtn, lays
 * them out as one centred row and forwards their clicks to the bound TPgPreview. The bar holds a
 * guarded pointer to the preview, registers as its listener and watches its destroyed signal. It
 * recomputes which buttons are enabled after clicks, after binding and after the preview's page
 * and update notifications. Layout setters store their value and lay the buttons out again;
 * Loaded() collects the hints once.
 */
#include "tpgpagenavigator.h"

#include "tpgglyphs.h"
#include "tpgpreview.h"

#include <QEvent>

namespace {

struct ButtonInfo {
    const char *glyph;
    const char *hint;
};

// Indexed by TPgNavigateBtn, so the rows must follow the enum's order and count.
constexpr ButtonInfo Buttons[pgNavButtonCount] = {
    { "FIRST", "First Page" },
    { "PREV", "Previous Page" },
    { "NEXT", "Next Page" },
    { "LAST", "Last Page" },
    { "ADDPAGE", "Add Page" },
    { "DELETEPAGE", "Delete Current Page" },
    { "CLEAR", "Clear" },
    { "ZOOMIN", "Zoom In" },
    { "ZOOMOUT", "Zoom Out" },
    { "ACTUALSIZE", "Actual Size" },
    { "FITWIDTH", "Fit Width" },
    { "FITHEIGHT", "Fit Height" },
    { "FITWHOLEPAGE", "Fit Whole Page" },
};

} // namespace

TPgNavButton::TPgNavButton(TPgNavigateBtn kind, QWidget *parent)
    : QToolButton(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("PgNav_") + GlyphName(kind));
    setIcon(QIcon(PgGlyph(GlyphName(kind))));
    setIconSize(QSize(20, 20));
    // Clicking a button does not take keyboard focus from other widgets.
    setFocusPolicy(Qt::NoFocus);
}

int TPgNavButton::GroupOf(TPgNavigateBtn kind)
{
    // Relies on the enum order: 0 to 3 page, 4 to 6 change the page list, 7 to 9 are zoom in, zoom
    // out and actual size, and 10 to 12 fit.
    if (kind <= pgLastPage) return 0;
    if (kind <= pgClear) return 1;
    if (kind <= pgActualSize) return 2;
    return 3;
}

QString TPgNavButton::DefaultHint(TPgNavigateBtn kind)
{
    return QString::fromLatin1(Buttons[kind].hint);
}

QString TPgNavButton::GlyphName(TPgNavigateBtn kind)
{
    return QString::fromLatin1(Buttons[kind].glyph);
}

TPgPageNavigator::TPgPageNavigator(QWidget *parent)
    : QWidget(parent)
{
    setContentsMargins(m_borderWidth, m_borderWidth, m_borderWidth, m_borderWidth);
    for (int i = 0; i < pgNavButtonCount; ++i) {
        const auto kind = TPgNavigateBtn(i);
        m_buttons[i] = new TPgNavButton(kind, this);
        m_hints[i] = TPgNavButton::DefaultHint(kind);
        // Each lambda captures its own kind, so one Click method serves every button.
        connect(m_buttons[i], &QToolButton::clicked, this, [this, kind] { Click(kind); });
    }
    applyHints();
    // With the defaults, 13 buttons of 34 plus 3 group gaps of 8 give 466, so the bar starts at
    // 484 by 50.
    resize(TotalButtonWidth() + 18, m_buttonHeight + 16);
    layoutButtons();
    updateButtonStates();
}

TPgPageNavigator::~TPgPageNavigator()
{
    // Drops the destroyed handler explicitly, so it cannot run on this bar once its destructor has
    // started.
    disconnect(m_destroyedConnection);
}

void TPgPageNavigator::SetPreview(TPgPreview *preview)
{
    // Unregisters from the old preview first, so that preview stops sending notifications here.
    if (m_preview) m_preview->UnregisterControl(this);
    disconnect(m_destroyedConnection);
    m_preview = preview;
    if (preview) {
        preview->RegisterControl(this);
        // A preview forgets its listeners when it goes; the bar then unbinds itself.
        m_destroyedConnection = connect(preview, &QObject::destroyed, this, [this] {
            m_preview = nullptr;
            updateButtonStates();
        });
    }
    // A bar bound in the middle of an update starts disabled, as if BeginUpdate had arrived;
    // EndUpdate enables it again.
    setEnabled(!preview || !preview->IsUpdating());
    updateButtonStates();
}

void TPgPageNavigator::SetAutoSize(bool on)
{
    m_autoSize = on;
    layoutButtons();
}

void TPgPageNavigator::SetBorderWidth(int pixels)
{
    // A negative width clamps to 0. The value becomes all four contents margins, which
    // layoutButtons reads through contentsRect.
    m_borderWidth = std::max(0, pixels);
    setContentsMargins(m_borderWidth, m_borderWidth, m_borderWidth, m_borderWidth);
    layoutButtons();
}

void TPgPageNavigator::SetButtonHeight(int pixels)
{
    m_buttonHeight = pixels;
    layoutButtons();
}

void TPgPageNavigator::SetButtonWidth(int pixels)
{
    m_buttonWidth = pixels;
    layoutButtons();
}

void TPgPageNavigator::SetFlat(bool on)
{
    m_flat = on;
    layoutButtons();
}

void TPgPageNavigator::SetGroupButtons(bool on)
{
    m_groupButtons = on;
    layoutButtons();
}

void TPgPageNavigator::SetGroupSpacing(int pixels)
{
    m_groupSpacing = pixels;
    layoutButtons();
}

void TPgPageNavigator::SetShowButtonHints(bool on)
{
    m_showHints = on;
    applyHints();
}

void TPgPageNavigator::SetVisibleButtons(TPgNavButtonSet buttons)
{
    m_visible = buttons;
    layoutButtons();
}

int TPgPageNavigator::TotalButtonWidth() const
{
    int total = 0;
    int previousGroup = -1;
    for (int i = 0; i < pgNavButtonCount; ++i) {
        const auto kind = TPgNavigateBtn(i);
        if (!m_visible.contains(kind)) continue;
        const int group = TPgNavButton::GroupOf(kind);
        // A gap is counted only between two visible buttons of different groups, never before the
        // first one; with only Next and Zoom In visible the total is 34 + 8 + 34 = 76.
        if (m_groupButtons && previousGroup >= 0 && group != previousGroup) total += m_groupSpacing;
        total += m_buttonWidth;
        previousGroup = group;
    }
    return total;
}

void TPgPageNavigator::layoutButtons()
{
    const QRect client = contentsRect();
    // Centres the row in the contents rect, clamped to 0 so that a bar too narrow for the row
    // starts at its left edge. At 484 by 50 with border 6 the client area is 472 by 38, which
    // gives left 3 and top 2.
    int left = std::max(0, (client.width() - TotalButtonWidth()) / 2);
    const int top = std::max(0, (client.height() - m_buttonHeight) / 2);
    int previousGroup = 0;
    for (int i = 0; i < pgNavButtonCount; ++i) {
        TPgNavButton *b = m_buttons[i];
        const auto kind = TPgNavigateBtn(i);
        if (!m_visible.contains(kind)) {
            // Out of sight rather than hidden, so the button keeps its state.
            b->move(width() + 1, top + client.top());
            b->hide();
            continue;
        }
        const int group = TPgNavButton::GroupOf(kind);
        // Adds the group gap when this button's group differs from the last placed one, unless
        // left is still 0.
        if (m_groupButtons && group != previousGroup && left > 0) left += m_groupSpacing;
        b->setAutoRaise(m_flat);
        b->setGeometry(client.left() + left, client.top() + top, m_buttonWidth, m_buttonHeight);
        b->show();
        left += m_buttonWidth;
        previousGroup = group;
    }
    // Sizes the bar to the row plus the border on both sides; when the size changes, the resize
    // can re-enter this method through resizeEvent.
    if (m_autoSize) {
        const int frame = 2 * m_borderWidth;
        resize(TotalButtonWidth() + frame, m_buttonHeight + frame);
    }
}

void TPgPageNavigator::applyHints()
{
    for (int i = 0; i < pgNavButtonCount; ++i)
        m_buttons[i]->setToolTip(m_showHints ? m_hints[i] : QString());
}

void TPgPageNavigator::Loaded()
{
    for (int i = 0; i < pgNavButtonCount; ++i) {
        QString hint = TPgNavButton::DefaultHint(TPgNavigateBtn(i));
        // hint starts as the default text, so a slot that changes nothing leaves it as it is; a
        // connected slot writes a replacement through the pointer.
        emit OnGetButtonHint(TPgNavigateBtn(i), &hint);
        m_hints[i] = hint;
    }
    applyHints();
    layoutButtons();
    updateButtonStates();
}

void TPgPageNavigator::updateButtonStates()
{
    TPgPreview *p = m_preview;
    for (int i = 0; i < pgNavButtonCount; ++i) {
        // Unbound, every button is off; bound, the buttons without a case below are always on.
        bool on = p != nullptr;
        if (p) {
            switch (TPgNavigateBtn(i)) {
            case pgFirstPage:
            case pgPrevPage:
                // Pages count from 1: on page 1 of 3, First and Prev are off and Next and Last are
                // on.
                on = p->CurrentPage() > 1;
                break;
            case pgNextPage:
            case pgLastPage:
                on = p->CurrentPage() < p->PageCount();
                break;
            case pgZoomIn:
                on = p->Zoom() < p->MaxZoom();
                break;
            case pgZoomOut:
                on = p->Zoom() > p->MinZoom();
                break;
            default:
                break;
            }
        }
        m_buttons[i]->setEnabled(on);
    }
}

void TPgPageNavigator::Click(TPgNavigateBtn kind)
{
    TPgPreview *p = m_preview;
    if (!p) return;
    switch (kind) {
    case pgFirstPage:
        p->FirstPage();
        break;
    case pgPrevPage:
        p->PrevPage();
        break;
    case pgNextPage:
        p->NextPage();
        break;
    case pgLastPage:
        p->LastPage();
        break;
    case pgAddPage:
        p->NewPage();
        break;
    case pgDeletePage:
        p->DeleteCurrentPage();
        break;
    case pgClear:
        p->Clear();
        break;
    case pgZoomIn:
        p->ZoomIn();
        break;
    case pgZoomOut:
        p->ZoomOut();
        break;
    case pgActualSize:
        p->SetZoom(100);
        break;
    case pgFitWidth:
        p->FitWidth();
        break;
    case pgFitHeight:
        p->FitHeight();
        break;
    case pgFitWholePage:
        p->FitWholePage();
        break;
    }
    // A zoom sends no notification; the zoom buttons follow the click at once.
    if (kind >= pgZoomIn) updateButtonStates();
    emit OnClickButton(kind);
}

void TPgPageNavigator::PreviewNotification(TPgPreview *preview, TPgNotification kind)
{
    // Notifications from any preview other than the bound one are ignored.
    if (preview != m_preview) return;
    switch (kind) {
    case TPgNotification::BeginUpdate:
        setEnabled(false);
        break;
    case TPgNotification::EndUpdate:
        // Updates can nest, so only the EndUpdate that leaves the preview outside every update
        // enables the bar again.
        if (!preview->IsUpdating()) {
            setEnabled(true);
            updateButtonStates();
        }
        break;
    case TPgNotification::PageCountChanged:
    case TPgNotification::CurrentPageChanged:
        updateButtonStates();
        break;
    default:
        break;
    }
}

void TPgPageNavigator::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

bool TPgPageNavigator::event(QEvent *event)
{
    // The bar has no caption: a window title set on it is ignored.
    if (event->type() == QEvent::WindowTitleChange) return true;
    return QWidget::event(event);
}
