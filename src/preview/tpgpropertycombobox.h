#pragma once

/// @file tpgpropertycombobox.h
/// A drop-down list bound to a preview's paper size or printer.

#include "tpgpreview.h"
#include "tpgpreviewlistener.h"

#include <QComboBox>
#include <QPointer>

enum TPgComboPropertyType { pgPaperList, pgPrinterList };

/// A drop-down list of the 22 paper sizes or of the installed printers, bound to a
/// preview: it shows the preview's paper size (or its printer wrapper's current printer)
/// and a choice of the user sets it. It refills itself on binding, on a PreviewProperty()
/// change and on the preview's paper-size and printer notifications.
///
/// The list is filled with its signals blocked, so filling never reads as a choice; only
/// the user's choice (QComboBox::activated) is applied to the preview, after which
/// OnChange fires. A current value that is not in the list (filtered out by OnAddItem)
/// leaves the list without a selection (index -1). Each row shows a glyph: "Printer" in
/// a printer list, "Envelope" for envelope sizes and "Paper" for the others.
class TPgPropertyComboBox : public QComboBox, public TPgPreviewListener {
    Q_OBJECT

public:
    explicit TPgPropertyComboBox(QWidget *parent = nullptr);
    ~TPgPropertyComboBox() override;

    TPgPreview *Preview() const { return m_preview; }
    void SetPreview(TPgPreview *preview);
    TPgComboPropertyType PreviewProperty() const { return m_property; }
    void SetPreviewProperty(TPgComboPropertyType property);

    /// Fills the list from the bound preview (nothing when unbound).
    void Refill();
    /// Applies the item at @p index to the preview as a user's choice does, then raises
    /// OnChange.
    void Choose(int index);

    /// The glyph of a row: "Printer", "Envelope" or "Paper".
    static QString GlyphNameFor(TPgComboPropertyType property, const QString &item);
    /// How often the list was filled (for the tests that check it never recurses).
    int RefillCount() const { return m_refills; }

    void PreviewNotification(TPgPreview *preview, TPgNotification kind) override;

signals:
    /// Asked for every item while filling; @p add arrives true, false leaves the item out.
    void OnAddItem(const QString &item, bool *add);
    /// The user's choice was applied to the preview.
    void OnChange();

private:
    QPointer<TPgPreview> m_preview;
    QMetaObject::Connection m_destroyedConnection;
    TPgComboPropertyType m_property = pgPrinterList;
    bool m_filling = false;
    int m_refills = 0;
};
