/*
 * Tests CheckLinesModel through a fresh model and a QSortFilterProxyModel over it in each test.
 * Both are watched by testers that stop the run at the first inconsistent answer or signal. Lines
 * are built by hand from kWh and a price in millionths, so every amount is known to the cent. The
 * amounts typed "По фактура" are driven through setData, setTypedAmount and pasteAmounts and kept
 * across setLines calls. They are also compared with CheckLineCells and compareLines, which
 * produce the same cells without the model.
 */
#include "invoice/ui/checklinesmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <memory>

// The check's lines as a model, watched by QAbstractItemModelTester while they are filled,
// sorted through a proxy, edited in "По фактура", worked out again and emptied.

using Invoice::CheckLine;
using namespace Qt::StringLiterals;
using Money::Decimal;

namespace {

// Builds one line from its parts. Days are counted inclusively (01.06–30.06 is 30), the price
// comes from millionths, and the amount is kWh × price rounded to the cent; the euro equals the
// amount, also for a leva line. For example, 120 kWh × 38 580 millionths is 4,6296, shown as 4,63.
CheckLine line(QDate first, QDate last, Money::Zone zone, const QString &component, qint64 kwh, qint64 priceMillionths,
               Money::Currency currency = Money::Currency::Euro)
{
    CheckLine l;
    l.zone = zone;
    l.first = first;
    l.last = last;
    l.days = first.daysTo(last) + 1;
    l.kwh = kwh;
    l.priceFrom = first;
    l.component = component;
    l.withVat = false;
    l.price = Decimal::fromMillionths(priceMillionths);
    l.currency = currency;
    l.amount = Decimal::fromMillionths(kwh * priceMillionths).rounded(2);
    l.euro = l.amount;
    return l;
}

// Two sub-periods, two zones, two components: eight lines.
QList<CheckLine> eightLines(qint64 dayKwh = 300)
{
    // Rows come out in this order: for each sub-period, day then night, and for each zone the
    // energy then "Пренос". Rows 0, 1, 4 and 5 are day lines; 2, 3, 6 and 7 night ones.
    const QDate a(2026, 6, 1), b(2026, 6, 30), c(2026, 7, 1), d(2026, 7, 15);
    QList<CheckLine> lines;
    for (const auto &[first, last] : {std::pair{a, b}, std::pair{c, d}}) {
        for (const Money::Zone zone : {Money::Zone::Day, Money::Zone::Night}) {
            // Only the day kWh follow the argument; night stays at 120, so a changed day reading
            // moves only the day amounts.
            const qint64 kwh = zone == Money::Zone::Day ? dayKwh : 120;
            lines << line(first, last, zone, QStringLiteral("Електрическа енергия"), kwh,
                          zone == Money::Zone::Day ? 89'550 : 38'580)
                  << line(first, last, zone, QStringLiteral("Пренос"), kwh, 23'740);
        }
    }
    return lines;
}

} // namespace

class CheckLinesModelTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void filledSortedEditedAndEmptied();
    void onlyTheInvoiceColumnTakesText();
    void typedAmountsOutliveAWorkingOutAgain();
    void typedAmountIsReadAsTheInvoicePrintsIt_data();
    void typedAmountIsReadAsTheInvoicePrintsIt();
    void cellsReadTheSameWithoutTheModel();
    void sampleRowsHoldEveryFormOfText_data();
    void sampleRowsHoldEveryFormOfText();

private:
    // The testers are declared last and reset first in cleanup, so they stop watching before the
    // proxy and the model they point at are destroyed.
    std::unique_ptr<CheckLinesModel> m_model;
    std::unique_ptr<QSortFilterProxyModel> m_sorted;
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    std::unique_ptr<QAbstractItemModelTester> m_sortedTester;
};

void CheckLinesModelTest::init()
{
    // Each test starts from an empty model. The proxy is given its source before the testers are
    // made, so they watch it with its source in place.
    m_model = std::make_unique<CheckLinesModel>();
    m_sorted = std::make_unique<QSortFilterProxyModel>();
    m_sorted->setSourceModel(m_model.get());
    m_modelTester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_sortedTester = std::make_unique<QAbstractItemModelTester>(
        m_sorted.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
}

// The reverse of init: the testers, then the proxy, then the model the proxy points at.
void CheckLinesModelTest::cleanup()
{
    m_sortedTester.reset();
    m_modelTester.reset();
    m_sorted.reset();
    m_model.reset();
}

void CheckLinesModelTest::filledSortedEditedAndEmptied()
{
    QCOMPARE(m_model->rowCount(), 0);
    m_model->setLines(eightLines(), u',');
    QCOMPARE(m_model->rowCount(), 8);
    QCOMPARE(m_model->columnCount(), int(CheckLinesModel::ColumnCount));

    // Sorting every column both ways under the testers checks that each column's data and the
    // model's signals stay consistent through a sort.
    for (int column = 0; column < m_sorted->columnCount(); ++column) {
        m_sorted->sort(column, Qt::AscendingOrder);
        m_sorted->sort(column, Qt::DescendingOrder);
    }

    // Sorted by the amount, the household types the invoice's amounts through the proxy.
    m_sorted->sort(CheckLinesModel::Amount, Qt::DescendingOrder);
    QSignalSpy typed(m_model.get(), &CheckLinesModel::typedAmountsChanged);
    // Source row 0, the first day energy line, found in the proxy's order.
    const int first = m_sorted->mapFromSource(m_model->index(0, 0)).row();
    QCOMPARE(m_sorted->index(first, CheckLinesModel::Amount).data().toString(), QStringLiteral("26,87 €")); // 300 × 0,08955
    // An edit through the proxy must reach the source and signal typedAmountsChanged once. The
    // difference is typed minus computed: 26,90 − 26,87 = +0,03.
    QVERIFY(m_sorted->setData(m_sorted->index(first, CheckLinesModel::OnInvoice), QStringLiteral("26,90")));
    QCOMPARE(typed.count(), 1);
    QCOMPARE(m_sorted->index(first, CheckLinesModel::Difference).data().toString(), QStringLiteral("+0,03 €"));
    // Proxy row 7 is the smallest amount after the descending sort. Words there show as not a
    // number and count as differing, so two rows differ.
    QVERIFY(m_sorted->setData(m_sorted->index(7, CheckLinesModel::OnInvoice), QStringLiteral("сто")));
    QCOMPARE(m_sorted->index(7, CheckLinesModel::Difference).data().toString(), QStringLiteral("не е число"));
    QCOMPARE(m_model->differingRows().size(), 2);
    QVERIFY(m_model->differingRows().contains(0));

    // Pasted from a spreadsheet's row, three cells from the next-to-last line: two are typed.
    QCOMPARE(m_model->pasteAmounts(6, u"1,00\t2,00\t3,00\r\n"_s), 2);
    QCOMPARE(m_model->typedAmount(6), u"1,00"_s);
    QCOMPARE(m_model->typedAmount(7), u"2,00"_s);

    // Sorted by what was typed, then cleared of it: the proxy moves the rows as they change.
    m_sorted->sort(CheckLinesModel::OnInvoice, Qt::DescendingOrder);
    // Clearing through the source while the proxy sorts by that column checks that the proxy
    // follows the changes. Empty text removes the typed amount and its difference.
    for (int row = 0; row < m_model->rowCount(); ++row)
        QVERIFY(m_model->setData(m_model->index(row, CheckLinesModel::OnInvoice), QString()));
    QCOMPARE(m_sorted->index(0, CheckLinesModel::OnInvoice).data().toString(), QString());
    QVERIFY(m_model->differingRows().isEmpty());

    m_model->clear();
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_sorted->rowCount(), 0);
    QVERIFY(m_model->differingRows().isEmpty());
}

void CheckLinesModelTest::onlyTheInvoiceColumnTakesText()
{
    // Row 2 is the first night energy line. setData must return whether the cell is editable, and
    // a refused edit leaves the cell's text as it was.
    m_model->setLines(eightLines(), u',');
    for (int column = 0; column < CheckLinesModel::ColumnCount; ++column) {
        const QModelIndex cell = m_model->index(2, column);
        const QString before = cell.data().toString();
        const bool editable = cell.flags().testFlag(Qt::ItemIsEditable);
        QCOMPARE(editable, column == CheckLinesModel::OnInvoice);
        QCOMPARE(m_model->setData(cell, QStringLiteral("5")), editable);
        if (!editable)
            QCOMPARE(cell.data().toString(), before);
    }
    QCOMPARE(m_model->typedAmount(2), QStringLiteral("5"));
}

void CheckLinesModelTest::typedAmountsOutliveAWorkingOutAgain()
{
    m_model->setLines(eightLines(), u',');
    // Each typed amount agrees with its line: 26,87 is day energy at 300 kWh, and 2,85 the night
    // "Пренос" (120 × 0,02374 = 2,8488).
    m_model->setTypedAmount(0, QStringLiteral("26,87"));
    m_model->setTypedAmount(3, QStringLiteral("2,85"));
    m_model->setTypedAmount(4, QStringLiteral("26,87"));
    QVERIFY(m_model->differingRows().isEmpty());

    // A day reading changed: the day lines' kWh and amounts change, each typed amount stays
    // with its line's sub-period, zone and component.
    m_model->setLines(eightLines(310), u',');
    QCOMPARE(m_model->typedAmount(0), QStringLiteral("26,87"));
    // 310 × 0,08955 = 27,76, so the kept 26,87 is 0,89 less. Row 3, a night line, still agrees.
    QCOMPARE(m_model->index(0, CheckLinesModel::Difference).data().toString(), QStringLiteral("-0,89 €"));
    QCOMPARE(m_model->typedAmount(3), QStringLiteral("2,85"));
    QCOMPARE(m_model->typedAmount(4), QStringLiteral("26,87"));
    QCOMPARE(m_model->differingRows(), QList<int>({0, 4}));

    // The period ends before its second sub-period: those lines and their amounts are gone.
    QList<CheckLine> firstHalf = eightLines(310);
    firstHalf.resize(4);
    m_model->setLines(firstHalf, u',');
    QCOMPARE(m_model->rowCount(), 4);
    // Row 4 went with the second sub-period; row 0 still differs.
    QCOMPARE(m_model->differingRows(), QList<int>({0}));
}

void CheckLinesModelTest::typedAmountIsReadAsTheInvoicePrintsIt_data()
{
    // inLeva picks the leva line appended as row 8 (100 × 0,27 = 27,00 лв.); otherwise row 0,
    // 26,87 €.
    QTest::addColumn<bool>("inLeva");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<bool>("differs");
    // The euro line is 26,87 €; the leva line 27,00 лв.
    QTest::newRow("the amount cell's own text") << false << u"26,87 €"_s << u"0,00 €"_s << false;
    QTest::newRow("the sign without a blank") << false << u"26,87€"_s << u"0,00 €"_s << false;
    QTest::newRow("blanks around") << false << u"  26,87 € "_s << u"0,00 €"_s << false;
    QTest::newRow("a number alone") << false << u"26,90"_s << u"+0,03 €"_s << true;
    // A typed amount is taken to the cent before the comparison: 26,866 and 26,874 both count as
    // 26,87.
    QTest::newRow("less by a fraction of a cent") << false << u"26,866"_s << u"0,00 €"_s << false;
    QTest::newRow("more by a fraction of a cent") << false << u"26,874"_s << u"0,00 €"_s << false;
    QTest::newRow("less") << false << u"26,00 €"_s << u"-0,87 €"_s << true;
    QTest::newRow("leva") << true << u"27,00 лв."_s << u"0,00 лв."_s << false;
    QTest::newRow("leva without the point") << true << u"27,00 лв"_s << u"0,00 лв."_s << false;
    // The sign of the other currency is not read as a number in this line's currency.
    QTest::newRow("another currency's sign") << false << u"26,87 лв."_s << u"не е число"_s << true;
    // Amounts this large are refused with their own text, whether or not they are grouped with
    // spaces.
    QTest::newRow("too large") << false << u"1000000000000"_s << u"твърде голямо"_s << true;
    QTest::newRow("too large, grouped") << false << u"1 000 000 000 000,00 €"_s << u"твърде голямо"_s << true;
    QTest::newRow("words") << false << u"сто"_s << u"не е число"_s << true;
}

void CheckLinesModelTest::typedAmountIsReadAsTheInvoicePrintsIt()
{
    QFETCH(bool, inLeva);
    QFETCH(QString, typed);
    QFETCH(QString, difference);
    QFETCH(bool, differs);
    QList<CheckLine> lines = eightLines();
    lines.append(line(QDate(2025, 12, 1), QDate(2025, 12, 31), Money::Zone::Day, QString(), 100, 270'000,
                      Money::Currency::Lev));
    m_model->setLines(lines, u',');
    const int row = inLeva ? 8 : 0;
    QCOMPARE(m_model->index(row, CheckLinesModel::Amount).data().toString(),
             inLeva ? u"27,00 лв."_s : u"26,87 €"_s);
    QVERIFY(m_model->setData(m_model->index(row, CheckLinesModel::OnInvoice), typed));
    QCOMPARE(m_model->index(row, CheckLinesModel::Difference).data().toString(), difference);
    QCOMPARE(m_model->differingRows().contains(row), differs);
}

namespace {

// Amounts typed into four of the eight lines: agreeing, a cent more, ten cents more, no number.
void typeFourAmounts(CheckLinesModel &model)
{
    // Row 0 agrees. Row 5, the second sub-period's day "Пренос" at 7,12, is a cent more and still
    // agrees. Row 1, the same line of the first sub-period, is ten cents more, and row 2 holds
    // words.
    model.setTypedAmount(0, QStringLiteral("26,87"));
    model.setTypedAmount(5, QStringLiteral("7,13 €"));
    model.setTypedAmount(1, QStringLiteral("7,22"));
    model.setTypedAmount(2, QStringLiteral("сто"));
}

} // namespace

void CheckLinesModelTest::cellsReadTheSameWithoutTheModel()
{
    // The PDF writes each cell from its line and the amount typed for it, on a worker thread.
    QList<CheckLine> lines = eightLines();
    lines.append(line(QDate(2025, 12, 1), QDate(2025, 12, 31), Money::Zone::Night, u"Пренос"_s, 100, 270'000,
                      Money::Currency::Lev));
    // A point as the decimal sign, so the comparison also checks that cells are written with the
    // sign passed in.
    m_model->setLines(lines, u'.');
    typeFourAmounts(*m_model);
    // "27 лв." on the leva line, whole leva without cents, agrees with 27,00 лв.
    m_model->setTypedAmount(8, QStringLiteral("27 лв."));
    QList<QString> typed;
    for (int row = 0; row < m_model->rowCount(); ++row)
        typed << m_model->typedAmount(row);
    QCOMPARE(typed, m_model->typedAmounts());
    // compareLines and CheckLineCells::text work from the lines and typed texts alone. Every cell
    // and every row's verdict must match the model's.
    const Invoice::LineComparison comparison = Invoice::compareLines(lines, typed);
    for (int row = 0; row < m_model->rowCount(); ++row) {
        for (int column = 0; column < CheckLinesModel::ColumnCount; ++column)
            QCOMPARE(CheckLineCells::text(lines[row], typed[row], comparison.lines[row], column, u'.'),
                     m_model->text(row, column));
        QCOMPARE(comparison.lines[row].differs(), m_model->differingRows().contains(row));
    }
    QCOMPARE(comparison.differingLines(), m_model->differingRows());
    // Only the ten-cent row and the row of words differ; the one-cent row does not.
    QCOMPARE(m_model->differingRows(), QList<int>({1, 2}));
}

void CheckLinesModelTest::sampleRowsHoldEveryFormOfText_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("rows");
    // Eight lines: day, day, night, night, then the same again a month on.
    QTest::newRow("zones") << int(CheckLinesModel::ZoneName) << QList<int>{0, 2};
    QTest::newRow("dates, every one of the same form") << int(CheckLinesModel::First) << QList<int>{0};
    QTest::newRow("kWh of three digits, 300 and 120") << int(CheckLinesModel::Kwh) << QList<int>{0};
    // Row 0 shows 26,87 € and row 1 7,12 €: two whole digits and one.
    QTest::newRow("amounts of two whole digits and of one") << int(CheckLinesModel::Amount) << QList<int>{0, 1};
    QTest::newRow("typed amounts and none") << int(CheckLinesModel::OnInvoice) << QList<int>{0, 1, 2, 3, 5};
    // "0,00 €", "+0,10 €" in bold, "не е число" in bold, nothing, and "+0,01 €" not in bold.
    QTest::newRow("differences, in bold and not") << int(CheckLinesModel::Difference) << QList<int>{0, 1, 2, 3, 5};
}

void CheckLinesModelTest::sampleRowsHoldEveryFormOfText()
{
    QFETCH(int, column);
    QFETCH(QList<int>, rows);
    m_model->setLines(eightLines(), u',');
    typeFourAmounts(*m_model);
    // After clear() there is no line, so no row is sampled.
    QCOMPARE(m_model->sampleRows(column), rows);
    m_model->clear();
    QVERIFY(m_model->sampleRows(column).isEmpty());
}

QTEST_MAIN(CheckLinesModelTest)
#include "tst_checklinesmodel.moc"
