#pragma once

#include "archive/archiveaccess.h"
#include "core/nativefile.h"
#include "history/archiveloader.h"
#include "history/homebills.h"
#include "history/ui/billtablemodel.h"

#include <QFileSystemWatcher>
#include <QList>
#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class QThread;

// The archives the history shows, read and made ready for its table away from the window's
// thread: each home's archive on a loader's worker thread, then, once every archive shown is
// read, the table's contents on one more (the homes' bills merged in date order, their totals,
// the rows in the table's order), so that the window only puts them in place. It reads again
// when the archive is stored by this program, when a file shown changes outside it (watched
// with its folder) and when asked.
class ShownArchives : public QObject
{
    Q_OBJECT

public:
    // The homes (the home of access among them at current; without several, the home of access
    // alone); sortedBy gives the order the table's rows are to come in.
    ShownArchives(const ArchiveAccess &access, QList<History::HomeArchive> homes, int current,
                  const BillSortModel &sortedBy, QObject *parent);
    // Waits for the contents being made: they end by themselves.
    ~ShownArchives() override;

    const QList<History::HomeArchive> &homes() const { return m_homes; }
    int current() const { return m_current; }

    // Shows one home (its place in homes) or, with -1, every home together; reads them.
    void show(int home);
    bool showsAll() const { return m_shown < 0; }
    // The homes shown, by their place.
    QList<int> shownHomes() const;
    // Reads the archives shown again.
    void reload();
    // Until the contents of the archives shown are ready.
    bool isLoading() const;
    // The contents made ready, once (after ready).
    BillTableModel::Contents takeContents();

signals:
    // The archives shown are read and their contents ready.
    void ready();
    // A read has taken 100 ms so far.
    void slow();

private:
    void readOf(int home, const History::ReadResult &read);
    void prepare();
    void prepared();
    void watch();
    void checkForChange();

    QList<History::HomeArchive> m_homes;
    int m_current = 0;
    int m_shown = 0; // the home shown, -1 for all of them
    const BillSortModel &m_sortedBy;
    QList<History::ArchiveLoader *> m_loaders; // one a home, children of this
    QList<History::ReadResult> m_reads; // each home's last read
    QList<NativeFile::Status> m_seen; // each file as it was when last read
    QFileSystemWatcher m_watcher;
    QTimer m_changed; // one look for a burst of change notifications
    QTimer m_slow;
    quint64 m_readings = 0; // reloads so far: contents made before the last are old
    QThread *m_preparing = nullptr;
    quint64 m_preparedFor = 0;
    bool m_prepareAgain = false;
    std::shared_ptr<BillTableModel::Contents> m_prepared;
    std::optional<BillTableModel::Contents> m_ready;
};
