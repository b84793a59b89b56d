/*
 * Checks the price list window's two models under QAbstractItemModelTester, which stops a test at
 * the first broken model rule. Each test starts from the same four-line price list, which loads as
 * three periods, newest first. The component model is built over the period model, so it follows
 * every change there: the period it shows moves with insertions and is dropped on removal or
 * reload. Edits anywhere raise the period model's edited signal, but loading does not.
 */
#include "invoice/ui/pricelistmodels.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The price list window's two models, watched by QAbstractItemModelTester while they are
// filled, edited, given and robbed of rows and emptied: the periods with their texts, the
// cells typed and those that follow, and the components of the period shown.

using namespace Qt::StringLiterals;

namespace {

// Four lines but three periods, since the two lines with the same date and a component name become
// one period with two components, while the lines without a name are one-line periods.
const QByteArray file = u"2025-07-01;0,27;0,16;Ц-25\r\n"
                        "2026-01-01;Електрическа енергия;0,0896;0,0512;без ДДС;Решение Ц-1\r\n"
                        "2026-01-01;Пренос;0,0162;0,0162;без ДДС\r\n"
                        "2026-07-01;0,15;0,085\r\n"_s.toUtf8();

} // namespace

class PriceListModelsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void periodsShowTheirTexts_data();
    void periodsShowTheirTexts();
    void longNoteShownShortWithItsWholeTextKept();
    void componentChangesItsPeriodsSum();
    void oneLinePriceTypedInTheRowIsItsComponents();
    void periodsAndComponentsAddedAndRemoved();
    void emptiedAndFilledAgain();

private:
    // Both helpers read the display role, so they see the shortened or summed text and not what
    // was typed.
    QString text(int row, int column) { return m_periods->index(row, column).data().toString(); }
    QString componentText(int row, int column) { return m_components->index(row, column).data().toString(); }

    std::unique_ptr<PricePeriodModel> m_periods;
    std::unique_ptr<PriceComponentModel> m_components;
    std::unique_ptr<QAbstractItemModelTester> m_periodTester;
    std::unique_ptr<QAbstractItemModelTester> m_componentTester;
};

// Runs before every test, so each test gets fresh models and testers and the spies it sets up
// count only its own steps.
void PriceListModelsTest::init()
{
    m_periods = std::make_unique<PricePeriodModel>();
    m_components = std::make_unique<PriceComponentModel>(m_periods.get());
    // The testers are attached before load so that the reset signals from loading are checked too.
    m_periodTester = std::make_unique<QAbstractItemModelTester>(m_periods.get(),
                                                                QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_componentTester = std::make_unique<QAbstractItemModelTester>(
        m_components.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_periods->load(Invoice::parsePriceList(file).rows);
}

// Tears down in reverse order of creation: testers before the models they watch, and the component
// model before the period model it was given.
void PriceListModelsTest::cleanup()
{
    m_componentTester.reset();
    m_periodTester.reset();
    m_components.reset();
    m_periods.reset();
}

// Rows follow the newest-first order, so row 0 is the last line of the file and row 2 the first.
void PriceListModelsTest::periodsShowTheirTexts_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("pricesTyped");
    // A line with no VAT text shows "с ДДС", and a line with no note shows an empty note.
    QTest::newRow("one-line, euro") << 0 << QStringList{u"01.07.2026"_s, u"0,15"_s, u"0,085"_s, u"с ДДС"_s, u"€"_s, {}}
                                    << true;
    // Day 0,0896 + 0,0162 = 0,1058 and night 0,0512 + 0,0162 = 0,0674, the sums of its two
    // components.
    QTest::newRow("components") << 1
                                << QStringList{u"01.01.2026"_s, u"0,1058"_s, u"0,0674"_s, u"без ДДС"_s, u"€"_s,
                                               u"Решение Ц-1"_s}
                                << false;
    QTest::newRow("one-line, leva") << 2
                                    << QStringList{u"01.07.2025"_s, u"0,27"_s, u"0,16"_s, u"с ДДС"_s, u"лв."_s,
                                                   u"Ц-25"_s}
                                    << true;
}

void PriceListModelsTest::periodsShowTheirTexts()
{
    QFETCH(int, row);
    QFETCH(QStringList, texts);
    QFETCH(bool, pricesTyped);
    QCOMPARE(m_periods->rowCount(), 3);
    QStringList shown;
    // Collects every column's text so that one comparison covers the whole row.
    for (int column = 0; column < PricePeriodModel::ColumnCount; ++column)
        shown << text(row, column);
    QCOMPARE(shown, texts);
    for (const int column : {int(PricePeriodModel::From), int(PricePeriodModel::Vat), int(PricePeriodModel::Note)})
        QVERIFY(m_periods->flags(m_periods->index(row, column)) & Qt::ItemIsEditable);
    QVERIFY(!(m_periods->flags(m_periods->index(row, PricePeriodModel::Currency)) & Qt::ItemIsEditable));
    for (const int column : {int(PricePeriodModel::Day), int(PricePeriodModel::Night)}) {
        const QModelIndex price = m_periods->index(row, column);
        // Day and night can be typed only in one-line periods, because a period with components
        // shows their sums there.
        QCOMPARE(bool(m_periods->flags(price) & Qt::ItemIsEditable), pricesTyped);
        QCOMPARE(price.data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    }
    // Only the price columns are aligned right; the date column gives no alignment at all.
    QVERIFY(!m_periods->index(row, PricePeriodModel::From).data(Qt::TextAlignmentRole).isValid());
    QCOMPARE(m_periods->index(row, PricePeriodModel::Note).data(Qt::ToolTipRole).toString(), texts.constLast());
    QCOMPARE(m_periods->headerData(PricePeriodModel::Currency, Qt::Horizontal).toString(), u"Валута"_s);
}

void PriceListModelsTest::longNoteShownShortWithItsWholeTextKept()
{
    const QModelIndex note = m_periods->index(0, PricePeriodModel::Note);
    QSignalSpy edited(m_periods.get(), &PricePeriodModel::edited);
    // A line break and 5000 characters, far beyond both the shown text and the tooltip.
    const QString whole = u"Решение\n"_s + QString(5000, u'ц');
    QVERIFY(m_periods->setData(note, whole));
    QCOMPARE(edited.size(), 1);
    QVERIFY(m_periods->isLongNote(0));
    QCOMPARE(note.data(Qt::EditRole).toString(), whole);
    const QString shown = note.data().toString();
    // In the shown text the line break has become a space.
    QVERIFY(shown.startsWith(u"Решение ццц"_s));
    QVERIFY(shown.endsWith(u'…'));
    QVERIFY(shown.size() < 300);
    const QString tip = note.data(Qt::ToolTipRole).toString();
    // The tooltip keeps the line break and is cut to a bound, while the edit role keeps all of it.
    QVERIFY(tip.startsWith(u"Решение\nццц"_s));
    QVERIFY(tip.size() < 2100);
    // The same note again is no edit.
    QVERIFY(m_periods->setData(note, whole));
    QCOMPARE(edited.size(), 1);
    // A short note clears the long-note state again.
    QVERIFY(m_periods->setData(note, u"къса"_s));
    QVERIFY(!m_periods->isLongNote(0));
}

void PriceListModelsTest::componentChangesItsPeriodsSum()
{
    // Period 1 is the one with two components.
    m_components->show(1);
    QCOMPARE(m_components->rowCount(), 2);
    QCOMPARE(componentText(1, PriceComponentModel::Name), u"Пренос"_s);
    QCOMPARE(m_components->index(1, PriceComponentModel::Day).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    QSignalSpy changed(m_periods.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy edited(m_periods.get(), &PricePeriodModel::edited);
    QVERIFY(m_components->setData(m_components->index(1, PriceComponentModel::Day), u"0,02"_s));
    QCOMPARE(componentText(1, PriceComponentModel::Day), u"0,02"_s);
    // The period's day sum follows the component: 0,0896 + 0,02 = 0,1096.
    QCOMPARE(text(1, PricePeriodModel::Day), u"0,1096"_s);
    QCOMPARE(edited.size(), 1);
    QVERIFY(!changed.isEmpty());
    const QModelIndex from = changed.constLast().at(0).toModelIndex();
    const QModelIndex to = changed.constLast().at(1).toModelIndex();
    QCOMPARE(from.row(), 1);
    // The period model must report the changed sum itself, with a range that covers the day column
    // of row 1.
    QVERIFY(from.column() <= PricePeriodModel::Day && to.column() >= PricePeriodModel::Day);
    // No price, no sum.
    QVERIFY(m_components->setData(m_components->index(0, PriceComponentModel::Night), u"две"_s));
    QCOMPARE(text(1, PricePeriodModel::Night), QString());
    // The period below an added one keeps its components shown.
    m_periods->addPeriod(QDate(2026, 9, 1));
    // The new period sorts above the shown one, which moves from row 1 to row 2 with its
    // components.
    QCOMPARE(m_components->period(), 2);
    QCOMPARE(componentText(0, PriceComponentModel::Night), u"две"_s);
}

void PriceListModelsTest::oneLinePriceTypedInTheRowIsItsComponents()
{
    m_components->show(0);
    QSignalSpy componentChanged(m_components.get(), &QAbstractItemModel::dataChanged);
    // In a one-line period, a price typed in the row goes to its single unnamed component, with
    // one dataChanged from the component model.
    QVERIFY(m_periods->setData(m_periods->index(0, PricePeriodModel::Day), u"0,16"_s));
    QCOMPARE(componentText(0, PriceComponentModel::Day), u"0,16"_s);
    QCOMPARE(componentChanged.size(), 1);
    // Named, the period's prices are its components' sums, no longer typed in its row.
    QVERIFY(m_components->setData(m_components->index(0, PriceComponentModel::Name), u"Енергия"_s));
    QVERIFY(!(m_periods->flags(m_periods->index(0, PricePeriodModel::Day)) & Qt::ItemIsEditable));
    // setData still returns true, but the typed price is ignored and the sum stays 0,16.
    QVERIFY(m_periods->setData(m_periods->index(0, PricePeriodModel::Day), u"0,3"_s));
    QCOMPARE(text(0, PricePeriodModel::Day), u"0,16"_s);
    // The date typed changes the currency with it.
    QSignalSpy periodChanged(m_periods.get(), &QAbstractItemModel::dataChanged);
    // The currency depends on the date, so the changed range must reach the currency column.
    QVERIFY(m_periods->setData(m_periods->index(0, PricePeriodModel::From), u"01.12.2025"_s));
    QCOMPARE(text(0, PricePeriodModel::Currency), u"лв."_s);
    QCOMPARE(periodChanged.constLast().at(1).toModelIndex().column(), int(PricePeriodModel::Currency));
    QVERIFY(m_periods->setData(m_periods->index(0, PricePeriodModel::From), u"не е дата"_s));
    // With no readable date there is no currency either.
    QCOMPARE(text(0, PricePeriodModel::Currency), QString());
    QVERIFY(m_periods->setData(m_periods->index(0, PricePeriodModel::Vat), u"без ДДС"_s));
    QCOMPARE(text(0, PricePeriodModel::Vat), u"без ДДС"_s);
}

void PriceListModelsTest::periodsAndComponentsAddedAndRemoved()
{
    QSignalSpy edited(m_periods.get(), &PricePeriodModel::edited);
    // The newest date goes to row 0, and the period is given the day price of the row it now sits
    // above.
    QCOMPARE(m_periods->addPeriod(QDate(2026, 9, 1)), 0);
    QCOMPARE(m_periods->rowCount(), 4);
    QCOMPARE(text(0, PricePeriodModel::From), u"01.09.2026"_s);
    QCOMPARE(text(0, PricePeriodModel::Day), u"0,15"_s);
    m_components->show(0);
    // A one-line period already holds one unnamed component, so adding one makes two.
    m_components->addComponent();
    QCOMPARE(m_components->rowCount(), 2);
    QCOMPARE(componentText(1, PriceComponentModel::Name), QString());
    QCOMPARE(text(0, PricePeriodModel::Day), QString()); // the new component has no price yet
    m_components->removeComponents({0, 1});
    QCOMPARE(m_components->rowCount(), 0);
    m_components->addComponent();
    QCOMPARE(m_components->rowCount(), 1);

    // A regulated period goes among the others by its date.
    Invoice::PriceRow read = Invoice::PriceRow::oneLine(QDate(2026, 3, 1), {}, {});
    // Between the added period and the two older ones the read period's date puts it at row 2 of
    // four.
    QCOMPARE(m_periods->addRead(read), 2);
    QCOMPARE(text(2, PricePeriodModel::From), u"01.03.2026"_s);

    // Removing the period shown shows none.
    m_periods->removePeriods({2, 0});
    QCOMPARE(m_periods->rowCount(), 3);
    QCOMPARE(m_components->period(), -1);
    QCOMPARE(m_components->rowCount(), 0);
    QCOMPARE(text(0, PricePeriodModel::From), u"01.07.2026"_s);
    // At least one edited signal for each add or remove above.
    QVERIFY(edited.size() >= 6);
}

void PriceListModelsTest::emptiedAndFilledAgain()
{
    m_components->show(1);
    QSignalSpy edited(m_periods.get(), &PricePeriodModel::edited);
    // Emptying the period model also leaves the component model with no period and no rows.
    m_periods->load({});
    QCOMPARE(m_periods->rowCount(), 0);
    QCOMPARE(m_components->period(), -1);
    QCOMPARE(m_components->rowCount(), 0);
    m_periods->load(Invoice::parsePriceList(file).rows);
    QCOMPARE(m_periods->rowCount(), 3);
    m_components->show(1);
    QCOMPARE(m_components->rowCount(), 2);
    // Removing the period shown empties the component model as reloading did.
    m_periods->removePeriods({0, 1, 2});
    QCOMPARE(m_periods->rowCount(), 0);
    QCOMPARE(m_components->rowCount(), 0);
    // Loading is no edit; removing is.
    QCOMPARE(edited.size(), 1);
}

QTEST_GUILESS_MAIN(PriceListModelsTest)
#include "tst_pricelistmodels.moc"
