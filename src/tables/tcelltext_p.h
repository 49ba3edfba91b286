#pragma once

// How a cell's text is broken into lines: the table's renderer draws with it
// and the row heights are measured with it, so that a fitted row shows all
// of its text.

#include <QFont>
#include <QList>
#include <QString>

class QPaintDevice;

namespace TCellText {

struct Line {
    QString text;
    qreal width = 0; ///< natural width, without trailing spaces
};

/// The lines of text word-wrapped into width pixels (a word longer than the
/// width is broken anywhere); line breaks in text start new lines. Measured
/// for device when given, for the screen otherwise.
QList<Line> wrap(
    const QString &text, const QFont &font, qreal width, QPaintDevice *device = nullptr);

/// The height of the wrapped lines, whole pixels.
int wrappedHeight(const QString &text, const QFont &font, qreal width);

/// Inner text width of a cell of the given width: a pixel kept free on each side.
inline qreal textWidth(int cellWidth)
{
    return qMax(1, cellWidth - 2);
}

} // namespace TCellText
