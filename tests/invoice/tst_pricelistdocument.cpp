#include "core/storedfile.h"
#include "invoice/pricelistdocument.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Invoice;
using Money::Decimal;

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

const QByteArray twoRows = utf8(QStringLiteral("# Цени на тока\r\n"
                                               "2026-01-01;0,14;0,08;Решение Ц-1\r\n"
                                               "тук нещо не е цена\r\n"
                                               "2026-07-01;0,15;0,085\r\n"));

PriceRow row(QDate from, const char *day, const char *night, const QString &note = QString())
{
    return {from, *Decimal::parse(QString::fromLatin1(day)), *Decimal::parse(QString::fromLatin1(night)), note, 0};
}

} // namespace

class PriceListDocumentTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { m_dir.reset(); }

    void missingFileIsAnEmptyList();
    void storesRowsAfterTheKeptLines();
    void storeMakesTheFolderOfAnInstalledCopy();
    void changedMeanwhileIsBackedUpFirst();
    void lockedByAnotherCopyWritesNothing();
    void unreadableFileIsNeverOverwritten_data();
    void unreadableFileIsNeverOverwritten();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("Ceni.txt")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void PriceListDocumentTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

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
    QVERIFY(!stored.backedUp);
    QCOMPARE(readAll(path()), utf8(QStringLiteral("# Цени на тока\r\nтук нещо не е цена\r\n"
                                                  "2025-07-01;0,27;0,16;Ц-25\r\n2026-07-01;0,15;0,085\r\n")));
    QCOMPARE(document.list().rows.size(), 2);

    // A second store of its own writing backs nothing up.
    QVERIFY(document.store(rows).ok);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Ceni.txt")});
}

void PriceListDocumentTest::storeMakesTheFolderOfAnInstalledCopy()
{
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
    writeAll(path(), typedElsewhere);

    const PriceListDocument::StoreResult stored = document.store({row(QDate(2026, 1, 1), "0,14", "0,08")});
    QVERIFY(stored.ok);
    QVERIFY(stored.backedUp);
    QCOMPARE(QFileInfo(stored.backupPath).fileName(), QStringLiteral("Ceni.bak"));
    QCOMPARE(readAll(stored.backupPath), typedElsewhere);
    QVERIFY(readAll(path()).endsWith("2026-01-01;0,14;0,08\r\n"));
}

void PriceListDocumentTest::lockedByAnotherCopyWritesNothing()
{
    writeAll(path(), twoRows);
    PriceListDocument document(path());
    QVERIFY(!document.load().failed());
    document.setLockTimeout(std::chrono::milliseconds(50));
    QLockFile held(StoredFile::lockPath(path()));
    QVERIFY(held.tryLock());

    const PriceListDocument::StoreResult stored = document.store({row(QDate(2026, 1, 1), "0,2", "0,1")});
    QVERIFY(!stored.ok);
    QCOMPARE(stored.problem.cause, FileCause::Locked);
    QCOMPARE(readAll(path()), twoRows);

    held.unlock();
    QVERIFY(document.store({row(QDate(2026, 1, 1), "0,2", "0,1")}).ok);
}

enum class Hostile { Garbage, Huge, Fifo, Folder };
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
    switch (kind) {
    case Hostile::Huge:
        before = QByteArray(PriceListDocument::maximumFileSize + 1, 'x');
        writeAll(path(), before);
        break;
    case Hostile::Garbage:
        for (int i = 0; i < 4096; ++i)
            before += char((i * 7919) % 256);
        writeAll(path(), before);
        break;
    case Hostile::Folder:
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Ceni.txt")));
        break;
    case Hostile::Fifo:
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        break;
#else
        QSKIP("Windows has no named pipes among a folder's files");
#endif
    }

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
    const PriceListDocument::StoreResult stored = document.store({row(QDate(2026, 1, 1), "0,14", "0,08")});
    QVERIFY(!stored.ok);
    QCOMPARE(stored.failedStep, KeptFile::Step::UnreadableAtLoading);
    QCOMPARE(stored.problem.cause, cause);
    if (kind == Hostile::Huge)
        QCOMPARE(readAll(path()), before);
    else
        QCOMPARE(QFileInfo(path()).isDir(), kind == Hostile::Folder);
    QVERIFY(!QFile::exists(StoredFile::lockPath(path())));
}

QTEST_GUILESS_MAIN(PriceListDocumentTest)
#include "tst_pricelistdocument.moc"
