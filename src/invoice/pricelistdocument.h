#pragma once

#include "core/fileproblem.h"
#include "core/keptfile.h"
#include "invoice/pricelist.h"

#include <QString>

#include <chrono>

// Ceni.txt as the price list window holds it: read through the guarded read, stored as every
// kept file is (KeptFile: under a lock, read again, a backup of what changed meanwhile, an
// atomic replace). The comments and the lines not understood go back into the file with every
// store; rows another copy wrote meanwhile are merged in by date (mergeRows). A file read
// wholly or partly as Windows-1251 is backed up by the first store, which writes UTF-8.
namespace Invoice {

class PriceListDocument
{
public:
    // A row a month for a century is about 50 KB: far above any real list, and low enough
    // that no runaway file is read whole.
    static constexpr qint64 maximumFileSize = qint64{1024} * 1024;

    // Not ok with failedStep UnreadableAtLoading: the file could not be read, so it is never
    // overwritten. backedUp: the file had changed since it was read (or had been made where
    // there was none) and was kept at backupPath.
    using StoreResult = KeptFile::StoreResult;

    explicit PriceListDocument(QString filePath);

    const QString &filePath() const { return m_file.path(); }
    const PriceList &list() const { return m_list; }

    // A missing file is an empty list. A file that cannot be read (a folder, a pipe, over the
    // size limit, no permission) leaves the list empty and the file out of bounds for store.
    FileProblem load();
    const FileProblem &unreadable() const { return m_file.unreadable(); }

    // Stores these rows with the comments and unrecognised lines as read (or as another copy
    // left them, with its rows merged in), waiting up to the lock timeout for another copy
    // that holds the lock.
    StoreResult store(const QList<PriceRow> &rows);
    // The same without waiting: the result is busy while another copy holds the lock.
    StoreResult tryStore(const QList<PriceRow> &rows);

    // The dates of the rows the last store took from another copy that had written the file
    // since this one read it (added or changed there, and not edited here).
    const QList<QDate> &othersKept() const { return m_othersKept; }

    void setLockTimeout(std::chrono::milliseconds timeout) { m_file.setLockTimeout(timeout); }
    std::chrono::milliseconds lockTimeout() const { return m_file.lockTimeout(); }

private:
    StoreResult stored(StoreResult result, const PriceList &list);
    QByteArray content(const QList<PriceRow> &rows, const KeptFile::OnDisk &onDisk, PriceList &written);

    KeptFile m_file;
    PriceList m_list;
    QList<QDate> m_othersKept;
};

} // namespace Invoice
