#pragma once

#include "core/boundedread.h"
#include "core/fileproblem.h"
#include "core/storedfile.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// A file the program keeps and rewrites (the archive, the price list): where it is, how large
// it may be, and what it held when this program last read or wrote it. Its store is one
// critical section against other copies of the program: under a lock file beside the file it
// reads the file again, keeps it as a backup when it holds anything the reader did not take in
// (written since by someone else, or left unseen by the reading), writes the new file beside
// the old one, syncs it, renames it over the old one and syncs the folder. It creates the
// file's folder if need be and removes temporary files an interrupted store left there
// (StoredFile's names only). A file that could not be read is never overwritten.
//
// Failures come back as reasons; the windows put them into words.
class KeptFile
{
public:
    // Which step of a store failed.
    enum class Step {
        None,
        UnreadableAtLoading, // the file could not be read when it was read, so it is not overwritten
        Checking,            // the file on disk could not be read back to see whether it changed
        BackingUp,           // the copy of the previous content could not be made
        Writing,             // the file could not be written, or the lock on it not taken
    };

    // What the reading left out of what it took in, so that the first store keeps the file.
    enum class Unseen {
        Nothing,
        Leftovers, // text the reader could not place
        Recoded,   // the file was in another encoding, which the store does not write
        Reformatted, // lines the store writes in another form (line ends, number forms, order)
    };

    struct StoreResult
    {
        bool ok = false;
        bool busy = false; // another copy holds the lock: nothing was done, try again
        Step failedStep = Step::None;
        FileProblem problem;
        bool backedUp = false;
        QString backupPath;             // where the previous file was kept (or was to be kept)
        bool changedMeanwhile = false;  // why: written since it was read (or made where there was none)
        bool recoded = false;           // or: it was whole but in the other encoding
        bool reformatted = false;       // or: lines no one edited were written in another form
                                        // (else: it held text never shown)
    };

    KeptFile(QString path, qint64 sizeLimit);

    const QString &path() const { return m_path; }
    qint64 sizeLimit() const { return m_sizeLimit; }

    // Reads the file through the guarded read and remembers what it held. A missing file is
    // no problem; one that cannot be read is out of bounds for store from then on.
    FileRead read();
    // Why the file could not be read, if it could not.
    const FileProblem &unreadable() const { return m_unreadable; }
    // Told by the reader after read(): its text does not cover all of the file.
    void setUnseen(Unseen unseen) { m_seen.unseen = unseen; }

    // The content to write, made only once the lock is held.
    using Content = std::function<QByteArray()>;
    // The content of a file too large to hold twice (the archive may be hundreds of megabytes):
    // its size, known beforehand, and its bytes made a piece at a time as they are written.
    // The file on disk is then compared a piece at a time too.
    struct Pieces
    {
        qint64 size = 0;
        StoredFile::Pieces write;
    };

    // The file as the store found it under the lock, for content that merges what another
    // copy wrote meanwhile into its own.
    struct OnDisk
    {
        bool exists = false;
        bool changedMeanwhile = false; // not what this program last read or wrote there
        const QByteArray &bytes;
    };
    using MergedContent = std::function<QByteArray(const OnDisk &onDisk)>;

    // Stores, waiting up to lockTimeout() for another copy that holds the lock.
    StoreResult store(const Content &content);
    StoreResult store(const MergedContent &content);
    StoreResult store(const Pieces &content);
    // The same without waiting: when another copy holds the lock, nothing is done and the
    // result is busy, so that a window can try again from its event loop.
    StoreResult tryStore(const Content &content);
    StoreResult tryStore(const MergedContent &content);
    StoreResult tryStore(const Pieces &content);

    // How long a store waits for another copy that holds the lock.
    void setLockTimeout(std::chrono::milliseconds timeout) { m_lockTimeout = timeout; }
    std::chrono::milliseconds lockTimeout() const { return m_lockTimeout; }

private:
    // What the file held when this program last read or wrote it.
    struct Seen
    {
        bool exists = false;
        qint64 size = 0;
        QByteArray hash;
        Unseen unseen = Unseen::Nothing;
    };

    // What a store writes, made from the file as the store found it.
    struct Source
    {
        bool mergesDisk = false; // wants the file's bytes, not only whether it changed
        std::function<Pieces(const OnDisk &onDisk)> make;
    };

    static Seen seenOf(const QByteArray &bytes);
    bool matchesSeen(qint64 size, const QByteArray &hash) const;
    static Pieces held(QByteArray bytes);
    static Source sourceOf(const Content &content);
    static Source sourceOf(const MergedContent &content);
    static Source sourceOf(const Pieces &content);
    StoreResult storeWaiting(const Source &source, std::chrono::milliseconds wait);
    StoreResult storeLocked(const QString &target, const Source &source);

    QString m_path;
    qint64 m_sizeLimit;
    Seen m_seen;
    FileProblem m_unreadable;
    std::chrono::milliseconds m_lockTimeout{5000};
};
