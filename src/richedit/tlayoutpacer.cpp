#include "tlayoutpacer.h"

#include "teditorlayout.h"
#include "tparagraphlayout.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimerEvent>

namespace {
/// Characters asked for at a time: a few milliseconds of layout.
constexpr int StepCharacters = 4000;
/// How often Qt's step timer ticks while the layout rests at the horizon.
constexpr int RestingIntervalMs = 60000;
/// How far the horizon may move before the layout follows it.
constexpr int HorizonSlack = 20000;
/// How far Qt's layout, taking a change in, moves paragraphs beyond where it had got to:
/// past this many characters, and then until it has gone this far down.
constexpr int QtStepCharacters = 1000;
constexpr qreal QtCheckpointPixels = 2000;

/// The interval of one of object's timers, or -1.
int intervalOf(const QObject *object, int timerId)
{
    const QAbstractEventDispatcher *dispatcher
        = QAbstractEventDispatcher::instance(object->thread());
    if (!dispatcher) return -1;
    for (const auto &timer : dispatcher->registeredTimers(const_cast<QObject *>(object))) {
        if (timer.timerId == timerId) return timer.interval;
    }
    return -1;
}
} // namespace

TLayoutPacer::TLayoutPacer(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TLayoutPacer::slice);
    m_aheadTimer.setSingleShot(true);
    m_aheadTimer.setInterval(100);
    connect(&m_aheadTimer, &QTimer::timeout, this, &TLayoutPacer::keepAhead);
}

bool TLayoutPacer::isStepTimer(const QObject *layout, const QTimerEvent *event)
{
    return intervalOf(layout, event->timerId()) > 0;
}

void TLayoutPacer::setDocument(QTextDocument *document)
{
    if (m_layout) m_layout->removeEventFilter(this);
    if (m_document && m_document != document) disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    m_layout = nullptr;
    m_position = 0;
    m_frontier = m_frontierRaw = m_changeFrom = -1;
    if (document) {
        connect(document, &QTextDocument::documentLayoutChanged, this, &TLayoutPacer::attachLayout,
            Qt::UniqueConnection);
        // Emitted before the layout takes the change in, and after.
        connect(document, &QTextDocument::contentsChange, this, &TLayoutPacer::prepareChange,
            Qt::UniqueConnection);
        connect(document, &QTextDocument::contentsChanged, this, &TLayoutPacer::changeTakenIn,
            Qt::UniqueConnection);
    }
    attachLayout();
}

namespace {
/// The paragraphs of a document's main flow: Qt lays out those in tables with their
/// table, and hidden ones not at all.
struct Flow {
    const QTextDocument &doc;
    const QTextFrame *root = doc.rootFrame();
    bool flat = root->childFrames().isEmpty();
    bool has(const QTextBlock &b) const
    {
        return b.isVisible() && (flat || doc.frameAt(b.position()) == root);
    }
};

bool laidOutByQt(const QTextBlock &b)
{
    return b.layout()->lineCount() > 0 && !TParagraphLayout::laidOutAhead(b);
}

/// The first paragraph of the flow from b on that Qt's layout has not laid out.
QTextBlock notLaidOutFrom(const Flow &flow, QTextBlock b)
{
    while (b.isValid() && (!flow.has(b) || laidOutByQt(b)))
        b = b.next();
    return b;
}

/// Whether Qt's layout ends at position: a paragraph of the flow starts there that it has
/// not laid out, and the one before it, if any, it has.
bool endsAt(const Flow &flow, int position)
{
    const QTextBlock b = flow.doc.findBlock(position);
    if (!b.isValid() || b.position() != position || !flow.has(b) || laidOutByQt(b)) return false;
    QTextBlock before = b.previous();
    while (before.isValid() && !flow.has(before))
        before = before.previous();
    return !before.isValid() || laidOutByQt(before);
}

/// Lays out ahead, from b on, the paragraphs that Qt's layout, ending at end as it holds
/// it, would move at the next two changes.
void layOutAhead(const Flow &flow, const QPaintDevice *device, QTextBlock b, int end)
{
    // Qt's layout, taking a change in, moves paragraphs on from its end until one that
    // starts more than QtStepCharacters after it and more than QtCheckpointPixels below
    // where it last noted a place; that one, and those after, it leaves. The next change
    // goes on from there, and a change beyond the end first lays out up to a step past
    // its own end: two steps are laid out, heights counted without the paragraphs'
    // spacing (counting less only lays out more).
    for (int step = 0; step < 2 && b.isValid(); ++step) {
        bool past = false;
        qreal height = 0;
        for (; b.isValid(); b = b.next()) {
            if (!past && b.position() > end + QtStepCharacters) past = true;
            if (past && height > QtCheckpointPixels) break;
            if (!flow.has(b)) continue;
            if (b.layout()->lineCount() == 0) TParagraphLayout::layOut(flow.doc, b, device);
            if (past) height += TParagraphLayout::advanceOf(b, device);
        }
        if (b.isValid()) end = b.position();
    }
}
} // namespace

bool TLayoutPacer::aheadPossible() const
{
    // Laid out to its end (or not at all), Qt's layout moves only laid-out paragraphs;
    // the editor's own layout moves none.
    return m_document && m_layout && !ownLayout() && layoutPending()
        && TParagraphLayout::canLayOut(*m_document);
}

void TLayoutPacer::prepareChange(int from, int removed, int added)
{
    // Where Qt's layout ends moves with the text; Qt itself keeps the number it had.
    if (m_frontier >= from + removed)
        m_frontier += added - removed;
    else if (m_frontier > from)
        m_frontier = -1;
    m_changeFrom = from;
    m_changeEnd = from + added;
    m_frontierKnown = false;
    m_changePending = true;
    if (!aheadPossible()) return;
    const Flow flow { *m_document };
    QTextBlock start;
    const bool known = m_frontier >= 0 && endsAt(flow, m_frontier);
    if (known && m_frontier > m_changeEnd) {
        start = m_document->findBlock(m_frontier);
    } else {
        // The paragraphs up to the change's end are laid out by the change itself.
        start = notLaidOutFrom(flow, m_document->findBlock(m_changeEnd).next());
        if (!start.isValid()) return;
        if (!known) {
            // Qt still holds its end as a place in the text before the change: at most
            // as far back as the change moved this paragraph (those between it and the
            // change are laid out).
            m_frontier = start.position();
            m_frontierRaw = start.position() - (added - removed);
        }
    }
    // From the change's end to m_frontier Qt's layout has laid every paragraph out.
    m_frontierKnown = m_frontier >= m_changeEnd;
    layOutAhead(
        flow, m_layout->paintDevice(), start, std::max({ m_changeEnd, m_frontier, m_frontierRaw }));
}

void TLayoutPacer::changeTakenIn()
{
    m_changePending = false;
    // The editor's own layout leaves a long change to be laid out again later.
    if (ownLayout() && !m_held && !m_timer.isActive() && !complete()) m_timer.start();
    const int from = m_changeFrom;
    m_changeFrom = -1;
    if (from < 0) return;
    if (!aheadPossible()) {
        m_frontier = m_frontierRaw = -1;
        return;
    }
    // Qt's layout now ends where its last move stopped: somewhere after the change's
    // start, within the change (when it grew the text before the end) or after it. Past
    // the change's end, the paragraphs up to where it ended before are still laid out.
    const Flow flow { *m_document };
    QTextBlock b = m_document->findBlock(from);
    while (b.isValid() && (!flow.has(b) || laidOutByQt(b))) {
        if (m_frontierKnown && b.position() > m_changeEnd && m_frontier > b.position()) {
            b = m_document->findBlock(m_frontier);
            m_frontierKnown = false;
        } else {
            b = b.next();
        }
    }
    m_frontier = m_frontierRaw = b.isValid() ? b.position() : -1;
}

void TLayoutPacer::keepAhead()
{
    // While slices are still to come they lay out what lies ahead anyway; not if a
    // change announced is still to be taken in, which a copy of the document may pass
    // on at any moment.
    if ((m_timer.isActive() && !m_changePending) || !aheadPossible()) return;
    const Flow flow { *m_document };
    if (m_frontier < 0 || !endsAt(flow, m_frontier)) {
        // Qt's layout went on by itself since (or started again from the top).
        QTextBlock known = m_frontier >= 0 ? m_document->findBlock(m_frontier) : QTextBlock();
        if (known.isValid() && !laidOutByQt(known)) known = QTextBlock();
        const QTextBlock b = notLaidOutFrom(flow, known.isValid() ? known : m_document->begin());
        m_frontier = m_frontierRaw = b.isValid() ? b.position() : -1;
    }
    if (m_frontier >= 0)
        layOutAhead(
            flow, m_layout->paintDevice(), m_document->findBlock(m_frontier), m_frontierRaw);
}

void TLayoutPacer::attachLayout()
{
    if (m_layout) m_layout->removeEventFilter(this);
    m_layout = m_document ? m_document->documentLayout() : nullptr;
    if (m_layout) m_layout->installEventFilter(this);
    if (layoutPending() && !m_held) m_timer.start();
}

void TLayoutPacer::setHeld(bool held)
{
    m_held = held;
    if (held) {
        m_timer.stop();
        keepAhead();
    } else if (layoutPending()) {
        m_timer.start();
    }
}

const TEditorLayout *TLayoutPacer::ownLayout() const
{
    return qobject_cast<const TEditorLayout *>(m_layout);
}

bool TLayoutPacer::layoutPending() const
{
    if (!m_layout) return false;
    if (const TEditorLayout *own = ownLayout())
        return own->laidOutTo() < m_document->characterCount();
    const QAbstractEventDispatcher *dispatcher
        = QAbstractEventDispatcher::instance(m_layout->thread());
    if (!dispatcher) return false;
    const auto timers = dispatcher->registeredTimers(m_layout.data());
    return std::any_of(timers.begin(), timers.end(), [](const auto &t) { return t.interval > 0; });
}

void TLayoutPacer::setHorizon(int position)
{
    // Typing moves the caret, and the horizon with it, a character at a time: laying out
    // that character's worth more at every key would lay out again, each time, what was
    // laid out ahead of Qt's layout for it.
    if (m_horizon >= 0 && position >= 0 && std::abs(position - m_horizon) < HorizonSlack) return;
    m_horizon = position;
    if (!m_held && !m_timer.isActive() && !complete()) m_timer.start();
}

int TLayoutPacer::stopAt() const
{
    const int end = m_document ? m_document->characterCount() - 1 : 0;
    return m_horizon < 0 ? end : std::min(m_horizon, end);
}

bool TLayoutPacer::complete() const
{
    // The editor's own layout tells how far it has got; Qt's does not.
    const TEditorLayout *own = ownLayout();
    const int reached = own ? own->laidOutTo() : m_position;
    return !layoutPending() || (m_horizon >= 0 && reached >= stopAt());
}

bool TLayoutPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_layout || event->type() != QEvent::Timer) return false;
    const auto *timerEvent = static_cast<QTimerEvent *>(event);
    if (!isStepTimer(watched, timerEvent)) return false;
    if (!complete()) {
        if (!m_held && !m_timer.isActive()) m_timer.start();
        return true;
    }
    // Laid out to the horizon, the rest is left alone: Qt's step timer, which stops only
    // at the document's end, would wake the program a hundred times a second for nothing.
    // It keeps its id (Qt stops or restarts it as ever) and ticks once a minute.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread())) {
        if (dispatcher->unregisterTimer(timerEvent->timerId()))
            dispatcher->registerTimer(
                timerEvent->timerId(), RestingIntervalMs, Qt::VeryCoarseTimer, watched);
    }
    return true;
}

void TLayoutPacer::restart()
{
    m_position = 0;
    if (!m_held && !m_timer.isActive() && !complete()) m_timer.start();
}

void TLayoutPacer::slice()
{
    if (m_held || !m_document || !m_layout || !layoutPending()) return;
    QElapsedTimer clock;
    clock.start();
    const int end = m_document->characterCount() - 1;
    const int stop = stopAt();
    if (const TEditorLayout *own = ownLayout()) m_position = std::min(own->laidOutTo(), end);
    // Asking for a paragraph laid out already costs nothing; one after the laid-out ones
    // lays out up to it. Each step asks a few thousand characters further on.
    while (m_position < stop && clock.elapsed() < m_sliceMs) {
        m_position = std::min(m_position + StepCharacters, stop);
        m_layout->blockBoundingRect(m_document->findBlock(m_position));
    }
    if (m_position >= end && layoutPending()) {
        // Everything asked for: whatever is left is the last paragraph's end.
        m_layout->documentSize();
    }
    const bool more = m_position < stop && layoutPending();
    if (more) m_timer.start();
    if (!more || m_changePending) keepAhead();
}
