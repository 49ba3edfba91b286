#pragma once

#include <QDialog>

class QSpinBox;

/// "Viewing Time Interval": the seconds each page of the animated GIF stays on screen,
/// 5 to 60 (initially 5). "Save" closes it; however it is closed, its value is used.
class TfrmInterval : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInterval(QWidget *parent = nullptr);

    int Seconds() const;
    QSpinBox *SpinEdit() const { return NumSpinEdit1; }

private:
    QSpinBox *NumSpinEdit1 = nullptr;
};
