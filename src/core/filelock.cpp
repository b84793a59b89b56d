/*
 * Takes and releases an exclusive lock file by creating it and writing three owner lines into it:
 * the process number, the program's file name and the host name. lock() repeats tryLock() until a
 * deadline, and tryLock() runs up to five attempt() rounds. attempt() either creates the file or
 * inspects the one already there; when that file's owner is certainly gone, removeStale() deletes
 * it and reports Busy so that the next round can create it. m_problem holds the reason for the
 * latest Busy or Failed outcome and is read through problem().
 */
#include "core/filelock.h"

#include "core/nativefile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>

// What a look at an existing lock file found.
struct FileLockSeen
{
    NativeFile::Status status;
    qint64 processId = 0; // 0 when the file holds no readable owner
    QString host;
};

namespace {

// Only this many bytes of an existing lock file are read and parsed; anything beyond them is
// ignored.
constexpr qint64 longestLockFile = 4096;

// A LockUnusable problem for the lock file, carrying the error of the failed call when one is
// given.
FileProblem unusable(const QString &path, const NativeFile::Result &failure = {})
{
    return {FileCause::LockUnusable, path, failure};
}

QString thisHost()
{
    // Looked up once and reused both for writing the owner lines and for comparing a found host
    // with this one.
    static const QString host = QSysInfo::machineHostName();
    return host;
}

} // namespace

FileLock::FileLock(QString lockPath)
    : m_path(std::move(lockPath))
{
}

FileLock::~FileLock()
{
    unlock();
}

void FileLock::unlock()
{
    // m_locked is cleared even when the removal fails, so a second unlock() does nothing.
    if (m_locked)
        NativeFile::remove(m_path);
    m_locked = false;
}

FileLock::State FileLock::lock(std::chrono::milliseconds timeout)
{
    // A zero timeout still makes one tryLock() call. Example: with 200 ms, attempts run at roughly
    // 0, 50, 100, 150 and 200 ms.
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + timeout.count();
    for (;;) {
        const State state = tryLock();
        // Locked and Failed end the wait at once; Busy ends it only at the deadline, returning the
        // last attempt's problem().
        if (state != State::Busy || QDateTime::currentMSecsSinceEpoch() >= deadline)
            return state;
        QThread::msleep(50);
    }
}

FileLock::State FileLock::tryLock()
{
    // Asking again for a lock already held succeeds without touching the file.
    if (m_locked)
        return State::Locked;
    // Cleared so that a problem from an earlier call cannot end the rounds below early.
    m_problem = {};
    // A stale lock removed, or a lock that vanished while it was looked at, is tried again at
    // once; a few rounds are enough unless others race for it, and then it is busy.
    for (int round = 0; round < 5; ++round) {
        const State state = attempt();
        // A Busy with a problem set means a live owner was seen, which retrying at once cannot
        // change. A Busy without one means the file vanished or a stale one was removed, so
        // another round may succeed.
        if (state != State::Busy || m_problem.cause != FileCause::None)
            return state;
    }
    m_problem = {FileCause::Locked, m_path};
    return State::Busy;
}

FileLock::State FileLock::attempt()
{
    NativeFile::Handle created;
    // Exclusive creation is the lock itself: when several copies race, only one creates the file.
    const NativeFile::Result creating = NativeFile::createExclusive(m_path, created);
    if (!creating.failed()) {
        // The program's file name on the second line, as QLockFile checks it against the process.
        const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        // Example: process 4242 writes 4242, then the program name, then the host, each on its own
        // line.
        const QByteArray owner = QByteArray::number(QCoreApplication::applicationPid()) + '\n' + program.toUtf8()
                                 + '\n' + thisHost().toUtf8() + '\n';
        const NativeFile::Result written = NativeFile::writeAll(created.get(), owner);
        // A partly written lock is removed, or it would stay behind with no readable owner. A
        // failed close has no error of its own here and is reported as EIO.
        if (written.failed() || created.close().failed()) {
            NativeFile::remove(m_path);
            m_problem = problemFrom(m_path, written.failed() ? written : NativeFile::Result{EIO}, FileAccess::Write);
            return State::Failed;
        }
        m_locked = true;
        return State::Locked;
    }
    // Any failure other than the file already existing, such as no permission in the folder, ends
    // the attempt.
    if (creating.error != EEXIST) {
        m_problem = problemFrom(m_path, creating, FileAccess::Write);
        return State::Failed;
    }

    FileLockSeen seen;
    seen.status = NativeFile::linkStatus(m_path);
    switch (seen.status.kind) {
    case NativeFile::Kind::Missing:
        // Missing with a failed result means the status could not be learnt, not that the file is
        // gone.
        if (seen.status.result.failed()) {
            m_problem = unusable(m_path, seen.status.result);
            return State::Failed;
        }
        return State::Busy; // removed meanwhile: try again
    case NativeFile::Kind::Regular:
        break;
    case NativeFile::Kind::Folder:
    case NativeFile::Kind::Link:
    case NativeFile::Kind::Other:
        m_problem = unusable(m_path);
        return State::Failed;
    }

    NativeFile::Handle file;
    if (const NativeFile::Result opened = NativeFile::openForReading(m_path, file); opened.failed()) {
        // Removed between the status check and the open: the next round tries to create it.
        if (opened.error == ENOENT)
            return State::Busy;
        m_problem = unusable(m_path, opened);
        return State::Failed;
    }
    QByteArray text(longestLockFile, Qt::Uninitialized);
    qint64 got = 0;
    if (const NativeFile::Result reading = NativeFile::readSome(file.get(), text.data(), text.size(), got);
        reading.failed()) {
        m_problem = unusable(m_path, reading);
        return State::Failed;
    }
    text.truncate(qsizetype(got));
    const QList<QByteArray> lines = text.split('\n');
    bool numeric = false;
    // Example: a first line of 4242 gives owner 4242 and takes the host from the third line. An
    // empty file, text, zero or a negative number leaves processId at 0.
    const qint64 processId = lines.value(0).trimmed().toLongLong(&numeric);
    if (numeric && processId > 0) {
        seen.processId = processId;
        seen.host = QString::fromUtf8(lines.value(2).trimmed());
    }

    if (seen.processId > 0) {
        // An owner with no host line counts as local. A lock from another host is never taken
        // over, since its process cannot be checked from here.
        const bool here = seen.host.isEmpty() || seen.host == thisHost();
        if (!here || NativeFile::processRunning(seen.processId)) {
            m_problem = {FileCause::Locked, m_path};
            m_problem.processId = seen.processId;
            m_problem.host = seen.host;
            return State::Busy;
        }
        return removeStale(seen);
    }
    // modified is divided by a million, so it is taken as nanoseconds since the epoch. Example: a
    // 1500 ms old unreadable lock stays busy, while one 2500 ms old is removed.
    const qint64 age = QDateTime::currentMSecsSinceEpoch() - seen.status.modified / 1000000;
    if (age <= staleUnreadable.count())
        return State::Busy; // its owner may be writing it now
    return removeStale(seen);
}

FileLock::State FileLock::removeStale(const FileLockSeen &seen)
{
    // Only the file that was looked at: a new lock taken meanwhile by another copy stays.
    if (!NativeFile::sameFile(NativeFile::linkStatus(m_path), seen.status))
        return State::Busy;
    // ENOENT means another copy removed it first. Both outcomes return Busy so that tryLock's next
    // round can create the lock.
    if (const NativeFile::Result removed = NativeFile::remove(m_path); removed.failed() && removed.error != ENOENT) {
        m_problem = unusable(m_path, removed);
        return State::Failed;
    }
    return State::Busy;
}
