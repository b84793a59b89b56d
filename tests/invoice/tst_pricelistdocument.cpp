/*
 * Tests how PriceListDocument loads a price list file and stores edited rows back into it. Each
 * test makes a fresh temporary folder and writes the file's bytes into it. It then builds a
 * document on that path and calls load() before store() or tryStore(). The checks cover the bytes
 * written, the backup left beside the file, and the flags in StoreResult. The cases range from a
 * missing file and hand-written layouts to rows another copy stored meanwhile, a held lock, and
 * files that cannot be read as a list.
 */
#include "core/storedfile.h"
#include "invoice/pricelistdocument.h"
#include "hostilefiles.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Invoice;
using Money::Decimal;

namespace {

// Turns a literal into UTF-8 bytes so that Cyrillic text can be compared with the file's raw
// contents.
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// A file with a comment line, a row with a note, a line that is no row, and a row without a note,
// all ending in CRLF. It loads as two rows and one line not understood.
const QByteArray twoRows = utf8(QStringLiteral("# Цени на тока\r\n"
                                               "2026-01-01;0,14;0,08;Решение Ц-1\r\n"
                                               "тук нещо не е цена\r\n"
                                               "2026-07-01;0,15;0,085\r\n"));

// Builds a one-line row from comma-decimal text. The parse result is dereferenced, so callers pass
// only text that parses as a decimal.
PriceRow row(QDate from, const char *day, const char *night, const QString &note = QString())
{
    return PriceRow::oneLine(from, *Decimal::parse(QString::fromLatin1(day)), *Decimal::parse(QString::fromLatin1(night)),
                             note);
}

} // namespace

// Registers the row list so that it can be a QTest data column.
Q_DECLARE_METATYPE(QList<Invoice::PriceRow>)

class PriceListDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init and cleanup around every test function and every data row, so no file,
    // backup or lock carries over from one case to the next.
    void init();
    void cleanup() { m_dir.reset(); }

    void missingFileIsAnEmptyList();
    void storesRowsAfterTheKeptLines();
    void storeMakesTheFolderOfAnInstalledCopy();
    void handWrittenFormIsKeptByTheFirstStore_data();
    void handWrittenFormIsKeptByTheFirstStore();
    void changedMeanwhileIsBackedUpFirst();
    void anotherCopysRowsAreMergedByDate_data();
    void anotherCopysRowsAreMergedByDate();
    void linesReadAsWindows1251AreBackedUp();
    void supersededRowRemovedStaysRemoved();
    void lockedByAnotherCopyWritesNothing();
    void unreadableFileIsNeverOverwritten_data();
    void unreadableFileIsNeverOverwritten();

private:
    // The one file every test works on. Its base name gives the backup name Ceni.bak that the
    // checks expect.
    QString path() const { return m_dir->filePath(QStringLiteral("Ceni.txt")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void PriceListDocumentTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A missing file loads as an empty list and is not created by load. The first store writes the
// program's own form: ISO date, comma decimals and CRLF. There is no backup, because no earlier
// bytes existed.
void PriceListDocumentTest::missingFileIsAnEmptyList()
{
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    QVERIFY(document.list().rows.isEmpty());
    QVERIFY(!QFile::exists(path()));

    const PriceListDocument::StoreResult stored = document.store({row(QDate(2026, 1, 1), "0,14", "0,08")});
    QVERIFY(stored.ok);
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()), QByteArray("2026-01-01;0,14;0,08\r\n"));
}

void PriceListDocumentTest::storesRowsAfterTheKeptLines()
{
    writeAll(path(), twoRows);
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    QCOMPARE(document.list().rows.size(), 2);
    QCOMPARE(document.list().unrecognised().size(), 1);

    // A row added before the others and one dropped: the file keeps the comment and the line
    // not understood, then the rows oldest first.
    const QList<PriceRow> rows{row(QDate(2025, 7, 1), "0,27", "0,16", QStringLiteral("Ц-25")),
                               row(QDate(2026, 7, 1), "0,15", "0,085")};
    const PriceListDocument::StoreResult stored = document.store(rows);
    QVERIFY(stored.ok);
    QCOMPARE(readAll(path()), utf8(QStringLiteral("# Цени на тока\r\nтук нещо не е цена\r\n"
                                                  "2025-07-01;0,27;0,16;Ц-25\r\n2026-07-01;0,15;0,085\r\n")));
    QCOMPARE(document.list().rows.size(), 2);
    // The line not understood moved above the rows: the file as it was written is kept.
    QVERIFY(stored.backedUp && stored.reformatted && !stored.changedMeanwhile);
    // The backup holds the bytes exactly as they were before this store.
    QCOMPARE(readAll(stored.backupPath), twoRows);

    // A second store of its own writing backs nothing up.
    const PriceListDocument::StoreResult again = document.store(rows);
    QVERIFY(again.ok && !again.backedUp);
    // Hidden files are listed too, so this shows that both stores left only the list and its
    // single backup in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("Ceni.bak"), QStringLiteral("Ceni.txt")}));
}

void PriceListDocumentTest::handWrittenFormIsKeptByTheFirstStore_data()
{
    QTest::addColumn<QByteArray>("file");
    // kept true means the bytes differ from the form store writes, so the first store must back
    // them up and report reformatted.
    QTest::addColumn<bool>("kept"); // false: the file is in the program's own form

    // Already in the program's form, including a component line, so adding a row needs no backup.
    QTest::newRow("the program's own form") << utf8(QStringLiteral("# Цени\r\n2025-07-01;0,1372;0,0781;Ц-25\r\n"
                                                                   "2026-01-01;Пренос;0,0162;0,0162;без ДДС\r\n"))
                                            << false;
    QTest::newRow("line feeds alone") << QByteArray("2025-07-01;0,1372;0,0781\n2026-01-01;0,14;0,08\n") << true;
    QTest::newRow("a point and a trailing zero") << QByteArray("2025-07-01;0.13720;0,0781\r\n") << true;
    QTest::newRow("a date without its zeros") << QByteArray("2025-7-1;0,1372;0,0781\r\n") << true;
    QTest::newRow("blanks and a last separator") << QByteArray("2025-07-01; 0,1372 ;0,0781;\r\n") << true;
    QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF" "2025-07-01;0,1372;0,0781\r\n") << true;
    QTest::newRow("no line end at the end") << QByteArray("2025-07-01;0,1372;0,0781") << true;
}

// Lines no one edited, which the store would write in another form: the first store keeps
// the file as it was, and says why.
void PriceListDocumentTest::handWrittenFormIsKeptByTheFirstStore()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, kept);
    writeAll(path(), file);
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    QVERIFY(!document.list().rows.isEmpty());
    QList<PriceRow> rows = document.list().rows;
    // Appending the newest row changes nothing above it. Any reformatting therefore comes from the
    // lines as they were read.
    rows.append(row(QDate(2027, 1, 1), "0,2", "0,1")); // the one edit

    const PriceListDocument::StoreResult stored = document.store(rows);
    QVERIFY(stored.ok);
    QCOMPARE(stored.backedUp, kept);
    QCOMPARE(stored.reformatted, kept);
    QVERIFY(!stored.changedMeanwhile && !stored.recoded);
    // Only when the form changed is there a backup, and it must equal the hand-written bytes.
    if (kept)
        QCOMPARE(readAll(stored.backupPath), file);
    QVERIFY(readAll(path()).endsWith("2027-01-01;0,2;0,1\r\n"));
    // The file is now in the program's own form, so a second identical store backs nothing up.
    const PriceListDocument::StoreResult again = document.store(rows);
    QVERIFY(again.ok && !again.backedUp);
}

void PriceListDocumentTest::storeMakesTheFolderOfAnInstalledCopy()
{
    // Neither folder exists yet. store must create them before writing the file.
    const QString nested = m_dir->filePath(QStringLiteral("data/Smetka/Ceni.txt"));
    PriceListDocument document(nested);
    QVERIFY(!document.load().failed());
    QVERIFY(document.store({row(QDate(2026, 1, 1), "0,14", "0,08")}).ok);
    QCOMPARE(readAll(nested), QByteArray("2026-01-01;0,14;0,08\r\n"));
}

void PriceListDocumentTest::changedMeanwhileIsBackedUpFirst()
{
    writeAll(path(), twoRows);
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    const QByteArray typedElsewhere("2026-01-01;0,14;0,08\r\n2026-03-01;0,145;0,082\r\n");
    // The file is rewritten after load, so store finds bytes different from those it read.
    writeAll(path(), typedElsewhere);

    const PriceListDocument::StoreResult stored = document.store({row(QDate(2026, 1, 1), "0,14", "0,08")});
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    QCOMPARE(QFileInfo(stored.backupPath).fileName(), QStringLiteral("Ceni.bak"));
    // The backup is of the file as found at store time, not of the file as loaded.
    QCOMPARE(readAll(stored.backupPath), typedElsewhere);
    QVERIFY(readAll(path()).startsWith("2026-01-01;0,14;0,08\r\n"));
    // The row typed elsewhere is merged in, not left in the backup only.
    QCOMPARE(readAll(path()), typedElsewhere);
    // othersKept names the dates whose rows were taken from the other copy's file.
    QCOMPARE(document.othersKept(), QList<QDate>{QDate(2026, 3, 1)});
}

void PriceListDocumentTest::anotherCopysRowsAreMergedByDate_data()
{
    QTest::addColumn<QByteArray>("read");   // the file when this copy read it
    QTest::addColumn<QByteArray>("other");  // the file another copy stored meanwhile
    QTest::addColumn<QList<PriceRow>>("rows"); // the rows this copy stores
    QTest::addColumn<QByteArray>("merged");
    QTest::addColumn<QList<QDate>>("othersKept");
    // For example, in "the same row changed in both", January was 0,14 when read, 0,2 there and
    // 0,3 here. The stored value is 0,3 and January is listed as replaced.
    QTest::addColumn<QList<QDate>>("replaced"); // changed in both, stored as this copy has it

    const QDate jan(2026, 1, 1);
    const QDate mar(2026, 3, 1);
    const QDate jul(2026, 7, 1);
    // The common starting file: a comment, then January and July rows.
    const QByteArray read("# c\r\n2026-01-01;0,14;0,08\r\n2026-07-01;0,15;0,085\r\n");
    QTest::newRow("each added a row")
        << read << QByteArray("# c\r\n2026-01-01;0,14;0,08\r\n2026-03-01;0,145;0,082\r\n2026-07-01;0,15;0,085\r\n")
        << QList<PriceRow>{row(jan, "0,14", "0,08"), row(jul, "0,15", "0,085"), row(QDate(2026, 9, 1), "0,16", "0,09")}
        << QByteArray("# c\r\n2026-01-01;0,14;0,08\r\n2026-03-01;0,145;0,082\r\n2026-07-01;0,15;0,085\r\n"
                      "2026-09-01;0,16;0,09\r\n")
        << QList<QDate>{mar} << QList<QDate>{};
    QTest::newRow("a row changed there, another here")
        << read << QByteArray("# c\r\n2026-01-01;0,2;0,1;там\r\n2026-07-01;0,15;0,085\r\n")
        << QList<PriceRow>{row(jan, "0,14", "0,08"), row(jul, "0,3", "0,2")}
        << utf8(QStringLiteral("# c\r\n2026-01-01;0,2;0,1;там\r\n2026-07-01;0,3;0,2\r\n")) << QList<QDate>{jan} << QList<QDate>{};
    QTest::newRow("the same row changed in both: this copy's")
        << read << QByteArray("# c\r\n2026-01-01;0,2;0,1\r\n2026-07-01;0,15;0,085\r\n")
        << QList<PriceRow>{row(jan, "0,3", "0,2"), row(jul, "0,15", "0,085")}
        << QByteArray("# c\r\n2026-01-01;0,3;0,2\r\n2026-07-01;0,15;0,085\r\n") << QList<QDate>{}
        << QList<QDate>{jan};
    QTest::newRow("the same row changed alike in both")
        << read << QByteArray("# c\r\n2026-01-01;0,3;0,2\r\n2026-07-01;0,15;0,085\r\n")
        << QList<PriceRow>{row(jan, "0,3", "0,2"), row(jul, "0,15", "0,085")}
        << QByteArray("# c\r\n2026-01-01;0,3;0,2\r\n2026-07-01;0,15;0,085\r\n") << QList<QDate>{} << QList<QDate>{};
    QTest::newRow("the same date added in both")
        << read << QByteArray("# c\r\n2026-01-01;0,14;0,08\r\n2026-03-01;0,145;0,082\r\n2026-07-01;0,15;0,085\r\n")
        << QList<PriceRow>{row(jan, "0,14", "0,08"), row(mar, "0,146", "0,083"), row(jul, "0,15", "0,085")}
        << QByteArray("# c\r\n2026-01-01;0,14;0,08\r\n2026-03-01;0,146;0,083\r\n2026-07-01;0,15;0,085\r\n")
        << QList<QDate>{} << QList<QDate>{mar};
    QTest::newRow("removed here, untouched there")
        << read << QByteArray("# c\r\n2026-01-01;0,14;0,08\r\n2026-03-01;0,145;0,082\r\n2026-07-01;0,15;0,085\r\n")
        << QList<PriceRow>{row(jul, "0,15", "0,085")}
        << QByteArray("# c\r\n2026-03-01;0,145;0,082\r\n2026-07-01;0,15;0,085\r\n") << QList<QDate>{mar} << QList<QDate>{};
    // This copy dropped January, but the other copy changed it to 0,2. The change wins, and
    // January appears in othersKept.
    QTest::newRow("removed here, changed there: the other's stays")
        << read << QByteArray("2026-01-01;0,2;0,1\r\n2026-07-01;0,15;0,085\r\n")
        << QList<PriceRow>{row(jul, "0,15", "0,085")}
        << QByteArray("2026-01-01;0,2;0,1\r\n2026-07-01;0,15;0,085\r\n") << QList<QDate>{jan} << QList<QDate>{};
    // The other copy dropped July and this copy left July untouched, so July stays gone and is not
    // listed anywhere.
    QTest::newRow("removed there, untouched here")
        << read << QByteArray("# c\r\n2026-01-01;0,14;0,08\r\n")
        << QList<PriceRow>{row(jan, "0,14", "0,08"), row(jul, "0,15", "0,085")}
        << QByteArray("# c\r\n2026-01-01;0,14;0,08\r\n") << QList<QDate>{} << QList<QDate>{};
    // An empty read means no file existed at load. Every row found at store time came from the
    // other copy.
    QTest::newRow("made there where there was none")
        << QByteArray() << QByteArray("2026-03-01;0,145;0,082\r\n")
        << QList<PriceRow>{row(jan, "0,14", "0,08")}
        << QByteArray("2026-01-01;0,14;0,08\r\n2026-03-01;0,145;0,082\r\n") << QList<QDate>{mar} << QList<QDate>{};
}

void PriceListDocumentTest::anotherCopysRowsAreMergedByDate()
{
    QFETCH(QByteArray, read);
    QFETCH(QByteArray, other);
    QFETCH(QList<PriceRow>, rows);
    QFETCH(QByteArray, merged);
    QFETCH(QList<QDate>, othersKept);
    QFETCH(QList<QDate>, replaced);

    // The empty case writes nothing, so load sees a missing file.
    if (!read.isEmpty())
        writeAll(path(), read);
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    // The other copy's bytes replace the file between load and store.
    writeAll(path(), other);

    const PriceListDocument::StoreResult stored = document.tryStore(rows);
    QVERIFY(stored.ok);
    QVERIFY(stored.changedMeanwhile);
    QCOMPARE(readAll(stored.backupPath), other);
    QCOMPARE(readAll(path()), merged);
    QCOMPARE(document.othersKept(), othersKept);
    QCOMPARE(document.othersReplaced(), replaced);
    // The list as stored is the one the window shows next.
    QCOMPARE(serialisePriceList(document.list()), merged);
}

void PriceListDocumentTest::linesReadAsWindows1251AreBackedUp()
{
    // One line is valid UTF-8. The next carries bytes in another encoding, and each line is
    // decoded on its own.
    const QByteArray mixed = utf8(QStringLiteral("2026-01-01;0,14;0,08;Решение\r\n"))
                             + QByteArray("# \xF1\xF2\xE0\xF0\xE0\r\n"); // "# стара" in Windows-1251
    writeAll(path(), mixed);
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    QCOMPARE(document.list().rows.constFirst().note(), QStringLiteral("Решение"));
    // The encoded line is read as a kept line, not as a row.
    QCOMPARE(document.list().kept.constFirst().text, QStringLiteral("# стара"));

    // Stored without an edit: the text is UTF-8 now, and the bytes as they were are kept.
    const PriceListDocument::StoreResult stored = document.store(document.list().rows);
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    // recoded reports that the written text is UTF-8 where the bytes read were not.
    QVERIFY(stored.recoded);
    QCOMPARE(readAll(stored.backupPath), mixed);
    // The kept comment now stands above the rows, as in the other stores.
    QCOMPARE(readAll(path()), utf8(QStringLiteral("# стара\r\n2026-01-01;0,14;0,08;Решение\r\n")));
}

void PriceListDocumentTest::supersededRowRemovedStaysRemoved()
{
    // Two lines carry the date 2026-01-01, yet load gives two rows, so one January line stands in
    // place of the other.
    writeAll(path(), utf8(QStringLiteral("2026-01-01;0,10;0,05;стара\n2026-07-01;0,15;0,085\n"
                                         "2026-01-01;0,14;0,08;нова\n")));
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    QCOMPARE(document.list().rows.size(), 2);
    // The lines it drops are kept in the backup, the file as it was.
    const QByteArray before = readAll(path());
    // Only July is stored, so both January lines must go.
    const PriceListDocument::StoreResult stored = document.store({row(QDate(2026, 7, 1), "0,15", "0,085")});
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    QVERIFY(!stored.changedMeanwhile && !stored.recoded);
    QCOMPARE(readAll(stored.backupPath), before);

    QVERIFY(!document.load().failed());
    QCOMPARE(document.list().rows.size(), 1);
    // After reloading, no price is in force in February, so the dropped January line did not come
    // back.
    QCOMPARE(document.list().inForce(QDate(2026, 2, 1)), nullptr);
    QCOMPARE(readAll(path()), QByteArray("2026-07-01;0,15;0,085\r\n"));
}

void PriceListDocumentTest::lockedByAnotherCopyWritesNothing()
{
    writeAll(path(), twoRows);
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    // A short wait keeps the locked case quick.
    document.setLockTimeout(std::chrono::milliseconds(50));
    // Taking the document's own lock path here makes store find it held.
    QLockFile held(StoredFile::lockPath(path()));
    QVERIFY(held.tryLock());

    const PriceListDocument::StoreResult stored = document.store({row(QDate(2026, 1, 1), "0,2", "0,1")});
    QVERIFY(!stored.ok);
    // The refusal reports Locked and leaves the file byte for byte as before.
    QCOMPARE(stored.problem.cause, FileCause::Locked);
    QCOMPARE(readAll(path()), twoRows);

    held.unlock();
    // Once the lock is released, the same store succeeds.
    QVERIFY(document.store({row(QDate(2026, 1, 1), "0,2", "0,1")}).ok);
}

// Registers Hostile so that it can be a data column.
Q_DECLARE_METATYPE(Hostile)

void PriceListDocumentTest::unreadableFileIsNeverOverwritten_data()
{
    QTest::addColumn<Hostile>("kind");
    QTest::addColumn<FileCause>("cause");
    QTest::newRow("over 1 MB") << Hostile::Huge << FileCause::TooLarge;
    QTest::newRow("a folder") << Hostile::Folder << FileCause::Folder;
    QTest::newRow("a named pipe") << Hostile::Fifo << FileCause::NotRegular;
    // Bytes of no list at all are read, every line kept as not understood.
    QTest::newRow("binary garbage") << Hostile::Garbage << FileCause::None;
}

void PriceListDocumentTest::unreadableFileIsNeverOverwritten()
{
    QFETCH(Hostile, kind);
    QFETCH(FileCause, cause);
    QByteArray before;
    // makeHostile returns false when the platform cannot make this kind of file, and the case is
    // skipped.
    if (!makeHostile(path(), kind, PriceListDocument::maximumFileSize, before))
        QSKIP("Windows has no named pipes among a folder's files");

    PriceListDocument document(path());
    const FileProblem loaded = document.load();
    QCOMPARE(loaded.cause, cause);
    if (kind == Hostile::Garbage) {
        QVERIFY(document.list().rows.isEmpty());
        QVERIFY(!document.list().unrecognised().isEmpty());
        QCOMPARE(readAll(path()), before); // read, never written
        return;
    }
    QVERIFY(document.list().rows.isEmpty());
    // store refuses at the UnreadableAtLoading step and repeats the cause from load, without
    // touching the path.
    const PriceListDocument::StoreResult stored = document.store({row(QDate(2026, 1, 1), "0,14", "0,08")});
    QVERIFY(!stored.ok);
    QCOMPARE(stored.failedStep, KeptFile::Step::UnreadableAtLoading);
    QCOMPARE(stored.problem.cause, cause);
    if (kind == Hostile::Huge)
        QCOMPARE(readAll(path()), before);
    else
        QCOMPARE(QFileInfo(path()).isDir(), kind == Hostile::Folder);
    // No lock file remains afterwards.
    QVERIFY(!QFile::exists(StoredFile::lockPath(path())));
}

// Runs with a non-GUI application object, since no widgets are used.
QTEST_GUILESS_MAIN(PriceListDocumentTest)
#include "tst_pricelistdocument.moc"
