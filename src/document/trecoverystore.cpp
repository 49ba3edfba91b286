/*
 * Keeps recovery copies of open documents in a session folder per run under one root, with a lock
 * file beside each folder, and lets a later start take over the sessions of runs that died. Open()
 * locks and then makes this run's session. Write() and Remove() work on a document file and its
 * JSON sidecar by path alone. ClaimOrphans() locks dead sessions, reads their entries and keeps
 * the locks in m_claims until ReleaseClaims(); Adopt() calls Open() and moves a claimed entry into
 * this run's session. Finish() deletes the run's own session, while the destructor only releases
 * the claims.
 */
#include "trecoverystore.h"

#include "tsavefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QStandardPaths>

#include <algorithm>

namespace {
const QString Extension = QStringLiteral(".rtc");
const QString InfoExtension = QStringLiteral(".json");
const QString LockExtension = QStringLiteral(".lock");

QString infoPath(const QString &file)
{
    // Cuts Extension.size() characters off the end and appends the JSON ending, so "s/a.rtc"
    // becomes "s/a.json"; the path is expected to end in ".rtc".
    return file.left(file.size() - Extension.size()) + InfoExtension;
}

std::unique_ptr<QLockFile> lockOf(const QString &session)
{
    // The lock file is the session path plus ".lock", so it sits beside the folder, not in it, and
    // removing the folder recursively leaves the lock alone.
    auto lock = std::make_unique<QLockFile>(session + LockExtension);
    // Stale only when the process that holds it is gone, never because it is old: a run
    // may last for weeks.
    lock->setStaleLockTime(0);
    return lock;
}

bool readEntry(const QString &file, TRecoveryEntry *entry)
{
    QFile json(infoPath(file));
    const QFileInfo rtc(file);
    // Both the .rtc (as a regular file) and its sidecar must exist.
    if (!rtc.isFile() || !json.open(QIODevice::ReadOnly)) return false;
    // At most 1 << 20 = 1048576 bytes are read; text that does not parse as a JSON object yields
    // an empty object, which is rejected next.
    const QJsonObject o = QJsonDocument::fromJson(json.read(1 << 20)).object();
    if (o.isEmpty()) return false;
    entry->file = file;
    entry->info.documentName = o.value(QLatin1String("document")).toString();
    entry->info.title = o.value(QLatin1String("title")).toString();
    entry->info.stamp.exists = o.value(QLatin1String("fileExists")).toBool();
    entry->info.stamp.modified = QDateTime::fromString(
        o.value(QLatin1String("fileModified")).toString(), Qt::ISODateWithMs);
    // The size is stored as a JSON number (a double) and turned back into an integer; a missing
    // key gives 0.
    entry->info.stamp.size = qint64(o.value(QLatin1String("fileSize")).toDouble());
    entry->saved = QDateTime::fromString(o.value(QLatin1String("saved")).toString(), Qt::ISODate);
    // A missing or unparsable "saved" falls back to the .rtc file's own modification time.
    if (!entry->saved.isValid()) entry->saved = rtc.lastModified();
    entry->size = rtc.size();
    // With no title, the file name part of documentName is used, so "/docs/a.rtf" gives "a.rtf".
    if (entry->info.title.isEmpty())
        entry->info.title = QFileInfo(entry->info.documentName).fileName();
    // An entry without a document name is rejected, even though its fields have already been
    // filled in.
    return !entry->info.documentName.isEmpty();
}
} // namespace

TRecoveryStore::TRecoveryStore(const QString &folder)
    : m_folder(folder)
{
}

TRecoveryStore::~TRecoveryStore()
{
    ReleaseClaims();
}

QString TRecoveryStore::Folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)
        + QStringLiteral("/Recovery");
}

TResult TRecoveryStore::Open()
{
    // Once this run holds its lock, a later call returns at once and keeps the same session.
    if (m_lock) return TResult::success();
    if (!QDir().mkpath(m_folder))
        return TResult::failure(QStringLiteral("The folder \"%1\" cannot be made.")
                                    .arg(QDir::toNativeSeparators(m_folder)));
    // The lock comes before the folder, so that another run never finds the folder of a
    // live run unlocked.
    const QString session = m_folder + QLatin1Char('/')
        + QStringLiteral("%1-%2")
              .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmsszzz")))
              .arg(QCoreApplication::applicationPid());
    // The name joins the UTC time to the millisecond with the process id, so two runs get
    // different names and sorting by name follows start time. tryLock(0) does not wait; if it or
    // mkpath fails, the local lock is destroyed (releasing it if taken) and the store stays
    // unopened.
    auto lock = lockOf(session);
    if (!lock->tryLock(0) || !QDir().mkpath(session))
        return TResult::failure(QStringLiteral("The recovery folder \"%1\" cannot be made.")
                                    .arg(QDir::toNativeSeparators(session)));
    m_session = session;
    m_lock = std::move(lock);
    return TResult::success();
}

QString TRecoveryStore::FileOf(const QString &id) const
{
    return m_session + QLatin1Char('/') + id + Extension;
}

void TRecoveryStore::Finish()
{
    if (!m_lock) return;
    // The folder is removed while the lock is still held, so no other run can find it unlocked
    // with content in it.
    QDir(m_session).removeRecursively();
    m_lock->unlock();
    m_lock.reset();
    m_session.clear();
}

TResult TRecoveryStore::Write(
    const QString &path, const QByteArray &data, const TRecoveryInfo &info)
{
    // The document first: a run that dies between the two writes leaves the new document
    // beside the names of the old one, which are the same but for the time.
    if (TResult written = TSaveFile::write(path, data); !written) return written;
    QJsonObject o;
    o.insert(QLatin1String("document"), info.documentName);
    o.insert(QLatin1String("title"), info.title);
    o.insert(QLatin1String("saved"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    o.insert(QLatin1String("fileExists"), info.stamp.exists);
    // Time and size are written only for an existing file; readEntry then reads an invalid time
    // and a size of 0.
    if (info.stamp.exists) {
        o.insert(QLatin1String("fileModified"), info.stamp.modified.toString(Qt::ISODateWithMs));
        o.insert(QLatin1String("fileSize"), double(info.stamp.size));
    }
    return TSaveFile::write(infoPath(path), QJsonDocument(o).toJson());
}

void TRecoveryStore::Remove(const QString &path)
{
    // The sidecar goes first: an .rtc left without its sidecar by a crash here is skipped by
    // readEntry.
    QFile::remove(infoPath(path));
    QFile::remove(path);
}

QList<TRecoveryEntry> TRecoveryStore::ClaimOrphans()
{
    QList<TRecoveryEntry> entries;
    const QDir folder(m_folder);
    // A lock without its folder: a run that died between the two.
    for (const QString &name :
        folder.entryList({ QLatin1Char('*') + LockExtension }, QDir::Files)) {
        // The session folder's path is the lock's path with ".lock" chopped off.
        const QString session = folder.filePath(name.chopped(LockExtension.size()));
        // Sessions whose folder exists are dealt with by the next loop; here only bare lock files
        // are handled.
        if (session == m_session || QFileInfo(session).isDir() || m_claims.count(session)) continue;
        // Taking and at once releasing a free lock deletes the lock file a dead run left behind; a
        // held lock is left as it is.
        if (auto lock = lockOf(session); lock->tryLock(0)) lock->unlock();
    }
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString session = folder.filePath(name);
        if (session == m_session || m_claims.count(session)) continue;
        auto lock = lockOf(session);
        if (!lock->tryLock(0)) continue; // a live run's, or another start claimed it
        QList<TRecoveryEntry> found;
        const QDir dir(session);
        // Only ".rtc" files are looked at, and readEntry drops those without a readable sidecar.
        for (const QString &file : dir.entryList({ QLatin1Char('*') + Extension }, QDir::Files)) {
            TRecoveryEntry entry;
            if (readEntry(dir.filePath(file), &entry)) found << entry;
        }
        // A session with nothing to offer is deleted, and its lock released, on the way.
        if (found.isEmpty()) {
            QDir(session).removeRecursively();
            lock->unlock();
            continue;
        }
        entries << found;
        // The lock is kept, so other runs see the session as held and skip it until
        // ReleaseClaims().
        m_claims[session] = std::move(lock);
    }
    // stable_sort keeps the name order (session start, then file) among entries with equal saved
    // times.
    std::stable_sort(entries.begin(), entries.end(),
        [](const TRecoveryEntry &a, const TRecoveryEntry &b) { return a.saved < b.saved; });
    return entries;
}

TResult TRecoveryStore::Adopt(const TRecoveryEntry &entry, const QString &id)
{
    if (TResult opened = Open(); !opened) return opened;
    const QString target = FileOf(id);
    // Any file already at target, and its sidecar, are removed first, since QFile::rename does not
    // overwrite an existing file.
    Remove(target);
    if (!QFile::rename(entry.file, target))
        return TResult::failure(
            QStringLiteral("The recovery file \"%1\" cannot be moved.").arg(entry.file));
    // The sidecar follows the document; its result does not change the outcome.
    QFile::rename(infoPath(entry.file), infoPath(target));
    return TResult::success();
}

void TRecoveryStore::Discard(const QList<TRecoveryEntry> &entries)
{
    // Only the files go; their sessions stay claimed until ReleaseClaims() removes those left
    // empty.
    for (const TRecoveryEntry &e : entries)
        Remove(e.file);
}

void TRecoveryStore::ReleaseClaims()
{
    for (auto &[session, lock] : m_claims) {
        // Whatever the folder holds besides documents (a half-written file) goes with it.
        bool documents = false;
        // A session counts as holding documents when at least one .rtc still has its sidecar;
        // after the first, the check short-circuits.
        for (const QString &file :
            QDir(session).entryList({ QLatin1Char('*') + Extension }, QDir::Files))
            documents = documents || QFileInfo::exists(infoPath(QDir(session).filePath(file)));
        if (!documents) QDir(session).removeRecursively();
        // Kept sessions are unlocked as well, so a later start can claim them.
        lock->unlock();
    }
    m_claims.clear();
}
