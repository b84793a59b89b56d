#include "archive/archivedocument.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QByteArray quotedEntry("\"\r\n\r\n05 3  2024 | \xd1 **********\"\r\n");

} // namespace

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

private:
    QString path() const { return m_dir->filePath(QStringLiteral("Archiv.txt")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ArchiveDocumentTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void ArchiveDocumentTest::missingFileIsAnEmptyArchiveAndStoreCreatesIt()
{
    ArchiveDocument archive(path());
    const ArchiveDocument::LoadResult loaded = archive.load();
    QVERIFY(loaded.ok);
    QVERIFY(loaded.error.isEmpty());
    QVERIFY(archive.text().isEmpty());
    QVERIFY(!QFile::exists(path()));

    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("С")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY2(stored.ok, qPrintable(stored.error));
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

void ArchiveDocumentTest::storeRewritesWithTheExactBytes()
{
    writeAll(path(), QByteArray("\"\r\n\r\n01 1  2023 | \xc0 **********\"\r\n"));
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("С")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()),
             QByteArray("\"\r\n\r\n01 1  2023 | \xc0 **********\r\n\r\n05 3  2024 | \xd1 **********\"\r\n"));

    // What was written is now what was read: a second store keeps no backup either.
    QVERIFY(archive.addEntry(QStringLiteral("06"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("T")));
    const ArchiveDocument::StoreResult again = archive.store();
    QVERIFY2(again.ok, qPrintable(again.error));
    QVERIFY(!again.backedUp);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Archiv.txt")});
}

void ArchiveDocumentTest::storedArchiveLoadsBackIdentical()
{
    QFile::copy(QStringLiteral(SMETKA_TEST_DATA "/two-entries.txt"), path());
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray original = readAll(path());
    ArchiveDocument first(path());
    QVERIFY(first.load().ok);
    const ArchiveDocument::StoreResult stored = first.store();
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()), original);

    ArchiveDocument second(path());
    QVERIFY(second.load().ok);
    QCOMPARE(second.text(), first.text());
}

enum class Unreadable { Folder, LinkLoop, NoPermission };

void ArchiveDocumentTest::unreadableFileIsNeverOverwritten_data()
{
    QTest::addColumn<Unreadable>("kind");
    QTest::newRow("folder in place of the file") << Unreadable::Folder;
    // Its entry cannot even be looked at, so it must not pass for a missing file.
    QTest::newRow("symbolic link to itself") << Unreadable::LinkLoop;
    QTest::newRow("file without read permission") << Unreadable::NoPermission;
}

void ArchiveDocumentTest::unreadableFileIsNeverOverwritten()
{
    QFETCH(Unreadable, kind);
    const bool directory = kind == Unreadable::Folder;
    if (directory) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Archiv.txt")));
    } else if (kind == Unreadable::LinkLoop) {
        QVERIFY(QFile::link(path(), path()));
    } else {
        if (geteuid() == 0)
            QSKIP("permissions do not stop the superuser from reading");
        writeAll(path(), "\"unseen\"\r\n");
        QVERIFY(QFile::setPermissions(path(), QFile::WriteOwner));
    }

    ArchiveDocument archive(path());
    const ArchiveDocument::LoadResult loaded = archive.load();
    QVERIFY(!loaded.ok);
    QVERIFY2(loaded.error.startsWith(QStringLiteral("Файлът „%1“ не може да бъде прочетен: ")
                                         .arg(QDir::toNativeSeparators(path()))),
             qPrintable(loaded.error));
    QVERIFY(archive.text().isEmpty());

    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("S")));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY(!stored.ok);
    QVERIFY(!stored.backedUp);
    QVERIFY2(stored.error.startsWith(QStringLiteral("Архивът не е записан: файлът „%1“ не можа да бъде прочетен")
                                         .arg(QDir::toNativeSeparators(path()))),
             qPrintable(stored.error));
    if (directory) {
        QVERIFY(QFileInfo(path()).isDir());
    } else if (kind == Unreadable::LinkLoop) {
        QCOMPARE(QFileInfo(path()).symLinkTarget(), QFileInfo(path()).absoluteFilePath());
    } else {
        QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(readAll(path()), QByteArray("\"unseen\"\r\n"));
    }
}

void ArchiveDocumentTest::failedWriteLeavesNothingBehindAndCanBeRetried()
{
    // A plain file where the folder should be makes every write fail, even for the superuser.
    const QString folder = m_dir->filePath(QStringLiteral("program"));
    writeAll(folder, "not a folder");
    const QString archivePath = folder + QStringLiteral("/Archiv.txt");
    ArchiveDocument archive(archivePath);
    QVERIFY(archive.load().ok);
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("С")));

    const ArchiveDocument::StoreResult failed = archive.store();
    QVERIFY(!failed.ok);
    QVERIFY2(failed.error.startsWith(QStringLiteral("Архивът не може да бъде записан във файла „%1“: ")
                                         .arg(QDir::toNativeSeparators(archivePath))),
             qPrintable(failed.error));
    QVERIFY(failed.error.contains(QStringLiteral("може да бъде опитан отново")));
    QCOMPARE(archive.text(), QStringLiteral("\r\n\r\n05 3  2024 | С **********"));
    QCOMPARE(readAll(folder), QByteArray("not a folder"));

    QVERIFY(QFile::remove(folder));
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("program")));
    const ArchiveDocument::StoreResult retried = archive.store();
    QVERIFY2(retried.ok, qPrintable(retried.error));
    QCOMPARE(readAll(archivePath), quotedEntry);
}

void ArchiveDocumentTest::writeCutShortKeepsTheOldFile()
{
    // A file size limit cuts the write short, as a full disk would.
    const QByteArray old("\"\xf1\xf2\xe0\xf0\xee\"\r\n"); // "старо" in Windows-1251
    writeAll(path(), old);
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    const QString longSummary(200000, QLatin1Char('x'));
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), longSummary));

    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 65536;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const ArchiveDocument::StoreResult failed = archive.store();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    QVERIFY(!failed.ok);
    QVERIFY2(failed.error.startsWith(QStringLiteral("Архивът не може да бъде записан във файла „%1“: ")
                                         .arg(QDir::toNativeSeparators(path()))),
             qPrintable(failed.error));
    QCOMPARE(readAll(path()), old);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Archiv.txt")});

    const ArchiveDocument::StoreResult retried = archive.store();
    QVERIFY2(retried.ok, qPrintable(retried.error));
    QVERIFY(!retried.backedUp);
    QCOMPARE(readAll(path()), "\"\xf1\xf2\xe0\xf0\xee\r\n\r\n05 3  2024 | " + QByteArray(200000, 'x') + " **********\"\r\n");
}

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
    QTest::newRow("missing closing quote") << QByteArray("\"a\r\nb") << QStringLiteral("a\r\nb")
                                           << QByteArray("\"a\r\nb\r\n\r\n05 3  2024 | S **********\"\r\n");
}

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
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QVERIFY(stored.backedUp);
    const QString backup = m_dir->filePath(QStringLiteral("Archiv.bak"));
    QCOMPARE(stored.backupPath, backup);
    QCOMPARE(readAll(backup), onDisk);
    QCOMPARE(stored.notice,
             QStringLiteral("Файлът „%1“ съдържаше и текст, който прозорецът не показа. "
                            "Предишното му съдържание е запазено във файла „%2“.")
                 .arg(QDir::toNativeSeparators(path()), QDir::toNativeSeparators(backup)));
    QCOMPARE(readAll(path()), written);

    const ArchiveDocument::StoreResult again = archive.store();
    QVERIFY2(again.ok, qPrintable(again.error));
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
    QTest::newRow("same size, other bytes") << QByteArray("\"abc\"\r\n") << QByteArray("\"abd\"\r\n") << storedAfterAbc;
    QTest::newRow("another copy added an entry")
        << QByteArray("\"abc\"\r\n") << QByteArray("\"abc\r\n\r\n05 3  2024 | X **********\"\r\n") << storedAfterAbc;
    QTest::newRow("created after a missing file was opened") << QByteArray() << QByteArray("\"new\"\r\n")
                                                             << QByteArray("\"\r\n\r\n05 3  2024 | S **********\"\r\n");
}

void ArchiveDocumentTest::fileChangedOnDiskIsKeptBeforeStoring()
{
    QFETCH(QByteArray, atOpening);
    QFETCH(QByteArray, meanwhile);
    QFETCH(QByteArray, written);
    if (!atOpening.isEmpty())
        writeAll(path(), atOpening);
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    writeAll(path(), meanwhile);
    QVERIFY(archive.addEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), QStringLiteral("S")));

    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QVERIFY(stored.backedUp);
    QCOMPARE(readAll(stored.backupPath), meanwhile);
    QVERIFY2(stored.notice.startsWith(QStringLiteral("Файлът „%1“ е бил променен, след като прозорецът го прочете")
                                          .arg(QDir::toNativeSeparators(path()))),
             qPrintable(stored.notice));
    QCOMPARE(readAll(path()), written);
}

void ArchiveDocumentTest::existingBackupIsNotOverwritten()
{
    const QString firstBackup = m_dir->filePath(QStringLiteral("Archiv.bak"));
    writeAll(firstBackup, "earlier backup");
    writeAll(path(), "a,b");
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QCOMPARE(stored.backupPath, m_dir->filePath(QStringLiteral("Archiv.1.bak")));
    QCOMPARE(readAll(stored.backupPath), QByteArray("a,b"));
    QCOMPARE(readAll(firstBackup), QByteArray("earlier backup"));
}

void ArchiveDocumentTest::fileDeletedMeanwhileIsSimplyWritten()
{
    writeAll(path(), "\"abc\"\r\n");
    ArchiveDocument archive(path());
    QVERIFY(archive.load().ok);
    QVERIFY(QFile::remove(path()));
    const ArchiveDocument::StoreResult stored = archive.store();
    QVERIFY2(stored.ok, qPrintable(stored.error));
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()), QByteArray("\"abc\"\r\n"));
}

QTEST_GUILESS_MAIN(ArchiveDocumentTest)
#include "tst_archivedocument.moc"
