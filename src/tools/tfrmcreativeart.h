#pragma once

/// @file tfrmcreativeart.h
/// The character art dialog.

#include "tcharacterart.h"

#include <QDialog>
#include <QImage>

class QButtonGroup;
class QComboBox;
class QFontComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTextEdit;
class QToolButton;

/// Turns a few lines of text into a decorative picture in one of three styles and
/// shows it. "Insert" reports Inserted() and closes: the caller then takes the picture
/// (RenderPicture()) into its document; "Copy" puts the picture on the clipboard;
/// "Close" closes without a result. Text, font, style and the last picture stay as
/// they were between showings.
class TfrmCreativeArt : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCreativeArt(QWidget *parent = nullptr);

    /// The picture as shown, one pixel per screen pixel, on a transparent ground.
    QImage Picture() const { return m_picture; }
    /// The current art drawn at scale times its size (finer for printing).
    QImage RenderPicture(qreal scale) const;
    /// The size the picture takes in a document, in pixels of 96 dpi: its size on the
    /// screen at that screen's physical resolution.
    QSize DocumentSize() const;
    /// The style the controls choose.
    TArtStyle Style() const;
    /// The font the picture is drawn in: the text box's, sized in pixels at the same
    /// resolution DocumentSize() uses, so that the art keeps its point size in a document.
    QFont ArtFont() const;

public slots:
    /// Draws the picture again from the text box, the font and the style.
    void Render();
    void SetPenColour(const QColor &colour);
    void SetFillColour(const QColor &colour);
    void btnCopyClick();
    void btnInsertClick();
    void btnCloseClick();

signals:
    /// "Insert" was chosen: the picture is to go into the document.
    void Inserted();

protected:
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void buildControls();
    QWidget *buildTextPanel();
    QWidget *buildSelectionsPanel();
    void applyFontControls();
    void pickColour(bool pen);

    bool m_firstShow = true;
    QImage m_picture;
    QColor m_penColour = QColor(192, 192, 192);
    QColor m_fillColour = QColor(0, 128, 192);

    QFontComboBox *FontComboBox1 = nullptr;
    QSpinBox *NumSpinEdit1 = nullptr;
    QTextEdit *memo1 = nullptr;
    QToolButton *btnBold = nullptr;
    QToolButton *btnItalic = nullptr;
    QRadioButton *rdbGrayString = nullptr;
    QRadioButton *rdbStrokeFill = nullptr;
    QRadioButton *rdbEmbossed = nullptr;
    QSpinBox *NumSpinEdit2 = nullptr;
    QComboBox *ComboBox2 = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Image1 = nullptr;
    QPushButton *btnCopy = nullptr;
};
