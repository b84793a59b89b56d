#pragma once

#include "core/fileproblem.h"
#include "core/keptfile.h"
#include "homes/homelist.h"

#include <QString>
#include <QStringList>

#include <chrono>

// Obekti.txt as the window of homes holds it: read through the guarded read, stored as every
// kept file is (KeptFile: under a lock, read again, a backup of what changed meanwhile, an
// atomic replace). The comments and the lines not understood go back into the file with every
// store; homes another copy wrote meanwhile are merged in by name (mergeHomes). A file read
// wholly or partly as Windows-1251 is backed up by the first store, which writes UTF-8.
namespace Homes {

class HomeListDocument
{
public:
    // A home a line is a few hundred bytes at most: far above any household's list, and low
    // enough that no runaway file is read whole.
    static constexpr qint64 maximumFileSize = qint64{1024} * 1024;

    // Not ok with failedStep UnreadableAtLoading: the file could not be read, so it is never
    // overwritten. backedUp: the file had changed since it was read (or had been made where
    // there was none) and was kept at backupPath (Obekti.bak).
    using StoreResult = KeptFile::StoreResult;

    explicit HomeListDocument(QString filePath);

    // Obekti.txt in the data folder.
    static QString fileIn(const QString &dataFolder);

    const QString &filePath() const { return m_file.path(); }
    const HomeList &list() const { return m_list; }

    // A missing file is an empty list. A file that cannot be read (a folder, a pipe, over the
    // size limit, no permission) leaves the list empty and the file out of bounds for store.
    FileProblem load();
    const FileProblem &unreadable() const { return m_file.unreadable(); }

    // The homes to offer: those of the list, and when none of them is the data folder itself
    // ("."), that folder first under the name "Основен обект" (" (2)", ... added should a home
    // of the list have the name). It is written to the file only once the user stores the list.
    static QList<Home> withDataFolder(const HomeList &list);
    static QString dataFolderHomeName();

    // Stores these homes with the comments and unrecognised lines as read (or as another copy
    // left them, with its homes merged in), waiting up to the lock timeout for another copy
    // that holds the lock.
    StoreResult store(const QList<Home> &homes);
    // The same without waiting: the result is busy while another copy holds the lock.
    StoreResult tryStore(const QList<Home> &homes);

    // The names of the homes the last store took from another copy that had written the file
    // since this one read it (added or changed there, and not edited here).
    const QStringList &othersKept() const { return m_othersKept; }

    void setLockTimeout(std::chrono::milliseconds timeout) { m_file.setLockTimeout(timeout); }
    std::chrono::milliseconds lockTimeout() const { return m_file.lockTimeout(); }

private:
    StoreResult stored(StoreResult result, const HomeList &list);
    QByteArray content(const QList<Home> &homes, const KeptFile::OnDisk &onDisk, HomeList &written);

    KeptFile m_file;
    HomeList m_list;
    QStringList m_othersKept;
};

} // namespace Homes
