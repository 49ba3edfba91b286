/*
 * Paints gradients one pixel line at a time and builds a rounded highlight from them. GradientFill
 * splits the extent into equal segments between neighbouring stops and fills each line with a
 * colour interpolated per channel. RoundedGradientHighlight clips one or two such fills to a
 * rounded rectangle. It then draws the antialiased outline in a separate save/restore, so the clip
 * does not cut the frame.
 */
#include "gradientfill.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {
// Nearest integer, halves to the even neighbour.
int roundHalfEven(double value)
{
    // Ties go to the even neighbour: 2.5 gives 2 (floor 2 is even), 3.5 gives 4 (floor 3 is odd).
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5) return int(floor) + 1;
    if (diff < 0.5) return int(floor);
    return std::fmod(floor, 2.0) == 0.0 ? int(floor) : int(floor) + 1;
}

int channel(int from, int to, double t)
{
    // The result is truncated, not rounded: from 0 to 255 at t = 0.5 gives 127.
    return int(std::trunc(from + (to - from) * t));
}
} // namespace

bool GradientFill(QPainter &canvas, const QRect &rect, const QList<QColor> &colours,
    bool horizontal, QString *error)
{
    if (colours.size() < 2) {
        if (error) *error = QStringLiteral("Es müssen mindestens zwei Farben angegeben werden.");
        return false;
    }
    const int length = horizontal ? rect.width() : rect.height();
    if (length <= 0) return true;
    const int segments = int(colours.size()) - 1;
    // Length 10 with 4 stops gives 3 segments, and 10 / 3 = 3.33 rounds to a step of 3.
    const int step = roundHalfEven(double(length) / segments);

    for (int i = 0; i < segments; ++i) {
        const QColor from = colours.at(i).toRgb();
        const QColor to = colours.at(i + 1).toRgb();
        const int segmentLength = i == segments - 1 ? length - i * step - 1 : step;
        for (int r = 0; r <= segmentLength; ++r) {
            const int p = i * step + r;
            // A short extent with many stops rounds segments up past its end.
            if (p >= length) break;
            // A one-line last segment takes its starting colour instead of dividing by zero.
            const double t = segmentLength > 0 ? double(r) / segmentLength : 0.0;
            const QColor c(channel(from.red(), to.red(), t), channel(from.green(), to.green(), t),
                channel(from.blue(), to.blue(), t));
            if (horizontal)
                canvas.fillRect(QRect(rect.left() + p, rect.top(), 1, rect.height()), c);
            else
                canvas.fillRect(QRect(rect.left(), rect.top() + p, rect.width(), 1), c);
        }
    }
    return true;
}

void RoundedGradientHighlight(QPainter &canvas, const QRect &rect, const QList<QColor> &colours,
    const QColor &outline, qreal radius, int firstBand)
{
    // The frame runs through the middle of the border pixels, so its line covers them
    // exactly; the fill is clipped to the same shape.
    const QRectF frame = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rounded;
    rounded.addRoundedRect(frame, radius, radius);
    canvas.save();
    canvas.setClipPath(rounded, Qt::IntersectClip);
    // A firstBand inside the height restarts the gradient at that line; anything else gives a
    // single fill.
    if (firstBand > 0 && firstBand < rect.height()) {
        GradientFill(
            canvas, QRect(rect.left(), rect.top(), rect.width(), firstBand), colours, false);
        GradientFill(canvas,
            QRect(rect.left(), rect.top() + firstBand, rect.width(), rect.height() - firstBand),
            colours, false);
    } else {
        GradientFill(canvas, rect, colours, false);
    }
    canvas.restore();
    // The outline is drawn after the clip is dropped, so its antialiased edge pixels are not cut
    // off.
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.setPen(outline);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawRoundedRect(frame, radius, radius);
    canvas.restore();
}
