#pragma once

#include <QFont>
#include <QProxyStyle>

class QMenu;

/// The application's own look for its menus: every item shows its caption in bold and,
/// when its action has a status tip, that hint as a second, normal line; the items lie
/// on a light background beside a grey icon column, and the highlighted item is painted
/// with a soft vertical gradient inside a rounded frame. A separator with text is drawn
/// as a group title. Everything that is not a menu is left to the base style.
///
/// Items are measured with the fonts they are drawn with (the bold caption, the normal
/// hint and shortcut), so no caption is clipped. Keyboard navigation, mnemonics and
/// shortcuts stay QMenu's own.
class TMenuStyle : public QProxyStyle {
    Q_OBJECT
public:
    TMenuStyle();

    /// Gives menu (and every submenu it has or is given later) this look: the one shared
    /// style and the menu font. The style lives as long as the application.
    static void Apply(QMenu *menu);
    /// The one shared instance.
    static TMenuStyle *Instance();

    /// The font of shortcuts and hints: Arial 10 points; captions are its bold variant.
    static QFont ItemFont();
    static QFont CaptionFont();

    /// Width of the icon column at an item's left.
    static constexpr int IconColumn = 38;

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
        const QWidget *widget = nullptr, QStyleHintReturn *returnData = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
        const QWidget *widget) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
