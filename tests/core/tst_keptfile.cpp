/*
 * Tests KeptFile, which reads a file under a size limit and later stores new content over it under
 * a lock. Before storing, it copies the file to a .bak when the file on disk holds anything the
 * program neither read in full nor wrote itself. storesAsTheCaseRequires runs every Case twice,
 * once with the content given whole and once in three-byte pieces. It checks the StoreResult, the
 * file, the backup and whatever else is left in the folder. The remaining tests check that storing
 * over its own writing makes no backup, that content is built only once the lock is held, and that
 * merged content is handed the file as found.
 */
#include "core/keptfile.h"
#include "core/storedfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Three distinct contents, so whichever one ends up in the file or in Ceni.bak shows which step
// wrote it.
const QByteArray before("first rows\n");
const QByteArray elsewhere("typed in an editor meanwhile\n");
const QByteArray next("the rows stored now\n");
// A limit in bytes, small enough that the 65-byte huge content is over it, both at the read and at
// the store.
constexpr qint64 limit = 64;

// What stands at the file's name, and what happens to it, before the store.
enum class Case {
    Missing,          // no file at all: the store makes it
    Unchanged,        // as read: replaced, nothing kept
    ChangedMeanwhile, // another program wrote it after the read: kept first
    CreatedMeanwhile, // missing at the read, there at the store: kept first
    Leftovers,        // the reader could not place all of it: kept first
    Recoded,          // the reader took it in another encoding: kept first
    ReadOnly,         // marked read-only: refused, even for the superuser
    TooLarge,         // the new content is over the limit: refused
    UnreadableAtRead, // over the limit when read: never overwritten
    Busy,             // another copy holds the lock: busy, nothing done
    Link,             // a symbolic link: the file it points to is replaced, the link stays
};

} // namespace

// Declared as metatypes so that Case and KeptFile::Step can serve as QTest data columns.
Q_DECLARE_METATYPE(Case)
Q_DECLARE_METATYPE(KeptFile::Step)

class KeptFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Dropping the folder after each row deletes the file, the backup and any lock, so no row sees
    // another row's files.
    void cleanup() { m_dir.reset(); }

    void storesAsTheCaseRequires_data();
    void storesAsTheCaseRequires();
    void storeOfItsOwnWritingKeepsNothing();
    void contentIsMadeOnlyUnderTheLock();
    void mergedContentIsGivenTheFileAsFound_data();
    void mergedContentIsGivenTheFileAsFound();

private:
    // Ceni.txt is the stored file in every test; other names give its neighbours, such as
    // Ceni.bak.
    QString path(const QString &name = QStringLiteral("Ceni.txt")) const { return m_dir->filePath(name); }
    QStringList names() const
    {
        // Hidden and System files are listed too, so no leftover temporary or lock file escapes
        // the folder check. Folders such as elsewhere are left out.
        return QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void KeptFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void KeptFileTest::storesAsTheCaseRequires_data()
{
    QTest::addColumn<bool>("inPieces"); // the content made a piece at a time, the file hashed so
    QTest::addColumn<Case>("what");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<KeptFile::Step>("step");
    QTest::addColumn<FileCause>("cause");
    QTest::addColumn<QByteArray>("backup");   // what Ceni.bak holds; empty: none made
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::addColumn<bool>("recoded");

    // Every case runs with both the whole-content store and the piece-by-piece store; the name
    // suffix tells the two rows apart.
    for (const bool inPieces : {false, true}) {
        const char *suffix = inPieces ? ", in pieces" : "";
        using Step = KeptFile::Step;
        const QByteArray none;
        QTest::addRow("%s%s", "missing file", suffix)
            << inPieces << Case::Missing << true << false << Step::None << FileCause::None << none << false << false;
        QTest::addRow("%s%s", "unchanged", suffix)
            << inPieces << Case::Unchanged << true << false << Step::None << FileCause::None << none << false << false;
        // The file changed after the read, so what the other program wrote is kept in Ceni.bak,
        // and the store still goes ahead.
        QTest::addRow("%s%s", "changed meanwhile", suffix)
            << inPieces << Case::ChangedMeanwhile << true << false << Step::None << FileCause::None << elsewhere << true
            << false;
        QTest::addRow("%s%s", "created meanwhile", suffix)
            << inPieces << Case::CreatedMeanwhile << true << false << Step::None << FileCause::None << elsewhere << true
            << false;
        // Leftovers and Recoded back up the file as it was read, because the reader's view of it
        // was incomplete.
        QTest::addRow("%s%s", "leftovers of the reading", suffix)
            << inPieces << Case::Leftovers << true << false << Step::None << FileCause::None << before << false
            << false;
        QTest::addRow("%s%s", "read in another encoding", suffix)
            << inPieces << Case::Recoded << true << false << Step::None << FileCause::None << before << false << true;
        QTest::addRow("%s%s", "read-only", suffix) << inPieces << Case::ReadOnly << false << false << Step::Writing
                                                   << FileCause::ReadOnlyFile << none << false << false;
        QTest::addRow("%s%s", "too large", suffix) << inPieces << Case::TooLarge << false << false << Step::Writing
                                                   << FileCause::TooLarge << none << false << false;
        // A file that was over the limit at the read was never seen, so the store refuses at the
        // loading step, with the cause found at the read.
        QTest::addRow("%s%s", "unreadable at the read", suffix)
            << inPieces << Case::UnreadableAtRead << false << false << Step::UnreadableAtLoading << FileCause::TooLarge
            << none << false << false;
        // Another lock holder shows as busy, with the Writing step and the Locked cause, rather
        // than as a plain failure.
        QTest::addRow("%s%s", "lock held by another copy", suffix)
            << inPieces << Case::Busy << false << true << Step::Writing << FileCause::Locked << none << false << false;
#ifdef Q_OS_UNIX
        // Windows makes a shortcut, no symbolic link: left to the Linux run.
        QTest::addRow("%s%s", "link followed", suffix)
            << inPieces << Case::Link << true << false << Step::None << FileCause::None << none << false << false;
#endif
    }
}

void KeptFileTest::storesAsTheCaseRequires()
{
    QFETCH(bool, inPieces);
    QFETCH(Case, what);
    QFETCH(bool, ok);
    QFETCH(bool, busy);
    QFETCH(KeptFile::Step, step);
    QFETCH(FileCause, cause);
    QFETCH(QByteArray, backup);
    QFETCH(bool, changedMeanwhile);
    QFETCH(bool, recoded);

    // limit + 1 gives 65 bytes of 'x', one byte over the limit; it serves as the file at the read
    // and as the content at the store.
    const QByteArray huge(limit + 1, 'x');
    QString real = path(); // the file the name leads to
    // For Link, Ceni.txt becomes a symbolic link to elsewhere/Ceni.txt, and real names the target,
    // so the checks read the file the store should change.
    if (what == Case::Link) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("elsewhere")));
        real = path(QStringLiteral("elsewhere/Ceni.txt"));
        QVERIFY(QFile::link(real, path()));
    }
    // The two cases with no file at the read skip this write; CreatedMeanwhile makes its file only
    // after the read.
    if (what != Case::Missing && what != Case::CreatedMeanwhile)
        writeAll(real, what == Case::UnreadableAtRead ? huge : before);

    KeptFile file(path(), limit);
    const FileRead read = file.read();
    // Right after the read, only the oversized file is reported as unreadable, with the cause
    // TooLarge.
    QCOMPARE(file.unreadable().cause, what == Case::UnreadableAtRead ? FileCause::TooLarge : FileCause::None);
    if (what == Case::Unchanged || what == Case::Link)
        QCOMPARE(read.bytes, before);

    // The lock at the path StoredFile gives for the real file, which is the lock KeptFile must
    // take; only the Busy case takes it.
    QLockFile other(StoredFile::lockPath(real));
    QByteArray content = next;
    switch (what) {
    case Case::ChangedMeanwhile:
    case Case::CreatedMeanwhile:
        writeAll(real, elsewhere);
        break;
    case Case::Leftovers:
        file.setUnseen(KeptFile::Unseen::Leftovers);
        break;
    case Case::Recoded:
        file.setUnseen(KeptFile::Unseen::Recoded);
        break;
    case Case::ReadOnly:
        // The write bits are removed for everyone. The store must refuse with ReadOnlyFile and
        // leave the file as onDisk holds it.
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    case Case::TooLarge:
        content = huge;
        break;
    case Case::Busy:
        QVERIFY(other.tryLock(0));
        break;
    case Case::Missing:
    case Case::Unchanged:
    case Case::UnreadableAtRead:
    case Case::Link:
        break;
    }
    // A snapshot taken after each case's changes and before the store, so a refused store can be
    // shown to leave the file exactly as it was.
    const QByteArray onDisk = QFile::exists(real) ? readAll(real) : QByteArray();

    // In pieces of three bytes, the last one shorter.
    const KeptFile::Pieces pieces{content.size(), [&content](const StoredFile::Write &write) {
                                      // Feeding stops at the first write that returns false. The
                                      // 20-byte next goes out as six pieces of 3 bytes and one of
                                      // 2.
                                      for (qsizetype from = 0; from < content.size(); from += 3) {
                                          if (!write(QByteArrayView(content).sliced(from).first(
                                                  std::min<qsizetype>(3, content.size() - from))))
                                              return;
                                      }
                                  }};
    // Both forms capture content by reference, so TooLarge's switch to huge reaches both of them.
    const KeptFile::StoreResult stored
        = inPieces ? file.tryStore(pieces) : file.tryStore([&content] { return content; });
    QCOMPARE(stored.ok, ok);
    QCOMPARE(stored.busy, busy);
    QCOMPARE(stored.failedStep, step);
    QCOMPARE(stored.problem.cause, cause);
    // A backup must be made exactly when the row names backup content.
    QCOMPARE(stored.backedUp, !backup.isEmpty());
    QCOMPARE(stored.changedMeanwhile, changedMeanwhile);
    QCOMPARE(stored.recoded, recoded);
    if (!backup.isEmpty()) {
        QCOMPARE(stored.backupPath, path(QStringLiteral("Ceni.bak")));
        QCOMPARE(readAll(stored.backupPath), backup);
    }
    // A successful store leaves next in the file; any failure leaves the snapshot, so nothing is
    // half written.
    QCOMPARE(readAll(real), ok ? next : onDisk);
    if (what == Case::Link)
        QVERIFY(QFileInfo(path()).isSymLink());
    if (busy)
        QCOMPARE(stored.problem.path, StoredFile::lockPath(real));

    // Nothing but the file, its backup and the lock another copy holds is left in the folder.
    QStringList expected;
    if (!backup.isEmpty())
        expected << QStringLiteral("Ceni.bak");
    expected << QStringLiteral("Ceni.txt");
    if (busy)
        expected << QStringLiteral("Ceni.txt.lock");
    // names() sorts by name, and expected is built in that same order: Ceni.bak, Ceni.txt,
    // Ceni.txt.lock.
    QCOMPARE(names(), expected);

    // The lock released, the same store goes through.
    if (busy) {
        other.unlock();
        // The same KeptFile stores successfully after a Busy result, without a new read.
        QVERIFY(file.tryStore([&content] { return content; }).ok);
        QCOMPARE(readAll(real), next);
    }
}

void KeptFileTest::storeOfItsOwnWritingKeepsNothing()
{
    writeAll(path(), before);
    KeptFile file(path(), limit);
    file.read();
    // Marks the read as incomplete, so the first store must back up the file as it was read.
    file.setUnseen(KeptFile::Unseen::Leftovers);
    // The first store keeps what the reading left out; what it wrote itself is never kept.
    QVERIFY(file.store([] { return next; }).backedUp);
    // This store replaces what the object wrote itself, so no new backup is made, and Ceni.bak
    // still holds the content from the first store.
    const KeptFile::StoreResult again = file.store([] { return before; });
    QVERIFY(again.ok);
    QVERIFY(!again.backedUp);
    QCOMPARE(readAll(path()), before);
    QCOMPARE(names(), (QStringList{QStringLiteral("Ceni.bak"), QStringLiteral("Ceni.txt")}));
}

void KeptFileTest::contentIsMadeOnlyUnderTheLock()
{
    KeptFile file(path(), limit);
    file.read();
    QLockFile other(StoredFile::lockPath(path()));
    QVERIFY(other.tryLock(0));
    // A short timeout keeps the waiting store brief while the other lock is held.
    file.setLockTimeout(std::chrono::milliseconds(50));
    int made = 0;
    const KeptFile::Content content = [&made] {
        ++made;
        return next;
    };
    QVERIFY(file.tryStore(content).busy);
    QVERIFY(file.store(content).busy);
    // Neither the non-blocking store nor the waiting store called the content function while the
    // lock was busy.
    QCOMPARE(made, 0);
    other.unlock();
    QVERIFY(file.tryStore(content).ok);
    // Called exactly once, after the lock was taken.
    QCOMPARE(made, 1);
}

void KeptFileTest::mergedContentIsGivenTheFileAsFound_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QByteArray>("onDisk"); // null: no file at the store
    QTest::addColumn<bool>("changed");
    QTest::newRow("as read") << true << before << false;
    // Cyrillic text with CRLF line ends, so the bytes handed over must be the raw file, neither
    // decoded nor converted.
    QTest::newRow("written meanwhile") << true << QByteArray("другото копие\r\n") << true;
    // No file at the read but a file at the store counts as a change made meanwhile.
    QTest::newRow("made meanwhile") << false << before << true;
    // Removed after the read: the row expects exists and changedMeanwhile both false, so a
    // vanished file does not count as a change.
    QTest::newRow("removed meanwhile") << true << QByteArray() << false;
}

void KeptFileTest::mergedContentIsGivenTheFileAsFound()
{
    QFETCH(bool, existed);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, changed);
    if (existed)
        writeAll(path(), before);
    KeptFile file(path(), limit);
    file.read();
    if (onDisk.isNull())
        QVERIFY(QFile::remove(path()));
    else
        writeAll(path(), onDisk);

    bool given = false;
    // Returns marker text instead of failing, so a wrong OnDisk shows up in the final comparison
    // of the file.
    const KeptFile::MergedContent content = [&](const KeptFile::OnDisk &found) {
        given = true;
        if (found.exists != !onDisk.isNull() || found.changedMeanwhile != changed)
            return QByteArray("wrong");
        if (found.exists && found.bytes != onDisk)
            return QByteArray("wrong bytes");
        // On success, the file becomes what was found followed by next; for the "as read" row,
        // that is before followed by next.
        return QByteArray(found.bytes + next);
    };
    const KeptFile::StoreResult stored = file.tryStore(content);
    QVERIFY(stored.ok);
    QVERIFY(given);
    QCOMPARE(stored.changedMeanwhile, changed);
    // For the removed row, the expected file is just next.
    QCOMPARE(readAll(path()), (onDisk.isNull() ? QByteArray() : onDisk) + next);
}

QTEST_GUILESS_MAIN(KeptFileTest)
#include "tst_keptfile.moc"
