#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

class QVBoxLayout;

/// The caption band of a dialog without a title bar: a gradient strip with the
/// caption that moves its window when dragged.
class TTitleBand : public QWidget {
    Q_OBJECT
public:
    TTitleBand(const QString &caption, QWidget *parent);
    /// Gives a dialog without a title bar the writing aids' look: their light
    /// background, a one-pixel border and this band on top. Returns the dialog's
    /// layout, for the caller to add its body below the band.
    static QVBoxLayout *frame(QWidget *dialog, const QString &caption);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    QPoint m_grab;
};
