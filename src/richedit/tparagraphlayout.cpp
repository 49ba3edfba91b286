/*
 * Lays out one paragraph as Qt's document layout would, working in 64ths of a device pixel so that
 * line widths, breaks and heights come out the same. frameOf reduces the root frame's margins,
 * border and padding to the span that lines may occupy. layOut breaks the block's lines across
 * that span and stacks them with heightsOf, then parks the layout at a marker position that
 * laidOutAhead recognises. extentOf and advanceOf walk the same lines to report how far down they
 * reach, and canLayOut decides whether a document's structure allows any of this.
 */
#include "tparagraphlayout.h"

#include <QPaintDevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>

#include <algorithm>
#include <cmath>

// The resolution Qt's text layout takes lengths in points at; exported by Qt GUI.
Q_GUI_EXPORT int qt_defaultDpi();

namespace {
/// Where a paragraph laid out ahead is placed until the document's layout places it: no
/// paragraph of a document's main flow starts left of its frame.
constexpr qreal AheadX = -1;
constexpr qreal AheadY = 1e7;

/// A length in 64ths of a device pixel, rounded as Qt's text layout rounds them, so
/// that lines break and stack exactly as there.
struct Fixed {
    int v = 0;
    // Truncates toward zero rather than rounding, so 1.999 px gives 127, not 128.
    static Fixed of(qreal r) { return { int(r * 64) }; }
    qreal toReal() const { return v / qreal(64); }
    Fixed operator+(Fixed o) const { return { v + o.v }; }
    Fixed operator-(Fixed o) const { return { v - o.v }; }
    Fixed &operator+=(Fixed o)
    {
        v += o.v;
        return *this;
    }
    Fixed &operator-=(Fixed o)
    {
        v -= o.v;
        return *this;
    }
    auto operator<=>(const Fixed &) const = default;
};

// Resolves a logical alignment to a screen side: no horizontal bit means left, and a non-absolute
// left or right is swapped under right-to-left and marked absolute, so AlignLeft in an RTL
// paragraph becomes AlignRight | AlignAbsolute.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask)) alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft) alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

qreal dpiScaleOf(const QPaintDevice *device)
{
    // With no device the scale is 1; a device of 144 logical dpi against a default of 96 gives
    // 1.5.
    return device ? qreal(device->logicalDpiY()) / qreal(qt_defaultDpi()) : 1;
}

/// A frame length as the layout takes it: for the device, to whole pixels.
Fixed frameLength(qreal length, qreal dpiScale)
{
    // Adds half a pixel, then clears the low six bits to round to the nearest whole pixel: 10.6 px
    // is 678, plus 32 is 710, masked to 704, which is 11 px.
    return { (Fixed::of(length * dpiScale).v + 32) & -64 };
}

struct LineHeights {
    Fixed height, adjustment;
};

LineHeights heightsOf(const QTextBlockFormat &format, const QTextLine &line, qreal scale)
{
    // The natural height is rounded up to a whole unit before the block format's line-height rule
    // scales or replaces it.
    const qreal raw = std::ceil(line.ascent() + line.descent() + line.leading());
    LineHeights h;
    h.height = Fixed::of(format.lineHeight(raw, scale));
    const int type = format.lineHeightType();
    // For a fixed height, the shift sets the ascent and non-negative leading against four fifths
    // of that height; for a minimum height, it is the line's own height less the computed one.
    // Other rules leave the shift at zero.
    if (type == QTextBlockFormat::FixedHeight) {
        const Fixed fifths { h.height.v * 4 / 5 };
        h.adjustment = Fixed::of(line.ascent() + std::max(line.leading(), qreal(0))) - fifths;
    } else if (type == QTextBlockFormat::MinimumHeight) {
        h.adjustment = Fixed::of(line.height()) - h.height;
    }
    return h;
}
} // namespace

TParagraphLayout::Frame TParagraphLayout::frameOf(const QTextDocument &doc, qreal dpiScale)
{
    const QTextFrameFormat f = doc.rootFrame()->frameFormat();
    const Fixed border = frameLength(f.border(), dpiScale);
    const Fixed padding = frameLength(f.padding(), dpiScale);
    const Fixed left = frameLength(f.leftMargin(), dpiScale);
    const Fixed right = frameLength(f.rightMargin(), dpiScale);
    const Fixed width = Fixed::of(std::max(qreal(0), doc.pageSize().width()));
    // For example, an 800 px page with 4 px side margins and no border or padding gives left 256
    // and right 256 + 51200 − 512 = 50944, in 64ths.
    const Fixed inner = width - border - border - padding - padding - left - right;
    Frame frame;
    frame.marginLeft = left.v;
    frame.marginRight = right.v;
    frame.left = (left + border + padding).v;
    frame.right = frame.left + inner.v;
    // Top and bottom each count margin, border and padding, so the first line starts below all
    // three.
    frame.top = (frameLength(f.topMargin(), dpiScale) + border + padding).v;
    frame.bottom = (frameLength(f.bottomMargin(), dpiScale) + border + padding).v;
    frame.width = width.v;
    return frame;
}

qreal TParagraphLayout::dpiScale(const QPaintDevice *device)
{
    return dpiScaleOf(device);
}

int TParagraphLayout::extentOf(const QTextBlock &block, const QPaintDevice *device)
{
    // As the document's layout stacks lines: each goes down by its line height, and the
    // paragraph ends no higher than its last line's bottom.
    const QTextLayout *layout = block.layout();
    if (!layout) return 0;
    const QTextBlockFormat format = block.blockFormat();
    const qreal scale = dpiScaleOf(device);
    Fixed y, bottom;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        // The result is the greater of where the last line's own height ends and where the next
        // line would start; with no lines or no layout it is 0.
        bottom = y + Fixed::of(format.lineHeight(line.height(), scale));
        y += heightsOf(format, line, scale).height;
    }
    return std::max(y, bottom).v;
}

bool TParagraphLayout::canLayOut(const QTextDocument &doc)
{
    // Refuses a document without a positive width or with a page height, since lines here are
    // placed across one frame width and are never broken onto pages.
    if (doc.pageSize().width() <= 0 || doc.pageSize().height() > 0) return false;
    if (doc.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        return false;
    const QTextFrame *root = doc.rootFrame();
    if (root->frameFormat().width().type() != QTextLength::VariableLength) return false;
    const QList<QTextFrame *> frames = root->childFrames();
    return std::all_of(frames.begin(), frames.end(), [](const QTextFrame *f) {
        return f->frameFormat().position() == QTextFrameFormat::InFlow;
    });
}

bool TParagraphLayout::laidOutAhead(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    // Only layOut puts a layout at x = AheadX, so that x identifies a paragraph laid out here
    // until the document's layout moves it elsewhere.
    return layout && layout->lineCount() > 0 && layout->position().x() == AheadX;
}

void TParagraphLayout::layOut(
    const QTextDocument &doc, const QTextBlock &block, const QPaintDevice *device)
{
    QTextLayout *layout = block.layout();
    // Hidden paragraphs and blocks without a layout are left untouched.
    if (!layout || !block.isVisible()) return;
    const QTextBlockFormat format = block.blockFormat();
    const Qt::LayoutDirection direction = block.textDirection();
    const bool rtl = direction == Qt::RightToLeft;
    const qreal dpiScale = dpiScaleOf(device);

    // Indentation: the paragraph's own levels and its list's.
    qreal levels = format.indent();
    // A paragraph in a list adds the list's indent levels to its own; each level is indentWidth
    // scaled for the device.
    if (const QTextObject *list = doc.objectForFormat(format))
        levels += list->format().toListFormat().indent();
    const Fixed indent
        = qFuzzyIsNull(levels) ? Fixed {} : Fixed::of(levels * dpiScale * doc.indentWidth());
    // The indent widens the margin on the side the text starts from: the left for left-to-right
    // text, the right for right-to-left text.
    const Fixed leftMargin = Fixed::of(format.leftMargin()) + (rtl ? Fixed {} : indent);
    const Fixed rightMargin = Fixed::of(format.rightMargin()) + (rtl ? indent : Fixed {});

    QTextOption option = doc.defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment align = doc.defaultTextOption().alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment)) align = format.alignment();
    option.setAlignment(visualAlignment(direction, align));
    if (format.nonBreakableLines()) option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    // The room lines have across the main frame.
    const TParagraphLayout::Frame frame = TParagraphLayout::frameOf(doc, dpiScale);
    const Fixed roomLeft { frame.left }, roomRight { frame.right };
    const Fixed l = roomLeft + leftMargin, r = roomRight - rightMargin;
    const Fixed firstIndent = Fixed::of(format.textIndent());
    Fixed y;
    bool first = true;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid()) break;
        line.setLeadingIncluded(true);
        // Only the first line takes the first-line indent, and it is taken off the side the text
        // starts from.
        const Fixed textIndent = first ? firstIndent : Fixed {};
        first = false;
        // Margins never push a line outside the frame's span, so a negative margin is clipped at
        // the frame edge.
        Fixed left = std::max(roomLeft, l), right = std::min(roomRight, r);
        if (rtl)
            right -= textIndent;
        else
            left += textIndent;
        line.setLineWidth((right - left).toReal());
        if (Fixed::of(line.naturalTextWidth()) > right - left) {
            // A word longer than the line breaks anywhere, on a line as wide as it.
            line.setLineWidth((right - left).toReal());
            // A line that is still too wide holds an unbreakable word: under word-or-anywhere
            // wrapping it is broken anywhere for this line only, and the line is never made
            // narrower than its text.
            if (Fixed::of(line.naturalTextWidth()) > right - left) {
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(std::max(line.naturalTextWidth(), (right - left).toReal()));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const LineHeights h = heightsOf(format, line, dpiScale);
        // x is kept relative to the frame's text start, and y is raised by the adjustment so that
        // fixed and minimum line heights land as heightsOf computed them.
        line.setPosition(QPointF((left - roomLeft).toReal(), (y - h.adjustment).toReal()));
        y += h.height;
    }
    layout->endLayout();
    // The marker position keeps laidOutAhead true until the document's layout places the
    // paragraph.
    layout->setPosition(QPointF(AheadX, AheadY));
}

qreal TParagraphLayout::advanceOf(const QTextBlock &block, const QPaintDevice *device)
{
    const QTextLayout *layout = block.layout();
    if (!layout) return 0;
    const QTextBlockFormat format = block.blockFormat();
    const qreal scale = dpiScaleOf(device);
    Fixed advance;
    for (int i = 0; i < layout->lineCount(); ++i)
        advance += heightsOf(format, layout->lineAt(i), scale).height;
    return advance.toReal();
}
