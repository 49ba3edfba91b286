#pragma once

/// @file theaderfooterform.h
/// The dialog that edits the header and footer texts and their rule lines.

#include "tpgtooldialog.h"

#include <QColor>
#include <QFont>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TPgPreview;

/// "Header and Footer Titles": three header and three footer texts (at most 40
/// characters each, with the fields {DATE}, {TIME}, {PAGE} and {NUMPAGES}), their font,
/// the rule lines under the header and over the footer, their line type and colour.
///
/// The dialog keeps its texts, font, line type and colour between uses; only the two
/// line check boxes are read from the preview when it opens (LoadFrom()). ApplyTo()
/// writes everything into the preview's bands.
class THeaderFooterForm : public TPgToolDialog {
    Q_OBJECT

public:
    explicit THeaderFooterForm(QWidget *parent = nullptr);

    /// Sets the two line check boxes from the preview's bands.
    void LoadFrom(TPgPreview &preview);
    /// Writes colour, font, pen style, texts and line flags into the preview's bands (the
    /// caller brackets the update).
    void ApplyTo(TPgPreview &preview) const;

    QLineEdit *Edit(int index) const { return m_edits[index]; } ///< 0..2 header, 3..5 footer
    QCheckBox *HeaderLineBox() const { return FlatCheckBox1; }
    QCheckBox *FooterLineBox() const { return FlatCheckBox2; }
    QComboBox *LineTypeBox() const { return ComboBox1; }
    QColor LineColour() const { return m_lineColour; }
    QFont TextFont() const;
    /// The pen style of line type @p index (0 solid, 1 dotted, 2 dash-dot, 3 dash-dot-dot);
    /// Qt::NoPen for no selection, which leaves the styles unchanged.
    static Qt::PenStyle PenStyleFor(int index);
    /// The help text of "?".
    static QString HelpText();

    /// Picks a colour or a font instead of the platform dialogs (tests); an empty
    /// function restores the dialogs. A picker returns false for Cancel.
    using ColourPicker = std::function<bool(QColor &colour)>;
    using FontPicker = std::function<bool(QFont &font)>;
    static void SetColourPicker(ColourPicker picker);
    static void SetFontPicker(FontPicker picker);

public slots:
    void StyledButton3Click();
    void StyledButton4Click();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edits[6] = {};
    QCheckBox *FlatCheckBox1 = nullptr;
    QCheckBox *FlatCheckBox2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QPushButton *StyledButton3 = nullptr;
    QPushButton *StyledButton4 = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QColor m_lineColour = Qt::black;
};
