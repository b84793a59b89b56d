/*
 * Tests Household on a temporary data folder: make writes the list file, builds a Household on the
 * data folder's own Archiv.txt and Ceni.txt, and names its current home with setCurrent. The tests
 * then switch homes, store or reread the list, and check the files worked on, the remembered
 * current-home file, the name for the titles, and how often each signal fires, counted with
 * QSignalSpy on currentChanged, homeNameChanged and listChanged.
 */
#include "homes/currenthome.h"
#include "homes/homelistdocument.h"
#include "homes/household.h"
#include "testfiles.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The household without a window: the homes of the list, the current one and its files, the
// name the titles carry, the files kept, and what it tells when the current home or the list
// changes.

using namespace Homes;

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// A flat in the data folder itself and a villa in a subfolder with three more fields filled.
const QByteArray flatAndVilla
    = utf8(QStringLiteral("Апартамент;.\r\nВила;Обекти/Вила;32Z1;3000123456;с. Баня, ул. Първа 1\r\n"));

Home home(const QString &name, const QString &folder)
{
    Home made;
    made.name = name;
    made.folder = folder;
    return made;
}

} // namespace

class HouseholdTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readsTheHomesOfTheList_data();
    void readsTheHomesOfTheList();
    void switchingWorksOnTheHomesFilesAndRemembersIt();
    void aHomeIsWorkedOnByItsNameAndFiles_data();
    void aHomeIsWorkedOnByItsNameAndFiles();
    void aStoredListRenamesTheCurrentHome_data();
    void aStoredListRenamesTheCurrentHome();
    void theTitlesNameTheHomeWhereThereAreSeveral();
    void keepsEveryHomesFiles();
    void findsTheCurrentHomeAmongTheHomes_data();
    void findsTheCurrentHomeAmongTheHomes();

private:
    // A path inside the temporary data folder; the name may include subfolders.
    QString dataFile(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    // A household on the data folder's own files, its current home named `current`.
    Household &make(const QByteArray &list, const QString &current);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Household> m_household;
};

void HouseholdTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void HouseholdTest::cleanup()
{
    m_household.reset();
    m_dir.reset();
}

// An empty list writes no file, so the household finds none; any earlier household is destroyed
// when the new one takes its place.
Household &HouseholdTest::make(const QByteArray &list, const QString &current)
{
    if (!list.isEmpty())
        writeAll(HomeListDocument::fileIn(m_dir->path()), list);
    m_household = std::make_unique<Household>(
        m_dir->path(), HomeFiles{dataFile(QStringLiteral("Archiv.txt")), dataFile(QStringLiteral("Ceni.txt"))});
    m_household->setCurrent(current);
    return *m_household;
}

void HouseholdTest::readsTheHomesOfTheList_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QStringList>("names");
    // A missing list still gives one home, the one for the data folder.
    QTest::newRow("no list") << QByteArray() << QStringList{QStringLiteral("Основен обект")};
    // The data folder's home is put before the listed villa.
    QTest::newRow("the data folder left out")
        << utf8(QStringLiteral("Вила;Обекти/Вила\r\n"))
        << QStringList{QStringLiteral("Основен обект"), QStringLiteral("Вила")};
    QTest::newRow("both") << flatAndVilla << QStringList{QStringLiteral("Апартамент"), QStringLiteral("Вила")};
}

void HouseholdTest::readsTheHomesOfTheList()
{
    QFETCH(QByteArray, list);
    QFETCH(QStringList, names);
    const Household &household = make(list, QStringLiteral("Основен обект"));
    QStringList read;
    for (const Home &home : household.homes())
        read << home.name;
    QCOMPARE(read, names);
}

void HouseholdTest::switchingWorksOnTheHomesFilesAndRemembersIt()
{
    Household &household = make(flatAndVilla, QStringLiteral("Апартамент"));
    QSignalSpy current(&household, &Household::currentChanged);
    QSignalSpy named(&household, &Household::homeNameChanged);
    QSignalSpy listed(&household, &Household::listChanged);
    // The files are the new home's by the time it is told.
    QString archiveWhenTold;
    // Reads the files inside the slot, which proves they have already changed when currentChanged
    // fires.
    connect(&household, &Household::currentChanged, this, [&] { archiveWhenTold = household.files().archive; });

    // Switching keeps the file names and puts them in the home's folder under the data folder.
    household.switchTo(home(QStringLiteral("Вила"), QStringLiteral("Обекти/Вила")));
    const QDir villa(dataFile(QStringLiteral("Обекти/Вила")));
    QCOMPARE(household.files().archive, villa.filePath(QStringLiteral("Archiv.txt")));
    QCOMPARE(household.files().priceList, villa.filePath(QStringLiteral("Ceni.txt")));
    QCOMPARE(archiveWhenTold, household.files().archive);
    QCOMPARE(household.current(), QStringLiteral("Вила"));
    // The remembered file holds just the name and CRLF.
    QCOMPARE(readAll(CurrentHome::fileIn(m_dir->path())), utf8(QStringLiteral("Вила\r\n")));
    QCOMPARE(current.size(), 1);
    QCOMPARE(named.size(), 1);
    QCOMPARE(household.homeName(), QStringLiteral("Вила"));
    // listChanged fires once too, carrying both homes of the list.
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed.first().first().value<QList<Home>>().size(), 2);
    // Nothing is made on disk but the remembered name.
    QVERIFY(!QDir(villa).exists());
}

void HouseholdTest::aHomeIsWorkedOnByItsNameAndFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("workedOn");
    // Only a match on both name and folder counts as the home worked on.
    QTest::newRow("the current home") << QStringLiteral("Апартамент") << QStringLiteral(".") << true;
    QTest::newRow("its name, another folder") << QStringLiteral("Апартамент") << QStringLiteral("Обекти/А") << false;
    QTest::newRow("its folder, another name") << QStringLiteral("Дом") << QStringLiteral(".") << false;
    QTest::newRow("another home") << QStringLiteral("Вила") << QStringLiteral("Обекти/Вила") << false;
}

void HouseholdTest::aHomeIsWorkedOnByItsNameAndFiles()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(bool, workedOn);
    const Household &household = make(flatAndVilla, QStringLiteral("Апартамент"));
    QCOMPARE(household.isWorkedOn(home(name, folder)), workedOn);
}

void HouseholdTest::aStoredListRenamesTheCurrentHome_data()
{
    QTest::addColumn<QString>("villa"); // the villa's name in the list as stored
    QTest::addColumn<QString>("name");  // the current home's as the window kept it
    QTest::addColumn<QString>("current");
    QTest::addColumn<QByteArray>("remembered");
    // The villa is renamed and the window kept the new name, so the current home takes it and
    // writes it down.
    QTest::newRow("renamed") << QStringLiteral("Къща") << QStringLiteral("Къща") << QStringLiteral("Къща")
                             << utf8(QStringLiteral("Къща\r\n"));
    // Nothing written: the name remembered is the one it had.
    QTest::newRow("not renamed") << QStringLiteral("Вила") << QStringLiteral("Вила") << QStringLiteral("Вила")
                                 << QByteArray("<unreadable>");
    // The window's name matches no home in the stored list, so the current name stays as it was.
    QTest::newRow("not in the list") << QStringLiteral("Къща") << QStringLiteral("Дом") << QStringLiteral("Вила")
                                     << QByteArray("<unreadable>");
}

void HouseholdTest::aStoredListRenamesTheCurrentHome()
{
    QFETCH(QString, villa);
    QFETCH(QString, name);
    QFETCH(QString, current);
    QFETCH(QByteArray, remembered);
    const QString list = QStringLiteral("Апартамент;.\r\n") + villa + QStringLiteral(";Обекти/Вила\r\n");
    Household &household = make(utf8(list), QStringLiteral("Вила"));
    QSignalSpy listed(&household, &Household::listChanged);
    // listStored is given the name the window kept for the current home.
    household.listStored(name);
    QCOMPARE(household.current(), current);
    QCOMPARE(household.homeName(), current);
    QCOMPARE(readAll(CurrentHome::fileIn(m_dir->path())), remembered);
    // Every row tells the list once, whether or not the current home changed.
    QCOMPARE(listed.size(), 1);
    // The files stay the home's own.
    QCOMPARE(household.files().archive, dataFile(QStringLiteral("Archiv.txt")));
}

void HouseholdTest::theTitlesNameTheHomeWhereThereAreSeveral()
{
    Household &household = make(utf8(QStringLiteral("Апартамент;.\r\n")), QStringLiteral("Апартамент"));
    QSignalSpy named(&household, &Household::homeNameChanged);
    // With a single home the titles carry no name, and nothing is told.
    household.readList();
    QCOMPARE(household.homeName(), QString());
    QCOMPARE(named.size(), 0);

    writeAll(HomeListDocument::fileIn(m_dir->path()), flatAndVilla);
    // A second home brings the name in, told once with the current home's name.
    household.readList();
    QCOMPARE(household.homeName(), QStringLiteral("Апартамент"));
    QCOMPARE(named.size(), 1);
    QCOMPARE(named.first().first().toString(), QStringLiteral("Апартамент"));
    // Read again unchanged: nothing to tell.
    household.readList();
    QCOMPARE(named.size(), 1);
}

void HouseholdTest::keepsEveryHomesFiles()
{
    const Household &household = make(flatAndVilla, QStringLiteral("Апартамент"));
    const QDir villa(dataFile(QStringLiteral("Обекти/Вила")));
    // Expected order: the list file, Obekt.txt, then each home's archive and price list in list
    // order, the flat's being the data folder's own.
    QCOMPARE(household.keptFiles(household.homes()),
             (QStringList{dataFile(QStringLiteral("Obekti.txt")), dataFile(QStringLiteral("Obekt.txt")),
                          dataFile(QStringLiteral("Archiv.txt")), dataFile(QStringLiteral("Ceni.txt")),
                          villa.filePath(QStringLiteral("Archiv.txt")), villa.filePath(QStringLiteral("Ceni.txt"))}));
}

void HouseholdTest::findsTheCurrentHomeAmongTheHomes_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("folder"); // of the files worked on
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("meteringPoint");
    // Вила is listed by name, so it is found at 1 though the files are elsewhere, and its metering
    // point comes with it.
    QTest::newRow("by its name") << QStringLiteral("Вила") << QStringLiteral("Другаде") << 1 << QStringLiteral("32Z1");
    // Not listed by that name: the data folder's own files are the flat's.
    QTest::newRow("by its archive") << QStringLiteral("Дом") << QStringLiteral(".") << 0 << QString();
    // The villa matches by name and the flat by its files; the index expected is the flat's, yet
    // the metering point expected is the villa's.
    QTest::newRow("the first by either") << QStringLiteral("Вила") << QStringLiteral(".") << 0 << QStringLiteral("32Z1");
    // Matching neither gives -1.
    QTest::newRow("neither") << QStringLiteral("Дом") << QStringLiteral("Другаде") << -1 << QString();
}

void HouseholdTest::findsTheCurrentHomeAmongTheHomes()
{
    QFETCH(QString, current);
    QFETCH(QString, folder);
    QFETCH(int, index);
    QFETCH(QString, meteringPoint);
    writeAll(HomeListDocument::fileIn(m_dir->path()), flatAndVilla);
    // The household works on the files in folder, which is how a home can be matched by its
    // archive.
    const QDir files(dataFile(folder));
    Household household(m_dir->path(),
                        {files.filePath(QStringLiteral("Archiv.txt")), files.filePath(QStringLiteral("Ceni.txt"))});
    household.setCurrent(current);
    const QList<Home> homes = household.homes();
    QCOMPARE(household.indexOfCurrent(homes), index);
    const Home found = household.currentIn(homes);
    // Whatever was matched, the Home returned carries the current name.
    QCOMPARE(found.name, current);
    QCOMPARE(found.meteringPoint, meteringPoint);
}

QTEST_GUILESS_MAIN(HouseholdTest)
#include "tst_household.moc"
