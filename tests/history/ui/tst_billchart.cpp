/*
 * Drives the history window's bill chart with real mouse, key and wheel events and checks it
 * against the bill table beside it. Each test writes an archive file into a fresh temporary
 * directory, opens a HistoryWindow on it and waits until loading ends; the table and chart are
 * then looked up by object name and compared through the model indexes they share. Bars are found
 * with the chart's visualRect and indexAt, and grabbed viewport images show whether a bar is
 * shaded for selection or which colour it is painted. The last test builds its own table model,
 * sort model and chart without a window.
 */
#include "archive/archiveaccess.h"
#include "archive/archivefile.h"
#include "billreadings.h"
#include "archive/billsummary.h"
#include "bill/billmodel.h"
#include "history/ui/billchart.h"
#include "history/ui/historywindow.h"
#include "controls.h"
#include "testfiles.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace {

using Reading = BillReading;

// Bills whose kWh and prices rise and fall out of step with their dates.
QString fourBills()
{
    // Totals and prices both peak on the third bill and drop lowest on the fourth, so sorting by
    // kWh or by price gives an order unlike the dates.
    return archiveOf({{QDate(2025, 1, 5), 120, 60, QStringLiteral("45")},
                      {QDate(2025, 2, 4), 90, 40, QStringLiteral("30")},
                      {QDate(2025, 3, 6), 150, 70, QStringLiteral("52")},
                      {QDate(2025, 4, 5), 60, 30, QStringLiteral("25")}});
}

// Ten years of monthly bills of the same figures: more than the chart shows at once, and with
// the top quarter of the plot free of bars and of the price line (150 kWh of 200, 20,45 € of 40).
constexpr int monthlyCount = 120;
QString monthlyBills()
{
    // Each date steps one month from the first, so the newest-first table ends with the earliest
    // bill at row 119.
    QList<Reading> readings;
    for (int i = 0; i < monthlyCount; ++i)
        readings.append({QDate(2015, 1, 5).addMonths(i), 100, 50, QStringLiteral("40")});
    return archiveOf(readings);
}

} // namespace

class BillChartTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void clickOnABarSelectsTheSameRow_data();
    void clickOnABarSelectsTheSameRow();
    void clickBesideTheBarsKeepsTheSelection();
    void selectingInTheTableMarksTheBarAndShowsIt_data();
    void selectingInTheTableMarksTheBarAndShowsIt();
    void keysAndWheelGoBackInTimeAndStopAtTheEnds_data();
    void keysAndWheelGoBackInTimeAndStopAtTheEnds();
    void barsKeepToDateOrderWhateverTheSort_data();
    void barsKeepToDateOrderWhateverTheSort();
    void emptyArchiveShowsHowBillsGetIn_data();
    void emptyArchiveShowsHowBillsGetIn();
    void eachHomeIsASeriesOfItsOwn();

private:
    void writeArchive(const QString &text);
    // Opens the history window on the archive text; a null text leaves the archive missing.
    void open(const QString &archive);
    void waitForLoad();
    QTableView *table() { return control<QTableView>(m_window.get(), "tblSmetki"); }
    BillChart *chart() { return control<BillChart>(m_window.get(), "grafika"); }
    // Each bill is addressed through its Date column; the chart's visualRect and indexAt are
    // compared against this index, so a row here is a table row in the table's current sort.
    QModelIndex bill(int row) { return table()->model()->index(row, BillTableModel::Date); }
    QString date(int row) { return bill(row).data().toString(); }
    QStringList tableDates();
    void clickHeader(int column);
    // The bill's bar stands in the chart, where a click finds it.
    bool barShown(int row);
    // The table's rows whose bars are in view, in the table's order.
    QList<int> rowsShown();
    // The slot of a bill's bar is shaded above the bar, where it is free of the price line.
    bool marked(const QImage &chartImage, int row);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ArchiveAccess> m_access;
    std::unique_ptr<HistoryWindow> m_window;
};

void BillChartTest::init()
{
    // Each test gets a new empty temporary directory; the archive path inside it is fixed now, but
    // the file is written only by open or writeArchive.
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_access = std::make_unique<ArchiveAccess>(m_dir->filePath(QStringLiteral("Archiv.txt")));
}

void BillChartTest::cleanup()
{
    // The window, built on *m_access, goes first, then the access, then the directory holding the
    // archive file.
    m_window.reset();
    m_access.reset();
    m_dir.reset();
}

void BillChartTest::writeArchive(const QString &text)
{
    // Written through ArchiveFile::serialise, so the window reads the text in the file's own
    // format.
    writeAll(m_access->path(), ArchiveFile::serialise(text));
}

void BillChartTest::open(const QString &archive)
{
    // A null text writes nothing, so the window opens on a missing file; an empty but non-null
    // text is written out as an archive.
    if (!archive.isNull())
        writeArchive(archive);
    m_window = std::make_unique<HistoryWindow>(*m_access, m_dir->filePath(QStringLiteral("Ceni.txt")));
    m_window->show();
    // qFatal rather than a failed check, since every later lookup would run on a window that never
    // showed.
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qFatal("the history window did not show");
    waitForLoad();
}

void BillChartTest::waitForLoad()
{
    // Polls isLoading for up to 10 s, then processes pending events once more before the test
    // reads the table or chart.
    if (!QTest::qWaitFor([this] { return !m_window->isLoading(); }, 10000))
        qFatal("the archive was not read");
    QCoreApplication::processEvents();
}

QStringList BillChartTest::tableDates()
{
    QStringList dates;
    for (int row = 0; row < table()->model()->rowCount(); ++row)
        dates << date(row);
    return dates;
}

void BillChartTest::clickHeader(int column)
{
    QHeaderView *header = table()->horizontalHeader();
    // The middle of the section in viewport coordinates; a section scrolled partly or wholly out
    // puts x at or past an edge, and the run stops instead of clicking the wrong column.
    const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
    if (x <= 0 || x >= header->viewport()->width())
        qFatal("column %d is out of the table's view", column);
    // A header click sorts the table by that column; the test rows that click total kWh twice rely
    // on the second click reversing it.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

bool BillChartTest::barShown(int row)
{
    const QRect bar = chart()->visualRect(bill(row));
    // Requires the bar wholly inside the viewport and a hit at its centre returning the same
    // index, so a bar cut off at an edge does not count.
    return chart()->viewport()->rect().contains(bar) && chart()->indexAt(bar.center()) == bill(row);
}

QList<int> BillChartTest::rowsShown()
{
    QList<int> rows;
    // Scanned in table order, so the list comes out ascending; with the table newest first, that
    // runs from newest to oldest.
    for (int row = 0; row < table()->model()->rowCount(); ++row) {
        if (barShown(row))
            rows << row;
    }
    return rows;
}

bool BillChartTest::marked(const QImage &chartImage, int row)
{
    const QRect slot = chart()->visualRect(bill(row));
    // Three pixels below the slot's top at its centre, scaled by devicePixelRatio because the
    // grabbed image is in device pixels while visualRect is in logical ones.
    const QPoint above(slot.center().x(), slot.top() + 3);
    const QColor base = chart()->viewport()->palette().color(QPalette::Base);
    // Any colour but the viewport's Base counts as shaded.
    return chartImage.pixelColor(above * chartImage.devicePixelRatio()).rgb() != base.rgb();
}

void BillChartTest::clickOnABarSelectsTheSameRow_data()
{
    QTest::addColumn<int>("sortColumn"); // clicked in the table's header; -1 leaves the newest first
    QTest::addColumn<QString>("date");
    QTest::newRow("newest") << -1 << QStringLiteral("05.04.2025");
    QTest::newRow("oldest") << -1 << QStringLiteral("05.01.2025");
    QTest::newRow("sorted by total kWh") << int(BillTableModel::TotalKwh) << QStringLiteral("04.02.2025");
    QTest::newRow("sorted by price") << int(BillTableModel::Price) << QStringLiteral("06.03.2025");
}

void BillChartTest::clickOnABarSelectsTheSameRow()
{
    QFETCH(int, sortColumn);
    QFETCH(QString, date);
    open(fourBills());
    if (sortColumn >= 0)
        clickHeader(sortColumn);
    // Looked up after sorting, so this is where the bill now sits in the table.
    const int row = int(tableDates().indexOf(date));
    QVERIFY(row >= 0);
    // A click chooses one bill, whatever was selected before.
    table()->setFocus();
    // Ctrl+A first selects all four rows, as the next check confirms, so a click that only added
    // to the selection would fail.
    QTest::keyClick(table(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(table()->selectionModel()->selectedRows().size(), 4);

    // Clicks the centre of the bar the chart reports for that row; current row, single selected
    // row and the chart's accessible description must then all name the same bill.
    QTest::mouseClick(chart()->viewport(), Qt::LeftButton, {}, chart()->visualRect(bill(row)).center());
    QCOMPARE(table()->currentIndex().row(), row);
    const QModelIndexList selected = table()->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), row);
    QVERIFY2(chart()->accessibleDescription().startsWith(date + QStringLiteral(": ")),
             qPrintable(chart()->accessibleDescription()));
}

void BillChartTest::clickBesideTheBarsKeepsTheSelection()
{
    open(fourBills());
    // On opening, the newest bill at row 0 is current.
    QCOMPARE(table()->currentIndex().row(), 0);
    const QRect newest = chart()->visualRect(bill(0));
    // The corner, the axis beside the plot, the legend above the bar and the date under it.
    const QPoint beside[] = {QPoint(1, 1), QPoint(2, newest.center().y()), QPoint(newest.center().x(), 2),
                             QPoint(newest.center().x(), newest.bottom() + 8)};
    for (const QPoint &point : beside) {
        // Each point is first confirmed to hit no bar, so the click lands on empty space rather
        // than on row 0's own bar.
        QVERIFY(!chart()->indexAt(point).isValid());
        QTest::mouseClick(chart()->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(table()->currentIndex().row(), 0);
        QCOMPARE(table()->selectionModel()->selectedRows().size(), 1);
        QVERIFY(table()->selectionModel()->isRowSelected(0));
    }
}

void BillChartTest::selectingInTheTableMarksTheBarAndShowsIt_data()
{
    QTest::addColumn<QString>("keys"); // typed in the table
    QTest::addColumn<int>("selected"); // rows
    // Keys are in QKeySequence text form, commas between presses; the count is of selected rows,
    // all 120 for Ctrl+A.
    QTest::newRow("the row below") << QStringLiteral("Down") << 1;
    QTest::newRow("a page down") << QStringLiteral("PgDown") << 1;
    QTest::newRow("two rows") << QStringLiteral("Shift+Down") << 2;
    // Ctrl+End alone moves only the cursor, as the next row's count of 1 shows; Space then selects
    // its row as well, giving two.
    QTest::newRow("the oldest as well") << QStringLiteral("Ctrl+End, Space") << 2;
    QTest::newRow("the cursor alone to the oldest") << QStringLiteral("Ctrl+End") << 1;
    QTest::newRow("every row") << QStringLiteral("Ctrl+A") << monthlyCount;
}

void BillChartTest::selectingInTheTableMarksTheBarAndShowsIt()
{
    QFETCH(QString, keys);
    QFETCH(int, selected);
    open(monthlyBills());
    // More bills than fit at once, so showing the current bar may need the chart to scroll.
    QVERIFY(rowsShown().size() < monthlyCount);
    table()->setFocus();
    const QKeySequence typed = QKeySequence::fromString(keys);
    // Each combination of the parsed sequence is pressed in turn with its own modifiers.
    for (int i = 0; i < typed.count(); ++i)
        QTest::keyClick(table(), typed[i].key(), typed[i].keyboardModifiers());
    QCOMPARE(table()->selectionModel()->selectedRows().size(), selected);
    // The chart has brought the current bill's bar into view, even at the far end of the 120.
    QVERIFY(barShown(table()->currentIndex().row()));

    const QImage image = chart()->viewport()->grab().toImage();
    const QList<int> shown = rowsShown();
    // Several bars in view, so the check below covers more than one.
    QVERIFY(shown.size() > 1);
    for (int row : shown)
        QVERIFY2(marked(image, row) == table()->selectionModel()->isRowSelected(row), qPrintable(date(row)));
}

void BillChartTest::keysAndWheelGoBackInTimeAndStopAtTheEnds_data()
{
    QTest::addColumn<bool>("wheel");
    QTest::newRow("arrow keys") << false;
    QTest::newRow("wheel") << true;
}

void BillChartTest::keysAndWheelGoBackInTimeAndStopAtTheEnds()
{
    QFETCH(bool, wheel);
    open(monthlyBills());
    // The table lists the newest first, so the last row holds the oldest bill.
    const int oldest = monthlyCount - 1;
    chart()->setFocus();
    const auto step = [this, wheel](bool back) {
        if (wheel) {
            const QPointF at(10, 10);
            // One notch is 120 eighths of a degree; a positive vertical delta, turned away from
            // the user, goes back in time, a negative one forward.
            QWheelEvent turn(at, chart()->viewport()->mapToGlobal(at), QPoint(), QPoint(0, back ? 120 : -120),
                             Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(chart()->viewport(), &turn);
        } else {
            // Left goes back and Right forward, sent to the chart, which has focus.
            QTest::keyClick(chart(), back ? Qt::Key_Left : Qt::Key_Right);
        }
    };
    // At opening the newest bill is in view and the oldest is not, so there is room to move.
    const QList<int> newest = rowsShown();
    QVERIFY(newest.contains(0));
    QVERIFY(!newest.contains(oldest));

    // Back in time, never forward, until the oldest bill is in view.
    QList<int> shown = newest;
    // Row numbers rise into the past, so a step back must never lower the last row in view; at
    // most 240 steps, so a chart that never reaches the oldest fails instead of hanging.
    for (int steps = 0; !shown.contains(oldest); ++steps) {
        QVERIFY(steps < 2 * monthlyCount);
        step(true);
        const QList<int> now = rowsShown();
        QVERIFY(!now.isEmpty());
        QVERIFY(now.last() >= shown.last());
        shown = now;
    }
    QVERIFY(!shown.contains(0));
    // At the oldest end the chart still shows as many bars as at the newest.
    QCOMPARE(shown.size(), newest.size());
    // Two further steps back past the end change nothing.
    step(true);
    step(true);
    QCOMPARE(rowsShown(), shown);
    // With keys the current bill moves too and ends on the oldest; only the key case checks the
    // current row.
    if (!wheel)
        QCOMPARE(table()->currentIndex().row(), oldest);

    // And forward again up to the newest, and no further.
    for (int steps = 0; !shown.contains(0); ++steps) {
        QVERIFY(steps < 2 * monthlyCount);
        step(false);
        const QList<int> now = rowsShown();
        QVERIFY(!now.isEmpty());
        // Forward mirrors it: the first row in view must never rise.
        QVERIFY(now.first() <= shown.first());
        shown = now;
    }
    step(false);
    step(false);
    // Past the newest end the view is back exactly where it opened.
    QCOMPARE(rowsShown(), newest);
    if (!wheel)
        QCOMPARE(table()->currentIndex().row(), 0);
}

void BillChartTest::barsKeepToDateOrderWhateverTheSort_data()
{
    QTest::addColumn<int>("column");
    // How often the header is clicked; two clicks sort the same column the other way.
    QTest::addColumn<int>("clicks");
    QTest::newRow("date, oldest first") << int(BillTableModel::Date) << 1;
    QTest::newRow("total kWh") << int(BillTableModel::TotalKwh) << 1;
    QTest::newRow("total kWh, the other way") << int(BillTableModel::TotalKwh) << 2;
    QTest::newRow("kWh a day") << int(BillTableModel::KwhPerDay) << 1;
    QTest::newRow("price") << int(BillTableModel::Price) << 1;
}

void BillChartTest::barsKeepToDateOrderWhateverTheSort()
{
    QFETCH(int, column);
    QFETCH(int, clicks);
    open(fourBills());
    const QStringList newestFirst = tableDates();
    QHash<QString, QRect> bars;
    // Each bar's rect is recorded under its bill's date before any sorting.
    for (int row = 0; row < newestFirst.size(); ++row) {
        QVERIFY(barShown(row));
        bars.insert(date(row), chart()->visualRect(bill(row)));
    }
    // Left to right from the oldest: the table's rows backwards.
    for (int row = 1; row < newestFirst.size(); ++row)
        QVERIFY(bars[newestFirst[row]].right() < bars[newestFirst[row - 1]].left());

    for (int click = 0; click < clicks; ++click)
        clickHeader(column);
    // The sort must really reorder the table, or the checks below would prove nothing.
    QVERIFY(tableDates() != newestFirst);
    for (int row = 0; row < newestFirst.size(); ++row) {
        // Each bill keeps its rect, and a hit at its centre finds the bill's new row: the chart's
        // order follows the dates, not the table's sort.
        QCOMPARE(chart()->visualRect(bill(row)), bars[date(row)]);
        QCOMPARE(chart()->indexAt(bars[date(row)].center()), bill(row));
    }
}

void BillChartTest::emptyArchiveShowsHowBillsGetIn_data()
{
    QTest::addColumn<QString>("archive"); // null: no archive file
    QTest::addColumn<bool>("billsBefore");
    QTest::newRow("no archive") << QString() << false;
    // Blank CR LF lines and a line of text, but no bill entry.
    QTest::newRow("no entry in the archive") << QStringLiteral("\r\n\r\nсамо бележка") << false;
    // Empty but not null, so it is written as an archive rather than treated as no file; here it
    // replaces four bills already shown.
    QTest::newRow("every bill gone") << QStringLiteral("") << true;
}

void BillChartTest::emptyArchiveShowsHowBillsGetIn()
{
    QFETCH(QString, archive);
    QFETCH(bool, billsBefore);
    if (billsBefore) {
        open(fourBills());
        // Four bills loaded first give the chart a current bill, which the emptied archive must
        // then clear.
        QVERIFY(chart()->currentIndex().isValid());
        writeArchive(archive);
        // The button named cmdObnovi is clicked, then loading is awaited and the table must come
        // out empty.
        QTest::mouseClick(control<QPushButton>(m_window.get(), "cmdObnovi"), Qt::LeftButton);
        waitForLoad();
    } else {
        open(archive);
    }
    QCOMPARE(table()->model()->rowCount(), 0);
    QVERIFY(!chart()->currentIndex().isValid());
    // The chart's accessible description quotes that text in each of the three cases.
    QVERIFY2(chart()->accessibleDescription().contains(QStringLiteral("„Добави текст“")),
             qPrintable(chart()->accessibleDescription()));
    const QPoint centre = chart()->viewport()->rect().center();
    // No bill under the centre, and Left finds nothing to step to.
    QVERIFY(!chart()->indexAt(centre).isValid());
    QTest::keyClick(chart(), Qt::Key_Left);
    QVERIFY(!chart()->currentIndex().isValid());

    // The text stands in the chart's place.
    const QImage image = chart()->viewport()->grab().toImage();
    const QRgb base = chart()->viewport()->palette().color(QPalette::Base).rgb();
    int written = 0;
    // Every pixel not in the Base colour counts, so text drawn anywhere in the viewport passes.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            written += image.pixel(x, y) != base ? 1 : 0;
    }
    QVERIFY(written > 0);
}

// "Всички обекти": the bars of a home in one colour, another home's in another, whatever
// the dates they share.
void BillChartTest::eachHomeIsASeriesOfItsOwn()
{
    // Each home's bills are parsed from an archive text of their own.
    const auto billsOf = [](const QList<Reading> &readings) { return History::parse(archiveOf(readings)); };
    BillTableModel bills;
    // Both homes share the same two dates, so only colour tells their bars apart.
    bills.setHomes({{QStringLiteral("Апартамент"),
                     billsOf({{QDate(2025, 1, 5), 120, 60, QStringLiteral("45")},
                              {QDate(2025, 2, 4), 90, 40, QStringLiteral("30")}}),
                     {}},
                    {QStringLiteral("Вила"),
                     billsOf({{QDate(2025, 1, 5), 100, 50, QStringLiteral("40")},
                              {QDate(2025, 2, 4), 110, 30, QStringLiteral("35")}}),
                     {}}});
    BillSortModel sorted;
    sorted.setSourceModel(&bills);
    BillChart shown;
    shown.setModel(&sorted);
    // Large enough that all four bars fit in the viewport, which the loop checks.
    shown.resize(720, 260);
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));

    const QImage image = shown.viewport()->grab().toImage();
    // The colour low in each bill's bar, in its day part.
    QMap<QString, QSet<QRgb>> colours;
    for (int row = 0; row < sorted.rowCount(); ++row) {
        const QModelIndex bill = sorted.index(row, BillTableModel::Date);
        const QRect slot = shown.visualRect(bill);
        QVERIFY(shown.viewport()->rect().contains(slot));
        // Two pixels up from the slot's bottom, scaled to device pixels like the other samples.
        const QPoint low(slot.center().x(), slot.bottom() - 2);
        // Samples are grouped by the home named in HomeColumn; a set keeps one entry per distinct
        // colour.
        colours[sorted.index(row, BillTableModel::HomeColumn).data().toString()]
            << image.pixelColor(low * image.devicePixelRatio()).rgb();
    }
    // Exactly two homes, each drawn in a single colour, and the two colours differ.
    QCOMPARE(colours.size(), 2);
    for (const QSet<QRgb> &home : std::as_const(colours))
        QCOMPARE(home.size(), 1);
    QVERIFY(colours.value(QStringLiteral("Апартамент")) != colours.value(QStringLiteral("Вила")));
}

// QTEST_MAIN starts a full application, which the windows and widgets need.
QTEST_MAIN(BillChartTest)
#include "tst_billchart.moc"
