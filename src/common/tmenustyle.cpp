#include "tmenustyle.h"

#include "gradientfill.h"

#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace {
const QColor Background(243, 243, 243);
const QColor Outline(181, 181, 181);
const QColor Disabled(192, 192, 192);
const QColor SectionBackground(216, 216, 216);
const QColor CheckFrame(158, 158, 158);

// The icon column: light at the edges, darker in its middle.
const QList<QColor> &greyColumn()
{
    static const QList<QColor> colours { QColor(226, 226, 226), QColor(210, 210, 210),
        QColor(194, 194, 194), QColor(185, 185, 185), QColor(194, 194, 194), QColor(210, 210, 210),
        QColor(226, 226, 226) };
    return colours;
}

// The highlighted item, top to bottom.
const QList<QColor> &highlight()
{
    static const QList<QColor> colours { QColor(255, 255, 255), QColor(255, 255, 255),
        QColor(216, 216, 216), QColor(232, 232, 232), QColor(248, 248, 248),
        QColor(200, 200, 200) };
    return colours;
}

// Space kept at an item's right for the arrow of a submenu.
constexpr int ArrowSpace = 14;
// Gap between a caption and its shortcut.
constexpr int ShortcutGap = 8;
// Insets of the caption: after the icon column, and at the right.
constexpr int CaptionLeft = TMenuStyle::IconColumn + 4;
constexpr int CaptionRight = 10;

const QMenu *menuOf(const QWidget *widget)
{
    return qobject_cast<const QMenu *>(widget);
}

// The second line of an item: its action's status tip. While items are drawn the item's
// rectangle finds the action exactly. While they are measured the option carries the whole
// menu's rectangle and nothing else names the action, so the actions are found by their
// caption: of several with one caption the widest hint is measured, so no hint is clipped.
QString hintOf(const QMenu *menu, const QStyleOptionMenuItem *item, bool drawing)
{
    if (drawing) {
        if (const QAction *action = menu->actionAt(item->rect.center())) return action->statusTip();
    }
    const QString caption = item->text.section(QLatin1Char('\t'), 0, 0);
    const bool separator = item->menuItemType == QStyleOptionMenuItem::Separator;
    const QFontMetrics metrics(TMenuStyle::ItemFont());
    QString widest;
    int widestWidth = -1;
    for (const QAction *action : menu->actions()) {
        if (!action->isVisible() || action->isSeparator() != separator
            || action->text().section(QLatin1Char('\t'), 0, 0) != caption)
            continue;
        const int width = metrics.horizontalAdvance(action->statusTip());
        if (width > widestWidth) {
            widest = action->statusTip();
            widestWidth = width;
        }
    }
    return widest;
}

// Underlined mnemonics, or hidden ones where the platform hides them.
int mnemonicFlag(const QStyle *style, const QStyleOption *option, const QWidget *widget)
{
    return style->styleHint(QStyle::SH_UnderlineShortcut, option, widget) ? Qt::TextShowMnemonic
                                                                          : Qt::TextHideMnemonic;
}

void drawCheckMark(QPainter *painter, const QRect &box, const QColor &colour)
{
    const QPointF c = QRectF(box).center();
    QPainterPath tick;
    tick.moveTo(c + QPointF(-5, 0));
    tick.lineTo(c + QPointF(-1.5, 3.5));
    tick.lineTo(c + QPointF(5, -4));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(tick);
    painter->restore();
}
} // namespace

TMenuStyle::TMenuStyle() = default;

TMenuStyle *TMenuStyle::Instance()
{
    static QPointer<TMenuStyle> style;
    if (!style) {
        style = new TMenuStyle;
        style->setParent(qApp);
    }
    return style;
}

QFont TMenuStyle::ItemFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    return font;
}

QFont TMenuStyle::CaptionFont()
{
    QFont font = ItemFont();
    font.setBold(true);
    return font;
}

void TMenuStyle::Apply(QMenu *menu)
{
    if (!menu) return;
    TMenuStyle *style = Instance();
    if (menu->style() != style) {
        menu->setStyle(style);
        // Shortcuts are measured by the menu with its own font; they are drawn in it too.
        menu->setFont(ItemFont());
        menu->installEventFilter(style);
    }
    for (QAction *action : menu->actions())
        if (action->menu()) Apply(action->menu());
}

bool TMenuStyle::eventFilter(QObject *watched, QEvent *event)
{
    // A submenu added after Apply() takes the look as well.
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged) {
        auto *action = static_cast<QActionEvent *>(event)->action();
        if (action && action->menu()) Apply(action->menu());
    }
    return QProxyStyle::eventFilter(watched, event);
}

int TMenuStyle::pixelMetric(
    PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    if (menuOf(widget)) {
        switch (metric) {
        case PM_MenuPanelWidth:
            return 1;
        case PM_MenuHMargin:
            return 1;
        case PM_MenuVMargin:
            return 2;
        case PM_MenuDesktopFrameWidth:
            return 0;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

int TMenuStyle::styleHint(
    StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *data) const
{
    if (menuOf(widget)) {
        switch (hint) {
        case SH_Menu_SupportsSections:
            return true; // a separator with text is a group title
        case SH_Menu_AllowActiveAndDisabled:
            return false; // a disabled item is never highlighted
        default:
            break;
        }
    }
    return QProxyStyle::styleHint(hint, option, widget, data);
}

QSize TMenuStyle::sizeFromContents(
    ContentsType type, const QStyleOption *option, const QSize &size, const QWidget *widget) const
{
    const QMenu *menu = menuOf(widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !menu || !item)
        return QProxyStyle::sizeFromContents(type, option, size, widget);

    const QFontMetrics caption(CaptionFont());
    const QFontMetrics normal(ItemFont());
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        if (item->text.isEmpty()) return QSize(10, 3);
        const QSize text = caption.size(Qt::TextSingleLine, item->text);
        return QSize(text.width() + 14 + 4, text.height() + 12);
    }

    const QString text = item->text.section(QLatin1Char('\t'), 0, 0);
    const bool hasShortcut = item->text.contains(QLatin1Char('\t'));
    const QString hint = hintOf(menu, item, false);
    // The caption is measured bold, as it is drawn; the shortcut's own width is added by
    // the menu (measured in the menu font it is drawn in), the gap before it here.
    int width = caption.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text).width();
    if (hasShortcut) width += ShortcutGap;
    int height = caption.height() + 12;
    if (!hint.isEmpty()) {
        width = qMax(width, normal.horizontalAdvance(hint));
        height = caption.height() + normal.height() + 17;
    }
    width += CaptionLeft + CaptionRight;
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) width += ArrowSpace;
    return QSize(width, qMax(height, 24));
}

void TMenuStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (menuOf(widget) && (element == PE_PanelMenu || element == PE_FrameMenu)) {
        painter->save();
        if (element == PE_PanelMenu) painter->fillRect(option->rect, Background);
        painter->setPen(Outline);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
    const QWidget *widget) const
{
    const QMenu *menu = menuOf(widget);
    if (menu && element == CE_MenuEmptyArea) {
        painter->fillRect(option->rect, Background);
        return;
    }
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (!menu || element != CE_MenuItem || !item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }

    const QRect r = item->rect;
    painter->save();
    painter->setClipRect(r);
    painter->fillRect(r, Background);
    const QRect column(r.left(), r.top(), IconColumn, r.height());

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        if (!item->text.isEmpty()) {
            painter->fillRect(r, SectionBackground);
            painter->setFont(CaptionFont());
            painter->setPen(Qt::black);
            painter->drawText(r.adjusted(14, 0, -4, 0),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, item->text);
        } else {
            GradientFill(*painter, column, greyColumn(), true);
            painter->setPen(Outline);
            const int y = r.top() + r.height() / 2;
            painter->drawLine(r.left() + IconColumn, y, r.right(), y);
        }
        painter->restore();
        return;
    }

    const bool enabled = item->state & State_Enabled;
    const bool selected = enabled && (item->state & State_Selected);
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    const QString hint = hintOf(menu, item, true);
    const QFont captionFont = CaptionFont();
    const int captionHeight = QFontMetrics(captionFont).height();

    // The icon column, in the highlight's colours when the item is checked.
    if (checked)
        GradientFill(*painter, column, highlight(), false);
    else
        GradientFill(*painter, column, greyColumn(), true);

    // With a hint, the caption's line and the hint's each have the gradient of their own.
    if (selected)
        RoundedGradientHighlight(
            *painter, r, highlight(), Outline, 5, hint.isEmpty() ? 0 : captionHeight + 10);

    if (checked) {
        painter->setPen(CheckFrame);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(column.adjusted(2, 2, -3, -3));
        if (item->icon.isNull()) drawCheckMark(painter, column, Qt::black);
    }

    const QColor ink = enabled ? QColor(Qt::black) : Disabled;
    const int mnemonic = mnemonicFlag(this, option, widget);
    const int right = r.right() - CaptionRight
        - (item->menuItemType == QStyleOptionMenuItem::SubMenu ? ArrowSpace : 0);
    // One line of caption: centred in the item; with a hint below it: at the top.
    const int captionTop
        = hint.isEmpty() ? r.top() + (r.height() - captionHeight) / 2 : r.top() + 8;
    const QRect captionLine(
        QPoint(r.left() + CaptionLeft, captionTop), QPoint(right, captionTop + captionHeight - 1));

    const QString shortcut = item->text.section(QLatin1Char('\t'), 1);
    painter->setPen(ink);
    if (!shortcut.isEmpty()) {
        painter->setFont(ItemFont());
        painter->drawText(
            captionLine, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, shortcut);
    }
    painter->setFont(captionFont);
    painter->drawText(captionLine, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | mnemonic,
        item->text.section(QLatin1Char('\t'), 0, 0));

    if (!hint.isEmpty()) {
        painter->setFont(ItemFont());
        painter->drawText(QRect(QPoint(r.left() + CaptionLeft, r.top() + captionHeight + 12),
                              QPoint(right, r.bottom())),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, hint);
    }

    if (!item->icon.isNull()) {
        const int side = qMin(20, r.height() - 4);
        const QRect at(
            column.left() + (IconColumn - side) / 2, r.top() + (r.height() - side) / 2, side, side);
        item->icon.paint(painter, at, Qt::AlignCenter, enabled ? QIcon::Normal : QIcon::Disabled);
    }

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // A small solid triangle in the caption's colour.
        const QPointF tip(r.right() - CaptionRight + 1, r.top() + r.height() / 2.0);
        const QPolygonF arrow { tip + QPointF(-4, -4), tip, tip + QPointF(-4, 4) };
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(ink);
        painter->drawPolygon(arrow);
    }
    painter->restore();
}
