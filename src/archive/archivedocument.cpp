#include "archive/archivedocument.h"

#include "archive/archivefile.h"
#include "archive/billsummary.h"
#include "core/boundedread.h"
#include "core/filelock.h"
#include "core/storedfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {

using Cause = ArchiveDocument::Cause;
using Problem = ArchiveDocument::Problem;

const QString lineEnd = QStringLiteral("\r\n");

} // namespace

ArchiveDocument::ArchiveDocument(const QString &filePath)
    : m_filePath(filePath)
{
}

QByteArray ArchiveDocument::hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

bool ArchiveDocument::matchesSeen(const QByteArray &bytes) const
{
    return m_seen.exists && m_seen.size == bytes.size() && m_seen.hash == hashOf(bytes);
}

ArchiveDocument::LoadResult ArchiveDocument::load()
{
    m_text.clear();
    m_seen = Seen();
    m_unreadable = Problem();
    m_utf8 = false;

    const FileRead read = readRegularFile(m_filePath, maximumFileSize);
    if (!read.exists)
        return {};
    if (read.problem.failed()) {
        m_unreadable = read.problem;
        return {false, read.problem};
    }
    ArchiveFile::Record record
        = ArchiveFile::isUtf8(read.bytes) ? ArchiveFile::parseUtf8(read.bytes) : ArchiveFile::parse(read.bytes);
    m_text = std::move(record.text);
    m_utf8 = record.utf8;
    m_seen = {true, read.bytes.size(), hashOf(read.bytes), record.whole};
    return {};
}

bool ArchiveDocument::addEntry(const QString &day, const QString &month, const QString &year,
                               const QString &summary)
{
    // The line ends go in even when the date is missing; the archive keeps them.
    m_text += lineEnd;
    m_text += lineEnd;
    if (day.isEmpty() || month.isEmpty() || year.isEmpty())
        return false;
    m_text += ArchiveEntries::archiveEntry(day, month, year, summary);
    return true;
}

ArchiveDocument::StoreResult ArchiveDocument::store()
{
    return storeWaiting(m_lockTimeout);
}

ArchiveDocument::StoreResult ArchiveDocument::tryStore()
{
    return storeWaiting(std::chrono::milliseconds(0));
}

ArchiveDocument::StoreResult ArchiveDocument::storeWaiting(std::chrono::milliseconds wait)
{
    StoreResult result;
    if (m_unreadable.cause != Cause::None) {
        result.failedStep = Step::UnreadableAtLoading;
        result.problem = m_unreadable;
        return result;
    }

    const QString target = StoredFile::finalPath(m_filePath);
    if (target.isEmpty()) {
        result.failedStep = Step::Writing;
        result.problem = {Cause::LinkLoop, m_filePath};
        return result;
    }
    const QString folder = QFileInfo(target).absolutePath();
    // An installed copy's data folder is made by the first store.
    QDir().mkpath(folder);
    if (Problem inFolder = StoredFile::folderProblem(folder); inFolder.failed()) {
        result.failedStep = Step::Writing;
        result.problem = inFolder;
        return result;
    }

    FileLock lock(StoredFile::lockPath(target));
    const FileLock::State state = wait.count() > 0 ? lock.lock(wait) : lock.tryLock();
    if (state != FileLock::State::Locked) {
        result.failedStep = Step::Writing;
        result.problem = lock.problem();
        result.busy = state == FileLock::State::Busy;
        return result;
    }
    StoredFile::removeLeftovers(target);
    return storeLocked(target);
}

ArchiveDocument::StoreResult ArchiveDocument::storeLocked(const QString &target)
{
    StoreResult result;
    const FileRead onDisk = readRegularFile(target, maximumFileSize);
    if (onDisk.problem.failed()) {
        result.failedStep = Step::Checking;
        result.problem = onDisk.problem;
        return result;
    }
    if (onDisk.exists && StoredFile::isReadOnly(target)) {
        result.failedStep = Step::Writing;
        result.problem = {Cause::ReadOnlyFile, target};
        return result;
    }
    const QByteArray bytes = ArchiveFile::serialise(m_text);
    if (bytes.size() > maximumFileSize) {
        result.failedStep = Step::Writing;
        result.problem = {Cause::TooLarge, target, 0, maximumFileSize};
        return result;
    }

    const bool changed = onDisk.exists && !matchesSeen(onDisk.bytes);
    if (changed || (onDisk.exists && !m_seen.whole)) {
        const StoredFile::Backup backup = StoredFile::writeBackup(m_filePath, onDisk.bytes);
        if (backup.problem.failed()) {
            result.failedStep = Step::BackingUp;
            result.problem = backup.problem;
            result.backupPath = backup.path;
            return result;
        }
        result.backedUp = true;
        result.backupPath = backup.path;
        result.changedMeanwhile = changed;
        result.convertedFromUtf8 = !changed && m_utf8;
        // What was unseen is safe in the backup now, so a retry does not keep it once more.
        m_seen = {true, onDisk.bytes.size(), hashOf(onDisk.bytes), true};
    }

    if (Problem written = StoredFile::writeAtomically(target, bytes); written.failed()) {
        result.failedStep = Step::Writing;
        result.problem = written;
        return result;
    }
    m_seen = {true, bytes.size(), hashOf(bytes), true};
    m_utf8 = false;
    result.ok = true;
    return result;
}
