#include "tformatrange.h"

#include "richtextproperties.h"
#include "tlayoutpacer.h"
#include "tscriptlinks.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTimerEvent>

#include <algorithm>
#include <limits>

// The resolution Qt takes for the document's own units (block margins, line heights).
Q_GUI_EXPORT int qt_defaultDpiY();

namespace {
constexpr int TwipsPerInch = 1440;
constexpr qreal ReferenceDpi = 96.0;
/// About how many characters the index takes on at a time.
constexpr int IndexBatchCharacters = 2000;
/// About how many characters a chunk of the copy holds: an edit lays out its chunk's
/// paragraphs after the edited one, and a change of lists or tables copies the chunk again.
int g_chunkCharacters = 24000;

/// Swallows the step timer of a copy's layout. Left alone, the layout lays out the
/// rest of its text in ever larger steps while the event loop runs, each a stall; the
/// format range lays out only what it measures or draws.
class TimerFilter : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        return event->type() == QEvent::Timer
            && TLayoutPacer::isStepTimer(watched, static_cast<QTimerEvent *>(event));
    }
};

int validDpi(int dpi)
{
    return dpi > 0 ? dpi : int(ReferenceDpi);
}

// Qt scales vertical block lengths, tab stops, line heights and indent steps
// (a paragraph's or list's indent times the document's indent width) with the
// paint device's resolution but takes horizontal margins and the first-line
// indent as device pixels; bring those to the device too so a page looks the
// same at any resolution.
void scaleBlock(const QTextBlock &block, qreal factor)
{
    QTextBlockFormat f = block.blockFormat();
    if (f.leftMargin() == 0 && f.rightMargin() == 0 && f.textIndent() == 0) return;
    f.setLeftMargin(f.leftMargin() * factor);
    f.setRightMargin(f.rightMargin() * factor);
    f.setTextIndent(f.textIndent() * factor);
    QTextCursor(block).setBlockFormat(f);
}

void scaleHorizontalLengths(QTextDocument &doc, qreal factor)
{
    if (qFuzzyCompare(factor, 1.0)) return;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        scaleBlock(block, factor);
}

// Without true justified layout, justified paragraphs are set flush left.
void alignJustifiedLeft(QTextDocument &doc)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat f = block.blockFormat();
        if (!(f.alignment() & Qt::AlignJustify)) continue;
        f.setAlignment((f.alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft);
        QTextCursor(block).setBlockFormat(f);
    }
}

// Hidden text keeps its positions (so that positions of the layout are those
// of the source) but takes no room and draws nothing; disabled text is grey.
void applyVisibility(
    QTextDocument &doc, QTextBlock from = QTextBlock(), QTextBlock to = QTextBlock())
{
    struct Run {
        int from, to;
        QTextCharFormat format;
    };
    std::vector<Run> runs; // collected first: changing formats re-cuts fragments
    const QTextBlock first = from.isValid() ? from : doc.begin();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) continue;
            const QTextCharFormat format = fragment.charFormat();
            const bool hidden = format.boolProperty(RichTextProperty::Hidden);
            if (!hidden && !format.boolProperty(RichTextProperty::Disabled)) continue;
            QTextCharFormat changed = format;
            if (hidden) {
                changed.setForeground(Qt::transparent);
                changed.clearBackground();
                changed.setFontPointSize(0.1);
                changed.setFontLetterSpacingType(QFont::PercentageSpacing);
                changed.setFontLetterSpacing(0);
                changed.setFontUnderline(false);
                changed.setFontStrikeOut(false);
            } else {
                changed.setForeground(QColor(128, 128, 128));
            }
            runs.push_back(
                { fragment.position(), fragment.position() + fragment.length(), changed });
        }
        if (to.isValid() && block == to) break;
    }
    QTextCursor c(&doc);
    for (const Run &run : runs) {
        c.setPosition(run.from);
        c.setPosition(run.to, QTextCursor::KeepAnchor);
        c.setCharFormat(run.format);
    }
}

bool inRootFlow(const QTextBlock &block)
{
    return block.document()->rootFrame() == QTextCursor(block).currentFrame();
}

bool plainFlowBlock(const QTextBlock &block)
{
    if (block.textList() || !inRootFlow(block)) return false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().isImageFormat()) return false;
    }
    return true;
}

/// Position of the last item of the block's list, or -1.
int listReach(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    return list && list->count() > 0 ? list->item(list->count() - 1).position() : -1;
}

bool hasFloats(const QTextDocument &doc)
{
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    return std::any_of(frames.begin(), frames.end(), [](const QTextFrame *frame) {
        return frame->frameFormat().position() != QTextFrameFormat::InFlow;
    });
}
} // namespace

void TFormatRange::setChunkCharacters(int characters)
{
    g_chunkCharacters = std::max(characters, 1);
}

TFormatRange::TFormatRange(QTextDocument *source)
{
    setSource(source);
}

TFormatRange::~TFormatRange()
{
    QObject::disconnect(m_changeConnection);
    QObject::disconnect(m_editConnection);
}

void TFormatRange::setSource(QTextDocument *source)
{
    QObject::disconnect(m_changeConnection);
    QObject::disconnect(m_editConnection);
    m_source = source;
    release();
    if (source) {
        m_editConnection = QObject::connect(source, &QTextDocument::contentsChange,
            [this](int position, int removed, int added) { noteEdit(position, removed, added); });
        m_changeConnection = QObject::connect(source, &QTextDocument::contentsChanged, [this] {
            // A change that came without its edit range is taken as a change of all.
            if (!m_sawEdit) m_dirty = true;
            m_sawEdit = false;
        });
    }
}

void TFormatRange::replaceSource(QTextDocument *source, int sharedBeginning)
{
    std::vector<Chunk> chunks;
    chunks.swap(m_chunks);
    const size_t topsKnown = m_topsKnown;
    const bool usable = !m_dirty && m_editFrom < 0;
    setSource(source);
    if (!usable || !source) return;
    // What the new source shares may end earlier for the chunks: a list that goes on past
    // the shared beginning joins its later items, and a picture is named anew by each
    // read, so the chunks end before either.
    int shared = sharedBeginning;
    for (QTextBlock b = source->begin(); b.isValid() && b.position() < shared; b = b.next()) {
        if (const QTextList *list = b.textList()) {
            if (listReach(b) >= shared) shared = std::min(shared, list->item(0).position());
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat()) {
                shared = std::min(shared, b.position());
                break;
            }
        }
    }
    size_t kept = 0;
    while (kept < chunks.size() && chunks[kept].start + chunks[kept].length <= shared)
        ++kept;
    // The next chunk starts where a chunk of the new source may start.
    while (kept > 0 && !chunkMayStartAt(chunks[kept - 1].start + chunks[kept - 1].length))
        --kept;
    if (kept == 0) return;
    chunks.resize(kept);
    m_chunks = std::move(chunks);
    m_plannedTo = m_chunks.back().start + m_chunks.back().length;
    m_topsKnown = std::min(topsKnown, kept);
    m_dirty = false;
}

void TFormatRange::noteEdit(int position, int removed, int added)
{
    m_sawEdit = true;
    if (m_dirty || m_chunks.empty()) return;
    if (m_editFrom < 0) {
        m_editFrom = position;
        m_editTo = position + added;
        m_editDelta = added - removed;
        return;
    }
    // The edited range in the source's current positions, and the length it gained.
    const int to = m_editTo < position   ? m_editTo
        : m_editTo >= position + removed ? m_editTo + added - removed
                                         : position + added;
    m_editFrom = std::min(m_editFrom, position);
    m_editTo = std::max(to, position + added);
    m_editDelta += added - removed;
}

void TFormatRange::release()
{
    m_editFrom = -1;
    m_chunks.clear();
    m_chunks.shrink_to_fit();
    m_plannedTo = 0;
    m_planComplete = false;
    m_topsKnown = 0;
    m_dirty = true;
}

void TFormatRange::setTrueJustification(bool on)
{
    if (on == m_trueJustification) return;
    m_trueJustification = on;
    m_dirty = true;
}

int TFormatRange::length() const
{
    return m_source ? qMax(m_source->characterCount() - 1, 0) : 0;
}

void TFormatRange::ensureLayout(int dpi, int widthTwips)
{
    const bool same = !m_chunks.empty() && dpi == m_dpi && widthTwips == m_widthTwips
        && m_defaultFont == m_source->defaultFont()
        && m_direction == m_source->defaultTextOption().textDirection();
    if (same && !m_dirty) {
        if (m_editFrom >= 0) applyEdit();
        return;
    }
    m_dpi = dpi;
    m_widthTwips = widthTwips;
    m_defaultFont = m_source->defaultFont();
    m_direction = m_source->defaultTextOption().textDirection();
    resetChunks();
    m_dirty = false;
    ++m_layoutCount;
}

void TFormatRange::resetChunks()
{
    release();
    m_dirty = false;
    m_device = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    m_device.setDotsPerMeterX(qRound(m_dpi / 0.0254));
    m_device.setDotsPerMeterY(qRound(m_dpi / 0.0254));
    // Floating frames reach into the paragraphs beside them: such a document is one chunk.
    if (hasFloats(*m_source)) {
        Chunk all;
        all.length = m_source->characterCount();
        m_plannedTo = all.length;
        m_planComplete = true;
        m_chunks.push_back(std::move(all));
    }
    planMore();
}

bool TFormatRange::chunkMayStartAt(int position) const
{
    if (position <= 0) return true;
    const QTextBlock first = m_source->findBlock(position);
    if (!first.isValid() || first.position() != position) return false;
    const QTextBlock before = first.previous();
    if (!before.isValid()) return true;
    if (before.textList() || first.textList() || !inRootFlow(before) || !inRootFlow(first))
        return false;
    // An empty paragraph just before a table is laid out into the table's border, after
    // the paragraph before it: it does not begin a chunk.
    const QTextBlock after = first.next();
    return !after.isValid() || inRootFlow(after);
}

bool TFormatRange::cutChunk(QTextBlock &block, int from, int to, int &reach, Chunk &chunk) const
{
    chunk = Chunk();
    chunk.start = block.position();
    for (; block.isValid() && block.position() < to; block = block.next()) {
        if (chunk.length >= g_chunkCharacters && block.position() > reach
            && chunkMayStartAt(block.position()))
            break;
        if (const QTextList *list = block.textList()) {
            if (list->count() > 0 && list->item(0).position() < from) return false;
            reach = std::max(reach, listReach(block));
        }
        chunk.length += block.length();
    }
    return true;
}

std::vector<TFormatRange::Chunk> TFormatRange::planRange(int from, int to) const
{
    std::vector<Chunk> planned;
    int reach = -1;
    QTextBlock block = m_source->findBlock(from);
    while (block.isValid() && block.position() < to) {
        Chunk chunk;
        if (!cutChunk(block, from, to, reach, chunk)) return {};
        planned.push_back(std::move(chunk));
    }
    if (reach >= to) return {};
    return planned;
}

bool TFormatRange::planMore()
{
    if (m_planComplete || !m_source) return false;
    QTextBlock block = m_source->findBlock(m_plannedTo);
    if (!block.isValid()) {
        m_planComplete = true;
        return false;
    }
    int reach = -1;
    Chunk chunk;
    // Lists reach no further back than the chunks planned so far allow.
    cutChunk(block, 0, std::numeric_limits<int>::max(), reach, chunk);
    if (!block.isValid()) m_planComplete = true;
    m_plannedTo += chunk.length;
    m_chunks.push_back(std::move(chunk));
    return true;
}

int TFormatRange::chunkAt(int position)
{
    while (!m_planComplete && (m_chunks.empty() || m_plannedTo <= position))
        planMore();
    if (m_chunks.empty()) return -1;
    const auto after = std::upper_bound(m_chunks.begin(), m_chunks.end(), position,
        [](int pos, const Chunk &c) { return pos < c.start; });
    return int(std::max<std::ptrdiff_t>(after - m_chunks.begin() - 1, 0));
}

void TFormatRange::makeCopy(Chunk &chunk)
{
    auto copy = std::make_unique<QTextDocument>();
    copy->setUndoRedoEnabled(false);
    {
        // A cursor that selects text looks for the line it is on, laying out the source
        // up to there: the editor's own layout of a document just loaded, which it would
        // otherwise make as it is shown. Inside an edit block a cursor does not look for
        // its line. The block changes nothing, but its end still says the contents
        // changed; nobody is told.
        const QSignalBlocker blocker(m_source.data());
        QTextCursor quiet(m_source);
        quiet.beginEditBlock();
        QTextCursor range(m_source);
        range.setPosition(chunk.start);
        range.setPosition(chunk.start + chunk.length - 1, QTextCursor::KeepAnchor);
        const QTextDocumentFragment fragment(range);
        quiet.endEditBlock();
        QTextCursor(copy.get()).insertFragment(fragment);
    }
    // The first paragraph takes the place of the copy's empty one, keeping its formats.
    // Its list (a chunk starts with a list item only at the document's start) is the
    // copy's own: the source's object index would name another object, or none.
    const QTextBlock sourceFirst = m_source->findBlock(chunk.start);
    QTextCursor first(copy->begin());
    QTextBlockFormat firstFormat = sourceFirst.blockFormat();
    firstFormat.setObjectIndex(copy->begin().blockFormat().objectIndex());
    first.setBlockFormat(firstFormat);
    first.setBlockCharFormat(sourceFirst.charFormat());

    copy->rootFrame()->setFrameFormat(m_source->rootFrame()->frameFormat());
    copy->setDocumentMargin(0);
    copy->setDefaultFont(m_source->defaultFont());
    copy->setDefaultTextOption(m_source->defaultTextOption());
    copy->setIndentWidth(m_source->indentWidth());
    copy->setUseDesignMetrics(m_source->useDesignMetrics());
    // Pictures are resources of the source.
    copy->setResourceProvider([this](const QUrl &name) {
        return m_source ? m_source->resource(QTextDocument::ImageResource, name) : QVariant();
    });
    scaleHorizontalLengths(*copy, m_dpi / ReferenceDpi);
    if (!m_trueJustification) alignJustifiedLeft(*copy);
    applyVisibility(*copy);
    TScriptLinks::drop(*copy); // what is printed or exported links to no script

    // A null page size keeps the new layout from laying out the whole copy unwrapped
    // when it is made; the text width below starts its lazy layout at the right width.
    copy->setPageSize(QSizeF(0, 0));
    QAbstractTextDocumentLayout *layout = copy->documentLayout();
    if (!m_timerFilter) m_timerFilter = std::make_unique<TimerFilter>();
    layout->installEventFilter(m_timerFilter.get());
    layout->setPaintDevice(&m_device);
    // Lays out the first lines only; indexMore() lays out the rest as it is asked for.
    copy->setTextWidth(qMax<qreal>(1.0, qreal(m_widthTwips) * m_dpi / TwipsPerInch));
    chunk.copy = std::move(copy);
    chunk.lines.clear();
    chunk.indexedTo = 0;
    chunk.complete = false;
}

bool TFormatRange::replaceParagraphs(Chunk &chunk, int from, int to, int delta)
{
    QTextDocument &copyDoc = *chunk.copy;
    const int localFrom = from - chunk.start;
    const int localTo = to - delta - chunk.start;
    const QTextBlock sourceFirst = m_source->findBlock(from);
    const QTextBlock sourceLast = m_source->findBlock(to);
    const QTextBlock copyFirst = copyDoc.findBlock(localFrom);
    const QTextBlock copyLast = copyDoc.findBlock(localTo);
    if (!copyFirst.isValid() || !copyLast.isValid() || copyFirst.position() != localFrom
        || copyLast.position() + copyLast.length() - 1 != localTo)
        return false;
    // Lists, tables, frames and pictures reach beyond their paragraphs; their chunk is
    // copied again.
    for (QTextBlock b = sourceFirst; b.isValid(); b = b.next()) {
        if (!plainFlowBlock(b)) return false;
        if (b == sourceLast) break;
    }
    for (QTextBlock b = copyFirst; b.isValid(); b = b.next()) {
        if (!plainFlowBlock(b)) return false;
        if (b == copyLast) break;
    }
    QTextCursor source(m_source);
    source.setPosition(from);
    source.setPosition(to, QTextCursor::KeepAnchor);
    QTextCursor copy(&copyDoc);
    // One edit block for every change below: the copy's layout then walks the blocks
    // after the edit once rather than once per change.
    copy.beginEditBlock();
    copy.setPosition(localFrom);
    copy.setPosition(localTo, QTextCursor::KeepAnchor);
    copy.removeSelectedText();
    copy.insertFragment(source.selection());

    const qreal factor = m_dpi / ReferenceDpi;
    QTextBlock target = copyDoc.findBlock(localFrom);
    const QTextBlock first = target;
    QTextBlock last;
    for (QTextBlock b = sourceFirst; b.isValid() && target.isValid();
         b = b.next(), target = target.next()) {
        QTextCursor c(target);
        QTextBlockFormat bf = b.blockFormat();
        if (!m_trueJustification && (bf.alignment() & Qt::AlignJustify)) // as alignJustifiedLeft
            bf.setAlignment((bf.alignment() & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft);
        c.setBlockFormat(bf);
        c.setBlockCharFormat(b.charFormat());
        if (!qFuzzyCompare(factor, 1.0)) scaleBlock(target, factor);
        last = target;
        if (b == sourceLast) break;
    }
    applyVisibility(copyDoc, first, last);
    copy.endEditBlock();
    return copyDoc.characterCount() == chunk.length + delta;
}

void TFormatRange::applyEdit()
{
    const int editFrom = m_editFrom, editTo = m_editTo, delta = m_editDelta;
    m_editFrom = -1;
    ++m_layoutCount;
    // Whole paragraphs of the source: [from, to], to the last one's break, is what was
    // [from, to - delta] before the edit.
    QTextBlock sourceFirst = m_source->findBlock(editFrom);
    QTextBlock sourceLast = m_source->findBlock(std::max(editFrom, editTo));
    if (!sourceFirst.isValid()) sourceFirst = m_source->lastBlock();
    if (!sourceLast.isValid()) sourceLast = m_source->lastBlock();
    const int from = sourceFirst.position();
    const int to = sourceLast.position() + sourceLast.length() - 1;
    if (from >= m_plannedTo) return; // not planned yet
    size_t first = size_t(chunkAt(from));
    const auto truncateAt = [this](size_t index) {
        m_chunks.resize(index);
        m_plannedTo = index > 0 ? m_chunks.back().start + m_chunks.back().length : 0;
        m_planComplete = false;
        m_topsKnown = std::min(m_topsKnown, index);
    };
    if (to - delta >= m_plannedTo) {
        truncateAt(first);
        return;
    }
    const auto shiftAfter = [this, delta](size_t index) {
        for (size_t i = index + 1; i < m_chunks.size(); ++i)
            m_chunks[i].start += delta;
        m_plannedTo += delta;
    };
    size_t last = size_t(chunkAt(to - delta));
    Chunk &chunk = m_chunks[first];
    // A copy laid out only in part is made again: Qt's layout of its paragraphs after
    // the edit would be lost.
    if (first == last && chunk.copy && chunk.complete
        && replaceParagraphs(chunk, from, to, delta)) {
        chunk.length += delta;
        shiftAfter(first);
        chunk.lines.clear();
        chunk.indexedTo = 0;
        chunk.complete = false;
        // Laid out already: indexing it again only reads its lines.
        indexAll(chunk);
        m_topsKnown = std::min(m_topsKnown, first);
        return;
    }
    // Floating frames reach into the paragraphs beside them: one chunk for all.
    if (hasFloats(*m_source)) {
        resetChunks();
        return;
    }
    // Plan the touched chunks again, taking in their neighbours where the edit left no
    // place for a chunk to end (a list or table now reaching over it).
    for (;;) {
        const bool toEnd = last + 1 == m_chunks.size();
        if (toEnd && !m_planComplete) {
            truncateAt(first);
            return;
        }
        const int rangeFrom = m_chunks[first].start;
        const int rangeTo = toEnd ? m_source->characterCount() : m_chunks[last + 1].start + delta;
        std::vector<Chunk> planned;
        if (chunkMayStartAt(rangeFrom) && (toEnd || chunkMayStartAt(rangeTo)))
            planned = planRange(rangeFrom, rangeTo);
        if (!planned.empty()) {
            shiftAfter(last);
            const auto at = m_chunks.erase(m_chunks.begin() + std::ptrdiff_t(first),
                m_chunks.begin() + std::ptrdiff_t(last) + 1);
            m_chunks.insert(at, std::make_move_iterator(planned.begin()),
                std::make_move_iterator(planned.end()));
            m_topsKnown = std::min(m_topsKnown, first);
            return;
        }
        if (first == 0 && toEnd) {
            resetChunks();
            return;
        }
        if (first > 0) --first;
        if (!toEnd) ++last;
    }
}

void TFormatRange::appendLines(const QTextDocument &copy, QTextBlock block, const QTextBlock &last,
    std::vector<Line> &out) const
{
    QAbstractTextDocumentLayout *layout = copy.documentLayout();
    for (; block.isValid(); block = block.next()) {
        if (const QTextLayout *tl = block.layout()) {
            const QPointF offset
                = layout->blockBoundingRect(block).topLeft() - tl->boundingRect().topLeft();
            const QTextBlockFormat bf = block.blockFormat();
            const int count = tl->lineCount();
            for (int i = 0; i < count; ++i) {
                const QTextLine line = tl->lineAt(i);
                Line entry;
                entry.position = block.position() + line.textStart();
                entry.bottom = offset.y() + line.y() + line.height();
                entry.breakBefore
                    = i == 0 && (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
                entry.breakAfter
                    = i == count - 1 && (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter);
                out.push_back(entry);
            }
            if (count == 0) {
                // A block without lines (empty cell of a table not yet laid out):
                // keep its position so every position belongs to a line.
                out.push_back(Line { block.position(), offset.y(), false, false });
            }
        }
        if (last.isValid() && block == last) break;
    }
}

bool TFormatRange::indexMore(Chunk &chunk)
{
    if (chunk.complete) return false;
    if (!chunk.copy) makeCopy(chunk);
    const size_t before = chunk.lines.size();
    QTextBlock block = chunk.copy->findBlock(chunk.indexedTo);
    for (int taken = 0; block.isValid() && taken < IndexBatchCharacters; block = block.next()) {
        appendLines(*chunk.copy, block, block, chunk.lines);
        taken += block.length();
        chunk.indexedTo = block.position() + block.length();
    }
    if (chunk.lines.empty() || chunk.lines.front().position != 0)
        chunk.lines.insert(chunk.lines.begin(), Line { 0, 0, false, false });
    // Positions must grow for the index; a later line never starts earlier.
    for (size_t i = std::max<size_t>(before, 1); i < chunk.lines.size(); ++i)
        chunk.lines[i].position = qMax(chunk.lines[i].position, chunk.lines[i - 1].position);
    if (!block.isValid()) {
        chunk.complete = true;
        chunk.height = chunk.copy->documentLayout()->documentSize().height();
    }
    return true;
}

void TFormatRange::indexAll(Chunk &chunk)
{
    while (indexMore(chunk)) { }
}

qreal TFormatRange::topOf(int index)
{
    // Qt lays out the first paragraph of a document at its top, and between two
    // paragraphs leaves the larger of the first one's bottom and the second one's top
    // margin, scaled to the device and cut to its fixed-point 1/64 pixel.
    const qreal scale = qreal(m_device.logicalDpiY()) / qt_defaultDpiY();
    while (m_topsKnown <= size_t(index)) {
        const size_t k = m_topsKnown;
        Chunk &chunk = m_chunks[k];
        if (k == 0) {
            chunk.top = 0;
        } else {
            Chunk &before = m_chunks[k - 1];
            indexAll(before);
            if (!chunk.copy) makeCopy(chunk);
            const qreal margin = std::max(chunk.copy->begin().blockFormat().topMargin(),
                before.copy->lastBlock().blockFormat().bottomMargin());
            const qreal gap = margin > 0 ? int(margin * scale * 64) / 64.0 : 0;
            chunk.top = before.top + before.height + gap;
        }
        ++m_topsKnown;
    }
    return m_chunks[size_t(index)].top;
}

int TFormatRange::paginate(
    qreal heightPx, int start, int end, qreal *top, qreal *bottom, int *lastChunk)
{
    int c = chunkAt(start);
    if (c < 0) {
        *top = *bottom = 0;
        *lastChunk = -1;
        return end;
    }
    // The line holding start, and the one after it, are indexed.
    Chunk *chunk = &m_chunks[size_t(c)];
    const int local = start - chunk->start;
    while (!chunk->complete && (chunk->lines.empty() || chunk->lines.back().position <= local))
        indexMore(*chunk);
    const auto after = std::upper_bound(chunk->lines.begin(), chunk->lines.end(), local,
        [](int pos, const Line &l) { return pos < l.position; });
    size_t j = size_t(std::max<std::ptrdiff_t>(after - chunk->lines.begin() - 1, 0));
    qreal chunkTop = topOf(c);
    qreal pageTop = 0;
    if (j > 0) {
        pageTop = chunkTop + chunk->lines[j - 1].bottom;
    } else if (c > 0) {
        const Chunk &before = m_chunks[size_t(c) - 1];
        pageTop = before.top + before.lines.back().bottom;
    }
    qreal pageBottom = pageTop;
    // Indexing more lines may move them; what the previous line says is kept by value.
    bool anyLine = false;
    bool breakAfterPrevious = false;
    int next = -1;
    *lastChunk = c;
    for (;;) {
        if (j >= chunk->lines.size()) {
            if (indexMore(*chunk)) continue;
            // On into the next chunk, if there is one.
            if (size_t(c) + 1 >= m_chunks.size() && !planMore()) break;
            ++c;
            chunk = &m_chunks[size_t(c)];
            chunkTop = topOf(c);
            j = 0;
            continue;
        }
        const Line &line = chunk->lines[j];
        const int position = chunk->start + line.position;
        if (position >= end) {
            next = position;
            break;
        }
        const qreal lineBottom = chunkTop + line.bottom;
        // Half a pixel of tolerance against rounding of twips to pixels.
        if (anyLine
            && (line.breakBefore || breakAfterPrevious || lineBottom - pageTop > heightPx + 0.5)) {
            next = position;
            break;
        }
        pageBottom = std::max(pageBottom, lineBottom);
        anyLine = true;
        breakAfterPrevious = line.breakAfter;
        *lastChunk = c;
        ++j;
    }
    *top = pageTop;
    *bottom = pageBottom;
    return std::min(next >= 0 ? next : length(), end);
}

int TFormatRange::measure(int dpiX, int dpiY, const QRect &layoutTwips, int start, int end)
{
    Q_UNUSED(dpiX);
    if (!m_source) return qMax(start, 0);
    const int len = length();
    if (end < 0 || end > len) end = len;
    start = qMax(start, 0);
    if (start >= end) return end;
    const int dpi = validDpi(dpiY);
    ensureLayout(dpi, layoutTwips.width());
    qreal top = 0, bottom = 0;
    int lastChunk = -1;
    return paginate(
        qreal(layoutTwips.height()) * dpi / TwipsPerInch, start, end, &top, &bottom, &lastChunk);
}

int TFormatRange::render(QPainter *painter, const QRect &layoutTwips, int start, int end, bool draw)
{
    QPaintDevice *device = painter ? painter->device() : nullptr;
    const int dpiX = validDpi(device ? device->logicalDpiX() : 0);
    const int dpiY = validDpi(device ? device->logicalDpiY() : 0);
    if (!m_source) return qMax(start, 0);
    const int len = length();
    if (end < 0 || end > len) end = len;
    start = qMax(start, 0);
    if (start >= end) return end;

    // Fonts have one resolution; lay out at the vertical one and stretch the
    // page horizontally when the device's pixels are not square.
    ensureLayout(dpiY, layoutTwips.width());
    qreal top = 0, bottom = 0;
    int lastChunk = -1;
    const int next = paginate(
        qreal(layoutTwips.height()) * dpiY / TwipsPerInch, start, end, &top, &bottom, &lastChunk);
    if (!draw || !painter || !painter->isActive() || lastChunk < 0) return next;

    const qreal widthPx = qMax<qreal>(1.0, qreal(m_widthTwips) * m_dpi / TwipsPerInch);
    painter->save();
    painter->translate(qreal(layoutTwips.left()) * dpiX / TwipsPerInch,
        qreal(layoutTwips.top()) * dpiY / TwipsPerInch);
    if (dpiX != dpiY) painter->scale(qreal(dpiX) / dpiY, 1.0);
    painter->translate(0, -top);
    // Vertically exactly the page's lines; horizontally generous, so that
    // italic overhangs are not cut.
    const QRectF clip(-widthPx, top, 3 * widthPx, bottom - top);
    painter->setClipRect(clip, Qt::IntersectClip);
    // The lines just above and below the page touch its edges; the layout draws lines
    // that touch the clip, and a printed page would carry them clipped but still present
    // (found by text search and extraction). A hair inside, they are left out.
    constexpr qreal Hair = 1.0 / 64;
    for (int c = chunkAt(start); c >= 0 && c <= lastChunk; ++c) {
        const Chunk &chunk = m_chunks[size_t(c)];
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip.translated(0, -chunk.top).adjusted(0, Hair, 0, -Hair);
        context.palette.setColor(QPalette::Text, Qt::black);
        painter->save();
        painter->translate(0, chunk.top);
        chunk.copy->documentLayout()->draw(painter, context);
        painter->restore();
    }
    painter->restore();
    return next;
}
