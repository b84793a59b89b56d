/*
 * Checks how the current home is picked from a list of homes and how its name is kept in a small
 * text file in the data folder. choose is driven by a table of home lists, a remembered name and
 * an asked name, and must give an index plus whether the asked name was unknown. remember and
 * remembered are checked against the bytes on disk, including that writing an unchanged name
 * leaves the file untouched. remembered must give nothing for a file it cannot read, so that
 * choose falls back to the first home.
 */
#include "homes/currenthome.h"
#include "testfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Homes;

namespace {

// Builds homes whose folder is their name; choose is only checked on names here, so the folder
// just has to be filled.
QList<Home> homes(const QStringList &names)
{
    QList<Home> list;
    for (const QString &name : names) {
        Home home;
        home.name = name;
        home.folder = name;
        list.append(home);
    }
    return list;
}

} // namespace

class CurrentHomeTest : public QObject
{
    Q_OBJECT

private slots:
    void choose_data();
    void choose();
    void remembersTheNameWrittenOnlyWhenItChanges();
    void unreadableFileRemembersNothing_data();
    void unreadableFileRemembersNothing();
};

void CurrentHomeTest::choose_data()
{
    QTest::addColumn<QStringList>("homes");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<qsizetype>("index");
    QTest::addColumn<bool>("askedUnknown");

    const QStringList three{QStringLiteral("Апартамент"), QStringLiteral("Вила"), QStringLiteral("Гараж")};
    QTest::newRow("nothing remembered or asked") << three << QString() << QString() << qsizetype(0) << false;
    QTest::newRow("remembered") << three << QStringLiteral("Гараж") << QString() << qsizetype(2) << false;
    QTest::newRow("remembered, letter case aside") << three << QStringLiteral("гараж") << QString() << qsizetype(2) << false;
    // A remembered name that is no longer listed falls back to row 0 without setting askedUnknown,
    // which only an asked name can set.
    QTest::newRow("remembered one gone") << three << QStringLiteral("Къща") << QString() << qsizetype(0) << false;
    QTest::newRow("asked over remembered") << three << QStringLiteral("Гараж") << QStringLiteral("вИЛА") << qsizetype(1)
                                           << false;
    // An unknown asked name sets askedUnknown and falls back to the remembered Гараж, row 2, not
    // to the first row.
    QTest::newRow("asked unknown: the remembered one")
        << three << QStringLiteral("Гараж") << QStringLiteral("Къща") << qsizetype(2) << true;
    QTest::newRow("asked unknown, nothing remembered")
        << three << QString() << QStringLiteral("Къща") << qsizetype(0) << true;
    // With an empty list the index is -1 and the asked name counts as unknown, even though it
    // equals the remembered one.
    QTest::newRow("no homes") << QStringList{} << QStringLiteral("Вила") << QStringLiteral("Вила") << qsizetype(-1) << true;
}

void CurrentHomeTest::choose()
{
    QFETCH(QStringList, homes);
    QFETCH(QString, remembered);
    QFETCH(QString, asked);
    QFETCH(qsizetype, index);
    QFETCH(bool, askedUnknown);
    const CurrentHome::Choice choice = CurrentHome::choose(::homes(homes), remembered, asked);
    QCOMPARE(choice.index, index);
    QCOMPARE(choice.askedUnknown, askedUnknown);
}

void CurrentHomeTest::remembersTheNameWrittenOnlyWhenItChanges()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = CurrentHome::fileIn(dir.path());
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Obekt.txt"));
    // A file that does not exist yet remembers nothing, giving an empty name.
    QCOMPARE(CurrentHome::remembered(path), QString());

    QVERIFY(!CurrentHome::remember(path, QStringLiteral("Вила")).failed());
    // The name is written as UTF-8 ending in CRLF, with no byte-order mark in front.
    QCOMPARE(readAll(path), QStringLiteral("Вила\r\n").toUtf8());
    QCOMPARE(CurrentHome::remembered(path), QStringLiteral("Вила"));

    // The same name again leaves the file alone: an old time on it shows it was not replaced.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    QVERIFY(!CurrentHome::remember(path, QStringLiteral(" Вила ").trimmed()).failed());
    // remember must compare with what the file already holds and skip the write; a rewrite would
    // move the modification time away from the old time set above.
    QCOMPARE(QFileInfo(path).lastModified(), old);

    QVERIFY(!CurrentHome::remember(path, QStringLiteral("Гараж")).failed());
    QCOMPARE(CurrentHome::remembered(path), QStringLiteral("Гараж"));

    // A file typed by hand: a mark, blanks, LF, a second line.
    writeAll(path, QByteArray("\xEF\xBB\xBF ") + QStringLiteral("Апартамент \nнещо\n").toUtf8());
    // remembered drops a leading UTF-8 mark and surrounding blanks, and reads only the first line,
    // whatever its line ending.
    QCOMPARE(CurrentHome::remembered(path), QStringLiteral("Апартамент"));
}

void CurrentHomeTest::unreadableFileRemembersNothing_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("over 4 KB") << false;
    QTest::newRow("a folder") << true;
}

void CurrentHomeTest::unreadableFileRemembersNothing()
{
    QFETCH(bool, folder);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = CurrentHome::fileIn(dir.path());
    // Both cases leave nothing readable at the path: a folder with the file's name, or a file
    // padded with blanks past maximumFileSize.
    if (folder)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Obekt.txt")));
    else
        writeAll(path, QByteArray("Вила") + QByteArray(CurrentHome::maximumFileSize, ' '));
    QCOMPARE(CurrentHome::remembered(path), QString());
    // With nothing remembered and nothing asked, choose takes row 0, even though Вила, the name
    // the oversized file begins with, is listed in row 1.
    QCOMPARE(CurrentHome::choose(homes({QStringLiteral("А"), QStringLiteral("Вила")}), CurrentHome::remembered(path), {})
                 .index,
             qsizetype(0));
}

QTEST_GUILESS_MAIN(CurrentHomeTest)
#include "tst_currenthome.moc"
