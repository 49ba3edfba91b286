#pragma once

#include <QtGlobal>

class QPaintDevice;
class QTextBlock;
class QTextDocument;

/// Lays out one paragraph of a document's main flow on its own, with the lines, widths
/// and places Qt's document layout gives it, without moving that layout on.
///
/// Qt's document layout, after an edit, moves the paragraphs after it down to where its
/// background layout has got to and some way beyond. The paragraphs beyond that it has
/// never laid out are moved as they are, empty, and then count as laid out: they would
/// show as blank space until edited. A paragraph laid out here ahead of it has its
/// lines and is moved with them.
namespace TParagraphLayout {
/// Whether the paragraphs of doc can be laid out here: it is laid out for a width and
/// without pages, and its main frame has no floating frames or lengths of its own.
bool canLayOut(const QTextDocument &doc);
/// The document's main frame as its layout takes it, in 64ths of a pixel: where lines
/// start and end across, how far down the first one starts and how much the frame adds
/// below the last, its own left and right margins, and its width.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0, marginLeft = 0, marginRight = 0, width = 0;
    bool operator==(const Frame &) const = default;
};
Frame frameOf(const QTextDocument &doc, qreal dpiScale);
/// How much larger the layout takes lengths in points for device than at Qt's 96 dpi.
qreal dpiScale(const QPaintDevice *device);
/// How far down block's lines take the document's layout, in 64ths of a pixel, as laid
/// out for device (without the spacing above the paragraph).
int extentOf(const QTextBlock &block, const QPaintDevice *device);
/// Lays block out (a visible paragraph of the main flow, not one in a table), for the
/// layout's paint device (nullptr: none), and marks it laid out ahead.
void layOut(const QTextDocument &doc, const QTextBlock &block, const QPaintDevice *device);
/// How far down the document's layout goes for block's lines (without the spacing
/// between paragraphs), as laid out for device.
qreal advanceOf(const QTextBlock &block, const QPaintDevice *device);
/// Whether block was laid out here and not since by the document's layout.
bool laidOutAhead(const QTextBlock &block);
} // namespace TParagraphLayout
