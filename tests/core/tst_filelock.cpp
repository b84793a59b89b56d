/*
 * Tests FileLock, the lock placed beside the archive file. The tests cover the owner lines it
 * writes, how it judges a lock file left behind, waiting for a live holder, and working alongside
 * QLockFile. Each test gets a fresh temporary folder from init and locks Archiv.txt.lock there. A
 * refusal is read back through problem(), whose cause, process, host and path the tests compare.
 */
#include "core/filelock.h"
#include "testfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A process number no system hands out (Linux stops at 4194304, Windows' are multiples of 4).
const QByteArray goneProcess = "2147483001";

} // namespace

class FileLockTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void takesAFreeLockAndGivesItBack();
    void lockLeftBehind_data();
    void lockLeftBehind();
    void liveCopyIsWaitedForAndNamed();
    void qtLockOfAnotherCopyIsRespected();

private:
    // A fixed name in the per-test folder; replacing m_dir at the next init removes any lock file
    // a test left behind.
    QString lockPath() const { return m_dir->filePath(QStringLiteral("Archiv.txt.lock")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void FileLockTest::init()
{
    QCoreApplication::setApplicationName(QStringLiteral("Smetka"));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void FileLockTest::takesAFreeLockAndGivesItBack()
{
    {
        // Held only inside this block, so leaving it runs FileLock's destructor, and the lock file
        // must be gone afterwards.
        FileLock lock(lockPath());
        QCOMPARE(lock.tryLock(), FileLock::State::Locked);
        // The owner is written as QLockFile writes it: process, program file, computer.
        const QList<QByteArray> lines = readAll(lockPath()).split('\n');
        QCOMPARE(lines.value(0), QByteArray::number(QCoreApplication::applicationPid()));
        QCOMPARE(lines.value(1), QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8());
        QCOMPARE(lines.value(2), QSysInfo::machineHostName().toUtf8());
        // A second FileLock in the same process is refused, because the lock belongs to the file
        // rather than the process. The refusal names this process as the holder.
        FileLock second(lockPath());
        QCOMPARE(second.tryLock(), FileLock::State::Busy);
        QCOMPARE(second.problem().cause, FileCause::Locked);
        QCOMPARE(second.problem().processId, QCoreApplication::applicationPid());
    }
    QVERIFY(!QFileInfo::exists(lockPath()));
}

// How the lock file is left before the test tries to lock; the DanglingLink and Unreadable rows
// exist only on Unix.
enum class Left { EmptyOld, GarbageOld, GoneProcess, EmptyFresh, OtherComputer, Folder, DanglingLink, Unreadable };

void FileLockTest::lockLeftBehind_data()
{
    QTest::addColumn<Left>("left");
    QTest::addColumn<FileLock::State>("state");
    QTest::addColumn<FileCause>("cause");
    // These rows are taken over: an empty or garbled lock older than two seconds counts as
    // abandoned.
    QTest::newRow("empty, older than two seconds") << Left::EmptyOld << FileLock::State::Locked << FileCause::None;
    QTest::newRow("garbage, older than two seconds") << Left::GarbageOld << FileLock::State::Locked << FileCause::None;
    QTest::newRow("of a process that is gone") << Left::GoneProcess << FileLock::State::Locked << FileCause::None;
    // Its owner may be writing it this moment.
    QTest::newRow("empty, just made") << Left::EmptyFresh << FileLock::State::Busy << FileCause::Locked;
    // Whether that process runs cannot be told from here.
    QTest::newRow("of another computer") << Left::OtherComputer << FileLock::State::Busy << FileCause::Locked;
    // A lock path that cannot be used as a lock file fails outright instead of being reported
    // busy.
    QTest::newRow("a folder") << Left::Folder << FileLock::State::Failed << FileCause::LockUnusable;
#ifdef Q_OS_UNIX
    QTest::newRow("a dangling link") << Left::DanglingLink << FileLock::State::Failed << FileCause::LockUnusable;
    QTest::newRow("unreadable") << Left::Unreadable << FileLock::State::Failed << FileCause::LockUnusable;
#endif
}

void FileLockTest::lockLeftBehind()
{
    QFETCH(Left, left);
    QFETCH(FileLock::State, state);
    QFETCH(FileCause, cause);
    // Sixty seconds in the past, well beyond the two-second age under which an empty lock is still
    // being written.
    const QDateTime longAgo = QDateTime::currentDateTime().addSecs(-60);
    // Sets the lock file's modification time, which is the age FileLock goes by. A failed QVERIFY
    // inside the lambda leaves only the lambda.
    const auto age = [this](const QDateTime &when) {
        QFile file(lockPath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    switch (left) {
    case Left::EmptyOld:
        writeAll(lockPath(), "");
        age(longAgo);
        break;
    case Left::GarbageOld:
        writeAll(lockPath(), "\x01\x02 not a lock \xFF");
        age(longAgo);
        break;
    case Left::GoneProcess:
        // A full owner record on this computer whose process cannot be running, so the lock is
        // stale however new the file is.
        writeAll(lockPath(), goneProcess + "\nSmetka\n" + QSysInfo::machineHostName().toUtf8() + '\n');
        break;
    case Left::EmptyFresh:
        writeAll(lockPath(), "");
        break;
    case Left::OtherComputer:
        // The same process number on another host: FileLock cannot check it, so the lock must stay
        // busy and report that host.
        writeAll(lockPath(), goneProcess + "\nSmetka\nsusedite\n");
        break;
    case Left::Folder:
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Archiv.txt.lock")));
        break;
    case Left::DanglingLink:
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("nowhere")), lockPath()));
        break;
    case Left::Unreadable:
#ifdef Q_OS_UNIX
        // The superuser reads the file despite its mode bits, so the expected refusal could not
        // happen.
        if (::geteuid() == 0)
            QSKIP("permissions do not stop the superuser from reading");
#endif
        writeAll(lockPath(), goneProcess + "\nSmetka\n");
        // Write-only for the owner: the lock file exists, but its owner record cannot be read.
        QVERIFY(QFile::setPermissions(lockPath(), QFile::WriteOwner));
        break;
    }

    FileLock lock(lockPath());
    QCOMPARE(lock.tryLock(), state);
    QCOMPARE(lock.problem().cause, cause);
    if (state == FileLock::State::Locked) {
        // A lock that was taken over is rewritten with this process as its owner.
        QCOMPARE(readAll(lockPath()).split('\n').value(0), QByteArray::number(QCoreApplication::applicationPid()));
        return;
    }
    // Every refusal names the lock file, and one that is not taken over stays as it was.
    QCOMPARE(lock.problem().path, lockPath());
    if (left == Left::OtherComputer) {
        QCOMPARE(lock.problem().processId, goneProcess.toLongLong());
        QCOMPARE(lock.problem().host, QStringLiteral("susedite"));
    }
    if (left == Left::Folder)
        QVERIFY(QFileInfo(lockPath()).isDir());
    if (left == Left::DanglingLink)
        QVERIFY(QFileInfo(lockPath()).isSymLink());
}

void FileLockTest::liveCopyIsWaitedForAndNamed()
{
    FileLock holder(lockPath());
    QCOMPARE(holder.tryLock(), FileLock::State::Locked);
    FileLock waiting(lockPath());
    // lock waits no longer than the given time. While the holder keeps the lock, the result is
    // Busy, naming the holder's process and host.
    QCOMPARE(waiting.lock(std::chrono::milliseconds(120)), FileLock::State::Busy);
    QCOMPARE(waiting.problem().cause, FileCause::Locked);
    QCOMPARE(waiting.problem().processId, QCoreApplication::applicationPid());
    QCOMPARE(waiting.problem().host, QSysInfo::machineHostName());
    // Once the holder unlocks, the same waiting object succeeds, so a Busy result leaves it usable
    // for another try.
    holder.unlock();
    QCOMPARE(waiting.lock(std::chrono::milliseconds(120)), FileLock::State::Locked);
}

void FileLockTest::qtLockOfAnotherCopyIsRespected()
{
    QLockFile other(lockPath());
    // A zero timeout makes QLockFile take the lock at once. FileLock must read QLockFile's file as
    // a live lock held by this process.
    QVERIFY(other.tryLock(0));
    FileLock lock(lockPath());
    QCOMPARE(lock.tryLock(), FileLock::State::Busy);
    // The refusal names this process, read from the owner lines that QLockFile wrote.
    QCOMPARE(lock.problem().processId, QCoreApplication::applicationPid());
    other.unlock();
    QCOMPARE(lock.tryLock(), FileLock::State::Locked);
    // And a copy that locks with QLockFile respects this one.
    QLockFile after(lockPath());
    // tryLock(0) fails, so QLockFile also reads FileLock's file as a live lock of this process.
    QVERIFY(!after.tryLock(0));
}

QTEST_GUILESS_MAIN(FileLockTest)
#include "tst_filelock.moc"
