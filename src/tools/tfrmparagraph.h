#pragma once

/// @file tfrmparagraph.h
/// The paragraph attributes dialog.

#include "tparagraphvalues.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QSpinBox;
class TRichEditor;

/// Edits the indents, alignment, spacing and tab size of the editor's selected
/// paragraphs in whole points. Every change goes into the paragraphs as soon
/// as a box's value changes, so the document shows it while the dialog is
/// open; only the boxes the user changed are written, so a selection of
/// different paragraphs keeps what was not touched. OK keeps the changes;
/// Cancel leaves them for the caller to take back.
class TfrmParagraph : public QDialog {
    Q_OBJECT
public:
    TfrmParagraph(TRichEditor &editor, QWidget *parent = nullptr);

    /// Shows the dialog modally on editor's paragraphs; true when closed with OK.
    static bool Execute(TRichEditor &editor, QWidget *parent);

    /// The values as the boxes hold them.
    TParagraphValues Values() const;
    /// The boxes the user changed so far (a combination of TParagraphValues::Box).
    unsigned ChangedBoxes() const { return m_changed; }

public slots:
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSpinBox *addBox(const QString &name, int minimum, int maximum);
    void buildControls();
    void fill(const TParagraphValues &values);
    void boxChanged(TParagraphValues::Box box);
    /// Writes the changed boxes into the paragraphs.
    void apply();
    void showInformation(QSpinBox *box);
    void hideInformation();

    QPointer<TRichEditor> m_editor;
    unsigned m_changed = 0;
    bool m_filling = false;

    QSpinBox *FirstIndent = nullptr;
    QSpinBox *LeftIndent = nullptr;
    QSpinBox *RightIndent = nullptr;
    QSpinBox *SpaceBefore = nullptr;
    QSpinBox *SpaceAfter = nullptr;
    QSpinBox *LineSpacing = nullptr;
    QSpinBox *TabStops = nullptr;
    QComboBox *Alignment = nullptr;
    QLabel *lblIndentInfo = nullptr;
    QLabel *lblSpacingInfo = nullptr;
    QLabel *lblTabInfo = nullptr;
};
