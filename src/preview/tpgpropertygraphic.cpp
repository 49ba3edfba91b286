/*
 * Draws a small sheet whose picture and buttons follow one property of a bound preview: either its
 * orientation or its pages per sheet. A button click goes through buttonClicked into
 * SetOrientation or SetPagesPerSheet with apply set, which pushes the value to the preview. The
 * preview's notifications come back through PreviewNotification with apply cleared, so nothing is
 * echoed back. Both setters share m_orientation and m_paper, which paintEvent and PaperRect read.
 * layoutButtons sets icons, tooltips and positions together, so it runs whenever the mode,
 * spacing, visibility or height changes.
 */
#include "tpgpropertygraphic.h"

#include "tpgglyphs.h"
#include "tpgpreview.h"

#include <QButtonGroup>
#include <QPainter>
#include <QToolButton>

namespace {
// Side of each square button in pixels; also part of each button's vertical step in layoutButtons.
constexpr int ButtonSize = 23;
// Scales the sheet's inches-at-96-pixels size down in PaperRect.
constexpr int ZoomPercent = 6;
const QColor Silver(192, 192, 192);
} // namespace

TPgPropertyGraphic::TPgPropertyGraphic(QWidget *parent)
    : QWidget(parent)
{
    m_shadow.SetWidth(2);
    // Any change to the shadow's settings repaints the sheet.
    m_shadow.SetOnChange([this] { update(); });
    resize(137, 105);
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    // All three buttons are made once; orientation mode hides the third rather than deleting it.
    for (int i = 0; i < 3; ++i) {
        auto *b = new QToolButton(this);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(16, 16));
        // Ids run 1 to 3, so a tag is an enum value plus one, as pressButton and buttonClicked
        // expect.
        m_group->addButton(b, i + 1);
        m_buttons[i] = b;
    }
    // Tag 1 matches the default portrait and one-page state.
    m_buttons[0]->setChecked(true);
    connect(m_group, &QButtonGroup::idClicked, this, &TPgPropertyGraphic::buttonClicked);
    layoutButtons();
}

TPgPropertyGraphic::~TPgPropertyGraphic()
{
    disconnect(m_destroyedConnection);
}

void TPgPropertyGraphic::SetPreview(TPgPreview *preview)
{
    // The old preview is unregistered, and its destroyed connection dropped, before the pointer
    // changes, so that preview's later destruction cannot null the new one.
    if (m_preview) m_preview->UnregisterControl(this);
    disconnect(m_destroyedConnection);
    m_preview = preview;
    if (!preview) return;
    preview->RegisterControl(this);
    m_destroyedConnection
        = connect(preview, &QObject::destroyed, this, [this] { m_preview = nullptr; });
    // Syncs without applying. SetPagesPerSheet ignores an equal value, so the orientation is set
    // first and the sheet is right even then.
    SetOrientation(preview->Orientation(), false);
    SetPagesPerSheet(preview->PagesPerSheet(), false);
}

void TPgPropertyGraphic::SetPreviewProperty(TPgGraphicPropertyType property)
{
    m_property = property;
    layoutButtons();
    // Checks the button that matches the stored value for the new mode.
    pressButton(
        property == pgOrientationGraphic ? int(m_orientation) + 1 : int(m_pagesPerSheet) + 1);
    update();
}

void TPgPropertyGraphic::SetButtonSpacing(int pixels)
{
    m_buttonSpacing = pixels;
    layoutButtons();
}

void TPgPropertyGraphic::SetShowButtons(bool on)
{
    m_showButtons = on;
    // The gutter moves the sheet right in PaperRect to leave room for the buttons.
    m_leftGutter = on ? 30 : 0;
    layoutButtons();
    update();
}

QToolButton *TPgPropertyGraphic::Button(int tag) const
{
    if (tag < 1 || tag > 3 || !m_showButtons) return nullptr;
    // Orientation mode has only two buttons.
    if (m_property == pgOrientationGraphic && tag == 3) return nullptr;
    return m_buttons[tag - 1];
}

void TPgPropertyGraphic::layoutButtons()
{
    static const char *const orientationGlyphs[] = { "Portrait", "Landscape" };
    static const char *const pageGlyphs[] = { "OnePage", "TwoPage", "FourPage" };
    static const char *const orientationHints[] = { "Portrait", "Landscape" };
    static const char *const pageHints[]
        = { "One Page per Sheet", "Two Pages per Sheet", "Four Pages per Sheet" };
    const bool orientation = m_property == pgOrientationGraphic;
    const int count = orientation ? 2 : 3;
    const int spacing = orientation ? m_buttonSpacing : 2 * m_buttonSpacing;
    const int column = orientation ? m_buttonSpacing + 46 : 2 * m_buttonSpacing + 69;
    // Centres the button column vertically. Example in orientation mode with spacing 8 and height
    // 105: column = 54, top = 25, so the buttons sit at y 25 and 56.
    const int top = (height() - column) / 2;
    for (int i = 0; i < 3; ++i) {
        QToolButton *b = m_buttons[i];
        if (!m_showButtons || i >= count) {
            b->hide();
            continue;
        }
        b->setIcon(QIcon(
            PgGlyph(QString::fromLatin1(orientation ? orientationGlyphs[i] : pageGlyphs[i]))));
        b->setToolTip(QString::fromLatin1(orientation ? orientationHints[i] : pageHints[i]));
        b->setGeometry(8, top + i * (spacing + ButtonSize), ButtonSize, ButtonSize);
        b->show();
    }
}

void TPgPropertyGraphic::pressButton(int tag)
{
    // An exclusive group unchecks the others, and setChecked does not emit idClicked, so pressing
    // from code does not loop into buttonClicked.
    if (QAbstractButton *b = m_group->button(tag)) b->setChecked(true);
}

void TPgPropertyGraphic::buttonClicked(int tag)
{
    if (m_property == pgOrientationGraphic) {
        SetOrientation(tag == 2 ? pgLandscape : pgPortrait, true);
    } else {
        // Tags 1, 2 and 3 map to one, two and four pages.
        SetPagesPerSheet(tag == 3 ? pgFourPage : tag == 2 ? pgTwoPage : pgOnePage);
    }
}

void TPgPropertyGraphic::SetOrientation(TPgOrientation o, bool apply)
{
    m_orientation = o;
    // The button shows the orientation as chosen; the turn below happens only in pages mode, where
    // these buttons are not shown.
    if (m_property == pgOrientationGraphic) pressButton(int(o) + 1);
    // Two pages share a sheet of the other orientation.
    if (m_property == pgMultipageGraphic && m_pagesPerSheet == pgTwoPage)
        m_orientation = m_orientation == pgPortrait ? pgLandscape : pgPortrait;
    // The paper is re-sorted into its short and long sides, so turning never depends on its
    // previous orientation. Example: {8.26, 11.69} stays as it is for portrait and becomes {11.69,
    // 8.26} for landscape.
    const double small = std::min(m_paper.width, m_paper.height);
    const double large = std::max(m_paper.width, m_paper.height);
    m_paper
        = m_orientation == pgPortrait ? TPgPageSize { small, large } : TPgPageSize { large, small };
    if (apply && m_preview) m_preview->SetOrientation(m_orientation);
    update();
}

void TPgPropertyGraphic::SetPagesPerSheet(TPgPagesPerSheet v, bool apply)
{
    // An equal value returns at once, with no repaint and no orientation re-sync.
    if (v == m_pagesPerSheet) return;
    m_pagesPerSheet = v;
    if (m_property == pgMultipageGraphic) pressButton(int(v) + 1);
    // The orientation is read afresh from the preview rather than from m_orientation, which may
    // already be turned, so the two-page turn is never applied twice.
    SetOrientation(m_preview ? m_preview->Orientation() : pgPortrait, false);
    if (apply && m_preview) m_preview->SetPagesPerSheet(v);
    update();
}

void TPgPropertyGraphic::PreviewNotification(TPgPreview *preview, TPgNotification kind)
{
    // Notifications from any other preview are ignored; apply is false, so the change is not sent
    // back.
    if (preview != m_preview) return;
    if (kind == TPgNotification::OrientationChanged)
        SetOrientation(preview->Orientation(), false);
    else if (kind == TPgNotification::PagesPerSheetChanged)
        SetPagesPerSheet(preview->PagesPerSheet(), false);
}

QRect TPgPropertyGraphic::PaperRect() const
{
    // Example with the default paper: w = round(8.26 × 96 × 0.06) = 48 and h = round(11.69 × 5.76)
    // = 67. In a 137×105 control with a 26-pixel gutter, the sheet's left edge is at 26 + (111 −
    // 48) / 2 = 57 and its top at 19.
    const int w = qRound(m_paper.width * 96 * ZoomPercent / 100.0);
    const int h = qRound(m_paper.height * 96 * ZoomPercent / 100.0);
    const int areaLeft = m_leftGutter;
    const int areaWidth = width() - areaLeft;
    return QRect(areaLeft + (areaWidth - w) / 2, (height() - h) / 2, w, h);
}

void TPgPropertyGraphic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void TPgPropertyGraphic::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = PaperRect();
    p.fillRect(r, Qt::white);
    p.setPen(QPen(Qt::black, 1));
    // Shrunk by one pixel so that the 1-pixel outline lies inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    // The shadow's right and bottom bounds are exclusive, one past r's last pixels.
    m_shadow.DrawShadow(p, r.left(), r.top(), r.right() + 1, r.bottom() + 1);

    QFont f(QStringLiteral("Arial"));
    p.setPen(Silver);
    // One font is reused; each call sets only its point size.
    const auto text = [&p, &f](const QRect &area, int points, const QString &s) {
        f.setPointSize(points);
        p.setFont(f);
        p.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, s);
    };
    if (m_property == pgOrientationGraphic) {
        text(r, 18, m_orientation == pgPortrait ? QStringLiteral("P") : QStringLiteral("L"));
        return;
    }
    const int hw = r.width() / 2, hh = r.height() / 2;
    // Cell origin one pixel in, past the outline.
    const QPoint o = r.topLeft() + QPoint(1, 1);
    switch (m_pagesPerSheet) {
    case pgOnePage:
        text(r, 16, QStringLiteral("1"));
        break;
    case pgTwoPage:
        // In two-page mode the orientation is already turned, so a portrait sheet holds two
        // landscape pages stacked top and bottom.
        if (m_orientation == pgPortrait) {
            p.drawLine(r.left() + 1, r.top() + hh, r.right(), r.top() + hh);
            text(QRect(o, QSize(r.width(), hh)), 12, QStringLiteral("1"));
            text(QRect(o + QPoint(0, hh), QSize(r.width(), hh)), 12, QStringLiteral("2"));
        } else {
            p.drawLine(r.left() + hw, r.top() + 1, r.left() + hw, r.bottom());
            text(QRect(o, QSize(hw, r.height())), 12, QStringLiteral("1"));
            text(QRect(o + QPoint(hw, 0), QSize(hw, r.height())), 12, QStringLiteral("2"));
        }
        break;
    case pgFourPage:
        // Four pages split the sheet into quadrants, numbered left to right and then top to
        // bottom.
        p.drawLine(r.left() + 1, r.top() + hh, r.right(), r.top() + hh);
        p.drawLine(r.left() + hw, r.top() + 1, r.left() + hw, r.bottom());
        text(QRect(o, QSize(hw, hh)), 10, QStringLiteral("1"));
        text(QRect(o + QPoint(hw, 0), QSize(hw, hh)), 10, QStringLiteral("2"));
        text(QRect(o + QPoint(0, hh), QSize(hw, hh)), 10, QStringLiteral("3"));
        text(QRect(o + QPoint(hw, hh), QSize(hw, hh)), 10, QStringLiteral("4"));
        break;
    }
}
