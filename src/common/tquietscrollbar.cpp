/*
 * Keeps a picture of the bar as drawn with nothing hovered or pressed, and paints from it while
 * the bar's Look, which covers handle, size, ends, enabled state and palette, stays the same.
 * sliderChange asks for a repaint only when there is no picture, the mouse is involved or the Look
 * differs. changeEvent discards the picture.
 */
#include "tquietscrollbar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

TQuietScrollBar::TQuietScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

TQuietScrollBar::Look TQuietScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look now;
    now.handle
        = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    now.size = size();
    now.pixelRatio = devicePixelRatioF();
    // The arrows are drawn disabled at the ends of the range.
    now.atMinimum = value() == minimum();
    now.atMaximum = value() == maximum();
    now.enabled = isEnabled();
    now.palette = option.palette.cacheKey();
    now.colourGroup = int(option.palette.currentColorGroup());
    return now;
}

bool TQuietScrollBar::mouseShown() const
{
    return underMouse() || isSliderDown();
}

void TQuietScrollBar::sliderChange(SliderChange change)
{
    // Leaving out the base call leaves out its repaint request, so a range change that moves the
    // handle by under a pixel paints nothing.
    if (m_picture.isNull() || mouseShown() || look() != m_drawn) QScrollBar::sliderChange(change);
}

void TQuietScrollBar::paintEvent(QPaintEvent *event)
{
    if (mouseShown()) {
        m_picture = QPixmap();
        QScrollBar::paintEvent(event);
        return;
    }
    const Look now = look();
    if (m_picture.isNull() || now != m_drawn) {
        // As QScrollBar draws itself with no part under the mouse or pressed, over the
        // background the window paints beneath it.
        QPixmap picture(now.size * now.pixelRatio);
        picture.setDevicePixelRatio(now.pixelRatio);
        picture.fill(palette().color(backgroundRole()));
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        option.activeSubControls = QStyle::SC_None;
        QPainter painter(&picture);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        painter.end();
        m_picture = picture;
        m_drawn = now;
    }
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void TQuietScrollBar::changeEvent(QEvent *event)
{
    // Every change event drops the picture, so the next quiet paint draws it anew.
    m_picture = QPixmap();
    QScrollBar::changeEvent(event);
}
