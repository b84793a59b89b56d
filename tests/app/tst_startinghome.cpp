/*
 * Checks how StartingHome picks the home a run opens on, and how it reads the home asked for on
 * the command line. Each row of the first test writes the list of homes and the remembered home
 * into a fresh temporary data folder. It then calls StartingHome::choose with the installed files
 * and compares the resulting archive and price-list paths, the home name and whether a notice was
 * made. The second test passes argument lists to StartingHome::askedHome and compares the name it
 * returns.
 */
#include "app/startinghome.h"
#include "testfiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The home a run starts on, from the list of homes, the one chosen last and the command line.
class StartingHomeTest : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheHomeAskedRememberedOrFirst_data();
    void startsOnTheHomeAskedRememberedOrFirst();
    void readsTheAskedHomeFromTheCommandLine_data();
    void readsTheAskedHomeFromTheCommandLine();
};

void StartingHomeTest::startsOnTheHomeAskedRememberedOrFirst_data()
{
    QTest::addColumn<QByteArray>("homes");      // Obekti.txt; none when empty
    QTest::addColumn<QByteArray>("remembered"); // Obekt.txt; none when empty
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("folder"); // where the archive and the price list are, "." for the data folder
    // An empty name is expected whenever the list is missing, cannot be read or holds only the
    // data folder.
    QTest::addColumn<QString>("homeName");
    QTest::addColumn<bool>("notice");

    // Each line of the list is a name and a folder joined by a semicolon, with CRLF endings; the
    // folder is relative to the data folder, and "." is the data folder itself.
    const QByteArray villa = QStringLiteral("Вила;Обекти/Вила\r\n").toUtf8();
    const QByteArray flatAndVilla = QStringLiteral("Апартамент;.\r\nВила;Обекти/Вила\r\n").toUtf8();
    const QByteArray rememberVilla = QStringLiteral("Вила\r\n").toUtf8();
    // One home, the data folder: the files and titles it always had.
    QTest::newRow("no list") << QByteArray() << QByteArray() << QString() << u"."_s << QString() << false;
    QTest::newRow("no list, a home asked for") << QByteArray() << QByteArray() << u"Вила"_s << u"."_s << QString()
                                               << true;
    QTest::newRow("the data folder alone") << QStringLiteral("Апартамент;.\r\n").toUtf8() << QByteArray() << QString()
                                           << u"."_s << QString() << false;
    // The data folder comes first, under its own name when the list does not hold it.
    QTest::newRow("a villa, nothing chosen") << villa << QByteArray() << QString() << u"."_s
                                             << u"Основен обект"_s << false;
    // The asked name is matched regardless of case: "вила" still picks the entry "Вила", and the
    // name is reported as the list spells it.
    QTest::newRow("a villa asked for, letter case aside")
        << villa << QByteArray() << u"вила"_s << u"Обекти/Вила"_s << u"Вила"_s << false;
    QTest::newRow("a villa chosen last") << villa << rememberVilla << QString() << u"Обекти/Вила"_s << u"Вила"_s
                                         << false;
    // The asked home outranks the remembered one, so the remembered villa is passed over for the
    // flat, whose folder "." is the data folder.
    QTest::newRow("asked before remembered") << flatAndVilla << rememberVilla << u"Апартамент"_s << u"."_s
                                             << u"Апартамент"_s << false;
    // An asked name missing from the list falls back to the remembered villa and adds a notice.
    QTest::newRow("an unknown home asked for") << flatAndVilla << rememberVilla << u"Къща"_s << u"Обекти/Вила"_s
                                               << u"Вила"_s << true;
    QTest::newRow("the flat first") << flatAndVilla << QByteArray() << QString() << u"."_s << u"Апартамент"_s
                                    << false;
    // Too large to be read: the data folder's home, and the start says why.
    QTest::newRow("a list that is no list") << QByteArray(2 * 1024 * 1024, ';') << rememberVilla << QString()
                                            << u"."_s << QString() << true;
}

void StartingHomeTest::startsOnTheHomeAskedRememberedOrFirst()
{
    QFETCH(QByteArray, homes);
    QFETCH(QByteArray, remembered);
    QFETCH(QString, asked);
    QFETCH(QString, folder);
    QFETCH(QString, homeName);
    QFETCH(bool, notice);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QDir dir(data.path());
    if (!homes.isEmpty())
        writeAll(dir.filePath(u"Obekti.txt"_s), homes);
    if (!remembered.isEmpty())
        writeAll(dir.filePath(u"Obekt.txt"_s), remembered);
    // The installed archive and price list sit in the data folder itself; choose is expected to
    // move them into the chosen home's folder and keep the help document and data folder as given.
    const Shell::Files installed{dir.filePath(u"Archiv.txt"_s), dir.filePath(u"Ceni.txt"_s),
                                 u"/usr/share/smetka/Ruvek.RTF"_s, data.path()};

    const StartingHome::Start start = StartingHome::choose(installed, asked);
    // cleanPath drops the trailing "/." so that folder "." yields the same paths as the data
    // folder; for example "<tmp>/." becomes "<tmp>".
    const QDir home(QDir::cleanPath(dir.filePath(folder)));
    QCOMPARE(start.files.archive, home.filePath(u"Archiv.txt"_s));
    QCOMPARE(start.files.priceList, home.filePath(u"Ceni.txt"_s));
    QCOMPARE(start.files.helpDocument, installed.helpDocument);
    QCOMPARE(start.files.dataFolder, data.path());
    QCOMPARE(start.homeName, homeName);
    QCOMPARE(!start.notice.isEmpty(), notice);
    if (notice) {
        // With nothing asked, a notice is expected only for the unreadable list, so it must name
        // the list file; otherwise it must name the asked home.
        QVERIFY2(start.notice.contains(asked.isEmpty() ? u"Obekti.txt“ не могат да бъдат прочетени"_s : asked), qPrintable(start.notice));
        QVERIFY2(start.notice.endsWith(u"Програмата работи с обект „Основен обект“."_s)
                     || start.notice.endsWith(u"Програмата работи с обект „%1“."_s.arg(homeName)),
                 qPrintable(start.notice));
    }
    // Choosing reads only: nothing is made or written.
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             int(!homes.isEmpty()) + int(!remembered.isEmpty()));
}

void StartingHomeTest::readsTheAskedHomeFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("asked");
    QTest::newRow("none") << QStringList{u"smetka"_s} << QString();
    QTest::newRow("--obekt NAME") << QStringList{u"smetka"_s, u"--obekt"_s, u"Вила"_s} << u"Вила"_s;
    QTest::newRow("--obekt=NAME") << QStringList{u"smetka"_s, u"--obekt=Вила на морето"_s} << u"Вила на морето"_s;
    // The short form -o is accepted too, and blanks around the value are trimmed away.
    QTest::newRow("-o NAME, blanks around") << QStringList{u"smetka"_s, u"-o"_s, u" Вила "_s} << u"Вила"_s;
    QTest::newRow("beside what it does not know")
        << QStringList{u"smetka"_s, u"--nonsense"_s, u"-o"_s, u"Вила"_s, u"file.txt"_s} << u"Вила"_s;
}

void StartingHomeTest::readsTheAskedHomeFromTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, asked);
    QCOMPARE(StartingHome::askedHome(arguments), asked);
}

QTEST_GUILESS_MAIN(StartingHomeTest)
#include "tst_startinghome.moc"
