#pragma once

/// @file tpgpagenavigator.h
/// A bar of buttons that pages and zooms a preview.

#include "tpgpreview.h"
#include "tpgpreviewlistener.h"

#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <initializer_list>

/// The navigator's buttons, in their order on the bar.
enum TPgNavigateBtn {
    pgFirstPage,
    pgPrevPage,
    pgNextPage,
    pgLastPage,
    pgAddPage,
    pgDeletePage,
    pgClear,
    pgZoomIn,
    pgZoomOut,
    pgActualSize,
    pgFitWidth,
    pgFitHeight,
    pgFitWholePage,
};
inline constexpr int pgNavButtonCount = 13;

/// A set of navigator buttons, stored as a 13-bit mask (bit n is button n).
class TPgNavButtonSet {
public:
    constexpr TPgNavButtonSet() = default;
    constexpr explicit TPgNavButtonSet(unsigned mask)
        : m_mask(mask & All().mask())
    {
    }
    constexpr TPgNavButtonSet(std::initializer_list<TPgNavigateBtn> buttons)
    {
        for (TPgNavigateBtn b : buttons)
            m_mask |= 1u << b;
    }
    static constexpr TPgNavButtonSet All() { return TPgNavButtonSet(Full, 0); }

    constexpr unsigned mask() const { return m_mask; }
    constexpr bool contains(TPgNavigateBtn b) const { return m_mask & (1u << b); }
    constexpr bool operator==(const TPgNavButtonSet &) const = default;

private:
    static constexpr unsigned Full = (1u << pgNavButtonCount) - 1; // 8191
    constexpr TPgNavButtonSet(unsigned mask, int)
        : m_mask(mask)
    {
    }
    unsigned m_mask = 0;
};

/// A navigator button: a flat-capable tool button that knows its kind.
class TPgNavButton : public QToolButton {
    Q_OBJECT

public:
    TPgNavButton(TPgNavigateBtn kind, QWidget *parent = nullptr);
    TPgNavigateBtn NavigateButton() const { return m_kind; }
    /// 0 paging, 1 page list changes, 2 zoom steps, 3 fitting.
    int Group() const { return GroupOf(m_kind); }
    static int GroupOf(TPgNavigateBtn kind);
    /// "First Page", "Zoom In", ...
    static QString DefaultHint(TPgNavigateBtn kind);
    /// The glyph's name in the glyph table ("FIRST", "ZOOMIN", ...).
    static QString GlyphName(TPgNavigateBtn kind);

private:
    TPgNavigateBtn m_kind;
};

/// Thirteen buttons that act on a bound preview (TPgPreview) and enable themselves from
/// its state: paging, adding, deleting and clearing pages, zooming and fitting. The bar
/// follows the preview's notifications by itself: it disables itself while the preview
/// is in an update and recomputes the buttons after it, and on every page count or
/// current page change. Unbound, every button is disabled and clicks do nothing.
///
/// Every layout property (AutoSize, BorderWidth, ButtonHeight, ButtonWidth, Flat,
/// GroupButtons, GroupSpacing, VisibleButtons) lays the buttons out again; hidden
/// buttons are moved out of sight, visible ones are centred as one row with GroupSpacing
/// between groups.
class TPgPageNavigator : public QWidget, public TPgPreviewListener {
    Q_OBJECT

public:
    explicit TPgPageNavigator(QWidget *parent = nullptr);
    ~TPgPageNavigator() override;

    TPgPreview *Preview() const { return m_preview; }
    /// Unregisters from the old preview, registers with @p preview (may be null) and
    /// recomputes the buttons.
    void SetPreview(TPgPreview *preview);

    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool on);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int pixels);
    int ButtonHeight() const { return m_buttonHeight; }
    void SetButtonHeight(int pixels);
    int ButtonWidth() const { return m_buttonWidth; }
    void SetButtonWidth(int pixels);
    bool Flat() const { return m_flat; }
    void SetFlat(bool on);
    bool GroupButtons() const { return m_groupButtons; }
    void SetGroupButtons(bool on);
    int GroupSpacing() const { return m_groupSpacing; }
    void SetGroupSpacing(int pixels);
    bool ShowButtonHints() const { return m_showHints; }
    void SetShowButtonHints(bool on);
    TPgNavButtonSet VisibleButtons() const { return m_visible; }
    void SetVisibleButtons(TPgNavButtonSet buttons);

    TPgNavButton *Button(TPgNavigateBtn kind) const { return m_buttons[kind]; }
    /// The width of the visible buttons with the spacing between groups.
    int TotalButtonWidth() const;

    /// Asks OnGetButtonHint for every button's hint, in button order; the form that holds
    /// the bar calls it once it has set the bar up ("finished loading").
    void Loaded();

    /// Applies @p kind to the preview, then raises OnClickButton. Unbound: nothing.
    void Click(TPgNavigateBtn kind);

    void PreviewNotification(TPgPreview *preview, TPgNotification kind) override;

signals:
    /// After the button's action was applied to the preview.
    void OnClickButton(TPgNavigateBtn button);
    /// Asked by Loaded(); @p hint arrives holding the default text and may be replaced.
    void OnGetButtonHint(TPgNavigateBtn button, QString *hint);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutButtons();
    void updateButtonStates();
    void applyHints();

    QPointer<TPgPreview> m_preview;
    QMetaObject::Connection m_destroyedConnection;
    TPgNavButton *m_buttons[pgNavButtonCount] = {};
    QString m_hints[pgNavButtonCount];
    bool m_autoSize = false;
    int m_borderWidth = 6;
    int m_buttonHeight = 34;
    int m_buttonWidth = 34;
    bool m_flat = false;
    bool m_groupButtons = true;
    int m_groupSpacing = 8;
    bool m_showHints = true;
    TPgNavButtonSet m_visible = TPgNavButtonSet::All();
};
