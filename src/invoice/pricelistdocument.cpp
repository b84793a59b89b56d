#include "invoice/pricelistdocument.h"

#include "core/boundedread.h"
#include "core/filelock.h"
#include "core/storedfile.h"

#include <QDir>
#include <QFileInfo>

namespace Invoice {

PriceListDocument::PriceListDocument(QString filePath)
    : m_filePath(std::move(filePath))
{
}

FileProblem PriceListDocument::load()
{
    m_list = PriceList();
    m_seen.clear();
    m_existed = false;
    m_unreadable = FileProblem();

    const FileRead read = readRegularFile(m_filePath, maximumFileSize);
    if (!read.exists)
        return {};
    if (read.problem.failed()) {
        m_unreadable = read.problem;
        return read.problem;
    }
    m_list = parsePriceList(read.bytes);
    m_seen = read.bytes;
    m_existed = true;
    return {};
}

PriceListDocument::StoreResult PriceListDocument::store(const QList<PriceRow> &rows)
{
    StoreResult result;
    if (m_unreadable.failed()) {
        result.unreadableAtLoading = true;
        result.problem = m_unreadable;
        return result;
    }
    PriceList list = m_list;
    list.rows = rows;

    const QString target = StoredFile::finalPath(m_filePath);
    if (target.isEmpty()) {
        result.problem = {FileCause::LinkLoop, m_filePath};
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
    if (lock.lock(m_lockTimeout) != FileLock::State::Locked) {
        result.problem = lock.problem();
        return result;
    }
    StoredFile::removeLeftovers(target);
    result = storeLocked(target, list);
    if (result.ok)
        m_list = list;
    return result;
}

PriceListDocument::StoreResult PriceListDocument::storeLocked(const QString &target, const PriceList &list)
{
    StoreResult result;
    const FileRead onDisk = readRegularFile(target, maximumFileSize);
    if (onDisk.problem.failed()) {
        result.problem = onDisk.problem;
        return result;
    }
    if (onDisk.exists && StoredFile::isReadOnly(target)) {
        result.problem = {FileCause::ReadOnlyFile, target};
        return result;
    }
    const QByteArray bytes = serialisePriceList(list);
    if (bytes.size() > maximumFileSize) {
        result.problem = {FileCause::TooLarge, target, 0, maximumFileSize};
        return result;
    }
    // Written by someone else since it was read (or made where there was none): kept first.
    if (onDisk.exists && (!m_existed || onDisk.bytes != m_seen)) {
        const StoredFile::Backup backup = StoredFile::writeBackup(m_filePath, onDisk.bytes);
        result.backupPath = backup.path;
        if (backup.problem.failed()) {
            result.problem = backup.problem;
            return result;
        }
        result.backedUp = true;
    }
    if (FileProblem written = StoredFile::writeAtomically(target, bytes); written.failed()) {
        result.problem = written;
        return result;
    }
    m_seen = bytes;
    m_existed = true;
    result.ok = true;
    return result;
}

} // namespace Invoice
