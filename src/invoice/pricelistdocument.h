#pragma once

#include "core/fileproblem.h"
#include "invoice/pricelist.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// Ceni.txt as the price list window holds it: read through the guarded read, stored as the
// archive is stored (under a lock, read again, a backup of what changed meanwhile, an atomic
// replace). The comments and the lines not understood go back into the file with every store.
namespace Invoice {

class PriceListDocument
{
public:
    // A row a month for a century is about 50 KB: far above any real list, and low enough
    // that no runaway file is read whole.
    static constexpr qint64 maximumFileSize = qint64{1024} * 1024;

    struct StoreResult
    {
        bool ok = false;
        FileProblem problem;    // why not, when not ok
        bool unreadableAtLoading = false; // the file could not be read, so it is never overwritten
        bool backedUp = false;  // the file had changed since it was read: kept at backupPath
        QString backupPath;
    };

    explicit PriceListDocument(QString filePath);

    const QString &filePath() const { return m_filePath; }
    const PriceList &list() const { return m_list; }

    // A missing file is an empty list. A file that cannot be read (a folder, a pipe, over the
    // size limit, no permission) leaves the list empty and the file out of bounds for store.
    FileProblem load();
    const FileProblem &unreadable() const { return m_unreadable; }

    // Stores these rows with the comments and unrecognised lines as read.
    StoreResult store(const QList<PriceRow> &rows);

    void setLockTimeout(std::chrono::milliseconds timeout) { m_lockTimeout = timeout; }

private:
    StoreResult storeLocked(const QString &target, const PriceList &list);

    QString m_filePath;
    PriceList m_list;
    QByteArray m_seen; // the file's bytes when last read or written
    bool m_existed = false;
    FileProblem m_unreadable;
    std::chrono::milliseconds m_lockTimeout{5000};
};

} // namespace Invoice
