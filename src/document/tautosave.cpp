#include "tautosave.h"

#include "rtfwriter.h"
#include "tdocumentfile.h"
#include "tdocumentsnapshot.h"
#include "tmdichild.h"
#include "trichedit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextDocument>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace {
/// The time one slice of copying may take (and a piece more): well inside a frame of 16 ms.
constexpr int SliceMs = 4;
} // namespace

/// The thread that writes recovery files, one job after another in the order given, so
/// that a removal queued after a write is the last word on that file.
class TRecoveryWriter : public QThread {
public:
    ~TRecoveryWriter() override { Stop(); }

    void Post(std::function<void()> job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }
    /// Runs the jobs posted so far and ends the thread.
    void Stop()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        wait();
    }

protected:
    void run() override
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_jobs.empty()) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
};

struct TAutosave::Watched {
    QPointer<TMDIChild> window;
    QString id;
    /// The text changed since the last copy was taken.
    bool changed = false;
    /// A recovery file is written or on its way.
    bool hasFile = false;
    std::unique_ptr<TDocumentSnapshot> snapshot;
    QList<QMetaObject::Connection> connections;
};

TAutosave::TAutosave(std::unique_ptr<TRecoveryStore> store, QObject *parent)
    : QObject(parent)
    , m_store(store ? std::move(store) : std::make_unique<TRecoveryStore>())
    , m_writer(std::make_unique<TRecoveryWriter>())
{
    m_writer->setObjectName(QStringLiteral("Recovery writer"));
    m_writer->start(QThread::LowPriority);
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TAutosave::SaveChanged);
    // One slice each time the event loop has handled what waited: the user's keys first.
    m_stepper.setInterval(0);
    connect(&m_stepper, &QTimer::timeout, this, &TAutosave::step);
}

TAutosave::~TAutosave()
{
    m_timer.stop();
    m_stepper.stop();
    for (const auto &w : m_watched)
        for (const QMetaObject::Connection &c : w->connections)
            disconnect(c);
    m_writer->Stop();
    m_store->Finish();
}

void TAutosave::SetInterval(int seconds)
{
    m_interval = qMax(0, seconds);
    if (m_interval > 0)
        m_timer.start(m_interval * 1000);
    else
        m_timer.stop();
}

TAutosave::Watched *TAutosave::find(const TMDIChild *window) const
{
    for (const auto &w : m_watched)
        if (w->window == window) return w.get();
    return nullptr;
}

void TAutosave::Watch(TMDIChild *window)
{
    if (!window || find(window)) return;
    auto w = std::make_unique<Watched>();
    w->window = window;
    w->id = QStringLiteral("document-%1").arg(m_nextId++);
    Watched *raw = w.get();
    w->connections << connect(
        window->Editor(), &QTextEdit::textChanged, this, [raw] { raw->changed = true; });
    // Saved, or another file loaded: what the window shows is on disk.
    w->connections << connect(
        window, &TMDIChild::ModifiedChanged, this, [this, raw](bool modified) {
            if (!modified) removeFile(*raw);
        });
    w->connections << connect(window, &QObject::destroyed, this, [this, raw] {
        removeFile(*raw);
        for (const QMetaObject::Connection &c : raw->connections)
            disconnect(c);
        std::erase_if(m_watched, [raw](const auto &p) { return p.get() == raw; });
    });
    m_watched.push_back(std::move(w));
}

TResult TAutosave::Adopt(TMDIChild *window, const TRecoveryEntry &entry)
{
    Watch(window);
    Watched *w = find(window);
    TResult moved = m_store->Adopt(entry, w->id);
    if (!moved) return moved;
    w->hasFile = true;
    w->changed = false;
    return moved;
}

void TAutosave::removeFile(Watched &w)
{
    w.snapshot.reset();
    w.changed = false;
    if (!w.hasFile) return;
    w.hasFile = false;
    const QString file = m_store->FileOf(w.id);
    m_writer->Post([file] { TRecoveryStore::Remove(file); });
}

QString TAutosave::FileOf(const TMDIChild *window) const
{
    const Watched *w = find(window);
    return w && w->hasFile ? m_store->FileOf(w->id) : QString();
}

bool TAutosave::IsBusy() const
{
    if (m_pending > 0) return true;
    for (const auto &w : m_watched)
        if (w->snapshot) return true;
    return false;
}

void TAutosave::SaveChanged()
{
    bool started = false;
    for (const auto &w : m_watched) {
        // A document still being read shows only its beginning: it is copied when read
        // (and never when the rest could not be read).
        if (!w->window || w->window->Editor()->Loading() || w->window->Editor()->Incomplete())
            continue;
        QTextDocument *doc = w->window->Editor()->document();
        if (!doc->isModified()) {
            removeFile(*w);
            continue;
        }
        if (w->snapshot && w->snapshot->Source() == doc) {
            started = true; // still copying since the last time
            continue;
        }
        // The first copy of a document that changed since it was opened, and each one
        // after a change since the last.
        if (!w->changed && w->hasFile) continue;
        w->snapshot = std::make_unique<TDocumentSnapshot>(doc);
        started = true;
    }
    if (started && !m_stepper.isActive()) m_stepper.start();
}

void TAutosave::step()
{
    // One window's slice a turn, each in turn.
    std::vector<Watched *> copying;
    for (const auto &w : m_watched)
        if (w->snapshot) copying.push_back(w.get());
    if (copying.empty()) {
        m_stepper.stop();
        return;
    }
    Watched &w = *copying[m_turn++ % copying.size()];
    if (!w.window || w.snapshot->Source() != w.window->Editor()->document()) {
        // Another document was loaded meanwhile: the next round starts on it.
        w.snapshot.reset();
        w.changed = true;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    const bool complete = w.snapshot->Step(SliceMs);
    TDocumentPieces pieces = complete ? w.snapshot->Take() : TDocumentPieces();
    m_longestSliceMs = qMax(m_longestSliceMs, clock.nsecsElapsed() / 1e6);
    if (!complete) return;
    w.snapshot.reset();
    w.changed = false;
    if (TResult opened = m_store->Open(); !opened) {
        finished(QString(), opened);
        return;
    }
    TRecoveryInfo info;
    info.documentName = w.window->DocumentName();
    info.title = QFileInfo(info.documentName).fileName();
    info.stamp = w.window->FileStamp();
    const QString file = m_store->FileOf(w.id);
    w.hasFile = true;
    ++m_pending;
    m_writer->Post([this, file, info, pieces = std::move(pieces)]() mutable {
        TResult result;
        {
            const std::unique_ptr<QTextDocument> copy = TDocumentSnapshot::Build(pieces);
            pieces = {};
            const QByteArray data = TDocumentFile::compress(RtfWriter::write(*copy), 1);
            result = data.isEmpty()
                ? TResult::failure(QStringLiteral("The document could not be compressed."))
                : TRecoveryStore::Write(file, data, info);
        }
        // This object outlives the thread (its destructor waits for it); the answer is
        // handled on the object's own thread.
        QMetaObject::invokeMethod(
            this, [this, file, result] { finished(file, result); }, Qt::QueuedConnection);
    });
}

void TAutosave::finished(const QString &file, const TResult &result)
{
    if (!file.isEmpty()) --m_pending;
    if (result) {
        emit Written(file);
        return;
    }
    qWarning("Recovery file %s not written: %s", qPrintable(file), qPrintable(result.reason()));
    // Said once a run: a disk that is full stays full for a while.
    if (m_failureTold) return;
    m_failureTold = true;
    emit Failed(result.reason());
}
