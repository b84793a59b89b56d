/*
 * Exercises HomeListDocument, which reads the semicolon-separated list of homes in the data
 * folder, keeps comment and unparsed lines, and writes the list back. Each test gets a fresh
 * temporary folder from init, writes raw bytes with writeAll, loads a document, then checks what
 * store or tryStore returns and the bytes readAll finds on disk. In the cases covered, a store
 * backs up the previous file when the rewrite would lose its exact form: lines reordered, line
 * endings changed, text recoded, a duplicate dropped, or another copy's changes merged. Files that
 * cannot be read as a list must stay untouched, and a held lock must make a store fail.
 */
#include "core/storedfile.h"
#include "homes/homelistdocument.h"
#include "hostilefiles.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Homes;

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// A comment line, a home with two extra fields, a line with no field separator that is not
// understood, and a home with only a name and a folder; loading it gives two homes and two kept
// lines.
const QByteArray twoHomes = utf8(QStringLiteral("# Домовете\r\n"
                                                "Апартамент;.;32Z1;300\r\n"
                                                "тук няма обект\r\n"
                                                "Вила;Обекти/Вила\r\n"));

// Builds a Home with only the fields these tests set; the metering point defaults to empty.
Home home(const QString &name, const QString &folder, const QString &meteringPoint = {})
{
    Home made;
    made.name = name;
    made.folder = folder;
    made.meteringPoint = meteringPoint;
    return made;
}

// Reduces homes to name@folder strings so a whole list compares in one QCOMPARE and fails
// readably.
QStringList names(const QList<Home> &homes)
{
    QStringList list;
    for (const Home &home : homes)
        list << home.name + u'@' + home.folder;
    return list;
}

} // namespace

class HomeListDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Dropping the QTemporaryDir removes the folder and everything the test wrote in it.
    void cleanup() { m_dir.reset(); }

    void missingFileIsAnEmptyList();
    void storesHomesAfterTheKeptLinesAndReadsThemBack();
    void handWrittenFormIsKeptByTheFirstStore();
    void anotherCopysHomeIsMergedAndTheFileBackedUp();
    void linesReadAsWindows1251AreBackedUp();
    void linesSetAsideAreBackedUpWhenDropped();
    void lockedByAnotherCopyWritesNothing();
    void unreadableFileIsNeverOverwritten_data();
    void unreadableFileIsNeverOverwritten();
    void theDataFolderIsAHome_data();
    void theDataFolderIsAHome();

private:
    // The list file inside this test's folder, named by the document itself.
    QString path() const { return HomeListDocument::fileIn(m_dir->path()); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void HomeListDocumentTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void HomeListDocumentTest::missingFileIsAnEmptyList()
{
    QCOMPARE(QFileInfo(path()).fileName(), QStringLiteral("Obekti.txt"));
    HomeListDocument document(path());
    QVERIFY(!document.load().failed());
    QVERIFY(document.list().homes.isEmpty());
    // Loading a missing file succeeds with an empty list and does not create the file.
    QVERIFY(!QFile::exists(path()));

    const HomeListDocument::StoreResult stored = document.store({home(QStringLiteral("Вила"), QStringLiteral("Обекти/Вила"))});
    QVERIFY(stored.ok);
    // With no earlier file there is nothing to back up.
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()), utf8(QStringLiteral("Вила;Обекти/Вила\r\n")));
}

void HomeListDocumentTest::storesHomesAfterTheKeptLinesAndReadsThemBack()
{
    writeAll(path(), twoHomes);
    HomeListDocument document(path());
    QVERIFY(!document.load().failed());
    QCOMPARE(names(document.list().homes),
             (QStringList{QStringLiteral("Апартамент@."), QStringLiteral("Вила@Обекти/Вила")}));
    // The comment and the line not understood are both kept.
    QCOMPARE(document.list().kept.size(), 2);

    const QList<Home> homes{home(QStringLiteral("Вила"), QStringLiteral("Обекти/Вила"), QStringLiteral("32Z2")),
                            home(QStringLiteral("Гараж"), QStringLiteral("Обекти/Гараж"))};
    const HomeListDocument::StoreResult stored = document.store(homes);
    QVERIFY(stored.ok);
    // The line not understood moved above the homes: the file as it was written is kept.
    QVERIFY(stored.backedUp && stored.reformatted && !stored.changedMeanwhile);
    QCOMPARE(readAll(stored.backupPath), twoHomes);
    const QByteArray expected = utf8(QStringLiteral("# Домовете\r\nтук няма обект\r\n"
                                                    "Вила;Обекти/Вила;32Z2\r\nГараж;Обекти/Гараж\r\n"));
    // Kept lines come first, then the homes in the order given; the old Апартамент line is gone,
    // and empty trailing fields are left off, as Гараж shows.
    QCOMPARE(readAll(path()), expected);

    HomeListDocument again(path());
    QVERIFY(!again.load().failed());
    // Serialising what was read back reproduces the stored file byte for byte.
    QCOMPARE(serialiseHomeList(again.list()), expected);
    QCOMPARE(again.list().homes.size(), 2);
    QCOMPARE(again.list().homes[0].meteringPoint, QStringLiteral("32Z2"));

    // A second store of its own writing backs nothing up.
    const HomeListDocument::StoreResult twice = document.store(homes);
    QVERIFY(twice.ok && !twice.backedUp);
    // Exactly one backup sits beside the list, and since Hidden is in the filter, no lock file is
    // left over either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("Obekti.bak"), QStringLiteral("Obekti.txt")}));
}

// Homes written by hand with line feeds alone: the first store keeps the file as it was.
void HomeListDocumentTest::handWrittenFormIsKeptByTheFirstStore()
{
    // Bare line feeds; the store rewrites them as CRLF, which counts as reformatting.
    const QByteArray handWritten = utf8(QStringLiteral("Апартамент;.\nВила;Обекти/Вила\n"));
    writeAll(path(), handWritten);
    HomeListDocument document(path());
    QVERIFY(!document.load().failed());
    QCOMPARE(document.list().homes.size(), 2);
    const HomeListDocument::StoreResult stored = document.store(document.list().homes);
    QVERIFY(stored.ok && stored.backedUp && stored.reformatted);
    QCOMPARE(readAll(stored.backupPath), handWritten);
    QCOMPARE(readAll(path()), utf8(QStringLiteral("Апартамент;.\r\nВила;Обекти/Вила\r\n")));
}

void HomeListDocumentTest::anotherCopysHomeIsMergedAndTheFileBackedUp()
{
    writeAll(path(), twoHomes);
    HomeListDocument document(path());
    QVERIFY(!document.load().failed());
    const QByteArray typedElsewhere = utf8(QStringLiteral("Апартамент;.;32Z1;300\r\nВила;Обекти/Вила\r\n"
                                                          "Баба;Обекти/Баба;;;село\r\n"));
    // Another copy rewrites the file after this document loaded it, dropping the kept lines and
    // adding a home.
    writeAll(path(), typedElsewhere);

    QList<Home> homes = document.list().homes;
    homes[1].customerNumber = QStringLiteral("400");
    // tryStore is expected to notice the change, merge it with these homes and back up the other
    // copy's file rather than the one loaded.
    const HomeListDocument::StoreResult stored = document.tryStore(homes);
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    QVERIFY(stored.changedMeanwhile);
    QCOMPARE(QFileInfo(stored.backupPath).fileName(), QStringLiteral("Obekti.bak"));
    QCOMPARE(readAll(stored.backupPath), typedElsewhere);
    // The customer number set here lands in the fourth field of Вила, the other copy's Баба is
    // kept, and the kept lines it dropped stay dropped.
    const QByteArray merged = utf8(QStringLiteral("Апартамент;.;32Z1;300\r\nВила;Обекти/Вила;;400\r\n"
                                                  "Баба;Обекти/Баба;;;село\r\n"));
    QCOMPARE(readAll(path()), merged);
    // othersKept names the homes that came only from the other copy.
    QCOMPARE(document.othersKept(), QStringList{QStringLiteral("Баба")});
    // The list as stored is the one the window shows next.
    QCOMPARE(serialiseHomeList(document.list()), merged);
}

void HomeListDocumentTest::linesReadAsWindows1251AreBackedUp()
{
    // The comment line is appended as raw bytes rather than through utf8, so the file mixes two
    // encodings.
    const QByteArray mixed = utf8(QStringLiteral("Вила;Обекти/Вила\r\n")) + QByteArray("# \xF1\xF2\xE0\xF0\xE0\r\n");
    writeAll(path(), mixed);
    HomeListDocument document(path());
    QVERIFY(!document.load().failed());
    QCOMPARE(document.list().kept.constFirst().text, QStringLiteral("# стара"));

    const HomeListDocument::StoreResult stored = document.store(document.list().homes);
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    // The raw line is rewritten in UTF-8, which sets recoded and calls for a backup of the mixed
    // file.
    QVERIFY(stored.recoded);
    QCOMPARE(readAll(stored.backupPath), mixed);
    // The kept comment is written first, now in UTF-8.
    QCOMPARE(readAll(path()), utf8(QStringLiteral("# стара\r\nВила;Обекти/Вила\r\n")));
}

// A home of the same name written twice by hand: the earlier line is set aside, and the store
// that drops it keeps the file as it was.
void HomeListDocumentTest::linesSetAsideAreBackedUpWhenDropped()
{
    const QByteArray twice = utf8(QStringLiteral("Вила;Обекти/Стара\r\nАпартамент;.\r\nВила;Обекти/Вила\r\n"));
    writeAll(path(), twice);
    HomeListDocument document(path());
    QVERIFY(!document.load().failed());
    // The earlier Вила line is set aside; the later one is the home, as the written file shows.
    QCOMPARE(document.list().superseded.size(), 1);

    const HomeListDocument::StoreResult stored = document.store(document.list().homes);
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    QVERIFY(!stored.changedMeanwhile && !stored.recoded);
    QCOMPARE(readAll(stored.backupPath), twice);
    QCOMPARE(readAll(path()), utf8(QStringLiteral("Апартамент;.\r\nВила;Обекти/Вила\r\n")));

    // Nothing is set aside any more: the next store makes no backup.
    QVERIFY(!document.load().failed());
    QVERIFY(!document.store(document.list().homes).backedUp);
}

void HomeListDocumentTest::lockedByAnotherCopyWritesNothing()
{
    writeAll(path(), twoHomes);
    HomeListDocument document(path());
    QVERIFY(!document.load().failed());
    // Shortens the wait for the lock so the failing store returns quickly.
    document.setLockTimeout(std::chrono::milliseconds(50));
    // Holds the lock a second copy would hold, at the path StoredFile derives from the list path.
    QLockFile held(StoredFile::lockPath(path()));
    QVERIFY(held.tryLock());

    const QList<Home> homes{home(QStringLiteral("Вила"), QStringLiteral("."))};
    const HomeListDocument::StoreResult stored = document.store(homes);
    QVERIFY(!stored.ok);
    QCOMPARE(stored.problem.cause, FileCause::Locked);
    QCOMPARE(readAll(path()), twoHomes);
    // tryStore reports the held lock through busy.
    QVERIFY(document.tryStore(homes).busy);

    held.unlock();
    // Once released, the same homes store.
    QVERIFY(document.store(homes).ok);
}

// Lets Hostile serve as a column type for QFETCH.
Q_DECLARE_METATYPE(Hostile)

void HomeListDocumentTest::unreadableFileIsNeverOverwritten_data()
{
    QTest::addColumn<Hostile>("kind");
    QTest::addColumn<FileCause>("cause");
    QTest::newRow("over 1 MB") << Hostile::Huge << FileCause::TooLarge;
    QTest::newRow("a folder") << Hostile::Folder << FileCause::Folder;
    QTest::newRow("a named pipe") << Hostile::Fifo << FileCause::NotRegular;
    // Bytes of no list at all are read, every line kept as not understood.
    QTest::newRow("binary garbage") << Hostile::Garbage << FileCause::None;
}

void HomeListDocumentTest::unreadableFileIsNeverOverwritten()
{
    QFETCH(Hostile, kind);
    QFETCH(FileCause, cause);
    QByteArray before;
    // makeHostile is given the document's size limit to build the huge file, and returns false
    // where a kind cannot be made, so that row is skipped.
    if (!makeHostile(path(), kind, HomeListDocument::maximumFileSize, before))
        QSKIP("Windows has no named pipes among a folder's files");

    HomeListDocument document(path());
    // load and unreadable report the same cause, and none of these files yields a home.
    QCOMPARE(document.load().cause, cause);
    QCOMPARE(document.unreadable().cause, cause);
    QVERIFY(document.list().homes.isEmpty());
    if (kind == Hostile::Garbage) {
        QVERIFY(!document.list().kept.isEmpty());
        QCOMPARE(readAll(path()), before); // read, never written
        return;
    }
    // For the three files refused at load, store stops at UnreadableAtLoading with the load's
    // cause.
    const HomeListDocument::StoreResult stored = document.store({home(QStringLiteral("Вила"), QStringLiteral("."))});
    QVERIFY(!stored.ok);
    QCOMPARE(stored.failedStep, KeptFile::Step::UnreadableAtLoading);
    QCOMPARE(stored.problem.cause, cause);
    // The huge file keeps its bytes; the folder stays a folder and the pipe still is not one.
    if (kind == Hostile::Huge)
        QCOMPARE(readAll(path()), before);
    else
        QCOMPARE(QFileInfo(path()).isDir(), kind == Hostile::Folder);
    // The refused store leaves no lock file behind.
    QVERIFY(!QFile::exists(StoredFile::lockPath(path())));
}

void HomeListDocumentTest::theDataFolderIsAHome_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("homes");
    // With no list, only the data folder's home is listed: Основен обект with folder '.'.
    QTest::newRow("no list") << QByteArray() << QStringList{QStringLiteral("Основен обект@.")};
    // When no listed home uses the data folder, that home is put first, before the listed ones.
    QTest::newRow("no home in the data folder")
        << QByteArray("B;b\nC;c\n")
        << QStringList{QStringLiteral("Основен обект@."), QStringLiteral("B@b"), QStringLiteral("C@c")};
    // A listed home already in the data folder, even written ./ and placed second, means nothing
    // is added; its folder reads back as '.'.
    QTest::newRow("one is the data folder, not first")
        << QByteArray("B;b\nC;./\n") << QStringList{QStringLiteral("B@b"), QStringLiteral("C@.")};
    // The name clashes with a listed one once letter case is ignored, so the added home is
    // numbered (2) and still goes first.
    QTest::newRow("the name taken")
        << utf8(QStringLiteral("основен ОБЕКТ;b\n"))
        << QStringList{QStringLiteral("Основен обект (2)@."), QStringLiteral("основен ОБЕКТ@b")};
}

void HomeListDocumentTest::theDataFolderIsAHome()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, homes);
    // withDataFolder works on the parsed list alone, with no file on disk.
    QCOMPARE(names(HomeListDocument::withDataFolder(parseHomeList(file))), homes);
}

QTEST_GUILESS_MAIN(HomeListDocumentTest)
#include "tst_homelistdocument.moc"
