#pragma once

#include <QDialog>

class QLabel;
class QTimer;

/// The progress window of the exports ("Document Export Status..."): a busy animation,
/// the percentage lblProgBar and the status lblStatus. An export shows it, reports its
/// progress and closes it; while it is shown it blocks the input of every other window,
/// so that the document cannot be edited or closed and no other export starts.
class TfrmExport : public QDialog {
    Q_OBJECT
public:
    explicit TfrmExport(QWidget *parent = nullptr);

    /// Shows the window without waiting, "0%".
    void Start();
    /// "<percent>%" in lblProgBar; lets the window repaint.
    void SetProgress(int percent);
    /// Closes the window; lblProgBar goes back to "0%".
    void Finish();

    QLabel *ProgressLabel() const { return lblProgBar; }
    QLabel *StatusLabel() const { return lblStatus; }
    /// True while an export shows the window.
    bool Running() const { return m_running; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormClose();

    QLabel *lblProgBar = nullptr;
    QLabel *lblStatus = nullptr;
    QWidget *m_busy = nullptr;
    bool m_running = false;
};
