/*
 * Drives the price-list window end to end, the way a user would, against a price file in a fresh
 * temporary folder. Each test follows the same order: write the file, open the window through the
 * Shell, then type into cells, press buttons and answer dialogs. It then checks three things: what
 * the table, the component table and the status label show, whether the window counts as modified,
 * and the exact bytes stored on disk. The fixtures cover two kinds of file: one-line periods with
 * day and night prices (threeRows), and periods made of several component lines without VAT
 * (componentPeriods). The remaining tests cover two-copy locking and merging, unreadable files,
 * backups, and taking the built-in regulated prices of an area.
 */
#include "activation.h"
#include "app/shell.h"
#include "bill/ui/calcwindow.h"
#include "controls.h"
#include "core/storedfile.h"
#include "invoice/pricelist.h"
#include "invoice/regulatedprices.h"
#include "invoice/ui/invoicemessages.h"
#include "invoice/ui/pricelistwindow.h"
#include "modalanswer.h"
#include "shellfiles.h"
#include "testfiles.h"
#include "typing.h"
#include "widgets/storeretry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPointer>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

// Registered so that QTest::addColumn<Invoice::Area> and QFETCH can carry an area through the data
// rows of takesTheRegulatedPricesOfAnArea.
Q_DECLARE_METATYPE(Invoice::Area)

namespace {

// Shorthand for turning the Bulgarian sample text into the UTF-8 bytes that both the file and the
// stored result hold, so byte-for-byte comparisons line up.
QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// The three rows of the worked example with three parts, a comment and a line not understood.
// In the program's own form: the comment and the line not understood first, then the rows.
const QByteArray threeRows = utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                 "цени от 11 януари\r\n"
                                                 "2025-07-01;0,27;0,16;Ц-25\r\n"
                                                 "2026-01-01;0,14;0,08\r\n"
                                                 "2026-01-11;0,15;0,085;Ц-2\r\n"));

// The supplier's periods of 2026, a component a line, without VAT, in the program's own form.
const QByteArray componentPeriods
    = utf8(QStringLiteral("2026-01-01;Електрическа енергия;0,0896;0,0512;без ДДС;Решение Ц-1\r\n"
                          "2026-01-01;Пренос през електроразпределителната мрежа;0,0162;0,0162;без ДДС\r\n"
                          "2026-01-01;Достъп до електроразпределителната мрежа;0,0087;0,0087;без ДДС\r\n"
                          "2026-01-01;Задължение към обществото;0,0095;0,0095;без ДДС\r\n"
                          "2026-07-01;Електрическа енергия;0,0941;0,0538;без ДДС\r\n"
                          "2026-07-01;Пренос през електроразпределителната мрежа;0,0162;0,0162;без ДДС\r\n"
                          "2026-07-01;Достъп до електроразпределителната мрежа;0,0087;0,0087;без ДДС\r\n"
                          "2026-07-01;Задължение към обществото;0,0095;0,0095;без ДДС\r\n"));

// The four component names used in componentPeriods, reused wherever a test compares a whole
// component row or the list of names.
const QString energy = QStringLiteral("Електрическа енергия");
const QString transfer = QStringLiteral("Пренос през електроразпределителната мрежа");
const QString networkAccess = QStringLiteral("Достъп до електроразпределителната мрежа");
const QString publicDuty = QStringLiteral("Задължение към обществото");

// The rows as "2026-01-01 без ДДС: name day night note | ...", to compare lists whole.
QStringList describe(const QList<Invoice::PriceRow> &rows)
{
    // One string per row, so a QCOMPARE of two lists shows the first period that differs in date,
    // VAT flag, any component's name, prices or note.
    QStringList texts;
    for (const Invoice::PriceRow &row : rows) {
        QStringList components;
        for (const Invoice::PriceComponent &component : row.components)
            components << QStringList{component.name, component.day.toString(u'.'), component.night.toString(u'.'),
                                      component.note}
                              .join(u' ');
        // The VAT flag is written into the text, so two lists that differ only in VAT still fail
        // the comparison.
        texts << row.from.toString(Qt::ISODate) + (row.withVat ? QStringLiteral(" с ДДС: ") : QStringLiteral(" без ДДС: "))
                     + components.join(QStringLiteral(" | "));
    }
    return texts;
}

// What the dialog "Район на разпределение" showed.
struct AreaDialog
{
    // Stays false if the dialog never appeared. A test can then tell "no dialog" apart from "wrong
    // contents".
    bool seen = false;
    QString title;
    QStringList areas;
    QStringList buttons;
};

// Formatted as dd.MM.yyyy, like the table's dates (for example "11.01.2026"), so a new row's date
// can be compared directly with a cell.
QString today()
{
    return QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

// Qt Test runs init before and cleanup after every slot, so each test gets its own empty folder
// and Shell. The _data slots feed rows to the test of the same name.
class PriceListWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void opensFromTheMenuOnce();
    void showsRowsNewestFirst();
    void everyControlIsNamedForScreenReaders();
    void currencyFollowsTheTypedDate();
    void addCarriesTheNewestPricesForward_data();
    void addCarriesTheNewestPricesForward();
    void storesWhatWasTyped();
    void storeWaitsForAnotherCopyWithoutFreezing();
    void refusesARowAndNamesIt_data();
    void refusesARowAndNamesIt();
    void removesSelectedRowsAfterAsking();
    void closingAsksOnlyWithChangesNotStored();
    void removingTheFirstComponentKeepsEveryNote();
    void closingWhileWaitingHoldsTheStore_data();
    void closingWhileWaitingHoldsTheStore();
    void unrecognisedLinesCountedAndListed();
    void unreadableFileSaysWhyAndStaysUntouched_data();
    void unreadableFileSaysWhyAndStaysUntouched();
    void removedRowStaysRemovedThoughTheFileHadItTwice();
    void windows1251LineShownAsTextAndKeptInABackup();
    void handWrittenFileKeptByTheFirstStore();
    void anotherCopysRowsAreKeptAndNamed();
    void listTooLargeAsStoredSaysSo();
    void longNoteShownOnOneLineAndEditedInADialog();
    void checkBeforeTheListsFirstDateNamesIt();
    void showsComponentPeriodsWithTheirSums();
    void editedComponentChangesTheSumAndIsStored();
    void addedAndRemovedComponentsChangeTheSum();
    void untouchedPeriodsAreStoredAsRead();
    void addCopiesEveryComponent_data();
    void addCopiesEveryComponent();
    void refusesAComponentAndNamesIt_data();
    void refusesAComponentAndNamesIt();
    void oneLinePeriodTakesTheComponentFormWhenNamed();
    void switchingPeriodsKeepsTypedComponents();
    void keysPassOverTheSums_data();
    void keysPassOverTheSums();
    void takesTheRegulatedPricesOfAnArea_data();
    void takesTheRegulatedPricesOfAnArea();
    void cancellingTheAreaAddsNothing();
    void saysNewerRegulatedPricesMayExist_data();
    void saysNewerRegulatedPricesMayExist();

private:
    // Writes the exact bytes given, with no conversion, so tests control line ends, encoding and
    // size.
    void writePrices(const QByteArray &bytes) { writeAll(pricesPath(), bytes); }
    // The file the Shell's windows read and store. It sits inside m_dir, so it is removed with the
    // folder.
    QString pricesPath() const { return m_dir->filePath(QStringLiteral("Ceni.txt")); }
    PriceListWindow *open();
    // Looked up by object name on every call, so it keeps working after a test deletes the window
    // and opens a new one.
    QTableView *table() { return control<QTableView>(m_window, "tblCeni"); }
    QModelIndex at(int row, int column) { return table()->model()->index(row, column); }
    QString cell(int row, int column) { return at(row, column).data().toString(); }
    // Reads the model's editable flag, not whether an editor would open. A cell can be
    // non-editable while its row is still shown.
    bool typedInCell(int row, int column) { return table()->model()->flags(at(row, column)) & Qt::ItemIsEditable; }
    // The displayed texts of every period column of one row, from From through Note, in column
    // order.
    QStringList rowTexts(int row);
    // Types into a cell as a user does: F2, the text over what was there, Enter.
    void typeInto(int row, int column, const QString &text);
    QLabel *status() { return control<QLabel>(m_window, "lblSastoyanie"); }
    QTableView *components() { return control<QTableView>(m_window, "tblKomponenti"); }
    QString componentCell(int row, int column)
    {
        return components()->model()->index(row, column).data().toString();
    }
    // The displayed texts of one component row, name, day and night, for the period currently
    // selected in the period table.
    QStringList componentTexts(int row);
    // The name column of every component row of the selected period, top to bottom.
    QStringList componentNames();
    void typeIntoComponent(int row, int column, const QString &text);
    // Picks "с ДДС" or "без ДДС" for the period in its cell's list, by the keyboard.
    void chooseVat(int row, const QString &vat);
    // Answers the dialog "Район на разпределение" once it shows: picks `area` in its list by the
    // keyboard, then presses `press`, keeping what it showed in `shown`.
    void answerArea(AreaDialog &shown, const QString &area, const QString &press);
    void click(const char *button) { QTest::mouseClick(control<QPushButton>(m_window, button), Qt::LeftButton); }

    // Created fresh in init and released last in cleanup, after the windows that may still hold
    // its files.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Shell> m_shell; // the program's windows, on the files in m_dir
    // Not owned here: the window belongs to m_shell. It is set by open() or by looking it up, and
    // cleared in cleanup once the shell is gone.
    PriceListWindow *m_window = nullptr;
};

void PriceListWindowTest::init()
{
    // Bulgarian locale, so prices show with a decimal comma ("0,15") and the texts the tests
    // compare match the program's.
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The Shell is pointed at the temporary folder, so no test touches real user files.
    m_shell = std::make_unique<Shell>(shellFilesIn(m_dir->path()));
}

void PriceListWindowTest::cleanup()
{
    m_shell.reset(); // and the windows with it
    // The pointer would dangle after the shell's reset, so it is cleared before the next test.
    m_window = nullptr;
    // Removed last, so no window still has the folder's files open when it goes.
    m_dir.reset();
}

PriceListWindow *PriceListWindowTest::open()
{
    m_window = m_shell->showPriceList();
    // qFatal instead of QVERIFY: QVERIFY can only return from a void function, and this one
    // returns the window.
    if (!QTest::qWaitForWindowExposed(m_window))
        qFatal("the price list window did not show");
    if (!makeActive(m_window))
        qFatal("the price list window did not become active");
    return m_window;
}

QStringList PriceListWindowTest::rowTexts(int row)
{
    QStringList texts;
    // Walks every period column by index, so a column added to PriceListWindow shows up in these
    // comparisons.
    for (int column = 0; column < PriceListWindow::ColumnCount; ++column)
        texts << cell(row, column);
    return texts;
}

void PriceListWindowTest::typeInto(int row, int column, const QString &text)
{
    // QVERIFY2 here returns only from this helper. The failure is recorded, and the calling test
    // goes on to its next check.
    QVERIFY2(typeIntoCell(table(), row, column, text), "no editor opened in the cell, or it stayed");
}

QStringList PriceListWindowTest::componentTexts(int row)
{
    QStringList texts;
    for (int column = 0; column < PriceListWindow::ComponentColumnCount; ++column)
        texts << componentCell(row, column);
    return texts;
}

QStringList PriceListWindowTest::componentNames()
{
    QStringList names;
    for (int row = 0; row < components()->model()->rowCount(); ++row)
        names << componentCell(row, PriceListWindow::ComponentName);
    return names;
}

void PriceListWindowTest::typeIntoComponent(int row, int column, const QString &text)
{
    QVERIFY2(typeIntoCell(components(), row, column, text), "no editor opened in the component's cell, or it stayed");
}

void PriceListWindowTest::chooseVat(int row, const QString &vat)
{
    // Makes the VAT cell current and gives the table focus, so F2 opens that cell's editor and not
    // another.
    table()->setCurrentIndex(at(row, PriceListWindow::Vat));
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_F2);
    QPointer<QComboBox> list;
    // Waits until the editor's combo box exists and is visible inside the viewport, because the
    // delegate creates it after the key press.
    QVERIFY(QTest::qWaitFor([this, &list] {
        list = table()->viewport()->findChild<QComboBox *>();
        return list && list->isVisible();
    }));
    // With exactly two choices, Up always lands on the first and Down on the second. The next
    // QCOMPARE confirms the chosen item is the wanted text.
    QCOMPARE(list->count(), 2);
    QTest::keyClick(list, vat == QStringLiteral("с ДДС") ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(list->currentText(), vat);
    QTest::keyClick(list, Qt::Key_Return);
    // The editor may be deleted once it commits. The QPointer turns null then, which also counts
    // as closed.
    QVERIFY(QTest::qWaitFor([&list] { return !list || !list->isVisible(); }));
    QCOMPARE(cell(row, PriceListWindow::Vat), vat);
}

void PriceListWindowTest::opensFromTheMenuOnce()
{
    // Opened from the main window's menu, checking the item's place between mnuNova and
    // mnuProverka, its text, and that a second trigger brings back the same window.
    CalcWindow *main = m_shell->showMain();
    auto *menu = main->findChild<QMenu *>(QStringLiteral("mnuMenu"));
    QStringList names;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        names << action->objectName();
    // indexOf gives -1 if mnuNova is absent. The QVERIFY stops the test before mid() would read
    // from a wrong place.
    const qsizetype next = names.indexOf(QStringLiteral("mnuNova"));
    QVERIFY(next >= 0);
    QCOMPARE(names.mid(next, 3),
             (QStringList{QStringLiteral("mnuNova"), QStringLiteral("mnuCeni"), QStringLiteral("mnuProverka")}));
    auto *item = main->findChild<QAction *>(QStringLiteral("mnuCeni"));
    QCOMPARE(item->text(), QStringLiteral("Цени на тока..."));

    // Before the menu item is used, the shell has no price-list window.
    QVERIFY(!m_shell->find<PriceListWindow>());
    item->trigger();
    m_window = m_shell->find<PriceListWindow>();
    QVERIFY(m_window);
    QCOMPARE(m_window->objectName(), QStringLiteral("Ceni"));
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Цени на тока"));
    // Triggered again, the shell still finds the same window object and does not make a second
    // one.
    item->trigger();
    QCOMPARE(m_shell->find<PriceListWindow>(), m_window);
    // Nothing was written by opening it.
    QVERIFY(!QFile::exists(pricesPath()));
}

void PriceListWindowTest::showsRowsNewestFirst()
{
    // The file lists periods oldest first. The table shows them newest first, and the file's
    // comment and unrecognised line get no row.
    writePrices(threeRows);
    open();
    QCOMPARE(table()->model()->rowCount(), 3);
    const QStringList headers{QStringLiteral("В сила от"), QStringLiteral("Дневна"), QStringLiteral("Нощна"),
                              QStringLiteral("ДДС"), QStringLiteral("Валута"), QStringLiteral("Бележка")};
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(table()->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    // The currency is taken from the date: 01.07.2025 shows лв. and both 2026 dates show €. The
    // third line of threeRows has no note, so its Note cell is empty.
    QCOMPARE(rowTexts(0), (QStringList{QStringLiteral("11.01.2026"), QStringLiteral("0,15"), QStringLiteral("0,085"),
                                       QStringLiteral("с ДДС"), QStringLiteral("€"), QStringLiteral("Ц-2")}));
    QCOMPARE(rowTexts(1), (QStringList{QStringLiteral("01.01.2026"), QStringLiteral("0,14"), QStringLiteral("0,08"),
                                       QStringLiteral("с ДДС"), QStringLiteral("€"), QString()}));
    QCOMPARE(rowTexts(2), (QStringList{QStringLiteral("01.07.2025"), QStringLiteral("0,27"), QStringLiteral("0,16"),
                                       QStringLiteral("с ДДС"), QStringLiteral("лв."), QStringLiteral("Ц-25")}));
    // The currency is never typed.
    QVERIFY(!typedInCell(0, PriceListWindow::Currency));
    QVERIFY(typedInCell(0, PriceListWindow::Day));
    // Reading the file does not count as a change.
    QVERIFY(!m_window->isModified());
}

void PriceListWindowTest::everyControlIsNamedForScreenReaders()
{
    writePrices(threeRows);
    open();
    // Each of the ten controls must carry an accessible name; QVERIFY2 names the failing one.
    for (const char *name : {"tblCeni", "tblKomponenti", "cmdDobaviKomponent", "cmdIztriiKomponent", "cmdDobavi",
                             "cmdIztrii", "cmdRegulirani", "cmdZapishi", "cmdNerazpoznati", "lblSastoyanie"})
        QVERIFY2(!control(m_window, name)->accessibleName().isEmpty(), name);
    QCOMPARE(control<QPushButton>(m_window, "cmdDobavi")->text(), QStringLiteral("Добави"));
    QCOMPARE(control<QPushButton>(m_window, "cmdIztrii")->text(), QStringLiteral("Изтрий"));
    QCOMPARE(control<QPushButton>(m_window, "cmdZapishi")->text(), QStringLiteral("Запиши"));
    QCOMPARE(control<QPushButton>(m_window, "cmdRegulirani")->text(), QStringLiteral("Регулирани цени..."));
    QCOMPARE(control<QPushButton>(m_window, "cmdDobaviKomponent")->text(), QStringLiteral("Добави компонент"));
    QCOMPARE(control<QPushButton>(m_window, "cmdIztriiKomponent")->text(), QStringLiteral("Изтрий компонент"));
    // Tab leaves the table for the component table, then the buttons, in their order.
    table()->setFocus();
    QStringList reached;
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, (QStringList{QStringLiteral("tblKomponenti"), QStringLiteral("cmdDobaviKomponent"),
                                   QStringLiteral("cmdIztriiKomponent"), QStringLiteral("cmdDobavi"),
                                   QStringLiteral("cmdIztrii"), QStringLiteral("cmdRegulirani"),
                                   QStringLiteral("cmdNerazpoznati"),
                                   QStringLiteral("cmdZapishi")}));
}

void PriceListWindowTest::currencyFollowsTheTypedDate()
{
    // A single one-line period, whose From date is typed three times to see the currency cell
    // follow it.
    writePrices("2026-01-01;0,14;0,08\r\n");
    open();
    // The switch lies between 31.12.2025 (лв.) and 01.01.2026 (€). The short form 1.1.2026 is read
    // as the same date.
    typeInto(0, PriceListWindow::From, QStringLiteral("31.12.2025"));
    QCOMPARE(cell(0, PriceListWindow::Currency), QStringLiteral("лв."));
    typeInto(0, PriceListWindow::From, QStringLiteral("1.1.2026"));
    QCOMPARE(cell(0, PriceListWindow::Currency), QStringLiteral("€"));
    // Text that is no date leaves the currency empty, but the row still counts as changed.
    typeInto(0, PriceListWindow::From, QStringLiteral("не е дата"));
    QCOMPARE(cell(0, PriceListWindow::Currency), QString());
    QVERIFY(m_window->isModified());
}

void PriceListWindowTest::addCarriesTheNewestPricesForward_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("night");
    // The prices copied by Add depend on today's currency, so the expected values are chosen when
    // the test runs.
    const bool euroToday = Money::currencyOn(QDate::currentDate()) == Money::Currency::Euro;
    // 0,27 лв. is 0,13805 €, 0,16 лв. 0,08181 €.
    QTest::newRow("newest in leva") << QByteArray("2024-07-01;0,2;0,1\r\n2025-07-01;0,27;0,16\r\n")
                                    << (euroToday ? QStringLiteral("0,13805") : QStringLiteral("0,27"))
                                    << (euroToday ? QStringLiteral("0,08181") : QStringLiteral("0,16"));
    // Newest period in euro while today is in leva: 0,14 × 1,95583 = 0,2738162 → 0,27382, and 0,08
    // × 1,95583 = 0,1564664 → 0,15647.
    QTest::newRow("newest in euro") << QByteArray("2026-01-01;0,14;0,08\r\n2025-07-01;0,27;0,16\r\n")
                                    << (euroToday ? QStringLiteral("0,14") : QStringLiteral("0,27382"))
                                    << (euroToday ? QStringLiteral("0,08") : QStringLiteral("0,15647"));
    // With no period to copy from, the new row's prices are left empty.
    QTest::newRow("no rows") << QByteArray() << QString() << QString();
}

void PriceListWindowTest::addCarriesTheNewestPricesForward()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, day);
    QFETCH(QString, night);
    writePrices(file);
    open();
    const int before = table()->model()->rowCount();
    // Add puts the new row at the top, since its date is today and the table is newest first.
    QTest::mouseClick(control<QPushButton>(m_window, "cmdDobavi"), Qt::LeftButton);
    QCOMPARE(table()->model()->rowCount(), before + 1);
    QCOMPARE(cell(0, PriceListWindow::From), today());
    QCOMPARE(cell(0, PriceListWindow::Day), day);
    QCOMPARE(cell(0, PriceListWindow::Night), night);
    QCOMPARE(cell(0, PriceListWindow::Currency),
             Money::currencyOn(QDate::currentDate()) == Money::Currency::Euro ? QStringLiteral("€")
                                                                                     : QStringLiteral("лв."));
    QVERIFY(m_window->isModified());
    // The new row's date is open for typing, today's date selected: what is typed replaces it.
    QCOMPARE(table()->currentIndex().row(), 0);
    QCOMPARE(table()->currentIndex().column(), int(PriceListWindow::From));
    // The date editor must already be open and focused inside the table, with today's text
    // selected, so typing replaces it.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor && table()->isAncestorOf(editor));
    QCOMPARE(editor->selectedText(), today());
    QTest::keyClicks(editor, QStringLiteral("01.08.2027"));
    QTest::keyClick(editor, Qt::Key_Return); // the delegate commits from the event loop
    // QTRY_COMPARE waits for the commit that the Return key queues.
    QTRY_COMPARE(cell(0, PriceListWindow::From), QStringLiteral("01.08.2027"));
}

void PriceListWindowTest::storesWhatWasTyped()
{
    // Adds a row, types into it and into an older row, then stores. This shows the input forms
    // accepted and the form written.
    writePrices(threeRows);
    open();
    QTest::mouseClick(control<QPushButton>(m_window, "cmdDobavi"), Qt::LeftButton);
    typeInto(0, PriceListWindow::From, QStringLiteral("01.07.2026"));
    // A decimal point is accepted and stored as a comma. The spaces around " 0,085 " are dropped.
    typeInto(0, PriceListWindow::Day, QStringLiteral("0.15"));
    typeInto(0, PriceListWindow::Night, QStringLiteral(" 0,085 "));
    typeInto(0, PriceListWindow::Note, QStringLiteral("Решение Ц-26"));
    // After the new row went on top, the 01.07.2025 period is row 3.
    typeInto(3, PriceListWindow::Day, QStringLiteral("0,275"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdZapishi"), Qt::LeftButton);

    QVERIFY(!m_window->isModified());
    // The stored file keeps the comment and the unrecognised line at its head, then the periods
    // oldest first, each line ending in CR LF. The empty note of 01.01.2026 writes no trailing
    // ";".
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                        "цени от 11 януари\r\n"
                                                        "2025-07-01;0,275;0,16;Ц-25\r\n"
                                                        "2026-01-01;0,14;0,08\r\n"
                                                        "2026-01-11;0,15;0,085;Ц-2\r\n"
                                                        "2026-07-01;0,15;0,085;Решение Ц-26\r\n")));
    // Shown again as stored, newest first.
    QCOMPARE(cell(0, PriceListWindow::From), QStringLiteral("01.07.2026"));
    QCOMPARE(cell(3, PriceListWindow::Day), QStringLiteral("0,275"));
}

void PriceListWindowTest::storeWaitsForAnotherCopyWithoutFreezing()
{
    // Stores while another copy holds the file's lock, then releases it and checks that the store
    // finishes on its own.
    writePrices(threeRows);
    open();
    typeInto(0, PriceListWindow::Day, QStringLiteral("0,16"));
    // Another copy, locking the way Qt does, is storing the price list.
    QLockFile other(StoredFile::lockPath(pricesPath()));
    // tryLock(0) returns at once, so the test never blocks here.
    QVERIFY(other.tryLock(0));
    // Collects messages during the wait. It is checked empty at the end, so waiting produced none.
    MessageLog log;
    auto *save = control<QPushButton>(m_window, "cmdZapishi");
    save->setFocus();
    QTest::mouseClick(save, Qt::LeftButton);

    // The click came back at once: the button says why nothing happens yet, and nothing can be
    // typed, added or removed meanwhile.
    QCOMPARE(save->text(), QStringLiteral("Изчаквам другото копие на програмата..."));
    QVERIFY(!save->isEnabled());
    QVERIFY(!control<QPushButton>(m_window, "cmdDobavi")->isEnabled());
    QVERIFY(!control<QPushButton>(m_window, "cmdIztrii")->isEnabled());
    QCOMPARE(table()->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Nothing is written while the lock is held.
    QCOMPARE(readAll(pricesPath()), threeRows);
    // The window answers meanwhile: a key moves the cursor through the rows.
    table()->setFocus();
    table()->setCurrentIndex(at(0, PriceListWindow::From));
    QTest::keyClick(table(), Qt::Key_Down);
    // The event loop keeps running during the wait: the Down key is handled at once.
    QCOMPARE(table()->currentIndex().row(), 1);
    QVERIFY(m_window->isModified());

    // The other copy finishes: the store goes through from the event loop.
    other.unlock();
    // QTRY_VERIFY polls while the window retries. The test fails if the store never goes through.
    QTRY_VERIFY(!m_window->isModified());
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                        "цени от 11 януари\r\n"
                                                        "2025-07-01;0,27;0,16;Ц-25\r\n"
                                                        "2026-01-01;0,14;0,08\r\n"
                                                        "2026-01-11;0,16;0,085;Ц-2\r\n")));
    // The Save button gets its caption and enabled state back, and the table can be edited again.
    QCOMPARE(save->text(), QStringLiteral("Запиши"));
    QVERIFY(save->isEnabled());
    QVERIFY(control<QPushButton>(m_window, "cmdDobavi")->isEnabled());
    QVERIFY(table()->editTriggers() != QAbstractItemView::NoEditTriggers);
    QVERIFY(log.messages.isEmpty());
    // The store leaves no lock file behind.
    QVERIFY(!QFile::exists(StoredFile::lockPath(pricesPath())));
}

void PriceListWindowTest::refusesARowAndNamesIt_data()
{
    // Each row types one bad value into table row 1 (the 01.01.2026 period). The message numbers
    // rows from 1 in table order, so it says "Ред 2".
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    // 11.01.2026 is already the date of table row 0, which the message calls row 1.
    QTest::newRow("same date as another row") << int(PriceListWindow::From) << QStringLiteral("11.01.2026")
                                              << QStringLiteral("Ред 2: датата е същата като на ред 1");
    QTest::newRow("before 2000") << int(PriceListWindow::From) << QStringLiteral("31.12.1999")
                                 << QStringLiteral("Ред 2: датата липсва или не е между 01.01.2000 и 31.12.2099");
    QTest::newRow("after 2099") << int(PriceListWindow::From) << QStringLiteral("01.01.2100")
                                << QStringLiteral("Ред 2: датата липсва или не е между 01.01.2000 и 31.12.2099");
    // An empty date gets the shorter message. The QVERIFY2 below only requires the message to
    // contain this text.
    QTest::newRow("no date") << int(PriceListWindow::From) << QString()
                             << QStringLiteral("Ред 2: датата липсва");
    QTest::newRow("price in words") << int(PriceListWindow::Day) << QStringLiteral("петнайсет")
                                    << QStringLiteral("Ред 2: дневната цена не е число");
    // Exponent notation is refused as not a number, even where a general number parser would read
    // it.
    QTest::newRow("price with an exponent") << int(PriceListWindow::Night) << QStringLiteral("1e-1")
                                            << QStringLiteral("Ред 2: нощната цена не е число");
    // A negative price is a number but below nought, so it gets its own message.
    QTest::newRow("price below nought") << int(PriceListWindow::Night) << QStringLiteral("-0,08")
                                        << QStringLiteral("Ред 2: нощната цена е под нула");
}

void PriceListWindowTest::refusesARowAndNamesIt()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    writePrices(threeRows);
    open();
    typeInto(1, column, typed);
    // Armed before the click that raises the message box. Afterwards it tells whether a box was
    // seen, its text and its icon.
    ModalAnswer answer;
    answer.arm();
    QTest::mouseClick(control<QPushButton>(m_window, "cmdZapishi"), Qt::LeftButton);
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(said), qPrintable(answer.text));
    QCOMPARE(answer.icon, QMessageBox::Critical);
    // A refused store writes nothing, and the window stays modified.
    QCOMPARE(readAll(pricesPath()), threeRows);
    QVERIFY(m_window->isModified());
    // The cursor goes to the refused cell.
    QCOMPARE(table()->currentIndex().row(), 1);
    QCOMPARE(table()->currentIndex().column(), column);
}

void PriceListWindowTest::removesSelectedRowsAfterAsking()
{
    writePrices(threeRows);
    open();
    // Selects the 01.01.2026 period, which sits between the other two.
    table()->selectRow(1);
    ModalAnswer keep;
    // The first answer is "Не": the rows stay and the window does not count as changed.
    keep.arm(QStringLiteral("Не"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdIztrii"), Qt::LeftButton);
    QVERIFY(keep.seen);
    QCOMPARE(keep.buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Не")}));
    QCOMPARE(table()->model()->rowCount(), 3);
    QVERIFY(!m_window->isModified());

    ModalAnswer remove;
    remove.arm(QStringLiteral("Да"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdIztrii"), Qt::LeftButton);
    QVERIFY(remove.seen);
    // After "Да" the middle row is gone, and the neighbours close up in newest-first order.
    QCOMPARE(table()->model()->rowCount(), 2);
    QCOMPARE(cell(0, PriceListWindow::From), QStringLiteral("11.01.2026"));
    QCOMPARE(cell(1, PriceListWindow::From), QStringLiteral("01.07.2025"));
    QVERIFY(m_window->isModified());
    QCOMPARE(readAll(pricesPath()), threeRows); // until stored
}

// Closing with nothing changed asks nothing. With a change, "Не" keeps the window and "Да" closes
// it without writing.
void PriceListWindowTest::closingAsksOnlyWithChangesNotStored()
{
    writePrices(threeRows);
    open();
    ModalAnswer none;
    none.arm();
    m_window->close();
    // Runs pending events so the window has left the shell before it is looked up.
    QCoreApplication::processEvents();
    QVERIFY(!none.seen);
    QVERIFY(!m_shell->find<PriceListWindow>());

    open();
    typeInto(0, PriceListWindow::Note, QStringLiteral("друга бележка"));
    ModalAnswer stay;
    stay.arm(QStringLiteral("Не"));
    m_window->close();
    QVERIFY(stay.seen);
    // After "Не" the window is still there, with its changes.
    QVERIFY(m_shell->find<PriceListWindow>());
    ModalAnswer leave;
    leave.arm(QStringLiteral("Да"));
    m_window->close();
    QVERIFY(leave.seen);
    QVERIFY(!m_shell->find<PriceListWindow>());
    // Closing with "Да" discards the typed note: the file is as written.
    QCOMPARE(readAll(pricesPath()), threeRows);
}

void PriceListWindowTest::closingWhileWaitingHoldsTheStore_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("stored");
    // "Да" closes the window without the changes, so the pending store must never happen. "Не"
    // keeps the window, and the store goes through once the lock is free.
    QTest::newRow("close without the changes") << QStringLiteral("Да") << false;
    QTest::newRow("stay") << QStringLiteral("Не") << true;
}

// The other copy lets go while the close question is up: nothing is written until the answer,
// and a store given up stays given up.
void PriceListWindowTest::closingWhileWaitingHoldsTheStore()
{
    QFETCH(QString, answer);
    QFETCH(bool, stored);
    writePrices(threeRows);
    open();
    typeInto(0, PriceListWindow::Note, QStringLiteral("друга бележка"));
    QLockFile other(StoredFile::lockPath(pricesPath()));
    QVERIFY(other.tryLock(0));
    click("cmdZapishi");
    // The store is now waiting on the lock, as the button's caption shows.
    QCOMPARE(control<QPushButton>(m_window, "cmdZapishi")->text(), StoreRetry::waitingCaption());

    // The lambda releases the other copy's lock while the close question is still up, so a retry
    // could succeed during the question.
    SlowAnswer asked(answer, [&] { other.unlock(); });
    m_window->close();
    QVERIFY(asked.seen);
    QCOMPARE(asked.text, QStringLiteral("Промените в цените не са записани. Да се затвори ли прозорецът без тях?"));
    QCOMPARE(asked.defaultButton, QStringLiteral("Не")); // Enter keeps the changes
    // Although the lock was free during the question, nothing was written before the answer.
    QCOMPARE(readAll(pricesPath()), threeRows);
    if (stored) {
        QVERIFY(m_shell->find<PriceListWindow>());
        QTRY_VERIFY(!m_window->isModified());
        QVERIFY(readAll(pricesPath()).contains(utf8(QStringLiteral("друга бележка"))));
    } else {
        QTRY_VERIFY(!m_shell->find<PriceListWindow>());
        // Gives any retry still pending time to fire, to show that a store given up writes nothing
        // later.
        QTest::qWait(200);
        QCOMPARE(readAll(pricesPath()), threeRows);
    }
    // In both cases no lock file is left behind.
    QVERIFY(!QFile::exists(StoredFile::lockPath(pricesPath())));
}

void PriceListWindowTest::unrecognisedLinesCountedAndListed()
{
    // The added line has a date that does not exist (30 February). With the file's second line,
    // this makes two unrecognised lines; the comment line is not counted.
    writePrices(threeRows + "2026-02-30;0,14;0,08\r\n");
    open();
    QVERIFY2(status()->text().contains(QStringLiteral("Неразпознати редове във файла: 2")), qPrintable(status()->text()));
    auto *button = control<QPushButton>(m_window, "cmdNerazpoznati");
    QVERIFY(button->isEnabled());
    QString listed;
    // The zero timer fires inside the dialog's own event loop, which the click starts. It reads
    // the list and closes the dialog.
    QTimer::singleShot(0, [&listed] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        listed = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtNerazpoznati"))->toPlainText();
        dialog->accept();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    // Lines are named by their place in the file, counting the comment line, and joined with "\n".
    QCOMPARE(listed, QStringLiteral("ред 2: цени от 11 януари\nред 6: 2026-02-30;0,14;0,08"));

    // A list without such lines has nothing to list.
    delete m_window;
    writePrices("2026-01-01;0,14;0,08\r\n");
    open();
    // With no unrecognised lines, the button is disabled and the status says nothing about them.
    QVERIFY(!control<QPushButton>(m_window, "cmdNerazpoznati")->isEnabled());
    QVERIFY(!status()->text().contains(QStringLiteral("Неразпознати")));
}

// The three ways the file path can be present yet not readable as a price list.
enum class Unreadable { Folder, Huge, Fifo };
Q_DECLARE_METATYPE(Unreadable)

void PriceListWindowTest::unreadableFileSaysWhyAndStaysUntouched_data()
{
    // Each row pairs a kind with the reason text expected both in the status on opening and in the
    // store's message.
    QTest::addColumn<Unreadable>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << Unreadable::Folder << QStringLiteral("на мястото на файла има папка");
    QTest::newRow("over 1 MB") << Unreadable::Huge << QStringLiteral("файлът е твърде голям (допустимият размер е до 1 MB)");
    QTest::newRow("a named pipe") << Unreadable::Fifo << QStringLiteral("това не е обикновен файл");
}

void PriceListWindowTest::unreadableFileSaysWhyAndStaysUntouched()
{
    QFETCH(Unreadable, kind);
    QFETCH(QString, reason);
    // 2 × 1024 × 1024 = 2 097 152 bytes of ";", well over the 1 MB that the reason text names.
    const QByteArray huge = QByteArray(2 * 1024 * 1024, ';');
    if (kind == Unreadable::Folder) {
        // A folder named Ceni.txt takes the file's place.
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Ceni.txt")));
    } else if (kind == Unreadable::Huge) {
        writePrices(huge);
    } else {
#ifdef Q_OS_UNIX
        // A named pipe created at the file's path with mode 0600. mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(pricesPath()).constData(), 0600), 0);
#else
        QSKIP("Windows has no named pipes among a folder's files");
#endif
    }
    open();
    QVERIFY2(status()->text().contains(reason), qPrintable(status()->text()));
    // Nothing unreadable is shown as rows.
    QCOMPARE(table()->model()->rowCount(), 0);

    // A period added to an empty list has one component, whose prices are typed in the component
    // table and not in the row.
    QTest::mouseClick(control<QPushButton>(m_window, "cmdDobavi"), Qt::LeftButton);
    // The new period's one component, the energy, has its prices typed in the component table.
    typeIntoComponent(0, PriceListWindow::ComponentDay, QStringLiteral("0,15"));
    typeIntoComponent(0, PriceListWindow::ComponentNight, QStringLiteral("0,085"));
    ModalAnswer answer;
    answer.arm();
    // Called directly: the store must fail and explain why with the same reason.
    QVERIFY(!m_window->store());
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(reason), qPrintable(answer.text));
    // The large file keeps its exact bytes. The folder and the pipe are not replaced by a regular
    // file.
    if (kind == Unreadable::Huge)
        QCOMPARE(readAll(pricesPath()), huge);
    else
        QVERIFY(!QFileInfo(pricesPath()).isFile());
    // A failed store leaves no lock file.
    QVERIFY(!QFile::exists(StoredFile::lockPath(pricesPath())));
}

void PriceListWindowTest::removedRowStaysRemovedThoughTheFileHadItTwice()
{
    // Two lines share the date 2026-01-01. The window shows one row for it, the later line's,
    // whose note is "нова". LF line ends are read like CR LF.
    writePrices(utf8(QStringLiteral("2026-01-01;0,10;0,05;стара\n2026-07-01;0,15;0,085\n2026-01-01;0,14;0,08;нова\n")));
    open();
    QCOMPARE(table()->model()->rowCount(), 2);
    // The row set aside is told of, but not as a line not understood.
    QVERIFY2(status()->text().contains(QStringLiteral("Редове с повторена дата във файла: 1")),
             qPrintable(status()->text()));
    QVERIFY(!status()->text().contains(QStringLiteral("Неразпознати")));
    QVERIFY(!control<QPushButton>(m_window, "cmdNerazpoznati")->isEnabled());

    // Table row 1 is the 2026-01-01 period, confirmed by its note before it is removed.
    table()->selectRow(1);
    QCOMPARE(cell(1, PriceListWindow::Note), QStringLiteral("нова"));
    ModalAnswer remove;
    remove.arm(QStringLiteral("Да"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdIztrii"), Qt::LeftButton);
    QVERIFY(m_window->store());
    // Neither 2026-01-01 line is written back, not even the one set aside on reading. The
    // remaining line is written with CR LF.
    QCOMPARE(readAll(pricesPath()), QByteArray("2026-07-01;0,15;0,085\r\n"));
    QCOMPARE(table()->model()->rowCount(), 1);
    // After the store, the status no longer reports a repeated date.
    QVERIFY(!status()->text().contains(QStringLiteral("повторена дата")));
}

void PriceListWindowTest::windows1251LineShownAsTextAndKeptInABackup()
{
    // A UTF-8 period line followed by a line whose bytes are not valid UTF-8.
    const QByteArray mixed = utf8(QStringLiteral("2026-01-01;0,14;0,08;Решение\r\n"))
                             + QByteArray("\xF1\xF2\xE0\xF0\xE0\r\n"); // "стара" in Windows-1251
    writePrices(mixed);
    open();
    // The UTF-8 line is still read as UTF-8, its note intact.
    QCOMPARE(cell(0, PriceListWindow::Note), QStringLiteral("Решение"));
    // Some lines, not the file: the rest of it is UTF-8.
    QVERIFY2(status()->text().contains(QStringLiteral("Редове от файла са прочетени в кодировка Windows-1251")),
             qPrintable(status()->text()));
    ModalAnswer told;
    told.arm();
    // This first store rewrites the file in UTF-8, and it tells the user where the original went.
    QVERIFY(m_window->store());
    QVERIFY(told.seen);
    QVERIFY2(told.text.contains(QStringLiteral("Ceni.bak")), qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("Windows-1251")), qPrintable(told.text));
    // Ceni.bak holds the file's exact original bytes.
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("Ceni.bak"))), mixed);
    // The Windows-1251 line, not a period, is stored as UTF-8 text ahead of the periods, the way
    // unrecognised lines go first.
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("стара\r\n2026-01-01;0,14;0,08;Решение\r\n")));
}

// Written by hand in a form of its own: one edit, and every other line comes back in the
// program's form, so the file as it was is kept first and the user told where.
void PriceListWindowTest::handWrittenFileKeptByTheFirstStore()
{
    // A month and day without leading zeros, decimal points, a trailing zero, spaces around ";"
    // and an empty trailing note: all read, none in the program's form.
    const QByteArray handWritten("2025-7-1;0.13720;0.0781\n2026-01-01 ; 0,14;0,08;\n");
    writePrices(handWritten);
    open();
    typeInto(0, PriceListWindow::Note, QStringLiteral("Ц-1"));
    ModalAnswer told;
    told.arm();
    QVERIFY(m_window->store());
    QVERIFY(told.seen);
    QVERIFY2(told.text.contains(QStringLiteral("писан на ръка")) && told.text.contains(QStringLiteral("Ceni.bak")),
             qPrintable(told.text));
    QCOMPARE(readAll(m_dir->filePath(QStringLiteral("Ceni.bak"))), handWritten);
    // Written back as 2025-07-01;0,1372;0,0781 and 2026-01-01;0,14;0,08;Ц-1, with the spaces gone
    // and CR LF line ends.
    QCOMPARE(readAll(pricesPath()), QByteArray("2025-07-01;0,1372;0,0781\r\n2026-01-01;0,14;0,08;Ц-1\r\n"));
}

void PriceListWindowTest::anotherCopysRowsAreKeptAndNamed()
{
    writePrices(threeRows);
    open();
    // Another copy read the list at the same time.
    PriceListWindow other(pricesPath());
    auto *otherTable = other.findChild<QTableView *>(QStringLiteral("tblCeni"));
    QAbstractItemModel *otherList = otherTable->model();
    // In the other window's newest-first table, row 2 is 2025-07-01 and row 1 is 2026-01-01.
    otherList->setData(otherList->index(2, PriceListWindow::Day), QStringLiteral("0,28"));
    otherList->setData(otherList->index(1, PriceListWindow::Night), QStringLiteral("0,079"));
    QVERIFY(other.isModified());

    // This copy changes the same row of 01.01.2026, adds a row and stores first.
    typeInto(1, PriceListWindow::Night, QStringLiteral("0,081"));
    QTest::mouseClick(control<QPushButton>(m_window, "cmdDobavi"), Qt::LeftButton);
    typeInto(0, PriceListWindow::From, QStringLiteral("01.07.2026"));
    typeInto(0, PriceListWindow::Day, QStringLiteral("0,16"));
    typeInto(0, PriceListWindow::Night, QStringLiteral("0,09"));
    // This store goes first and writes 0,081 for 2026-01-01 plus the new 01.07.2026 row.
    QVERIFY(m_window->store());

    // The other stores its changes: this copy's new row stays, the row both changed is the
    // other's as it stores last, and the message names both.
    ModalAnswer told;
    told.arm();
    // The other store finds the file changed since it read it. It keeps this copy's new row, makes
    // a backup, and says so in the message it shows.
    QVERIFY(other.store());
    QVERIFY(told.seen);
    QVERIFY2(told.text.contains(QStringLiteral("Ceni.bak")), qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("са запазени в неговия вид: 01.07.2026")), qPrintable(told.text));
    QVERIFY2(told.text.contains(QStringLiteral("Редът от 01.01.2026 е променен и в двете копия: записани са вашите промени")),
             qPrintable(told.text));
    // The result has the other copy's 0,28 and 0,079, which win as it stored last, and this copy's
    // 2026-07-01 row, which it had never seen.
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                        "цени от 11 януари\r\n"
                                                        "2025-07-01;0,28;0,16;Ц-25\r\n"
                                                        "2026-01-01;0,14;0,079\r\n"
                                                        "2026-01-11;0,15;0,085;Ц-2\r\n"
                                                        "2026-07-01;0,16;0,09\r\n")));
    // The other window reloads: it shows four rows, newest the one it did not add.
    QCOMPARE(otherTable->model()->rowCount(), 4);
    QCOMPARE(otherList->index(0, PriceListWindow::From).data().toString(), QStringLiteral("01.07.2026"));
}

void PriceListWindowTest::listTooLargeAsStoredSaysSo()
{
    // Under 1 MB with LF line ends, over it with the CR LF a store writes.
    QByteArray file;
    // Each comment line is 2 + 98 + 1 = 101 bytes.
    const QByteArray comment = "# " + QByteArray(98, 'x') + '\n';
    // Lines are added while the total stays within 1 048 000: 10 376 lines make 1 047 976 bytes,
    // and the price line of 21 bytes brings the file to 1 047 997.
    while (file.size() + comment.size() <= 1'048'000)
        file += comment;
    file += "2026-01-01;0,14;0,08\n";
    // As read, the file is under the limit, so it opens normally.
    QVERIFY(file.size() < Invoice::PriceListDocument::maximumFileSize);
    writePrices(file);
    open();
    typeInto(0, PriceListWindow::Day, QStringLiteral("0,15"));
    ModalAnswer answer;
    answer.arm();
    // Stored with CR LF, each of the 10 377 lines gains a byte, giving 1 058 374 bytes. The store
    // is refused before writing.
    QVERIFY(!m_window->store());
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(QStringLiteral("записан, списъкът би бил по-голям от 1 MB")), qPrintable(answer.text));
    // The message is about the list as it would be stored, not the "file too large" reason given
    // when reading.
    QVERIFY(!answer.text.contains(QStringLiteral("файлът е твърде голям")));
    QCOMPARE(readAll(pricesPath()), file);
}

void PriceListWindowTest::longNoteShownOnOneLineAndEditedInADialog()
{
    // About a megabyte in UTF-8, just under the list's limit.
    const QString note = QStringLiteral("Решение ") + QString(500'000, u'ц');
    writePrices(utf8(QStringLiteral("2026-01-01;0,14;0,08;") + note + QStringLiteral("\r\n2026-07-01;0,15;0,085;къса\r\n")));
    open();
    QCOMPARE(table()->model()->rowCount(), 2);
    // The table cell shows a short one-line form ending in "…", far shorter than the note.
    const QString shown = cell(1, PriceListWindow::Note);
    QVERIFY(shown.startsWith(QStringLiteral("Решение ццц")));
    QVERIFY(shown.endsWith(u'…'));
    QVERIFY(shown.size() < 1000);
    // The tooltip starts with the note's text. A short note's tooltip is the whole note.
    QVERIFY(at(1, PriceListWindow::Note).data(Qt::ToolTipRole).toString().startsWith(QStringLiteral("Решение ццц")));
    QCOMPARE(at(0, PriceListWindow::Note).data(Qt::ToolTipRole).toString(), QStringLiteral("къса"));

    // F2 on the long note opens the dialog with the whole of it; "Отказ" changes nothing.
    QString given;
    // Queues a zero timer that answers the note dialog when it shows: it records the full text,
    // optionally replaces it, and presses the named button.
    const auto answerWith = [&given](const QString &press, const QString &text) {
        QTimer::singleShot(0, [&given, press, text] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // Any other modal dialog is left alone, so the lambda does nothing if the note dialog
            // never opens.
            if (!dialog || dialog->objectName() != QStringLiteral("Belezhka"))
                return;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Бележка"));
            auto *edit = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtBelezhka"));
            given = edit->toPlainText();
            // A null text leaves the editor as it is. "не" is typed before "Отказ" to show that a
            // cancelled edit is dropped.
            if (!text.isNull())
                edit->setPlainText(text);
            const QList<QAbstractButton *> buttons = dialog->findChild<QDialogButtonBox *>()->buttons();
            for (QAbstractButton *button : buttons) {
                if (button->text() == press)
                    button->click();
            }
        });
    };
    table()->setCurrentIndex(at(1, PriceListWindow::Note));
    table()->setFocus();
    answerWith(QStringLiteral("Отказ"), QStringLiteral("не"));
    QTest::keyClick(table(), Qt::Key_F2);
    // The dialog received the whole note, not the shortened cell text.
    QCOMPARE(given, note);
    // "Отказ" leaves the window unmodified, even though the editor's text was changed.
    QVERIFY(!m_window->isModified());

    answerWith(QStringLiteral("ОК"), QStringLiteral("Решение Ц-1"));
    QTest::keyClick(table(), Qt::Key_F2);
    QVERIFY(m_window->isModified());
    // After "ОК" the short new note shows in the cell in full.
    QCOMPARE(cell(1, PriceListWindow::Note), QStringLiteral("Решение Ц-1"));

    // A short note is typed in its cell as before, once the window is active again.
    QVERIFY(makeActive(m_window));
    typeInto(0, PriceListWindow::Note, QStringLiteral("Ц-2"));
    QVERIFY(m_window->store());
    // Both notes are stored, the long one replaced by what was typed in the dialog.
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("2026-01-01;0,14;0,08;Решение Ц-1\r\n2026-07-01;0,15;0,085;Ц-2\r\n")));
}

void PriceListWindowTest::checkBeforeTheListsFirstDateNamesIt()
{
    // A period before the list's first date asks for no row the list would refuse.
    Invoice::CheckProblem early;
    // A date before 2000 lies outside the range a row may have, so the message names 01.01.2000
    // and does not tell the user to add a row.
    early.cause = Invoice::CheckCause::NoPriceOnFirstDay;
    early.date = QDate(1900, 1, 1);
    const QString said = InvoiceMessages::checkProblem(early);
    QVERIFY2(said.contains(QStringLiteral("01.01.2000")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("Добавете")), qPrintable(said));

    // A date within range gets the full message, including the advice to add a price in the
    // window.
    early.date = QDate(2025, 6, 30);
    QCOMPARE(InvoiceMessages::checkProblem(early),
             QStringLiteral("Няма цена в сила на 30.06.2025, първия ден от периода. Добавете я в „Цени на тока...“."));
}

void PriceListWindowTest::showsComponentPeriodsWithTheirSums()
{
    // Each period's Day and Night show the sum of its components: for 01.07.2026, 0,0941 + 0,0162
    // + 0,0087 + 0,0095 = 0,1285, and 0,0538 + 0,0162 + 0,0087 + 0,0095 = 0,0882.
    writePrices(componentPeriods);
    open();
    QCOMPARE(table()->model()->rowCount(), 2);
    QCOMPARE(rowTexts(0), (QStringList{QStringLiteral("01.07.2026"), QStringLiteral("0,1285"), QStringLiteral("0,0882"),
                                       QStringLiteral("без ДДС"), QStringLiteral("€"), QString()}));
    // For 01.01.2026, 0,0896 + 0,0344 = 0,124 day and 0,0512 + 0,0344 = 0,0856 night. The note is
    // the first component line's, "Решение Ц-1".
    QCOMPARE(rowTexts(1), (QStringList{QStringLiteral("01.01.2026"), QStringLiteral("0,124"), QStringLiteral("0,0856"),
                                       QStringLiteral("без ДДС"), QStringLiteral("€"), QStringLiteral("Решение Ц-1")}));
    // The sums follow the components and are not typed themselves; VAT is chosen per period.
    for (const int column : {int(PriceListWindow::Day), int(PriceListWindow::Night)})
        QVERIFY(!typedInCell(0, column));
    QVERIFY(typedInCell(0, PriceListWindow::Vat));

    const QStringList headers{QStringLiteral("Компонент"), QStringLiteral("Дневна"), QStringLiteral("Нощна")};
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(components()->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
    // The newest period is the selected one.
    QCOMPARE(components()->model()->rowCount(), 4);
    QCOMPARE(componentTexts(0), (QStringList{energy, QStringLiteral("0,0941"), QStringLiteral("0,0538")}));
    QCOMPARE(componentTexts(1), (QStringList{transfer, QStringLiteral("0,0162"), QStringLiteral("0,0162")}));
    QCOMPARE(componentTexts(2), (QStringList{networkAccess, QStringLiteral("0,0087"), QStringLiteral("0,0087")}));
    QCOMPARE(componentTexts(3), (QStringList{publicDuty, QStringLiteral("0,0095"), QStringLiteral("0,0095")}));

    // Selecting the older period swaps the component table to its four components, with its own
    // energy prices.
    table()->setCurrentIndex(at(1, PriceListWindow::From));
    QCOMPARE(components()->model()->rowCount(), 4);
    QCOMPARE(componentTexts(0), (QStringList{energy, QStringLiteral("0,0896"), QStringLiteral("0,0512")}));
    QVERIFY(!m_window->isModified());
}

void PriceListWindowTest::editedComponentChangesTheSumAndIsStored()
{
    writePrices(componentPeriods);
    open();
    // Component row 1 is the transfer of 01.07.2026. The day sum becomes 0,1285 − 0,0162 + 0,02 =
    // 0,1323, while the night sum stays 0,0882.
    typeIntoComponent(1, PriceListWindow::ComponentDay, QStringLiteral("0,02"));
    QCOMPARE(cell(0, PriceListWindow::Day), QStringLiteral("0,1323"));
    QCOMPARE(cell(0, PriceListWindow::Night), QStringLiteral("0,0882"));
    QVERIFY(m_window->isModified());
    QVERIFY(m_window->store());
    QVERIFY(!m_window->isModified());
    // Only the one transfer line of 2026-07-01 differs from the file as read.
    QCOMPARE(readAll(pricesPath()),
             utf8(QStringLiteral("2026-01-01;Електрическа енергия;0,0896;0,0512;без ДДС;Решение Ц-1\r\n"
                                 "2026-01-01;Пренос през електроразпределителната мрежа;0,0162;0,0162;без ДДС\r\n"
                                 "2026-01-01;Достъп до електроразпределителната мрежа;0,0087;0,0087;без ДДС\r\n"
                                 "2026-01-01;Задължение към обществото;0,0095;0,0095;без ДДС\r\n"
                                 "2026-07-01;Електрическа енергия;0,0941;0,0538;без ДДС\r\n"
                                 "2026-07-01;Пренос през електроразпределителната мрежа;0,02;0,0162;без ДДС\r\n"
                                 "2026-07-01;Достъп до електроразпределителната мрежа;0,0087;0,0087;без ДДС\r\n"
                                 "2026-07-01;Задължение към обществото;0,0095;0,0095;без ДДС\r\n")));
    // Shown again as stored.
    QCOMPARE(cell(0, PriceListWindow::Day), QStringLiteral("0,1323"));
    QCOMPARE(componentTexts(1), (QStringList{transfer, QStringLiteral("0,02"), QStringLiteral("0,0162")}));
}

void PriceListWindowTest::addedAndRemovedComponentsChangeTheSum()
{
    writePrices(componentPeriods);
    open();
    // The new component is appended as a fifth row of the selected, newest period.
    click("cmdDobaviKomponent");
    QCOMPARE(components()->model()->rowCount(), 5);
    // The cursor waits in the new component's name.
    QTRY_COMPARE(QApplication::focusWidget(), components()); // under Wine the focus comes back late
    QCOMPARE(components()->currentIndex().row(), 4);
    QCOMPARE(components()->currentIndex().column(), int(PriceListWindow::ComponentName));
    QVERIFY(m_window->isModified());
    typeIntoComponent(4, PriceListWindow::ComponentName, QStringLiteral("Акциз"));
    typeIntoComponent(4, PriceListWindow::ComponentDay, QStringLiteral("0,001"));
    typeIntoComponent(4, PriceListWindow::ComponentNight, QStringLiteral("0,002"));
    // Adding 0,001 and 0,002 turns the sums into 0,1285 + 0,001 = 0,1295 and 0,0882 + 0,002 =
    // 0,0902.
    QCOMPARE(cell(0, PriceListWindow::Day), QStringLiteral("0,1295"));
    QCOMPARE(cell(0, PriceListWindow::Night), QStringLiteral("0,0902"));

    components()->selectRow(1);
    click("cmdIztriiKomponent");
    QCOMPARE(componentNames(), (QStringList{energy, networkAccess, publicDuty, QStringLiteral("Акциз")}));
    // Removing the transfer subtracts 0,0162 from each: 0,1295 → 0,1133 and 0,0902 → 0,074.
    QCOMPARE(cell(0, PriceListWindow::Day), QStringLiteral("0,1133"));
    QCOMPARE(cell(0, PriceListWindow::Night), QStringLiteral("0,074"));
    // The other period keeps its components.
    QCOMPARE(cell(1, PriceListWindow::Day), QStringLiteral("0,124"));

    QVERIFY(m_window->store());
    // The stored period ends without the transfer and with the new component last, each line
    // carrying "без ДДС".
    QVERIFY(readAll(pricesPath())
                .endsWith(utf8(QStringLiteral("2026-07-01;Електрическа енергия;0,0941;0,0538;без ДДС\r\n"
                                              "2026-07-01;Достъп до електроразпределителната мрежа;0,0087;0,0087;без ДДС\r\n"
                                              "2026-07-01;Задължение към обществото;0,0095;0,0095;без ДДС\r\n"
                                              "2026-07-01;Акциз;0,001;0,002;без ДДС\r\n"))));
}

// Each component line has a note of its own, the first's shown as the period's: removing the
// first component keeps the period's note and the next component's own.
void PriceListWindowTest::removingTheFirstComponentKeepsEveryNote()
{
    // Three component lines: the first carries "Ц-1", the second its own note, the third none.
    writePrices(utf8(QStringLiteral("2026-01-01;Електрическа енергия;0,0896;0,0512;без ДДС;Ц-1\r\n"
                                    "2026-01-01;Пренос;0,0162;0,0162;без ДДС;по тарифата на ЕРП\r\n"
                                    "2026-01-01;Достъп;0,0087;0,0087;без ДДС\r\n")));
    open();
    QCOMPARE(cell(0, PriceListWindow::Note), QStringLiteral("Ц-1"));
    components()->selectRow(0);
    click("cmdIztriiKomponent");
    // Removing the first component joins the period's note and the next component's own with "; ".
    QCOMPARE(cell(0, PriceListWindow::Note), QStringLiteral("Ц-1; по тарифата на ЕРП"));
    QVERIFY(m_window->store());
    QCOMPARE(readAll(pricesPath()),
             utf8(QStringLiteral("2026-01-01;Пренос;0,0162;0,0162;без ДДС;Ц-1; по тарифата на ЕРП\r\n"
                                 "2026-01-01;Достъп;0,0087;0,0087;без ДДС\r\n")));

    // Removed again, the period keeps the joined note; a component without a note of its own
    // adds nothing.
    components()->selectRow(0);
    click("cmdIztriiKomponent");
    QCOMPARE(cell(0, PriceListWindow::Note), QStringLiteral("Ц-1; по тарифата на ЕРП"));
    QVERIFY(m_window->store());
    // The joined note moves onto the last component line. The removed line had only the joined
    // note, and the remaining line had no note of its own, so nothing more is added.
    QCOMPARE(readAll(pricesPath()),
             utf8(QStringLiteral("2026-01-01;Достъп;0,0087;0,0087;без ДДС;Ц-1; по тарифата на ЕРП\r\n")));
}

void PriceListWindowTest::untouchedPeriodsAreStoredAsRead()
{
    // One-line periods, periods without and with VAT, and notes on later component lines, as
    // the program writes them.
    const QByteArray file = utf8(QStringLiteral("# Цени от решенията на регулатора\r\n"
                                                "2025-07-01;0,27;0,16;Ц-25\r\n"
                                                "2026-01-01;Електрическа енергия;0,0896;0,0512;без ДДС;Решение Ц-1\r\n"
                                                "2026-01-01;Пренос през мрежата;0,0162;0,0162;без ДДС;по тарифата\r\n"
                                                "2026-03-01;0,14;0,08\r\n"
                                                "2026-07-01;Електрическа енергия;0,11292;0,06456;с ДДС\r\n"
                                                "2026-07-01;Пренос през мрежата;0,01944;0,01944;с ДДС;Ц-26\r\n"
                                                "2026-10-01;0,155;0,088;Ц-27\r\n"));
    // Parsing and writing back gives the same bytes, before the window is involved at all.
    QCOMPARE(Invoice::serialisePriceList(Invoice::parsePriceList(file)), file);
    writePrices(file);
    open();
    QCOMPARE(cell(1, PriceListWindow::Vat), QStringLiteral("с ДДС"));
    // Table row 1 is 2026-07-01, with VAT: 0,11292 + 0,01944 = 0,13236.
    QCOMPARE(cell(1, PriceListWindow::Day), QStringLiteral("0,13236"));
    // Each period is looked at; only the oldest one's note is changed.
    for (int row = 0; row < table()->model()->rowCount(); ++row) {
        table()->setCurrentIndex(at(row, PriceListWindow::From));
        components()->setFocus();
    }
    QVERIFY(!m_window->isModified());
    // Row 4 is 2025-07-01, the oldest period.
    typeInto(4, PriceListWindow::Note, QStringLiteral("Ц-25а"));
    QVERIFY(m_window->store());
    QByteArray expected = file;
    // The expected bytes come from changing just the end of the oldest line. The check after it
    // fails if the pattern was not found, since replace then leaves the bytes as they were.
    expected.replace("0,16;\xD0\xA6-25\r\n", "0,16;\xD0\xA6-25\xD0\xB0\r\n");
    QVERIFY(expected != file);
    QCOMPARE(readAll(pricesPath()), expected);
}

void PriceListWindowTest::addCopiesEveryComponent_data()
{
    QTest::addColumn<QByteArray>("file");
    // Each inner list is one component row as shown: name, day, night.
    QTest::addColumn<QList<QStringList>>("copied");
    QTest::addColumn<QString>("vat");
    QTest::newRow("periods of components")
        << componentPeriods
        << QList<QStringList>{{energy, QStringLiteral("0,0941"), QStringLiteral("0,0538")},
                              {transfer, QStringLiteral("0,0162"), QStringLiteral("0,0162")},
                              {networkAccess, QStringLiteral("0,0087"), QStringLiteral("0,0087")},
                              {publicDuty, QStringLiteral("0,0095"), QStringLiteral("0,0095")}}
        << QStringLiteral("без ДДС");
    // With no period to copy from, the new period has one energy component with empty prices,
    // without VAT.
    QTest::newRow("no periods") << QByteArray() << QList<QStringList>{QStringList{energy, QString(), QString()}}
                                << QStringLiteral("без ДДС");
    // A one-line period is copied as one unnamed component, keeping "с ДДС".
    QTest::newRow("one-line period") << QByteArray("2026-01-01;0,14;0,08;Ц-1\r\n")
                                     << QList<QStringList>{QStringList{QString(), QStringLiteral("0,14"), QStringLiteral("0,08")}}
                                     << QStringLiteral("с ДДС");
}

void PriceListWindowTest::addCopiesEveryComponent()
{
    QFETCH(QByteArray, file);
    QFETCH(QList<QStringList>, copied);
    QFETCH(QString, vat);
    // Before the euro, the copied prices would be converted, so the exact copies can only be
    // checked once today is in euro.
    if (Money::currencyOn(QDate::currentDate()) != Money::Currency::Euro)
        QSKIP("before the euro the copied prices are converted, as addCarriesTheNewestPricesForward checks");
    writePrices(file);
    open();
    const int before = table()->model()->rowCount();
    click("cmdDobavi");
    QCOMPARE(table()->model()->rowCount(), before + 1);
    QCOMPARE(cell(0, PriceListWindow::From), today());
    QCOMPARE(cell(0, PriceListWindow::Vat), vat);
    // The note is not copied into the new period.
    QCOMPARE(cell(0, PriceListWindow::Note), QString());
    QCOMPARE(components()->model()->rowCount(), copied.size());
    for (int row = 0; row < copied.size(); ++row)
        QCOMPARE(componentTexts(row), copied[row]);
    // The period it was copied from keeps its own.
    if (before > 0) {
        table()->setCurrentIndex(at(1, PriceListWindow::From));
        QCOMPARE(components()->model()->rowCount(), copied.size());
        QCOMPARE(componentTexts(0), copied[0]);
    }
}

void PriceListWindowTest::refusesAComponentAndNamesIt_data()
{
    // An index into the older period's components, in file order.
    QTest::addColumn<int>("component");
    QTest::addColumn<int>("column"); // -1: every component removed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("said");
    const int name = PriceListWindow::ComponentName;
    // "ПРЕНОС" differs from component 2's name only in letter case, and it is still refused as the
    // same name.
    QTest::newRow("same name as another component")
        << 2 << name << QStringLiteral("ПРЕНОС през електроразпределителната мрежа")
        << QStringLiteral("Ред 2, компонент 3: името е същото като на компонент 2; всеки компонент на един период е "
                          "веднъж.");
    QTest::newRow("no name") << 1 << name << QString()
                             << QStringLiteral("Ред 2, компонент 2: липсва име на компонента.");
    // 81 letters, one over the 80 allowed.
    QTest::newRow("name too long") << 1 << name << QString(81, u'м')
                                   << QStringLiteral("Ред 2, компонент 2: името е по-дълго от 80 знака.");
    QTest::newRow("name with the separator") << 3 << name << QStringLiteral("Пренос; мрежа")
                                             << QStringLiteral("Ред 2, компонент 4: името не може да съдържа „;“.");
    // A name that is only a number is refused, since it would read like a price.
    QTest::newRow("name a number") << 0 << name << QStringLiteral("0,0896")
                                   << QStringLiteral("Ред 2, компонент 1: името не може да е само число.");
    QTest::newRow("price in words") << 1 << int(PriceListWindow::ComponentDay) << QStringLiteral("две")
                                    << QStringLiteral("Ред 2, компонент 2: дневната цена не е число");
    QTest::newRow("price below nought") << 3 << int(PriceListWindow::ComponentNight) << QStringLiteral("-0,01")
                                        << QStringLiteral("Ред 2, компонент 4: нощната цена е под нула.");
    // With -1 every component is removed, leaving the period with none.
    QTest::newRow("no component") << -1 << -1 << QString() << QStringLiteral("Ред 2: периодът няма компонент.");
}

void PriceListWindowTest::refusesAComponentAndNamesIt()
{
    QFETCH(int, component);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, said);
    writePrices(componentPeriods);
    open();
    // Row 1 is the older period, 01.01.2026, which the messages call "Ред 2".
    table()->setCurrentIndex(at(1, PriceListWindow::From));
    if (column < 0) {
        components()->selectAll();
        click("cmdIztriiKomponent");
        QCOMPARE(components()->model()->rowCount(), 0);
        // No components, no price.
        QCOMPARE(cell(1, PriceListWindow::Day), QString());
    } else {
        typeIntoComponent(component, column, typed);
    }
    // The user has moved on to the other period meanwhile.
    table()->setCurrentIndex(at(0, PriceListWindow::From));
    ModalAnswer answer;
    answer.arm();
    click("cmdZapishi");
    QVERIFY(answer.seen);
    QVERIFY2(answer.text.contains(said), qPrintable(answer.text));
    QCOMPARE(answer.icon, QMessageBox::Critical);
    // A refused store writes nothing.
    QCOMPARE(readAll(pricesPath()), componentPeriods);
    // The cursor goes to the refused period and its component.
    QCOMPARE(table()->currentIndex().row(), 1);
    QTRY_COMPARE(QApplication::focusWidget(), components()); // under Wine the focus comes back late
    if (column >= 0) {
        QCOMPARE(components()->currentIndex().row(), component);
        QCOMPARE(components()->currentIndex().column(), column);
        // The bad value is still in its cell, so the user can correct it.
        QCOMPARE(componentCell(component, column), typed);
    }
}

void PriceListWindowTest::oneLinePeriodTakesTheComponentFormWhenNamed()
{
    writePrices("2026-01-01;0,14;0,08\r\n");
    open();
    // The older period's prices are typed in its row or as its one component without a name.
    QCOMPARE(components()->model()->rowCount(), 1);
    QCOMPARE(componentTexts(0), (QStringList{QString(), QStringLiteral("0,14"), QStringLiteral("0,08")}));
    // Typing the day in the row changes the unnamed component too.
    typeInto(0, PriceListWindow::Day, QStringLiteral("0,15"));
    QCOMPARE(componentTexts(0), (QStringList{QString(), QStringLiteral("0,15"), QStringLiteral("0,08")}));

    // Without VAT the component must be named.
    chooseVat(0, QStringLiteral("без ДДС"));
    ModalAnswer refused;
    refused.arm();
    // The store is refused, and focus goes to the component's empty name cell.
    QVERIFY(!m_window->store());
    QVERIFY2(refused.text.contains(QStringLiteral("Ред 1, компонент 1: липсва име на компонента.")),
             qPrintable(refused.text));
    QTRY_COMPARE(QApplication::focusWidget(), components()); // under Wine the focus comes back late
    QCOMPARE(components()->currentIndex().column(), int(PriceListWindow::ComponentName));

    QVERIFY(makeActive(m_window));
    typeIntoComponent(0, PriceListWindow::ComponentName, QStringLiteral("Електрическа енергия"));
    // Once the component has a name, the period's Day is a sum and can no longer be typed.
    QVERIFY(!typedInCell(0, PriceListWindow::Day));
    QVERIFY(m_window->store());
    // Stored in the component form, with the name and "без ДДС".
    QCOMPARE(readAll(pricesPath()), utf8(QStringLiteral("2026-01-01;Електрическа енергия;0,15;0,08;без ДДС\r\n")));

    // Back with VAT and without a name, it is a one-line period again.
    chooseVat(0, QStringLiteral("с ДДС"));
    // An empty name with VAT turns the period back into a one-line period, whose Day can be typed
    // again.
    typeIntoComponent(0, PriceListWindow::ComponentName, QString());
    QVERIFY(typedInCell(0, PriceListWindow::Day));
    QVERIFY(m_window->store());
    QCOMPARE(readAll(pricesPath()), QByteArray("2026-01-01;0,15;0,08\r\n"));
}

void PriceListWindowTest::switchingPeriodsKeepsTypedComponents()
{
    writePrices(componentPeriods);
    open();
    // Changes to the newest period's transfer component, including a day price that is not a
    // number.
    typeIntoComponent(1, PriceListWindow::ComponentName, QStringLiteral("Пренос"));
    typeIntoComponent(1, PriceListWindow::ComponentDay, QStringLiteral("две"));
    // No sum while a price is no number.
    QCOMPARE(cell(0, PriceListWindow::Day), QString());

    // Down the period table to the older period, by the keyboard.
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Down);
    QCOMPARE(table()->currentIndex().row(), 1);
    // The older period's transfer component is its own, untouched by what was typed in the newer
    // one.
    QCOMPARE(componentTexts(1), (QStringList{transfer, QStringLiteral("0,0162"), QStringLiteral("0,0162")}));
    typeIntoComponent(0, PriceListWindow::ComponentNight, QStringLiteral("0,05"));
    // The older period's night becomes 0,05 + 0,0162 + 0,0087 + 0,0095 = 0,0844.
    QCOMPARE(cell(1, PriceListWindow::Night), QStringLiteral("0,0844"));

    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Up);
    // Back on the newer period, the typed name and the invalid price are still there. Its night
    // sum is unchanged at 0,0882.
    QCOMPARE(componentTexts(1), (QStringList{QStringLiteral("Пренос"), QStringLiteral("две"), QStringLiteral("0,0162")}));
    QCOMPARE(cell(0, PriceListWindow::Night), QStringLiteral("0,0882"));
    table()->setCurrentIndex(at(1, PriceListWindow::From));
    QCOMPARE(componentTexts(0), (QStringList{energy, QStringLiteral("0,0896"), QStringLiteral("0,05")}));
}

void PriceListWindowTest::keysPassOverTheSums_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("reached");
    const int from = PriceListWindow::From;
    const int vat = PriceListWindow::Vat;
    // In a component period, Right from From skips the Day and Night sums and lands on VAT.
    QTest::newRow("right over the sums") << componentPeriods << from << int(Qt::Key_Right) << false << vat;
    QTest::newRow("left over the sums") << componentPeriods << vat << int(Qt::Key_Left) << false << from;
    // In a one-line period the prices can be typed, so Right stops on Day.
    QTest::newRow("right onto a one-line price")
        << threeRows << from << int(Qt::Key_Right) << false << int(PriceListWindow::Day);
    // With editing set, the key goes to the open editor, so Tab moves from one edited cell to the
    // next editable one.
    QTest::newRow("Tab over the sums") << componentPeriods << from << int(Qt::Key_Tab) << true << vat;
    QTest::newRow("Shift+Tab over the sums") << componentPeriods << vat << int(Qt::Key_Backtab) << true << from;
    QTest::newRow("Tab onto a one-line price")
        << threeRows << from << int(Qt::Key_Tab) << true << int(PriceListWindow::Day);
}

// The sums of a period of components are never typed: the cursor passes over them.
void PriceListWindowTest::keysPassOverTheSums()
{
    QFETCH(QByteArray, file);
    QFETCH(int, column);
    QFETCH(int, key);
    QFETCH(bool, editing);
    QFETCH(int, reached);
    writePrices(file);
    open();
    // The window opens on the newest period's date, never on a sum.
    QCOMPARE(table()->currentIndex(), at(0, PriceListWindow::From));
    table()->setCurrentIndex(at(0, column));
    table()->setFocus();
    // Without editing the key goes to the table. With editing it goes to the editor found after
    // F2.
    QWidget *typed = table();
    if (editing) {
        QTest::keyClick(table(), Qt::Key_F2);
        // The delegate's editor is a child of the viewport. Waiting for it ensures that the Tab
        // key goes to the editor.
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->parentWidget() == table()->viewport());
        typed = QApplication::focusWidget();
    }
    QTest::keyClick(typed, Qt::Key(key));
    QTRY_COMPARE(table()->currentIndex().column(), reached);
    QCOMPARE(table()->currentIndex().row(), 0);
    // Passing over cells, or leaving an editor unchanged, does not mark the window changed.
    QVERIFY(!m_window->isModified());
}

void PriceListWindowTest::answerArea(AreaDialog &shown, const QString &area, const QString &press)
{
    // Polled: the dialog shows inside the click that opens it.
    auto *poll = new QTimer(m_window);
    poll->setInterval(10);
    // The timer keeps firing inside the dialog's modal loop. Each tick looks for the modal "Rayon"
    // dialog and ignores anything else.
    connect(poll, &QTimer::timeout, poll, [poll, &shown, area, press] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QStringLiteral("Rayon"))
            return;
        // Stopped first, so the answer runs once. Deleted later, since the timer's own timeout is
        // still running.
        poll->stop();
        poll->deleteLater();
        shown.seen = true;
        shown.title = dialog->windowTitle();
        auto *list = dialog->findChild<QComboBox *>(QStringLiteral("cboRayon"));
        for (int i = 0; i < list->count(); ++i)
            shown.areas << list->itemText(i);
        list->setFocus();
        // Home goes to the first area. Down repeats until the wanted text is current, limited to
        // count presses, so a missing area ends the loop.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < list->count() && list->currentText() != area; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        const QList<QAbstractButton *> buttons = dialog->findChild<QDialogButtonBox *>()->buttons();
        // All button texts are recorded before one is pressed, so the test can check the dialog
        // offered exactly "ОК" and "Отказ".
        for (const QAbstractButton *button : buttons)
            shown.buttons << button->text();
        for (QAbstractButton *button : buttons) {
            if (button->text() == press)
                button->click();
        }
    });
    poll->start();
}

void PriceListWindowTest::takesTheRegulatedPricesOfAnArea_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Invoice::Area>("area");
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("said");

    // An empty list in the south-east gets both built-in dates, shown newest first.
    QTest::newRow("empty list, south-east")
        << QByteArray() << Invoice::Area::SouthEast
        << QStringList{QStringLiteral("01.07.2026"), QStringLiteral("01.01.2026")}
        << QStringLiteral("Добавени: 01.01.2026, 01.07.2026.");
    // The user's own 01.07.2026 period, with its note "по договор", is kept rather than replaced.
    // Only 01.01.2026 is added.
    QTest::newRow("own prices of 01.07.2026, west")
        << utf8(QStringLiteral("2025-07-01;0,27;0,16;Ц-25\r\n"
                               "2026-07-01;Електрическа енергия;0,1;0,05;без ДДС;по договор\r\n"))
        << Invoice::Area::West
        << QStringList{QStringLiteral("01.07.2026"), QStringLiteral("01.01.2026"), QStringLiteral("01.07.2025")}
        << QStringLiteral("Добавени: 01.01.2026. Оставени, защото ги има: 01.07.2026.");
    // Both regulated dates are already present, so nothing is added and the window stays
    // unmodified.
    QTest::newRow("both dates held, north-east")
        << utf8(QStringLiteral("2026-01-01;0,15;0,09\r\n2026-07-01;0,16;0,1\r\n")) << Invoice::Area::NorthEast
        << QStringList{QStringLiteral("01.07.2026"), QStringLiteral("01.01.2026")}
        << QStringLiteral("Не е добавено нищо. Оставени, защото ги има: 01.01.2026, 01.07.2026.");
}

void PriceListWindowTest::takesTheRegulatedPricesOfAnArea()
{
    QFETCH(QByteArray, file);
    QFETCH(Invoice::Area, area);
    QFETCH(QStringList, dates);
    QFETCH(QString, said);

    writePrices(file);
    open();
    AreaDialog shown;
    // Armed before the click, since the area dialog opens inside it.
    answerArea(shown, Invoice::areaName(area), QStringLiteral("ОК"));
    click("cmdRegulirani");
    QVERIFY(shown.seen);
    QCOMPARE(shown.title, QStringLiteral("Район на разпределение"));
    QCOMPARE(shown.areas, (QStringList{QStringLiteral("Западна България (София, Плевен, Благоевград)"),
                                       QStringLiteral("Югоизточна България (Пловдив, Стара Загора, Бургас)"),
                                       QStringLiteral("Североизточна България (Варна, Русе, Велико Търново)")}));
    QCOMPARE(shown.buttons, (QStringList{QStringLiteral("ОК"), QStringLiteral("Отказ")}));

    QStringList shownDates;
    for (int row = 0; row < table()->model()->rowCount(); ++row)
        shownDates << cell(row, PriceListWindow::From);
    QCOMPARE(shownDates, dates);
    QVERIFY2(status()->text().startsWith(said), qPrintable(status()->text()));

    // The list stored is the file's own rows with the built-in periods of the other dates, whole.
    const Invoice::PriceList own = Invoice::parsePriceList(file);
    QList<QDate> ownDates;
    for (const Invoice::PriceRow &row : own.rows)
        ownDates << row.from;
    QList<Invoice::PriceRow> expected = own.rows;
    for (const Invoice::PriceRow &row : Invoice::regulatedPrices(area).rows) {
        if (!ownDates.contains(row.from))
            expected << row;
    }
    std::sort(expected.begin(), expected.end(),
              [](const Invoice::PriceRow &a, const Invoice::PriceRow &b) { return a.from < b.from; });
    // Whether anything was added decides both the expected modified state and whether storing is
    // checked.
    const bool added = expected.size() > own.rows.size();
    QCOMPARE(m_window->isModified(), added);
    if (!added)
        return;
    QVERIFY(status()->text().contains(QStringLiteral("Има незаписани промени.")));
    click("cmdZapishi");
    QVERIFY(!m_window->isModified());
    // The stored list is compared row by row through describe, so a wrong component, price, note
    // or VAT flag shows in the diff.
    QCOMPARE(describe(Invoice::parsePriceList(readAll(pricesPath())).rows), describe(expected));
}

void PriceListWindowTest::cancellingTheAreaAddsNothing()
{
    writePrices(componentPeriods);
    open();
    const QStringList before = rowTexts(0);
    AreaDialog shown;
    // The dialog is cancelled after an area is picked, so only the button decides.
    answerArea(shown, Invoice::areaName(Invoice::Area::NorthEast), QStringLiteral("Отказ"));
    click("cmdRegulirani");
    QVERIFY(shown.seen);
    QCOMPARE(table()->model()->rowCount(), 2);
    QCOMPARE(rowTexts(0), before);
    QVERIFY(!m_window->isModified());
    QVERIFY(!status()->text().contains(QStringLiteral("Добавени")));
    // Closing without changes writes nothing, so the file is still componentPeriods.
    m_window->close();
    QCOMPARE(readAll(pricesPath()), componentPeriods);
}

void PriceListWindowTest::saysNewerRegulatedPricesMayExist_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("said");

    const QString added = QStringLiteral("Добавени: 01.01.2026, 01.07.2026.");
    // The West area's newest built-in period is 01.07.2026. Exactly a year later, no warning is
    // added.
    QTest::newRow("a year to the day") << QDate(2027, 7, 1) << added;
    // One day beyond a year, the message adds that newer regulated prices may exist.
    QTest::newRow("a year and a day")
        << QDate(2027, 7, 2)
        << added + QStringLiteral(" Последните регулирани цени в програмата са от 01.07.2026, преди повече от "
                                  "година: може да има по-нови, които да въведете сами.");
}

void PriceListWindowTest::saysNewerRegulatedPricesMayExist()
{
    QFETCH(QDate, today);
    QFETCH(QString, said);
    // takeRegulated is given an empty list, so both built-in dates are added and the message
    // starts with the same "Добавени" text.
    QCOMPARE(InvoiceMessages::regulatedTaken(Invoice::takeRegulated(Invoice::Area::West, {}, today)), said);
}

// Creates the QApplication the window tests need and runs every slot above.
QTEST_MAIN(PriceListWindowTest)
#include "tst_pricelistwindow.moc"
