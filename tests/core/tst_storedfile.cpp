/*
 * Qt Test cases for StoredFile::writeUserFile, StoredFile::isKeptFile and readRegularFile. Each
 * case runs in a fresh temporary folder holding Smetka/sub, which init makes and cleanup removes.
 * writeUserFile takes a target path, the bytes to store and the files to keep, here only
 * Smetka/Archiv.txt. The tests expect it to refuse with OwnFile any target that is a kept file or
 * one of its lock, backup or temporary files, however the path is spelled, linked or mounted. They
 * also expect special targets to be refused with a matching cause before they are opened, and no
 * temporary file to be left behind. readRegularFile is expected to return no bytes, and a cause,
 * for anything but a readable regular file within its size limit.
 */
#include "core/boundedread.h"
#include "core/storedfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Fixed archive contents, compared after each refused write to show the archive was not touched.
const QByteArray archiveBytes("\"\r\n\r\n05 3  2024 | дневна-н. 950 **********\"\r\n");
// The bytes every write in these tests tries to store.
const QByteArray csv("\xEF\xBB\xBF" "Дата;\r\n");

// True when the effective user id is 0. Such a process passes permission checks, so the tests that
// rely on permissions skip then.
bool superuser()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

} // namespace

class StoredFileTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keptFilesAreNeverTheTarget_data();
    void keptFilesAreNeverTheTarget();
    void specialTargetsAreRefusedUnopened_data();
    void specialTargetsAreRefusedUnopened();
    void existingTargetKeepsItsPermissions();
    void linkIsWrittenThrough();
    void namesAPersonChoseAreNotKept();
    void keptFilesAreFoundThroughAnotherPathToTheirFolder_data();
    void keptFilesAreFoundThroughAnotherPathToTheirFolder();
    void guardedReadRefusesWhatIsNoRegularFile_data();
    void guardedReadRefusesWhatIsNoRegularFile();

private:
    // A path under this test's temporary folder.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    QString archive() const { return path(QStringLiteral("Smetka/Archiv.txt")); }

    // Held by pointer so init can make a new folder for every test or row and cleanup can delete
    // it through reset.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_unmount; // a bind mount a test made, undone after it
};

void StoredFileTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Smetka/sub")));
}

void StoredFileTest::cleanup()
{
    // The bind mount is undone before reset deletes the folder that holds it; a failing umount
    // fails the test.
    if (!m_unmount.isEmpty())
        QCOMPARE(QProcess::execute(QStringLiteral("umount"), {m_unmount}), 0);
    m_unmount.clear();
    m_dir.reset();
}

// What a row makes before writing: nothing, the archive, or a hard or symbolic link to it.
enum class Made { Nothing, Archive, HardLink, SymLink };

void StoredFileTest::keptFilesAreNeverTheTarget_data()
{
    QTest::addColumn<QString>("target"); // relative to the test folder
    QTest::addColumn<Made>("made");

    QTest::newRow("the archive") << "Smetka/Archiv.txt" << Made::Archive;
    // A path through sub and back up, which resolves to the archive.
    QTest::newRow("another spelling") << "Smetka/sub/../Archiv.txt" << Made::Archive;
    QTest::newRow("a dot on the way") << "Smetka/./Archiv.txt" << Made::Archive;
    // The archive's own name is refused even before the archive exists.
    QTest::newRow("the archive before its first store") << "Smetka/Archiv.txt" << Made::Nothing;
    QTest::newRow("its lock") << "Smetka/Archiv.txt.lock" << Made::Nothing;
    QTest::newRow("its backup") << "Smetka/Archiv.bak" << Made::Nothing;
    QTest::newRow("a numbered backup") << "Smetka/Archiv.12.bak" << Made::Nothing;
    // A hidden temporary name made from the archive's name: a dot, the name, then smetka-tmp- and
    // a suffix.
    QTest::newRow("a temporary file") << "Smetka/.Archiv.txt.smetka-tmp-a1B2c3d4E5f6" << Made::Nothing;
#ifdef Q_OS_UNIX
    // A hard link has a different name in a different folder yet is the same file as the archive.
    QTest::newRow("a hard link elsewhere") << "elsewhere.csv" << Made::HardLink;
    QTest::newRow("a symbolic link elsewhere") << "link.csv" << Made::SymLink;
#endif
}

void StoredFileTest::keptFilesAreNeverTheTarget()
{
    QFETCH(QString, target);
    QFETCH(Made, made);
    if (made != Made::Nothing)
        writeAll(archive(), archiveBytes);
#ifdef Q_OS_UNIX
    if (made == Made::HardLink)
        QCOMPARE(::link(QFile::encodeName(archive()).constData(), QFile::encodeName(path(target)).constData()), 0);
    if (made == Made::SymLink)
        QVERIFY(QFile::link(archive(), path(target)));
#endif

    const FileProblem problem = StoredFile::writeUserFile(path(target), csv, {archive()});
    QCOMPARE(problem.cause, FileCause::OwnFile);
    // Where nothing existed, nothing is created. Otherwise the archive keeps its bytes, including
    // when it was reached through a link.
    if (made == Made::Nothing)
        QVERIFY(!QFileInfo::exists(path(target)));
    else
        QCOMPARE(readAll(archive()), archiveBytes);
    // Nothing was left beside it either.
    const QStringList left = QDir(path(QStringLiteral("Smetka"))).entryList(QDir::Files | QDir::Hidden);
    // Only the archive may remain in Smetka: no lock, backup or temporary file from the refused
    // write.
    QCOMPARE(left, made == Made::Nothing ? QStringList() : QStringList{QStringLiteral("Archiv.txt")});
}

enum class SecondPath { SymLink, BindMount };

void StoredFileTest::keptFilesAreFoundThroughAnotherPathToTheirFolder_data()
{
    QTest::addColumn<SecondPath>("second");
    QTest::addColumn<QString>("name"); // in the second path to the archive's folder
    QTest::addColumn<bool>("kept");

    // A link to the folder stands in for a bind mount where no mount can be made; a bind
    // mount shows the folder under a path whose resolution never leads to it.
    for (const auto &[second, how] : {std::pair{SecondPath::SymLink, "a link to the folder"},
                                      std::pair{SecondPath::BindMount, "a bind mount of the folder"}}) {
        const QString prefix = QString::fromLatin1(how) + QStringLiteral(": ");
        QTest::newRow(qPrintable(prefix + QStringLiteral("the archive before its first store")))
            << second << QStringLiteral("Archiv.txt") << true;
        QTest::newRow(qPrintable(prefix + QStringLiteral("its lock"))) << second << QStringLiteral("Archiv.txt.lock")
                                                                      << true;
        QTest::newRow(qPrintable(prefix + QStringLiteral("its backup"))) << second << QStringLiteral("Archiv.bak")
                                                                        << true;
        QTest::newRow(qPrintable(prefix + QStringLiteral("another name"))) << second << QStringLiteral("proverka.pdf")
                                                                          << false;
    }
}

void StoredFileTest::keptFilesAreFoundThroughAnotherPathToTheirFolder()
{
    QFETCH(SecondPath, second);
    QFETCH(QString, name);
    QFETCH(bool, kept);
    const QString folder = path(QStringLiteral("Smetka"));
    const QString other = path(QStringLiteral("other"));
    if (second == SecondPath::SymLink) {
#ifdef Q_OS_UNIX
        // On Unix QFile::link makes a symbolic link, here to the whole Smetka folder.
        QVERIFY(QFile::link(folder, other));
#else
        QSKIP("Windows makes a shortcut, no symbolic link: left to the Linux run");
#endif
    } else {
#ifdef Q_OS_LINUX
        QVERIFY(QDir().mkpath(other));
        QProcess mount;
        // mount --bind needs the superuser. When it fails, the test is skipped and the message
        // quotes mount's error output and the process error.
        mount.start(QStringLiteral("mount"), {QStringLiteral("--bind"), folder, other});
        if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("no bind mount can be made here (it needs the superuser): ") +
                             QString::fromLocal8Bit(mount.readAllStandardError()).trimmed() + mount.errorString()));
        // Remembered so cleanup unmounts it even if a check below fails.
        m_unmount = other;
#else
        QSKIP("bind mounts are made on Linux");
#endif
    }
    // The archive is never written here, so the kept names have to be recognised from the folder
    // and name alone, with no existing file to compare.
    QVERIFY(!QFileInfo::exists(archive()));

    // isKeptFile takes the kept file first and the path to check second.
    QCOMPARE(StoredFile::isKeptFile(archive(), other + u'/' + name), kept);
    const FileProblem problem = StoredFile::writeUserFile(other + u'/' + name, csv, {archive()});
    QCOMPARE(problem.cause, kept ? FileCause::OwnFile : FileCause::None);
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    // A refused write leaves the real folder empty; an allowed write puts the file there under its
    // own name, seen through the second path.
    QCOMPARE(left, kept ? QStringList() : QStringList{name});
}

// The kind of target each row prepares before writeUserFile is called.
enum class Special { Folder, Pipe, Device, ReadOnly, NameTooLong, NoAccess };

void StoredFileTest::specialTargetsAreRefusedUnopened_data()
{
    QTest::addColumn<Special>("special");
    QTest::addColumn<FileCause>("cause");
    QTest::newRow("a folder") << Special::Folder << FileCause::Folder;
    // Refused with ReadOnlyFile for the superuser too, though that user could open the file for
    // writing.
    QTest::newRow("a read-only file, even for the superuser") << Special::ReadOnly << FileCause::ReadOnlyFile;
    // 300 letters go beyond the usual 255-byte limit on a single file name.
    QTest::newRow("a name of 300 letters") << Special::NameTooLong << FileCause::NameTooLong;
#ifdef Q_OS_UNIX
    // Opening a pipe for writing would wait for a reader without end: the test would hang.
    QTest::newRow("a named pipe") << Special::Pipe << FileCause::NotRegular;
    QTest::newRow("a device") << Special::Device << FileCause::NotRegular;
    QTest::newRow("a folder without access") << Special::NoAccess << FileCause::NoAccess;
#endif
}

void StoredFileTest::specialTargetsAreRefusedUnopened()
{
    QFETCH(Special, special);
    QFETCH(FileCause, cause);
    QString target = path(QStringLiteral("target.csv"));
    switch (special) {
    case Special::Folder:
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("target.csv")));
        break;
    case Special::ReadOnly:
        writeAll(target, "mine");
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        break;
    case Special::NameTooLong:
        // Only the name changes; no file is created for this row.
        target = path(QString(300, QLatin1Char('a')) + QStringLiteral(".csv"));
        break;
    case Special::Pipe:
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0644), 0);
#endif
        break;
    case Special::Device:
        // A device outside the test folder; the write must be refused without touching it.
        target = QStringLiteral("/dev/null");
        break;
    case Special::NoAccess:
        if (superuser())
            QSKIP("the superuser passes every permission check");
        target = path(QStringLiteral("Smetka/sub/target.csv"));
        // No permissions at all on sub, so nothing below it can be reached.
        QVERIFY(QFile::setPermissions(path(QStringLiteral("Smetka/sub")), QFileDevice::Permissions()));
        break;
    }

    const FileProblem problem = StoredFile::writeUserFile(target, csv, {archive()});
    // Permissions go back before any QCOMPARE can leave the function, so cleanup can still delete
    // the folder.
    QFile::setPermissions(path(QStringLiteral("Smetka/sub")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(problem.cause, cause);
    switch (special) {
    case Special::Folder:
        QVERIFY(QFileInfo(target).isDir());
        break;
    case Special::ReadOnly:
        QCOMPARE(readAll(target), QByteArray("mine"));
        // The write bit is still off: refusing did not change the file's permissions.
        QCOMPARE(QFileInfo(target).permissions() & QFile::WriteOwner, QFileDevice::Permissions());
        break;
    case Special::Pipe: {
#ifdef Q_OS_UNIX
        struct stat status {};
        // lstat checks the entry itself, which is still a FIFO.
        QCOMPARE(::lstat(QFile::encodeName(target).constData(), &status), 0);
        QVERIFY(S_ISFIFO(status.st_mode));
#endif
        break;
    }
    case Special::Device:
        QVERIFY(!QFileInfo(target).isFile());
        break;
    case Special::NameTooLong:
    case Special::NoAccess:
        break;
    }
    // No temporary file was left in the folder.
    const QStringList left = QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // smetka-tmp marks the temporary names; on failure the message lists what was left.
    QVERIFY2(left.filter(QStringLiteral("smetka-tmp")).isEmpty(), qPrintable(left.join(u' ')));
}

void StoredFileTest::existingTargetKeepsItsPermissions()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows files take their folder's permissions; left to the Linux run");
#else
    const QString target = path(QStringLiteral("smetki.csv"));
    writeAll(target, "old");
    // Mode 0640 must survive replacing the file's contents.
    QCOMPARE(::chmod(QFile::encodeName(target).constData(), 0640), 0);
    const FileProblem problem = StoredFile::writeUserFile(target, csv, {archive()});
    QVERIFY(!problem.failed());
    QCOMPARE(readAll(target), csv);
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask 07777 keeps only the permission bits, dropping the file-type bits of st_mode.
    QCOMPARE(status.st_mode & 07777, mode_t(0640));
#endif
}

void StoredFileTest::linkIsWrittenThrough()
{
#ifndef Q_OS_UNIX
    QSKIP("Windows shortcuts are not links the file system follows; left to the Linux run");
#endif
    const QString real = path(QStringLiteral("Smetka/sub/real.csv"));
    writeAll(real, "old");
    const QString link = path(QStringLiteral("link.csv"));
    QVERIFY(QFile::link(real, link));
    // Writing through a symbolic link changes the file it points to and leaves the link in place.
    QVERIFY(!StoredFile::writeUserFile(link, csv, {archive()}).failed());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), csv);
}

void StoredFileTest::namesAPersonChoseAreNotKept()
{
    writeAll(archive(), archiveBytes);
    // Names that only resemble the archive's family are written normally, and the archive keeps
    // its bytes.
    for (const QString &name : {QStringLiteral("Archiv.txt.smetka-backup"), QStringLiteral("Archiv.txt.smetka-2024v2"),
                                QStringLiteral("Archiv.old.bak"), QStringLiteral("Archiv2.txt")}) {
        const QString target = path(QStringLiteral("Smetka/") + name);
        const FileProblem problem = StoredFile::writeUserFile(target, csv, {archive()});
        QVERIFY2(!problem.failed(), qPrintable(name));
        QCOMPARE(readAll(target), csv);
    }
    QCOMPARE(readAll(archive()), archiveBytes);
}

// The kind of entry each row puts at the read path.
enum class Entry { Missing, Folder, Pipe, TooLarge, Unreadable, LinkLoop, FolderWithoutAccess };

void StoredFileTest::guardedReadRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<FileCause>("cause");
    // A missing file reports exists false and no cause, which sets it apart from the refusals.
    QTest::newRow("missing") << Entry::Missing << false << FileCause::None;
    QTest::newRow("folder") << Entry::Folder << true << FileCause::Folder;
    // 1025 bytes against a limit of 1024.
    QTest::newRow("over the limit") << Entry::TooLarge << true << FileCause::TooLarge;
#ifdef Q_OS_UNIX
    QTest::newRow("named pipe") << Entry::Pipe << true << FileCause::NotRegular;
    // A symbolic link to its own name can never be resolved.
    QTest::newRow("link to itself") << Entry::LinkLoop << true << FileCause::LinkLoop;
    QTest::newRow("no permission to read") << Entry::Unreadable << true << FileCause::NoReadPermission;
    QTest::newRow("folder without access") << Entry::FolderWithoutAccess << true << FileCause::NoAccess;
#endif
}

void StoredFileTest::guardedReadRefusesWhatIsNoRegularFile()
{
    QFETCH(Entry, entry);
    QFETCH(bool, exists);
    QFETCH(FileCause, cause);
    QString file = path(QStringLiteral("file"));
    switch (entry) {
    case Entry::Missing:
        break;
    case Entry::Folder:
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("file")));
        break;
    case Entry::TooLarge:
        writeAll(file, QByteArray(1025, 'x'));
        break;
    case Entry::Pipe:
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0644), 0);
#endif
        break;
    case Entry::LinkLoop:
        QVERIFY(QFile::link(file, file));
        break;
    case Entry::Unreadable:
        if (superuser())
            QSKIP("permissions do not stop the superuser from reading");
        writeAll(file, "x");
        // Write-only for the owner, so reading is denied.
        QVERIFY(QFile::setPermissions(file, QFile::WriteOwner));
        break;
    case Entry::FolderWithoutAccess:
        if (superuser())
            QSKIP("the superuser passes every permission check");
        file = path(QStringLiteral("Smetka/sub/file"));
        writeAll(file, "x");
        QVERIFY(QFile::setPermissions(path(QStringLiteral("Smetka/sub")), QFileDevice::Permissions()));
        break;
    }
    const FileRead read = readRegularFile(file, 1024);
    // Permissions go back before the checks, as in the write test, so cleanup can delete the
    // folder.
    QFile::setPermissions(path(QStringLiteral("Smetka/sub")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(read.exists, exists);
    QCOMPARE(read.problem.cause, cause);
    // Every refused case, and the missing file, returns no bytes.
    QVERIFY(read.bytes.isEmpty());
    if (cause == FileCause::TooLarge)
        QCOMPARE(read.problem.sizeLimit, qint64(1024));
    // At the limit it reads.
    if (entry == Entry::TooLarge) {
        // Exactly 1024 bytes is within the limit: the limit is inclusive.
        writeAll(file, QByteArray(1024, 'x'));
        QCOMPARE(readRegularFile(file, 1024).bytes, QByteArray(1024, 'x'));
    }
}

QTEST_GUILESS_MAIN(StoredFileTest)
#include "tst_storedfile.moc"
