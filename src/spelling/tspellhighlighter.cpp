#include "tspellhighlighter.h"

#include "richtextproperties.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTextDocument>

namespace {

// What a paragraph's last check found, kept with the paragraph so that it
// moves along when text before it changes.
struct SpellBlockData : QTextBlockUserData {
    int generation = 0; ///< 0: waits to be checked
    QList<TWordSpan> words;
    bool shown = true; ///< the block's layout has words (else it waits to come into view)
};

SpellBlockData *dataOf(const QTextBlock &block)
{
    return static_cast<SpellBlockData *>(block.userData());
}

SpellBlockData *ensureData(QTextBlock block)
{
    if (SpellBlockData *d = dataOf(block)) return d;
    auto *d = new SpellBlockData;
    block.setUserData(d);
    return d;
}

// A slice of background checking: short enough that a key pressed meanwhile
// waits no longer than this.
constexpr qint64 SliceMs = 4;

// How far beyond the visible text the underline is put on the layouts at once.
// Further away it waits until it scrolls near: changing a layout's formats has
// it laid out again, which costs far more than checking the words.
constexpr int ShowMargin = 20000;

// The largest edit checked as it happens; a larger one (a long paste) waits for the
// quick pass.
constexpr int MaxCheckedInEdit = 4096;
constexpr int MaxBlocksCheckedInEdit = 8;

} // namespace

TSpellHighlighter::TSpellHighlighter(QObject *parent)
    : QObject(parent)
{
    m_format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    m_format.setUnderlineColor(QColor(220, 0, 0));
    m_quickTimer.setSingleShot(true);
    m_quickTimer.setInterval(0);
    connect(&m_quickTimer, &QTimer::timeout, this, &TSpellHighlighter::runQuickPass);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &TSpellHighlighter::runSlice);
}

TSpellHighlighter::~TSpellHighlighter() = default;

void TSpellHighlighter::setChecker(std::shared_ptr<TSpellChecker> checker)
{
    m_checker = std::move(checker);
    recheckAll();
}

void TSpellHighlighter::setEnabled(bool on)
{
    if (m_enabled == on) return;
    m_enabled = on;
    if (!on) {
        m_quickTimer.stop();
        m_sliceTimer.stop();
        m_touched.clear();
        // Take every underline away at once; the paragraphs are checked again
        // when checking comes back on.
        if (m_document) {
            for (QTextBlock b = m_document->begin(); b.isValid(); b = b.next()) {
                if (SpellBlockData *d = dataOf(b)) {
                    d->generation = 0;
                    const bool onLayout = d->shown && !d->words.isEmpty();
                    d->words.clear();
                    d->shown = true;
                    if (onLayout) refresh(b.position(), b.position() + b.length() - 1);
                }
            }
        }
        return;
    }
    recheckAll();
}

void TSpellHighlighter::setDocument(QTextDocument *document)
{
    m_document = document;
    m_touched.clear();
    m_deferredBlock = -1;
    m_lastEditEnd = -1;
    recheckAll();
    emit DocumentReplaced();
}

void TSpellHighlighter::blocksReset()
{
    // The words found in each paragraph were kept with it: all are checked again.
    m_deferredBlock = -1;
    recheckAll();
}

void TSpellHighlighter::recheckAll()
{
    ++m_generation;
    if (!m_document || !m_enabled) return;
    startBackground();
    m_quickTimer.start();
}

void TSpellHighlighter::startBackground()
{
    m_scanPosition = 0;
    if (!m_backgroundHeld) m_sliceTimer.start();
}

void TSpellHighlighter::setBackgroundHeld(bool held)
{
    m_backgroundHeld = held;
    if (held)
        m_sliceTimer.stop();
    else if (m_scanPosition >= 0 && m_enabled && m_document)
        m_sliceTimer.start();
}

bool TSpellHighlighter::isIdle() const
{
    return m_scanPosition < 0 && m_touched.isEmpty() && !m_quickTimer.isActive();
}

void TSpellHighlighter::setVisibleRange(int from, int to)
{
    m_visibleFrom = from;
    m_visibleTo = to;
    if (m_enabled && m_document) m_quickTimer.start();
}

void TSpellHighlighter::setCaretPosition(int position)
{
    m_caret = position;
    if (m_deferredBlock >= 0 && position != m_lastEditEnd) {
        // The caret left the word it was typing: that word counts now.
        m_touched.append({ m_deferredBlock, m_deferredBlock });
        m_deferredBlock = -1;
        m_lastEditEnd = -1;
        if (m_enabled) m_quickTimer.start();
    }
}

void TSpellHighlighter::contentsChange(int from, int removed, int added)
{
    if (!m_document) return;
    const int delta = added - removed;
    // The words after the edit in its first paragraph move with the text, so
    // that they stay underlined at their place until the paragraph is checked.
    const QTextBlock first = m_document->findBlock(from);
    if (SpellBlockData *d = dataOf(first)) {
        const int offset = from - first.position();
        QList<TWordSpan> kept;
        for (TWordSpan w : std::as_const(d->words)) {
            if (w.start + w.length < offset) {
                kept << w;
            } else if (w.start > offset + removed) {
                w.start += delta;
                kept << w;
            }
        }
        d->words = kept;
    }
    for (QTextBlock b = first; b.isValid() && b.position() <= from + added; b = b.next()) {
        if (SpellBlockData *d = dataOf(b)) d->generation = 0;
    }
    for (auto &range : m_touched) {
        if (range.first > from) range.first = std::max(from, range.first + delta);
        if (range.second > from) range.second = std::max(from, range.second + delta);
    }
    if (m_deferredBlock > from) m_deferredBlock = std::max(from, m_deferredBlock + delta);
    // An edit at the caret (typing, deleting, a small paste) is checked now: the display
    // takes the edited paragraphs' underline with the layout of this very edit. Checked
    // later, showing it would lay the document out once more from the edit to the end.
    const bool atCaret = m_caret >= from && m_caret <= from + removed;
    m_lastEditEnd = from + added;
    if (m_enabled && m_checker && atCaret && added <= MaxCheckedInEdit && checkInEdit(first))
        return;
    m_touched.append({ from, from + added });
    if (m_enabled) m_quickTimer.start();
}

bool TSpellHighlighter::checkInEdit(const QTextBlock &first)
{
    const int to = m_lastEditEnd;
    int count = 0;
    for (QTextBlock b = first; b.isValid() && b.position() <= to; b = b.next()) {
        if (++count > MaxBlocksCheckedInEdit) return false;
    }
    // The caret ends where the edit ends; the word typed there waits as usual.
    const int caret = std::exchange(m_caret, to);
    const bool batching = std::exchange(m_batching, true);
    const int showFrom = m_showFrom, showTo = m_showTo;
    for (QTextBlock b = first; b.isValid() && b.position() <= to; b = b.next())
        checkBlock(b, true);
    // The layout of the edit takes the marks of exactly these blocks: nothing is left to
    // show for them.
    m_batching = batching;
    m_caret = caret;
    m_showFrom = showFrom;
    m_showTo = showTo;
    return true;
}

void TSpellHighlighter::appendFormats(
    const QTextBlock &block, QList<QTextLayout::FormatRange> &ranges) const
{
    if (!m_enabled) return;
    SpellBlockData *d = dataOf(block);
    if (!d) return;
    d->shown = true;
    for (const TWordSpan &w : d->words)
        ranges.append({ w.start, w.length, m_format });
}

bool TSpellHighlighter::isFresh(const QTextBlock &block) const
{
    const SpellBlockData *d = dataOf(block);
    return d && d->generation == m_generation;
}

void TSpellHighlighter::checkBlock(const QTextBlock &block, bool deferCaretWord)
{
    SpellBlockData *d = ensureData(block);
    d->generation = m_generation;
    QList<TWordSpan> words;
    if (m_checker && m_enabled) {
        words = m_checker->misspelt(block.text());
        if (!words.isEmpty()) {
            // Text in a link or hidden is not the writer's prose.
            QList<TWordSpan> excluded;
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.isValid()) continue;
                const QTextCharFormat format = f.charFormat();
                if (format.isAnchor() || format.boolProperty(RichTextProperty::Hidden))
                    excluded << TWordSpan { f.position() - block.position(), f.length() };
            }
            const int caret = m_caret - block.position();
            words.removeIf([&](const TWordSpan &w) {
                for (const TWordSpan &x : excluded) {
                    if (w.start < x.start + x.length && x.start < w.start + w.length) return true;
                }
                if (deferCaretWord && w.start + w.length == caret) {
                    m_deferredBlock = block.position();
                    return true;
                }
                return false;
            });
        }
    }
    if (words == d->words) return;
    d->words = words;
    d->shown = false;
    if (nearView(block)) show(block.position(), block.position() + block.length() - 1);
}

void TSpellHighlighter::show(int from, int to)
{
    if (!m_batching) {
        refresh(from, to);
        return;
    }
    m_showFrom = m_showFrom < 0 ? from : std::min(m_showFrom, from);
    m_showTo = std::max(m_showTo, to);
}

void TSpellHighlighter::beginPass()
{
    m_batching = true;
    m_showFrom = m_showTo = -1;
}

void TSpellHighlighter::endPass()
{
    m_batching = false;
    if (m_showFrom >= 0) refresh(m_showFrom, m_showTo);
    m_showFrom = m_showTo = -1;
}

bool TSpellHighlighter::nearView(const QTextBlock &block) const
{
    const int from = block.position();
    return from + block.length() >= m_visibleFrom - ShowMargin
        && from <= std::max(m_visibleTo, m_visibleFrom) + ShowMargin;
}

void TSpellHighlighter::runQuickPass()
{
    if (!m_document || !m_enabled) return;
    beginPass();
    const auto shown = qScopeGuard([this] { endPass(); });
    const QList<std::pair<int, int>> touched = std::exchange(m_touched, {});
    const int length = m_document->characterCount();
    for (const auto &[from, to] : touched) {
        for (QTextBlock b = m_document->findBlock(std::min(from, length - 1));
             b.isValid() && b.position() <= to; b = b.next()) {
            checkBlock(b, m_caret == m_lastEditEnd);
        }
    }
    if (m_visibleTo >= m_visibleFrom) {
        for (QTextBlock b = m_document->findBlock(std::min(m_visibleFrom, length - 1));
             b.isValid() && b.position() <= m_visibleTo; b = b.next()) {
            if (!isFresh(b)) checkBlock(b, false);
        }
        // What the background pass found out of view goes on the layouts that
        // came near it.
        for (QTextBlock b = m_document->findBlock(std::max(0, m_visibleFrom - ShowMargin));
             b.isValid() && b.position() <= m_visibleTo + ShowMargin; b = b.next()) {
            const SpellBlockData *d = dataOf(b);
            if (d && !d->shown) show(b.position(), b.position() + b.length() - 1);
        }
    }
}

void TSpellHighlighter::runSlice()
{
    if (!m_document || !m_enabled || m_scanPosition < 0) {
        m_sliceTimer.stop();
        return;
    }
    QElapsedTimer clock;
    clock.start();
    beginPass();
    const auto shown = qScopeGuard([this] { endPass(); });
    QTextBlock b = m_document->findBlock(m_scanPosition);
    int checked = 0;
    while (b.isValid()) {
        if (!isFresh(b)) {
            checkBlock(b, false);
            // The clock is read every few paragraphs; reading it costs too.
            if (++checked % 8 == 0 && clock.elapsed() >= SliceMs) break;
        }
        b = b.next();
    }
    if (b.isValid() && b.next().isValid()) {
        m_scanPosition = b.next().position();
        return;
    }
    m_scanPosition = -1;
    m_sliceTimer.stop();
    emit CheckingFinished();
}

bool TSpellHighlighter::misspeltAt(int position, TWordSpan *word)
{
    if (!m_document || !m_enabled) return false;
    const QTextBlock b = m_document->findBlock(position);
    if (!b.isValid()) return false;
    if (!isFresh(b)) checkBlock(b, false);
    const int offset = position - b.position();
    for (const TWordSpan &w : dataOf(b)->words) {
        if (offset >= w.start && offset <= w.start + w.length) {
            *word = { b.position() + w.start, w.length };
            return true;
        }
    }
    return false;
}

bool TSpellHighlighter::nextMisspelt(int from, TWordSpan *word)
{
    if (!m_document || !m_enabled || !m_checker || !m_checker->isValid()) return false;
    for (QTextBlock b = m_document->findBlock(std::max(0, from)); b.isValid(); b = b.next()) {
        if (!isFresh(b)) checkBlock(b, false);
        for (const TWordSpan &w : dataOf(b)->words) {
            if (b.position() + w.start >= from) {
                *word = { b.position() + w.start, w.length };
                return true;
            }
        }
    }
    return false;
}
