#pragma once

#include <QPixmap>
#include <QRect>
#include <QScrollBar>

/// A scroll bar that draws only when what it shows changes.
///
/// A long document's editor sets its scroll bar's range at nearly every key (the document
/// grows by a line, or its layout reaches further down), and its scroll area lays out its
/// scroll bars again each time, which has them painted anew; yet on a bar a few hundred
/// pixels tall a range of millions moves the handle by less than a pixel. This bar asks
/// for a repaint only when the handle or the drawn states change, and paints an unchanged
/// look from a picture of its last drawing. Under the mouse or while dragged it draws as
/// any scroll bar, since those states are the bar's own.
class TQuietScrollBar : public QScrollBar {
public:
    explicit TQuietScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;
    /// A new style, palette, font or state is drawn anew.
    void changeEvent(QEvent *event) override;

private:
    /// What a drawing of the bar depends on, apart from the mouse.
    struct Look {
        QRect handle;
        QSize size;
        qreal pixelRatio = 1;
        bool atMinimum = false;
        bool atMaximum = false;
        bool enabled = true;
        qint64 palette = 0;
        /// Active or inactive colours: a palette's key does not tell them apart.
        int colourGroup = 0;
        bool operator==(const Look &) const = default;
    };
    Look look() const;
    bool mouseShown() const;

    Look m_drawn;
    QPixmap m_picture;
};
