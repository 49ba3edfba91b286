#pragma once

#include <QColor>
#include <QDialog>
#include <QSize>

class QCheckBox;
class QFrame;
class QLabel;
class QSpinBox;
class QToolButton;

/// "Presentation Options": the slide size (a full page, a half page or a 4:3 screen size
/// in three steps), the seconds per slide (5 to 60, initially 15) and an optional coloured
/// frame around each slide. There is no cancel: "Save" closes it, and however it is
/// closed, the export goes on with the options as they stand.
class TfrmPresentation : public QDialog {
    Q_OBJECT
public:
    enum class Choice { FullPage, HalfPage, Screen };

    explicit TfrmPresentation(QWidget *parent = nullptr);

    Choice SelectedChoice() const { return m_choice; }
    /// The 4:3 size text: "800 x 600", "900 x 675" or "1000 x 750".
    QString ScreenSizeText() const;
    /// The slide size of the selected tile.
    QSize SlideSize() const;
    int Seconds() const;
    bool FrameOn() const;
    QColor FrameColour() const { return m_frameColour; }
    void SetFrameColour(const QColor &colour);

    QSpinBox *SpinEdit() const { return NumSpinEdit1; }
    QCheckBox *FrameCheck() const { return chkFrame; }

public slots:
    void Panel1Click();
    void Panel2Click();
    void Panel4Click();
    void ArrowButton1Click();
    void ArrowButton2Click();
    void StyledButton3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void select(Choice choice);
    void showHover(QFrame *tile);

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *Panel5 = nullptr;
    QLabel *Label3 = nullptr;
    QWidget *m_title = nullptr;
    QWidget *m_leftPanel = nullptr;
    QToolButton *ArrowButton1 = nullptr;
    QToolButton *ArrowButton2 = nullptr;
    QToolButton *StyledButton3 = nullptr;
    QSpinBox *NumSpinEdit1 = nullptr;
    QCheckBox *chkFrame = nullptr;
    Choice m_choice = Choice::FullPage;
    int m_screenStep = 0;
    QColor m_frameColour { 0, 128, 192 };
    QFrame *m_hovered = nullptr;
    QPoint m_dragOffset;
};
