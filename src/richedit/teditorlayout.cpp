#include "teditorlayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTimerEvent>

#include <algorithm>
#include <climits>

namespace {
/// Changes that touch more paragraphs than this are laid out when they are next shown,
/// not at once.
constexpr int EagerParagraphs = 500;

qreal toReal(qint64 fixed)
{
    return qreal(fixed) / 64;
}

qint64 toFixed(qreal real)
{
    return qint64(real * 64);
}

void fillBackground(QPainter *painter, const QRectF &rect, const QBrush &brush)
{
    painter->save();
    painter->setBrushOrigin(rect.topLeft());
    painter->fillRect(rect, brush);
    painter->restore();
}

/// A list item's number or bullet, left of (right of, right to left) its first line.
void drawListItem(QPainter *painter, const QTextDocument &doc, const QPaintDevice *device,
    const QAbstractTextDocumentLayout::PaintContext &context, const QTextBlock &block,
    const QTextCharFormat *selection)
{
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0) return;
    auto *list = qobject_cast<QTextList *>(doc.objectForFormat(block.blockFormat()));
    if (!list) return;
    const QTextBlockFormat blockFormat = block.blockFormat();
    int style = list->format().style();
    if (blockFormat.hasProperty(QTextFormat::ListStyle))
        style = blockFormat.intProperty(QTextFormat::ListStyle);
    const QTextCharFormat charFormat = QTextCursor(block).charFormat();
    QFont font = charFormat.font();
    if (device) font = QFont(font, device);
    const QFontMetrics metrics(font);

    QPointF pos = layout->position().toPoint();
    const Qt::LayoutDirection direction = block.textDirection();
    const QRectF textRect = layout->lineAt(0).naturalTextRect();
    pos += textRect.topLeft().toPoint();
    if (direction == Qt::RightToLeft) pos.rx() += textRect.width();

    QString text;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        text = list->itemText(block);
        size = QSizeF(metrics.horizontalAdvance(text), metrics.height());
        break;
    case QTextListFormat::ListSquare:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListDisc:
        size = QSizeF(metrics.lineSpacing() / 3, metrics.lineSpacing() / 3);
        break;
    default:
        return;
    }
    QRectF r(pos, size);
    qreal offset = metrics.horizontalAdvance(QLatin1Char(' '));
    if (direction == Qt::LeftToRight) offset = -offset - size.width();
    r.translate(offset, metrics.height() / 2 - size.height() / 2);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selection) {
        painter->setPen(QPen(selection->foreground(), 0));
        painter->fillRect(r, selection->background());
    } else {
        QBrush fg = charFormat.foreground();
        if (fg == Qt::NoBrush) fg = context.palette.text();
        painter->setPen(QPen(fg, 0));
    }
    const QBrush brush = context.palette.brush(QPalette::Text);
    switch (style) {
    case QTextListFormat::ListSquare:
        painter->fillRect(r, brush);
        break;
    case QTextListFormat::ListCircle:
        painter->setPen(QPen(brush, 0));
        painter->drawEllipse(r.translated(0.5, 0.5));
        break;
    case QTextListFormat::ListDisc:
        painter->setBrush(brush);
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(r);
        break;
    default: {
        QTextLayout number(text, font, const_cast<QPaintDevice *>(device));
        number.setCacheEnabled(true);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        number.setTextOption(option);
        number.beginLayout();
        QTextLine line = number.createLine();
        if (line.isValid()) line.setLeadingIncluded(true);
        number.endLayout();
        number.draw(painter, QPointF(r.left(), pos.y()));
        break;
    }
    }
    painter->restore();
}
} // namespace

TEditorLayout::TEditorLayout(QTextDocument *doc)
    : QAbstractTextDocumentLayout(doc)
{
    // Pictures are measured and drawn by the handler Qt's layout has for them, so that
    // they take the same room as in the pages.
    if (QTextObjectInterface *images
        = m_imageSource.documentLayout()->handlerForObject(QTextFormat::ImageObject)) {
        if (auto *component = dynamic_cast<QObject *>(images))
            registerHandler(QTextFormat::ImageObject, component);
    }
}

namespace {
/// Whether doc's main flow has only paragraphs, laid out for a width without pages (or
/// not laid out yet: without a page size, the size it gets decides).
bool flowSuits(const QTextDocument &doc)
{
    return (doc.pageSize().isNull() || TParagraphLayout::canLayOut(doc))
        && doc.rootFrame()->childFrames().isEmpty();
}

/// Check boxes of task lists (from Markdown) are drawn by Qt's layout alone.
bool hasMarker(const QTextBlockFormat &format)
{
    return format.marker() != QTextBlockFormat::MarkerType::NoMarker;
}
} // namespace

bool TEditorLayout::suits(const QTextDocument &doc)
{
    if (!flowSuits(doc)) return false;
    // Any format the document holds, so as not to go through every paragraph (one no
    // longer used counts too).
    const QList<QTextFormat> formats = doc.allFormats();
    return std::none_of(formats.begin(), formats.end(),
        [](const QTextFormat &f) { return f.isBlockFormat() && hasMarker(f.toBlockFormat()); });
}

void TEditorLayout::layOutWhole(const QTextDocument &doc)
{
    if (const auto *own = qobject_cast<const TEditorLayout *>(doc.documentLayout()))
        own->layOutTo(doc.characterCount());
    else
        (void)doc.documentLayout()->documentSize();
}

bool TEditorLayout::checkSuited(const QTextBlock &first, int count)
{
    bool suited = flowSuits(*document());
    QTextBlock b = first;
    for (int i = 0; suited && i < count && b.isValid(); ++i, b = b.next())
        suited = !hasMarker(b.blockFormat());
    return tellSuited(suited);
}

bool TEditorLayout::tellSuited(bool suited)
{
    if (suited) {
        m_unsuited = false;
        return true;
    }
    if (!m_unsuited) {
        m_unsuited = true;
        emit unsuited();
    }
    return false;
}

// ---- the list of paragraphs -------------------------------------------------

int TEditorLayout::estimate(const QTextBlock &block) const
{
    if (!block.isVisible()) return 0;
    // A paragraph's estimate stays within what an int holds, in 64ths of a pixel.
    constexpr qint64 Most = 1 << 28;
    return int(std::clamp<qint64>(block.length() * m_perCharacter, m_lineEstimate, Most));
}

int TEditorLayout::spacingAbove(const QTextBlock &block) const
{
    const QTextBlock previous = block.previous();
    if (!previous.isValid()) return 0;
    qreal margin = std::max(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
    if (margin > 0 && paintDevice()) margin *= TParagraphLayout::dpiScale(paintDevice());
    return int(toFixed(margin));
}

void TEditorLayout::resetAll()
{
    const QTextDocument &doc = *document();
    const TParagraphLayout::Frame frame
        = TParagraphLayout::frameOf(doc, TParagraphLayout::dpiScale(paintDevice()));
    m_frame = frame;
    // The first estimate: a line of the default font for every so many characters.
    const QFontMetricsF metrics(doc.defaultFont(), paintDevice());
    m_lineEstimate = int(toFixed(metrics.lineSpacing()));
    const qreal room = std::max(toReal(frame.right - frame.left), qreal(1));
    m_perCharacter
        = std::max<qint64>(1, qint64(m_lineEstimate * metrics.averageCharWidth() / room));
    m_sumCharacters = m_sumExtents = 0;
    // Paragraphs keep their old heights as estimates when their number did not change (a
    // new width, a new zoom): the scroll range stays near where it was. Heights from
    // before there was a width are no estimate at all.
    const bool sized = !doc.pageSize().isNull();
    const bool keep = int(m_entries.size()) == doc.blockCount() && m_sized && sized;
    m_sized = sized;
    if (!keep) m_entries.assign(doc.blockCount(), Entry {});
    // Laid out for another resolution (a zoom), the old heights grow or shrink with it.
    const qreal scale = TParagraphLayout::dpiScale(paintDevice());
    const qreal ratio = m_dpiScale > 0 ? scale / m_dpiScale : 1;
    m_dpiScale = scale;
    int i = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++i) {
        Entry &e = m_entries[i];
        e.laidOut = false;
        e.right = 0;
        // As Qt's layout does: lines of another width or text must not be taken for
        // the paragraph's (a cursor moving up or down reads them).
        b.clearLayout();
        if (!keep || !b.isVisible())
            e.spacing = 0, e.extent = estimate(b);
        else if (ratio != 1)
            e.spacing = int(e.spacing * ratio), e.extent = int(e.extent * ratio);
    }
    m_frontier = 0;
    m_runsValid = 0;
    m_widest = 0;
    m_widestKnown = true;
}

void TEditorLayout::layOutEntry(int index, const QTextBlock &block) const
{
    Entry &e = m_entries[index];
    e.laidOut = true;
    touched(index);
    if (!block.isVisible() || document()->pageSize().isNull()) {
        e.spacing = e.extent = 0;
        return;
    }
    TParagraphLayout::layOut(*document(), block, paintDevice());
    e.spacing = spacingAbove(block);
    e.extent = e.spacing + TParagraphLayout::extentOf(block, paintDevice());
    const QTextLayout *layout = block.layout();
    const QTextBlockFormat format = block.blockFormat();
    qreal right = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        right = std::max(right, line.x() + line.naturalTextWidth() + format.rightMargin());
    }
    e.right = int(toFixed(right));
    m_widest = std::max(m_widest, e.right);
    // What paragraphs laid out so far take, a character, estimates those still to come.
    m_sumCharacters += block.length();
    m_sumExtents += e.extent;
    m_perCharacter = std::max<qint64>(1, m_sumExtents / std::max<qint64>(1, m_sumCharacters));
}

void TEditorLayout::touched(int index) const
{
    m_runsValid = std::min(m_runsValid, index / Run);
}

void TEditorLayout::sumRuns() const
{
    const int runs = int((m_entries.size() + Run - 1) / Run);
    m_runs.resize(runs);
    for (int r = m_runsValid; r < runs; ++r) {
        qint64 sum = 0;
        const int end = std::min<int>((r + 1) * Run, int(m_entries.size()));
        for (int i = r * Run; i < end; ++i)
            sum += m_entries[i].extent;
        m_runs[r] = sum;
    }
    m_runsValid = runs;
}

qint64 TEditorLayout::topOf(int index) const
{
    sumRuns();
    qint64 y = m_frame.top;
    const int run = index / Run;
    for (int r = 0; r < run; ++r)
        y += m_runs[r];
    for (int i = run * Run; i < index; ++i)
        y += m_entries[i].extent;
    return y;
}

int TEditorLayout::entryAt(qint64 y) const
{
    if (m_entries.empty()) return -1;
    sumRuns();
    qint64 top = m_frame.top;
    int r = 0;
    const int runs = int(m_runs.size());
    while (r < runs - 1 && top + m_runs[r] <= y)
        top += m_runs[r++];
    int i = r * Run;
    const int last = int(m_entries.size()) - 1;
    while (i < last && top + m_entries[i].extent <= y)
        top += m_entries[i++].extent;
    return i;
}

qint64 TEditorLayout::flowHeight() const
{
    sumRuns();
    qint64 y = m_frame.top + m_frame.bottom;
    for (qint64 run : m_runs)
        y += run;
    return y;
}

void TEditorLayout::layOutToEntry(int index) const
{
    index = std::min(index, int(m_entries.size()) - 1);
    if (m_frontier > index) return;
    qint64 top = topOf(m_frontier);
    QTextBlock b = document()->findBlockByNumber(m_frontier);
    for (; m_frontier <= index && b.isValid(); ++m_frontier, b = b.next()) {
        if (!m_entries[m_frontier].laidOut) layOutEntry(m_frontier, b);
        placeAt(b, top + m_entries[m_frontier].spacing);
        top += m_entries[m_frontier].extent;
        m_frontierMoved = true;
    }
}

void TEditorLayout::layOutToY(qint64 y) const
{
    const int count = int(m_entries.size());
    if (m_frontier >= count) return;
    qint64 top = topOf(m_frontier);
    QTextBlock b = document()->findBlockByNumber(m_frontier);
    for (; m_frontier < count && b.isValid() && top <= y; ++m_frontier, b = b.next()) {
        if (!m_entries[m_frontier].laidOut) layOutEntry(m_frontier, b);
        placeAt(b, top + m_entries[m_frontier].spacing);
        top += m_entries[m_frontier].extent;
        m_frontierMoved = true;
    }
}

void TEditorLayout::layOutTo(int position) const
{
    const int last = document()->characterCount() - 1;
    const QTextBlock b = document()->findBlock(std::clamp(position, 0, std::max(0, last)));
    if (b.isValid()) layOutToEntry(b.blockNumber());
    reportSizeSoon();
}

int TEditorLayout::laidOutTo() const
{
    if (m_frontier >= int(m_entries.size())) return document()->characterCount();
    return document()->findBlockByNumber(m_frontier).position();
}

void TEditorLayout::place(const QTextBlock &block, int index) const
{
    placeAt(block, topOf(index) + m_entries[index].spacing);
}

void TEditorLayout::placeAt(const QTextBlock &block, qint64 y) const
{
    const QPointF at(toReal(m_frame.left), toReal(y));
    QTextLayout *layout = block.layout();
    if (layout->position() != at) layout->setPosition(at);
}

// ---- changes ----------------------------------------------------------------

void TEditorLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    const QTextDocument &doc = *document();
    const int count = doc.blockCount();
    const bool whole = charsRemoved == 0 && charsAdded == doc.characterCount();
    const TParagraphLayout::Frame frame
        = TParagraphLayout::frameOf(doc, TParagraphLayout::dpiScale(paintDevice()));
    // Without a page size (an editor not shown yet) nothing is laid out or told, as with
    // Qt's layout: telling a size would have the editor take its width as it is now.
    const bool unsized = doc.pageSize().isNull();
    const bool newDevice = TParagraphLayout::dpiScale(paintDevice()) != m_dpiScale;
    if (whole || m_entries.empty() || frame != m_frame || newDevice) {
        tellSuited(suits(doc));
        resetAll();
        if (unsized) return;
        emit update(QRectF(0, 0, INT_MAX, INT_MAX));
        reportSize();
        return;
    }
    const int length = doc.characterCount();
    const QTextBlock firstBlock = doc.findBlock(std::clamp(from, 0, length - 1));
    const int first = firstBlock.blockNumber();
    QTextBlock lastBlock = doc.findBlock(std::clamp(from + charsAdded, 0, length - 1));
    // The range Qt reports can stop short of a paragraph the change made (an undo that
    // splits paragraphs in a list): a paragraph after it without lines whose entry says
    // laid out is a new one.
    const int shift = int(m_entries.size()) - count;
    for (QTextBlock n = lastBlock.next(); !unsized && n.isValid(); n = n.next()) {
        const int old = n.blockNumber() + shift;
        if (old < 0 || old >= int(m_entries.size()) || !m_entries[old].laidOut || !n.isVisible()
            || n.layout()->lineCount() > 0)
            break;
        lastBlock = n;
    }
    const int lastNew = lastBlock.blockNumber();
    const int newSpan = lastNew - first + 1;
    const int oldSpan = newSpan + shift;
    checkSuited(firstBlock, newSpan);
    if (first < 0 || oldSpan < 1 || first + oldSpan > int(m_entries.size())) {
        resetAll();
        emit update(QRectF(0, 0, INT_MAX, INT_MAX));
        reportSize();
        return;
    }
    // The paragraph after the change is spaced from the last one changed: it is counted
    // in, so that the rest of the document is known to have stayed or moved.
    const bool withNext = first + oldSpan < int(m_entries.size());
    qint64 oldExtent = 0;
    for (int i = first; i < first + oldSpan + (withNext ? 1 : 0); ++i)
        oldExtent += m_entries[i].extent;
    const bool laidOutBefore = first < m_frontier;
    const int oldFrontier = m_frontier;
    // Only lines wider than the frame widen the document.
    if (m_widest > m_frame.right - m_frame.left) {
        for (int i = first; i < first + oldSpan; ++i) {
            if (m_entries[i].right >= m_widest) m_widestKnown = false;
        }
    }

    // The paragraphs changed are new ones; those after shift along.
    if (newSpan > oldSpan)
        m_entries.insert(m_entries.begin() + first + oldSpan, newSpan - oldSpan, Entry {});
    else if (newSpan < oldSpan)
        m_entries.erase(m_entries.begin() + first + newSpan, m_entries.begin() + first + oldSpan);
    touched(first);
    QTextBlock b = firstBlock;
    for (int i = first; i < first + newSpan; ++i, b = b.next()) {
        Entry &e = m_entries[i];
        e.laidOut = false;
        e.spacing = e.right = 0;
        e.extent = estimate(b);
        b.clearLayout();
    }
    if (laidOutBefore) {
        // Laid out as far as it had been, the changed paragraphs are laid out again at
        // once; many of them are left for when they are shown.
        m_frontier = first;
        if (newSpan <= EagerParagraphs) {
            layOutToEntry(first + newSpan - 1);
            m_frontier = std::max(first + newSpan, oldFrontier + newSpan - oldSpan);
        }
    }
    if (withNext) {
        Entry &next = m_entries[first + newSpan];
        if (next.laidOut && b.isValid() && b.isVisible()) {
            const int spacing = spacingAbove(b);
            next.extent += spacing - next.spacing;
            next.spacing = spacing;
        }
    }
    qint64 newExtent = 0;
    for (int i = first; i < first + newSpan + (withNext ? 1 : 0); ++i)
        newExtent += m_entries[i].extent;

    if (unsized) return;
    // What moved is shown again: the changed paragraphs, and all below if they moved.
    const qint64 top = topOf(first);
    const qreal bottom = newExtent == oldExtent ? toReal(top + newExtent) : qreal(INT_MAX);
    emit update(QRectF(0, toReal(top), documentSize().width(), bottom - toReal(top)));
    reportSize();
}

void TEditorLayout::resizeInlineObject(
    QTextInlineObject item, int posInDocument, const QTextFormat &format)
{
    // As Qt's layout sizes an object in the line: centred on the middle of the text's
    // lower case letters when it asks to be.
    const QTextCharFormat f = format.toCharFormat();
    QTextObjectInterface *handler = handlerForObject(f.objectType());
    if (!handler) return;
    const QSizeF size = handler->intrinsicSize(document(), posInDocument, format);
    item.setWidth(size.width());
    if (f.verticalAlignment() == QTextCharFormat::AlignMiddle) {
        const QFontMetrics metrics(f.font());
        const qreal halfX = metrics.xHeight() / 2.;
        item.setAscent((size.height() + halfX) / 2.);
        item.setDescent((size.height() - halfX) / 2.);
    } else {
        item.setDescent(0);
        item.setAscent(size.height());
    }
}

void TEditorLayout::reportSize()
{
    m_frontierMoved = false;
    if (document()->pageSize().isNull()) return;
    const QSizeF size = documentSize();
    if (size == m_reportedSize) return;
    m_reportedSize = size;
    emit documentSizeChanged(size);
}

void TEditorLayout::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_sizeTimer.timerId()) {
        m_sizeTimer.stop();
        reportSize();
        return;
    }
    QAbstractTextDocumentLayout::timerEvent(event);
}

void TEditorLayout::reportSizeSoon() const
{
    // Asked from a question (a paragraph's place, a point), the new size is told once
    // the event loop runs, not in the middle of whatever asked.
    if (m_frontierMoved && !m_sizeTimer.isActive())
        const_cast<QBasicTimer &>(m_sizeTimer).start(0, const_cast<TEditorLayout *>(this));
}

// ---- questions ----------------------------------------------------------------

QSizeF TEditorLayout::documentSize() const
{
    if (document()->pageSize().isNull()) return {};
    // Lines wider than the frame (that do not wrap) widen it.
    if (!m_widestKnown) {
        m_widest = 0;
        for (const Entry &e : m_entries)
            m_widest = std::max(m_widest, e.right);
        m_widestKnown = true;
    }
    const int inner = m_frame.right - m_frame.left;
    const qreal width = toReal(m_frame.width + std::max(0, m_widest - inner));
    return QSizeF(width, toReal(flowHeight()));
}

QRectF TEditorLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame()) return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF TEditorLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || !block.isVisible() || m_entries.empty()) return {};
    const int index = block.blockNumber();
    if (index >= int(m_entries.size())) return {};
    layOutToEntry(index);
    reportSizeSoon();
    place(block, index);
    const QTextLayout *layout = block.layout();
    return QRectF(layout->position(), layout->boundingRect().size());
}

int TEditorLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (m_entries.empty()) return 0;
    const qint64 y = toFixed(point.y());
    layOutToY(y);
    reportSizeSoon();
    int index = entryAt(y);
    QTextBlock block = document()->findBlockByNumber(index);
    if (index > 0) {
        // Qt answers with the first paragraph whose lines reach down to the point: the
        // one before still does at its very bottom.
        const QTextBlock before = block.previous();
        if (before.isVisible() && m_entries[index - 1].laidOut) {
            place(before, index - 1);
            const QTextLayout *layout = before.layout();
            if (point.y() <= layout->position().y() + layout->boundingRect().bottom()) {
                block = before;
                --index;
            }
        }
    }
    // A hidden paragraph takes no room: the point is on the next one shown, or after
    // the last.
    while (block.isValid() && !block.isVisible()) {
        block = block.next();
        ++index;
    }
    const int last = document()->rootFrame()->lastPosition();
    if (!block.isValid()) return accuracy == Qt::ExactHit ? -1 : last;
    if (!m_entries[index].laidOut) layOutToEntry(index);
    place(block, index);

    // As Qt's layout answers: above a paragraph's lines its start, below them its end,
    // on a line the place in it nearest the point.
    const QTextLayout *layout = block.layout();
    QRectF textRect = layout->boundingRect();
    textRect.translate(layout->position());
    int position = block.position();
    bool exact = false;
    if (point.y() < textRect.top() - block.blockFormat().topMargin()) {
    } else if (point.y() > textRect.bottom()) {
        position += block.length();
    } else {
        const QPointF at = point - layout->position();
        int offset = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF lr = line.naturalTextRect();
            if (lr.top() > at.y()) {
                offset = std::min(offset, line.textStart());
            } else if (lr.bottom() <= at.y()) {
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                exact = lr.left() <= at.x() && lr.right() >= at.x();
                offset = line.xToCursor(at.x(),
                    accuracy == Qt::ExactHit ? QTextLine::CursorOnCharacter
                                             : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        position += offset;
    }
    if (accuracy == Qt::ExactHit && !exact) return -1;
    if (layout->preeditAreaText().size() > 0 && position > last)
        return std::min(position, last + int(layout->preeditAreaText().size()));
    return std::clamp(position, 0, last);
}

// ---- drawing ------------------------------------------------------------------

void TEditorLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (m_entries.empty()) return;
    const QTextDocument &doc = *document();
    const QRectF clip = context.clip;
    if (clip.isValid())
        layOutToY(toFixed(clip.bottom()));
    else
        layOutToEntry(int(m_entries.size()) - 1);
    reportSizeSoon();

    const QSizeF size = documentSize();
    const QRectF frameClip
        = QRectF(QPointF(0, 0), size)
              .adjusted(toReal(m_frame.marginLeft), 0, -toReal(m_frame.marginRight), 0);
    const QRectF textClip = clip.isValid() ? (clip & frameClip) : frameClip;
    // A background of the whole document (an HTML page's colour).
    const QBrush background = doc.rootFrame()->frameFormat().background();
    if (background != Qt::NoBrush)
        fillBackground(painter,
            clip.isValid() ? (clip & QRectF(QPointF(0, 0), size)) : QRectF(QPointF(0, 0), size),
            background);
    int index = clip.isValid() ? entryAt(toFixed(clip.top())) : 0;
    // A paragraph's lines may reach above its place (a fixed line height): start a
    // paragraph early.
    index = std::max(0, index - 1);
    qint64 top = topOf(index);
    const qint64 end = clip.isValid() ? toFixed(clip.bottom()) : LLONG_MAX;
    QTextBlock block = doc.findBlockByNumber(index);
    const int count = int(m_entries.size());
    for (; block.isValid() && index < count && top <= end; block = block.next(), ++index) {
        const Entry &e = m_entries[index];
        if (!e.laidOut) break;
        if (block.isVisible()) {
            placeAt(block, top + e.spacing);
            drawBlock(painter, context, block, textClip);
        }
        top += e.extent;
    }
}

void TEditorLayout::drawBlock(QPainter *painter, const PaintContext &context,
    const QTextBlock &block, const QRectF &textClip) const
{
    const QTextLayout *layout = block.layout();
    QRectF r = layout->boundingRect();
    r.translate(layout->position());
    if (context.clip.isValid()
        && (r.bottom() < context.clip.y() || r.top() > context.clip.bottom()))
        return;
    const QTextBlockFormat format = block.blockFormat();
    const QBrush background = format.background();
    const bool rule = format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    // A rule takes its paragraph's background as its colour.
    if (background != Qt::NoBrush && !rule) fillBackground(painter, r, background);

    // The selections in this paragraph; a whole-line one needs no selected text.
    QList<QTextLayout::FormatRange> selections;
    const int start = block.position();
    const int length = block.length();
    const QTextCharFormat *selectedAll = nullptr;
    for (const Selection &range : context.selections) {
        const int from = range.cursor.selectionStart() - start;
        const int to = range.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            selections.append({ from, to - from, range.format });
        } else if (!range.cursor.hasSelection()
            && range.format.hasProperty(QTextFormat::FullWidthSelection)
            && block.contains(range.cursor.position())) {
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
            QTextLayout::FormatRange o { line.textStart(), line.textLength(), range.format };
            if (o.start + o.length == length - 1) ++o.length;
            selections.append(o);
        }
        if (from < 0 && to >= 1) selectedAll = &range.format;
    }

    drawListItem(painter, *document(), paintDevice(), context, block, selectedAll);

    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, textClip);
    if ((context.cursorPosition >= start && context.cursorPosition < start + length)
        || (context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())) {
        int at = context.cursorPosition;
        if (at < -1)
            at = layout->preeditAreaPosition() - (at + 2);
        else
            at -= start;
        layout->drawCursor(painter, QPointF(), at, m_cursorWidth);
    }
    if (rule) {
        const qreal width = format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)
                                .value(r.width());
        painter->setPen(format.hasProperty(QTextFormat::BackgroundBrush)
                ? background.color()
                : context.palette.color(QPalette::Dark));
        const qreal y = length == 1 ? r.top() + r.height() / 2 : r.bottom();
        const qreal middle = r.left() + r.width() / 2;
        painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    }
    painter->setPen(pen);
}
