#include "invoice/ui/checklinesmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

#include <memory>

// The check's lines as a model, watched by QAbstractItemModelTester while they are filled,
// sorted through a proxy, edited in "По фактура", worked out again and emptied.

using Invoice::CheckLine;
using Money::Decimal;

namespace {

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
    const QDate a(2026, 6, 1), b(2026, 6, 30), c(2026, 7, 1), d(2026, 7, 15);
    QList<CheckLine> lines;
    for (const auto &[first, last] : {std::pair{a, b}, std::pair{c, d}}) {
        for (const Money::Zone zone : {Money::Zone::Day, Money::Zone::Night}) {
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

private:
    std::unique_ptr<CheckLinesModel> m_model;
    std::unique_ptr<QSortFilterProxyModel> m_sorted;
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    std::unique_ptr<QAbstractItemModelTester> m_sortedTester;
};

void CheckLinesModelTest::init()
{
    m_model = std::make_unique<CheckLinesModel>();
    m_sorted = std::make_unique<QSortFilterProxyModel>();
    m_sorted->setSourceModel(m_model.get());
    m_modelTester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_sortedTester = std::make_unique<QAbstractItemModelTester>(
        m_sorted.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
}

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

    for (int column = 0; column < m_sorted->columnCount(); ++column) {
        m_sorted->sort(column, Qt::AscendingOrder);
        m_sorted->sort(column, Qt::DescendingOrder);
    }

    // Sorted by the amount, the household types the invoice's amounts through the proxy.
    m_sorted->sort(CheckLinesModel::Amount, Qt::DescendingOrder);
    QSignalSpy typed(m_model.get(), &CheckLinesModel::typedAmountsChanged);
    const int first = m_sorted->mapFromSource(m_model->index(0, 0)).row();
    QCOMPARE(m_sorted->index(first, CheckLinesModel::Amount).data().toString(), QStringLiteral("26,87 €")); // 300 × 0,08955
    QVERIFY(m_sorted->setData(m_sorted->index(first, CheckLinesModel::OnInvoice), QStringLiteral("26,90")));
    QCOMPARE(typed.count(), 1);
    QCOMPARE(m_sorted->index(first, CheckLinesModel::Difference).data().toString(), QStringLiteral("+0,03 €"));
    QVERIFY(m_sorted->setData(m_sorted->index(7, CheckLinesModel::OnInvoice), QStringLiteral("сто")));
    QCOMPARE(m_sorted->index(7, CheckLinesModel::Difference).data().toString(), QStringLiteral("не е число"));
    QCOMPARE(m_model->differingRows().size(), 2);
    QVERIFY(m_model->differingRows().contains(0));

    // Sorted by what was typed, then cleared of it: the proxy moves the rows as they change.
    m_sorted->sort(CheckLinesModel::OnInvoice, Qt::DescendingOrder);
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
    m_model->setTypedAmount(0, QStringLiteral("26,87"));
    m_model->setTypedAmount(3, QStringLiteral("2,85"));
    m_model->setTypedAmount(4, QStringLiteral("26,87"));
    QVERIFY(m_model->differingRows().isEmpty());

    // A day reading changed: the day lines' kWh and amounts change, each typed amount stays
    // with its line's sub-period, zone and component.
    m_model->setLines(eightLines(310), u',');
    QCOMPARE(m_model->typedAmount(0), QStringLiteral("26,87"));
    QCOMPARE(m_model->index(0, CheckLinesModel::Difference).data().toString(), QStringLiteral("-0,89 €"));
    QCOMPARE(m_model->typedAmount(3), QStringLiteral("2,85"));
    QCOMPARE(m_model->typedAmount(4), QStringLiteral("26,87"));
    QCOMPARE(m_model->differingRows(), QList<int>({0, 4}));

    // The period ends before its second sub-period: those lines and their amounts are gone.
    QList<CheckLine> firstHalf = eightLines(310);
    firstHalf.resize(4);
    m_model->setLines(firstHalf, u',');
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(m_model->differingRows(), QList<int>({0}));
}

QTEST_MAIN(CheckLinesModelTest)
#include "tst_checklinesmodel.moc"
