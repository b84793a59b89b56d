#include "core/fileproblem.h"
#include "invoice/pricelistaccess.h"
#include "invoice/pricelistdocument.h"
#include "hostilefiles.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Invoice;

namespace {

const QByteArray oneRow = QByteArrayLiteral("2026-01-01;0,14;0,08\r\n");
const QByteArray twoRows = QByteArrayLiteral("# prices\r\n2026-01-01;0,14;0,08\r\n2026-07-01;0,15;0,085\r\n");

// The dates of the rows read, which tell one file's contents from another's.
QList<QDate> datesOf(const PriceListRead &read)
{
    QList<QDate> dates;
    for (const PriceRow &row : read.list.rows)
        dates << row.from;
    return dates;
}

// The read the access delivers from its worker thread, waited for.
PriceListRead loadedBy(PriceListAccess &access)
{
    QSignalSpy loaded(&access, &PriceListAccess::loaded);
    access.load();
    if (!loaded.wait(5000))
        qFatal("the price list was not read");
    return loaded.takeLast().at(0).value<PriceListRead>();
}

} // namespace

Q_DECLARE_METATYPE(Hostile)

class PriceListAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void readGivesTheRows_data();
    void readGivesTheRows();
    void unreadableFileGivesItsProblem_data();
    void unreadableFileGivesItsProblem();
    void loadAskedWhileReadingEndsWithTheNewestFile();
    void changeOnDiskGivesChanged_data();
    void changeOnDiskGivesChanged();
    void fileReplacedStaysWatched();

private:
    QString path() const { return m_dir->filePath(QStringLiteral("Ceni.txt")); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void PriceListAccessTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void PriceListAccessTest::readGivesTheRows_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file
    QTest::addColumn<QList<QDate>>("dates");
    QTest::newRow("two rows and a comment") << twoRows << QList<QDate>{{2026, 1, 1}, {2026, 7, 1}};
    QTest::newRow("one row") << oneRow << QList<QDate>{{2026, 1, 1}};
    QTest::newRow("no file yet") << QByteArray() << QList<QDate>{};
}

// The read on the calling thread and the one on the worker give the same rows, and no problem.
void PriceListAccessTest::readGivesTheRows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QDate>, dates);
    if (!bytes.isEmpty())
        writeAll(path(), bytes);
    PriceListAccess access(path());
    QCOMPARE(access.path(), path());

    const PriceListRead read = access.read();
    QCOMPARE(read.problem.cause, FileCause::None);
    QCOMPARE(datesOf(read), dates);
    const PriceListRead loaded = loadedBy(access);
    QCOMPARE(loaded.problem.cause, FileCause::None);
    QCOMPARE(datesOf(loaded), dates);
    QVERIFY(!access.isLoading());
}

void PriceListAccessTest::unreadableFileGivesItsProblem_data()
{
    QTest::addColumn<Hostile>("kind");
    QTest::addColumn<FileCause>("cause");
    QTest::newRow("over 1 MB") << Hostile::Huge << FileCause::TooLarge;
    QTest::newRow("a folder") << Hostile::Folder << FileCause::Folder;
    QTest::newRow("a named pipe") << Hostile::Fifo << FileCause::NotRegular;
}

// What stands in the file's place is named by both reads, with no rows, and the file's path.
void PriceListAccessTest::unreadableFileGivesItsProblem()
{
    QFETCH(Hostile, kind);
    QFETCH(FileCause, cause);
    QByteArray bytes;
    if (!makeHostile(path(), kind, PriceListDocument::maximumFileSize, bytes))
        QSKIP("the system has no such file");
    PriceListAccess access(path());

    for (const PriceListRead &read : {access.read(), loadedBy(access)}) {
        QCOMPARE(read.problem.cause, cause);
        QCOMPARE(QDir::cleanPath(read.problem.path), QDir::cleanPath(path()));
        QVERIFY(read.list.rows.isEmpty());
    }
}

// A read asked for while one runs is not lost: the last result is the file as it now is.
void PriceListAccessTest::loadAskedWhileReadingEndsWithTheNewestFile()
{
    writeAll(path(), oneRow);
    PriceListAccess access(path());
    QSignalSpy loaded(&access, &PriceListAccess::loaded);
    access.load();
    writeAll(path(), twoRows);
    access.load();
    QTRY_VERIFY(!access.isLoading() && !loaded.isEmpty());
    QCOMPARE(datesOf(loaded.last().at(0).value<PriceListRead>()), (QList<QDate>{{2026, 1, 1}, {2026, 7, 1}}));
}

void PriceListAccessTest::changeOnDiskGivesChanged_data()
{
    QTest::addColumn<bool>("existed");
    QTest::addColumn<QByteArray>("written"); // empty: removed
    QTest::newRow("edited") << true << twoRows;
    QTest::newRow("made") << false << twoRows;
    QTest::newRow("removed") << true << QByteArray();
}

// An edit, a new file and a removal outside the program each give changed().
void PriceListAccessTest::changeOnDiskGivesChanged()
{
    QFETCH(bool, existed);
    QFETCH(QByteArray, written);
    if (existed)
        writeAll(path(), oneRow);
    PriceListAccess access(path());
    QSignalSpy changed(&access, &PriceListAccess::changed);

    if (written.isEmpty())
        QVERIFY(QFile::remove(path()));
    else
        writeAll(path(), written);
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(datesOf(access.read()).size(), written.isEmpty() ? 0 : 2);
}

// A file replaced by renaming another over it, as editors save, is still followed after.
void PriceListAccessTest::fileReplacedStaysWatched()
{
    writeAll(path(), oneRow);
    PriceListAccess access(path());
    QSignalSpy changed(&access, &PriceListAccess::changed);

    const QString saved = m_dir->filePath(QStringLiteral("Ceni.txt.new"));
    writeAll(saved, twoRows);
    QVERIFY(QFile::remove(path()));
    QVERIFY(QFile::rename(saved, path()));
    QTRY_VERIFY(!changed.isEmpty());
    QTRY_COMPARE(datesOf(loadedBy(access)).size(), 2);

    changed.clear();
    QFile file(path());
    QVERIFY(file.open(QIODevice::Append));
    QVERIFY(file.write("2027-01-01;0,16;0,09\r\n") > 0);
    file.close();
    QTRY_VERIFY(!changed.isEmpty());
    QCOMPARE(datesOf(access.read()).size(), 3);
}

QTEST_GUILESS_MAIN(PriceListAccessTest)
#include "tst_pricelistaccess.moc"
