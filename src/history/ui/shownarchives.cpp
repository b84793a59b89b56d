/*
 * Keeps the history's archives read and turned into table contents away from the window's thread.
 * Each home has its own loader. reload records each shown file's status and starts the loaders,
 * and readOf waits until every shown home's loader is done before prepare builds the contents on
 * one more thread. The counter m_readings, copied into m_preparedFor when a build starts, lets
 * prepared drop contents that a later reload has made old, and m_prepareAgain rebuilds when reads
 * arrive during a build. Once contents are accepted, the shown files and their folders are
 * watched, and change notices are gathered by a 100 ms single-shot timer before the file statuses
 * are compared.
 */
#include "history/ui/shownarchives.h"

#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace {

// Two statuses match only when kind, error, size, modification time, device and file id all agree;
// any difference counts as a change and leads to a read.
bool unchanged(const NativeFile::Status &a, const NativeFile::Status &b)
{
    return a.kind == b.kind && a.result.error == b.result.error && a.size == b.size && a.modified == b.modified
           && a.device == b.device && a.fileId == b.fileId;
}

} // namespace

ShownArchives::ShownArchives(const ArchiveAccess &access, QList<History::HomeArchive> homes, int current,
                             const BillSortModel &sortedBy, QObject *parent)
    : QObject(parent)
    , m_homes(std::move(homes))
    , m_current(current)
    , m_sortedBy(sortedBy)
{
    // With fewer than two homes, or a current index outside the list, the homes become one unnamed
    // home at the archive's path, so index 0 is valid below.
    if (m_homes.size() < 2 || m_current < 0 || m_current >= m_homes.size()) {
        m_homes = {{QString(), access.path()}};
        m_current = 0;
    }
    // The current home's path is taken from access even when the list gave one, so its loader
    // reads the file that access reports changes of.
    m_homes[m_current].path = access.path();
    m_shown = m_current;
    for (int home = 0; home < m_homes.size(); ++home) {
        // Each loader's connection captures its home's index, so readOf knows which slot of
        // m_reads to fill; the loaders are children of this object.
        auto *loader = new History::ArchiveLoader(m_homes[home].path, this);
        connect(loader, &History::ArchiveLoader::loaded, this,
                [this, home](const History::ReadResult &read) { readOf(home, read); });
        m_loaders << loader;
    }
    // One entry per home, so the indices from shownHomes address m_reads and m_seen directly.
    m_reads.resize(m_homes.size());
    m_seen.resize(m_homes.size());

    m_changed.setSingleShot(true);
    m_changed.setInterval(100);
    connect(&m_changed, &QTimer::timeout, this, &ShownArchives::checkForChange);
    m_slow.setSingleShot(true);
    m_slow.setInterval(100);
    // reload starts this timer only when it is not running, so slow comes once, 100 ms after the
    // first of a run of reloads, and only if that run is still loading.
    connect(&m_slow, &QTimer::timeout, this, [this] {
        if (isLoading())
            emit slow();
    });
    // A store by this program shows at once; the watch below is for changes made outside it.
    connect(&access, &ArchiveAccess::changed, this, &ShownArchives::reload);
    // Every notice restarts the 100 ms single-shot timer, so a burst of notices leads to one
    // checkForChange 100 ms after the last one.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_changed, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_changed, qOverload<>(&QTimer::start));
}

ShownArchives::~ShownArchives()
{
    if (m_preparing) {
        m_preparing->wait();
        delete m_preparing;
    }
}

QList<int> ShownArchives::shownHomes() const
{
    if (!showsAll())
        return {m_shown};
    QList<int> homes;
    for (int home = 0; home < m_homes.size(); ++home)
        homes << home;
    return homes;
}

void ShownArchives::show(int home)
{
    // Any index outside the homes, -1 included, means every home.
    m_shown = home >= 0 && home < m_homes.size() ? home : -1;
    // Only the archives shown are watched.
    const QStringList files = m_watcher.files();
    const QStringList folders = m_watcher.directories();
    // Nothing is watched from here until the new choice's contents are accepted and watch adds its
    // files.
    if (!files.isEmpty())
        m_watcher.removePaths(files);
    if (!folders.isEmpty())
        m_watcher.removePaths(folders);
    reload();
}

void ShownArchives::reload()
{
    // Every reload raises the counter, even while a read or build is under way; prepared compares
    // it with m_preparedFor to drop contents made before it.
    ++m_readings;
    for (const int home : shownHomes()) {
        // The status is taken before the read starts, so a change written during the read still
        // differs from it in checkForChange.
        m_seen[home] = NativeFile::status(m_homes[home].path);
        m_loaders[home]->load();
    }
    if (!m_slow.isActive())
        m_slow.start();
}

bool ShownArchives::isLoading() const
{
    const QList<int> homes = shownHomes();
    return m_preparing
           || std::any_of(homes.begin(), homes.end(), [this](int home) { return m_loaders[home]->isLoading(); });
}

void ShownArchives::readOf(int home, const History::ReadResult &read)
{
    m_reads[home] = read;
    // Made ready once every archive shown is read; a home no longer chosen waits for its turn.
    const QList<int> homes = shownHomes();
    // A read of a home not shown is only stored, and nothing is built until the last shown loader
    // has finished.
    if (!homes.contains(home)
        || std::any_of(homes.begin(), homes.end(), [this](int each) { return m_loaders[each]->isLoading(); }))
        return;
    if (m_preparing)
        m_prepareAgain = true; // the contents under way are of older reads
    else
        prepare();
}

void ShownArchives::prepare()
{
    m_prepareAgain = false;
    QList<History::HomeBills> homes;
    for (const int home : shownHomes())
        homes.append({m_homes[home].name, std::move(m_reads[home].archive), m_reads[home].problem});
    m_preparedFor = m_readings;
    m_prepared = std::make_shared<BillTableModel::Contents>();
    // The worker works only on its captures: the homes, whether all are shown, the sort column and
    // order by value, and the shared result it fills.
    m_preparing = QThread::create([homes = std::move(homes), several = showsAll(), column = m_sortedBy.sortColumn(),
                                   order = m_sortedBy.sortOrder(), result = m_prepared]() mutable {
        *result = BillTableModel::contentsOf(std::move(homes), several, column, order);
    });
    m_preparing->setObjectName(QStringLiteral("history contents"));
    // finished is sent from the worker thread, so prepared runs later on this object's thread.
    connect(m_preparing, &QThread::finished, this, &ShownArchives::prepared);
    m_preparing->start();
}

void ShownArchives::prepared()
{
    // Waits for the thread to end fully before deleting it; m_preparing being null afterwards is
    // what tells the rest of this class that no build is running.
    m_preparing->wait();
    delete m_preparing;
    m_preparing = nullptr;
    const std::shared_ptr<BillTableModel::Contents> contents = std::move(m_prepared);
    // Reads that came during the build are newer, so the contents just made are dropped and built
    // again from them.
    if (m_prepareAgain) {
        prepare();
        return;
    }
    // A read started since: its contents come when it is read.
    if (m_preparedFor != m_readings)
        return;
    m_slow.stop();
    m_ready = std::move(*contents);
    watch();
    emit ready();
}

BillTableModel::Contents ShownArchives::takeContents()
{
    // After the first take m_ready is empty, so a second call gives empty contents.
    BillTableModel::Contents contents = m_ready ? std::move(*m_ready) : BillTableModel::Contents{};
    m_ready.reset();
    return contents;
}

void ShownArchives::watch()
{
    // A file replaced by renaming drops out of the watch, so it is watched afresh each time;
    // the folder tells when the file comes or goes.
    for (const int home : shownHomes()) {
        const QString &path = m_homes[home].path;
        const QString folder = QFileInfo(path).absolutePath();
        // The folder is added only while it is a directory and the file only while it is a regular
        // file; a missing file is added after a folder notice leads to a reload and watch runs
        // again.
        if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
            m_watcher.addPath(folder);
        if (!m_watcher.files().contains(path) && QFileInfo(path).isFile())
            m_watcher.addPath(path);
    }
}

void ShownArchives::checkForChange()
{
    // Other files come and go in the folders: only a change of an archive shown is read.
    const QList<int> homes = shownHomes();
    // One shown home whose status differs from m_seen is enough to reload every shown home.
    if (std::any_of(homes.begin(), homes.end(),
                    [this](int home) { return !unchanged(NativeFile::status(m_homes[home].path), m_seen[home]); }))
        reload();
}
