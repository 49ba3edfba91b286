#pragma once

#include "tcellspecs.h"
#include "tresult.h"

#include <QImage>
#include <QList>
#include <QPicture>
#include <QRect>
#include <QSize>

class QPainter;
class TTableData;

/// Draws a table: every cell filled with its colour and outlined, its text
/// in its font. The picture is exactly the table's size; the edge between
/// two cells is one pixel, black when either cell is a header cell and
/// silver otherwise, and the outer edges lie inside the picture.
///
/// Draws onto any QPainter (screen, image, picture, metafile). The text is
/// kept inside its cell by laying it out, not by clipping, so that devices
/// without clipping (enhanced metafiles) show the same.
///
/// The renderer takes what it needs from the table when it is made; a later
/// change of the table does not reach it.
class TRenderGrid {
public:
    explicit TRenderGrid(const TTableData &table);

    /// One entry per cell, row by row from row 0, each row from column 0.
    const QList<TCellSpecs> &cellSpecs() const { return m_specs; }
    /// The sums of the column widths and of the row heights.
    QSize size() const { return m_size; }

    /// The specifications of one cell of table.
    static TCellSpecs specsOf(const TTableData &table, int row, int column);

    /// Draws the cells meeting area (table pixels) with area's top left at the
    /// painter's origin.
    void draw(QPainter &painter, const QRect &area) const;
    void draw(QPainter &painter) const { draw(painter, QRect(QPoint(), m_size)); }
    /// Draws one cell into rect (device pixels), which stands for the cell's
    /// own rectangle (specs.left, specs.top, ...).
    static void drawCell(QPainter &painter, const TCellSpecs &specs, const QRect &rect);

    /// Records the whole table as a picture, kept by the renderer until
    /// takeMetafile(). Fails, keeping nothing, when the table cannot be drawn.
    TResult render();
    bool hasMetafile() const { return !m_metafile.isNull(); }
    /// Hands the recorded picture over; the renderer then holds none.
    QPicture takeMetafile();

    /// area of the table as an image, scale device pixels to a table pixel.
    /// Null when the image cannot be made (too large for memory).
    QImage toImage(const QRect &area, qreal scale = 1) const;
    QImage toImage(qreal scale = 1) const { return toImage(QRect(QPoint(), m_size), scale); }

private:
    QList<TCellSpecs> m_specs;
    QSize m_size;
    QPicture m_metafile;
};
