#pragma once

#include "core/fileproblem.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// The archive as the archive window holds it: the text with its CR LF line ends exactly as
// read and added, and the file it came from. A text widget turns CR LF into paragraph
// breaks, so it can only show this text, never keep it.
//
// Failures come back as reasons (what failed, which file, the system's error number); the
// windows put them into words.
class ArchiveDocument
{
public:
    // Far above any real archive (about 50,000 years of monthly bills), low enough that a
    // device or a runaway file cannot exhaust the memory.
    static constexpr qint64 maximumFileSize = qint64{256} * 1024 * 1024;

    using Cause = FileCause;
    using Problem = FileProblem;

    struct LoadResult
    {
        bool ok = true;
        Problem problem; // why the file could not be read, when not ok
    };

    // Which step of a store failed.
    enum class Step {
        None,
        UnreadableAtLoading, // the file could not be read when the window opened, so it is not overwritten
        Checking,            // the file on disk could not be read back to see whether it changed
        BackingUp,           // the copy of the previous content could not be made
        Writing,             // the archive could not be written, or the lock on it not taken
    };

    struct StoreResult
    {
        bool ok = false;
        bool busy = false; // another copy holds the lock: nothing was done, try again
        Step failedStep = Step::None;
        Problem problem;
        bool backedUp = false;
        QString backupPath;           // where the previous file was kept, when backedUp
        bool changedMeanwhile = false; // why: written since it was read (else: it held text never shown)
        bool convertedFromUtf8 = false; // or: it was in UTF-8, now written in the archive's code page
    };

    explicit ArchiveDocument(const QString &filePath);

    const QString &filePath() const { return m_filePath; }
    const QString &text() const { return m_text; }

    // A missing file is an empty archive. An unreadable one leaves the archive empty and
    // the file out of bounds for store, since its content was never shown. Only regular
    // files (after following links) are opened for reading.
    LoadResult load();

    // The file was in UTF-8 (saved so by an editor) and is shown decoded; the first store
    // writes it in the archive's code page and keeps the UTF-8 file as a backup.
    bool readAsUtf8() const { return m_utf8; }

    // Why the file could not be read at loading, if it could not.
    const Problem &unreadable() const { return m_unreadable; }

    // Appends two line ends, then the dated entry when day, month and year are all given;
    // returns whether the entry went in.
    bool addEntry(const QString &day, const QString &month, const QString &year, const QString &summary);

    // Rewrites the file atomically, as one critical section against other copies of the
    // program: under a lock file beside the archive it reads the file again, keeps it as a
    // backup when it holds anything the window did not show (left over by the reading, or
    // written since by someone else: Archiv.bak, or Archiv.1.bak, Archiv.2.bak, ... for the
    // first name not taken in any form), writes a new file, syncs it, renames it over the
    // old one and syncs the folder. It creates the archive's folder if need be and removes
    // temporary files that an interrupted store left there (StoredFile's names only).
    StoreResult store();
    // The same without waiting: when another copy holds the lock, nothing is done and the
    // result is busy, so that a window can try again from its event loop.
    StoreResult tryStore();

    // How long a store waits for another copy that holds the lock.
    void setLockTimeout(std::chrono::milliseconds timeout) { m_lockTimeout = timeout; }
    std::chrono::milliseconds lockTimeout() const { return m_lockTimeout; }

private:
    // What the file held when this window last read or wrote it.
    struct Seen
    {
        bool exists = false;
        qint64 size = 0;
        QByteArray hash;
        bool whole = true; // the text shown covers all of it
    };

    static QByteArray hashOf(const QByteArray &bytes);
    bool matchesSeen(const QByteArray &bytes) const;
    StoreResult storeWaiting(std::chrono::milliseconds wait);
    StoreResult storeLocked(const QString &target);

    QString m_filePath;
    QString m_text;
    Seen m_seen;
    Problem m_unreadable; // Cause::None when the file could be read at loading
    bool m_utf8 = false;
    std::chrono::milliseconds m_lockTimeout{5000};
};
