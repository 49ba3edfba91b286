#pragma once

#include <QPoint>
#include <QString>
#include <QWidget>

/// The caption band of a dialog without a title bar: a gradient strip with the
/// caption that moves its window when dragged.
class TTitleBand : public QWidget {
    Q_OBJECT
public:
    TTitleBand(const QString &caption, QWidget *parent);
    QString caption() const { return m_caption; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QString m_caption;
    QPoint m_grab;
};
