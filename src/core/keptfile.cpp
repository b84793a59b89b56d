/*
 * Stores a file the program reads and rewrites without losing what another copy wrote or what the
 * reading left out. read() records the size and SHA-1 of the bytes in m_seen, or the reason for
 * failure in m_unreadable. Each store overload wraps its content in a Source and calls
 * storeWaiting(), which checks the folder and takes the lock. storeLocked() then compares the file
 * on disk with m_seen, backs it up when needed, writes it atomically and records what it wrote.
 * Without an earlier read(), m_seen says there was no file, so any existing file counts as changed
 * and is backed up.
 */
#include "core/keptfile.h"

#include "core/filelock.h"
#include "core/storedfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

// The size and SHA-1 of bytes met a piece at a time.
struct Digest
{
    QCryptographicHash hash{QCryptographicHash::Sha1};
    qint64 size = 0;

    // Fed by the piece callbacks of reading and writing, so comparing never needs the whole file
    // in memory.
    void add(QByteArrayView piece)
    {
        hash.addData(piece);
        size += piece.size();
    }
};

} // namespace

KeptFile::KeptFile(QString path, qint64 sizeLimit)
    : m_path(std::move(path))
    , m_sizeLimit(sizeLimit)
{
}

KeptFile::Seen KeptFile::seenOf(const QByteArray &bytes)
{
    // The size and a hash, not the bytes: the archive may be hundreds of megabytes.
    return {true, bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1), Unseen::Nothing};
}

bool KeptFile::matchesSeen(qint64 size, const QByteArray &hash) const
{
    // When the file was seen as missing, nothing matches, so any file now on disk counts as
    // changed.
    return m_seen.exists && m_seen.size == size && m_seen.hash == hash;
}

FileRead KeptFile::read()
{
    // Cleared first: a failed read leaves no earlier content to compare with, and a missing file
    // is remembered as missing.
    m_seen = Seen();
    m_unreadable = FileProblem();
    FileRead read = readRegularFile(m_path, m_sizeLimit);
    if (read.problem.failed())
        m_unreadable = read.problem;
    else if (read.exists)
        m_seen = seenOf(read.bytes);
    return read;
}

KeptFile::Pieces KeptFile::held(QByteArray bytes)
{
    // The shared pointer is copied into the write callback, so the bytes outlive this call and the
    // Source that made them.
    auto shared = std::make_shared<const QByteArray>(std::move(bytes));
    return {shared->size(), [shared](const StoredFile::Write &write) { write(*shared); }};
}

KeptFile::Source KeptFile::sourceOf(const Content &content)
{
    // Captures the content by reference; this holds because storeWaiting() runs within the same
    // store call.
    return {false, [&content](const OnDisk &) { return held(content()); }};
}

KeptFile::Source KeptFile::sourceOf(const MergedContent &content)
{
    return {true, [&content](const OnDisk &onDisk) { return held(content(onDisk)); }};
}

KeptFile::Source KeptFile::sourceOf(const Pieces &content)
{
    // The given Pieces are passed on as they are, with their stated size.
    return {false, [&content](const OnDisk &) { return content; }};
}

KeptFile::StoreResult KeptFile::store(const Content &content)
{
    return storeWaiting(sourceOf(content), m_lockTimeout);
}

KeptFile::StoreResult KeptFile::store(const MergedContent &content)
{
    return storeWaiting(sourceOf(content), m_lockTimeout);
}

KeptFile::StoreResult KeptFile::store(const Pieces &content)
{
    return storeWaiting(sourceOf(content), m_lockTimeout);
}

KeptFile::StoreResult KeptFile::tryStore(const Content &content)
{
    return storeWaiting(sourceOf(content), std::chrono::milliseconds(0));
}

KeptFile::StoreResult KeptFile::tryStore(const MergedContent &content)
{
    return storeWaiting(sourceOf(content), std::chrono::milliseconds(0));
}

KeptFile::StoreResult KeptFile::tryStore(const Pieces &content)
{
    return storeWaiting(sourceOf(content), std::chrono::milliseconds(0));
}

KeptFile::StoreResult KeptFile::storeWaiting(const Source &source, std::chrono::milliseconds wait)
{
    StoreResult result;
    // Refused before any folder is made, lock taken or file touched.
    if (m_unreadable.failed()) {
        result.failedStep = Step::UnreadableAtLoading;
        result.problem = m_unreadable;
        return result;
    }
    // The default step for the folder and lock failures below.
    result.failedStep = Step::Writing;
    const QString target = StoredFile::finalPath(m_path);
    // An empty final path is reported as a loop of links.
    if (target.isEmpty()) {
        result.problem = {FileCause::LinkLoop, m_path};
        return result;
    }
    const QString folder = QFileInfo(target).absolutePath();
    // An installed copy's data folder is made by the first store.
    QDir().mkpath(folder);
    // The result of mkpath is not checked; folderProblem says whether the folder can be used.
    if (FileProblem inFolder = StoredFile::folderProblem(folder); inFolder.failed()) {
        result.problem = inFolder;
        return result;
    }

    FileLock lock(StoredFile::lockPath(target));
    // A zero wait makes a single attempt through tryLock instead of waiting through lock.
    const FileLock::State state = wait.count() > 0 ? lock.lock(wait) : lock.tryLock();
    if (state != FileLock::State::Locked) {
        result.problem = lock.problem();
        result.busy = state == FileLock::State::Busy;
        return result;
    }
    // While the lock is held, no other copy is in the middle of a store, so the temporary files
    // found now are left over.
    StoredFile::removeLeftovers(target);
    return storeLocked(target, source);
}

KeptFile::StoreResult KeptFile::storeLocked(const QString &target, const Source &source)
{
    StoreResult result;
    // The file as it is now against what this program last read or wrote: read whole for
    // content that merges it, else only hashed a piece at a time.
    FileRead onDisk;
    bool changed = false;
    if (source.mergesDisk) {
        onDisk = readRegularFile(target, m_sizeLimit);
        const Seen now = seenOf(onDisk.bytes);
        // Example: 10 bytes with hash H were read, and 12 bytes are found now, so the file
        // changed. A missing file never counts as changed.
        changed = onDisk.exists && !matchesSeen(now.size, now.hash);
    } else {
        Digest found;
        onDisk = readRegularFile(target, m_sizeLimit, [&found](QByteArrayView piece) { found.add(piece); });
        changed = onDisk.exists && !matchesSeen(found.size, found.hash.result());
    }
    if (onDisk.problem.failed()) {
        result.failedStep = Step::Checking;
        result.problem = onDisk.problem;
        return result;
    }
    if (onDisk.exists && StoredFile::isReadOnly(target)) {
        result.failedStep = Step::Writing;
        result.problem = {FileCause::ReadOnlyFile, target};
        return result;
    }
    // Also true for an unchanged file holding unseen content, so the first store after an
    // incomplete reading backs it up.
    const bool keep = changed || (onDisk.exists && m_seen.unseen != Unseen::Nothing);
    if (keep && !source.mergesDisk) {
        // The backup needs the bytes themselves, this once.
        onDisk = readRegularFile(target, m_sizeLimit);
        if (onDisk.problem.failed()) {
            result.failedStep = Step::Checking;
            result.problem = onDisk.problem;
            return result;
        }
    }
    const Pieces content = source.make({onDisk.exists, changed, onDisk.bytes});
    // Checked before any backup or write, so an oversized content leaves the disk untouched.
    if (content.size > m_sizeLimit) {
        result.failedStep = Step::Writing;
        result.problem = {FileCause::TooLarge, target, 0, m_sizeLimit};
        return result;
    }

    if (keep) {
        // Beside the name the program was given, where the user looks for it.
        const StoredFile::Backup backup = StoredFile::writeBackup(m_path, onDisk.bytes);
        result.backupPath = backup.path;
        if (backup.problem.failed()) {
            result.failedStep = Step::BackingUp;
            result.problem = backup.problem;
            return result;
        }
        result.backedUp = true;
        result.changedMeanwhile = changed;
        // Recoded and reformatted are reported only when the file was not changed, because
        // changedMeanwhile explains the backup first.
        result.recoded = !changed && m_seen.unseen == Unseen::Recoded;
        result.reformatted = !changed && m_seen.unseen == Unseen::Reformatted;
        // What was unseen is safe in the backup now, so a retry does not keep it once more.
        m_seen = seenOf(onDisk.bytes);
    }

    // Hashed as it is written, for the next store's comparison.
    Digest stored;
    const FileProblem written = StoredFile::writeAtomically(target, [&](const StoredFile::Write &write) {
        content.write([&](QByteArrayView piece) {
            stored.add(piece);
            return write(piece);
        });
    });
    // On failure, m_seen keeps the backed-up bytes or the earlier read, so a retry compares
    // against those.
    if (written.failed()) {
        result.failedStep = Step::Writing;
        result.problem = written;
        return result;
    }
    // The bytes actually written must add up to the size the Pieces stated beforehand.
    Q_ASSERT(stored.size == content.size);
    m_seen = {true, stored.size, stored.hash.result(), Unseen::Nothing};
    result.ok = true;
    return result;
}
