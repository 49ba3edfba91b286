/*
 * Breaks a cell's text into the lines the renderer draws, and measures the height of those lines
 * for fitting rows. Both functions go through the same QTextLayout pass in wrap(), so drawing and
 * measuring agree on every line break.
 */
#include "tcelltext_p.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace TCellText {

QList<Line> wrap(const QString &text, const QFont &font, qreal width, QPaintDevice *device)
{
    QString laid = text;
    // Each line-break form becomes QChar::LineSeparator, which QTextLayout treats as a forced
    // break within one paragraph. "\r\n" is replaced first so that it gives one break, not two.
    laid.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    laid.replace(QLatin1Char('\r'), QChar::LineSeparator);
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<Line> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = laid.mid(line.textStart(), line.textLength());
        // Trailing spaces and the separator are left out of the drawn text.
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
            part.chop(1);
        lines << Line { part, line.naturalTextWidth() };
    }
    layout.endLayout();
    return lines;
}

int wrappedHeight(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty()) return 0;
    const QFontMetricsF metrics(font);
    // Each line counts as one font height, measured for the screen because no device is passed.
    // For example, three lines at a height of 13.2 give 39.6, rounded up to 40.
    return int(std::ceil(wrap(text, font, width).size() * metrics.height()));
}

} // namespace TCellText
