/*
 * Drives a Shell over a temporary folder through its main window's menus and buttons. The tests
 * check which window each command opens, that each opens once, that closing windows or switching
 * homes asks about unstored work and writes nothing the user agreed to leave, and that two shells
 * keep their windows apart. init() makes a fresh folder and shell and shows the main window before
 * each test; cleanup() discards them in reverse order. Files are seeded with writeAll() and
 * compared byte for byte with readAll(). Message boxes are answered by an Answers presenter, which
 * records every question asked.
 */
#include "activation.h"
#include "app/shell.h"
#include "appliance/ui/appliancewindow.h"
#include "archive/archivefile.h"
#include "archivetexts.h"
#include "archive/ui/savewindow.h"
#include "bill/ui/calcwindow.h"
#include "controls.h"
#include "modalanswer.h"
#include "help/ui/helpwindow.h"
#include "homes/homelist.h"
#include "homes/ui/hometablemodel.h"
#include "homes/ui/homeswindow.h"
#include "history/ui/historywindow.h"
#include "invoice/ui/invoicecheckwindow.h"
#include "invoice/ui/pricelistwindow.h"
#include "shellfiles.h"
#include "testfiles.h"
#include "typing.h"
#include "widgets/storeretry.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFont>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace Qt::StringLiterals;

// Which window each command of the main window opens, with which files, and how the windows
// hear of each other's changes.
class ShellTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveOpensArchiveWindowWithSummary();
    void applianceMenuOpensOneCalculator();
    void helpOpensOnceWithTheShellsDocument();
    void closingTheMainWindowClosesEveryWindow_data();
    void closingTheMainWindowClosesEveryWindow();
    void aWindowTheUserKeepsKeepsEveryWindow_data();
    void aWindowTheUserKeepsKeepsEveryWindow();
    void closingThePriceListWhileItsStoreWaitsAsksFirst_data();
    void closingThePriceListWhileItsStoreWaitsAsksFirst();
    void pricesStoredInThePriceListReachAnOpenCheck();
    void pricesChangedOutsideReachAnOpenCheck();
    void windowsGoWithTheShell();
    void everyTitleNamesTheHome();
    void switchingHomesLeavesTheFirstHomesFilesAlone();
    void choosingTheCurrentHomeKeepsItsWindows();
    void everyWindowClosesFromTheKeyboard_data();
    void everyWindowClosesFromTheKeyboard();
    void escapeInAnEditedCellLeavesTheWindowOpen();
    void aWindowTheUserKeepsKeepsTheHome();
    void homeChosenInTheListIsWorkedOn();
    void currentHomeRenamedKeepsItsFilesAndIsRemembered();
    void historyIsGivenTheHomesOfTheList();
    void twoShellsKeepTheirOwnWindows_data();
    void twoShellsKeepTheirOwnWindows();

private:
    // Gives the field focus and selects its text first, so the typed keys replace what was there
    // rather than add to it.
    void type(const char *name, const QString &text)
    {
        auto *edit = control<QLineEdit>(m_main, name);
        edit->setFocus();
        edit->selectAll();
        typeKeys(edit, text);
    }
    QAction *menuItem(const char *name) { return control<QAction>(m_main, name); }
    // Opens the other windows, with an entry added in the archive window and a price typed in
    // the price list when unstored, and returns them all, the main window last.
    QList<QPointer<QWidget>> openEveryWindow(bool unstored);

    // cleanup() resets the shell before the folder, so no window is still working on files in a
    // folder that is being removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Shell> m_shell;
    // Belongs to the shell; it is nulled wherever the shell or the window goes, so it is never
    // used after deletion.
    CalcWindow *m_main = nullptr;
};

void ShellTest::init()
{
    // A Bulgarian default locale, so the dates and decimals the tests type, such as 10.06.2026 and
    // 0,09, use the separators the windows expect.
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_shell = std::make_unique<Shell>(shellFilesIn(m_dir->path()));
    m_main = m_shell->showMain();
    QVERIFY(QTest::qWaitForWindowExposed(m_main));
    // The main window is made active so that focus and typed keys go to it.
    QApplication::setActiveWindow(m_main);
}

void ShellTest::cleanup()
{
    m_shell.reset();
    m_main = nullptr;
    m_dir.reset();
}

void ShellTest::saveOpensArchiveWindowWithSummary()
{
    // The summary compared below carries the 950 and 750 typed here; the readings left empty leave
    // their places blank in it.
    type("D1", u"950"_s);
    type("D2", u"750"_s);
    QTest::mouseClick(control<QPushButton>(m_main, "Command2"), Qt::LeftButton);
    // find() returns the archive window only while it is loaded, so a null result means the button
    // opened nothing.
    SaveWindow *save = m_shell->find<SaveWindow>();
    QVERIFY(save);
    auto *summary = control<QPlainTextEdit>(save, "data");
    QCOMPARE(summary->toPlainText(),
             QStringLiteral("  дневна-н. 950  дневна-ст. 750 --  нощна-н.   нощна-ст.  --  разлика-дн.  X   "
                            "разлика-нощ.  X  --  Нач.такса-дн.  X  Нач.такса-нощ.  X  --Общо квтч.:    "
                            "Цена с ДДС : --Разлика:  Платено: "));

    // Saving again from the menu keeps the window and replaces only the summary.
    control<QLineEdit>(save, "God")->setText(u"2026"_s);
    // A second save: find() returns the same object, so the window was brought forward and not
    // made again. The year typed into it survives, and the summary picks up the new reading.
    type("D1", u"960"_s);
    menuItem("mnuSave")->trigger();
    QCOMPARE(m_shell->find<SaveWindow>(), save);
    QVERIFY(summary->toPlainText().contains(QStringLiteral("дневна-н. 960")));
    QCOMPARE(control<QLineEdit>(save, "God")->text(), u"2026"_s);

}

void ShellTest::applianceMenuOpensOneCalculator()
{
    QAction *appliance = menuItem("mnuUred");
    // Triggered twice. The second trigger finds the loaded window and only brings it to the front,
    // so the text typed in between is still there.
    appliance->trigger();
    ApplianceWindow *first = m_shell->find<ApplianceWindow>();
    QVERIFY(first);
    QCOMPARE(first->objectName(), u"kv_calc"_s);
    control<QLineEdit>(first, "Text1")->setText(u"2000"_s);
    appliance->trigger();
    QCOMPARE(m_shell->find<ApplianceWindow>(), first);
    QCOMPARE(control<QLineEdit>(first, "Text1")->text(), u"2000"_s);
}

void ShellTest::helpOpensOnceWithTheShellsDocument()
{
    // The help document is written into the shell's own files before the window opens, so the text
    // found shows the window reads the shell's document.
    writeAll(m_shell->files().helpDocument, "{\\rtf1\\ansi Hello from the shell}");
    auto *help = control<QPushButton>(m_main, "Command4");
    QTest::mouseClick(help, Qt::LeftButton);
    HelpWindow *first = m_shell->find<HelpWindow>();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(control<QTextEdit>(first, "RichTextBox1")->toPlainText().contains(u"Hello from the shell"_s));
    QTest::mouseClick(help, Qt::LeftButton);
    QCOMPARE(m_shell->find<HelpWindow>(), first);
    const QWidgetList all = QApplication::topLevelWidgets();
    // Counts every top-level widget, so a second help window made outside the shell's pointer
    // would fail this too.
    QCOMPARE(std::count_if(all.begin(), all.end(), [](QWidget *w) { return qobject_cast<HelpWindow *>(w); }), 1);
}

namespace {

// Answers the message boxes in turn with the buttons given, "Да" once they run out, and keeps
// the questions asked.
class Answers : public Presenter
{
public:
    // The presses are used from the front, one per box; once they run out, every box gets the
    // default answer.
    explicit Answers(QStringList press) : m_press(std::move(press)) {}
    QStringList asked;

    // Records the question's text before answering, so asked lists the questions in the order the
    // boxes came.
    void present(QMessageBox &box) override
    {
        asked << box.text();
        answer(box, m_press.isEmpty() ? u"Да"_s : m_press.takeFirst());
    }

private:
    QStringList m_press;
};

// Types the period from 10 June to 10 July 2026 and its readings into the check, key by key.
void typePeriod(InvoiceCheckWindow *check)
{
    // Control names paired with their text; each value replaces the field's contents, key by key.
    const std::pair<const char *, QString> typing[] = {{"OtData", u"10.06.2026"_s}, {"DoData", u"10.07.2026"_s},
                                                       {"DStaro", u"1000"_s},       {"DNovo", u"1300"_s},
                                                       {"NStaro", u"500"_s},        {"NNovo", u"650"_s}};
    // Typed in this order so that the period's dates are set before the readings.
    for (const auto &[name, text] : typing) {
        auto *edit = control<QLineEdit>(check, name);
        edit->setFocus();
        edit->selectAll();
        typeKeys(edit, text);
    }
}

// These are compared word for word with the boxes' text, so any change in a window's wording fails
// the tests that expect it.
const QString reallyQuit = u"Наистина ли искате да излезете ?"_s;
const QString archiveUnstored = u"Добавеният текст не е записан в архива. Да се затвори ли прозорецът без него?"_s;
const QString pricesUnstored = u"Промените в цените не са записани. Да се затвори ли прозорецът без тях?"_s;

} // namespace

QList<QPointer<QWidget>> ShellTest::openEveryWindow(bool unstored)
{
    // The help and price files are written first, so the help window and the price list have
    // something to load.
    writeAll(m_shell->files().helpDocument, "{\\rtf1\\ansi Help}");
    writeAll(m_shell->files().priceList, "2026-07-01;0,15;0,085\r\n");
    menuItem("mnuIstoria")->trigger();
    menuItem("mnuProverka")->trigger();
    menuItem("mnuUred")->trigger();
    // Help is opened by the Command4 button; every other window is opened by its menu action.
    QTest::mouseClick(control<QPushButton>(m_main, "Command4"), Qt::LeftButton);
    menuItem("mnuCeni")->trigger();
    PriceListWindow *prices = m_shell->find<PriceListWindow>();
    menuItem("mnuSave")->trigger();
    SaveWindow *save = m_shell->find<SaveWindow>();
    // An empty list tells the caller that something failed; the caller's check for 7 windows then
    // fails.
    if (!prices || !save)
        return {};
    // Waits until the archive window has finished loading before anything is typed into it.
    if (!QTest::qWaitFor([save] { return !save->isLoading(); }))
        return {};
    if (unstored) {
        // The price list is made active so that the cell editing reaches its table.
        QApplication::setActiveWindow(prices);
        // A new From date in the first row leaves the price list modified and unstored.
        if (!typeIntoCell(control<QTableView>(prices, "tblCeni"), 0, PriceListWindow::From, u"01.06.2026"_s))
            return {};
        control<QLineEdit>(save, "God")->setText(u"2026"_s);
        control<QComboBox>(save, "Den")->setCurrentIndex(4);
        control<QComboBox>(save, "Mes")->setCurrentIndex(2);
        // The date fields are set first, then Command2 adds the entry to the archive window
        // without storing it.
        QTest::mouseClick(control<QPushButton>(save, "Command2"), Qt::LeftButton);
    }
    // The order matters: callers take index 4 as the price list, index 5 as the archive window and
    // the last entry as the main window.
    return {m_shell->find<HistoryWindow>(), m_shell->find<InvoiceCheckWindow>(), m_shell->find<ApplianceWindow>(),
            m_shell->find<HelpWindow>(), prices, save, m_main};
}

void ShellTest::closingTheMainWindowClosesEveryWindow_data()
{
    // command chooses the Command3 button over the window's close box; asked is the exact list of
    // questions expected, in order.
    QTest::addColumn<bool>("command");
    QTest::addColumn<bool>("unstored");
    QTest::addColumn<QStringList>("asked");
    // Only the Command3 rows ask reallyQuit, and they ask it first; the close box goes straight to
    // the windows holding unstored work.
    QTest::newRow("Затвори, all stored") << true << false << QStringList{reallyQuit};
    QTest::newRow("close box, all stored") << false << false << QStringList{};
    // With both windows unstored, the archive window asks before the price list.
    QTest::newRow("Затвори, entry and prices unstored")
        << true << true << QStringList{reallyQuit, archiveUnstored, pricesUnstored};
    QTest::newRow("close box, entry and prices unstored")
        << false << true << QStringList{archiveUnstored, pricesUnstored};
}

// The program ends when the user ends it: the main window takes every other window with it,
// each asking first when it holds something not stored, and the shell says the program ended.
void ShellTest::closingTheMainWindowClosesEveryWindow()
{
    QFETCH(bool, command);
    QFETCH(bool, unstored);
    QFETCH(QStringList, asked);
    const QList<QPointer<QWidget>> windows = openEveryWindow(unstored);
    QCOMPARE(windows.size(), 7);
    for (const QPointer<QWidget> &window : windows)
        QVERIFY(window && window->isVisible());
    QSignalSpy ended(m_shell.get(), &Shell::ended);
    // Both files are captured after openEveryWindow(), so anything written while the windows
    // opened is part of the baseline.
    const QByteArray archiveBefore = readAll(m_shell->files().archive);
    const QByteArray pricesBefore = readAll(m_shell->files().priceList);

    // No presses are given, so every question gets Answers' default answer.
    Answers answers({});
    if (command)
        QTest::mouseClick(control<QPushButton>(m_main, "Command3"), Qt::LeftButton);
    else
        m_main->close();

    // QTRY because windows with WA_DeleteOnClose are deleted later, from the event loop, not
    // inside close().
    for (const QPointer<QWidget> &window : windows)
        QTRY_VERIFY(window.isNull());
    // The main window is gone too; the pointer is nulled so that nothing uses it later.
    m_main = nullptr;
    // ended fires exactly once, even though seven windows close.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(answers.asked, asked);
    QVERIFY(!m_shell->find<CalcWindow>());
    // What the user agreed to leave is not written.
    QCOMPARE(readAll(m_shell->files().archive), archiveBefore);
    QCOMPARE(readAll(m_shell->files().priceList), pricesBefore);
}

void ShellTest::aWindowTheUserKeepsKeepsEveryWindow_data()
{
    QTest::addColumn<bool>("command");
    QTest::addColumn<QStringList>("press");
    // The archive window asks before the price list; keeping the price list brings the archive
    // window back with its entry.
    QTest::newRow("Затвори, entry kept") << true << QStringList{u"Да"_s, u"Не"_s};
    // In the Command3 rows the first press answers reallyQuit.
    QTest::newRow("Затвори, prices kept") << true << QStringList{u"Да"_s, u"Да"_s, u"Не"_s};
    QTest::newRow("close box, entry kept") << false << QStringList{u"Не"_s};
    QTest::newRow("close box, prices kept") << false << QStringList{u"Да"_s, u"Не"_s};
}

// One window the user keeps keeps them all, as they were, and the program goes on.
void ShellTest::aWindowTheUserKeepsKeepsEveryWindow()
{
    QFETCH(bool, command);
    QFETCH(QStringList, press);
    const QList<QPointer<QWidget>> windows = openEveryWindow(true);
    QCOMPARE(windows.size(), 7);
    QSignalSpy ended(m_shell.get(), &Shell::ended);

    Answers answers(press);
    if (command)
        QTest::mouseClick(control<QPushButton>(m_main, "Command3"), Qt::LeftButton);
    else
        m_main->close();
    // Exactly as many questions as presses: once one window is kept, no further window asks.
    QCOMPARE(answers.asked.size(), press.size());

    // qWait(0) lets any queued deletion run, so a window closed by mistake would now be null.
    QTest::qWait(0);
    for (const QPointer<QWidget> &window : windows)
        QVERIFY(window && window->isVisible());
    QCOMPARE(ended.size(), 0);
    QCOMPARE(m_shell->find<CalcWindow>(), m_main);
    // The indexes follow the order openEveryWindow() returns the windows in.
    auto *prices = qobject_cast<PriceListWindow *>(windows.at(4).data());
    // Each kept window still holds the work that was not stored.
    QVERIFY(prices->isModified());
    auto *save = qobject_cast<SaveWindow *>(windows.at(5).data());
    QVERIFY(save->holdsUnstored());
    QCOMPARE(m_shell->find<SaveWindow>(), save);
}

void ShellTest::closingThePriceListWhileItsStoreWaitsAsksFirst_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stored");
    // The answer replies to pricesUnstored; stored says whether the new date reaches the file in
    // the end.
    QTest::newRow("stay and store") << u"Не"_s << true;
    QTest::newRow("close without storing") << u"Да"_s << false;
}

// A store of the price list that waits for another copy is given up only when the user agrees.
void ShellTest::closingThePriceListWhileItsStoreWaitsAsksFirst()
{
    QFETCH(QString, answer);
    QFETCH(bool, stored);
    const QByteArray before("2026-07-01;0,15;0,085\r\n");
    writeAll(m_shell->files().priceList, before);
    PriceListWindow *prices = m_shell->showPriceList();
    QVERIFY(QTest::qWaitForWindowExposed(prices));
    QApplication::setActiveWindow(prices);
    QVERIFY(typeIntoCell(control<QTableView>(prices, "tblCeni"), 0, PriceListWindow::From, u"01.06.2026"_s));
    // The store is made to wait by holding the price file's .lock path, as another copy of the
    // program would hold it.
    QLockFile other(m_shell->files().priceList + u".lock"_s);
    // tryLock(0) returns at once, failing rather than waiting when the lock cannot be had.
    QVERIFY(other.tryLock(0));
    auto *store = control<QPushButton>(prices, "cmdZapishi");
    QTest::mouseClick(store, Qt::LeftButton);
    // QTRY also covers a store run in the background, whose first result, and so the waiting
    // caption, can come after the click returns.
    QTRY_COMPARE(store->text(), StoreRetry::waitingCaption());

    // A guarded pointer follows the window through its deletion when the user gives the store up.
    QPointer<PriceListWindow> window = prices;
    {
        // The Answers object lives only for this close, so its single press answers just this
        // question.
        Answers answers({answer});
        prices->close();
        QCOMPARE(answers.asked, QStringList{pricesUnstored});
    }
    if (!stored)
        QTRY_VERIFY(window.isNull());
    // With the lock free, the next retry can write if the store was kept.
    other.unlock();
    if (stored) {
        QTRY_VERIFY(readAll(m_shell->files().priceList).contains("2026-06-01"));
        QVERIFY(window && window->isVisible());
    } else {
        // 200 ms is four of StoreRetry's 50 ms retry intervals: enough time for a store that went
        // on anyway to have written.
        QTest::qWait(200);
        QCOMPARE(readAll(m_shell->files().priceList), before);
    }
}

void ShellTest::pricesStoredInThePriceListReachAnOpenCheck()
{
    writeAll(m_shell->files().priceList, "2026-07-01;0,15;0,085\r\n");
    menuItem("mnuProverka")->trigger();
    InvoiceCheckWindow *check = m_shell->find<InvoiceCheckWindow>();
    QVERIFY(check);
    // The check loads the archive before the period is typed, so the result is not worked out from
    // a half-loaded state.
    QTRY_VERIFY(!check->isLoadingArchive());
    typePeriod(check);
    QVERIFY(!check->result().ok);
    const QString refusal = control<QLabel>(check, "lblOtkaz")->text();
    // With prices only from 2026-07-01, the period starting 10.06.2026 fails, and the label's text
    // starts with 11.06.2026, one day after the typed start.
    QVERIFY2(refusal.startsWith(u"Няма цени в сила на 11.06.2026"_s), qPrintable(refusal));

    menuItem("mnuCeni")->trigger();
    PriceListWindow *prices = m_shell->find<PriceListWindow>();
    QVERIFY(prices);
    QVERIFY(QTest::qWaitForWindowExposed(prices));
    QApplication::setActiveWindow(prices);
    // Moving the first row's From back to 01.06.2026 makes the prices cover the whole period.
    QVERIFY(typeIntoCell(control<QTableView>(prices, "tblCeni"), 0, PriceListWindow::From, u"01.06.2026"_s));
    QTest::mouseClick(control<QPushButton>(prices, "cmdZapishi"), Qt::LeftButton);
    // Read right after the click: with no other copy holding the lock, the store has finished by
    // the time the click returns.
    QVERIFY(readAll(m_shell->files().priceList).contains("2026-06-01"));

    // The open check works the period out again with the stored prices, untouched itself.
    QVERIFY2(check->result().ok, qPrintable(control<QLabel>(check, "lblOtkaz")->text()));
    QCOMPARE(control<QLineEdit>(check, "OtData")->text(), u"10.06.2026"_s);
}

// Ceni.txt edited outside the program while the check is open: the check follows it, as the
// history follows the archive, keeping what is typed.
void ShellTest::pricesChangedOutsideReachAnOpenCheck()
{
    writeAll(m_shell->files().priceList, "2026-07-01;0,15;0,085\r\n");
    menuItem("mnuProverka")->trigger();
    InvoiceCheckWindow *check = m_shell->find<InvoiceCheckWindow>();
    QVERIFY(check);
    QTRY_VERIFY(!check->isLoadingArchive());
    typePeriod(check);
    QVERIFY(!check->result().ok);

    // Another editor writes the file anew, by renaming over it as editors do.
    const QString written = m_shell->files().priceList + u".new"_s;
    // The new file holds a price from 2026-06-01 as well, which covers the period.
    writeAll(written, "2026-06-01;0,14;0,08\r\n2026-07-01;0,15;0,085\r\n");
    QVERIFY(QFile::remove(m_shell->files().priceList) && QFile::rename(written, m_shell->files().priceList));
    // QTRY because the change outside reaches the check later, through the event loop.
    QTRY_VERIFY2(check->result().ok, qPrintable(control<QLabel>(check, "lblOtkaz")->text()));
    QCOMPARE(control<QLineEdit>(check, "OtData")->text(), u"10.06.2026"_s);
    QCOMPARE(control<QLineEdit>(check, "NNovo")->text(), u"650"_s);

    // And once more, in place.
    writeAll(m_shell->files().priceList, "2026-07-01;0,15;0,085\r\n");
    // Rewriting the file in place with the July price alone makes the check fail again, so an
    // in-place write is followed as well as a replaced file.
    QTRY_VERIFY(!check->result().ok);
}

void ShellTest::everyTitleNamesTheHome()
{
    const QList<QPointer<QWidget>> windows = openEveryWindow(false);
    QVERIFY(!windows.isEmpty());
    QStringList own;
    for (const QPointer<QWidget> &window : windows)
        own << window->windowTitle();
    // Every window has a title of its own before any home is named, so the suffix compared below
    // is added to a real title.
    QVERIFY(!own.contains(QString()));

    // Named in every open window, and in one opened afterwards.
    m_shell->setHomeName(u"Вила"_s);
    for (qsizetype i = 0; i < windows.size(); ++i)
        QCOMPARE(windows[i]->windowTitle(), own[i] + u" — Вила"_s);
    // Deleting the appliance window directly nulls the shell's pointer, so the next trigger makes
    // a new window, whose title must carry the name too.
    delete m_shell->find<ApplianceWindow>();
    menuItem("mnuUred")->trigger();
    // Index 2 is the appliance window in openEveryWindow()'s order.
    QCOMPARE(m_shell->find<ApplianceWindow>()->windowTitle(), own[2] + u" — Вила"_s);

    // Back to one home: the titles are their own again.
    m_shell->setHomeName(QString());
    QCOMPARE(m_main->windowTitle(), own.last());
    QCOMPARE(m_shell->find<ApplianceWindow>()->windowTitle(), own[2]);
}

void ShellTest::switchingHomesLeavesTheFirstHomesFilesAlone()
{
    const QDir data(m_dir->path());
    // Each line of Obekti.txt is name;folder, with an optional third field that becomes the
    // metering point; the flat's folder is "." and the villa's a path below the data folder.
    writeAll(data.filePath(u"Obekti.txt"_s), u"Апартамент;.\r\nВила;Обекти/Вила;32Z1400000123456\r\n"_s.toUtf8());
    const QByteArray flatArchive = readAll(m_shell->files().archive);
    const QByteArray flatPrices("2026-07-01;0,15;0,085\r\n");
    writeAll(m_shell->files().priceList, flatPrices);
    m_shell->setCurrentHome(u"Апартамент"_s);
    // With two homes listed, the shell names the current home in the titles.
    m_shell->nameHomeIfSeveral();
    QCOMPARE(m_main->windowTitle().endsWith(u" — Апартамент"_s), true);
    menuItem("mnuIstoria")->trigger();
    menuItem("mnuCeni")->trigger();
    QVERIFY(m_shell->find<HistoryWindow>() && m_shell->find<PriceListWindow>());

    Homes::Home villa;
    villa.name = u"Вила"_s;
    villa.folder = u"Обекти/Вила"_s;
    // switchHome() returns whether the switch happened; with nothing unstored it does.
    QVERIFY(m_shell->switchHome(villa));
    // qWait(0) lets the closed windows on the flat's files be deleted before the checks below.
    QTest::qWait(0);
    // The windows on the flat's files are gone; the main window stays, named for the villa.
    QVERIFY(!m_shell->find<HistoryWindow>() && !m_shell->find<PriceListWindow>());
    QCOMPARE(m_shell->find<CalcWindow>(), m_main);
    QVERIFY(m_main->windowTitle().endsWith(u" — Вила"_s));
    const QDir villaFolder(data.filePath(u"Обекти/Вила"_s));
    QCOMPARE(m_shell->files().archive, villaFolder.filePath(u"Archiv.txt"_s));
    QCOMPARE(m_shell->files().priceList, villaFolder.filePath(u"Ceni.txt"_s));
    QCOMPARE(m_shell->archive().path(), m_shell->files().archive);
    // Obekt.txt now holds the villa's name, in UTF-8 with CRLF, as the home to start with next
    // time.
    QCOMPARE(readAll(data.filePath(u"Obekt.txt"_s)), u"Вила\r\n"_s.toUtf8());

    // The villa's prices and bills go to its own folder, made at the first store.
    PriceListWindow *prices = m_shell->showPriceList();
    // The villa's folder has no Ceni.txt yet, so the list opens empty.
    QCOMPARE(control<QTableView>(prices, "tblCeni")->model()->rowCount(), 0);
    prices->addRow();
    QVERIFY(typeIntoCell(control<QTableView>(prices, "tblKomponenti"), 0, PriceListWindow::ComponentDay, u"0,09"_s));
    QVERIFY(typeIntoCell(control<QTableView>(prices, "tblKomponenti"), 0, PriceListWindow::ComponentNight, u"0,05"_s));
    // store() writes into the villa's folder, making the folder first; the component line, with
    // its two typed amounts, shows up in that folder's Ceni.txt.
    QVERIFY(prices->store());
    QVERIFY(readAll(villaFolder.filePath(u"Ceni.txt"_s)).contains(u";Електрическа енергия;0,09;0,05;без ДДС"_s.toUtf8()));
    type("D1", u"950"_s);
    type("D2", u"750"_s);
    menuItem("mnuSave")->trigger();
    SaveWindow *save = m_shell->find<SaveWindow>();
    QVERIFY(QTest::qWaitFor([save] { return !save->isLoading(); }));
    control<QLineEdit>(save, "God")->setText(u"2026"_s);
    control<QComboBox>(save, "Den")->setCurrentIndex(4);
    control<QComboBox>(save, "Mes")->setCurrentIndex(11);
    QTest::mouseClick(control<QPushButton>(save, "Command2"), Qt::LeftButton);
    // Command2 adds the entry and Command1 stores it; the store can finish after the click
    // returns, hence the wait for holdsUnstored() to turn false.
    QTest::mouseClick(control<QPushButton>(save, "Command1"), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([save] { return !save->holdsUnstored(); }));
    QVERIFY(readAll(villaFolder.filePath(u"Archiv.txt"_s)).contains("2026"));

    // Not a byte of the flat's files changed.
    QCOMPARE(readAll(data.filePath(u"Archiv.txt"_s)), flatArchive);
    QCOMPARE(readAll(data.filePath(u"Ceni.txt"_s)), flatPrices);
}

// "Избери" on the home already worked on changes nothing: the windows on its files stay,
// with what is typed in them, and nothing is asked.
void ShellTest::choosingTheCurrentHomeKeepsItsWindows()
{
    writeAll(QDir(m_dir->path()).filePath(u"Obekti.txt"_s), u"Апартамент;.\r\nВила;Обекти/Вила\r\n"_s.toUtf8());
    m_shell->setCurrentHome(u"Апартамент"_s);
    const Shell::Files before = m_shell->files();
    menuItem("mnuIstoria")->trigger();
    menuItem("mnuCeni")->trigger();
    InvoiceCheckWindow *check = m_shell->showInvoiceCheck();
    control<QLineEdit>(check, "DNovo")->setText(u"1300"_s);
    menuItem("mnuObekti")->trigger();
    HomesWindow *homes = m_shell->find<HomesWindow>();
    QVERIFY(homes);

    Answers answers({});
    control<QTableView>(homes, "tblObekti")->selectRow(0);
    // Row 0 is the home already current, so choosing it must change nothing and ask nothing.
    homes->chooseHome();
    QTest::qWait(0);
    QVERIFY(answers.asked.isEmpty());
    QCOMPARE(m_shell->currentHome(), u"Апартамент"_s);
    QCOMPARE(m_shell->files().archive, before.archive);
    QVERIFY(m_shell->find<HistoryWindow>() && m_shell->find<PriceListWindow>());
    // Pointer equality shows the check was not closed and made again, and the typed reading is
    // still in it.
    QCOMPARE(m_shell->find<InvoiceCheckWindow>(), check);
    QCOMPARE(control<QLineEdit>(check, "DNovo")->text(), u"1300"_s);
}

void ShellTest::everyWindowClosesFromTheKeyboard_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("escape"); // else Ctrl+W
    QTest::addColumn<bool>("closes");
    // These four windows close on either key.
    for (const char *name : {"Istoria", "Ceni", "Proverka", "Obekti"}) {
        QTest::addRow("%s, Ctrl+W", name) << QString::fromLatin1(name) << false << true;
        QTest::addRow("%s, Escape", name) << QString::fromLatin1(name) << true << true;
    }
    // The fixed forms close by Ctrl+W; Escape is theirs to leave alone.
    for (const char *name : {"Save", "kv_calc", "Help"}) {
        QTest::addRow("%s, Ctrl+W", name) << QString::fromLatin1(name) << false << true;
        QTest::addRow("%s, Escape", name) << QString::fromLatin1(name) << true << false;
    }
}

void ShellTest::everyWindowClosesFromTheKeyboard()
{
    QFETCH(QString, window);
    QFETCH(bool, escape);
    QFETCH(bool, closes);
    writeAll(m_shell->files().helpDocument, "{\\rtf1\\ansi Help}");
    const std::map<QString, std::function<QWidget *()>> openers = {
        {u"Istoria"_s, [this] { return m_shell->showHistory(); }},
        {u"Ceni"_s, [this] { return m_shell->showPriceList(); }},
        {u"Proverka"_s, [this] { return m_shell->showInvoiceCheck(); }},
        {u"Obekti"_s, [this] { return m_shell->showHomes(); }},
        {u"Save"_s, [this] { return m_shell->showSave(); }},
        {u"kv_calc"_s, [this] { return m_shell->showAppliance(); }},
        {u"Help"_s, [this] { return m_shell->showHelp(); }},
    };
    // at() throws for an unknown name, so a row with no opener errors out instead of passing.
    QPointer<QWidget> shown = openers.at(window)();
    // The row's name doubles as the window's objectName.
    QCOMPARE(shown->objectName(), window);
    QVERIFY(makeActive(shown));
    Answers answers({});
    // The keys go to the focused control when there is one, so they take the path a user's keys
    // would, reaching the window only if the control leaves them.
    QWidget *keys = QApplication::focusWidget() ? QApplication::focusWidget() : shown.data();
    if (escape)
        QTest::keyClick(keys, Qt::Key_Escape);
    else
        QTest::keyClick(keys, Qt::Key_W, Qt::ControlModifier);
    // qWait(0) lets a deletion queued by the close run.
    QTest::qWait(0);
    // A window that is hidden or deleted both count as closed.
    QCOMPARE(shown.isNull() || !shown->isVisible(), closes);
    // No window asks, since nothing in it is unstored.
    QVERIFY(answers.asked.isEmpty());
}

// Escape while a cell is edited ends the edit, not the window.
void ShellTest::escapeInAnEditedCellLeavesTheWindowOpen()
{
    writeAll(m_shell->files().priceList, "2026-07-01;0,15;0,085\r\n");
    QPointer<PriceListWindow> prices = m_shell->showPriceList();
    QVERIFY(makeActive(prices));
    auto *table = control<QTableView>(prices, "tblCeni");
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, PriceListWindow::Note));
    // F2 opens the editor on the Note cell.
    QTest::keyClick(table, Qt::Key_F2);
    // Editing is detected by focus on a child of the table's viewport, which is where item views
    // put their editors.
    const auto editing = [table] {
        return QApplication::focusWidget() && QApplication::focusWidget()->parentWidget() == table->viewport();
    };
    QVERIFY(editing());
    // The first Escape goes to the editor and only ends the edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::qWait(0);
    QVERIFY(prices && prices->isVisible());
    QVERIFY(!editing());
    // The second Escape, now with the table in focus, reaches the window and closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(prices.isNull() || !prices->isVisible());
}

void ShellTest::aWindowTheUserKeepsKeepsTheHome()
{
    const QList<QPointer<QWidget>> windows = openEveryWindow(true);
    QCOMPARE(windows.size(), 7);
    const Shell::Files before = m_shell->files();
    // One "Не" is enough: the archive window asks first and keeps its entry, so the switch stops
    // before the price list is asked.
    Answers answers({u"Не"_s});
    Homes::Home villa;
    villa.name = u"Вила"_s;
    villa.folder = u"Обекти/Вила"_s;
    // switchHome() reports the switch did not happen.
    QVERIFY(!m_shell->switchHome(villa));
    QCOMPARE(answers.asked, QStringList{archiveUnstored});
    QTest::qWait(0);
    for (const QPointer<QWidget> &window : windows)
        QVERIFY(window && window->isVisible());
    QCOMPARE(m_shell->files().archive, before.archive);
    QCOMPARE(m_shell->files().priceList, before.priceList);
    // No Obekt.txt was written, so the home to start with was not changed either.
    QVERIFY(!QFile::exists(QDir(m_dir->path()).filePath(u"Obekt.txt"_s)));
}

void ShellTest::currentHomeRenamedKeepsItsFilesAndIsRemembered()
{
    const QDir data(m_dir->path());
    writeAll(data.filePath(u"Obekti.txt"_s), u"Апартамент;.\r\nВила;Обекти/Вила;32Z1\r\n"_s.toUtf8());
    Homes::Home villa;
    villa.name = u"Вила"_s;
    villa.folder = u"Обекти/Вила"_s;
    QVERIFY(m_shell->switchHome(villa));
    menuItem("mnuObekti")->trigger();
    HomesWindow *homes = m_shell->find<HomesWindow>();
    QVERIFY(homes);
    auto *table = control<QTableView>(homes, "tblObekti");
    // Row 1 is the villa, the current home after the switch; only its name is edited.
    QVERIFY(typeIntoCell(table, 1, HomeTableModel::Name, u"Къща на село"_s));
    QVERIFY(homes->store());

    // The same home under its new name: its files, the titles, the next start.
    QCOMPARE(m_shell->currentHome(), u"Къща на село"_s);
    // The folder stays as it was: renaming changes the name alone.
    QCOMPARE(m_shell->files().archive, data.filePath(u"Обекти/Вила/Archiv.txt"_s));
    QVERIFY2(m_main->windowTitle().endsWith(u" — Къща на село"_s), qPrintable(m_main->windowTitle()));
    QCOMPARE(readAll(data.filePath(u"Obekt.txt"_s)), u"Къща на село\r\n"_s.toUtf8());
    // The check's PDF names it with its details.
    InvoiceCheckWindow *check = m_shell->showInvoiceCheck();
    QCOMPARE(check->home().name, u"Къща на село"_s);
    // The metering point comes from the third field of the villa's line in Obekti.txt.
    QCOMPARE(check->home().meteringPoint, u"32Z1"_s);
}

void ShellTest::homeChosenInTheListIsWorkedOn()
{
    writeAll(QDir(m_dir->path()).filePath(u"Obekti.txt"_s), u"Апартамент;.\r\nВила;Обекти/Вила\r\n"_s.toUtf8());
    m_shell->setCurrentHome(u"Апартамент"_s);
    menuItem("mnuObekti")->trigger();
    HomesWindow *homes = m_shell->find<HomesWindow>();
    QVERIFY(homes);
    QCOMPARE(homes->objectName(), u"Obekti"_s);
    auto *table = control<QTableView>(homes, "tblObekti");
    QCOMPARE(table->model()->rowCount(), 2);
    table->selectRow(1);
    // chooseHome() takes the selected row, here the villa.
    homes->chooseHome();
    QCOMPARE(m_shell->currentHome(), u"Вила"_s);
    QCOMPARE(m_shell->files().archive, QDir(m_dir->path()).filePath(u"Обекти/Вила/Archiv.txt"_s));
    QVERIFY(m_main->windowTitle().endsWith(u" — Вила"_s));
    QVERIFY(homes->windowTitle().endsWith(u" — Вила"_s));
    // Only the home's files' windows go; the list stays open.
    QCOMPARE(m_shell->find<HomesWindow>(), homes);
    // The list marks the current home in bold in its Name column.
    const auto bold = [table](int row) {
        return table->model()->index(row, HomeTableModel::Name).data(Qt::FontRole).value<QFont>().bold();
    };
    QVERIFY(bold(1) && !bold(0));

    // Back to the flat with an entry not stored in the archive window, kept there: the villa
    // stays the current home, and the list marks it so.
    menuItem("mnuSave")->trigger();
    SaveWindow *save = m_shell->find<SaveWindow>();
    QVERIFY(QTest::qWaitFor([save] { return !save->isLoading(); }));
    control<QLineEdit>(save, "God")->setText(u"2026"_s);
    control<QComboBox>(save, "Den")->setCurrentIndex(4);
    control<QComboBox>(save, "Mes")->setCurrentIndex(2);
    QTest::mouseClick(control<QPushButton>(save, "Command2"), Qt::LeftButton);
    QVERIFY(save->holdsUnstored());
    // The archive window asks and keeps its entry, so the switch back to the flat is refused.
    Answers answers({u"Не"_s});
    table->selectRow(0);
    homes->chooseHome();
    QCOMPARE(answers.asked, QStringList{archiveUnstored});
    QCOMPARE(m_shell->currentHome(), u"Вила"_s);
    QVERIFY(bold(1) && !bold(0));
}

void ShellTest::historyIsGivenTheHomesOfTheList()
{
    const QDir data(m_dir->path());
    // One home: the history shows it alone, with no choice of home.
    writeAll(data.filePath(u"Obekti.txt"_s), u"Апартамент;.\r\n"_s.toUtf8());
    m_shell->setCurrentHome(u"Апартамент"_s);
    menuItem("mnuIstoria")->trigger();
    QVERIFY(m_shell->find<HistoryWindow>());
    // With a single home, no home chooser is made at all.
    QVERIFY(!m_shell->find<HistoryWindow>()->findChild<QComboBox *>(u"cboObekt"_s));
    // closeHomeWindows() returns whether they all went; qWait(0) lets them be deleted before the
    // list is rewritten.
    QVERIFY(m_shell->closeHomeWindows());
    QTest::qWait(0);

    // Two homes, the villa worked on: the history starts on it and offers every home.
    writeAll(data.filePath(u"Obekti.txt"_s), u"Апартамент;.\r\nВила;Обекти/Вила\r\n"_s.toUtf8());
    Homes::Home villa;
    villa.name = u"Вила"_s;
    villa.folder = u"Обекти/Вила"_s;
    QVERIFY(m_shell->switchHome(villa));
    // The villa's folder is made here so that its archive can be written before the history opens.
    QVERIFY(data.mkpath(u"Обекти/Вила"_s));
    writeAll(m_shell->files().archive, ArchiveFile::serialise(twoEntriesText()));
    menuItem("mnuIstoria")->trigger();
    HistoryWindow *history = m_shell->find<HistoryWindow>();
    QVERIFY(history);
    auto *choice = control<QComboBox>(history, "cboObekt");
    // Three entries: the two homes in the list's order, then a third at the end.
    QCOMPARE(choice->count(), 3);
    QCOMPARE(choice->itemText(0), u"Апартамент"_s);
    QCOMPARE(choice->itemText(1), u"Вила"_s);
    QCOMPARE(choice->itemText(2), u"Всички обекти"_s);
    // Index 1, the villa, is the home worked on.
    QCOMPARE(choice->currentIndex(), 1);
    QTRY_VERIFY(!history->isLoading());
    QCOMPARE(history->archive().bills.size(), 2);
    // The history shows the villa's two bills, loaded from its own archive.
    QCOMPARE(history->archive().bills.first().date, QDate(2024, 3, 5));
}

void ShellTest::windowsGoWithTheShell()
{
    menuItem("mnuIstoria")->trigger();
    menuItem("mnuProverka")->trigger();
    menuItem("mnuSave")->trigger();
    const QList<QPointer<QWidget>> windows{m_main, m_shell->find<SaveWindow>(), m_shell->find<InvoiceCheckWindow>()};
    for (const QPointer<QWidget> &window : windows)
        QVERIFY(window);
    // The windows work on the shell's files; none may stay behind with a dangling archive.
    m_shell.reset();
    for (const QPointer<QWidget> &window : windows)
        QVERIFY(window.isNull());
}

namespace {

// The shell's window that the command opened: the history or the price list.
QWidget *openedBy(const Shell &shell, const QString &command)
{
    // Any command other than the history is taken as the price list.
    if (command == u"mnuIstoria")
        return shell.find<HistoryWindow>();
    return shell.find<PriceListWindow>();
}

int rowsShown(QWidget *window, const QString &table)
{
    // The table's name goes back to Latin-1 to look the control up.
    return control<QTableView>(window, table.toLatin1().constData())->model()->rowCount();
}

} // namespace

void ShellTest::twoShellsKeepTheirOwnWindows_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("table");
    QTest::newRow("history") << u"mnuIstoria"_s << u"tblSmetki"_s;
    QTest::newRow("price list") << u"mnuCeni"_s << u"tblCeni"_s;
}

// Two shells on two folders, as two suites in one process make them: each command opens its
// own shell's window over that shell's files, and closing or discarding one shell's windows
// leaves the other's as they are.
void ShellTest::twoShellsKeepTheirOwnWindows()
{
    QFETCH(QString, command);
    QFETCH(QString, table);
    // One bill and one price here, two of each in the other folder.
    const QString entries = twoEntriesText();
    // Cuts the two-entry text at the first blank line found from index 4, keeping only the first
    // entry for this shell.
    writeAll(m_shell->files().archive, ArchiveFile::serialise(entries.left(entries.indexOf(u"\r\n\r\n"_s, 4))));
    writeAll(m_shell->files().priceList, "2026-07-01;0,15;0,085\r\n");
    QTemporaryDir otherFolder;
    QVERIFY(otherFolder.isValid());
    // Made on the stack, so the second shell and its windows go when the test returns, before
    // cleanup() runs.
    Shell other(shellFilesIn(otherFolder.path()));
    writeAll(other.files().archive, ArchiveFile::serialise(entries));
    writeAll(other.files().priceList, "2026-01-01;0,14;0,08\r\n2026-07-01;0,15;0,085\r\n");
    CalcWindow *otherMain = other.showMain();
    QVERIFY(otherMain != m_main);

    menuItem(command.toLatin1().constData())->trigger();
    // Each command is triggered through its own shell's main window.
    control<QAction>(otherMain, command.toLatin1().constData())->trigger();
    QPointer<QWidget> mine = openedBy(*m_shell, command);
    QPointer<QWidget> theirs = openedBy(other, command);
    QVERIFY(mine);
    QVERIFY(theirs);
    QVERIFY(mine != theirs);
    // QTRY because the tables fill after loading; one row against two tells which shell's files
    // each window shows.
    QTRY_COMPARE(rowsShown(mine, table), 1);
    QTRY_COMPARE(rowsShown(theirs, table), 2);

    // Asked again, each shell brings its own window to the front.
    control<QAction>(otherMain, command.toLatin1().constData())->trigger();
    QCOMPARE(openedBy(other, command), theirs.data());
    QCOMPARE(openedBy(*m_shell, command), mine.data());

    // Closing this shell's window leaves the other's; the next command makes this one afresh.
    mine->close();
    // The shell already reports no window right after close(), although the deletion comes later
    // through the event loop.
    QVERIFY(!openedBy(*m_shell, command));
    QTRY_VERIFY(mine.isNull());
    QCOMPARE(openedBy(other, command), theirs.data());
    QVERIFY(theirs->isVisible());
    // The next trigger makes a fresh window, again over this shell's one-row files.
    menuItem(command.toLatin1().constData())->trigger();
    mine = openedBy(*m_shell, command);
    QVERIFY(mine);
    QVERIFY(mine != theirs);
    QTRY_COMPARE(rowsShown(mine, table), 1);

    // Discarding this shell discards its windows only.
    QPointer<CalcWindow> main = m_main;
    // m_main is nulled before the reset, so it is never left pointing at a deleted window.
    m_main = nullptr;
    m_shell.reset();
    QVERIFY(mine.isNull());
    QVERIFY(main.isNull());
    QCOMPARE(openedBy(other, command), theirs.data());
    QCOMPARE(other.find<CalcWindow>(), otherMain);
    // The other shell's window still shows its two rows, untouched by the first shell's end.
    QCOMPARE(rowsShown(theirs, table), 2);
}

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
