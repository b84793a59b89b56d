/*
 * Drives the bill history window through the program's Shell, on files in a fresh temporary
 * folder. Each test writes one archive, or a list of homes with an archive for each, then opens
 * the window and waits for its worker-thread read. It then checks the table, chart, status and
 * totals labels, the CSV export, or the "new bill" command. init sets a Bulgarian locale so
 * numbers and dates read "5,00" and "06.03.2025", makes the folder and Shell, and points HOME at
 * the folder; cleanup drops the Shell, and its windows with it, before the folder. The helpers
 * build archive text through the same BillModel and ArchiveEntries calls the archive window uses,
 * and fail fatally when a wait times out.
 */
#include "activation.h"
#include "app/shell.h"
#include "archive/archivefile.h"
#include "archive/billsummary.h"
#include "archive/ui/savewindow.h"
#include "bill/billmodel.h"
#include "bill/ui/calcwindow.h"
#include "checkperiods.h"
#include "controls.h"
#include "history/billcsv.h"
#include "history/ui/billchart.h"
#include "history/ui/historywindow.h"
#include "history/ui/nextbillcommand.h"
#include "core/numerictext.h"
#include "invoice/pricelist.h"
#include "modalanswer.h"
#include "shellfiles.h"
#include "testfiles.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// One bill as the tests give it: the new day and night meter readings, the price text, and the day
// kWh. entry takes the old readings as day − dayUsed and night − 50, so a bill uses dayUsed + 50
// kWh. For example {"05 1  2025", 1100, 550, "40"} gives D1 1100, D2 1000, N1 550, N2 500, 150 kWh
// in all.
struct Reading
{
    const char *date; // "dd m yyyy"
    int day;
    int night;
    const char *price;
    int dayUsed = 100; // kWh of the day rate; the night's are 50
};

// An archive entry as the archive window writes it.
QString entry(const Reading &r)
{
    // Filled field by field like the calculator, so the summary written to the archive has the
    // same shape as a real entry.
    BillModel bill;
    bill.D1.setText(QString::number(r.day));
    bill.D2.setText(QString::number(r.day - r.dayUsed));
    bill.N1.setText(QString::number(r.night));
    bill.N2.setText(QString::number(r.night - 50));
    // Fixed unit prices with the Bulgarian decimal comma; they come back in the export row as
    // ";0,25;0,1;" and as the leva prices the new-bill tests convert.
    bill.CD1.setText(QStringLiteral("0,25"));
    bill.CN1.setText(QStringLiteral("0,1"));
    // The total kWh is written out too, the same sum the readings give: dayUsed + 50.
    bill.Res_kv.setText(QString::number(r.dayUsed + 50));
    // Latin-1 is enough because every price literal here is ASCII digits and a comma.
    bill.Res_dds.setText(QString::fromLatin1(r.price));
    // SkipEmptyParts makes the double space between month and year harmless, so "05 1  2025"
    // splits into exactly three parts; the month has no leading zero.
    const QStringList date = QString::fromLatin1(r.date).split(u' ', Qt::SkipEmptyParts);
    return ArchiveEntries::archiveEntry(date[0], date[1], date[2], ArchiveEntries::billSummary(bill));
}

// Each entry is preceded by "\r\n\r\n". An empty list gives an empty string, which writeArchive
// stores as an archive with no bills.
QString archiveOf(std::initializer_list<Reading> readings)
{
    QString text;
    for (const Reading &r : readings)
        text += QStringLiteral("\r\n\r\n") + entry(r);
    return text;
}

// Three bills of the flat, 150 kWh each (100 day, 50 night), 30 days apart. From the second bill
// on, kWh per day is 150 / 30 = 5,00 and the change from the previous bill is 0,0 %.
const std::initializer_list<Reading> threeBills = {
    {"05 1  2025", 1100, 550, "40"},
    {"04 2  2025", 1200, 600, "38,5"},
    {"06 3  2025", 1300, 650, "41"},
};

// The second home's bills fall between the first's: 200 kWh, then 250.
const std::initializer_list<Reading> villaBills = {
    {"20 1  2025", 5150, 900, "30", 150},
    {"20 2  2025", 5350, 950, "35", 200},
};

// The names exactly as the list of homes and the window's "Обект" choice show them; allHomes is
// the extra item that shows every home's bills together.
const QString flat = QStringLiteral("Апартамент");
const QString villa = QStringLiteral("Вила");
const QString allHomes = QStringLiteral("Всички обекти");

} // namespace

// Each test gets a new folder and Shell from init. m_history is a plain pointer to a window the
// Shell owns, set by openHistory or by looking the window up.
class HistoryWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // HOME is saved once so that cleanupTestCase can restore it after every init has pointed it at
    // a temporary folder.
    void initTestCase()
    {
        m_home = qgetenv("HOME");
        // Qt's own file dialog, which a test can drive; Windows' native one it cannot.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }
    void cleanupTestCase() { qputenv("HOME", m_home); }
    void init();
    void cleanup();

    void opensFromTheMenuOnce();
    void windowFrameAndNames();
    void showsBillsNewestFirst();
    void billsArchivedThroughTheArchiveWindowShowAtOnce();
    void sortsByAColumn();
    void copiesSelectedRows();
    void keyboardMovesTheSelectionAndTheChartFollows();
    void clickOnABarSelectsItsRow();
    void hoverShowsTheExactFigures();
    void chartFollowsTheChosenBillBackInTime();
    void emptyArchiveSaysHowBillsGetIn();
    void refreshReadsTheFileAgain();
    void followsChangesOfTheFile();
    void unrecognisedLinesShownOnRequest();
    void totalsOfTheLastTwelveMonths();
    void exportGoesThroughTheSaveDialog();
    void failedExportSaysWhy();
    void exportNeverReplacesTheArchive();
    void exportIsWrittenWhileTheWindowAnswers();
    void exportUnderWayIsFinishedWhenTheWindowGoes_data();
    void exportUnderWayIsFinishedWhenTheWindowGoes();
    void unrelatedFilesInTheFolderReadNothing();
    void archiveInUtf8IsSaidUnderTheTable();
    void newBillFromTheLastEntry();
    void newBillWithoutAnyEntryChangesNothing();
    void newBillTakesThePricesInForceToday_data();
    void newBillTakesThePricesInForceToday();
    void meterChangeIsMarkedAndDrawsNoBar();
    void homeChoiceOnlyWithSeveralHomes_data();
    void homeChoiceOnlyWithSeveralHomes();
    void chosenHomeShowsItsBills_data();
    void chosenHomeShowsItsBills();
    void allHomesWorkFiguresOutWithinEachHome();
    void allHomesExportNamesTheHome();
    void backToOneHomeTheColumnsAreAsBefore();
    void allHomesFollowChangesOfEachArchive();

private:
    void writeArchive(const QString &text);
    // Two homes in the list: the flat in the data folder (the current one) and the villa in a
    // folder of its own, each with its bills.
    void writeTwoHomes();
    // The folder matches the villa's ";Обекти/Вила" line that writeTwoHomes puts in Obekti.txt,
    // relative to the data folder.
    QString villaArchive() const { return m_dir->filePath(QStringLiteral("Обекти/Вила/Archiv.txt")); }
    // Chooses in the window's "Обект" and waits for the bills.
    void chooseHome(const QString &name);
    // Null when the window offers no choice of home, which homeChoiceOnlyWithSeveralHomes checks
    // for.
    QComboBox *homeChoice() { return m_history->findChild<QComboBox *>(QStringLiteral("cboObekt")); }
    // The texts of a column, row by row as the table shows them.
    QStringList column(int logical)
    {
        QStringList texts;
        // The column is read by its logical index, so moving header sections does not change which
        // column is read, only the view's row order does.
        for (int row = 0; row < table()->model()->rowCount(); ++row)
            texts << cell(row, logical);
        return texts;
    }
    HistoryWindow *openHistory();
    // Writes the CSV export as "Запиши като CSV..." does and waits until it is written whole or
    // has failed; whether it was written.
    bool exportTo(const QString &path)
    {
        // The spy exists before the call, so a signal sent while exportTo runs is still recorded.
        // A false return means the export was refused before any worker started, so nothing is
        // awaited. The signal's first argument tells whether the file was written. qFatal stops
        // the whole run, because this helper returns a value and cannot use QVERIFY.
        QSignalSpy exported(m_history, &HistoryWindow::exported);
        if (!m_history->exportTo(path))
            return false;
        if (!exported.wait(60000))
            qFatal("the export was never written");
        return exported.first().first().toBool();
    }
    // The archive is read on a worker thread: waits until the window shows what it read.
    void waitForLoad()
    {
        // Polls isLoading for up to ten seconds. processEvents afterwards lets the updates queued
        // by the finished read reach the table and chart before the test inspects them.
        if (!QTest::qWaitFor([this] { return !m_history->isLoading(); }, 10000))
            qFatal("the archive was not read");
        QCoreApplication::processEvents();
    }
    QTableView *table() { return control<QTableView>(m_history, "tblSmetki"); }
    BillChart *chart() { return control<BillChart>(m_history, "grafika"); }
    QString cell(int row, int column) { return table()->model()->index(row, column).data().toString(); }
    // The bill of a row of the table, as the chart's indexes name it.
    QModelIndex bill(int row) { return table()->model()->index(row, BillTableModel::Date); }
    // The bill's bar stands in the chart, where a click finds it.
    bool barShown(int row)
    {
        // Holds only when the whole bar lies inside the viewport and a hit test at its centre
        // gives back the same bill. A bar that is partly scrolled away or covered by another
        // fails.
        const QRect bar = chart()->visualRect(bill(row));
        return chart()->viewport()->rect().contains(bar) && chart()->indexAt(bar.center()) == bill(row);
    }
    // The date of the bill the chart shows as current; empty for none.
    QString chartCurrent() { return chart()->currentIndex().siblingAtColumn(BillTableModel::Date).data().toString(); }

    // The folder outlives the Shell: cleanup resets m_shell first, so no window still uses its
    // files when it is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Shell> m_shell; // the program's windows, on the files in m_dir
    HistoryWindow *m_history = nullptr;
    QByteArray m_home;
};

void HistoryWindowTest::init()
{
    // Every expected text below uses Bulgarian formats: decimal comma, "dd.MM.yyyy" dates, "лв."
    // and "€".
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The Shell is built on the files inside the temporary folder, so no test touches a real
    // archive or price list.
    m_shell = std::make_unique<Shell>(shellFilesIn(m_dir->path()));
    // The export dialog starts in the documents folder of a home of the test's own.
    qputenv("HOME", m_dir->path().toUtf8());
    // With XDG_CONFIG_HOME unset, the documents folder is looked up under the new HOME, so the
    // dialog's offer can be predicted as Documents/smetki.csv.
    qunsetenv("XDG_CONFIG_HOME");
    // The folder exists so the save dialog has somewhere real to start in.
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Documents")));
}

void HistoryWindowTest::cleanup()
{
    m_shell.reset(); // and the windows with it
    // The window went with the Shell, so only the dangling pointer is cleared here.
    m_history = nullptr;
    m_dir.reset();
}

void HistoryWindowTest::writeArchive(const QString &text)
{
    // Writes Archiv.txt in the data folder as the program stores it, through
    // ArchiveFile::serialise. A failed QVERIFY here only returns from this helper, not from the
    // test that called it.
    QFile file(m_dir->filePath(QStringLiteral("Archiv.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ArchiveFile::serialise(text));
}

HistoryWindow *HistoryWindowTest::openHistory()
{
    // The wait for exposure comes before waitForLoad, so the read is awaited on a window that is
    // really shown.
    m_history = m_shell->showHistory();
    if (!QTest::qWaitForWindowExposed(m_history))
        qFatal("the history window did not show");
    waitForLoad();
    return m_history;
}

// Triggering mnuIstoria twice must give back the same non-modal window. The rows arrive from a
// worker, hence QTRY_COMPARE.
void HistoryWindowTest::opensFromTheMenuOnce()
{
    writeArchive(archiveOf(threeBills));
    CalcWindow *main = m_shell->showMain();
    // No history window exists before the menu is used, so the window found afterwards is one the
    // menu made.
    QVERIFY(!m_shell->find<HistoryWindow>());
    main->findChild<QAction *>(QStringLiteral("mnuIstoria"))->trigger();
    m_history = m_shell->find<HistoryWindow>();
    QVERIFY(m_history);
    QVERIFY(!m_history->isModal());
    main->findChild<QAction *>(QStringLiteral("mnuIstoria"))->trigger();
    QCOMPARE(m_shell->find<HistoryWindow>(), m_history);
    QTRY_COMPARE(table()->model()->rowCount(), 3);
}

// Every label, button, the table and the chart must carry an objectName and an accessibleName. A
// failure names the widget's class, or its objectName when it is the accessible name that is
// missing.
void HistoryWindowTest::windowFrameAndNames()
{
    openHistory();
    QCOMPARE(m_history->objectName(), QStringLiteral("Istoria"));
    QCOMPARE(m_history->windowTitle(), QStringLiteral("История на сметките"));
    // A maximum width above the current width shows the window is not fixed in size.
    QVERIFY(m_history->maximumSize().width() > m_history->width()); // resizable
    QCOMPARE(control<QPushButton>(m_history, "cmdObnovi")->text(), QStringLiteral("Обнови"));
    QCOMPARE(control<QPushButton>(m_history, "cmdExport")->text(), QStringLiteral("Запиши като CSV..."));
    const QList<QWidget *> widgets = m_history->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QPushButton *>(widget) || widget == table()
            || widget == chart()) {
            QVERIFY2(!widget->objectName().isEmpty(), widget->metaObject()->className());
            QVERIFY2(!widget->accessibleName().isEmpty(), qPrintable(widget->objectName()));
        }
    }
}

// The table opens sorted by date, newest first, and the newest bill is current in both the table
// and the chart.
void HistoryWindowTest::showsBillsNewestFirst()
{
    writeArchive(archiveOf(threeBills));
    openHistory();
    QCOMPARE(table()->model()->rowCount(), 3);
    QCOMPARE(cell(0, BillTableModel::Date), QStringLiteral("06.03.2025"));
    QCOMPARE(cell(2, BillTableModel::Date), QStringLiteral("05.01.2025"));
    QCOMPARE(cell(0, BillTableModel::DayKwh), QStringLiteral("100"));
    QCOMPARE(cell(0, BillTableModel::NightKwh), QStringLiteral("50"));
    QCOMPARE(cell(0, BillTableModel::TotalKwh), QStringLiteral("150"));
    // 4 February to 6 March: 30 days; 5 January to 4 February: 30 days.
    QCOMPARE(cell(0, BillTableModel::KwhPerDay), QStringLiteral("5,00"));
    // The oldest bill has no bill before it, so it has no kWh per day.
    QCOMPARE(cell(2, BillTableModel::KwhPerDay), QString());
    QCOMPARE(cell(0, BillTableModel::Price), QStringLiteral("41,00 лв."));
    // 41 лв. converted at 1,95583 лв. for 1 € is 20,963…, shown as 20,96 €.
    QCOMPARE(cell(0, BillTableModel::PriceInEuro), QStringLiteral("20,96 €"));
    // Row 1 (4 February) has 150 kWh against the 150 kWh of 5 January: 0,0 %.
    QCOMPARE(cell(1, BillTableModel::ChangeFromPrevious), QStringLiteral("0,0 %"));
    QCOMPARE(table()->currentIndex().row(), 0);
    QCOMPARE(chartCurrent(), QStringLiteral("06.03.2025"));
}

// Bills go in the way a user enters them: typed into the calculator, then stored through the
// archive window. The history window must show each bill as soon as the store is announced.
void HistoryWindowTest::billsArchivedThroughTheArchiveWindowShowAtOnce()
{
    writeArchive(QString());
    openHistory();
    QCOMPARE(table()->model()->rowCount(), 0);

    CalcWindow *main = m_shell->showMain();
    // No price is given: each bill's price comes from its readings and the typed unit prices.
    const Reading bills[] = {{"05 1  2025", 1100, 550, ""}, {"04 2  2025", 1250, 610, ""}, {"06 3  2025", 1400, 700, ""}};
    for (const Reading &bill : bills) {
        // Focus, select-all and typing replace what the field held from the previous bill, as a
        // user would.
        const auto type = [main](const char *name, const QString &text) {
            auto *edit = main->findChild<QLineEdit *>(QString::fromLatin1(name));
            edit->setFocus();
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        type("D1", QString::number(bill.day));
        // The old readings are 150 below on day and 60 below on night, so every bill is 210 kWh,
        // whatever its new readings.
        type("D2", QString::number(bill.day - 150));
        type("N1", QString::number(bill.night));
        type("N2", QString::number(bill.night - 60));
        type("CD1", QStringLiteral("0,25"));
        type("CN1", QStringLiteral("0,1"));
        QTest::mouseClick(control<QPushButton>(main, "Command1"), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(main, "Command2"), Qt::LeftButton);
        // The archive window must exist after the two clicks, and it reads the archive on a worker
        // before its fields can be set.
        SaveWindow *save = m_shell->find<SaveWindow>();
        QVERIFY(save);
        QTRY_VERIFY(!save->isLoading()); // the archive window reads on a worker thread
        const QStringList date = QString::fromLatin1(bill.date).split(u' ', Qt::SkipEmptyParts);
        control<QComboBox>(save, "Den")->setCurrentText(date[0]);
        control<QComboBox>(save, "Mes")->setCurrentText(date[1]);
        auto *year = control<QLineEdit>(save, "God");
        year->clear();
        QTest::keyClicks(year, date[2]);
        QTest::mouseClick(control<QPushButton>(save, "Command2"), Qt::LeftButton);
        // Read again straight away, not once the folder's watch has noticed the file: as soon as
        // the store, written on a worker thread, is announced.
        bool loading = false;
        // Records isLoading at the moment ArchiveAccess::changed is sent; true means the history
        // window started reading on that announcement. The lambda keeps a reference to the loop's
        // own variable, so it is disconnected before that variable goes out of scope.
        const QMetaObject::Connection announced = connect(&m_shell->archive(), &ArchiveAccess::changed, this,
                                                          [this, &loading] { loading = m_history->isLoading(); });
        QTest::mouseClick(control<QPushButton>(save, "Command1"), Qt::LeftButton);
        QTRY_VERIFY(!save->isStoring());
        disconnect(announced);
        QVERIFY(loading);
    }

    QTRY_COMPARE(table()->model()->rowCount(), 3);
    QCOMPARE(cell(0, BillTableModel::Date), QStringLiteral("06.03.2025"));
    QCOMPARE(cell(0, BillTableModel::TotalKwh), QStringLiteral("210"));
    // 210 kWh over the 30 days from 4 February to 6 March gives 7,00 per day.
    QCOMPARE(cell(0, BillTableModel::KwhPerDay), QStringLiteral("7,00")); // 210 kWh in 30 days
    QCOMPARE(cell(1, BillTableModel::KwhPerDay), QStringLiteral("7,00"));
    // 150 × 0,25 + 60 × 0,1 = 43,5
    QCOMPARE(cell(0, BillTableModel::Price), QStringLiteral("43,50 лв."));
    // With three bills, the bars of both the oldest and the newest bill fit in the chart.
    QVERIFY(barShown(2));
    QVERIFY(barShown(0));
}

void HistoryWindowTest::sortsByAColumn()
{
    // The prices 9,5, 40 and 100 sort differently as text and as numbers, so only a sort on the
    // numbers gives either accepted order.
    writeArchive(archiveOf({{"05 1  2025", 1100, 550, "40"}, {"04 2  2025", 1200, 600, "9,5"},
                            {"06 3  2025", 1300, 650, "100"}}));
    openHistory();
    QHeaderView *header = table()->horizontalHeader();
    // The x coordinate is the middle of the Price section in the header's viewport.
    const int x = header->sectionViewportPosition(BillTableModel::Price) + header->sectionSize(BillTableModel::Price) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QStringList prices;
    for (int row = 0; row < 3; ++row)
        prices << cell(row, BillTableModel::Price);
    const QStringList ascending = {QStringLiteral("9,50 лв."), QStringLiteral("40,00 лв."), QStringLiteral("100,00 лв.")};
    const QStringList descending = {ascending[2], ascending[1], ascending[0]};
    // The direction of the first click depends on the header's sort indicator, so either direction
    // is accepted, but the second click must reverse it.
    QVERIFY2(prices == ascending || prices == descending, qPrintable(prices.join(u'|')));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    QStringList again;
    for (int row = 0; row < 3; ++row)
        again << cell(row, BillTableModel::Price);
    QCOMPARE(again, prices == ascending ? descending : ascending);
}

void HistoryWindowTest::copiesSelectedRows()
{
    writeArchive(archiveOf(threeBills));
    openHistory();
    QTableView *view = table();
    // A plain click on row 0 and a Ctrl+click on row 2 leave two rows selected, the newest and the
    // oldest.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 1)).center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      view->visualRect(view->model()->index(2, 1)).center());
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QApplication::clipboard()->text();
    const QStringList lines = copied.split(u'\n');
    // Each copied row ends in "\n", so splitting two rows gives three parts, the last one empty.
    QCOMPARE(lines.size(), 3); // two rows and the end of the last
    QCOMPARE(lines[0].split(u'\t').size(), int(BillTableModel::ColumnCount));
    QVERIFY(lines[0].startsWith(QStringLiteral("06.03.2025\t100\t50\t150\t5,00\t41,00 лв.\t20,96 €")));
    // The oldest row has an empty kWh-per-day cell, so two tabs stand together; 40 лв. is 20,45 €.
    QVERIFY(lines[1].startsWith(QStringLiteral("05.01.2025\t100\t50\t150\t\t40,00 лв.\t20,45 €")));
    QCOMPARE(lines[2], QString());
}

// The Down key in the table moves the chart's current bill. The Left key in the chart goes back in
// time, to the older bill, which is the next row down in the newest-first table.
void HistoryWindowTest::keyboardMovesTheSelectionAndTheChartFollows()
{
    writeArchive(archiveOf(threeBills));
    openHistory();
    table()->setFocus();
    QTest::keyClick(table(), Qt::Key_Down);
    QCOMPARE(table()->currentIndex().row(), 1);
    QCOMPARE(chartCurrent(), QStringLiteral("04.02.2025"));
    QVERIFY(chart()->accessibleDescription().startsWith(QStringLiteral("04.02.2025: дневна 100 кВтч")));
    QTest::keyClick(chart(), Qt::Key_Left);
    QCOMPARE(chartCurrent(), QStringLiteral("05.01.2025"));
    QCOMPARE(table()->currentIndex().row(), 2);
}

void HistoryWindowTest::clickOnABarSelectsItsRow()
{
    writeArchive(archiveOf(threeBills));
    openHistory();
    // Row 2 is the oldest bill; its bar must exist before its centre is clicked.
    const QRect bar = chart()->visualRect(bill(2)); // the oldest
    QVERIFY(!bar.isEmpty());
    QTest::mouseClick(chart()->viewport(), Qt::LeftButton, {}, bar.center());
    QCOMPARE(table()->currentIndex().row(), 2);
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
    QVERIFY(table()->selectionModel()->isRowSelected(2));
    QCOMPARE(chart()->indexAt(bar.center()), bill(2));
    // A point in the top-left corner hits no bar and gives an invalid index.
    QCOMPARE(chart()->indexAt(QPoint(1, 1)), QModelIndex());
}

void HistoryWindowTest::hoverShowsTheExactFigures()
{
    writeArchive(archiveOf(threeBills));
    openHistory();
    const QPoint point = chart()->visualRect(bill(0)).center(); // the newest
    // A tooltip request is sent straight to the viewport, at the centre of the newest bar.
    QHelpEvent hover(QEvent::ToolTip, point, chart()->viewport()->mapToGlobal(point));
    QApplication::sendEvent(chart()->viewport(), &hover);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("06.03.2025: дневна 100 кВтч, нощна 50 кВтч, общо 150 кВтч, "
                                              "на ден 5,00 кВтч, цена 20,96 € (41,00 лв.)"));
    // Hidden so the tooltip does not stay on screen into the next test.
    QToolTip::hideText();
}

void HistoryWindowTest::chartFollowsTheChosenBillBackInTime()
{
    QString text;
    const QDate start(2000, 1, 5);
    // 300 monthly bills from 5 January 2000; the readings rise by one a month. The date uses the
    // same "day month  year" layout with two spaces that entry splits.
    for (int i = 0; i < 300; ++i) {
        const QDate date = start.addMonths(i);
        const QByteArray day = date.toString(QStringLiteral("dd M  yyyy")).toLatin1();
        // Reading keeps only a pointer to the date text, so the QByteArray must outlive this call,
        // which it does until the end of the iteration.
        text += QStringLiteral("\r\n\r\n") + entry({day.constData(), 1000 + i, 500 + i, "40"});
    }
    writeArchive(text);
    openHistory();
    // Made small so that only a part of the 300 bars fits.
    m_history->resize(600, 500);
    QCOMPARE(table()->model()->rowCount(), 300);
    // Only the newest bills fit; the oldest is out of view until it is chosen.
    QVERIFY(barShown(0));
    QVERIFY(!barShown(299));
    table()->setFocus();
    // Ctrl+End goes to the last row, which is the oldest bill, 5 January 2000, and the chart must
    // scroll to its bar.
    QTest::keyClick(table(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(chartCurrent(), start.toString(QStringLiteral("dd.MM.yyyy")));
    QVERIFY(barShown(299));
    QVERIFY(!barShown(0));
    // The wheel goes forward in time again, up to the newest bill and no further.
    for (int turn = 0; turn < 200; ++turn) {
        // An angle delta of (0, −120) is one wheel notch. The 200 notches are more than enough to
        // get back to the newest bill; the point is that scrolling then stops there.
        QWheelEvent wheel(QPointF(10, 10), chart()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(chart()->viewport(), &wheel);
    }
    QVERIFY(barShown(0));
    QVERIFY(!barShown(299));
}

void HistoryWindowTest::emptyArchiveSaysHowBillsGetIn()
{
    // No Archiv.txt is ever written in this test.
    openHistory(); // no archive file at all
    QCOMPARE(table()->model()->rowCount(), 0);
    QVERIFY(!chart()->currentIndex().isValid());
    // The chart's accessible description says how bills get into the archive. The button for
    // unrecognised lines stays disabled, and grab() shows the empty chart still paints.
    QVERIFY(chart()->accessibleDescription().contains(QStringLiteral("„Добави текст“")));
    QVERIFY(!control<QPushButton>(m_history, "cmdNerazpoznati")->isEnabled());
    QVERIFY(!chart()->grab().isNull());
}

void HistoryWindowTest::refreshReadsTheFileAgain()
{
    // initializer_list has no operator[], so indexing its begin() pointer takes the first bill.
    writeArchive(archiveOf({threeBills.begin()[0]}));
    openHistory();
    QCOMPARE(table()->model()->rowCount(), 1);
    writeArchive(archiveOf(threeBills));
    // The click reads at once, before any notice of the change could arrive.
    QTest::mouseClick(control<QPushButton>(m_history, "cmdObnovi"), Qt::LeftButton);
    QTRY_COMPARE(table()->model()->rowCount(), 3);
}

void HistoryWindowTest::followsChangesOfTheFile()
{
    openHistory();
    QCOMPARE(table()->model()->rowCount(), 0);
    writeArchive(archiveOf({threeBills.begin()[0]}));
    QTRY_COMPARE(table()->model()->rowCount(), 1);
    writeArchive(archiveOf(threeBills));
    QTRY_COMPARE(table()->model()->rowCount(), 3);
    // Removing the file is followed as well: the table empties.
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("Archiv.txt"))));
    QTRY_COMPARE(table()->model()->rowCount(), 0);
}

void HistoryWindowTest::unrecognisedLinesShownOnRequest()
{
    // The added line is not an archive entry, so it counts as unrecognised.
    writeArchive(archiveOf(threeBills) + QStringLiteral("\r\nсменен електромер"));
    openHistory();
    auto *status = control<QLabel>(m_history, "lblSastoyanie");
    QVERIFY(status->text().contains(QStringLiteral("Неразпознати редове: 1")));
    auto *show = control<QPushButton>(m_history, "cmdNerazpoznati");
    QVERIFY(show->isEnabled());
    QString details;
    // The dialog is modal, so this zero timer fires inside its event loop after the click.
    // Checking the objectName keeps it from touching any other modal window. The dialog is
    // accepted so the click returns.
    QTimer::singleShot(0, [&details] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("Nerazpoznati"))
            return;
        details = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtNerazpoznati"))->toPlainText();
        dialog->accept();
    });
    QTest::mouseClick(show, Qt::LeftButton);
    QCOMPARE(details, QStringLiteral("ред 8: сменен електромер"));
}

void HistoryWindowTest::totalsOfTheLastTwelveMonths()
{
    // The newest bill is 4 February 2025, so the last twelve months hold the bills of 5 January
    // and 4 February 2025, and 5 January 2024 falls in the year before.
    writeArchive(archiveOf({{"05 1  2024", 1000, 500, "30"}, {"05 1  2025", 1100, 550, "40"},
                            {"04 2  2025", 1200, 600, "38,5"}}));
    openHistory();
    // 300 kWh is 2 × 150. 40,13 € is the sum of each bill converted on its own, 20,45 + 19,68, not
    // 78,5 лв. converted at once, which would give 40,14. 25 kWh and 3,34 € are 300 and 40,13
    // divided by 12. The year before holds one bill: 150 kWh and 30 лв., which is 15,34 €.
    QCOMPARE(control<QLabel>(m_history, "lblObshto")->text(),
             QStringLiteral("Последните 12 месеца: 300 кВтч, 40,13 € (средно 25 кВтч и 3,34 € на месец). "
                            "Същите 12 месеца година по-рано: 150 кВтч, 15,34 € (средно 150 кВтч и 15,34 € на месец)."));
}

void HistoryWindowTest::exportGoesThroughTheSaveDialog()
{
    writeArchive(archiveOf(threeBills));
    openHistory();
    // A name typed without its extension gets ".csv".
    const QString typed = m_dir->filePath(QStringLiteral("износ"));
    const QString target = typed + QStringLiteral(".csv");
    QString offered;
    // Runs inside the file dialog's modal loop. It records the file the dialog offers, types a
    // name without an extension, and accepts through invokeMethod because accept is a slot.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        offered = dialog->selectedFiles().value(0);
        dialog->selectFile(typed);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    QSignalSpy exported(m_history, &HistoryWindow::exported);
    QTest::mouseClick(control<QPushButton>(m_history, "cmdExport"), Qt::LeftButton);
    // The file is written on a worker, so the test waits for the exported signal before reading
    // it.
    QVERIFY(exported.wait(60000));
#ifdef Q_OS_WIN
    // Windows keeps the documents folder in the user's profile, whatever HOME says.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY2(QFileInfo(documents).isDir(), qPrintable(documents));
    QCOMPARE(offered, QDir(documents).filePath(QStringLiteral("smetki.csv")));
#else
    QCOMPARE(offered, m_dir->filePath(QStringLiteral("Documents/smetki.csv")));
#endif
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF\xD0\x94\xD0\xB0\xD1\x82\xD0\xB0;")); // BOM, "Дата;"
    // Four line ends: the header and three bills.
    QCOMPARE(bytes.count("\r\n"), 4);
    // The row of 6 March: the new and old day readings, the new and old night readings, the day,
    // night and total kWh, then the unit prices.
    QVERIFY(bytes.contains("\r\n2025-03-06;1300;1200;650;600;100;50;150;0,25;0,1;"));
    // The status line says where it went.
    QCOMPARE(control<QLabel>(m_history, "lblSastoyanie")->text(),
             QStringLiteral("Записано в „%1“.").arg(QDir::toNativeSeparators(target)));
}

void HistoryWindowTest::failedExportSaysWhy()
{
    openHistory();
    // ModalAnswer is armed before the export so it can answer the error box the export shows.
    ModalAnswer answer;
    answer.arm();
    // The target lies in folders that do not exist, so the file cannot be created.
    QVERIFY(!exportTo(m_dir->filePath(QStringLiteral("няма/такава/папка/smetki.csv"))));
    QVERIFY(answer.seen);
    QCOMPARE(answer.title, QStringLiteral("Грешка"));
    QCOMPARE(answer.icon, QMessageBox::Critical);
    QVERIFY2(answer.text.startsWith(QStringLiteral("Файлът „")) && answer.text.contains(QStringLiteral("не е записан: ")),
             qPrintable(answer.text));
}

void HistoryWindowTest::exportNeverReplacesTheArchive()
{
    writeArchive(archiveOf(threeBills));
    const QString archive = m_dir->filePath(QStringLiteral("Archiv.txt"));
    const QByteArray before = readAll(archive);
    const QString prices = m_shell->files().priceList;
    // The price list is written before the window opens, so the window is given a list that really
    // exists.
    writeAll(prices, "2026-01-01;0,14;0,08\r\n");
    openHistory();
    // Chosen by its own name, or through another spelling of it; nor the price list the
    // window was given.
    for (const QString &target : {archive, m_dir->filePath(QStringLiteral("Documents/../Archiv.txt")), prices}) {
        ModalAnswer answer;
        answer.arm();
        QVERIFY(!exportTo(target));
        QVERIFY(answer.seen);
        QVERIFY2(answer.text.contains(QStringLiteral("файл, който програмата пази")), qPrintable(answer.text));
        // Each refused target leaves both files byte for byte as they were.
        QCOMPARE(readAll(archive), before);
        QCOMPARE(readAll(prices), QByteArray("2026-01-01;0,14;0,08\r\n"));
    }
    // The window still shows the three bills after all the refusals.
    QTRY_COMPARE(table()->model()->rowCount(), 3);
}

void HistoryWindowTest::exportIsWrittenWhileTheWindowAnswers()
{
    writeArchive(archiveOf(threeBills));
    openHistory();
    auto *button = control<QPushButton>(m_history, "cmdExport");
    const QString target = m_dir->filePath(QStringLiteral("smetki.csv"));
    const QString second = m_dir->filePath(QStringLiteral("vtoro.csv"));
    QSignalSpy exported(m_history, &HistoryWindow::exported);
    // exportTo returns as soon as the worker starts; the worker's result reaches the window only
    // through the event loop.
    QVERIFY(m_history->exportTo(target));

    // Until the worker is done (its news comes through the event loop, which has not turned
    // yet), the button says so and takes no second export.
    QVERIFY(m_history->isExporting());
    QCOMPARE(button->text(), QStringLiteral("Записвам CSV..."));
    QVERIFY(!button->isEnabled());
    // A second export while the first runs is refused; the final check that vtoro.csv does not
    // exist confirms it was never written.
    QVERIFY(!m_history->exportTo(second));
    // A fourth bill is read meanwhile: the export holds the three shown at the click.
    writeArchive(archiveOf(threeBills) + archiveOf({{"04 4  2025", 1400, 700, "42"}}));
    // The reload reads four bills while the export, already holding the three bills shown at the
    // click, is still being written.
    m_history->reload();

    QVERIFY(exported.wait(60000));
    QCOMPARE(exported.size(), 1);
    QCOMPARE(exported.first().first().toBool(), true);
    QVERIFY(!m_history->isExporting());
    QCOMPARE(button->text(), QStringLiteral("Запиши като CSV..."));
    QVERIFY(button->isEnabled());
    const QByteArray bytes = readAll(target);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // Header plus three bills, four line ends; the bill of 4 April is absent.
    QCOMPARE(bytes.count("\r\n"), 4);
    QVERIFY(!bytes.contains("2025-04-04"));
    QVERIFY(!QFile::exists(second));
    waitForLoad();
    // Only after the export does the reload show the fourth bill.
    QCOMPARE(table()->model()->rowCount(), 4);
}

void HistoryWindowTest::exportUnderWayIsFinishedWhenTheWindowGoes_data()
{
    // deleted is true when the test deletes the window outright, and false when it calls close(),
    // as the window's close box does.
    QTest::addColumn<bool>("deleted"); // or closed, as its close box does
    QTest::newRow("closed") << false;
    QTest::newRow("deleted") << true;
}

void HistoryWindowTest::exportUnderWayIsFinishedWhenTheWindowGoes()
{
    QFETCH(bool, deleted);
    // Three thousand bills: the export is still being written as the window goes.
    const QString three = archiveOf(threeBills);
    QString text;
    for (int i = 0; i < 1000; ++i)
        text += three;
    writeArchive(text);
    openHistory();
    QCOMPARE(table()->model()->rowCount(), 3000);
    const QString target = m_dir->filePath(QStringLiteral("zatvoren.csv"));
    QSignalSpy exported(m_history, &HistoryWindow::exported);
    // The QPointer clears itself when the window is destroyed, so the test can wait for a closed
    // window to go away.
    const QPointer<HistoryWindow> window = m_history;
    QVERIFY(m_history->exportTo(target));
    if (deleted)
        delete m_history;
    else
        QVERIFY(m_history->close());
    m_history = nullptr;

    // The window waited for it: the file is whole the moment it is gone.
    const QByteArray bytes = readAll(target);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // 3001 line ends: the header and 3000 bills, the file ending in a line end.
    QCOMPARE(bytes.count("\r\n"), 3001);
    QVERIFY(bytes.endsWith("\r\n"));
    // Closed, it told of the export as it went; the worker's own news, coming after, finds no
    // window or nothing left to do.
    QCOMPARE(exported.size(), deleted ? 0 : 1);
    QTRY_VERIFY(!window);
    QCoreApplication::processEvents();
    QCOMPARE(exported.size(), deleted ? 0 : 1);
}

void HistoryWindowTest::unrelatedFilesInTheFolderReadNothing()
{
    writeArchive(archiveOf(threeBills));
    openHistory();
    int reads = 0;
    // Counts every read the window finishes from here on.
    connect(m_history, &HistoryWindow::loaded, this, [&reads] { ++reads; });
    writeAll(m_dir->filePath(QStringLiteral("other.txt")), "x");
    QVERIFY(QFile::remove(m_dir->filePath(QStringLiteral("other.txt"))));
    // Another file in the same folder is written and removed; during the wait that follows, the
    // window must not read the archive again.
    QTest::qWait(400);
    QCOMPARE(reads, 0);
    // A change of the archive itself is still read, once for a burst of notices.
    writeArchive(archiveOf({threeBills.begin()[0]}));
    QTRY_COMPARE(table()->model()->rowCount(), 1);
    QTest::qWait(300);
    // The archive rewritten once, the window must have read it exactly once, even some time after
    // the table changed.
    QCOMPARE(reads, 1);
}

void HistoryWindowTest::archiveInUtf8IsSaidUnderTheTable()
{
    // The archive is written as raw UTF-8 bytes between quotes, with a closing line end, not
    // through ArchiveFile::serialise. The window must still read all three bills and say under the
    // table that the archive is in UTF-8.
    writeAll(m_dir->filePath(QStringLiteral("Archiv.txt")), '"' + archiveOf(threeBills).toUtf8() + "\"\r\n");
    openHistory();
    QCOMPARE(table()->model()->rowCount(), 3);
    QVERIFY(control<QLabel>(m_history, "lblSastoyanie")->text().contains(QStringLiteral("UTF-8")));
}

void HistoryWindowTest::newBillFromTheLastEntry()
{
    writeArchive(archiveOf(threeBills));
    CalcWindow *main = m_shell->showMain();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(makeActive(main));
    BillModel &bill = main->bill();
    // D1, Text1 and Res get values that the new-bill command must clear.
    bill.D1.setText(QStringLiteral("1"));
    bill.Text1.setText(QStringLiteral("2"));
    bill.Res.setText(QStringLiteral("3"));
    // A message here would mean the archive was not read; close it rather than hang.
    QString unexpected;
    QTimer guard;
    guard.setSingleShot(true);
    // Any modal window still open after half a second has its objectName and text recorded and is
    // closed, so an unexpected message cannot hang the test.
    connect(&guard, &QTimer::timeout, [&unexpected] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            unexpected = box->objectName() + qobject_cast<QMessageBox *>(box)->text();
            box->close();
        }
    });
    guard.start(500);
    // mnuNova starts a new bill from the newest archive entry, 6 March 2025: its new readings 1300
    // and 650 become the old readings D2 and N2.
    main->findChild<QAction *>(QStringLiteral("mnuNova"))->trigger();
    // The archive is read on a worker thread; the window answers meanwhile.
    QTRY_COMPARE(bill.D2.text(), QStringLiteral("1300"));
    guard.stop();
    QCOMPARE(bill.N2.text(), QStringLiteral("650"));
    // The bills are of 2025, in leva: a bill of today in euro has their prices converted and says so.
    if (Money::currencyOn(QDate::currentDate()) == Money::Currency::Euro) {
        QTRY_VERIFY(!unexpected.isEmpty());
        QVERIFY2(unexpected.contains(QStringLiteral("превърнати от лева в евро")), qPrintable(unexpected));
        // 0,25 лв. / 1,95583 = 0,127823…, rounded to five decimals 0,12782; 0,1 лв. gives
        // 0,051129…, rounded to 0,05113.
        QCOMPARE(bill.CD1.text(), QStringLiteral("0,12782"));
        QCOMPARE(bill.CN1.text(), QStringLiteral("0,05113"));
        // The message box closed, the window is the active one again.
        QApplication::setActiveWindow(main);
    } else {
        QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected));
        QCOMPARE(bill.CD1.text(), QStringLiteral("0,25"));
        QCOMPARE(bill.CN1.text(), QStringLiteral("0,1"));
    }
    // The fields the test filled are cleared, and focus is left in D1, ready for the new reading.
    QCOMPARE(bill.D1.text(), QString());
    QCOMPARE(bill.Text1.text(), QString());
    QCOMPARE(bill.Res.text(), QString());
    QCOMPARE(control<QLineEdit>(main, "D2")->text(), QStringLiteral("1300"));
    QCOMPARE(QApplication::focusWidget(), control<QLineEdit>(main, "D1"));
}

void HistoryWindowTest::newBillWithoutAnyEntryChangesNothing()
{
    // The archive holds only a note and no bill entry.
    writeArchive(QStringLiteral("\r\n\r\nсамо бележка"));
    CalcWindow *main = m_shell->showMain();
    main->bill().D2.setText(QStringLiteral("77"));
    ModalAnswer answer;
    answer.arm();
    main->findChild<QAction *>(QStringLiteral("mnuNova"))->trigger();
    QTRY_VERIFY(answer.seen);
    QCOMPARE(answer.title, QStringLiteral("Нова сметка"));
    QVERIFY(answer.text.startsWith(QStringLiteral("В архива няма записана сметка")));
    // The command gives a message and leaves the bill untouched: D2 keeps its 77.
    QCOMPARE(main->bill().D2.text(), QStringLiteral("77"));
}

// Each row gives the day to take as today and the price list's content (empty for no file), with
// the day and night unit prices expected and the one message expected.
void HistoryWindowTest::newBillTakesThePricesInForceToday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("night");
    QTest::addColumn<QString>("said"); // the message, empty for none

    const QDate in2025(2025, 12, 20);
    const QDate in2026(2026, 1, 15);
    const QString fromTheBill =
        QStringLiteral("Единичните цени са от последния запис на архива (06.03.2025), превърнати от лева в евро по "
                       "1,95583 лв. за 1 € и закръглени до 5 знака след десетичната запетая.");
    // The last bill's 0,25 лв. is 0,12782 €, its 0,1 лв. 0,05113 €, whatever kept the price list from giving a price.
    QTest::newRow("no price list, a bill of 2025") << in2025 << QByteArray() << QStringLiteral("0,25")
                                                   << QStringLiteral("0,1") << QString();
    QTest::newRow("no price list, a bill of 2026") << in2026 << QByteArray() << QStringLiteral("0,12782")
                                                   << QStringLiteral("0,05113") << fromTheBill;
    // A price list of 1024 × 1024 + 1 bytes of 'x' must make the command fall back to the last
    // bill's converted prices.
    QTest::newRow("a price list that cannot be read")
        << in2026 << QByteArray(1024 * 1024 + 1, 'x') << QStringLiteral("0,12782") << QStringLiteral("0,05113")
        << fromTheBill;
    // A row that only takes effect in 2027 is not in force on 15 January 2026, so the bill's
    // prices are used.
    QTest::newRow("only a row still to come") << in2026 << QByteArray("2027-01-01;0,15;0,085\r\n")
                                              << QStringLiteral("0,12782") << QStringLiteral("0,05113") << fromTheBill;
    // Of the two rows in force by 15 January 2026, the later one of 14 January applies: 0,15 and
    // 0,085.
    QTest::newRow("euro row in force") << in2026 << QByteArray("2026-01-01;0,14;0,08\r\n2026-01-14;0,15;0,085\r\n")
                                       << QStringLiteral("0,15") << QStringLiteral("0,085")
                                       << QStringLiteral("Единичните цени са от реда на ценоразписа от 14.01.2026.");
    // A leva row still in force is converted: 0,27 лв. is 0,13805 €, 0,16 лв. 0,08181 €.
    QTest::newRow("leva row in force, a bill of 2026")
        << in2026 << QByteArray("2025-07-01;0,27;0,16\r\n") << QStringLiteral("0,13805") << QStringLiteral("0,08181")
        << QStringLiteral("Единичните цени са от реда на ценоразписа от 01.07.2025, превърнати от лева в евро по "
                          "1,95583 лв. за 1 € и закръглени до 5 знака след десетичната запетая.");
    QTest::newRow("leva row in force, a bill of 2025")
        << in2025 << QByteArray("2025-07-01;0,27;0,16\r\n") << QStringLiteral("0,27") << QStringLiteral("0,16")
        << QStringLiteral("Единичните цени са от реда на ценоразписа от 01.07.2025.");
    // Components without VAT add up, then take VAT to 5 decimals: 0,1285 × 1,2 and 0,0882 × 1,2.
    QTest::newRow("components without VAT in force") << QDate(2026, 7, 15) << componentPrices2026()
                                                     << QStringLiteral("0,1542") << QStringLiteral("0,10584")
                                                     << QStringLiteral("Единичните цени са от реда на ценоразписа от "
                                                                       "01.07.2026, сборът на компонентите с ДДС 20 %.");
}

// Calls History::startNextBillFromArchive directly with a chosen day, so the cases that depend on
// the date do not depend on the day the test runs. The MessageLog made before the call keeps the
// messages given.
void HistoryWindowTest::newBillTakesThePricesInForceToday()
{
    QFETCH(QDate, today);
    QFETCH(QByteArray, prices);
    QFETCH(QString, day);
    QFETCH(QString, night);
    QFETCH(QString, said);
    writeArchive(archiveOf(threeBills));
    if (!prices.isEmpty())
        writeAll(m_shell->files().priceList, prices);
    CalcWindow *main = m_shell->showMain();
    BillModel &bill = main->bill();
    MessageLog messages;
    History::startNextBillFromArchive(main, bill, m_shell->archive(), m_shell->files().priceList, {}, today);
    // The readings come from the archive read on a worker, so the test waits for D2 before
    // checking the prices.
    QTRY_COMPARE(bill.D2.text(), QStringLiteral("1300"));
    QCOMPARE(bill.CD1.text(), day);
    QCOMPARE(bill.CN1.text(), night);
    if (said.isEmpty()) {
        QVERIFY(messages.messages.isEmpty());
    } else {
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages.first().text, said);
    }
}

void HistoryWindowTest::meterChangeIsMarkedAndDrawsNoBar()
{
    // The bill of 6 March 2025 came with a new meter: its day reading 1300 after 1200 is typed
    // as 40 after 1200.
    QString text = archiveOf(threeBills);
    // Only the day reading of 6 March is 1300 in this archive, so after the replace that bill's
    // day reading goes down, from 1200 to 40.
    text.replace(QStringLiteral("1300"), QStringLiteral("40"));
    writeArchive(text);
    openHistory();
    QCOMPARE(table()->model()->rowCount(), 3);
    const QString mark = QStringLiteral("смяна на електромер");
    // Newest first: the change, then the bills before it.
    QCOMPARE(cell(0, BillTableModel::Date), QStringLiteral("06.03.2025"));
    QCOMPARE(cell(0, BillTableModel::DayKwh), mark);
    QCOMPARE(cell(0, BillTableModel::NightKwh), mark);
    QCOMPARE(cell(0, BillTableModel::TotalKwh), mark);
    // Without usable kWh, the bill of the change has neither kWh per day nor a change from the
    // previous bill, but its price is still shown.
    QCOMPARE(cell(0, BillTableModel::KwhPerDay), QString());
    QCOMPARE(cell(0, BillTableModel::ChangeFromPrevious), QString());
    QCOMPARE(cell(0, BillTableModel::PriceInEuro), QStringLiteral("20,96 €"));
    QCOMPARE(cell(1, BillTableModel::TotalKwh), QStringLiteral("150"));
    // The chart's description names the meter change and gives no kWh for that bill.
    QVERIFY(chart()->describe(bill(0)).contains(mark));
    QVERIFY(!chart()->describe(bill(0)).contains(QStringLiteral("кВтч")));
    // The totals count its price but not its kWh.
    const History::Totals totals = m_history->archive().lastTwelveMonths();
    // Only the two bills before the change count: 2 × 150 = 300 kWh, while all three prices add up
    // in euro.
    QCOMPARE(totals.kwh, 300.0);
    QCOMPARE(totals.euro, Money::levaToEuro(40) + Money::levaToEuro(38.5) + Money::levaToEuro(41));
}

void HistoryWindowTest::writeTwoHomes()
{
    // Each line of Obekti.txt gives a home's name and folder; "." is the data folder itself.
    writeAll(m_dir->filePath(QStringLiteral("Obekti.txt")), (flat + QStringLiteral(";.\r\n") + villa
                                                              + QStringLiteral(";Обекти/Вила\r\n")).toUtf8());
    // The flat is made current before the window opens, so it is the home shown first.
    m_shell->setCurrentHome(flat);
    writeArchive(archiveOf(threeBills));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Обекти/Вила")));
    // The villa's folder is made first, then its archive written there in the stored form.
    writeAll(villaArchive(), ArchiveFile::serialise(archiveOf(villaBills)));
}

void HistoryWindowTest::chooseHome(const QString &name)
{
    QComboBox *choice = homeChoice();
    QVERIFY(choice);
    // A name the choice does not offer fails here and leaves the home unchanged.
    const int index = choice->findText(name);
    QVERIFY2(index >= 0, qPrintable(name));
    choice->setCurrentIndex(index);
    // Choosing a home starts a new read on the worker, which must finish before the test looks.
    waitForLoad();
}

void HistoryWindowTest::homeChoiceOnlyWithSeveralHomes_data()
{
    QTest::addColumn<QString>("list"); // Obekti.txt; empty for none
    QTest::addColumn<QStringList>("offered"); // empty: no choice

    QTest::newRow("no list of homes") << QString() << QStringList();
    // A list of only one home offers no choice, just as no list at all.
    QTest::newRow("a list of one home") << flat + QStringLiteral(";.\r\n") << QStringList();
    QTest::newRow("two homes") << flat + QStringLiteral(";.\r\n") + villa + QStringLiteral(";Обекти/Вила\r\n")
                               << QStringList{flat, villa, allHomes};
    // The data folder's own home comes first when the list leaves it out.
    QTest::newRow("one home besides the data folder")
        << villa + QStringLiteral(";Обекти/Вила\r\n") << QStringList{QStringLiteral("Основен обект"), villa, allHomes};
}

void HistoryWindowTest::homeChoiceOnlyWithSeveralHomes()
{
    QFETCH(QString, list);
    QFETCH(QStringList, offered);
    if (!list.isEmpty())
        writeAll(m_dir->filePath(QStringLiteral("Obekti.txt")), list.toUtf8());
    // The current home is the flat only where the list names it; otherwise none is set.
    m_shell->setCurrentHome(list.startsWith(flat) ? flat : QString());
    writeArchive(archiveOf(threeBills));
    openHistory();
    QComboBox *choice = homeChoice();
    // The bills of the current home, in the columns they always had.
    QCOMPARE(column(BillTableModel::Date),
             (QStringList{QStringLiteral("06.03.2025"), QStringLiteral("04.02.2025"), QStringLiteral("05.01.2025")}));
    // One home: the plain columns, and Date first in the visual order.
    QCOMPARE(table()->model()->columnCount(), int(BillTableModel::ColumnCount));
    QCOMPARE(table()->horizontalHeader()->logicalIndex(0), int(BillTableModel::Date));
    if (offered.isEmpty()) {
        // Without a choice there is neither the combo box nor its label.
        QVERIFY(!choice);
        QVERIFY(!m_history->findChild<QLabel *>(QStringLiteral("lblObekt")));
        return;
    }
    QVERIFY(choice && choice->isVisible());
    QStringList items;
    for (int i = 0; i < choice->count(); ++i)
        items << choice->itemText(i);
    QCOMPARE(items, offered);
    QCOMPARE(choice->currentIndex(), 0);
    QCOMPARE(choice->accessibleName(), QStringLiteral("Обект"));
    auto *label = control<QLabel>(m_history, "lblObekt");
    // The label's "&" gives Alt+О, and through the buddy it moves focus to the choice; Tab from
    // the choice goes to the table.
    QCOMPARE(label->buddy(), choice);
    QCOMPARE(label->text(), QStringLiteral("&Обект:"));
    QCOMPARE(choice->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    QCOMPARE(choice->nextInFocusChain(), table());
}

void HistoryWindowTest::chosenHomeShowsItsBills_data()
{
    QTest::addColumn<QString>("chosen");
    // villaUnreadable true means the villa's archive file is replaced by a folder of the same
    // name.
    QTest::addColumn<bool>("villaUnreadable"); // a folder stands where its archive should
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QStringList>("homes"); // the first column's; empty: no such column

    const QStringList flatDates{QStringLiteral("06.03.2025"), QStringLiteral("04.02.2025"), QStringLiteral("05.01.2025")};
    QTest::newRow("the current home") << flat << false << flatDates << QStringList();
    QTest::newRow("the other home") << villa << false
                                    << QStringList{QStringLiteral("20.02.2025"), QStringLiteral("20.01.2025")}
                                    << QStringList();
    // Every home together, newest first, with the two homes' dates interleaved.
    QTest::newRow("all homes") << allHomes << false
                               << QStringList{QStringLiteral("06.03.2025"), QStringLiteral("20.02.2025"),
                                              QStringLiteral("04.02.2025"), QStringLiteral("20.01.2025"),
                                              QStringLiteral("05.01.2025")}
                               << QStringList{flat, villa, flat, villa, flat};
    // With the villa unreadable, only the flat's three bills are left, each named by its home.
    QTest::newRow("all homes, one unreadable") << allHomes << true << flatDates << QStringList{flat, flat, flat};
}

void HistoryWindowTest::chosenHomeShowsItsBills()
{
    QFETCH(QString, chosen);
    QFETCH(bool, villaUnreadable);
    QFETCH(QStringList, dates);
    QFETCH(QStringList, homes);
    writeTwoHomes();
    if (villaUnreadable) {
        QVERIFY(QFile::remove(villaArchive()));
        // A folder now stands at the archive's path, so reading it fails.
        QVERIFY(QDir().mkpath(villaArchive()));
    }
    openHistory();
    chooseHome(chosen);
    QCOMPARE(column(BillTableModel::Date), dates);
    QHeaderView *header = table()->horizontalHeader();
    if (homes.isEmpty()) {
        QCOMPARE(table()->model()->columnCount(), int(BillTableModel::ColumnCount));
        QCOMPARE(header->logicalIndex(0), int(BillTableModel::Date));
    } else {
        // The home's name stands first.
        QCOMPARE(table()->model()->columnCount(), BillTableModel::HomeColumn + 1);
        QCOMPARE(header->logicalIndex(0), BillTableModel::HomeColumn);
        QCOMPARE(table()->model()->headerData(BillTableModel::HomeColumn, Qt::Horizontal).toString(),
                 QStringLiteral("Обект"));
        QCOMPARE(column(BillTableModel::HomeColumn), homes);
    }
    // The newest bill is the chosen one, in the table and in the chart.
    QCOMPARE(table()->currentIndex().row(), 0);
    QCOMPARE(chartCurrent(), dates.first());
    // With so few bills, the oldest bill's bar fits as well.
    QVERIFY(barShown(dates.size() - 1));
    const QString totals = control<QLabel>(m_history, "lblObshto")->text();
    if (villaUnreadable) {
        // The villa is named with the reason; the flat's bills are there all the same.
        const QString said = villa + QStringLiteral(": Архивът „") + QDir::toNativeSeparators(villaArchive())
                             + QStringLiteral("“ не може да бъде прочетен: ");
        QVERIFY2(totals.contains(said), qPrintable(totals));
        // The flat's bills still count: 3 × 150 = 450 kWh.
        QVERIFY2(totals.contains(flat + QStringLiteral(": Последните 12 месеца: 450 кВтч")), qPrintable(totals));
    }
}

void HistoryWindowTest::allHomesWorkFiguresOutWithinEachHome()
{
    writeTwoHomes();
    openHistory();
    chooseHome(allHomes);
    // Rows: 06.03 flat, 20.02 villa, 04.02 flat, 20.01 villa, 05.01 flat. The villa's 250 kWh
    // of 20 February against its own 200 of 20 January, not the flat's 150 of 4 February.
    QCOMPARE(cell(1, BillTableModel::TotalKwh), QStringLiteral("250"));
    // 250 against 200 is +25,0 %; 250 kWh over the 31 days from 20 January is 8,0645…, shown as
    // 8,06.
    QCOMPARE(cell(1, BillTableModel::ChangeFromPrevious), QStringLiteral("+25,0 %"));
    QCOMPARE(cell(1, BillTableModel::KwhPerDay), QStringLiteral("8,06")); // 250 kWh in 31 days
    // The flat's 4 February against its 5 January: 30 days, 150 kWh both.
    QCOMPARE(cell(2, BillTableModel::KwhPerDay), QStringLiteral("5,00"));
    QCOMPARE(cell(2, BillTableModel::ChangeFromPrevious), QStringLiteral("0,0 %"));
    // Each home's first bill has nothing before it.
    QCOMPARE(cell(3, BillTableModel::KwhPerDay), QString());
    QCOMPARE(cell(3, BillTableModel::ChangeFromPrevious), QString());

    // Each home over the twelve months up to 6 March 2025, and their sum: 40, 38,5 and 41 лв.
    // are 20,45 + 19,68 + 20,96 = 61,09 €, 30 and 35 лв. 15,34 + 17,90 = 33,24 €.
    const QStringList lines = control<QLabel>(m_history, "lblObshto")->text().split(u'\n');
    // One line per home and a last one for the sum.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].startsWith(flat + QStringLiteral(": Последните 12 месеца: 450 кВтч, 61,09 € (средно ")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(villa + QStringLiteral(": Последните 12 месеца: 450 кВтч, 33,24 € (средно ")),
             qPrintable(lines[1]));
    // The sum adds the homes' figures: 450 + 450 = 900 kWh and 61,09 + 33,24 = 94,33 €.
    QVERIFY2(lines[2].startsWith(QStringLiteral("Общо: Последните 12 месеца: 900 кВтч, 94,33 € (средно ")),
             qPrintable(lines[2]));
    for (const QString &line : lines)
        QVERIFY2(line.endsWith(QStringLiteral("Същите 12 месеца година по-рано: няма сметки.")), qPrintable(line));
    // The status counts the bills of every archive: 3 + 2.
    QCOMPARE(control<QLabel>(m_history, "lblSastoyanie")->text(), QStringLiteral("Сметки в архивите: 5."));
    // The chart names the bill's home.
    QVERIFY2(chart()->describe(bill(1)).startsWith(villa + QStringLiteral(", 20.02.2025: дневна 200 кВтч")),
             qPrintable(chart()->describe(bill(1))));

    // Sorted by the home: the flat's bills, then the villa's, or the other way round.
    QHeaderView *header = table()->horizontalHeader();
    const int x = header->sectionViewportPosition(BillTableModel::HomeColumn)
                  + header->sectionSize(BillTableModel::HomeColumn) / 2;
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    const QStringList sorted = column(BillTableModel::HomeColumn);
    const QStringList ascending{flat, flat, flat, villa, villa};
    const QStringList descending{villa, villa, flat, flat, flat};
    // The bills of each home stay together, whichever direction the click gave.
    QVERIFY2(sorted == ascending || sorted == descending, qPrintable(sorted.join(u'|')));
}

void HistoryWindowTest::allHomesExportNamesTheHome()
{
    writeTwoHomes();
    openHistory();
    const QString single = m_dir->filePath(QStringLiteral("edin.csv"));
    QVERIFY(exportTo(single));
    // One home: the export of its archive as ever.
    QCOMPARE(readAll(single), History::toCsv(m_history->archive(), NumericText::userLocale()));

    chooseHome(allHomes);
    const QString all = m_dir->filePath(QStringLiteral("vsichki.csv"));
    QVERIFY(exportTo(all));
    const QByteArray bytes = readAll(all);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    // mid(3) drops the three-byte BOM before the text is split into lines.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 7); // the header, five bills and the end of the last
    QVERIFY2(lines[0].startsWith(QStringLiteral("Обект;Дата;Дневна ново;")), qPrintable(lines[0]));
    // Oldest first; the villa's second bill changed by 25 % from its first.
    QVERIFY2(lines[1].startsWith(flat + QStringLiteral(";2025-01-05;1100;1000;")), qPrintable(lines[1]));
    QVERIFY2(lines[4].startsWith(villa + QStringLiteral(";2025-02-20;5350;5150;")), qPrintable(lines[4]));
    // 31 days, 8,06 kWh per day and 25,0 % from the villa's first bill, never from the flat's.
    QVERIFY2(lines[4].contains(QStringLiteral(";31;8,06;25,0;")), qPrintable(lines[4]));
    QCOMPARE(lines[6], QString());
    // Neither home's archive is a target.
    ModalAnswer answer;
    answer.arm();
    // The villa's archive is refused as a target too, with a message, though it is not the current
    // home's file.
    QVERIFY(!exportTo(villaArchive()));
    QVERIFY(answer.seen);
}

void HistoryWindowTest::backToOneHomeTheColumnsAreAsBefore()
{
    writeTwoHomes();
    openHistory();
    QHeaderView *header = table()->horizontalHeader();
    // The Date width in the one-home view, to compare with after going through the all-homes view.
    const int dateWidth = header->sectionSize(BillTableModel::Date);
    chooseHome(allHomes);
    table()->sortByColumn(BillTableModel::HomeColumn, Qt::AscendingOrder);
    chooseHome(villa);
    QCOMPARE(table()->model()->columnCount(), int(BillTableModel::ColumnCount));
    // The home column gone, every visual position maps to the same logical column again.
    for (int visual = 0; visual < BillTableModel::ColumnCount; ++visual)
        QCOMPARE(header->logicalIndex(visual), visual);
    QCOMPARE(header->sectionSize(BillTableModel::Date), dateWidth);
    // Sorted by the date again, newest first.
    QCOMPARE(column(BillTableModel::Date), (QStringList{QStringLiteral("20.02.2025"), QStringLiteral("20.01.2025")}));
}

void HistoryWindowTest::allHomesFollowChangesOfEachArchive()
{
    writeTwoHomes();
    openHistory();
    chooseHome(allHomes);
    QCOMPARE(table()->model()->rowCount(), 5);
    // The villa's archive changed outside the program, then the flat's.
    writeAll(villaArchive(), ArchiveFile::serialise(archiveOf({villaBills.begin()[0]})));
    // The villa cut to one bill leaves 5 − 1 = 4 rows, and the flat cut to one leaves 2.
    QTRY_COMPARE(table()->model()->rowCount(), 4);
    writeArchive(archiveOf({threeBills.begin()[0]}));
    QTRY_COMPARE(table()->model()->rowCount(), 2);
    // Newest first: the villa's 20 January before the flat's 5 January.
    QCOMPARE(column(BillTableModel::HomeColumn), (QStringList{villa, flat}));
}

// The class with Q_OBJECT is declared in this file, so its moc output is included here.
QTEST_MAIN(HistoryWindowTest)
#include "tst_historywindow.moc"
