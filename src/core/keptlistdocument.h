#pragma once

#include "core/fileproblem.h"
#include "core/keptfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <chrono>
#include <utility>

// A kept file a person may edit by hand, read whole into rows among lines kept as they stand
// (the price list, the list of homes): read through the guarded read, stored as every kept file
// is (KeptFile: under a lock, read again, a backup of what changed meanwhile, an atomic
// replace). The comments and the lines not understood go back into the file with every store;
// rows another copy wrote meanwhile are merged in. A file read wholly or partly as
// Windows-1251 is backed up by the first store, which writes UTF-8, and so is a file written by
// hand in a form of its own (other line ends, number forms or order), which the store would
// write in the program's form though no one edited those lines.
//
// Format says what the file holds:
//   using List = ...;  // with members kept, superseded and readAsCp1251
//   using Row = ...;
//   using Key = ...;   // what names a row for the merge
//   static List parse(QByteArrayView bytes);
//   static QByteArray serialise(const List &list);
//   static QList<Row> &rows(List &list);
//   struct Merged { QList<Row> rows; QList<Key> others; QList<Key> replaced; };
//   static Merged merge(const QList<Row> &read, const QList<Row> &edited, const QList<Row> &onDisk);
template <typename Format>
class KeptListDocument
{
public:
    using List = typename Format::List;
    using Row = typename Format::Row;
    using Key = typename Format::Key;

    // Not ok with failedStep UnreadableAtLoading: the file could not be read, so it is never
    // overwritten. backedUp: the file had changed since it was read (or had been made where
    // there was none) and was kept at backupPath.
    using StoreResult = KeptFile::StoreResult;

    const QString &filePath() const { return m_file.path(); }
    const List &list() const { return m_list; }

    // A missing file is an empty list. A file that cannot be read (a folder, a pipe, over the
    // size limit, no permission) leaves the list empty and the file out of bounds for store.
    FileProblem load()
    {
        m_list = List();
        m_othersKept.clear();
        m_othersReplaced.clear();
        const FileRead read = m_file.read();
        if (!read.exists || read.problem.failed())
            return read.problem;
        m_list = Format::parse(read.bytes);
        // The store writes UTF-8 only: what was read in the other code page is backed up first.
        // So are lines set aside for a later line of the same key, which the store drops.
        if (m_list.readAsCp1251)
            m_file.setUnseen(KeptFile::Unseen::Recoded);
        else if (!m_list.superseded.isEmpty())
            m_file.setUnseen(KeptFile::Unseen::Leftovers);
        else if (Format::serialise(m_list) != read.bytes)
            m_file.setUnseen(KeptFile::Unseen::Reformatted);
        return {};
    }
    const FileProblem &unreadable() const { return m_file.unreadable(); }

    // Stores these rows with the comments and unrecognised lines as read (or as another copy
    // left them, with its rows merged in), waiting up to the lock timeout for another copy
    // that holds the lock.
    StoreResult store(const QList<Row> &rows) { return stored(rows, true); }
    // The same without waiting: the result is busy while another copy holds the lock.
    StoreResult tryStore(const QList<Row> &rows) { return stored(rows, false); }

    // The rows the last store took from another copy that had written the file since this one
    // read it (added or changed there, and not edited here).
    const QList<Key> &othersKept() const { return m_othersKept; }
    // The rows the last store wrote as this copy had them, though the other copy had changed
    // them too: the other's version is only in the backup.
    const QList<Key> &othersReplaced() const { return m_othersReplaced; }

    void setLockTimeout(std::chrono::milliseconds timeout) { m_file.setLockTimeout(timeout); }
    std::chrono::milliseconds lockTimeout() const { return m_file.lockTimeout(); }

protected:
    KeptListDocument(QString filePath, qint64 sizeLimit)
        : m_file(std::move(filePath), sizeLimit)
    {
    }

private:
    StoreResult stored(const QList<Row> &rows, bool wait)
    {
        List written;
        const KeptFile::MergedContent merged = [&](const KeptFile::OnDisk &onDisk) {
            return content(rows, onDisk, written);
        };
        StoreResult result = wait ? m_file.store(merged) : m_file.tryStore(merged);
        if (result.ok) {
            m_list = written;
        } else {
            m_othersKept.clear();
            m_othersReplaced.clear();
        }
        return result;
    }

    QByteArray content(const QList<Row> &rows, const KeptFile::OnDisk &onDisk, List &written)
    {
        written = m_list;
        Format::rows(written) = rows;
        written.superseded.clear();
        written.readAsCp1251 = false;
        m_othersKept.clear();
        m_othersReplaced.clear();
        if (onDisk.changedMeanwhile) {
            // Under the lock, against what the other copy wrote: its rows and lines are kept.
            List theirs = Format::parse(onDisk.bytes);
            typename Format::Merged merged = Format::merge(Format::rows(m_list), rows, Format::rows(theirs));
            Format::rows(written) = std::move(merged.rows);
            written.kept = std::move(theirs.kept);
            m_othersKept = std::move(merged.others);
            m_othersReplaced = std::move(merged.replaced);
        }
        return Format::serialise(written);
    }

    KeptFile m_file;
    List m_list;
    QList<Key> m_othersKept;
    QList<Key> m_othersReplaced;
};
