/*
 * Turns a table into per-cell specifications once, when the grid is made, and draws them on any
 * painter. specsOf() resolves each cell's rectangle, style, font, header state and edge colours
 * from the table. draw() walks the stored specs, skips cells outside the requested area and shifts
 * the rest so that the area's corner lands at the painter's origin. drawCell() paints the fill,
 * the edges and the text. render() and toImage() both go through draw(): render() onto a QPicture
 * kept until takeMetafile(), toImage() onto a fresh white image.
 */
#include "trendergrid.h"

#include "tcelltext_p.h"
#include "ttabledata.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
const QColor HeaderPen(Qt::black);
const QColor BodyPen(192, 192, 192);

QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}
} // namespace

TRenderGrid::TRenderGrid(const TTableData &table)
    : m_size(table.size())
{
    m_specs.reserve(table.rowCount() * table.columnCount());
    for (int r = 0; r < table.rowCount(); ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            m_specs << specsOf(table, r, c);
}

TCellSpecs TRenderGrid::specsOf(const TTableData &table, int row, int column)
{
    TCellSpecs s;
    s.row = row;
    s.column = column;
    s.left = table.columnLeft(column);
    s.top = table.rowTop(row);
    s.right = s.left + table.columnWidth(column);
    s.bottom = s.top + table.rowHeight(row);
    // styleAt() always yields a style, either the cell's own or the list's fallback, with its row
    // and column set to this cell.
    const TCellStyle style = table.styleAt(row, column);
    s.header = table.isHeaderCell(row, column);
    s.penColour = s.header ? HeaderPen : BodyPen;
    s.alignment = style.alignment;
    s.text = table.text(row, column);
    s.brushColour = style.colour;
    s.font = table.fontOf(style.font);
    // The header column's cells, including the corner when both headers are on, get one
    // left-aligned line. The other header cells get one centred line, and body cells wrap using
    // their own alignment.
    if (s.header && table.hasHeaderColumn() && column == 0)
        s.layout = TCellSpecs::Layout::LineLeft;
    else if (s.header)
        s.layout = TCellSpecs::Layout::LineCentred;
    else
        s.layout = TCellSpecs::Layout::Wrapped;
    // Each cell draws only its top and left edges, plus its right and bottom edges in the last
    // column and row. A shared edge is therefore black when the neighbour above or to the left is
    // a header cell.
    const bool headerAbove = row > 0 && table.isHeaderCell(row - 1, column);
    const bool headerLeft = column > 0 && table.isHeaderCell(row, column - 1);
    s.topEdgeColour = s.header || headerAbove ? HeaderPen : BodyPen;
    s.leftEdgeColour = s.header || headerLeft ? HeaderPen : BodyPen;
    s.lastColumn = column == table.columnCount() - 1;
    s.lastRow = row == table.rowCount() - 1;
    return s;
}

void TRenderGrid::drawCell(QPainter &painter, const TCellSpecs &specs, const QRect &rect)
{
    painter.fillRect(rect, specs.brushColour);
    // Silver edges first, so that a black edge keeps the corner it shares with one.
    struct Edge {
        QRect line;
        QColor colour;
    };
    // A cell's top edge is the bottom edge of the cell above, so each edge is drawn once.
    // rect.right() and rect.bottom() are the last pixels inside rect, which keeps the outer edges
    // inside the picture.
    QList<Edge> edges { { QRect(rect.left(), rect.top(), rect.width(), 1), specs.topEdgeColour },
        { QRect(rect.left(), rect.top(), 1, rect.height()), specs.leftEdgeColour } };
    if (specs.lastColumn)
        edges << Edge { QRect(rect.right(), rect.top(), 1, rect.height()), specs.penColour };
    if (specs.lastRow)
        edges << Edge { QRect(rect.left(), rect.bottom(), rect.width(), 1), specs.penColour };
    // stable_sort moves the header-coloured edges to the end and keeps the rest in their order, so
    // black is painted last at shared corners.
    std::stable_sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) {
        return a.colour != HeaderPen && b.colour == HeaderPen;
    });
    for (const Edge &e : std::as_const(edges))
        painter.fillRect(e.line, e.colour);

    if (specs.text.isEmpty()) return;
    // A pixel free on either side; the text may reach two pixels below the cell.
    const qreal textLeft = rect.left() + 1;
    const qreal textWidth = TCellText::textWidth(rect.width());
    const qreal textBottom = rect.top() + rect.height() + 2;
    // The metrics are taken for the painter's device, the same device wrap() lays out for, so line
    // heights match the breaks.
    const QFontMetricsF metrics(specs.font, painter.device());
    painter.save();
    // IntersectClip keeps any clip the caller has already set.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setFont(specs.font);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    if (specs.layout == TCellSpecs::Layout::Wrapped) {
        const QList<TCellText::Line> lines
            = TCellText::wrap(specs.text, specs.font, textWidth, painter.device());
        qreal y = rect.top();
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Whole lines only, except a first line taller than its cell.
            if (i > 0 && y + metrics.height() > textBottom) break;
            qreal x = textLeft;
            switch (specs.alignment) {
            case TCellAlignment::Left:
                break;
            case TCellAlignment::Right:
                x += textWidth - lines[i].width;
                break;
            case TCellAlignment::Centre:
                x += (textWidth - lines[i].width) / 2;
                break;
            }
            painter.drawText(QPointF(x, y + metrics.ascent()), lines[i].text);
            y += metrics.height();
        }
    } else {
        // Header text stays on one line: line breaks become spaces, and text too long for
        // textWidth ends in an ellipsis.
        const QString line = metrics.elidedText(oneLine(specs.text), Qt::ElideRight, textWidth);
        qreal x = textLeft;
        if (specs.layout == TCellSpecs::Layout::LineCentred)
            x += (textWidth - metrics.horizontalAdvance(line)) / 2;
        // The line is centred vertically: in a 24-pixel cell with a line height of 13, the line
        // starts 5.5 pixels down. drawText takes the baseline, hence the ascent is added.
        const qreal y = rect.top() + (rect.height() - metrics.height()) / 2;
        painter.drawText(QPointF(x, y + metrics.ascent()), line);
    }
    painter.restore();
}

void TRenderGrid::draw(QPainter &painter, const QRect &area) const
{
    for (const TCellSpecs &s : m_specs) {
        const QRect cell = s.rect();
        if (!cell.intersects(area)) continue;
        // Cells are kept in table pixels; the translation makes area's top left the origin.
        drawCell(painter, s, cell.translated(-area.topLeft()));
    }
}

TResult TRenderGrid::render()
{
    // Cleared first, so that a failed begin() leaves no earlier picture behind.
    m_metafile = QPicture();
    QPicture picture;
    QPainter painter;
    if (!painter.begin(&picture))
        return TResult::failure(QStringLiteral("The table could not be drawn."));
    draw(painter);
    painter.end();
    // The bounding rect is the table's size whatever was actually drawn, so the picture has
    // exactly the table's extent.
    picture.setBoundingRect(QRect(QPoint(), m_size));
    m_metafile = picture;
    return {};
}

QPicture TRenderGrid::takeMetafile()
{
    // The picture is handed over and a null one is left, so hasMetafile() becomes false.
    return std::exchange(m_metafile, QPicture());
}

QImage TRenderGrid::toImage(const QRect &area, qreal scale) const
{
    // The area is cut to the table; an empty overlap or a scale of zero or less gives a null
    // image.
    const QRect part = area.intersected(QRect(QPoint(), m_size));
    if (part.isEmpty() || scale <= 0) return {};
    // Sizes are rounded up so that partial pixels fit: 100 table pixels at scale 1.5 give 150, and
    // 101 give 152.
    const QSize pixels(int(std::ceil(part.width() * scale)), int(std::ceil(part.height() * scale)));
    // QImage refuses sizes it cannot address and returns a null image when
    // memory runs out; both come back as a null image.
    QImage image(pixels, QImage::Format_RGB32);
    if (image.isNull()) return {};
    // Filled with white first, because a new RGB32 image's pixels are not set.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The scale maps table pixels to image pixels, so draw() keeps working in table pixels.
    painter.scale(scale, scale);
    draw(painter, part);
    painter.end();
    return image;
}
