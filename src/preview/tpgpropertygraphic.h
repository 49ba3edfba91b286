#pragma once

/// @file tpgpropertygraphic.h
/// A sheet picture with buttons, bound to a preview's orientation or pages per sheet.

#include "tpgpreview.h"
#include "tpgpreviewlistener.h"
#include "tpgshadow.h"
#include "tpgtypes.h"

#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QToolButton;

enum TPgGraphicPropertyType { pgMultipageGraphic, pgOrientationGraphic };

/// A small sheet of paper with two buttons (portrait, landscape) or three (one, two,
/// four pages per sheet) beside it, bound to a preview: the sheet shows the preview's
/// orientation ("P" or "L") or how its pages share a sheet, and a button sets the
/// preview's orientation or pages per sheet. It follows the preview's orientation and
/// pages-per-sheet notifications by itself.
///
/// Two pages share a sheet of the other orientation, so in pages-per-sheet mode with two
/// pages the sheet is drawn turned.
class TPgPropertyGraphic : public QWidget, public TPgPreviewListener {
    Q_OBJECT

public:
    explicit TPgPropertyGraphic(QWidget *parent = nullptr);
    ~TPgPropertyGraphic() override;

    TPgPreview *Preview() const { return m_preview; }
    void SetPreview(TPgPreview *preview);
    TPgGraphicPropertyType PreviewProperty() const { return m_property; }
    void SetPreviewProperty(TPgGraphicPropertyType property);
    int ButtonSpacing() const { return m_buttonSpacing; }
    void SetButtonSpacing(int pixels);
    TPgShadow &Shadow() { return m_shadow; }
    bool ShowButtons() const { return m_showButtons; }
    void SetShowButtons(bool on);

    /// The orientation the sheet is drawn in (after the two-pages turn).
    TPgOrientation ShownOrientation() const { return m_orientation; }
    TPgPagesPerSheet ShownPagesPerSheet() const { return m_pagesPerSheet; }
    /// Button 1, 2 or 3 (tags); null for others or when the buttons are not shown.
    QToolButton *Button(int tag) const;
    /// The sheet's rectangle in the control's pixels.
    QRect PaperRect() const;

    /// Shows orientation @p o and, when @p apply and bound, sets the preview's.
    void SetOrientation(TPgOrientation o, bool apply);
    /// Shows pages per sheet @p v and, when @p apply and bound, sets the preview's; an
    /// equal value does nothing. The preview's own notification shows without applying,
    /// so a change is sent to the preview's listeners once.
    void SetPagesPerSheet(TPgPagesPerSheet v, bool apply = true);

    void PreviewNotification(TPgPreview *preview, TPgNotification kind) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutButtons();
    void buttonClicked(int tag);
    void pressButton(int tag);

    QPointer<TPgPreview> m_preview;
    QMetaObject::Connection m_destroyedConnection;
    TPgGraphicPropertyType m_property = pgOrientationGraphic;
    int m_buttonSpacing = 8;
    TPgShadow m_shadow;
    bool m_showButtons = true;
    int m_leftGutter = 26;
    QToolButton *m_buttons[3] = {};
    QButtonGroup *m_group = nullptr;
    TPgOrientation m_orientation = pgPortrait;
    TPgPagesPerSheet m_pagesPerSheet = pgOnePage;
    /// The sheet in inches, turned with the orientation.
    TPgPageSize m_paper { 8.26, 11.69 };
};
