#include "tlayoutpacer.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimerEvent>

namespace {
/// Characters asked for at a time: a few milliseconds of layout.
constexpr int StepCharacters = 4000;
/// How often Qt's step timer ticks while the layout rests at the horizon.
constexpr int RestingIntervalMs = 60000;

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
    m_document = document;
    m_layout = nullptr;
    m_position = 0;
    if (document) {
        connect(document, &QTextDocument::documentLayoutChanged, this, &TLayoutPacer::attachLayout,
            Qt::UniqueConnection);
    }
    attachLayout();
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
