#include "tlayoutpacer.h"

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
/// How much is kept laid out ahead of Qt's layout before a change. Qt moves, after a
/// change, the paragraphs up to a point at least 1,000 characters and then up to 2,000
/// pixels beyond where it had got to; twice that, from the change's end when the change
/// is itself beyond it.
constexpr int AheadCharacters = 4000;
constexpr qreal AheadHeight = 6000;
constexpr int AheadParagraphs = 4;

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
    m_frontier = 0;
    if (document) {
        connect(document, &QTextDocument::documentLayoutChanged, this, &TLayoutPacer::attachLayout,
            Qt::UniqueConnection);
        // Emitted before the layout takes the change in.
        connect(document, &QTextDocument::contentsChange, this, &TLayoutPacer::prepareChange,
            Qt::UniqueConnection);
    }
    attachLayout();
}

void TLayoutPacer::prepareChange(int from, int removed, int added)
{
    if (m_frontier > from) m_frontier = std::max(from, m_frontier + added - removed);
    // Laid out to its end (or not at all), Qt's layout moves only laid-out paragraphs.
    if (!m_document || !m_layout || !layoutPending()) return;
    const QTextDocument &doc = *m_document;
    if (!TParagraphLayout::canLayOut(doc)) return;
    const QTextFrame *root = doc.rootFrame();
    const bool flat = root->childFrames().isEmpty();
    // Paragraphs in tables are laid out with their table, by Qt, when it moves it.
    const auto inFlow = [&](const QTextBlock &b) {
        return b.isVisible() && (flat || doc.frameAt(b.position()) == root);
    };
    const auto laidOutByQt = [](const QTextBlock &b) {
        return b.layout()->lineCount() > 0 && !TParagraphLayout::laidOutAhead(b);
    };

    // The paragraphs up to the change's end are laid out by the change itself. Qt's own
    // layout covers the document from its start: where it ends is looked for from the
    // change's end, or from where it ended last time if it goes on at least that far.
    QTextBlock b = doc.findBlock(from + added).next();
    if (!b.isValid()) return;
    if (m_frontier > b.position()) {
        const QTextBlock known = doc.findBlock(m_frontier);
        const QTextBlock before = known.previous();
        if (known.isValid() && before.isValid() && inFlow(before) && laidOutByQt(before)) b = known;
    }
    while (b.isValid() && (!inFlow(b) || laidOutByQt(b)))
        b = b.next();
    if (!b.isValid()) return;
    m_frontier = b.position();

    // Ahead of it, enough paragraphs for this change to move, laid out here.
    const QPaintDevice *device = m_layout->paintDevice();
    int characters = 0, paragraphs = 0;
    qreal height = 0;
    for (; b.isValid()
         && (characters < AheadCharacters || height < AheadHeight || paragraphs < AheadParagraphs);
         b = b.next()) {
        characters += b.length();
        if (!inFlow(b)) continue;
        if (b.layout()->lineCount() == 0) TParagraphLayout::layOut(doc, b, device);
        height += b.layout()->boundingRect().height();
        ++paragraphs;
    }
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
    if (held)
        m_timer.stop();
    else if (layoutPending())
        m_timer.start();
}

bool TLayoutPacer::layoutPending() const
{
    if (!m_layout) return false;
    const QAbstractEventDispatcher *dispatcher
        = QAbstractEventDispatcher::instance(m_layout->thread());
    if (!dispatcher) return false;
    const auto timers = dispatcher->registeredTimers(m_layout.data());
    return std::any_of(timers.begin(), timers.end(), [](const auto &t) { return t.interval > 0; });
}

void TLayoutPacer::setHorizon(int position)
{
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
    return !layoutPending() || (m_horizon >= 0 && m_position >= stopAt());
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
    if (m_position < stop && layoutPending()) m_timer.start();
}
