/*
 * Checks that ArchiveDocument loads an archive file, adds entries and stores the result without
 * losing bytes that were on disk. Each case builds a document on a path, calls load(), then
 * addEntry() and store(), and compares the result fields and the exact file bytes, using the
 * writeAll and readAll helpers. init() gives every case and every data row its own temporary
 * folder, and path() names the archive inside it. Faults such as links, pipes, permissions, size
 * limits and tmpfs mounts are made with POSIX calls. Cases that need them are skipped on Windows.
 */
#include "archive/archivedocument.h"
#include "archive/archivefile.h"
#include "core/storedfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

// Links, pipes, sockets, permissions, mounts and file size limits are POSIX; on Windows the
// cases that need them are left to the Linux run, each saying so.
#ifdef Q_OS_UNIX
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_UNIX

// A tmpfs mounted on a folder for one test; unmounted when it goes.
class Mount
{
public:
    // Mounting needs privileges the run may lack. On failure only the error text is kept and
    // mounted() stays false, so the caller can skip the case instead of failing it.
    Mount(const QString &folder, const char *options)
        : m_folder(QFile::encodeName(folder))
    {
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options) == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(strerror(errno));
    }
    // The unmount is done only if the mount succeeded. MNT_DETACH unmounts lazily, so the tmpfs
    // goes even if something inside it is still open when the case ends.
    ~Mount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    // Remounts the same tmpfs read-only in place and returns whether that worked. A read-only
    // mount stops writes even for the superuser, whom folder permissions do not stop.
    bool makeReadOnly()
    {
        return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QByteArray m_folder;
    // Set only by a successful mount in the constructor, and read by the destructor to decide
    // whether to unmount.
    bool m_mounted = false;
    QString m_error;
};
#endif

// The exact bytes on disk after one entry dated 05 3 2024 with a one-letter summary is stored into
// an archive that had no text. Several cases compare against it.
const QByteArray quotedEntry("\"\r\n\r\n05 3  2024 | \xd1 **********\"\r\n");

} // namespace

// Each private slot is one Qt Test case. A slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class ArchiveDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void missingFileIsAnEmptyArchiveAndStoreCreatesIt();
    void addingWithoutADateAddsOnlyLineEnds_data();
    void addingWithoutADateAddsOnlyLineEnds();
    void storeRewritesWithTheExactBytes();
    void storedArchiveLoadsBackIdentical();
    void unreadableFileIsNeverOverwritten_data();
    void unreadableFileIsNeverOverwritten();
    void failedWriteLeavesNothingBehindAndCanBeRetried();
    void writeCutShortKeepsTheOldFile();
    void leftoverContentIsKeptBeforeStoring_data();
    void leftoverContentIsKeptBeforeStoring();
    void fileChangedOnDiskIsKeptBeforeStoring_data();
    void fileChangedOnDiskIsKeptBeforeStoring();
    void existingBackupIsNotOverwritten();
    void fileDeletedMeanwhileIsSimplyWritten();
    void onlyRegularFilesAreOpened_data();
    void onlyRegularFilesAreOpened();
    void fileOverTheSizeLimitIsNeitherReadNorOverwritten();
    void backupNeverGoesThroughAnExistingName_data();
    void backupNeverGoesThroughAnExistingName();
    void failedStoreNamesTheCause_data();
    void failedStoreNamesTheCause();
    void leftoversOfAnInterruptedStoreAreRemoved();
    void firstStoreCreatesTheFolder();
    void linkedArchiveIsReplacedBehindTheLink();
    void archiveSavedAsUtf8IsShownAndStoredInItsCodePage();

private:
    // The archive path inside the current temporary folder. The file does not exist until a case
    // writes it or a store creates it.
    QString path() const { return m_dir->filePath(QStringLiteral("Archiv.txt")); }
    // Replaced before every case and every row, so files from one never reach the next. The old
    // folder is removed when its QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ArchiveDocumentTest::init()
{
    // A new temporary folder for each case and row. An invalid one fails the case at once.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Loading a missing file succeeds with empty text and creates nothing. Only store writes the file,
// and afterwards the folder holds that one file, with no backup and no temporary file left.
void ArchiveDocumentTest::missingFileIsAnEmptyArchiveAndStoreCreatesIt()
{
    ArchiveDocument archive(path());
    const ArchiveDocument::LoadResult loaded = archive.load();
    QVERIFY(loaded.ok);
    QCOMPARE(loaded.problem.cause, ArchiveDocument::Cause::None);
    QVERIFY(archive.text().isEmpty());
    QVERIFY(!QFile::exists(path()));

    // With a full date addEntry returns true. The quotes, line ends and code page of quotedEntry
    // come from store.
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("С")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(stored.ok);
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()), quotedEntry);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Archiv.txt")});
}

void ArchiveDocumentTest::addingWithoutADateAddsOnlyLineEnds_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::newRow("no day") << "" << "3" << "2024";
    QTest::newRow("no month") << "05" << "" << "2024";
    QTest::newRow("no year") << "05" << "3" << "";
    QTest::newRow("nothing") << "" << "" << "";
}

// addEntry returns false whenever any of day, month or year is empty, yet each call still appends
// a pair of line ends. After "old", two calls give old followed by four line ends. The quotes
// around the file's text are not part of text().
void ArchiveDocumentTest::addingWithoutADateAddsOnlyLineEnds()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    writeAll(path(), "\"old\"\r\n");
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    QVERIFY(!archive.addEntry(day, month, year, QStringLiteral("S")));
    QVERIFY(!archive.addEntry(day, month, year, QStringLiteral("S")));
    QCOMPARE(archive.text(), QStringLiteral("old\r\n\r\n\r\n\r\n"));
}

// A file that holds a quoted archive is rewritten with the new entry inside the same closing
// quote. The earlier entry's bytes are kept exactly. No backup is made because the disk still held
// what was loaded.
void ArchiveDocumentTest::storeRewritesWithTheExactBytes()
{
    writeAll(path(), QByteArray("\"\r\n\r\n01 1  2023 | \xc0 **********\"\r\n"));
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("С")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(stored.ok);
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()),
             QByteArray("\"\r\n\r\n01 1  2023 | \xc0 **********\r\n\r\n05 3  2024 | \xd1 **********\"\r\n"));

    // What was written is now what was read: a second store keeps no backup either.
    QVERIFY(archive.addEntry(QStringLiteral("06"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("T")));
    const ArchiveDocument::StoreResult again = archive.store();
    QVERIFY(again.ok);
    QVERIFY(!again.backedUp);
    // Only the archive is listed: neither store left a backup or a temporary file.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Archiv.txt")});
}

void ArchiveDocumentTest::storedArchiveLoadsBackIdentical()
{
    // QFile::copy does not overwrite, so path() must not exist yet. The permissions are set
    // afterwards so the owner can read and write the copy, whatever the source allowed.
    QFile::copy(QStringLiteral(SMETKA_TEST_DATA "/two-entries.txt"), path());
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = readAll(path());
    ArchiveDocument first(path());
    QVERIFY(first.load().ok);
    // Storing without adding anything writes the same bytes back. Since nothing on disk is lost,
    // no backup is made.
    const ArchiveDocument::StoreResult stored = first.store();
    QVERIFY(stored.ok);
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()), original);

    // A second document that reads the stored file shows the same text as the one that wrote it.
    ArchiveDocument second(path());
    QVERIFY(second.load().ok);
    QCOMPARE(second.text(), first.text());
}

// The three ways the archive path is made unreadable in unreadableFileIsNeverOverwritten.
enum class Unreadable { Folder, LinkLoop, NoPermission };

void ArchiveDocumentTest::unreadableFileIsNeverOverwritten_data()
{
    QTest::addColumn<Unreadable>("kind");
    QTest::addColumn<ArchiveDocument::Cause>("cause");
    QTest::newRow("folder in place of the file") << Unreadable::Folder << ArchiveDocument::Cause::Folder;
    // Its entry cannot even be looked at, so it must not pass for a missing file.
    QTest::newRow("symbolic link to itself") << Unreadable::LinkLoop << ArchiveDocument::Cause::LinkLoop;
    QTest::newRow("file without read permission") << Unreadable::NoPermission << ArchiveDocument::Cause::NoReadPermission;
}

// For each unreadable kind, load fails with the matching cause and the archive path. The store
// that follows refuses, and the thing at the path is left exactly as it was.
void ArchiveDocumentTest::unreadableFileIsNeverOverwritten()
{
    QFETCH(Unreadable, kind);
    QFETCH(ArchiveDocument::Cause, cause);
    const bool directory = kind == Unreadable::Folder;
    if (directory) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Archiv.txt")));
    } else if (kind == Unreadable::LinkLoop) {
#ifndef Q_OS_UNIX
        QSKIP("Windows shortcuts are not links the file system follows; left to the Linux run");
#endif
        // A link to its own path, so resolving it loops.
        QVERIFY(QFile::link(path(), path()));
    } else {
#ifdef Q_OS_UNIX
        // The superuser reads regardless of permissions, so the load would succeed and the row
        // would prove nothing.
        if (geteuid() == 0)
            QSKIP("permissions do not stop the superuser from reading");
#else
        QSKIP("the read-only attribute does not stop reading; left to the Linux run");
#endif
        writeAll(path(), "\"unseen\"\r\n");
        // Write permission only, for the owner: the content exists, but load cannot read it.
        QVERIFY(QFile::setPermissions(path(), QFile::WriteOwner));
    }

    ArchiveDocument archive(path());
    const ArchiveDocument::LoadResult loaded = archive.load();
    QVERIFY(!loaded.ok);
    QCOMPARE(loaded.problem.cause, cause);
    QCOMPARE(loaded.problem.path, path());
    // A failed load leaves the text empty, yet addEntry still works on it. The store afterwards
    // must refuse rather than write that text over the unread file.
    QVERIFY(archive.text().isEmpty());

    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("S")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(!stored.ok);
    QVERIFY(!stored.backedUp);
    // The refusal is tied to the load's failure: the step reported is UnreadableAtLoading, and the
    // cause is the one the load gave.
    QCOMPARE(stored.failedStep, ArchiveDocument::Step::UnreadableAtLoading);
    QCOMPARE(stored.problem.cause, cause);
    if (directory) {
        QVERIFY(QFileInfo(path()).isDir());
    } else if (kind == Unreadable::LinkLoop) {
        QCOMPARE(QFileInfo(path()).symLinkTarget(), QFileInfo(path()).absoluteFilePath());
    } else {
        // Read permission is given back only so the case can confirm the bytes were left as
        // written.
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(path()), QByteArray("\"unseen\"\r\n"));
    }
}

void ArchiveDocumentTest::failedWriteLeavesNothingBehindAndCanBeRetried()
{
    // A plain file where the folder should be makes every write fail, even for the superuser.
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    // A file named "program" stands where the archive's folder should be.
    writeAll(folder, "not a folder");
    const QString archivePath = folder + QStringLiteral("/Archiv.txt");
    ArchiveDocument archive(archivePath);
    // Loading still succeeds: the archive counts as missing, so its text starts empty.
    QVERIFY(archive.load().ok);
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("С")));

    const ArchiveDocument::StoreResult failed = archive.store();
    QVERIFY(!failed.ok);
    // The write fails with ENOTDIR. The problem names the folder path, the part that is not a
    // folder, rather than the archive path.
    QCOMPARE(failed.failedStep, ArchiveDocument::Step::Writing);
    QCOMPARE(failed.problem.cause, ArchiveDocument::Cause::System);
    QCOMPARE(failed.problem.systemError, ENOTDIR);
    QCOMPARE(failed.problem.path, folder);
    // The added entry stays in the document after the failure, so the same store can be repeated
    // once the cause is gone.
    QCOMPARE(archive.text(), QStringLiteral("\r\n\r\n05 3  2024 | С **********"));
    QCOMPARE(readAll(folder), QByteArray("not a folder"));

    // Putting a real folder in place of the file lets the retried store create the archive with
    // the entry.
    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("program")));
    const ArchiveDocument::StoreResult retried = archive.store();
    QVERIFY(retried.ok);
    QCOMPARE(readAll(archivePath), quotedEntry);
}

// A write cut short fails at the Writing step with EFBIG. The old file keeps its bytes and no
// temporary file stays. Once the limit is lifted, a retry stores the long entry.
void ArchiveDocumentTest::writeCutShortKeepsTheOldFile()
{
    // A file size limit cuts the write short, as a full disk would.
    const QByteArray old("\"\xf1\xf2\xe0\xf0\xee\"\r\n"); // "старо" in Windows-1251
    writeAll(path(), old);
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    const QString longSummary(200000, QLatin1Char('x'));
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), longSummary));

#ifndef Q_OS_UNIX
    QSKIP("Windows has no file size limit to cut a write short; left to the Linux run");
#else
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Past the limit the kernel sends SIGXFSZ, whose default action ends the process. With the
    // signal ignored, the write fails with EFBIG instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 65536 bytes is far below the 200000-character summary, so the new file cannot be written
    // whole.
    limited.rlim_cur = 65536;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const ArchiveDocument::StoreResult failed = archive.store();
    // The limit and the handler are restored straight after the store, before any check can return
    // from the case early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!failed.ok);
    QCOMPARE(failed.failedStep, ArchiveDocument::Step::Writing);
    QCOMPARE(failed.problem.systemError, EFBIG);
    QCOMPARE(readAll(path()), old);
    // Hidden files are listed too, so a leftover temporary file would show. Only the archive
    // remains.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Archiv.txt")});

    const ArchiveDocument::StoreResult retried = archive.store();
    QVERIFY(retried.ok);
    // The failed attempt changed nothing on disk, so the retry still finds what was loaded and
    // keeps no backup.
    QVERIFY(!retried.backedUp);
    QCOMPARE(readAll(path()), "\"\xf1\xf2\xe0\xf0\xee\r\n\r\n05 3  2024 | " + QByteArray(200000, 'x') + " **********\"\r\n");
#endif
}

// Each row has the bytes on disk, the text load shows, and the bytes a store writes after one
// entry is added. In every row the disk holds something the shown text cannot give back.
void ArchiveDocumentTest::leftoverContentIsKeptBeforeStoring_data()
{
    QTest::addColumn<QByteArray>("onDisk");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QByteArray>("written");
    const QByteArray storedAfterA("\"a\r\n\r\n05 3  2024 | S **********\"\r\n");
    QTest::newRow("text after the closing quote") << QByteArray("\"a\"\r\nlost?") << QStringLiteral("a") << storedAfterA;
    QTest::newRow("unquoted file read up to its first comma") << QByteArray("a,b\r\n") << QStringLiteral("a")
                                                              << storedAfterA;
    QTest::newRow("unquoted file of several lines") << QByteArray("a\r\nb\r\n") << QStringLiteral("a") << storedAfterA;
    // Without a closing quote, the rest of the file is shown as text. The file is still backed up,
    // because the stored bytes differ from it once the quote is added.
    QTest::newRow("missing closing quote") << QByteArray("\"a\r\nb") << QStringLiteral("a\r\nb")
                                           << QByteArray("\"a\r\nb\r\n\r\n05 3  2024 | S **********\"\r\n");
}

// Content that load does not show is saved before the first store overwrites it. The old bytes go
// whole to Archiv.bak, and the new file holds only the shown text with the entry.
void ArchiveDocumentTest::leftoverContentIsKeptBeforeStoring()
{
    QFETCH(QByteArray, onDisk);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    writeAll(path(), onDisk);
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    QCOMPARE(archive.text(), shown);
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("S")));

    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    const QString backup = m_dir->filePath(QStringLiteral("Archiv.bak"));
    QCOMPARE(stored.backupPath, backup);
    QCOMPARE(readAll(backup), onDisk);
    // The file on disk is what was loaded, so changedMeanwhile stays false: the backup is there
    // for content the load did not show.
    QVERIFY(!stored.changedMeanwhile);
    QCOMPARE(readAll(path()), written);

    // After the first store the disk matches the text, so no second backup is made and Archiv.bak
    // stays beside the archive.
    const ArchiveDocument::StoreResult again = archive.store();
    QVERIFY(again.ok);
    QVERIFY(!again.backedUp);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             (QStringList{QStringLiteral("Archiv.bak"), QStringLiteral("Archiv.txt")}));
}

void ArchiveDocumentTest::fileChangedOnDiskIsKeptBeforeStoring_data()
{
    QTest::addColumn<QByteArray>("atOpening"); // empty: no file at opening
    QTest::addColumn<QByteArray>("meanwhile");
    QTest::addColumn<QByteArray>("written"); // what was open, with the new entry
    const QByteArray storedAfterAbc("\"abc\r\n\r\n05 3  2024 | S **********\"\r\n");
    // The size stays the same in this row, so the change must be noticed by something other than
    // the size.
    QTest::newRow("same size, other bytes") << QByteArray("\"abc\"\r\n") << QByteArray("\"abd\"\r\n") << storedAfterAbc;
    QTest::newRow("another copy added an entry")
        << QByteArray("\"abc\"\r\n") << QByteArray("\"abc\r\n\r\n05 3  2024 | X **********\"\r\n") << storedAfterAbc;
    // An empty atOpening means no file exists when load runs, so a file that appears later still
    // counts as a change.
    QTest::newRow("created after a missing file was opened") << QByteArray() << QByteArray("\"new\"\r\n")
                                                             << QByteArray("\"\r\n\r\n05 3  2024 | S **********\"\r\n");
}

void ArchiveDocumentTest::fileChangedOnDiskIsKeptBeforeStoring()
{
    QFETCH(QByteArray, atOpening);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QByteArray, written);
    // With no bytes for the opening, no file is written, and load sees a missing archive.
    if (!atOpening.isEmpty())
        writeAll(path(), atOpening);
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    // Another writer puts different bytes at the path between load and store.
    writeAll(path(), meanwhile);
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("S")));

    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    // The other writer's bytes are kept only in the backup, and changedMeanwhile reports the case.
    // The stored file holds the loaded text with the new entry, as the written column shows.
    QCOMPARE(readAll(stored.backupPath), meanwhile);
    QVERIFY(stored.changedMeanwhile);
    QCOMPARE(readAll(path()), written);
}

void ArchiveDocumentTest::existingBackupIsNotOverwritten()
{
    const QString firstBackup = m_dir->filePath(QStringLiteral("Archiv.bak"));
    writeAll(firstBackup, "earlier backup");
    // "a,b" loads as "a", so storing loses bytes and needs a backup, but Archiv.bak is already
    // taken.
    writeAll(path(), "a,b");
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(stored.ok);
    // The next name, Archiv.1.bak, takes the backup, and the earlier backup keeps its content.
    QCOMPARE(stored.backupPath, m_dir->filePath(QStringLiteral("Archiv.1.bak")));
    QCOMPARE(readAll(stored.backupPath), QByteArray("a,b"));
    QCOMPARE(readAll(firstBackup), QByteArray("earlier backup"));
}

void ArchiveDocumentTest::fileDeletedMeanwhileIsSimplyWritten()
{
    writeAll(path(), "\"abc\"\r\n");
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    // The archive is removed after loading and before storing.
    QVERIFY(QFile::remove(path()));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(stored.ok);
    // With no file at store time there is nothing to keep, so no backup is made and the loaded
    // text is written as it was.
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()), QByteArray("\"abc\"\r\n"));
}

// The kinds of non-regular entry put at the archive path in onlyRegularFilesAreOpened.
enum class Special { Fifo, LinkToDevice, Socket };

void ArchiveDocumentTest::onlyRegularFilesAreOpened_data()
{
    QTest::addColumn<Special>("kind");
    // Opening a pipe with no writer for reading would block the window for ever.
    QTest::newRow("named pipe") << Special::Fifo;
    // A device that never ends would be read until the memory runs out.
    QTest::newRow("link to /dev/zero") << Special::LinkToDevice;
    QTest::newRow("socket") << Special::Socket;
}

// Each special entry is refused by load with the cause NotRegular, without being read. The store
// then refuses at UnreadableAtLoading and leaves the entry in place.
void ArchiveDocumentTest::onlyRegularFilesAreOpened()
{
    QFETCH(Special, kind);
#ifndef Q_OS_UNIX
    Q_UNUSED(kind);
    QSKIP("Windows has no pipes, sockets or devices among a folder's files; left to the Linux run");
#else
    // The path as bytes for the POSIX calls that make the special entries.
    const QByteArray name = QFile::encodeName(path());
    int socketFd = -1;
    if (kind == Special::Fifo) {
        QCOMPARE(::mkfifo(name.constData(), 0600), 0);
    } else if (kind == Special::LinkToDevice) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path()));
    } else {
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(socketFd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must hold the name and a terminating zero. address was zero-filled, so copying
        // only the name's bytes leaves that zero in place.
        QVERIFY(size_t(name.size()) < sizeof(address.sun_path));
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        // Binding the socket creates a socket entry at the archive path.
        QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    }

    ArchiveDocument archive(path());
    const ArchiveDocument::LoadResult loaded = archive.load();
    QVERIFY(!loaded.ok);
    QCOMPARE(loaded.problem.cause, ArchiveDocument::Cause::NotRegular);
    QVERIFY(archive.text().isEmpty());

    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("S")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(!stored.ok);
    QCOMPARE(stored.failedStep, ArchiveDocument::Step::UnreadableAtLoading);
    QCOMPARE(stored.problem.cause, ArchiveDocument::Cause::NotRegular);
    // lstat does not follow links, so this checks the entry itself is still the special one and
    // was not replaced by a regular file.
    struct stat status {};
    QCOMPARE(::lstat(name.constData(), &status), 0);
    QVERIFY(!S_ISREG(status.st_mode));
    // The socket is closed only after the checks, so its entry exists during both load and store.
    if (socketFd >= 0)
        ::close(socketFd);
#endif
}

void ArchiveDocumentTest::fileOverTheSizeLimitIsNeitherReadNorOverwritten()
{
    // A sparse file: over the limit without taking the disk space.
    {
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("\"a\"\r\n") == 5);
        // resize extends the file to one byte past ArchiveDocument::maximumFileSize. The extra
        // length is not written, so the file is sparse.
        QVERIFY(file.resize(ArchiveDocument::maximumFileSize + 1));
    }
    ArchiveDocument archive(path());
    const ArchiveDocument::LoadResult loaded = archive.load();
    QVERIFY(!loaded.ok);
    // A file over the limit is not read at all: the load fails with TooLarge and leaves the text
    // empty.
    QCOMPARE(loaded.problem.cause, ArchiveDocument::Cause::TooLarge);
    QVERIFY(archive.text().isEmpty());
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("S")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(!stored.ok);
    QCOMPARE(stored.problem.cause, ArchiveDocument::Cause::TooLarge);
    // The size is unchanged, so the refused store wrote nothing over the file.
    QCOMPARE(QFileInfo(path()).size(), ArchiveDocument::maximumFileSize + 1);

    // A file that grew over the limit while the window was open is not overwritten either.
    writeAll(path(), "\"a\"\r\n");
    ArchiveDocument opened(path());
    QVERIFY(opened.load().ok);
    // The file grows past the limit after a successful load. The store finds this in its Checking
    // step and refuses.
    QVERIFY(QFile::resize(path(), ArchiveDocument::maximumFileSize + 1));
    const ArchiveDocument::StoreResult refused = opened.store();
    QVERIFY(!refused.ok);
    QCOMPARE(refused.failedStep, ArchiveDocument::Step::Checking);
    QCOMPARE(refused.problem.cause, ArchiveDocument::Cause::TooLarge);
    QCOMPARE(QFileInfo(path()).size(), ArchiveDocument::maximumFileSize + 1);
}

// The kinds of entry already occupying the name Archiv.bak in
// backupNeverGoesThroughAnExistingName.
enum class Taken { DanglingLink, LinkToOutsideFile, Folder };

void ArchiveDocumentTest::backupNeverGoesThroughAnExistingName_data()
{
    QTest::addColumn<Taken>("taken");
    QTest::newRow("dangling link") << Taken::DanglingLink;
    QTest::newRow("link to a file outside the folder") << Taken::LinkToOutsideFile;
    QTest::newRow("folder") << Taken::Folder;
}

// Whatever already holds the name Archiv.bak, the backup goes to Archiv.1.bak. It is never written
// through a link or into a folder.
void ArchiveDocumentTest::backupNeverGoesThroughAnExistingName()
{
    QFETCH(Taken, taken);
    // A second temporary folder stands for a place outside the archive's folder.
    QTemporaryDir outside;
    QVERIFY(outside.isValid());
    const QString target = outside.filePath(QStringLiteral("target"));
    const QString planted = m_dir->filePath(QStringLiteral("Archiv.bak"));
    if (taken == Taken::Folder) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Archiv.bak")));
    } else {
#ifndef Q_OS_UNIX
        QSKIP("Windows shortcuts are not links the file system follows; left to the Linux run");
#endif
        if (taken == Taken::LinkToOutsideFile)
            writeAll(target, "someone else's file");
        // In the dangling-link row the target was never written, so the link points to nothing.
        QVERIFY(QFile::link(target, planted));
    }
    writeAll(path(), "a,b");
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    QCOMPARE(stored.backupPath, m_dir->filePath(QStringLiteral("Archiv.1.bak")));
    QCOMPARE(readAll(stored.backupPath), QByteArray("a,b"));
    // A backup that followed the link would have changed the target's bytes or, for a dangling
    // link, created the target.
    if (taken == Taken::LinkToOutsideFile)
        QCOMPARE(readAll(target), QByteArray("someone else's file"));
    else
        QVERIFY(!QFileInfo::exists(target));
    // The planted entry is still a link or a folder: the backup neither replaced it nor wrote
    // through it.
    QVERIFY(QFileInfo(planted).isSymLink() || QFileInfo(planted).isDir());
}

// The faults made in failedStoreNamesTheCause, each paired in the data with the cause store must
// report.
enum class StoreFault { DiskFull, ReadOnlyFile, ReadOnlyFolder, NoAccess, Locked };

void ArchiveDocumentTest::failedStoreNamesTheCause_data()
{
    QTest::addColumn<StoreFault>("fault");
    QTest::addColumn<ArchiveDocument::Cause>("cause");
    QTest::newRow("disk fills during the write") << StoreFault::DiskFull << ArchiveDocument::Cause::NoSpace;
    QTest::newRow("read-only file") << StoreFault::ReadOnlyFile << ArchiveDocument::Cause::ReadOnlyFile;
#ifdef Q_OS_WIN
    // Windows answers "access denied" for a folder it will not write into, and Wine does so
    // for a read-only mount: no permission to write there.
    QTest::newRow("read-only folder") << StoreFault::ReadOnlyFolder << ArchiveDocument::Cause::NoWritePermission;
#else
    QTest::newRow("read-only folder") << StoreFault::ReadOnlyFolder << ArchiveDocument::Cause::ReadOnlyFolder;
#endif
    QTest::newRow("no access to the folder") << StoreFault::NoAccess << ArchiveDocument::Cause::NoAccess;
    QTest::newRow("locked by another copy") << StoreFault::Locked << ArchiveDocument::Cause::Locked;
}

// Makes one fault, then checks that store fails with the row's cause. The old file must stay as it
// was, with nothing half-written left beside it. For the faults the case can lift, a retry then
// stores the same text.
void ArchiveDocumentTest::failedStoreNamesTheCause()
{
    QFETCH(StoreFault, fault);
    QFETCH(ArchiveDocument::Cause, cause);
#ifdef Q_OS_UNIX
    // The superuser bypasses permission checks, so some rows need a mount instead of chmod, or
    // cannot be made at all.
    const bool superuser = geteuid() == 0;
    if (fault == StoreFault::NoAccess && superuser)
        QSKIP("the superuser passes every permission check");
#else
    if (fault == StoreFault::NoAccess)
        QSKIP("a folder without access needs POSIX permissions; left to the Linux run");
    // A small disk and a read-only folder are mounts the run under Wine prepares, the read-only
    // one holding an archive (scripts/windows-test.sh).
    const QString smallDisk = qEnvironmentVariable("SMETKA_SMALL_DISK");
    const QString readOnlyFolder = qEnvironmentVariable("SMETKA_READONLY_FOLDER");
    if (fault == StoreFault::DiskFull && smallDisk.isEmpty())
        QSKIP("no small disk was prepared for this run (SMETKA_SMALL_DISK)");
    if (fault == StoreFault::ReadOnlyFolder && readOnlyFolder.isEmpty())
        QSKIP("no read-only folder was prepared for this run (SMETKA_READONLY_FOLDER)");
#endif

    QString folder = m_dir->filePath(QStringLiteral("program"));
#ifdef Q_OS_WIN
    std::unique_ptr<QTemporaryDir> onSmallDisk;
    if (fault == StoreFault::DiskFull) {
        onSmallDisk = std::make_unique<QTemporaryDir>(QDir::fromNativeSeparators(smallDisk)
                                                      + QStringLiteral("/program-XXXXXX"));
        QVERIFY(onSmallDisk->isValid());
        folder = onSmallDisk->path();
    } else if (fault == StoreFault::ReadOnlyFolder) {
        folder = QDir::fromNativeSeparators(readOnlyFolder);
    } else
#endif
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("program")));
#ifdef Q_OS_UNIX
    std::unique_ptr<Mount> mount;
    // A small tmpfs lets the disk fill up. The superuser also needs one for the read-only folder,
    // because chmod does not stop root from writing but a read-only remount does.
    if (fault == StoreFault::DiskFull || (fault == StoreFault::ReadOnlyFolder && superuser)) {
        // 256k is far below the 400000-character summary, so the write runs out of space.
        mount = std::make_unique<Mount>(folder, "size=256k");
        if (!mount->mounted())
            QSKIP(qPrintable(QStringLiteral("cannot mount a small tmpfs here: %1").arg(mount->error())));
    }
#endif
    const QString archivePath = folder + QStringLiteral("/Archiv.txt");
    QByteArray old("\"old\"\r\n");
#ifdef Q_OS_WIN
    if (fault == StoreFault::ReadOnlyFolder)
        old = readAll(archivePath); // nothing can be written there, not even by the test
    else
#endif
        writeAll(archivePath, old);
    // An archive must exist to load, including the one already present in the prepared read-only
    // folder.
    QVERIFY(!old.isEmpty());
    ArchiveDocument archive(archivePath);
    QVERIFY(archive.load().ok);
    // Larger than the whole small disk.
    const QString summary(fault == StoreFault::DiskFull ? 400000 : 10, QLatin1Char('x'));
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), summary));

    // Another copy that locks the way Qt does: its lock is respected and named.
    QLockFile held(StoredFile::lockPath(archivePath));
    // held is created for every row but locked only for Locked. In the other rows it is never
    // taken.
    switch (fault) {
    case StoreFault::DiskFull:
        break;
    case StoreFault::ReadOnlyFile:
        // The file is made read-only for everyone while the folder stays writable, so only the
        // file's permission stands in the way.
        QVERIFY(QFile::setPermissions(archivePath, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
#ifdef Q_OS_UNIX
    case StoreFault::ReadOnlyFolder:
        if (superuser)
            QVERIFY(mount->makeReadOnly());
        else
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
        break;
    case StoreFault::NoAccess:
        // Mode 0 also removes search permission, so nothing inside the folder can be opened or
        // created.
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0), 0);
        break;
#else
    case StoreFault::ReadOnlyFolder:
    case StoreFault::NoAccess:
        break;
#endif
    case StoreFault::Locked:
        // This process takes the lock, which is why the reported processId is the application's
        // own.
        QVERIFY(held.tryLock(0));
        archive.setLockTimeout(std::chrono::milliseconds(50));
        break;
    }

    const ArchiveDocument::StoreResult stored = archive.store();
#ifdef Q_OS_UNIX
    ::chmod(QFile::encodeName(folder).constData(), 0755);
#endif
    // The chmod above gives folder access back before any check can end the case. A failing check
    // therefore never leaves a folder that cannot be read or removed.
    QVERIFY(!stored.ok);
    QCOMPARE(stored.problem.cause, cause);
    if (fault == StoreFault::Locked) {
        QCOMPARE(stored.problem.path, StoredFile::lockPath(archivePath));
        QCOMPARE(stored.problem.processId, QCoreApplication::applicationPid());
    }
    // In every row the old file keeps its exact bytes.
    QCOMPARE(readAll(archivePath), old);
    // Nothing half-written stays behind.
    QDir::Filters all = QDir::Files | QDir::Hidden | QDir::System;
    QStringList expected{QStringLiteral("Archiv.txt")};
    // The lock file belongs to the held QLockFile, not to the store, so it is expected only in
    // that row.
    if (fault == StoreFault::Locked)
        expected << QStringLiteral("Archiv.txt.lock");
    QCOMPARE(QDir(folder).entryList(all), expected);

    // Once the cause is gone the same text stores.
    if (fault == StoreFault::ReadOnlyFile)
        QVERIFY(QFile::setPermissions(archivePath, QFile::ReadOwner | QFile::WriteOwner));
    else if (fault == StoreFault::Locked)
        held.unlock();
    else
        return;
    // Only the read-only file and the held lock are lifted here. The other rows have returned
    // before this point.
    const ArchiveDocument::StoreResult retried = archive.store();
    QVERIFY(retried.ok);
    // ArchiveFile::serialise of the document's text matches the bytes written by the retried
    // store.
    QCOMPARE(readAll(archivePath), ArchiveFile::serialise(archive.text()));
}

// Only temporary files matching the store's own naming are removed before a store. Those are the
// names in ours, with a twelve-character tail of letters and digits after the archive's own name.
// Other names, including ones with a shorter tail or another archive's name, stay.
void ArchiveDocumentTest::leftoversOfAnInterruptedStoreAreRemoved()
{
    const QStringList ours{QStringLiteral(".Archiv.txt.smetka-tmp-a1B2c3d4E5f6"),
                           QStringLiteral(".Archiv.txt.smetka-tmp-ZZZZZZZZZZZZ")};
    // Names a person may choose, and the names of older versions' temporary files, stay.
    const QStringList others{QStringLiteral("Archiv.txt.backup"),        QStringLiteral("Archiv.txt.smetka-backup"),
                             QStringLiteral("Archiv.txt.smetka-2024v2"), QStringLiteral("Archiv.txt.smetka-a1B2c3"),
                             QStringLiteral(".Archiv.txt.smetka-tmp-short"), QStringLiteral(".Other.txt.smetka-tmp-abcdefabcdef"),
                             QStringLiteral("Archiv.bak")};
    // Every name in both lists is made a regular file with one byte.
    for (const QString &name : ours + others)
        writeAll(m_dir->filePath(name), "x");
#ifdef Q_OS_UNIX
    // A link of that name is not a file the store made (Windows has no such links).
    QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("elsewhere")),
                        m_dir->filePath(QStringLiteral(".Archiv.txt.smetka-tmp-link00link00"))));
#endif
    writeAll(path(), "\"a\"\r\n");
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    // The store runs on an archive whose bytes it can give back, so no backup appears among the
    // files afterwards.
    QVERIFY(archive.store().ok);

    // What should remain: every name in others, the archive itself and, on POSIX, the link.
    QStringList expected = others + QStringList{QStringLiteral("Archiv.txt")};
#ifdef Q_OS_UNIX
    expected << QStringLiteral(".Archiv.txt.smetka-tmp-link00link00");
#endif
    expected.sort();
    // Hidden and System are listed so that dot-named leftovers would show. Both lists are sorted
    // by name for the comparison.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
}

void ArchiveDocumentTest::firstStoreCreatesTheFolder()
{
    const QString archivePath = m_dir->filePath(QStringLiteral("share/Smetka/Archiv.txt"));
    ArchiveDocument archive(archivePath);
    QVERIFY(archive.load().ok);
    // Loading a path whose folders do not exist succeeds and creates none of them.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("share"))));
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("С")));
    // The store creates both missing folder levels before writing the archive.
    QVERIFY(archive.store().ok);
    QCOMPARE(readAll(archivePath), quotedEntry);
}

// The store writes the new content into the file the link points to and keeps the link itself as a
// link.
void ArchiveDocumentTest::linkedArchiveIsReplacedBehindTheLink()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows shortcuts are not links the file system follows; left to the Linux run");
#endif
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("real")));
    const QString real = m_dir->filePath(QStringLiteral("real/Archiv.txt"));
    writeAll(real, "\"a\"\r\n");
    QVERIFY(QFile::link(real, path()));
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    QCOMPARE(archive.text(), QStringLiteral("a"));
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("S")));
    QVERIFY(archive.store().ok);
    // The archive path is still a link after the store, not a regular file that replaced it.
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(readAll(real), ArchiveFile::serialise(archive.text()));
}

void ArchiveDocumentTest::archiveSavedAsUtf8IsShownAndStoredInItsCodePage()
{
    // An editor that saved the archive in UTF-8: its Cyrillic is shown as written, and the first
    // store writes the archive's code page, keeping the UTF-8 file whole in a backup.
    const QByteArray utf8 = QStringLiteral("\"\r\n\r\n05 3  2024 | дневна-н. 950 **********\"\r\n").toUtf8();
    writeAll(path(), utf8);
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    // readAsUtf8 reports that the load took the file as UTF-8.
    QVERIFY(archive.readAsUtf8());
    QCOMPARE(archive.text(), QStringLiteral("\r\n\r\n05 3  2024 | дневна-н. 950 **********"));
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("4"), QStringLiteral("2024"), QStringLiteral("С")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    // recoded reports the change of encoding, and the backup keeps the UTF-8 bytes unchanged.
    QVERIFY(stored.recoded);
    QCOMPARE(readAll(stored.backupPath), utf8);
    // The stored bytes are exactly what serialise makes of the text, now including the new entry.
    QCOMPARE(readAll(path()), ArchiveFile::serialise(archive.text()));
    QVERIFY(readAll(path()).contains("\xE4\xED\xE5\xE2\xED\xE0-\xED. 950")); // "дневна-н." in Windows-1251
    // Once stored, the file is no longer in UTF-8, so the flag is cleared.
    QVERIFY(!archive.readAsUtf8());
}

// Runs every slot with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(ArchiveDocumentTest)
#include "tst_archivedocument.moc"
