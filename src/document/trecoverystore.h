#pragma once

#include "tfilestamp.h"
#include "tresult.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <map>
#include <memory>

class QLockFile;

/// What a recovery file says of the document it holds.
struct TRecoveryInfo {
    /// The document's file, or the name of a document that has none ("New Document").
    QString documentName;
    /// The name its tab showed.
    QString title;
    /// The document's file as its window last read or wrote it.
    TFileStamp stamp;
};

/// A document a session of the program left behind when it did not end cleanly.
struct TRecoveryEntry {
    /// The recovery file: the document as compressed RTF (".rtc").
    QString file;
    TRecoveryInfo info;
    /// When the recovery file was written.
    QDateTime saved;
    /// The recovery file's size in bytes.
    qint64 size = 0;
};

/// The recovery files of the running program and those that earlier runs left behind.
///
/// Each run that writes one has a session: a folder of its own in Folder(), with a lock
/// file beside it that the run holds while it lives. A recovery file is the document as
/// compressed RTF (".rtc") with a small JSON file beside it naming the document. A run
/// that ends cleanly removes its session (Finish()); a session whose run died (its lock
/// is free or names a process that is gone) is an orphan, which the next start claims
/// and offers. A session is never offered while its run lives, nor to two runs at once.
///
/// Files go through QSaveFile, so a recovery file is always a whole one: the last one
/// written, or the one before it.
class TRecoveryStore {
public:
    /// folder holds the sessions; Folder() by default.
    explicit TRecoveryStore(const QString &folder = Folder());
    /// Lets the claimed sessions go and unlocks this run's own; removes nothing.
    ~TRecoveryStore();
    TRecoveryStore(const TRecoveryStore &) = delete;
    TRecoveryStore &operator=(const TRecoveryStore &) = delete;

    /// "Recovery" in the user's data folder of the program.
    static QString Folder();

    /// Makes and locks this run's session folder (once; a later call changes nothing).
    TResult Open();
    bool IsOpen() const { return m_lock != nullptr; }
    /// The recovery file named id in this run's session (Open() first).
    QString FileOf(const QString &id) const;
    /// Removes this run's session with what it holds: the clean end of a run.
    void Finish();

    /// Writes data (a compressed RTF document) as the recovery file at path, with info
    /// beside it. Touches nothing but the two files, so it may run on any thread.
    static TResult Write(const QString &path, const QByteArray &data, const TRecoveryInfo &info);
    /// Removes the recovery file at path and what is beside it; any thread.
    static void Remove(const QString &path);

    /// The documents of the orphaned sessions, oldest first. Their sessions are this
    /// store's until ReleaseClaims(): no other run offers them meanwhile. Sessions that
    /// hold no document are removed on the way.
    QList<TRecoveryEntry> ClaimOrphans();
    /// Moves entry into this run's session as the recovery file named id: the window
    /// that shows the document now owns it.
    TResult Adopt(const TRecoveryEntry &entry, const QString &id);
    /// Deletes the recovery files of entries.
    void Discard(const QList<TRecoveryEntry> &entries);
    /// Lets the claimed sessions go: what they still hold is offered at a later start;
    /// the ones left empty are removed.
    void ReleaseClaims();

private:
    QString m_folder;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock;
    /// Claimed sessions: folder path and the lock this store holds on it.
    std::map<QString, std::unique_ptr<QLockFile>> m_claims;
};
