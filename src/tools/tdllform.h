#pragma once

/// @file tdllform.h
/// The character map.

#include <QDialog>
#include <QFont>

class QFontComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

/// Shows the 256 characters of a font in a grid, the selected one large with
/// its Alt+numpad code, and hands back the selected character or a collected
/// line of them. Codes that insert nothing (control characters) and
/// characters the font lacks are shown as such and cannot be chosen.
class TDLLForm : public QDialog {
    Q_OBJECT
public:
    explicit TDLLForm(QWidget *parent = nullptr);

    /// Chooses the font by its face name; a different face fills the grid again.
    void SetFontName(const QString &face);
    QString FontName() const { return m_font.family(); }
    /// The working font: the face at 12 points, in navy.
    QFont WorkingFont() const { return m_font; }
    /// What the last close with OK chose: one character or the collected line.
    QString ChosenText() const { return m_chosen; }
    /// The selected cell's code.
    int SelectedCode() const;
    void SelectCell(int row, int column);

public slots:
    void btnInsertClick();
    void btnAddClick();
    void btnInsertLineClick();
    void btnCloseClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void fillGrid();
    void cellSelected();
    /// True when the selected code inserts a character the font has.
    bool selectedInsertable() const;

    QFont m_font;
    QString m_chosen;
    int m_row = 3;
    int m_column = 5;

    QFontComboBox *FontComboBox1 = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *btnInsert = nullptr;
    QPushButton *btnAdd = nullptr;
};
