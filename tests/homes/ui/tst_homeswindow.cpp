/*
 * Drives HomesWindow through its widgets and checks the results. It finds the table, buttons and
 * status label by object name, and each test reads and writes a list file in a fresh temporary
 * data folder. init makes that folder before each test, and open builds a window over it with a
 * named current home and activates it. cleanup answers any close question with "Не", then destroys
 * the window before the folder. A ModalAnswer or SlowAnswer is armed before the action that raises
 * a question, and it records that question. QSignalSpy counts the window's stored and chosen
 * signals.
 */
#include "activation.h"
#include "core/storedfile.h"
#include "homes/homelistdocument.h"
#include "homes/ui/hometablemodel.h"
#include "homes/ui/homeswindow.h"
#include "modalanswer.h"
#include "testfiles.h"
#include "typing.h"
#include "widgets/storeretry.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFileInfo>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Expected list contents are compared byte for byte, so every literal goes through this one UTF-8
// conversion.
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Has a "#" line, a home in the data folder "." with every field, and a home with only name and
// folder. The first address keeps its own "; вх. А", as showsTheHomesOfTheFile reads it back
// whole.
const QByteArray twoHomes = utf8(QStringLiteral("# Домът и вилата\r\n"
                                                "Апартамент;.;32Z1400000123456;3000123456;София, ул. Шипка 6; вх. А\r\n"
                                                "Вила;Обекти/Вила\r\n"));

// The smallest two-home list, used as the expected unchanged file after refused or declined
// stores.
const QByteArray dataFolderAndVilla = utf8(QStringLiteral("Основен обект;.\r\nВила;Обекти/Вила\r\n"));

// What the Folder column shows for a home whose folder is ".", the data folder itself.
const QString shownDataFolder = QStringLiteral("(папката с данните)");

} // namespace

class HomesWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void withoutFileOffersTheDataFolder();
    void showsTheHomesOfTheFile();
    void unreadableFileIsLeftAlone();
    void addedHomeIsStoredWithItsFolder();
    void addedHomesGetNamesOfTheirOwn();
    void renamingKeepsTheFolder();
    void removingAsksAndKeepsTheFiles_data();
    void removingAsksAndKeepsTheFiles();
    void theCurrentHomeIsNotRemoved();
    void homeWhoseFilesCannotBeUsedIsListedAndRemovable_data();
    void homeWhoseFilesCannotBeUsedIsListedAndRemovable();
    void refusesWhatCannotBeStored_data();
    void refusesWhatCannotBeStored();
    void refusesAFolderLinkedToAnotherHomes();
    void choosingMakesTheHomeCurrent_data();
    void choosingMakesTheHomeCurrent();
    void choosingWithARefusalChoosesNothing();
    void closingWithChangesAsks_data();
    void closingWithChangesAsks();
    void closingWhileWaitingHoldsTheStore_data();
    void closingWhileWaitingHoldsTheStore();
    void aStoreRefusedOnClosingLeavesLaterStoresFree();

private:
    HomesWindow *open(const QString &currentHome);
    QString filePath() const { return Homes::HomeListDocument::fileIn(m_dir->path()); }
    QTableView *table() const { return m_window->findChild<QTableView *>(QStringLiteral("tblObekti")); }
    QString cell(int row, int column) const { return table()->model()->index(row, column).data().toString(); }
    QString tipOf(int row, int column) const
    {
        return table()->model()->index(row, column).data(Qt::ToolTipRole).toString();
    }
    // The current home is marked by a bold font in the FontRole. The default column is Name, and
    // showsTheHomesOfTheFile checks every column.
    bool bold(int row, int column = HomeTableModel::Name) const
    {
        return table()->model()->index(row, column).data(Qt::FontRole).value<QFont>().bold();
    }
    int rowCount() const { return table()->model()->rowCount(); }
    int currentRow() const { return table()->currentIndex().row(); }
    int currentColumn() const { return table()->currentIndex().column(); }
    void setCurrentCell(int row, int column) const { table()->setCurrentIndex(table()->model()->index(row, column)); }
    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(QLatin1String(name)); }
    QString status() const { return m_window->findChild<QLabel *>(QStringLiteral("lblSastoyanie"))->text(); }
    QStringList rowTexts(int row) const;

    // Made fresh in init, so no list file or home folder carries over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Replaced by each call to open. It may still be null in cleanup when a test never opened a
    // window.
    std::unique_ptr<HomesWindow> m_window;
};

void HomesWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void HomesWindowTest::cleanup()
{
    // Only a modified window is closed here, because only then does closing raise the question the
    // armed answer takes.
    if (m_window && m_window->isModified()) {
        // Closing asks about the changes: they are dropped.
        ModalAnswer answer;
        answer.arm(QStringLiteral("Не"));
        m_window->close();
    }
    // The window goes before its data folder is removed.
    m_window.reset();
    m_dir.reset();
}

HomesWindow *HomesWindowTest::open(const QString &currentHome)
{
    // The window reads the list from the data folder when it is built. currentHome matches a row
    // without regard to letter case, as "вила" marks "Вила" in showsTheHomesOfTheFile.
    m_window = std::make_unique<HomesWindow>(m_dir->path(), currentHome);
    m_window->show();
    // A window that fails to become active is only reported, so the test goes on and fails at its
    // own checks.
    if (!makeActive(m_window.get()))
        qWarning("the window of homes did not become active");
    return m_window.get();
}

QStringList HomesWindowTest::rowTexts(int row) const
{
    QStringList texts;
    // Columns run Name, MeteringPoint, CustomerNumber, Address, Folder, the order the headers
    // show, so the expected lists follow it.
    for (int column = 0; column < HomeTableModel::ColumnCount; ++column)
        texts << cell(row, column);
    return texts;
}

void HomesWindowTest::withoutFileOffersTheDataFolder()
{
    // No list file exists yet. The window offers one row named after the current home, placed in
    // the data folder.
    open(QStringLiteral("Основен обект"));
    QCOMPARE(m_window->objectName(), QStringLiteral("Obekti"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Обекти"));
    QTableView *homes = table();
    QCOMPARE(homes->model()->columnCount(), 5);
    QStringList headers;
    for (int column = 0; column < homes->model()->columnCount(); ++column)
        headers << homes->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, (QStringList{QStringLiteral("Име"), QStringLiteral("ИТН"), QStringLiteral("Клиентски номер"),
                                   QStringLiteral("Адрес"), QStringLiteral("Папка")}));
    QCOMPARE(rowCount(), 1);
    QCOMPARE(rowTexts(0), (QStringList{QStringLiteral("Основен обект"), {}, {}, {}, shownDataFolder}));
    QVERIFY(bold(0));
    QCOMPARE(currentRow(), 0);
    // cmdPremahni is disabled here because this row's folder is the data folder.
    // showsTheHomesOfTheFile shows the same for a row that is not current.
    QVERIFY(!button("cmdPremahni")->isEnabled());
    QVERIFY(button("cmdIzberi")->isEnabled());
    // The status counts the rows. " Има незаписани промени." is appended while there are unstored
    // changes (see addedHomeIsStoredWithItsFolder).
    QCOMPARE(status(), QStringLiteral("Обекти: 1."));
    // The folder is shown, not edited.
    QVERIFY(!(homes->model()->index(0, HomeTableModel::Folder).flags() & Qt::ItemIsEditable));
    // Opening alone writes nothing. The file appears only on a store.
    QVERIFY(!QFile::exists(filePath()));
}

void HomesWindowTest::showsTheHomesOfTheFile()
{
    writeAll(filePath(), twoHomes);
    open(QStringLiteral("вила")); // letter case aside
    QTableView *homes = table();
    QCOMPARE(rowCount(), 2);
    QCOMPARE(rowTexts(0), (QStringList{QStringLiteral("Апартамент"), QStringLiteral("32Z1400000123456"),
                                       QStringLiteral("3000123456"), QStringLiteral("София, ул. Шипка 6; вх. А"),
                                       shownDataFolder}));
    QCOMPARE(rowTexts(1), (QStringList{QStringLiteral("Вила"), {}, {}, {}, QStringLiteral("Обекти/Вила")}));
    // The current home is bold in all five columns, and the other row in none.
    for (int column = 0; column < HomeTableModel::ColumnCount; ++column) {
        QVERIFY(bold(1, column));
        QVERIFY(!bold(0, column));
    }
    // The window opens with the current home's row as the current index and the only selected row.
    QCOMPARE(currentRow(), 1);
    const QModelIndexList selected = homes->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.constFirst().row(), 1);
    // cmdPremahni is enabled on "Вила" even though it is the current home
    // (theCurrentHomeIsNotRemoved shows what a click then does). It is disabled once the cursor
    // moves to the row in ".".
    QVERIFY(button("cmdPremahni")->isEnabled());
    setCurrentCell(0, HomeTableModel::Name);
    QVERIFY(!button("cmdPremahni")->isEnabled());
    QCOMPARE(status(), QStringLiteral("Обекти: 2."));
}

void HomesWindowTest::unreadableFileIsLeftAlone()
{
    // A folder where the file should be cannot be read as one.
    QVERIFY(QDir().mkdir(filePath()));
    open(QStringLiteral("Основен обект"));
    // An unreadable list gives no rows at all, not a default row for the current home.
    QCOMPARE(rowCount(), 0);
    QVERIFY2(status().startsWith(QStringLiteral("Обектите в „")), qPrintable(status()));
    QVERIFY2(status().contains(QStringLiteral("не могат да бъдат прочетени: ")), qPrintable(status()));
    // Every button that could add, remove, choose or store is disabled, and store() also refuses,
    // so nothing is written over the folder standing in the file's place.
    for (const char *name : {"cmdDobavi", "cmdPremahni", "cmdIzberi", "cmdZapishi"})
        QVERIFY2(!button(name)->isEnabled(), name);
    QVERIFY(!m_window->store());
    QVERIFY(QFileInfo(filePath()).isDir());
}

void HomesWindowTest::addedHomeIsStoredWithItsFolder()
{
    open(QStringLiteral("Основен обект"));
    QSignalSpy stored(m_window.get(), &HomesWindow::stored);
    // cmdDobavi appends "Нов обект" with the folder "Обекти/" plus its name, and puts the cursor
    // on the new row's Name cell.
    QTest::mouseClick(button("cmdDobavi"), Qt::LeftButton);
    QTableView *homes = table();
    QCOMPARE(rowCount(), 2);
    QCOMPARE(rowTexts(1), (QStringList{QStringLiteral("Нов обект"), {}, {}, {}, QStringLiteral("Обекти/Нов обект")}));
    QCOMPARE(currentRow(), 1);
    QCOMPARE(currentColumn(), int(HomeTableModel::Name));
    QCOMPARE(status(), QStringLiteral("Обекти: 2. Има незаписани промени."));
    // Its name is open for editing: what is typed replaces it.
    QVERIFY(typeIntoCell(homes, 1, HomeTableModel::Name, QStringLiteral("Вила")));
    // Until stored, the folder follows the typed name: "Вила" gives "Обекти/Вила".
    QCOMPARE(rowTexts(1), (QStringList{QStringLiteral("Вила"), {}, {}, {}, QStringLiteral("Обекти/Вила")}));
    QVERIFY(typeIntoCell(homes, 1, HomeTableModel::MeteringPoint, QStringLiteral("32Z1")));

    // One click stores once. Empty trailing fields are left off the line, so the new home is
    // written as "Вила;Обекти/Вила;32Z1".
    QTest::mouseClick(button("cmdZapishi"), Qt::LeftButton);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(readAll(filePath()), utf8(QStringLiteral("Основен обект;.\r\nВила;Обекти/Вила;32Z1\r\n")));
    // Storing the list does not create the new home's folder.
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("Обекти"))));
    QVERIFY(!m_window->isModified());
    QCOMPARE(status(), QStringLiteral("Обекти: 2."));
    QCOMPARE(currentRow(), 1);

    // Stored, its folder stays whatever it is renamed to.
    QVERIFY(typeIntoCell(homes, 1, HomeTableModel::Name, QStringLiteral("Къща")));
    QCOMPARE(cell(1, HomeTableModel::Folder), QStringLiteral("Обекти/Вила"));
}

void HomesWindowTest::addedHomesGetNamesOfTheirOwn()
{
    // A home named "нов обект" in lower case already exists. Names are compared without regard to
    // case, so the first added home becomes "Нов обект 2" and the next "Нов обект 3".
    writeAll(filePath(), utf8(QStringLiteral("Основен обект;.\r\nнов обект;Обекти/Стар\r\n")));
    open(QStringLiteral("Основен обект"));
    for (int added = 0; added < 2; ++added) {
        // The loop runs twice: the first click gives "Нов обект 2" and the second "Нов обект 3",
        // each with the folder "Обекти/" plus its name.
        QTest::mouseClick(button("cmdDobavi"), Qt::LeftButton);
        // The new name is left as it is.
        if (QWidget *editor = QApplication::focusWidget())
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    QCOMPARE(rowCount(), 4);
    QCOMPARE(rowTexts(2), (QStringList{QStringLiteral("Нов обект 2"), {}, {}, {}, QStringLiteral("Обекти/Нов обект 2")}));
    QCOMPARE(rowTexts(3), (QStringList{QStringLiteral("Нов обект 3"), {}, {}, {}, QStringLiteral("Обекти/Нов обект 3")}));
}

void HomesWindowTest::renamingKeepsTheFolder()
{
    writeAll(filePath(), dataFolderAndVilla);
    open(QStringLiteral("Вила"));
    QSignalSpy stored(m_window.get(), &HomesWindow::stored);
    // The home renamed is the current one, so the test also shows the mark following the rename.
    QVERIFY(typeIntoCell(table(), 1, HomeTableModel::Name, QStringLiteral("Къща на село")));
    QCOMPARE(cell(1, HomeTableModel::Folder), QStringLiteral("Обекти/Вила"));
    // The current home renamed is still the one marked.
    QVERIFY(bold(1));
    // The file gets the new name with the old folder: "Къща на село;Обекти/Вила".
    QVERIFY(m_window->store());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(readAll(filePath()), utf8(QStringLiteral("Основен обект;.\r\nКъща на село;Обекти/Вила\r\n")));
    QVERIFY(bold(1));
}

void HomesWindowTest::removingAsksAndKeepsTheFiles_data()
{
    // The button pressed on the removal question, and the rows the table keeps afterwards.
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("rowsLeft");
    QTest::newRow("yes") << QStringLiteral("Да") << 1;
    QTest::newRow("no") << QStringLiteral("Не") << 2;
}

void HomesWindowTest::removingAsksAndKeepsTheFiles()
{
    QFETCH(QString, press);
    QFETCH(int, rowsLeft);
    writeAll(filePath(), dataFolderAndVilla);
    // A file inside the home's folder proves that removing the home from the list deletes nothing
    // on disk.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Обекти/Вила")));
    const QString archive = m_dir->filePath(QStringLiteral("Обекти/Вила/Archiv.txt"));
    writeAll(archive, "archive of the villa\r\n");
    open(QStringLiteral("Основен обект"));
    // A cell in any column selects its row's home. The Address column is used here.
    setCurrentCell(1, HomeTableModel::Address);

    ModalAnswer answer;
    answer.arm(press);
    QTest::mouseClick(button("cmdPremahni"), Qt::LeftButton);
    QVERIFY(answer.seen);
    // The question names the home and the full native path of its folder, where its files stay.
    QCOMPARE(answer.text, QStringLiteral("Да бъде ли премахнат обект „Вила“ от списъка? Файловете му остават в %1.")
                              .arg(QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("Обекти/Вила")))));
    // "Не" is the default button, so the question keeps the home unless "Да" is pressed.
    QCOMPARE(answer.defaultButton, QStringLiteral("Не"));
    QCOMPARE(rowCount(), rowsLeft);
    // Only an actual removal marks the window modified. Answering "Не" leaves it as opened.
    QCOMPARE(m_window->isModified(), rowsLeft == 1);

    QVERIFY(m_window->store());
    // After "Да" only the data-folder home is written. After "Не" the file reads as it was.
    QCOMPARE(readAll(filePath()), rowsLeft == 1 ? utf8(QStringLiteral("Основен обект;.\r\n")) : dataFolderAndVilla);
    QCOMPARE(readAll(archive), QByteArray("archive of the villa\r\n"));
}

// The program goes on working on the current home's files: removing it is refused with the
// way out, and the list stays as it was.
void HomesWindowTest::theCurrentHomeIsNotRemoved()
{
    writeAll(filePath(), dataFolderAndVilla);
    open(QStringLiteral("Вила"));
    setCurrentCell(1, HomeTableModel::Address);

    ModalAnswer answer;
    // Armed without a button text, for the refusal message.
    answer.arm();
    QTest::mouseClick(button("cmdPremahni"), Qt::LeftButton);
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, QStringLiteral("С обект „Вила“ се работи в момента и не може да бъде премахнат: "
                                         "изберете първо друг обект."));
    // The refused removal leaves both rows and no change to store, and the file reads the same
    // after store().
    QCOMPARE(rowCount(), 2);
    QVERIFY(!m_window->isModified());
    QVERIFY(m_window->store());
    QCOMPARE(readAll(filePath()), dataFolderAndVilla);
}

void HomesWindowTest::homeWhoseFilesCannotBeUsedIsListedAndRemovable_data()
{
    QTest::addColumn<QString>("file"); // made in place of the folder or in it; a folder where it ends in "/"
    QTest::addColumn<QString>("concerned"); // what the sentence names, in the data folder
    QTest::addColumn<QString>("said"); // in the status line; empty: nothing there
    QTest::addColumn<QString>("tip");  // in the tip of the folder's cell

    const QString folder = QStringLiteral("Обекти/Вила");
    // With nothing made, the folder is only missing. The tip says it will be made at the first
    // store into it, and the status line says nothing.
    QTest::newRow("folder not made yet") << QString() << folder << QString()
                                         << QStringLiteral("„Вила“: папката %1 още я няма; ще бъде създадена при "
                                                           "първото записване в нея.");
    // A plain file where the folder should be is a problem. The status line states it and the tip
    // repeats it, so this row leaves the tip empty.
    QTest::newRow("a file in place of the folder")
        << folder << folder
        << QStringLiteral("„Вила“: на мястото на папката %1 има нещо, което не е папка; сметките и цените "
                          "на обекта не могат да бъдат записани.")
        << QString();
    // The trailing "/" makes a folder named like the archive file, and the sentence names that
    // path.
    QTest::newRow("a folder in place of the archive")
        << folder + QStringLiteral("/Archiv.txt/") << folder + QStringLiteral("/Archiv.txt")
        << QStringLiteral("„Вила“: %1 не е обикновен файл и няма да бъде прочетен.") << QString();
}

void HomesWindowTest::homeWhoseFilesCannotBeUsedIsListedAndRemovable()
{
    QFETCH(QString, file);
    QFETCH(QString, concerned);
    QFETCH(QString, said);
    QFETCH(QString, tip);
    writeAll(filePath(), dataFolderAndVilla);
    // A path ending in "/" becomes a folder. Any other non-empty path becomes a plain file inside
    // "Обекти", which is created first.
    if (file.endsWith(u'/')) {
        QVERIFY(QDir(m_dir->path()).mkpath(file));
    } else if (!file.isEmpty()) {
        QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Обекти")));
        writeAll(m_dir->filePath(file), "not a folder\r\n");
    }
    open(QStringLiteral("Основен обект"));
    const QString path = QDir::toNativeSeparators(m_dir->filePath(concerned));
    // A problem is appended after one space, e.g. "Обекти: 2. „Вила“: на мястото на папката … има
    // нещо, което не е папка; …". Without a problem the status is just "Обекти: 2.".
    const QString expected = said.isEmpty() ? QString() : u' ' + said.arg(path);
    QCOMPARE(status(), QStringLiteral("Обекти: 2.") + expected);
    QCOMPARE(cell(1, HomeTableModel::Folder), QStringLiteral("Обекти/Вила"));
    // When the row gives no separate tip, the tooltip is the status sentence with the same path.
    QCOMPARE(tipOf(1, HomeTableModel::Folder), tip.isEmpty() ? said.arg(path) : tip.arg(path));

    // It can still be removed from the list; what stands there stays.
    setCurrentCell(1, HomeTableModel::Name);
    QVERIFY(button("cmdPremahni")->isEnabled());
    ModalAnswer answer;
    answer.arm(QStringLiteral("Да"));
    QTest::mouseClick(button("cmdPremahni"), Qt::LeftButton);
    QVERIFY(answer.seen);
    QVERIFY(m_window->store());
    QCOMPARE(readAll(filePath()), utf8(QStringLiteral("Основен обект;.\r\n")));
    // The file or folder that stood in the way is still there after the home leaves the list.
    if (!file.isEmpty())
        QVERIFY(QFileInfo::exists(m_dir->filePath(file)));
    // With the row gone, its problem leaves the status line.
    QCOMPARE(status(), QStringLiteral("Обекти: 1."));
}

void HomesWindowTest::refusesWhatCannotBeStored_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    // Each case gives the column typed into, the text, and the problem line the refusal must show.
    const auto row = [](const char *name, HomeTableModel::Column column, const QString &typed, const QString &problem) {
        QTest::newRow(name) << int(column) << typed << problem;
    };
    // A name of spaces only counts as missing.
    row("empty name", HomeTableModel::Name, QStringLiteral("  "), QStringLiteral("Ред 2: името липсва."));
    // Same as row 1's name once letter case is ignored.
    row("same name", HomeTableModel::Name, QStringLiteral("основен ОБЕКТ"),
        QStringLiteral("Ред 2: името е същото като на ред 1."));
    row("separator in the name", HomeTableModel::Name, QStringLiteral("Ви;ла"),
        QStringLiteral("Ред 2: името не може да съдържа „;“."));
    // 81 letters, one over the 80-character limit.
    row("name too long", HomeTableModel::Name, QString(81, QChar(u'я')),
        QStringLiteral("Ред 2: името е по-дълго от 80 знака."));
    row("separator in the metering point", HomeTableModel::MeteringPoint, QStringLiteral("32Z;1"),
        QStringLiteral("Ред 2: ИТН и клиентският номер не могат да съдържат „;“."));
    row("separator in the customer number", HomeTableModel::CustomerNumber, QStringLiteral("300;1"),
        QStringLiteral("Ред 2: ИТН и клиентският номер не могат да съдържат „;“."));
}

void HomesWindowTest::refusesWhatCannotBeStored()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    writeAll(filePath(), dataFolderAndVilla);
    open(QStringLiteral("Основен обект"));
    QSignalSpy stored(m_window.get(), &HomesWindow::stored);
    QVERIFY(typeIntoCell(table(), 1, column, typed));
    // The cursor leaves the edited row so that the refusal can be seen moving it back to the
    // offending cell.
    setCurrentCell(0, HomeTableModel::Address);

    ModalAnswer answer;
    answer.arm();
    QTest::mouseClick(button("cmdZapishi"), Qt::LeftButton);
    QVERIFY(answer.seen);
    // Rows are numbered from 1 in the message, so model row 1 is "Ред 2".
    QCOMPARE(answer.text, QStringLiteral("Обектите не са записани.\n") + problem);
    QCOMPARE(answer.icon, QMessageBox::Critical);
    // A refused store writes nothing, emits no stored signal and keeps the changes pending.
    QCOMPARE(readAll(filePath()), dataFolderAndVilla);
    QCOMPARE(stored.size(), 0);
    QVERIFY(m_window->isModified());
    QCOMPARE(currentRow(), 1);
    QCOMPARE(currentColumn(), column);
}

// A folder that is a link to another home's folder would have both write one archive: the
// store is refused, naming the other home's row, with the cursor on the folder.
void HomesWindowTest::refusesAFolderLinkedToAnotherHomes()
{
#ifdef Q_OS_WIN
    QSKIP("QFile::link makes a shortcut on Windows, which the system does not follow");
#endif
    const QDir data(m_dir->path());
    QVERIFY(data.mkpath(QStringLiteral("Обекти")));
    // "Обекти/Дом" is a link to the data folder itself, which is row 1's folder ".". That is why
    // the refusal speaks of "Ред 3" and "ред 1".
    QVERIFY(QFile::link(data.path(), data.filePath(QStringLiteral("Обекти/Дом"))));
    const QByteArray linked = utf8(QStringLiteral("Основен обект;.\r\nВила;Обекти/Вила\r\nДом;Обекти/Дом\r\n"));
    writeAll(filePath(), linked);
    open(QStringLiteral("Вила"));
    // An edit, so the window has a change to store.
    QVERIFY(typeIntoCell(table(), 1, HomeTableModel::Address, QStringLiteral("с. Бели Искър")));

    // This refusal is caught from the message log instead of through an armed ModalAnswer.
    MessageLog log;
    QVERIFY(!m_window->store());
    QCOMPARE(log.messages.size(), 1);
    QVERIFY2(log.messages.first().text.contains(
                 QStringLiteral("Ред 3: папката е връзка към папката на ред 1; всеки обект има своя папка.")),
             qPrintable(log.messages.first().text));
    // The cursor goes to model row 2 ("Ред 3"), on its Folder cell.
    QCOMPARE(currentRow(), 2);
    QCOMPARE(currentColumn(), int(HomeTableModel::Folder));
    QCOMPARE(readAll(filePath()), linked);
}

void HomesWindowTest::choosingMakesTheHomeCurrent_data()
{
    // An empty metering point means nothing is typed before choosing, so there is nothing to
    // store.
    QTest::addColumn<QString>("meteringPoint"); // typed first when not empty
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("as read") << QString() << twoHomes;
    // After an edit, choosing stores first. The "#" line is kept, and "32Z1" is added as the third
    // field of Вила.
    QTest::newRow("stored first")
        << QStringLiteral("32Z1")
        << utf8(QStringLiteral("# Домът и вилата\r\n"
                               "Апартамент;.;32Z1400000123456;3000123456;София, ул. Шипка 6; вх. А\r\n"
                               "Вила;Обекти/Вила;32Z1\r\n"));
}

void HomesWindowTest::choosingMakesTheHomeCurrent()
{
    QFETCH(QString, meteringPoint);
    QFETCH(QByteArray, file);
    writeAll(filePath(), twoHomes);
    open(QStringLiteral("Апартамент"));
    QSignalSpy chosen(m_window.get(), &HomesWindow::chosen);
    QSignalSpy stored(m_window.get(), &HomesWindow::stored);
    if (!meteringPoint.isEmpty())
        QVERIFY(typeIntoCell(table(), 1, HomeTableModel::MeteringPoint, meteringPoint));
    setCurrentCell(1, HomeTableModel::Name);

    // cmdIzberi emits chosen with the Home of the current row as its only argument. It emits
    // stored as well only when there were changes.
    QTest::mouseClick(button("cmdIzberi"), Qt::LeftButton);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(stored.size(), meteringPoint.isEmpty() ? 0 : 1);
    const Homes::Home home = chosen.at(0).at(0).value<Homes::Home>();
    QCOMPARE(home.name, QStringLiteral("Вила"));
    QCOMPARE(home.folder, QStringLiteral("Обекти/Вила"));
    QCOMPARE(home.meteringPoint, meteringPoint);
    QCOMPARE(readAll(filePath()), file);
    QVERIFY(!m_window->isModified());
    // The window stays open, the chosen home marked.
    QVERIFY(m_window->isVisible());
    QVERIFY(bold(1));
    QVERIFY(!bold(0));
}

void HomesWindowTest::choosingWithARefusalChoosesNothing()
{
    writeAll(filePath(), twoHomes);
    open(QStringLiteral("Апартамент"));
    QSignalSpy chosen(m_window.get(), &HomesWindow::chosen);
    // "апартамент" matches row 0's name once case is ignored, so the store that choosing needs is
    // refused.
    QVERIFY(typeIntoCell(table(), 1, HomeTableModel::Name, QStringLiteral("апартамент")));
    ModalAnswer answer;
    answer.arm();
    QTest::mouseClick(button("cmdIzberi"), Qt::LeftButton);
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, QStringLiteral("Обектите не са записани.\nРед 2: името е същото като на ред 1."));
    // Nothing is chosen or written, and the bold mark stays on the old current home.
    QCOMPARE(chosen.size(), 0);
    QCOMPARE(readAll(filePath()), twoHomes);
    QVERIFY(bold(0));
}

void HomesWindowTest::closingWithChangesAsks_data()
{
    QTest::addColumn<QString>("press");
    // Whether close() closes the window, and what the list file holds afterwards.
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("file");
    const QByteArray renamed = utf8(QStringLiteral("Основен обект;.\r\nКъща;Обекти/Вила\r\n"));
    QTest::newRow("store") << QStringLiteral("Да") << true << renamed;
    QTest::newRow("drop") << QStringLiteral("Не") << true << dataFolderAndVilla;
    // "Отказ" keeps the window open and the changes unstored.
    QTest::newRow("stay") << QStringLiteral("Отказ") << false << dataFolderAndVilla;
}

void HomesWindowTest::closingWithChangesAsks()
{
    QFETCH(QString, press);
    QFETCH(bool, closes);
    QFETCH(QByteArray, file);
    writeAll(filePath(), dataFolderAndVilla);
    open(QStringLiteral("Основен обект"));
    QVERIFY(typeIntoCell(table(), 1, HomeTableModel::Name, QStringLiteral("Къща")));

    ModalAnswer answer;
    answer.arm(press);
    // close() returns whether the window actually closed.
    QCOMPARE(m_window->close(), closes);
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, QStringLiteral("Да бъдат ли записани промените в обектите?"));
    QCOMPARE(answer.buttons.size(), 3);
    for (const QString &text : {QStringLiteral("Да"), QStringLiteral("Не"), QStringLiteral("Отказ")})
        QVERIFY2(answer.buttons.contains(text), qPrintable(text));
    QCOMPARE(answer.defaultButton, QStringLiteral("Да"));
    QCOMPARE(readAll(filePath()), file);
    QCOMPARE(m_window->isVisible(), !closes);
}

void HomesWindowTest::closingWhileWaitingHoldsTheStore_data()
{
    QTest::addColumn<QString>("press");
    // Whether the waiting store goes through in the end. "Отказ" still lets it through, while "Не"
    // drops it.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("closes");
    QTest::newRow("store, then close") << QStringLiteral("Да") << true << true;
    QTest::newRow("drop") << QStringLiteral("Не") << false << true;
    QTest::newRow("stay") << QStringLiteral("Отказ") << true << false;
}

// The other copy lets go while the close question is up: nothing is written until the answer;
// dropped, the store never goes through; kept, it goes through and, with "Да", the window goes.
void HomesWindowTest::closingWhileWaitingHoldsTheStore()
{
    QFETCH(QString, press);
    QFETCH(bool, stored);
    QFETCH(bool, closes);
    writeAll(filePath(), dataFolderAndVilla);
    open(QStringLiteral("Основен обект"));
    QVERIFY(typeIntoCell(table(), 1, HomeTableModel::Name, QStringLiteral("Къща")));
    // A second QLockFile on the list's lock path holds the lock, as another copy of the program
    // would. tryLock(0) takes it without waiting.
    QLockFile other(StoredFile::lockPath(filePath()));
    QVERIFY(other.tryLock(0));
    // The store cannot take the lock, so cmdZapishi switches to the waiting caption and the store
    // stays pending.
    QTest::mouseClick(button("cmdZapishi"), Qt::LeftButton);
    QCOMPARE(button("cmdZapishi")->text(), StoreRetry::waitingCaption());

    // SlowAnswer runs the unlock while the close question is showing, and only then presses the
    // button.
    SlowAnswer answer(press, [&] { other.unlock(); });
    m_window->close();
    QVERIFY(answer.seen);
    QCOMPARE(answer.text, QStringLiteral("Да бъдат ли записани промените в обектите?"));
    const QByteArray renamed = utf8(QStringLiteral("Основен обект;.\r\nКъща;Обекти/Вила\r\n"));
    if (stored) {
        // The retried store happens later from the event loop, so it is polled for.
        QTRY_COMPARE(readAll(filePath()), renamed);
        QTRY_VERIFY(!m_window->isModified());
    } else {
        // There is no event to wait for when nothing should be written, so a fixed 200 ms wait
        // gives a retry the chance to show up.
        QTest::qWait(200);
        QCOMPARE(readAll(filePath()), dataFolderAndVilla);
    }
    QTRY_COMPARE(m_window->isVisible(), !closes);
    // No lock file is left behind by the window or by the unlocked other copy.
    QVERIFY(!QFile::exists(StoredFile::lockPath(filePath())));
}

// "Да" to closing with a home the store refuses keeps the window; the next store, which waits
// for another copy, goes through once the copy lets go.
void HomesWindowTest::aStoreRefusedOnClosingLeavesLaterStoresFree()
{
    writeAll(filePath(), dataFolderAndVilla);
    open(QStringLiteral("Основен обект"));
    // A name containing ";" makes every store refuse.
    QVERIFY(typeIntoCell(table(), 1, HomeTableModel::Name, QStringLiteral("Ви;ла")));
    {
        ModalAnswer answer;
        answer.arm(QStringLiteral("Да"));
        // "Да" tries to store, the store is refused, and so the window stays open.
        QVERIFY(!m_window->close());
        QVERIFY(answer.seen);
    }
    QVERIFY(m_window->isVisible());
    // A valid name again, so only the lock now stands in the way.
    QVERIFY(typeIntoCell(table(), 1, HomeTableModel::Name, QStringLiteral("Къща")));
    QLockFile other(StoredFile::lockPath(filePath()));
    QVERIFY(other.tryLock(0));
    // store() returns false while it waits for the lock, and a retry stays pending.
    QVERIFY(!m_window->store());
    QCOMPARE(button("cmdZapishi")->text(), StoreRetry::waitingCaption());
    other.unlock();
    // Once the lock is released, the pending store goes through even though a store was refused
    // during the earlier close.
    QTRY_COMPARE(readAll(filePath()), utf8(QStringLiteral("Основен обект;.\r\nКъща;Обекти/Вила\r\n")));
}

QTEST_MAIN(HomesWindowTest)
#include "tst_homeswindow.moc"
