#pragma once

#include "core/fileproblem.h"

#include <QString>

#include <chrono>

struct FileLockSeen;

// A lock file beside a file the program rewrites, so that only one copy of the program
// stores it at a time. The lock file holds the owner's process number, the program's file name
// and the computer's name, one to a line, as QLockFile writes them, so copies of the program that
// lock with QLockFile and copies that lock with this class respect each other's locks.
//
// A lock is taken over only when it is certainly stale: its owner, on this computer, no longer
// runs, or it is empty or unreadable text older than two seconds (a live lock is empty only for
// the moment its owner takes to write it). A lock that cannot be read, that is a folder or a
// link, or that cannot be removed is never taken over: it may be another user's live lock in a
// shared folder. Each failure names the lock file.
class FileLock
{
public:
    explicit FileLock(QString lockPath);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    enum class State {
        Locked, // this object holds the lock
        Busy,   // another copy holds it: problem() names it (Cause Locked)
        Failed, // the lock cannot be taken at all: problem() says why
    };

    // One attempt, without waiting.
    State tryLock();
    // Attempts every 50 ms until the lock is taken, cannot be taken, or the time is up (Busy).
    State lock(std::chrono::milliseconds timeout);
    void unlock();

    bool isLocked() const { return m_locked; }
    const FileProblem &problem() const { return m_problem; }
    const QString &path() const { return m_path; }

    // An empty or unreadable lock this old is stale.
    static constexpr std::chrono::milliseconds staleUnreadable{2000};

private:
    State attempt();
    State removeStale(const FileLockSeen &seen);

    QString m_path;
    bool m_locked = false;
    FileProblem m_problem;
};
