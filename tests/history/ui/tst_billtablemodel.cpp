#include "billreadings.h"
#include "history/billhistory.h"
#include "history/ui/billtablemodel.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QTest>

#include <memory>

// The table of bills and its sorting proxy, each watched by QAbstractItemModelTester while
// it is filled with one home or several, sorted by every column both ways, filled again
// with a bill more and emptied: a broken signal or an index out of step fails the test.

namespace {

using Reading = BillReading;

History::Bills billsOf(const QList<Reading> &readings)
{
    return History::parse(archiveOf(readings));
}

// Figures that rise and fall out of step with the dates, and one price left out, so every
// column's order differs from the date order and an absent value takes part in a sort.
History::Bills flat()
{
    return billsOf({{QDate(2025, 1, 5), 120, 60, QStringLiteral("45")},
                    {QDate(2025, 2, 4), 90, 40, QStringLiteral("30")},
                    {QDate(2025, 3, 6), 150, 70, QString()},
                    {QDate(2026, 3, 5), 60, 30, QStringLiteral("25")}});
}

History::Bills villa()
{
    return billsOf({{QDate(2025, 1, 20), 300, 10, QStringLiteral("80")},
                    {QDate(2025, 3, 6), 200, 90, QStringLiteral("70")}});
}

// Sorts the proxy by every column both ways and checks the rows follow the numbers behind
// the texts.
void sortEveryColumn(BillSortModel &sorted)
{
    for (int column = 0; column < sorted.columnCount(); ++column) {
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            sorted.sort(column, order);
            if (column == BillTableModel::HomeColumn)
                continue; // sorted by the homes' names, checked on its own
            for (int row = 1; row < sorted.rowCount(); ++row) {
                const double before = sorted.index(row - 1, column).data(BillTableModel::SortRole).toDouble();
                const double here = sorted.index(row, column).data(BillTableModel::SortRole).toDouble();
                QVERIFY2(order == Qt::AscendingOrder ? before <= here : before >= here,
                         qPrintable(QStringLiteral("column %1, row %2").arg(column).arg(row)));
            }
        }
    }
}

} // namespace

class BillTableModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneHomeFilledSortedRefilledAndEmptied();
    void severalHomesFilledSortedAndEmptied();
    void switchingBetweenOneHomeAndSeveral();
    void contentsMadeBeforehandComeInTheProxysOrder_data();
    void contentsMadeBeforehandComeInTheProxysOrder();
    void sortKeepsTheChosenBills();
    void legendNamesTheHomesWithBills();

private:
    std::unique_ptr<BillTableModel> m_model;
    std::unique_ptr<BillSortModel> m_sorted;
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    std::unique_ptr<QAbstractItemModelTester> m_sortedTester;
};

void BillTableModelTest::init()
{
    QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    m_model = std::make_unique<BillTableModel>();
    m_sorted = std::make_unique<BillSortModel>();
    m_sorted->setSourceModel(m_model.get());
    m_modelTester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_sortedTester = std::make_unique<QAbstractItemModelTester>(
        m_sorted.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
}

void BillTableModelTest::cleanup()
{
    m_sortedTester.reset();
    m_modelTester.reset();
    m_sorted.reset();
    m_model.reset();
}

void BillTableModelTest::oneHomeFilledSortedRefilledAndEmptied()
{
    QCOMPARE(m_model->rowCount(), 0);
    m_model->setArchive(flat());
    QCOMPARE(m_sorted->rowCount(), 4);
    QCOMPARE(m_sorted->columnCount(), int(BillTableModel::ColumnCount));
    sortEveryColumn(*m_sorted);

    // Sorted by price, a store arrives: the archive is read again with a bill more.
    m_sorted->sort(BillTableModel::Price, Qt::DescendingOrder);
    const History::Bills more = billsOf({{QDate(2025, 1, 5), 120, 60, QStringLiteral("45")},
                    {QDate(2025, 2, 4), 90, 40, QStringLiteral("30")},
                    {QDate(2025, 3, 6), 150, 70, QString()},
                    {QDate(2026, 3, 5), 60, 30, QStringLiteral("25")},
                    {QDate(2026, 4, 5), 80, 35, QStringLiteral("99")}});
    m_model->setArchive(more);
    QCOMPARE(m_sorted->rowCount(), 5);
    QCOMPARE(m_sorted->index(0, BillTableModel::Date).data().toString(), QStringLiteral("05.04.2026"));

    m_model->setArchive({});
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_sorted->rowCount(), 0);
    sortEveryColumn(*m_sorted);
}

void BillTableModelTest::severalHomesFilledSortedAndEmptied()
{
    m_model->setHomes({{QStringLiteral("Апартамент"), flat(), {}}, {QStringLiteral("Вила"), villa(), {}}});
    QCOMPARE(m_sorted->rowCount(), 6);
    QCOMPARE(m_sorted->columnCount(), int(BillTableModel::ColumnCount) + 1);
    sortEveryColumn(*m_sorted);

    m_sorted->sort(BillTableModel::HomeColumn, Qt::AscendingOrder);
    QStringList homes;
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        homes << m_sorted->index(row, BillTableModel::HomeColumn).data().toString();
    QCOMPARE(homes.first(), QStringLiteral("Апартамент"));
    QCOMPARE(homes.last(), QStringLiteral("Вила"));
    // Every column of a row tells its home's place in the list, as the chart draws it.
    for (int row = 0; row < m_sorted->rowCount(); ++row) {
        const int home = m_sorted->index(row, BillTableModel::HomeColumn).data().toString() == QStringLiteral("Вила");
        for (int column = 0; column < m_sorted->columnCount(); ++column)
            QCOMPARE(m_sorted->index(row, column).data(BillTableModel::HomeRole).toInt(), home);
    }

    // A home whose archive could not be read has no rows; the others still show.
    m_model->setHomes({{QStringLiteral("Апартамент"), {}, FileProblem(FileCause::NoReadPermission, QStringLiteral("x"))},
                       {QStringLiteral("Вила"), villa(), {}}});
    QCOMPARE(m_sorted->rowCount(), 2);

    m_model->setHomes({});
    QCOMPARE(m_sorted->rowCount(), 0);
}

void BillTableModelTest::switchingBetweenOneHomeAndSeveral()
{
    m_sorted->sort(BillTableModel::Date, Qt::DescendingOrder);
    m_model->setArchive(flat());
    m_model->setHomes({{QStringLiteral("Апартамент"), flat(), {}}, {QStringLiteral("Вила"), villa(), {}}});
    QCOMPARE(m_sorted->columnCount(), int(BillTableModel::ColumnCount) + 1);
    QCOMPARE(m_sorted->index(0, BillTableModel::Date).data().toString(), QStringLiteral("05.03.2026"));
    m_model->setArchive(villa());
    QCOMPARE(m_sorted->columnCount(), int(BillTableModel::ColumnCount));
    QCOMPARE(m_sorted->rowCount(), 2);
    QCOMPARE(m_sorted->index(0, BillTableModel::Date).data().toString(), QStringLiteral("06.03.2025"));
}

// Contents made on a worker thread with the rows in a column's order come in as the proxy
// sorts them itself: the same rows, also where the proxy is sorted otherwise than they were.
void BillTableModelTest::contentsMadeBeforehandComeInTheProxysOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<int>("madeFor"); // the column the contents were sorted by beforehand
    QTest::newRow("date, newest first") << int(BillTableModel::Date) << Qt::DescendingOrder << int(BillTableModel::Date);
    QTest::newRow("price, lowest first") << int(BillTableModel::Price) << Qt::AscendingOrder << int(BillTableModel::Price);
    QTest::newRow("home") << int(BillTableModel::HomeColumn) << Qt::DescendingOrder << int(BillTableModel::HomeColumn);
    QTest::newRow("made for another column") << int(BillTableModel::ChangeFromPrevious) << Qt::DescendingOrder
                                             << int(BillTableModel::Date);
    QTest::newRow("made unsorted") << int(BillTableModel::KwhPerDay) << Qt::AscendingOrder << -1;
}

void BillTableModelTest::contentsMadeBeforehandComeInTheProxysOrder()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(int, madeFor);
    const QList<History::HomeBills> homes{{QStringLiteral("Вила"), villa(), {}},
                                          {QStringLiteral("Апартамент"), flat(), {}}};
    // What the proxy makes of the homes on its own.
    m_model->setHomes(homes);
    m_sorted->sort(column, order);
    QList<QString> expected;
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        expected << m_sorted->index(row, BillTableModel::HomeColumn).data().toString() + u' '
                        + m_sorted->index(row, BillTableModel::Date).data().toString();
    m_model->setArchive({});
    QCOMPARE(m_sorted->rowCount(), 0);

    m_model->setContents(BillTableModel::contentsOf(homes, true, madeFor, order));
    QList<QString> shown;
    for (int row = 0; row < m_sorted->rowCount(); ++row)
        shown << m_sorted->index(row, BillTableModel::HomeColumn).data().toString() + u' '
                     + m_sorted->index(row, BillTableModel::Date).data().toString();
    QCOMPARE(shown, expected);
    QCOMPARE(m_sorted->sortColumn(), column);
    // Each home's totals come with them, over the twelve months up to the newest bill of any.
    QCOMPARE(m_model->totals().size(), 2);
    QCOMPARE(m_model->totals().at(1).lastTwelveMonths.bills, 2); // 06.03.2025 and 05.03.2026
    QCOMPARE(m_model->totals().at(0).lastTwelveMonths.bills, 1); // 06.03.2025
    QCOMPARE(m_model->totals().at(0).twelveMonthsBefore.bills, 1); // 20.01.2025
}

// A new order keeps the selection and the current index on the bills they were on.
void BillTableModelTest::sortKeepsTheChosenBills()
{
    m_model->setHomes({{QStringLiteral("Апартамент"), flat(), {}}, {QStringLiteral("Вила"), villa(), {}}});
    m_sorted->sort(BillTableModel::Date, Qt::DescendingOrder);
    QItemSelectionModel selection(m_sorted.get());
    const QModelIndex chosen = m_sorted->index(2, BillTableModel::Paid);
    const QString date = chosen.siblingAtColumn(BillTableModel::Date).data().toString();
    const QString home = chosen.siblingAtColumn(BillTableModel::HomeColumn).data().toString();
    selection.setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (int column = 0; column < m_sorted->columnCount(); ++column) {
        m_sorted->sort(column, Qt::AscendingOrder);
        const QModelIndex current = selection.currentIndex();
        QCOMPARE(current.column(), int(BillTableModel::Paid));
        QCOMPARE(current.siblingAtColumn(BillTableModel::Date).data().toString(), date);
        QCOMPARE(current.siblingAtColumn(BillTableModel::HomeColumn).data().toString(), home);
        QVERIFY(selection.isRowSelected(current.row()));
        QCOMPARE(selection.selectedRows().size(), 1);
    }
}

// The chart's legend names each home by its place, none for a home without bills.
void BillTableModelTest::legendNamesTheHomesWithBills()
{
    m_model->setHomes({{QStringLiteral("Апартамент"), {}, FileProblem(FileCause::NoReadPermission, QStringLiteral("x"))},
                       {QStringLiteral("Вила"), villa(), {}}});
    QCOMPARE(m_sorted->headerData(BillTableModel::HomeColumn, Qt::Horizontal, BillTableModel::HomeNamesRole)
                 .toStringList(),
             QStringList({QString(), QStringLiteral("Вила")}));
}

QTEST_MAIN(BillTableModelTest)
#include "tst_billtablemodel.moc"
