/*
 * Drives EditedHomes, the editable table of homes, against a temporary data folder: each test
 * writes a list file there, loads it with a chosen current name, and edits rows through setText,
 * add and remove. Results are read back as name@folder pairs, as the modified and new flags, as
 * the current row, and as the TypedHomes that toStore gives with its problems. Storing goes
 * through document().store followed by reset, after which added rows count as stored ones. Tests
 * that need links between folders are skipped on Windows.
 */
#include "homes/editedhomes.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The rules of editing the list of homes, without a window: what is offered, what a new home
// is named and where its files go, what may be removed, which home is current, and what
// keeps the list from being stored, with the row and field to go to.

using namespace Homes;

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The data folder's home on "." in row 0 and Вила in row 1 with a metering point; enough where a
// test needs one home besides the data folder's.
const QByteArray dataFolderAndVilla = utf8(QStringLiteral("Основен обект;.\r\nВила;Обекти/Вила;32Z1\r\n"));

// Rows as name@folder in row order, so one comparison checks the order and the folder each name
// got.
QStringList namesAndFolders(const EditedHomes &homes)
{
    QStringList list;
    for (qsizetype row = 0; row < homes.size(); ++row)
        list << homes.text(row, EditedHomes::Name) + u'@' + homes.text(row, EditedHomes::Folder);
    return list;
}

} // namespace

class EditedHomesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Deleting the temporary folder after each test removes whatever the test wrote, so every test
    // starts from the empty data folder that init makes.
    void cleanup() { m_dir.reset(); }

    void offersTheDataFolderWhereTheListLeavesItOut_data();
    void offersTheDataFolderWhereTheListLeavesItOut();
    void unreadableListOffersNoHome();
    void newHomesGetNamesAndFoldersOfTheirOwn();
    void newHomesFolderFollowsItsNameUntilStored();
    void typingTheSameTextChangesNothing_data();
    void typingTheSameTextChangesNothing();
    void renamingTheCurrentHomeRenamesTheCurrentOne_data();
    void renamingTheCurrentHomeRenamesTheCurrentOne();
    void removal_data();
    void removal();
    void removingKeepsTheRestAndTheFiles();
    void refusalsNameTheRowAndField_data();
    void refusalsNameTheRowAndField();
    void aFolderLinkedToAnotherHomesIsRefused();
    void typedHomesAreStoredAsTyped();
    void choosingTakesTheStoredHome_data();
    void choosingTakesTheStoredHome();
    void aHomeWhoseFolderCannotBeUsedSaysSoUnderItsNameAsRead();

private:
    QString listPath() const { return HomeListDocument::fileIn(m_dir->path()); }
    // The list of the data folder, written first when `file` is not empty, loaded.
    EditedHomes &load(const QByteArray &file, const QString &current);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Rebuilt by each call of load from the data folder path and the current name.
    std::unique_ptr<EditedHomes> m_homes;
};

void EditedHomesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

EditedHomes &EditedHomesTest::load(const QByteArray &file, const QString &current)
{
    // An empty file writes nothing, so the load sees whatever is already at listPath, or no file
    // at all.
    if (!file.isEmpty())
        writeAll(listPath(), file);
    m_homes = std::make_unique<EditedHomes>(m_dir->path(), current);
    // The result of load() is not checked here; tests look at isUnreadable and the rows instead.
    static_cast<void>(m_homes->load());
    return *m_homes;
}

void EditedHomesTest::offersTheDataFolderWhereTheListLeavesItOut_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("offered");
    // With no list file, one home on the data folder "." is offered, under the name Основен обект.
    QTest::newRow("no file") << QByteArray() << QStringList{QStringLiteral("Основен обект@.")};
    QTest::newRow("no home on the data folder")
        << utf8(QStringLiteral("Вила;Обекти/Вила\r\n"))
        << QStringList{QStringLiteral("Основен обект@."), QStringLiteral("Вила@Обекти/Вила")};
    // When the list already has a home on ".", that home stands for the data folder and none is
    // added, whatever its row or name.
    QTest::newRow("the data folder listed second")
        << utf8(QStringLiteral("Вила;Обекти/Вила\r\nАпартамент;.\r\n"))
        << QStringList{QStringLiteral("Вила@Обекти/Вила"), QStringLiteral("Апартамент@.")};
}

void EditedHomesTest::offersTheDataFolderWhereTheListLeavesItOut()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, offered);
    const EditedHomes &homes = load(file, QStringLiteral("Основен обект"));
    QVERIFY(!homes.isUnreadable());
    QCOMPARE(namesAndFolders(homes), offered);
    // The offered data folder's home counts neither as a change nor as a new row, so opening the
    // list alone leaves nothing to store.
    QVERIFY(!homes.isModified());
    for (qsizetype row = 0; row < homes.size(); ++row)
        QVERIFY(!homes.at(row).isNew);
}

void EditedHomesTest::unreadableListOffersNoHome()
{
    // A folder where the file should be cannot be read as one.
    QVERIFY(QDir().mkdir(listPath()));
    const EditedHomes &homes = load({}, QStringLiteral("Основен обект"));
    QVERIFY(homes.isUnreadable());
    // An unreadable list offers nothing, not even the data folder's home, and toStore then gives
    // no homes.
    QCOMPARE(homes.size(), 0);
    QCOMPARE(homes.currentRow(), -1);
    QCOMPARE(homes.toStore().homes.size(), 0);
}

void EditedHomesTest::newHomesGetNamesAndFoldersOfTheirOwn()
{
    // "нов обект" has the name already (letter case aside), a stored home the first folder.
    EditedHomes &homes = load(utf8(QStringLiteral("Основен обект;.\r\nнов обект;Обекти/Стар\r\n"
                                                  "Стар;Обекти/Нов обект 2\r\n")),
                              QStringLiteral("Основен обект"));
    QCOMPARE(homes.add(), 3);
    QCOMPARE(homes.add(), 4);
    // Rows 0 to 2 were loaded, so add returns 3 and then 4. "Нов обект" is taken by row 1 letter
    // case aside, so the first new home is "Нов обект 2"; its folder "Обекти/Нов обект 2" is
    // Стар's, so " (2)" is added. The second new home gets "Нов обект 3" and a free folder.
    QCOMPARE(namesAndFolders(homes).mid(3), (QStringList{QStringLiteral("Нов обект 2@Обекти/Нов обект 2 (2)"),
                                                        QStringLiteral("Нов обект 3@Обекти/Нов обект 3")}));
    QVERIFY(homes.at(3).isNew && homes.at(4).isNew);
    QVERIFY(homes.isModified());
    // Nothing is made on disk for it.
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("Обекти"))));
}

void EditedHomesTest::newHomesFolderFollowsItsNameUntilStored()
{
    EditedHomes &homes = load({}, QStringLiteral("Основен обект"));
    const qsizetype added = homes.add();
    // Blanks around the name are dropped before the folder is made from it: " Вила " gives
    // Обекти/Вила.
    QVERIFY(homes.setText(added, EditedHomes::Name, QStringLiteral(" Вила ")));
    QCOMPARE(homes.text(added, EditedHomes::Folder), QStringLiteral("Обекти/Вила"));
    // Characters a file name cannot hold, and a name Windows keeps for a device.
    QVERIFY(homes.setText(added, EditedHomes::Name, QStringLiteral("Com5")));
    QCOMPARE(homes.text(added, EditedHomes::Folder), QStringLiteral("Обекти/_Com5"));
    QVERIFY(homes.setText(added, EditedHomes::Name, QStringLiteral("Къща: 2")));
    // The colon cannot be in a file name, so it becomes "_" while the blank after it stays.
    QCOMPARE(homes.text(added, EditedHomes::Folder), QStringLiteral("Обекти/Къща_ 2"));

    // Stored, it is a home as any other: renamed, its folder stays.
    const TypedHomes read = homes.toStore();
    QVERIFY(read.problems.isEmpty());
    // store writes the homes that toStore checked; reset then takes the stored list as the new
    // starting point, clearing isModified and each row's isNew.
    QVERIFY(homes.document().store(read.homes).ok);
    homes.reset();
    QVERIFY(!homes.isModified());
    QVERIFY(!homes.at(added).isNew);
    QVERIFY(homes.setText(added, EditedHomes::Name, QStringLiteral("Вила")));
    QCOMPARE(homes.text(added, EditedHomes::Folder), QStringLiteral("Обекти/Къща_ 2"));
    // The file holds the name as typed, colon included, and only the folder was cleaned; the data
    // folder's home offered on load is written too, first.
    QCOMPARE(readAll(listPath()), utf8(QStringLiteral("Основен обект;.\r\nКъща: 2;Обекти/Къща_ 2\r\n")));
}

void EditedHomesTest::typingTheSameTextChangesNothing_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changes");
    QTest::newRow("the same name") << int(EditedHomes::Name) << QStringLiteral("Вила") << false;
    QTest::newRow("the same metering point") << int(EditedHomes::MeteringPoint) << QStringLiteral("32Z1") << false;
    // The folder is never set by typing, so even a new value reports no change.
    QTest::newRow("the folder, never typed") << int(EditedHomes::Folder) << QStringLiteral("Обекти/Друга") << false;
    // Texts are compared as typed: "Вила " differs from "Вила" even though storing would trim it.
    QTest::newRow("blanks added to the name") << int(EditedHomes::Name) << QStringLiteral("Вила ") << true;
    QTest::newRow("an address") << int(EditedHomes::Address) << QStringLiteral("с. Баня") << true;
    QTest::newRow("a customer number") << int(EditedHomes::CustomerNumber) << QStringLiteral("300") << true;
}

void EditedHomesTest::typingTheSameTextChangesNothing()
{
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(bool, changes);
    EditedHomes &homes = load(dataFolderAndVilla, QStringLiteral("Основен обект"));
    const QString before = homes.text(1, EditedHomes::Field(field));
    // setText reports a change only when the text differs, and isModified follows what it reports.
    QCOMPARE(homes.setText(1, EditedHomes::Field(field), text), changes);
    QCOMPARE(homes.isModified(), changes);
    QCOMPARE(homes.text(1, EditedHomes::Field(field)), changes ? text : before);
    // No edit of a stored home moves its folder.
    QCOMPARE(homes.text(1, EditedHomes::Folder), QStringLiteral("Обекти/Вила"));
}

void EditedHomesTest::renamingTheCurrentHomeRenamesTheCurrentOne_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("renamed");
    QTest::addColumn<QString>("currentAfter");
    QTest::addColumn<int>("currentRowAfter");
    // The current name matches regardless of letter case; renaming that row carries the new name,
    // trimmed, over to current().
    QTest::newRow("the current home") << QStringLiteral("вила") << 1 << QStringLiteral("Къща на село") << 1;
    // Renaming another row leaves current() alone, and Вила stays the current row 1.
    QTest::newRow("another home") << QStringLiteral("Вила") << 0 << QStringLiteral("Вила") << 1;
    // A current name that matches no row keeps its text and gives row -1.
    QTest::newRow("no home current") << QStringLiteral("Дом") << 1 << QStringLiteral("Дом") << -1;
}

void EditedHomesTest::renamingTheCurrentHomeRenamesTheCurrentOne()
{
    QFETCH(QString, current);
    QFETCH(int, renamed);
    QFETCH(QString, currentAfter);
    QFETCH(int, currentRowAfter);
    EditedHomes &homes = load(dataFolderAndVilla, current);
    QVERIFY(homes.setText(renamed, EditedHomes::Name, QStringLiteral(" Къща на село ")));
    QCOMPARE(homes.current(), currentAfter);
    QCOMPARE(homes.currentRow(), currentRowAfter);
}

void EditedHomesTest::removal_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("row");
    QTest::addColumn<EditedHomes::Removal>("removal");
    using R = EditedHomes::Removal;
    QTest::newRow("another home") << QStringLiteral("Основен обект") << 1 << R::Allowed;
    // Row 0 holds the data folder's home, which is refused whether or not it is current.
    QTest::newRow("the data folder's home") << QStringLiteral("Вила") << 0 << R::DataFolderHome;
    QTest::newRow("the data folder's home, current") << QStringLiteral("Основен обект") << 0 << R::DataFolderHome;
    QTest::newRow("the current home") << QStringLiteral("ВИЛА") << 1 << R::CurrentHome;
    // Rows outside 0 to size-1, -1 included, give NoHome rather than failing.
    QTest::newRow("no row") << QStringLiteral("Основен обект") << -1 << R::NoHome;
    QTest::newRow("past the last row") << QStringLiteral("Основен обект") << 2 << R::NoHome;
}

void EditedHomesTest::removal()
{
    QFETCH(QString, current);
    QFETCH(int, row);
    QFETCH(EditedHomes::Removal, removal);
    const EditedHomes &homes = load(dataFolderAndVilla, current);
    QCOMPARE(homes.removal(row), removal);
}

void EditedHomesTest::removingKeepsTheRestAndTheFiles()
{
    EditedHomes &homes = load(utf8(QStringLiteral("Основен обект;.\r\nВила;Обекти/Вила\r\nДом;Обекти/Дом\r\n")),
                              QStringLiteral("Дом"));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Обекти/Вила")));
    const QString archive = m_dir->filePath(QStringLiteral("Обекти/Вила/Archiv.txt"));
    writeAll(archive, "archive of the villa\r\n");
    // folderPath gives the cleaned absolute path of the row's folder under the data folder.
    QCOMPARE(homes.folderPath(1), QDir::cleanPath(m_dir->filePath(QStringLiteral("Обекти/Вила"))));
    // remove takes the row out of the list only; the files in its folder stay, as the archive
    // check below shows.
    homes.remove(1);
    QVERIFY(homes.isModified());
    QCOMPARE(namesAndFolders(homes), (QStringList{QStringLiteral("Основен обект@."), QStringLiteral("Дом@Обекти/Дом")}));
    // The current home is the one it was, a row up.
    QCOMPARE(homes.currentRow(), 1);
    QCOMPARE(readAll(archive), QByteArray("archive of the villa\r\n"));
}

void EditedHomesTest::refusalsNameTheRowAndField_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<HomeCause>("cause");
    QTest::addColumn<int>("otherRow");
    // Each typed value makes exactly one problem on row 1; otherRow is the row it clashes with, or
    // -1 when there is none.
    QTest::newRow("empty name") << int(EditedHomes::Name) << QStringLiteral("  ") << HomeCause::NameMissing << -1;
    // The name is compared with row 0's regardless of letter case.
    QTest::newRow("same name") << int(EditedHomes::Name) << QStringLiteral("основен ОБЕКТ") << HomeCause::SameName << 0;
    QTest::newRow("comment") << int(EditedHomes::Name) << QStringLiteral("#Вила") << HomeCause::NameComment << -1;
    QTest::newRow("separator in the metering point")
        << int(EditedHomes::MeteringPoint) << QStringLiteral("32Z;1") << HomeCause::DetailSeparator << -1;
    QTest::newRow("separator in the customer number")
        << int(EditedHomes::CustomerNumber) << QStringLiteral("300;1") << HomeCause::DetailSeparator << -1;
}

void EditedHomesTest::refusalsNameTheRowAndField()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(HomeCause, cause);
    QFETCH(int, otherRow);
    EditedHomes &homes = load(utf8(QStringLiteral("Основен обект;.\r\nВила;Обекти/Вила\r\n")),
                              QStringLiteral("Основен обект"));
    QVERIFY(homes.setText(1, EditedHomes::Field(field), typed));
    const TypedHomes read = homes.toStore();
    QCOMPARE(read.problems.size(), 1);
    QCOMPARE(read.problems.first(), (HomeProblem{cause, 1, otherRow}));
    // fieldOf maps the problem back to the column to go to, which here is the one that was typed
    // into.
    QCOMPARE(int(homes.fieldOf(read.problems.first())), field);
}

// A folder that is a link to another home's would have both write one archive: refused once
// what is typed passes, on the folder's field.
void EditedHomesTest::aFolderLinkedToAnotherHomesIsRefused()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut on Windows, which the system does not follow");
#endif
    const QDir data(m_dir->path());
    QVERIFY(data.mkpath(QStringLiteral("Обекти/Вила")));
    // Обекти/Дом is made a link to Обекти/Вила, so two rows name different folders that are one on
    // disk.
    QVERIFY(QFile::link(data.filePath(QStringLiteral("Обекти/Вила")), data.filePath(QStringLiteral("Обекти/Дом"))));
    EditedHomes &homes = load(utf8(QStringLiteral("Основен обект;.\r\nВила;Обекти/Вила\r\nДом;Обекти/Дом\r\n")),
                              QStringLiteral("Основен обект"));
    const TypedHomes read = homes.toStore();
    // The later row, 2, is the one refused, pointing back at row 1.
    QCOMPARE(read.problems, (QList<HomeProblem>{{HomeCause::SameFolderOnDisk, 2, 1}}));
    QCOMPARE(homes.fieldOf(read.problems.first()), EditedHomes::Folder);

    // What is typed is refused first, before the disk is looked at.
    QVERIFY(homes.setText(1, EditedHomes::Name, QString()));
    // With a problem in what is typed, the disk check adds nothing, so only NameMissing is
    // reported and not SameFolderOnDisk too.
    QCOMPARE(homes.toStore().problems, (QList<HomeProblem>{{HomeCause::NameMissing, 1, -1}}));
}

void EditedHomesTest::typedHomesAreStoredAsTyped()
{
    EditedHomes &homes = load(dataFolderAndVilla, QStringLiteral("Основен обект"));
    QVERIFY(homes.setText(1, EditedHomes::Address, QStringLiteral(" с. Баня, ул. Първа 1 ")));
    QVERIFY(homes.setText(0, EditedHomes::CustomerNumber, QStringLiteral("3000123456")));
    // typed gives the cells as they stand, blanks kept; toStore trims them into the homes that
    // would be written.
    const QList<TypedHome> typed = homes.typed();
    QCOMPARE(typed.size(), 2);
    QCOMPARE(typed[1].address, QStringLiteral(" с. Баня, ул. Първа 1 "));
    QCOMPARE(typed[1].folder, QStringLiteral("Обекти/Вила"));
    const TypedHomes read = homes.toStore();
    QVERIFY(read.problems.isEmpty());
    QCOMPARE(read.homes.size(), 2);
    QCOMPARE(read.homes[1].address, QStringLiteral("с. Баня, ул. Първа 1"));
    // Details typed on the data folder's home in row 0 are stored like those of any other row.
    QCOMPARE(read.homes[0].customerNumber, QStringLiteral("3000123456"));
    QCOMPARE(read.homes[1].meteringPoint, QStringLiteral("32Z1"));
}

void EditedHomesTest::choosingTakesTheStoredHome_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("chosen"); // empty: none
    QTest::newRow("by its name") << QStringLiteral("Вила") << QStringLiteral("Вила");
    QTest::newRow("letter case aside") << QStringLiteral("вИЛА") << QStringLiteral("Вила");
    QTest::newRow("a name typed, not stored") << QStringLiteral("Къща") << QString();
    QTest::newRow("unknown") << QStringLiteral("Дом") << QString();
}

void EditedHomesTest::choosingTakesTheStoredHome()
{
    QFETCH(QString, name);
    QFETCH(QString, chosen);
    EditedHomes &homes = load(dataFolderAndVilla, QStringLiteral("Основен обект"));
    homes.add();
    // Row 2 is added and named Къща but never stored, so choosing it by name finds nothing.
    QVERIFY(homes.setText(2, EditedHomes::Name, QStringLiteral("Къща")));
    // choose matches names only against rows as last stored and, on a match, makes that home
    // current; with no match current stays Основен обект.
    const std::optional<Home> home = homes.choose(name);
    QCOMPARE(home.has_value(), !chosen.isEmpty());
    QCOMPARE(homes.current(), chosen.isEmpty() ? QStringLiteral("Основен обект") : chosen);
    if (home) {
        QCOMPARE(home->folder, QStringLiteral("Обекти/Вила"));
        QCOMPARE(home->meteringPoint, QStringLiteral("32Z1"));
        QCOMPARE(homes.currentRow(), 1);
    }
}

void EditedHomesTest::aHomeWhoseFolderCannotBeUsedSaysSoUnderItsNameAsRead()
{
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Обекти")));
    writeAll(m_dir->filePath(QStringLiteral("Обекти/Вила")), "not a folder\r\n");
    EditedHomes &homes = load(dataFolderAndVilla, QStringLiteral("Основен обект"));
    // folderState is worked out on load: a file where Вила's folder should be gives NotAFolder,
    // while the data folder itself is fine.
    QCOMPARE(homes.at(1).folderState.cause, FolderCause::NotAFolder);
    QCOMPARE(homes.at(0).folderState.cause, FolderCause::None);
    QVERIFY(homes.setText(1, EditedHomes::Name, QStringLiteral("Къща")));
    // nameRead keeps the name as loaded, so the folder problem can still be shown under the name
    // the list gave after a rename.
    QCOMPARE(homes.at(1).nameRead, QStringLiteral("Вила"));
    // It can still be removed.
    QCOMPARE(homes.removal(1), EditedHomes::Removal::Allowed);
}

QTEST_GUILESS_MAIN(EditedHomesTest)
#include "tst_editedhomes.moc"
