/*
 * Tests the regulated prices built in for each Area. For every area it checks that the list reads
 * whole with its two periods, and gives each period's components, decision note and day and night
 * sums. It checks that the national components match across areas and that takeRegulated adds only
 * the periods a household's list lacks and says when the newest is over a year old. It ends with a
 * full invoice check on the south-east prices. The helpers in the anonymous namespace turn lists
 * into dates and texts, so a failed comparison shows what differs.
 */
#include "checkperiods.h"
#include "invoice/invoicecheck.h"
#include "invoice/regulatedprices.h"

#include <QTest>

using namespace Invoice;
using Money::Decimal;
using Money::Zone;

// Registers Invoice::Area with the meta-type system so it can be a column of the data-driven tests
// below; QTest::addColumn<Area> needs it.
Q_DECLARE_METATYPE(Invoice::Area)

namespace {

const QString energy = QStringLiteral("Електрическа енергия");
const QString transmissionAccess = QStringLiteral("Достъп до електропреносната мрежа");
const QString transmissionTransfer = QStringLiteral("Пренос през електропреносната мрежа");
const QString distributionAccess = QStringLiteral("Достъп до електроразпределителната мрежа");
const QString distributionTransfer = QStringLiteral("Пренос през електроразпределителната мрежа");
// The five components in the order each built-in period lists them. periodsAndTheirSums compares
// against this whole list and worksTheSouthEastExampleOut indexes it with i % 5, so reordering it
// breaks both.
const QStringList componentNames{energy, transmissionAccess, transmissionTransfer, distributionAccess,
                                 distributionTransfer};

// The two dates each area's built-in list starts a period on, in that order.
const QDate january2026(2026, 1, 1);
const QDate july2026(2026, 7, 1);

// Money to the cent as the check shows it.
QString cents(Decimal amount)
{
    // Two decimals with a comma, so 61.5 reads "61,50" and compares as text with the figures
    // below.
    return amount.toString(u',', 2);
}

// The period that starts exactly on `from`, or nullptr. The pointer points into `list`, so it is
// valid only while that list lives, as each caller keeps it.
const PriceRow *rowOn(const PriceList &list, QDate from)
{
    for (const PriceRow &row : list.rows) {
        if (row.from == from)
            return &row;
    }
    return nullptr;
}

// The callers join these texts with newlines, so a list that should be empty fails with its lines
// shown.
QStringList texts(const QList<KeptLine> &lines)
{
    QStringList all;
    for (const KeptLine &line : lines)
        all << line.text;
    return all;
}

// The start dates in the list's own order, so a comparison also checks the order of the periods.
QList<QDate> datesOf(const QList<PriceRow> &rows)
{
    QList<QDate> dates;
    for (const PriceRow &row : rows)
        dates << row.from;
    return dates;
}

} // namespace

class RegulatedPricesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyAreaReadsWhole();
    void periodsAndTheirSums_data();
    void periodsAndTheirSums();
    void nationalPricesAreTheSameInEveryArea();
    void takesTheDatesTheListDoesNotHold_data();
    void takesTheDatesTheListDoesNotHold();
    void saysWhenTheNewestIsOverAYearOld_data();
    void saysWhenTheNewestIsOverAYearOld();
    void worksTheSouthEastExampleOut();
};

// For every area, the built-in list must read with no kept or superseded line and without falling
// back to CP1251. It must hold exactly the periods of 01.01.2026 and 01.07.2026.
void RegulatedPricesTest::everyAreaReadsWhole()
{
    QStringList names;
    for (const Area area : areas) {
        const QString name = areaName(area);
        names << name;
        const PriceList list = regulatedPrices(area);
        QCOMPARE(texts(list.kept).join(u'\n'), QString());
        QCOMPARE(texts(list.superseded).join(u'\n'), QString());
        QVERIFY(!list.readAsCp1251);
        QCOMPARE(datesOf(list.rows), (QList<QDate>{january2026, july2026}));
    }
    // Each area must have a name of its own: after duplicates are removed, the count must still
    // equal the number of areas.
    names.removeDuplicates();
    QCOMPARE(names.size(), qsizetype(areas.size()));
}

void RegulatedPricesTest::periodsAndTheirSums_data()
{
    QTest::addColumn<Area>("area");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("night");

    const QString c25 = QStringLiteral("Решение Ц-25 от 01.07.2025, в евро от 01.01.2026");
    const QString c13 = QStringLiteral("Решение Ц-13 от 01.07.2026");
    // Each row gives an area's period with its decision note and the day and night totals of its
    // components to five decimals, as row->price gives them.
    QTest::newRow("west 01.01.2026") << Area::West << january2026 << c25 << QStringLiteral("0,12478") << QStringLiteral("0,07381");
    QTest::newRow("west 01.07.2026") << Area::West << july2026 << c13 << QStringLiteral("0,12854") << QStringLiteral("0,07660");
    QTest::newRow("south-east 01.01.2026") << Area::SouthEast << january2026 << c25 << QStringLiteral("0,12489") << QStringLiteral("0,07392");
    QTest::newRow("south-east 01.07.2026") << Area::SouthEast << july2026 << c13 << QStringLiteral("0,12882") << QStringLiteral("0,07688");
    QTest::newRow("north-east 01.01.2026") << Area::NorthEast << january2026 << c25 << QStringLiteral("0,12616") << QStringLiteral("0,07519");
    QTest::newRow("north-east 01.07.2026") << Area::NorthEast << july2026 << c13 << QStringLiteral("0,12927") << QStringLiteral("0,07733");
}

void RegulatedPricesTest::periodsAndTheirSums()
{
    QFETCH(Area, area);
    QFETCH(QDate, from);
    QFETCH(QString, decision);
    QFETCH(QString, day);
    QFETCH(QString, night);

    // Each call builds the area's list anew; the pointer from rowOn is used only while `list`
    // lives in this scope.
    const PriceList list = regulatedPrices(area);
    const PriceRow *row = rowOn(list, from);
    QVERIFY(row);
    QVERIFY(!row->withVat);
    QCOMPARE(row->note(), decision);
    QStringList names;
    for (const PriceComponent &component : row->components) {
        names << component.name;
        // The networks charge one price for both zones; only the energy's differ.
        if (component.name != energy)
            QCOMPARE(component.day, component.night);
        // The decision is the period's note, on its first line alone.
        if (&component != &row->components.constFirst())
            QCOMPARE(component.note, QString());
    }
    QCOMPARE(names, componentNames);
    // A missing price becomes a default Decimal, whose text then fails the comparison instead of
    // the test reading an empty optional.
    QCOMPARE(row->price(Zone::Day).value_or(Decimal()).toString(u',', 5), day);
    QCOMPARE(row->price(Zone::Night).value_or(Decimal()).toString(u',', 5), night);
}

void RegulatedPricesTest::nationalPricesAreTheSameInEveryArea()
{
    // The energy and the transmission network are the country's; only the distribution differs.
    const PriceList west = regulatedPrices(Area::West);
    for (const Area area : {Area::SouthEast, Area::NorthEast}) {
        const PriceList other = regulatedPrices(area);
        QCOMPARE(other.rows.size(), west.rows.size());
        for (qsizetype i = 0; i < west.rows.size(); ++i) {
            QCOMPARE(other.rows[i].from, west.rows[i].from);
            // Only the first three components, energy and the two transmission ones, are compared;
            // mid(0, 3) relies on the order periodsAndTheirSums checks.
            QCOMPARE(other.rows[i].components.mid(0, 3), west.rows[i].components.mid(0, 3));
        }
    }
}

void RegulatedPricesTest::takesTheDatesTheListDoesNotHold_data()
{
    QTest::addColumn<Area>("area");
    QTest::addColumn<QList<QDate>>("held");
    QTest::addColumn<QList<QDate>>("added");
    QTest::addColumn<QList<QDate>>("left");

    // `held` holds the dates the household's list already has, `added` the built-in periods
    // takeRegulated brings in, and `left` the built-in dates it leaves alone because they are
    // held. An empty list takes both periods; holding 01.07.2026 takes only January's.
    QTest::newRow("empty list") << Area::SouthEast << QList<QDate>() << QList<QDate>{january2026, july2026}
                                << QList<QDate>();
    QTest::newRow("holds 01.07.2026") << Area::West << QList<QDate>{july2026} << QList<QDate>{january2026}
                                      << QList<QDate>{july2026};
    // Other dates and an order unlike the built-in one do not matter: `left` comes out in the
    // built-in order, 01.01 before 01.07.
    QTest::newRow("holds both among others")
        << Area::NorthEast << QList<QDate>{QDate(2025, 7, 1), july2026, QDate(2026, 3, 1), january2026}
        << QList<QDate>() << QList<QDate>{january2026, july2026};
    // Only an exact date counts as held: 02.01.2026, 30.06.2026 and an invalid date match neither
    // period, so both are added.
    QTest::newRow("other dates and one typed wrong")
        << Area::NorthEast << QList<QDate>{QDate(2026, 1, 2), QDate(), QDate(2026, 6, 30)}
        << QList<QDate>{january2026, july2026} << QList<QDate>();
}

void RegulatedPricesTest::takesTheDatesTheListDoesNotHold()
{
    QFETCH(Area, area);
    QFETCH(QList<QDate>, held);
    QFETCH(QList<QDate>, added);
    QFETCH(QList<QDate>, left);

    // The third argument is the day of the taking; only saysWhenTheNewestIsOverAYearOld varies it.
    const RegulatedTaking taking = takeRegulated(area, held, QDate(2026, 12, 14));
    QCOMPARE(datesOf(taking.added), added);
    QCOMPARE(taking.left, left);
    // Each added period is the built-in one whole: every component, without VAT, its decision.
    const PriceList builtIn = regulatedPrices(area);
    // Each added period must equal the built-in one with the same start date, component by
    // component.
    for (const PriceRow &row : taking.added) {
        const PriceRow *same = rowOn(builtIn, row.from);
        QVERIFY(same);
        QCOMPARE(row.components, same->components);
        QCOMPARE(row.withVat, same->withVat);
    }
}

void RegulatedPricesTest::saysWhenTheNewestIsOverAYearOld_data()
{
    QTest::addColumn<int>("daysAfterAYear");
    QTest::addColumn<bool>("mayBeOutdated");

    // daysAfterAYear counts from the anniversary of the newest period's start. −365 falls on about
    // the day it came into force, 0 on the anniversary itself, which still counts as current, and
    // 1 on the first day it may be outdated.
    QTest::newRow("in force today") << -365 << false;
    QTest::newRow("a year to the day") << 0 << false;
    QTest::newRow("a year and a day") << 1 << true;
    QTest::newRow("years later") << 1000 << true;
}

void RegulatedPricesTest::saysWhenTheNewestIsOverAYearOld()
{
    QFETCH(int, daysAfterAYear);
    QFETCH(bool, mayBeOutdated);

    for (const Area area : areas) {
        // newest() is dereferenced at once; every area has two periods, as everyAreaReadsWhole
        // checks.
        const QDate newest = regulatedPrices(area).newest()->from;
        // The list holds only the newest date, and "today" is set from that date, so the test
        // stays right whatever the built-in dates are.
        const RegulatedTaking taking = takeRegulated(area, {newest}, newest.addYears(1).addDays(daysAfterAYear));
        QCOMPARE(taking.newest, newest);
        QCOMPARE(taking.mayBeOutdated, mayBeOutdated);
    }
}

void RegulatedPricesTest::worksTheSouthEastExampleOut()
{
    // South-east, 09.01.2026 to 10.02.2026, day 12000 → 12380, night 6000 → 6190: all at the
    // prices of 01.01.2026.
    const CheckResult result = checkInvoice(regulatedPrices(Area::SouthEast),
                                            period(QDate(2026, 1, 9), QDate(2026, 2, 10), 12000, 12380, 6000, 6190));
    QVERIFY(result.ok);
    const Check &check = result.check;
    // 380 = 12380 − 12000 and 190 = 6190 − 6000. No price changes inside the period, so each
    // zone's consumption is on lines of one period.
    QCOMPARE(check.dayKwh, 380);
    QCOMPARE(check.nightKwh, 190);
    // Ten lines: the five components by day, then the same five by night.
    QCOMPARE(check.lines.size(), 10);
    // By day, 380 kWh × 0,12489 = 47,46 €, and the five day amounts add to 47,46. By night, 190 ×
    // 0,07392 = 14,04 €, which the five night amounts add to.
    const QStringList amounts{QStringLiteral("34,03"), QStringLiteral("0,07"), QStringLiteral("2,89"),
                              QStringLiteral("1,59"),  QStringLiteral("8,88"), QStringLiteral("7,33"),
                              QStringLiteral("0,03"),  QStringLiteral("1,44"), QStringLiteral("0,80"),
                              QStringLiteral("4,44")};
    for (qsizetype i = 0; i < check.lines.size(); ++i) {
        const CheckLine &line = check.lines[i];
        QCOMPARE(line.zone, i < 5 ? Zone::Day : Zone::Night);
        QCOMPARE(line.component, componentNames[i % 5]);
        QCOMPARE(line.priceFrom, january2026);
        QVERIFY(!line.withVat);
        QCOMPARE(cents(line.amount), amounts[i]);
    }
    // 61,50 = 47,46 + 14,04. The prices are without VAT, so the VAT of 12,30 is added on top to
    // give 73,80.
    QCOMPARE(cents(check.taxableValue), QStringLiteral("61,50"));
    QCOMPARE(cents(check.vat), QStringLiteral("12,30"));
    QCOMPARE(cents(check.priceWithVat), QStringLiteral("73,80"));
}

QTEST_GUILESS_MAIN(RegulatedPricesTest)
#include "tst_regulatedprices.moc"
