#pragma once

#include "trecoverystore.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <vector>

class TMDIChild;
class TRecoveryWriter;
class TDocumentSnapshot;

/// Recovery files for the document windows of a frame.
///
/// Every interval, each watched window whose document is modified and changed since its
/// last recovery file gets a new one: the document is copied a slice at a time between
/// the user's events (TDocumentSnapshot, a few milliseconds a slice, so typing never
/// waits for a frame), and a thread of its own writes the copy as compressed RTF into
/// the store's session for this run. Never over the user's own file.
///
/// Saving the document (it is no longer modified) or closing its window removes its
/// recovery file; the end of the autosave (the frame's clean end) removes the session.
/// A run that dies leaves the files for the next start to offer.
class TAutosave : public QObject {
    Q_OBJECT
public:
    /// store: where the files go; the default store of the user's data folder when null.
    explicit TAutosave(std::unique_ptr<TRecoveryStore> store = nullptr, QObject *parent = nullptr);
    /// Waits for the writes under way and removes the session: the clean end of a run.
    ~TAutosave() override;

    /// Seconds between recovery saves; 0 switches them off.
    void SetInterval(int seconds);
    int Interval() const { return m_interval; }
    /// Starts watching window until it goes.
    void Watch(TMDIChild *window);
    /// The recovered document entry is shown (modified) in window, a watched one: its
    /// recovery file becomes the window's own.
    TResult Adopt(TMDIChild *window, const TRecoveryEntry &entry);
    TRecoveryStore &Store() { return *m_store; }

    /// Starts a recovery save of every watched window that needs one now: the timer's work.
    void SaveChanged();
    /// True while a copy is being taken or a file is being written.
    bool IsBusy() const;
    /// The recovery file of window: written, or on its way; empty when it has none.
    QString FileOf(const TMDIChild *window) const;
    /// The longest time one slice of copying took, in milliseconds (benchmarks).
    double LongestSliceMs() const { return m_longestSliceMs; }

signals:
    /// A recovery file was written (on this object's thread, after the write).
    void Written(const QString &file);
    /// A recovery file could not be written; reason says why.
    void Failed(const QString &reason);

private:
    struct Watched;
    Watched *find(const TMDIChild *window) const;
    void step();
    void removeFile(Watched &w);
    void finished(const QString &file, const TResult &result);

    std::unique_ptr<TRecoveryStore> m_store;
    std::unique_ptr<TRecoveryWriter> m_writer;
    std::vector<std::unique_ptr<Watched>> m_watched;
    QTimer m_timer;
    QTimer m_stepper;
    int m_interval = 0;
    int m_nextId = 1;
    int m_pending = 0;
    std::size_t m_turn = 0;
    double m_longestSliceMs = 0;
    bool m_failureTold = false;
};
