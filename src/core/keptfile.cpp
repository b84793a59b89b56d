#include "core/keptfile.h"

#include "core/filelock.h"
#include "core/storedfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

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

bool KeptFile::matchesSeen(const QByteArray &bytes) const
{
    return m_seen.exists && m_seen.size == bytes.size()
           && m_seen.hash == QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

FileRead KeptFile::read()
{
    m_seen = Seen();
    m_unreadable = FileProblem();
    FileRead read = readRegularFile(m_path, m_sizeLimit);
    if (read.problem.failed())
        m_unreadable = read.problem;
    else if (read.exists)
        m_seen = seenOf(read.bytes);
    return read;
}

KeptFile::MergedContent KeptFile::ignoringDisk(const Content &content)
{
    return [&content](const OnDisk &) { return content(); };
}

KeptFile::StoreResult KeptFile::store(const Content &content)
{
    return storeWaiting(ignoringDisk(content), m_lockTimeout);
}

KeptFile::StoreResult KeptFile::store(const MergedContent &content)
{
    return storeWaiting(content, m_lockTimeout);
}

KeptFile::StoreResult KeptFile::tryStore(const Content &content)
{
    return storeWaiting(ignoringDisk(content), std::chrono::milliseconds(0));
}

KeptFile::StoreResult KeptFile::tryStore(const MergedContent &content)
{
    return storeWaiting(content, std::chrono::milliseconds(0));
}

KeptFile::StoreResult KeptFile::storeWaiting(const MergedContent &content, std::chrono::milliseconds wait)
{
    StoreResult result;
    if (m_unreadable.failed()) {
        result.failedStep = Step::UnreadableAtLoading;
        result.problem = m_unreadable;
        return result;
    }
    result.failedStep = Step::Writing;
    const QString target = StoredFile::finalPath(m_path);
    if (target.isEmpty()) {
        result.problem = {FileCause::LinkLoop, m_path};
        return result;
    }
    const QString folder = QFileInfo(target).absolutePath();
    // An installed copy's data folder is made by the first store.
    QDir().mkpath(folder);
    if (FileProblem inFolder = StoredFile::folderProblem(folder); inFolder.failed()) {
        result.problem = inFolder;
        return result;
    }

    FileLock lock(StoredFile::lockPath(target));
    const FileLock::State state = wait.count() > 0 ? lock.lock(wait) : lock.tryLock();
    if (state != FileLock::State::Locked) {
        result.problem = lock.problem();
        result.busy = state == FileLock::State::Busy;
        return result;
    }
    StoredFile::removeLeftovers(target);
    return storeLocked(target, content);
}

KeptFile::StoreResult KeptFile::storeLocked(const QString &target, const MergedContent &content)
{
    StoreResult result;
    const FileRead onDisk = readRegularFile(target, m_sizeLimit);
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
    const bool changed = onDisk.exists && !matchesSeen(onDisk.bytes);
    const QByteArray bytes = content({onDisk.exists, changed, onDisk.bytes});
    if (bytes.size() > m_sizeLimit) {
        result.failedStep = Step::Writing;
        result.problem = {FileCause::TooLarge, target, 0, m_sizeLimit};
        return result;
    }

    if (changed || (onDisk.exists && m_seen.unseen != Unseen::Nothing)) {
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
        result.recoded = !changed && m_seen.unseen == Unseen::Recoded;
        // What was unseen is safe in the backup now, so a retry does not keep it once more.
        m_seen = seenOf(onDisk.bytes);
    }

    if (FileProblem written = StoredFile::writeAtomically(target, bytes); written.failed()) {
        result.failedStep = Step::Writing;
        result.problem = written;
        return result;
    }
    m_seen = seenOf(bytes);
    result.ok = true;
    return result;
}
