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

void TLayoutPacer::setDocument(QTextDocument *document)
{
    if (m_layout) m_layout->removeEventFilter(this);
    m_document = document;
    m_layout = nullptr;
    m_position = 0;
    m_frontier = 0;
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
    return !layoutPending() || (m_horizon >= 0 && frontier() >= stopAt());
}

bool TLayoutPacer::eventFilter(QObject *watched, QEvent *event)
{
    // The layout's step timer runs every few milliseconds while there is more to lay
    // out; its size timer (at once) tells the editor the new height and goes through.
    if (watched != m_layout || event->type() != QEvent::Timer) return false;
    if (intervalOf(watched, static_cast<QTimerEvent *>(event)->timerId()) <= 0) return false;
    if (!m_held && !m_timer.isActive() && !complete()) m_timer.start();
    return true;
}

int TLayoutPacer::frontier() const
{
    // The paragraphs laid out so far come first; a paragraph not laid out has no lines.
    int low = 0, high = m_document->blockCount();
    while (low < high) {
        const int mid = low + (high - low) / 2;
        const QTextBlock block = m_document->findBlockByNumber(mid);
        if (block.isValid() && block.layout() && block.layout()->lineCount() > 0)
            low = mid + 1;
        else
            high = mid;
    }
    const QTextBlock first = m_document->findBlockByNumber(low);
    return first.isValid() ? first.position() : m_document->characterCount();
}

void TLayoutPacer::slice()
{
    if (m_held || !m_document || !m_layout || !layoutPending()) return;
    QElapsedTimer clock;
    clock.start();
    const int end = m_document->characterCount() - 1;
    const int stop = stopAt();
    const int laidOut = frontier();
    if (laidOut >= stop) return;
    // Start at the first paragraph without lines, or further on when that one stays
    // without (a hidden paragraph), so that every slice gets on; back at the start when
    // the layout began again (a new width).
    m_position = laidOut < m_frontier ? laidOut : std::max(laidOut, m_position);
    m_frontier = laidOut;
    do {
        m_position = std::min(m_position + StepCharacters, stop);
        m_layout->blockBoundingRect(m_document->findBlock(m_position));
    } while (m_position < stop && clock.elapsed() < m_sliceMs);
    if (m_position >= end && layoutPending()) {
        // Everything asked for: whatever is left is the last paragraph's end.
        m_layout->documentSize();
    }
    if (m_position < stop && layoutPending()) m_timer.start();
}
