#pragma once

/// @file tfrmfontsmoothing.h
/// The font options dialog.

#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;

/// Edits the default font that new documents start in, switches the smoothing of the
/// program's text, and shows how the desktop smooths its fonts.
///
/// The caller hands in the default font with SetDefaultFont() before showing the dialog
/// and reads DefaultFontName() and DefaultFontSize() after it closed, however it closed.
/// A face that is not installed is named as such, and stays the default font unless the
/// user picks another one: the dialog never swaps it for its stand-in unasked.
class TfrmFontSmoothing : public QDialog {
    Q_OBJECT
public:
    static constexpr int MinimumFontSize = 1;
    static constexpr int MaximumFontSize = 1638;

    explicit TfrmFontSmoothing(QWidget *parent = nullptr);

    void SetDefaultFont(const QString &name, int size);
    QString DefaultFontName() const { return m_fontName; }
    int DefaultFontSize() const { return m_fontSize; }

    /// The help text of the "?" button.
    static QString HelpText();

public slots:
    void chkAntiClick(bool checked);
    void btnChangeClick();
    void btnHelpClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildControls();
    void showDesktopSmoothing();

    QString m_fontName;
    int m_fontSize = 12;
    /// The name handed in is not an installed face: the list shows its stand-in.
    bool m_fontMissing = false;
    bool m_faceChosen = false;

    QFontComboBox *FontComboBox1 = nullptr;
    QSpinBox *NumSpinEdit1 = nullptr;
    QLabel *lblMissingFont = nullptr;
    QCheckBox *chkAnti = nullptr;
    /// Shown when smoothing was switched on but the desktop keeps it off.
    QLabel *lblSmoothingOff = nullptr;
    QRadioButton *rdbStandard = nullptr;
    QRadioButton *rdbClearType = nullptr;
    QLabel *lblHinting = nullptr;
    QPushButton *btnChange = nullptr;
};
