#pragma once

#include <QRect>
#include <QSize>

class QPainter;
class TFormatRange;

/// The page geometry of an export that lays the text out into page images: the image
/// size and the layout rectangle in the image's pixels (right and bottom exclusive, as
/// the twips rectangle of the layout has them).
struct TExportPageGeometry {
    QSize imageSize;
    QRect layoutPixels;

    /// The image pages (BMP, JPEG, EMF, PNG, TIFF, GIF): 693 x 950, text from (20, 20)
    /// to (673, 930).
    static TExportPageGeometry ImagePages();
    /// The picture PDF: 693 x 950, text from (20, 20) to the right and bottom edges.
    static TExportPageGeometry PdfPages();
    /// A slide of @p size, its text 20 pixels inside every edge.
    static TExportPageGeometry Slide(QSize size);

    /// The layout rectangle in twips at (@p dpiX, @p dpiY) pixels per inch: each edge is
    /// pixel x 1440 / dpi (integer division), so it covers the same pixels at any
    /// resolution (left 20 at 96 dpi is 300 twips, at 120 dpi 240).
    QRect layoutTwips(int dpiX, int dpiY) const;
};

/// The page loop of the exports: lays a document out page by page into a layout
/// rectangle, one call per page, and keeps the run state (page number, first position
/// of the next page, progress).
///
///     TExportPageLoop loop(range, geometry.layoutTwips(96, 96));
///     do {
///         QImage page = ...; QPainter painter(&page);
///         loop.RenderPage(painter);
///         ... write page loop.PageNumber() ...
///     } while (loop.Advance());
///
/// The loop always ends: a page that would not advance (a fault of the layout) ends it,
/// and a line or picture taller than the page is drawn cut onto its own page. An empty
/// document gives one blank page and 100 %.
class TExportPageLoop {
public:
    /// @p range lays out the document (its source) and must outlive the loop.
    TExportPageLoop(TFormatRange &range, const QRect &layoutTwips);

    /// Lays out and draws the current page into @p painter's device (at its resolution)
    /// and returns the first position that did not fit.
    int RenderPage(QPainter &painter);
    /// Moves to the next page; false when the document is done.
    bool Advance();

    /// The current page, from 1.
    int PageNumber() const { return m_page; }
    /// The document's length in character positions.
    int Length() const { return m_length; }
    /// Laid out so far, in whole per cent (fractions cut): 0 to 100.
    int Percent() const;
    /// True once the last RenderPage() laid out the rest of the document.
    bool Done() const { return m_rendered && (m_next >= m_length || m_next <= m_first); }

private:
    TFormatRange &m_range;
    QRect m_layout;
    int m_length = 0;
    int m_first = 0;
    int m_next = 0;
    int m_page = 1;
    bool m_rendered = false;
};
