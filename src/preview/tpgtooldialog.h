#pragma once

/// @file tpgtooldialog.h
/// The look the preview's small dialogs share.

#include <QDialog>

class QLabel;
class QPushButton;

/// A modal dialog without a title bar: a gradient title band at the top with the title in
/// 24-pixel bold white Arial, a gradient button band at the bottom with "  Apply" (OK
/// result) and "  Close" (cancel result). Pressing the mouse on the title band or on the
/// background moves the dialog, as a title bar would. Subclasses put their fields into
/// Body().
class TPgToolDialog : public QDialog {
    Q_OBJECT

public:
    TPgToolDialog(const QString &title, const QSize &size, QWidget *parent = nullptr);

    QWidget *Body() const { return m_body; }
    QPushButton *ApplyButton() const { return m_apply; }
    QPushButton *CloseButton() const { return m_close; }

    /// Centres the dialog on @p frame (the main window), or on its parent.
    void CentreOn(QWidget *frame);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// "  Apply" was pressed: accept() unless a subclass refuses.
    virtual void ApplyClicked() { accept(); }

private:
    QWidget *m_titleBand = nullptr;
    QLabel *m_caption = nullptr;
    QWidget *m_body = nullptr;
    QPushButton *m_apply = nullptr;
    QPushButton *m_close = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
