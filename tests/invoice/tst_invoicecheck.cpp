/*
 * Checks checkInvoice and the steps it builds on against hand-worked bills. A price list parsed
 * from semicolon rows divides the billed days at each price change inside them, and at 1 January
 * 2026. Each zone's consumption is shared over the parts, priced, converted from leva where
 * needed, totalled with VAT and compared with an invoice total. Rows build a CheckInput with
 * period() and the with... helpers, and the describe functions turn lines, totals and problems
 * into one text, so one QCOMPARE shows every figure. Further slots cover refusals and their order,
 * the bounds on length and divisions, divisionDays, readReading and billedDays.
 */
#include "invoice/invoicecheck.h"
#include "checkperiods.h"

#include <QTest>

#include <cstdlib>
#include <functional>
#include <limits>

using namespace Invoice;
using Money::Currency;
using Money::Decimal;
using Money::Zone;

// Registered so a whole CheckInput can be a QTest data column.
Q_DECLARE_METATYPE(Invoice::CheckInput)

namespace {

// Takes day, month, year so rows read as the dates are printed, and hands them to QDate in its
// year-first order.
QDate date(int day, int month, int year)
{
    return QDate(year, month, day);
}

// From 1 January 2026 day 0,14 and night 0,08 €; from 1 July 2026 0,15 and 0,085 €.
const QByteArray prices2026("2026-01-01;0,14;0,08\n2026-07-01;0,15;0,085\n");
// A leva row, then the two euro rows of January 2026.
const QByteArray threeParts("2025-07-01;0,27;0,16\n2026-01-01;0,14;0,08\n2026-01-11;0,15;0,085\n");
// Rows on 1 January, 1 March and 1 April 2026, so a period from mid-February to mid-April has two
// divisions.
const QByteArray twoChanges("2026-01-01;0,14;0,08\n2026-03-01;0,145;0,082\n2026-04-01;0,15;0,085\n");
// The 2025 leva row followed by the January 2026 euro row, for periods across the change of
// currency.
const QByteArray levaAndEuro("2025-07-01;0,27;0,16\n2026-01-01;0,14;0,08\n");

// `count` rows, one on the first of each month from January 2000.
QByteArray monthlyPrices(int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += QDate(2000, 1, 1).addMonths(i).toString(Qt::ISODate).toLatin1() + ";0,2;0,1\n";
    return list;
}

// The period of the first worked example: 10.06.2026 to 10.07.2026, day 1000 → 1300,
// night 500 → 650.
CheckInput juneToJuly()
{
    return period(date(10, 6, 2026), date(10, 7, 2026), 1000, 1300, 500, 650);
}

CheckInput withSelfReading(CheckInput input, QDate on, std::optional<qint64> day, std::optional<qint64> night)
{
    // Self-readings are appended, so two calls add two entries in the order given; nullopt marks a
    // zone left empty.
    input.selfReadings.append({on, day, night});
    return input;
}

CheckInput withMeterChange(CheckInput input, QDate on, MeterSwap day, MeterSwap night)
{
    // Replaces any meter change already set. day and night are each a MeterSwap of the old meter's
    // final reading and the new meter's first, as the meter-change rows below use them.
    input.meterChange = MeterChange{on, day, night};
    return input;
}

QString dayText(QDate day)
{
    // A null QDate gives an empty text here, which the problem descriptions rely on when they trim
    // away a missing date.
    return day.toString(u"dd.MM.yyyy");
}

QString currencyText(Currency currency)
{
    return currency == Currency::Lev ? QStringLiteral("лв.") : QStringLiteral("€");
}

QString describe(const CheckLine &line)
{
    // Reads as zone, first and last day, days, kWh, price, the row's currency and start day, the
    // amount in that currency, then in euro. A line priced in euro shows the same amount twice.
    return QStringLiteral("%1 %2-%3 %4d %5kWh x %6 %7 of %8 = %9 %7 = %10 €")
        .arg(line.zone == Zone::Day ? QStringLiteral("day") : QStringLiteral("night"), dayText(line.first),
             dayText(line.last))
        .arg(line.days)
        .arg(line.kwh)
        .arg(line.price.toString(u','), currencyText(line.currency), dayText(line.priceFrom),
             line.amount.toString(u',', 2), line.euro.toString(u',', 2));
}

QString describeLines(const Check &check)
{
    QStringList lines;
    for (const CheckLine &line : check.lines)
        lines << describe(line);
    return lines.join(u'\n');
}

QString describeTotals(const Check &check)
{
    // Totals as kWh counts, then price with VAT = taxable value + VAT; the meter change day is
    // added only when the check has one.
    QString text = QStringLiteral("%1d day %2 night %3 total %4 kWh; %5 = %6 + %7")
                       .arg(check.days)
                       .arg(check.dayKwh)
                       .arg(check.nightKwh)
                       .arg(check.totalKwh)
                       .arg(check.priceWithVat.toString(u',', 2), check.taxableValue.toString(u',', 2),
                            check.vat.toString(u',', 2));
    if (check.meterChange)
        text += QStringLiteral("; meter changed ") + dayText(*check.meterChange);
    return text;
}

QString zoneText(Zone zone)
{
    return zone == Zone::Day ? QStringLiteral("day") : QStringLiteral("night");
}

QString readingText(Reading reading)
{
    switch (reading) {
    case Reading::Old:
        return QStringLiteral("old");
    case Reading::New:
        return QStringLiteral("new");
    case Reading::Self:
        return QStringLiteral("self");
    case Reading::MeterFinal:
        return QStringLiteral("final");
    case Reading::MeterFirst:
        return QStringLiteral("first");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString describe(const CheckProblem &problem)
{
    const QString zone = zoneText(problem.zone);
    const QString reading = readingText(problem.reading);
    switch (problem.cause) {
    case CheckCause::None:
        return QStringLiteral("none");
    case CheckCause::MissingDate:
        return QStringLiteral("missing date");
    case CheckCause::PeriodNotForward:
        return QStringLiteral("period not forward");
    case CheckCause::PeriodTooLong:
        return QStringLiteral("period too long");
    case CheckCause::TooManyDivisions:
        return QStringLiteral("too many divisions");
    case CheckCause::DateDoesNotExist:
        return QStringLiteral("no such date");
    case CheckCause::ReadingTooLarge:
        // trimmed() drops the trailing blank left by a problem with no date, so a main reading
        // reads "night old" while a self-reading adds its day.
        return QStringLiteral("reading too large: %1 %2 %3").arg(zone, reading, dayText(problem.date)).trimmed();
    case CheckCause::MissingReading:
        return QStringLiteral("missing reading: %1 %2").arg(zone, reading);
    case CheckCause::ReadingBelowZero:
        return QStringLiteral("reading below zero: %1 %2 %3").arg(zone, reading, dayText(problem.date)).trimmed();
    case CheckCause::ReadingNotANumber:
        return QStringLiteral("reading not a number: %1 %2 %3").arg(zone, reading, dayText(problem.date)).trimmed();
    case CheckCause::ReadingNotWhole:
        return QStringLiteral("reading not whole: %1 %2 %3").arg(zone, reading, dayText(problem.date)).trimmed();
    case CheckCause::NewBelowOld:
        return QStringLiteral("new below old: %1").arg(zone);
    case CheckCause::MeterChangeOutsidePeriod:
        // With no meter date the text ends at "period", as the row without a date expects.
        return QStringLiteral("meter change outside period %1").arg(dayText(problem.date)).trimmed();
    case CheckCause::MeterReadingsOutOfOrder:
        return QStringLiteral("meter readings out of order: %1 %2").arg(zone, reading);
    case CheckCause::SelfReadingWithMeterChange:
        return QStringLiteral("self-reading with meter change");
    case CheckCause::SelfReadingNotAtChange:
        return QStringLiteral("self-reading not at a division: %1").arg(dayText(problem.date));
    case CheckCause::SelfReadingOutOfRange:
        return QStringLiteral("self-reading out of range: %1 %2").arg(zone, dayText(problem.date));
    case CheckCause::NoPriceOnFirstDay:
        return QStringLiteral("no price on %1").arg(dayText(problem.date));
    case CheckCause::TooLarge:
        return QStringLiteral("too large");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

QString agreementText(Agreement agreement)
{
    switch (agreement) {
    case Agreement::NoInvoiceTotal:
        return QStringLiteral("no invoice total");
    case Agreement::Same:
        return QStringLiteral("same");
    case Agreement::Rounding:
        return QStringLiteral("rounding");
    case Agreement::InvoiceMore:
        return QStringLiteral("invoice more");
    case Agreement::InvoiceLess:
        return QStringLiteral("invoice less");
    }
    return {};
}

} // namespace

class InvoiceCheckTest : public QObject
{
    Q_OBJECT

private slots:
    void billedDaysRunFromTheDayAfterTheOldReading_data();
    void billedDaysRunFromTheDayAfterTheOldReading();
    void calculates_data();
    void calculates();
    void worksComponentsOutAsTheInvoice_data();
    void worksComponentsOutAsTheInvoice();
    void comparesWithTheInvoice_data();
    void comparesWithTheInvoice();
    void invoiceInLevaJudgedInLeva_data();
    void invoiceInLevaJudgedInLeva();
    void refuses_data();
    void refuses();
    void divisionDays_data();
    void divisionDays();
    void partsAddUpToTheConsumption();
    void readsReadings_data();
    void readsReadings();
    void boundsHoldTheirLimits_data();
    void boundsHoldTheirLimits();
};

void InvoiceCheckTest::calculates_data()
{
    // The prices are parsed per row. lines is the text expected from describeLines and totals from
    // describeTotals, and every row must be worked out without a problem.
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<CheckInput>("input");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<QString>("totals");

    // The 30 billed days from 11.06 are cut at 01.07 into 20 and 10. The 300 day kWh share as 200
    // and 100, the 150 night kWh as 100 and 50. The totals fit prices that include VAT: 55,25 /
    // 1,2 gives the taxable 46,04, and VAT is the remaining 9,21.
    QTest::newRow("worked example: one change")
        << prices2026 << juneToJuly()
        << QStringLiteral("day 11.06.2026-30.06.2026 20d 200kWh x 0,14 € of 01.01.2026 = 28,00 € = 28,00 €\n"
                          "night 11.06.2026-30.06.2026 20d 100kWh x 0,08 € of 01.01.2026 = 8,00 € = 8,00 €\n"
                          "day 01.07.2026-10.07.2026 10d 100kWh x 0,15 € of 01.07.2026 = 15,00 € = 15,00 €\n"
                          "night 01.07.2026-10.07.2026 10d 50kWh x 0,085 € of 01.07.2026 = 4,25 € = 4,25 €")
        << QStringLiteral("30d day 300 night 150 total 450 kWh; 55,25 = 46,04 + 9,21");

    // A self-reading on the division day replaces the share by days. The day gives 1210 − 1000 =
    // 210 before it and 1300 − 1210 = 90 after; the night gives 90 and 60.
    QTest::newRow("worked example: self-reading")
        << prices2026 << withSelfReading(juneToJuly(), date(1, 7, 2026), 1210, 590)
        << QStringLiteral("day 11.06.2026-30.06.2026 20d 210kWh x 0,14 € of 01.01.2026 = 29,40 € = 29,40 €\n"
                          "night 11.06.2026-30.06.2026 20d 90kWh x 0,08 € of 01.01.2026 = 7,20 € = 7,20 €\n"
                          "day 01.07.2026-10.07.2026 10d 90kWh x 0,15 € of 01.07.2026 = 13,50 € = 13,50 €\n"
                          "night 01.07.2026-10.07.2026 10d 60kWh x 0,085 € of 01.07.2026 = 5,10 € = 5,10 €")
        << QStringLiteral("30d day 300 night 150 total 450 kWh; 55,20 = 46,00 + 9,20");

    // 31 days are cut into 10, 10 and 11, and kWh are shared by rounding the running total. Day
    // 100 × 10/31 = 32,3 → 32, then 100 × 20/31 = 64,5 → 65, so 33, and the rest is 35. Leva lines
    // give the leva amount first: 32 × 0,27 = 8,64 лв., shown as 4,42 €.
    QTest::newRow("worked example: three parts and a leva row")
        << threeParts << period(date(21, 12, 2025), date(21, 1, 2026), 2000, 2100, 1000, 1050)
        << QStringLiteral(
               "day 22.12.2025-31.12.2025 10d 32kWh x 0,27 лв. of 01.07.2025 = 8,64 лв. = 4,42 €\n"
               "night 22.12.2025-31.12.2025 10d 16kWh x 0,16 лв. of 01.07.2025 = 2,56 лв. = 1,31 €\n"
               "day 01.01.2026-10.01.2026 10d 33kWh x 0,14 € of 01.01.2026 = 4,62 € = 4,62 €\n"
               "night 01.01.2026-10.01.2026 10d 16kWh x 0,08 € of 01.01.2026 = 1,28 € = 1,28 €\n"
               "day 11.01.2026-21.01.2026 11d 35kWh x 0,15 € of 11.01.2026 = 5,25 € = 5,25 €\n"
               "night 11.01.2026-21.01.2026 11d 18kWh x 0,085 € of 11.01.2026 = 1,53 € = 1,53 €")
        << QStringLiteral("31d day 100 night 50 total 150 kWh; 18,41 = 15,34 + 3,07");

    // A period within one row's validity gives a single part per zone.
    QTest::newRow("no change in the period")
        << prices2026 << period(date(1, 2, 2026), date(3, 3, 2026), 100, 250, 50, 110)
        << QStringLiteral("day 02.02.2026-03.03.2026 30d 150kWh x 0,14 € of 01.01.2026 = 21,00 € = 21,00 €\n"
                          "night 02.02.2026-03.03.2026 30d 60kWh x 0,08 € of 01.01.2026 = 4,80 € = 4,80 €")
        << QStringLiteral("30d day 150 night 60 total 210 kWh; 25,80 = 21,50 + 4,30");

    // 59 days as 13, 31 and 15. By the same running rounding, day 100 gives 22, then 75 − 22 = 53
    // and 100 − 75 = 25; night 7 gives 2, 3 and 2.
    QTest::newRow("two changes")
        << twoChanges << period(date(15, 2, 2026), date(15, 4, 2026), 0, 100, 0, 7)
        << QStringLiteral("day 16.02.2026-28.02.2026 13d 22kWh x 0,14 € of 01.01.2026 = 3,08 € = 3,08 €\n"
                          "night 16.02.2026-28.02.2026 13d 2kWh x 0,08 € of 01.01.2026 = 0,16 € = 0,16 €\n"
                          "day 01.03.2026-31.03.2026 31d 53kWh x 0,145 € of 01.03.2026 = 7,69 € = 7,69 €\n"
                          "night 01.03.2026-31.03.2026 31d 3kWh x 0,082 € of 01.03.2026 = 0,25 € = 0,25 €\n"
                          "day 01.04.2026-15.04.2026 15d 25kWh x 0,15 € of 01.04.2026 = 3,75 € = 3,75 €\n"
                          "night 01.04.2026-15.04.2026 15d 2kWh x 0,085 € of 01.04.2026 = 0,17 € = 0,17 €")
        << QStringLiteral("59d day 100 night 7 total 107 kWh; 15,10 = 12,58 + 2,52");

    // A price change on the first billed day is no division: the whole period takes July's row.
    QTest::newRow("change on the first day")
        << prices2026 << period(date(30, 6, 2026), date(30, 7, 2026), 0, 100, 0, 40)
        << QStringLiteral("day 01.07.2026-30.07.2026 30d 100kWh x 0,15 € of 01.07.2026 = 15,00 € = 15,00 €\n"
                          "night 01.07.2026-30.07.2026 30d 40kWh x 0,085 € of 01.07.2026 = 3,40 € = 3,40 €")
        << QStringLiteral("30d day 100 night 40 total 140 kWh; 18,40 = 15,33 + 3,07");

    // The old reading's own day is not billed, so the row starting on it is simply the price in
    // force.
    QTest::newRow("change on the day of the old reading")
        << prices2026 << period(date(1, 7, 2026), date(31, 7, 2026), 0, 100, 0, 40)
        << QStringLiteral("day 02.07.2026-31.07.2026 30d 100kWh x 0,15 € of 01.07.2026 = 15,00 € = 15,00 €\n"
                          "night 02.07.2026-31.07.2026 30d 40kWh x 0,085 € of 01.07.2026 = 3,40 € = 3,40 €")
        << QStringLiteral("30d day 100 night 40 total 140 kWh; 18,40 = 15,33 + 3,07");

    // A change on the last billed day makes a one-day part: 300 kWh over 30 days give 290 for the
    // first 29 and 10 for the last.
    QTest::newRow("change on the last day")
        << prices2026 << period(date(1, 6, 2026), date(1, 7, 2026), 0, 300, 0, 30)
        << QStringLiteral("day 02.06.2026-30.06.2026 29d 290kWh x 0,14 € of 01.01.2026 = 40,60 € = 40,60 €\n"
                          "night 02.06.2026-30.06.2026 29d 29kWh x 0,08 € of 01.01.2026 = 2,32 € = 2,32 €\n"
                          "day 01.07.2026-01.07.2026 1d 10kWh x 0,15 € of 01.07.2026 = 1,50 € = 1,50 €\n"
                          "night 01.07.2026-01.07.2026 1d 1kWh x 0,085 € of 01.07.2026 = 0,09 € = 0,09 €")
        << QStringLiteral("30d day 300 night 30 total 330 kWh; 44,51 = 37,09 + 7,42");

    // 1 January 2026 cuts the period into two 15-day halves; night 61 × 15/30 = 30,5 rounds up to
    // 31, leaving 30.
    QTest::newRow("across 1 January 2026, leva and euro rows")
        << levaAndEuro << period(date(16, 12, 2025), date(15, 1, 2026), 0, 300, 0, 61)
        << QStringLiteral(
               "day 17.12.2025-31.12.2025 15d 150kWh x 0,27 лв. of 01.07.2025 = 40,50 лв. = 20,71 €\n"
               "night 17.12.2025-31.12.2025 15d 31kWh x 0,16 лв. of 01.07.2025 = 4,96 лв. = 2,54 €\n"
               "day 01.01.2026-15.01.2026 15d 150kWh x 0,14 € of 01.01.2026 = 21,00 € = 21,00 €\n"
               "night 01.01.2026-15.01.2026 15d 30kWh x 0,08 € of 01.01.2026 = 2,40 € = 2,40 €")
        << QStringLiteral("30d day 300 night 61 total 361 kWh; 46,65 = 38,88 + 7,77");

    // With only the leva row, 1 January 2026 still divides. The euro half is priced at that row
    // converted to euro, 0,13805 and 0,08181 per kWh, still dated from the row.
    QTest::newRow("across 1 January 2026, leva row still in force")
        << QByteArray("2025-07-01;0,27;0,16\n") << period(date(16, 12, 2025), date(15, 1, 2026), 0, 300, 0, 61)
        << QStringLiteral(
               "day 17.12.2025-31.12.2025 15d 150kWh x 0,27 лв. of 01.07.2025 = 40,50 лв. = 20,71 €\n"
               "night 17.12.2025-31.12.2025 15d 31kWh x 0,16 лв. of 01.07.2025 = 4,96 лв. = 2,54 €\n"
               "day 01.01.2026-15.01.2026 15d 150kWh x 0,13805 € of 01.07.2025 = 20,71 € = 20,71 €\n"
               "night 01.01.2026-15.01.2026 15d 30kWh x 0,08181 € of 01.07.2025 = 2,45 € = 2,45 €")
        << QStringLiteral("30d day 300 night 61 total 361 kWh; 46,41 = 38,68 + 7,73");
    // In euro days a leva price is converted first, to 5 decimals, as the next bill converts
    // it: 0,27 лв. is 0,13805 €, and 100 kWh 13,81 € (the line's 27,00 лв. would be 13,80 €).
    QTest::newRow("leva price in euro days, converted first")
        << QByteArray("2025-07-01;0,27;0,16\n") << period(date(31, 12, 2025), date(31, 1, 2026), 0, 100, 0, 0)
        << QStringLiteral("day 01.01.2026-31.01.2026 31d 100kWh x 0,13805 € of 01.07.2025 = 13,81 € = 13,81 €\n"
                          "night 01.01.2026-31.01.2026 31d 0kWh x 0,08181 € of 01.07.2025 = 0,00 € = 0,00 €")
        << QStringLiteral("31d day 100 night 0 total 100 kWh; 13,81 = 11,51 + 2,30");

    // A self-reading on 1 January 2026 splits at the currency division: day 100 and 200, night 40
    // and 21.
    QTest::newRow("self-reading on 1 January 2026")
        << levaAndEuro
        << withSelfReading(period(date(16, 12, 2025), date(15, 1, 2026), 0, 300, 0, 61), date(1, 1, 2026), 100, 40)
        << QStringLiteral(
               "day 17.12.2025-31.12.2025 15d 100kWh x 0,27 лв. of 01.07.2025 = 27,00 лв. = 13,80 €\n"
               "night 17.12.2025-31.12.2025 15d 40kWh x 0,16 лв. of 01.07.2025 = 6,40 лв. = 3,27 €\n"
               "day 01.01.2026-15.01.2026 15d 200kWh x 0,14 € of 01.01.2026 = 28,00 € = 28,00 €\n"
               "night 01.01.2026-15.01.2026 15d 21kWh x 0,08 € of 01.01.2026 = 1,68 € = 1,68 €")
        << QStringLiteral("30d day 300 night 61 total 361 kWh; 46,75 = 38,96 + 7,79");

    // 31.01–02.03.2028 bills all 29 days of a leap-year February plus 2 March days, so 310 kWh
    // share as 290 and 20.
    QTest::newRow("leap-year February")
        << QByteArray("2026-01-01;0,14;0,08\n2028-03-01;0,15;0,085\n")
        << period(date(31, 1, 2028), date(2, 3, 2028), 0, 310, 0, 31)
        << QStringLiteral("day 01.02.2028-29.02.2028 29d 290kWh x 0,14 € of 01.01.2026 = 40,60 € = 40,60 €\n"
                          "night 01.02.2028-29.02.2028 29d 29kWh x 0,08 € of 01.01.2026 = 2,32 € = 2,32 €\n"
                          "day 01.03.2028-02.03.2028 2d 20kWh x 0,15 € of 01.03.2028 = 3,00 € = 3,00 €\n"
                          "night 01.03.2028-02.03.2028 2d 2kWh x 0,085 € of 01.03.2028 = 0,17 € = 0,17 €")
        << QStringLiteral("31d day 310 night 31 total 341 kWh; 46,09 = 38,41 + 7,68");

    // The same dates in 2027 bill 28 February days, 30 in all.
    QTest::newRow("February of a common year")
        << QByteArray("2026-01-01;0,14;0,08\n2027-03-01;0,15;0,085\n")
        << period(date(31, 1, 2027), date(2, 3, 2027), 0, 300, 0, 30)
        << QStringLiteral("day 01.02.2027-28.02.2027 28d 280kWh x 0,14 € of 01.01.2026 = 39,20 € = 39,20 €\n"
                          "night 01.02.2027-28.02.2027 28d 28kWh x 0,08 € of 01.01.2026 = 2,24 € = 2,24 €\n"
                          "day 01.03.2027-02.03.2027 2d 20kWh x 0,15 € of 01.03.2027 = 3,00 € = 3,00 €\n"
                          "night 01.03.2027-02.03.2027 2d 2kWh x 0,085 € of 01.03.2027 = 0,17 € = 0,17 €")
        << QStringLiteral("30d day 300 night 30 total 330 kWh; 44,61 = 37,18 + 7,43");

    // The meter's two stretches add up: day 1180 − 1000 + 120 − 0 = 300 and night 60 + 90 = 150,
    // the worked example's consumption, so the lines match it. The change makes no division of its
    // own; its day appears only in the totals.
    QTest::newRow("meter change")
        << prices2026
        << withMeterChange(period(date(10, 6, 2026), date(10, 7, 2026), 1000, 120, 500, 90), date(20, 6, 2026),
                           {1180, 0}, {560, 0})
        << QStringLiteral("day 11.06.2026-30.06.2026 20d 200kWh x 0,14 € of 01.01.2026 = 28,00 € = 28,00 €\n"
                          "night 11.06.2026-30.06.2026 20d 100kWh x 0,08 € of 01.01.2026 = 8,00 € = 8,00 €\n"
                          "day 01.07.2026-10.07.2026 10d 100kWh x 0,15 € of 01.07.2026 = 15,00 € = 15,00 €\n"
                          "night 01.07.2026-10.07.2026 10d 50kWh x 0,085 € of 01.07.2026 = 4,25 € = 4,25 €")
        << QStringLiteral("30d day 300 night 150 total 450 kWh; 55,25 = 46,04 + 9,21; meter changed 20.06.2026");

    // On the last day, with the new meter starting at 5: day 240 − 100 + 7 − 5 = 142 and night 100
    // − 50 + 5 − 0 = 55.
    QTest::newRow("meter change on the last day, new meter not from nought")
        << prices2026
        << withMeterChange(period(date(1, 2, 2026), date(3, 3, 2026), 100, 7, 50, 5), date(3, 3, 2026), {240, 5},
                           {100, 0})
        << QStringLiteral("day 02.02.2026-03.03.2026 30d 142kWh x 0,14 € of 01.01.2026 = 19,88 € = 19,88 €\n"
                          "night 02.02.2026-03.03.2026 30d 55kWh x 0,08 € of 01.01.2026 = 4,40 € = 4,40 €")
        << QStringLiteral("30d day 142 night 55 total 197 kWh; 24,28 = 20,23 + 4,05; meter changed 03.03.2026");

    // Only the day has a self-reading, so the day uses it (210 and 90) while the night is still
    // shared by days (100 and 50).
    QTest::newRow("self-reading of one zone")
        << prices2026 << withSelfReading(juneToJuly(), date(1, 7, 2026), 1210, std::nullopt)
        << QStringLiteral("day 11.06.2026-30.06.2026 20d 210kWh x 0,14 € of 01.01.2026 = 29,40 € = 29,40 €\n"
                          "night 11.06.2026-30.06.2026 20d 100kWh x 0,08 € of 01.01.2026 = 8,00 € = 8,00 €\n"
                          "day 01.07.2026-10.07.2026 10d 90kWh x 0,15 € of 01.07.2026 = 13,50 € = 13,50 €\n"
                          "night 01.07.2026-10.07.2026 10d 50kWh x 0,085 € of 01.07.2026 = 4,25 € = 4,25 €")
        << QStringLiteral("30d day 300 night 150 total 450 kWh; 55,15 = 45,96 + 9,19");

    // The self-reading fixes the first boundary at 30. The remaining 70 is shared over the later
    // 31 and 15 days: 70 × 31/46 = 47,2 → 47, and 23 is left.
    QTest::newRow("self-reading at one of two changes")
        << twoChanges
        << withSelfReading(period(date(15, 2, 2026), date(15, 4, 2026), 0, 100, 0, 7), date(1, 3, 2026), 30,
                           std::nullopt)
        << QStringLiteral("day 16.02.2026-28.02.2026 13d 30kWh x 0,14 € of 01.01.2026 = 4,20 € = 4,20 €\n"
                          "night 16.02.2026-28.02.2026 13d 2kWh x 0,08 € of 01.01.2026 = 0,16 € = 0,16 €\n"
                          "day 01.03.2026-31.03.2026 31d 47kWh x 0,145 € of 01.03.2026 = 6,82 € = 6,82 €\n"
                          "night 01.03.2026-31.03.2026 31d 3kWh x 0,082 € of 01.03.2026 = 0,25 € = 0,25 €\n"
                          "day 01.04.2026-15.04.2026 15d 23kWh x 0,15 € of 01.04.2026 = 3,45 € = 3,45 €\n"
                          "night 01.04.2026-15.04.2026 15d 2kWh x 0,085 € of 01.04.2026 = 0,17 € = 0,17 €")
        << QStringLiteral("59d day 100 night 7 total 107 kWh; 15,05 = 12,54 + 2,51");

    // Self-readings may equal the bounds and give a 0 kWh part: day 1000 leaves all 300 to July,
    // night 650 all 150 to June.
    QTest::newRow("self-readings equal to the old and the new reading")
        << prices2026 << withSelfReading(juneToJuly(), date(1, 7, 2026), 1000, 650)
        << QStringLiteral("day 11.06.2026-30.06.2026 20d 0kWh x 0,14 € of 01.01.2026 = 0,00 € = 0,00 €\n"
                          "night 11.06.2026-30.06.2026 20d 150kWh x 0,08 € of 01.01.2026 = 12,00 € = 12,00 €\n"
                          "day 01.07.2026-10.07.2026 10d 300kWh x 0,15 € of 01.07.2026 = 45,00 € = 45,00 €\n"
                          "night 01.07.2026-10.07.2026 10d 0kWh x 0,085 € of 01.07.2026 = 0,00 € = 0,00 €")
        << QStringLiteral("30d day 300 night 150 total 450 kWh; 57,00 = 47,50 + 9,50");

    // An entry with neither zone typed is ignored, even on a day that is no division, where a
    // typed one is refused.
    QTest::newRow("empty self-reading on another day is left alone")
        << prices2026 << withSelfReading(juneToJuly(), date(20, 6, 2026), std::nullopt, std::nullopt)
        << QStringLiteral("day 11.06.2026-30.06.2026 20d 200kWh x 0,14 € of 01.01.2026 = 28,00 € = 28,00 €\n"
                          "night 11.06.2026-30.06.2026 20d 100kWh x 0,08 € of 01.01.2026 = 8,00 € = 8,00 €\n"
                          "day 01.07.2026-10.07.2026 10d 100kWh x 0,15 € of 01.07.2026 = 15,00 € = 15,00 €\n"
                          "night 01.07.2026-10.07.2026 10d 50kWh x 0,085 € of 01.07.2026 = 4,25 € = 4,25 €")
        << QStringLiteral("30d day 300 night 150 total 450 kWh; 55,25 = 46,04 + 9,21");

    // Nothing used still gives a line per zone, all at zero.
    QTest::newRow("nothing used")
        << prices2026 << period(date(1, 2, 2026), date(3, 3, 2026), 100, 100, 50, 50)
        << QStringLiteral("day 02.02.2026-03.03.2026 30d 0kWh x 0,14 € of 01.01.2026 = 0,00 € = 0,00 €\n"
                          "night 02.02.2026-03.03.2026 30d 0kWh x 0,08 € of 01.01.2026 = 0,00 € = 0,00 €")
        << QStringLiteral("30d day 0 night 0 total 0 kWh; 0,00 = 0,00 + 0,00");

    // The shortest period, one billed day: old on 14.03, new on 15.03.
    QTest::newRow("one day")
        << prices2026 << period(date(14, 3, 2026), date(15, 3, 2026), 5, 12, 3, 4)
        << QStringLiteral("day 15.03.2026-15.03.2026 1d 7kWh x 0,14 € of 01.01.2026 = 0,98 € = 0,98 €\n"
                          "night 15.03.2026-15.03.2026 1d 1kWh x 0,08 € of 01.01.2026 = 0,08 € = 0,08 €")
        << QStringLiteral("1d day 7 night 1 total 8 kWh; 1,06 = 0,88 + 0,18");
}

void InvoiceCheckTest::calculates()
{
    QFETCH(QByteArray, prices);
    QFETCH(CheckInput, input);
    QFETCH(QString, lines);
    QFETCH(QString, totals);

    const CheckResult result = checkInvoice(parsePriceList(prices), input);
    QCOMPARE(describe(result.problem), QStringLiteral("none"));
    QVERIFY(result.ok);
    QCOMPARE(describeLines(result.check), lines);
    QCOMPARE(describeTotals(result.check), totals);
    // The check's billed days run from the day after "from" up to "to" itself.
    QCOMPARE(result.check.first, input.from.addDays(1));
    QCOMPARE(result.check.last, input.to);
    // No invoice total was set, so there is no agreement to judge and no difference.
    QCOMPARE(result.check.agreement, Agreement::NoInvoiceTotal);
    QVERIFY(!result.check.difference);
}

void InvoiceCheckTest::worksComponentsOutAsTheInvoice_data()
{
    // With component prices, VAT is 20 % of the lines' sum, rounded. The worked example's lines
    // sum to 24,80 + 8,56 + 12,85 + 4,42 = 50,63, and VAT is 10,13.
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<CheckInput>("input");
    QTest::addColumn<QString>("lines"); // by sub-period, then zone: each component's amount
    QTest::addColumn<QString>("totals"); // taxable value + VAT = price with VAT

    // Each line is rounded to the cent on its own: 50 kWh × 0,0087 is 0,435, × 0,0095 0,475.
    QTest::newRow("worked example") << componentPrices2026() << juneToJuly()
                                    << QStringLiteral("day 11.06 Електрическа енергия 200 x 0,0896 = 17,92; 3,24; 1,74; 1,90\n"
                                                      "night 11.06 Електрическа енергия 100 x 0,0512 = 5,12; 1,62; 0,87; 0,95\n"
                                                      "day 01.07 Електрическа енергия 100 x 0,0941 = 9,41; 1,62; 0,87; 0,95\n"
                                                      "night 01.07 Електрическа енергия 50 x 0,0538 = 2,69; 0,81; 0,44; 0,48")
                                    << QStringLiteral("50,63 + 10,13 = 60,76");
    // The self-reading moves kWh between the parts, and VAT follows the new sum: 50,62 × 0,2 =
    // 10,124 → 10,12.
    QTest::newRow("worked example with a self-reading")
        << componentPrices2026() << withSelfReading(juneToJuly(), date(1, 7, 2026), 1210, 590)
        << QStringLiteral("day 11.06 Електрическа енергия 210 x 0,0896 = 18,82; 3,40; 1,83; 2,00\n"
                          "night 11.06 Електрическа енергия 90 x 0,0512 = 4,61; 1,46; 0,78; 0,86\n"
                          "day 01.07 Електрическа енергия 90 x 0,0941 = 8,47; 1,46; 0,78; 0,86\n"
                          "night 01.07 Електрическа енергия 60 x 0,0538 = 3,23; 0,97; 0,52; 0,57")
        << QStringLiteral("50,62 + 10,12 = 60,74");
    // June's prices with VAT on one line, July's without: June's 36,00 is 30,00 + 6,00, July's
    // lines 17,27 get 3,45 of VAT.
    const QByteArray july = componentPrices2026().sliced(componentPrices2026().indexOf("2026-07-01"));
    QTest::newRow("prices with VAT, then without")
        << QByteArray("2026-01-01;0,14;0,08\r\n") + july << juneToJuly()
        << QStringLiteral("day 11.06  200 x 0,14 = 28,00\n"
                          "night 11.06  100 x 0,08 = 8,00\n"
                          "day 01.07 Електрическа енергия 100 x 0,0941 = 9,41; 1,62; 0,87; 0,95\n"
                          "night 01.07 Електрическа енергия 50 x 0,0538 = 2,69; 0,81; 0,44; 0,48")
        << QStringLiteral("47,27 + 9,45 = 56,72");
    // A period in leva without VAT: each line to the stotinka, then to the cent in euro.
    QTest::newRow("leva without VAT")
        << QByteArray("2025-07-01;Енергия;0,17525;0,10010;без ДДС\r\n2025-07-01;Пренос;0,03169;0,03169;без ДДС\r\n")
        << period(date(30, 11, 2025), date(31, 12, 2025), 0, 333, 0, 77)
        << QStringLiteral("day 01.12 Енергия 333 x 0,17525 = 58,36 лв. 29,84; 10,55 лв. 5,39\n"
                          "night 01.12 Енергия 77 x 0,1001 = 7,71 лв. 3,94; 2,44 лв. 1,25")
        << QStringLiteral("40,42 + 8,08 = 48,50");
}

void InvoiceCheckTest::worksComponentsOutAsTheInvoice()
{
    QFETCH(QByteArray, prices);
    QFETCH(CheckInput, input);
    QFETCH(QString, lines);
    QFETCH(QString, totals);

    const CheckResult result = checkInvoice(parsePriceList(prices), input);
    QCOMPARE(describe(result.problem), QStringLiteral("none"));
    // A line for each sub-period, zone and component; the first component of each with its kWh and price.
    QStringList described;
    // Lines come by sub-period, then zone, then component. A line opens a new text when its zone
    // and first day differ from the start of the last text; otherwise it appends its amount to
    // that text.
    for (const CheckLine &line : result.check.lines) {
        const auto amount = [&line] {
            QString text = line.amount.toString(u',', 2);
            // A leva line shows its leva amount, then its euro amount. In the leva row, 333 ×
            // 0,17525 = 58,358 → 58,36 лв., and that converts to 29,84 €.
            if (line.currency == Currency::Lev)
                text += QStringLiteral(" лв. ") + line.euro.toString(u',', 2);
            return text;
        };
        if (described.isEmpty() || !described.last().startsWith(zoneText(line.zone) + u' ' + line.first.toString(u"dd.MM") + u' ')) {
            // Decimal's text drops trailing zeros, so the price 0,10010 prints as 0,1001.
            described << QStringLiteral("%1 %2 %3 %4 x %5 = %6")
                             .arg(zoneText(line.zone), line.first.toString(u"dd.MM"), line.component)
                             .arg(line.kwh)
                             .arg(line.price.toString(u','), amount());
        } else {
            described.last() += QStringLiteral("; ") + amount();
        }
    }
    QCOMPARE(described.join(u'\n'), lines);
    const Check &check = result.check;
    // Taxable value + VAT must give the price with VAT as each is shown to the cent.
    QCOMPARE(QStringLiteral("%1 + %2 = %3")
                 .arg(check.taxableValue.toString(u',', 2), check.vat.toString(u',', 2),
                      check.priceWithVat.toString(u',', 2)),
             totals);
}

void InvoiceCheckTest::comparesWithTheInvoice_data()
{
    // The difference is the invoice total minus the check's 55,25, kept to the total's own
    // decimals, and the agreement is judged from it.
    QTest::addColumn<QString>("invoiceTotal");
    QTest::addColumn<QString>("agreement");
    QTest::addColumn<QString>("difference");

    // The price with VAT is 55,25.
    QTest::newRow("worked example") << QStringLiteral("55,30") << QStringLiteral("invoice more") << QStringLiteral("0,05");
    // An exact match prints the difference as plain 0.
    QTest::newRow("the same") << QStringLiteral("55,25") << QStringLiteral("same") << QStringLiteral("0");
    // Up to two cents either way counts as rounding.
    QTest::newRow("a cent more") << QStringLiteral("55,26") << QStringLiteral("rounding") << QStringLiteral("0,01");
    QTest::newRow("two cents more") << QStringLiteral("55,27") << QStringLiteral("rounding") << QStringLiteral("0,02");
    // Judged to the cent, as the amount is shown: 0,021 is the 0,02 of rounding.
    QTest::newRow("two cents and a tenth more") << QStringLiteral("55,271") << QStringLiteral("rounding")
                                                << QStringLiteral("0,021");
    // 0,025 is past two cents once rounded to the cent, so the invoice is more, while half a cent
    // less below still counts as rounding.
    QTest::newRow("two and a half cents more") << QStringLiteral("55,275") << QStringLiteral("invoice more")
                                               << QStringLiteral("0,025");
    QTest::newRow("three cents more") << QStringLiteral("55,28") << QStringLiteral("invoice more")
                                      << QStringLiteral("0,03");
    QTest::newRow("two cents less") << QStringLiteral("55,23") << QStringLiteral("rounding") << QStringLiteral("-0,02");
    QTest::newRow("three cents less") << QStringLiteral("55,22") << QStringLiteral("invoice less")
                                      << QStringLiteral("-0,03");
    QTest::newRow("half a cent less") << QStringLiteral("55,245") << QStringLiteral("rounding")
                                      << QStringLiteral("-0,005");
    // A zero total is read and compared like any other, not taken as no total.
    QTest::newRow("nothing billed") << QStringLiteral("0") << QStringLiteral("invoice less")
                                    << QStringLiteral("-55,25");
}

void InvoiceCheckTest::comparesWithTheInvoice()
{
    QFETCH(QString, invoiceTotal);
    QFETCH(QString, agreement);
    QFETCH(QString, difference);

    CheckInput input = juneToJuly();
    input.invoiceTotal = Decimal::parse(invoiceTotal);
    // Guards that each row's text parsed, so a failure is not blamed on the comparison.
    QVERIFY(input.invoiceTotal);
    const CheckResult result = checkInvoice(parsePriceList(prices2026), input);
    QVERIFY(result.ok);
    QCOMPARE(result.check.priceWithVat.toString(u','), QStringLiteral("55,25"));
    QCOMPARE(agreementText(result.check.agreement), agreement);
    QVERIFY(result.check.difference);
    QCOMPARE(result.check.difference->toString(u','), difference);
}

void InvoiceCheckTest::invoiceInLevaJudgedInLeva_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("invoiceTotal"); // as the invoice prints it, in its currency
    QTest::addColumn<bool>("leva");
    QTest::addColumn<QString>("invoicePrice");
    QTest::addColumn<QString>("agreement");

    // 300 kWh by day at 0,27 лв. and 150 by night at 0,16 лв., with VAT: 81,00 + 24,00 лв.;
    // in euro 41,41 + 12,27 = 53,68 €.
    QTest::newRow("ended in 2025: the invoice in leva") << date(10, 10, 2025) << date(10, 11, 2025)
                                                        << QStringLiteral("105,00") << true
                                                        << QStringLiteral("105,00") << QStringLiteral("same");
    QTest::newRow("five stotinki more") << date(10, 10, 2025) << date(10, 11, 2025) << QStringLiteral("105,05")
                                        << true << QStringLiteral("105,00") << QStringLiteral("invoice more");
    // A period ending on 31.12.2025 is still invoiced in leva.
    QTest::newRow("ended on the last day of the lev") << date(30, 11, 2025) << date(31, 12, 2025)
                                                      << QStringLiteral("105,00") << true
                                                      << QStringLiteral("105,00") << QStringLiteral("same");
    // A period ending in 2026 is invoiced in euro and judged against the euro price with VAT.
    QTest::newRow("ended in 2026: the invoice in euro") << date(10, 12, 2025) << date(10, 1, 2026)
                                                        << QStringLiteral("53,68") << false
                                                        << QStringLiteral("53,68") << QStringLiteral("same");
}

void InvoiceCheckTest::invoiceInLevaJudgedInLeva()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, invoiceTotal);
    QFETCH(bool, leva);
    QFETCH(QString, invoicePrice);
    QFETCH(QString, agreement);

    // The same 300 day and 150 night kWh in every row.
    CheckInput input = period(from, to, 1000, 1300, 500, 650);
    input.invoiceTotal = Decimal::parse(invoiceTotal);
    const CheckResult result = checkInvoice(parsePriceList("2025-07-01;0,27;0,16\r\n"), input);
    QVERIFY(result.ok);
    const Check &check = result.check;
    QCOMPARE(check.invoiceCurrency, leva ? Money::Currency::Lev : Money::Currency::Euro);
    // The price with VAT in the invoice's currency, which the agreement is judged on.
    QCOMPARE(check.invoicePriceWithVat.toString(u',', 2), invoicePrice);
    // The totals stay in euro either way.
    QCOMPARE(check.priceWithVat.toString(u',', 2), QStringLiteral("53,68"));
    QCOMPARE(agreementText(check.agreement), agreement);
    // The difference is taken in the invoice's currency, against invoicePriceWithVat rather than
    // the euro total: 105,05 − 105,00 = 0,05 лв.
    QCOMPARE(*check.difference, input.invoiceTotal->minus(check.invoicePriceWithVat));
}

void InvoiceCheckTest::refuses_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<CheckInput>("input");
    QTest::addColumn<QString>("problem");

    // Starts from the worked example and applies one change, so each row differs from a valid
    // input in one way.
    const auto changed = [](const std::function<void(CheckInput &)> &change) {
        CheckInput input = juneToJuly();
        change(input);
        return input;
    };
    // Turns the worked example into a valid meter change: day 1000 → 1180, then 0 → 120; night 500
    // → 560, then 0 → 90. The rows below each break one part of it.
    const auto meterChange = [](CheckInput input) {
        input.meterChange = MeterChange{date(20, 6, 2026), {1180, 0}, {560, 0}};
        input.day.newReading = 120;
        input.night.newReading = 90;
        return input;
    };

    // A null "to" or "from" is a missing date.
    QTest::newRow("no \"to\"") << prices2026 << changed([](CheckInput &i) { i.to = QDate(); })
                               << QStringLiteral("missing date");
    QTest::newRow("no \"from\"") << prices2026 << changed([](CheckInput &i) { i.from = QDate(); })
                                 << QStringLiteral("missing date");
    // "to" must come after "from"; the same day bills nothing and is refused.
    QTest::newRow("\"to\" the same day") << prices2026 << changed([](CheckInput &i) { i.to = i.from; })
                                         << QStringLiteral("period not forward");
    QTest::newRow("\"to\" before \"from\"") << prices2026
                                            << changed([](CheckInput &i) { i.to = i.from.addDays(-1); })
                                            << QStringLiteral("period not forward");
    QTest::newRow("no old day reading") << prices2026 << changed([](CheckInput &i) { i.day.oldReading.reset(); })
                                        << QStringLiteral("missing reading: day old");
    QTest::newRow("no new night reading") << prices2026
                                          << changed([](CheckInput &i) { i.night.newReading.reset(); })
                                          << QStringLiteral("missing reading: night new");
    // −1 is below zero; with no date, the text ends at "old".
    QTest::newRow("reading below nought") << prices2026 << changed([](CheckInput &i) { i.night.oldReading = -1; })
                                          << QStringLiteral("reading below zero: night old");
    // A self-reading below zero names its day, which a period reading does not.
    QTest::newRow("self-reading below nought")
        << prices2026 << withSelfReading(juneToJuly(), date(1, 7, 2026), -5, std::nullopt)
        << QStringLiteral("reading below zero: day self 01.07.2026");
    QTest::newRow("day reading below the old one") << prices2026
                                                   << changed([](CheckInput &i) { i.day.newReading = 999; })
                                                   << QStringLiteral("new below old: day");
    QTest::newRow("night reading below the old one") << prices2026
                                                     << changed([](CheckInput &i) { i.night.newReading = 499; })
                                                     << QStringLiteral("new below old: night");
    // prices2026 starts on 01.01.2026, so the first billed day, 16.12.2025, has no row in force;
    // only that first day is named.
    QTest::newRow("no price on the first day")
        << prices2026 << period(date(15, 12, 2025), date(15, 1, 2026), 0, 100, 0, 50)
        << QStringLiteral("no price on 16.12.2025");
    // A row starting one day after the first billed day does not cover it.
    QTest::newRow("first day just before the oldest row")
        << prices2026 << period(date(30, 12, 2025), date(30, 1, 2026), 0, 100, 0, 50)
        << QStringLiteral("no price on 31.12.2025");
    // An empty list fails on the first billed day, 11.06.2026, once the readings pass.
    QTest::newRow("no prices at all") << QByteArray() << juneToJuly() << QStringLiteral("no price on 11.06.2026");
    // A self-reading must lie between its zone's old and new readings; 1301 is above 1300.
    QTest::newRow("self-reading above the new reading")
        << prices2026 << withSelfReading(juneToJuly(), date(1, 7, 2026), 1301, 590)
        << QStringLiteral("self-reading out of range: day 01.07.2026");
    QTest::newRow("self-reading below the old reading")
        << prices2026 << withSelfReading(juneToJuly(), date(1, 7, 2026), 1210, 499)
        << QStringLiteral("self-reading out of range: night 01.07.2026");
    // Self-readings must also rise with their days: 50 on 01.04 is below the 60 of 01.03, though
    // both lie within 0–100.
    QTest::newRow("self-reading below the one before it")
        << twoChanges
        << withSelfReading(withSelfReading(period(date(15, 2, 2026), date(15, 4, 2026), 0, 100, 0, 7),
                                           date(1, 3, 2026), 60, std::nullopt),
                           date(1, 4, 2026), 50, std::nullopt)
        << QStringLiteral("self-reading out of range: day 01.04.2026");
    // A typed self-reading must fall on a division day; 20.06 lies inside the first part.
    QTest::newRow("self-reading on a day without a change")
        << prices2026 << withSelfReading(juneToJuly(), date(20, 6, 2026), 1100, std::nullopt)
        << QStringLiteral("self-reading not at a division: 20.06.2026");
    // The first billed day is no division either.
    QTest::newRow("self-reading on the first day")
        << prices2026 << withSelfReading(juneToJuly(), date(11, 6, 2026), std::nullopt, 510)
        << QStringLiteral("self-reading not at a division: 11.06.2026");
    // A self-reading and a meter change are not accepted together.
    QTest::newRow("self-reading with a meter change")
        << prices2026 << withSelfReading(meterChange(juneToJuly()), date(1, 7, 2026), 1210, std::nullopt)
        << QStringLiteral("self-reading with meter change");
    // A final reading below the period's old reading is out of order, named by that zone's final
    // reading.
    QTest::newRow("final reading below the old one") << prices2026 << [&] {
        CheckInput input = meterChange(juneToJuly());
        input.meterChange->day.finalReading = 999;
        return input;
    }() << QStringLiteral("meter readings out of order: day final");
    // The night's new reading, 90, is below the new meter's first, 91, and the problem names the
    // new reading.
    QTest::newRow("new reading below the new meter's first") << prices2026 << [&] {
        CheckInput input = meterChange(juneToJuly());
        input.meterChange->night.firstReading = 91;
        return input;
    }() << QStringLiteral("meter readings out of order: night new");
    // Once a meter change is given, each of its four readings is required.
    QTest::newRow("no final reading") << prices2026 << [&] {
        CheckInput input = meterChange(juneToJuly());
        input.meterChange->night.finalReading.reset();
        return input;
    }() << QStringLiteral("missing reading: night final");
    QTest::newRow("no first reading") << prices2026 << [&] {
        CheckInput input = meterChange(juneToJuly());
        input.meterChange->day.firstReading.reset();
        return input;
    }() << QStringLiteral("missing reading: day first");
    // The change must lie within the reading days: 09.06 is before the old reading of 10.06, and
    // 11.07 is after the new one of 10.07.
    QTest::newRow("meter changed before the old reading") << prices2026 << [&] {
        CheckInput input = meterChange(juneToJuly());
        input.meterChange->date = date(9, 6, 2026);
        return input;
    }() << QStringLiteral("meter change outside period 09.06.2026");
    QTest::newRow("meter changed after the new reading") << prices2026 << [&] {
        CheckInput input = meterChange(juneToJuly());
        input.meterChange->date = date(11, 7, 2026);
        return input;
    }() << QStringLiteral("meter change outside period 11.07.2026");
    // A missing meter date is reported as outside the period, with no date in the text.
    QTest::newRow("meter change without a date") << prices2026 << [&] {
        CheckInput input = meterChange(juneToJuly());
        input.meterChange->date = QDate();
        return input;
    }() << QStringLiteral("meter change outside period");
    // The bounds hold before anything is worked out, the readings too.
    QTest::newRow("ten years and a day")
        << prices2026 << period(date(10, 6, 2026), date(11, 6, 2036), 0, 100, 0, 50) << QStringLiteral("period too long");
    // A century is refused for its length before its readings, all zero, are looked at.
    QTest::newRow("a century") << prices2026 << period(date(31, 12, 1999), date(31, 12, 2099), 0, 0, 0, 0)
                                            << QStringLiteral("period too long");
    // monthlyPrices(62) puts 61 row starts after the first billed day, 01.01.2000, up to
    // 01.02.2005, one more than the limit.
    QTest::newRow("sixty-one days of change") << monthlyPrices(62)
                                              << period(date(31, 12, 1999), date(1, 2, 2005), 0, 100, 0, 50)
                                              << QStringLiteral("too many divisions");
    // The new day reading is the largest qint64, and the refusal is "too large" rather than a
    // worked-out check.
    QTest::newRow("consumption beyond 64 bits")
        << prices2026 << changed([](CheckInput &i) { i.day.newReading = std::numeric_limits<qint64>::max(); })
        << QStringLiteral("too large");
    // 10^14 kWh by day at 0,14 € come to about 1,4·10^13 €, past the 10^12 the row is named for.
    QTest::newRow("amount beyond 10^12")
        << prices2026 << changed([](CheckInput &i) { i.day.newReading = 100'000'000'000'000; })
        << QStringLiteral("too large");
    // From an old reading of 0, a final reading of the largest qint64 plus the new meter's 120 no
    // longer fits in 64 bits.
    QTest::newRow("meter change beyond 64 bits") << prices2026 << [&] {
        CheckInput input = meterChange(juneToJuly());
        input.day.oldReading = 0;
        input.meterChange->day.finalReading = std::numeric_limits<qint64>::max();
        return input;
    }() << QStringLiteral("too large");
}

void InvoiceCheckTest::refuses()
{
    QFETCH(QByteArray, prices);
    QFETCH(CheckInput, input);
    QFETCH(QString, problem);

    const CheckResult result = checkInvoice(parsePriceList(prices), input);
    QCOMPARE(describe(result.problem), problem);
    QVERIFY(!result.ok);
}

void InvoiceCheckTest::boundsHoldTheirLimits_data()
{
    // days is how many division days divideWithinBounds returns, and beyond is the text of its
    // refusal, empty when within bounds.
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<qsizetype>("days");
    QTest::addColumn<QString>("beyond");

    // Exactly ten years is allowed and keeps its one division, 01.07.2026.
    QTest::newRow("ten years to the day") << prices2026 << date(10, 6, 2026) << date(10, 6, 2036) << qsizetype(1)
                                          << QString();
    QTest::newRow("ten years and a day") << prices2026 << date(10, 6, 2026) << date(11, 6, 2036) << qsizetype(0)
                                         << QStringLiteral("period too long");
    // 61 rows from 2000-01-01 give 60 division days up to 01.01.2005, the most accepted.
    QTest::newRow("sixty days of change") << monthlyPrices(61) << date(31, 12, 1999) << date(1, 1, 2005)
                                          << qsizetype(60) << QString();
    QTest::newRow("sixty-one days of change") << monthlyPrices(62) << date(31, 12, 1999) << date(1, 2, 2005)
                                              << qsizetype(0) << QStringLiteral("too many divisions");
    // A list of twelve hundred rows and a century: refused before the list is looked at.
    QTest::newRow("a century") << monthlyPrices(1200) << date(31, 12, 1999) << date(31, 12, 2099) << qsizetype(0)
                               << QStringLiteral("period too long");
    // Equal dates give no days and no refusal from divideWithinBounds itself; refusing them is
    // left to checkInvoice.
    QTest::newRow("not forward") << monthlyPrices(12) << date(1, 6, 2000) << date(1, 6, 2000) << qsizetype(0)
                                 << QString();
}

void InvoiceCheckTest::boundsHoldTheirLimits()
{
    QFETCH(QByteArray, prices);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(qsizetype, days);
    QFETCH(QString, beyond);
    const Division division = divideWithinBounds(parsePriceList(prices), from, to);
    QCOMPARE(division.days.size(), days);
    QCOMPARE(division.beyondBounds ? describe(*division.beyondBounds) : QString(), beyond);
    // The full check runs only within bounds and with at least one division, so the equal dates
    // are not run here.
    if (beyond.isEmpty() && days > 0) {
        // Within the bounds the check is worked out.
        const CheckResult result = checkInvoice(parsePriceList(prices), period(from, to, 0, 100, 0, 50));
        QVERIFY2(result.ok, qPrintable(describe(result.problem)));
        // There is one more part than divisions, with two zones each: 60 divisions give 122 lines
        // and one division gives 4.
        QCOMPARE(result.check.lines.size(), 2 * (days + 1));
    }
}

void InvoiceCheckTest::divisionDays_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QString>("days");

    // Division days are the row starts and 1 January 2026 that fall after the first billed day and
    // up to "to".
    QTest::newRow("one change") << prices2026 << date(10, 6, 2026) << date(10, 7, 2026) << QStringLiteral("01.07.2026");
    QTest::newRow("1 January and a change")
        << threeParts << date(21, 12, 2025) << date(21, 1, 2026) << QStringLiteral("01.01.2026 11.01.2026");
    // 1 January 2026 divides even with no row starting on it.
    QTest::newRow("1 January without a row") << QByteArray("2025-07-01;0,27;0,16\n") << date(16, 12, 2025)
                                             << date(15, 1, 2026) << QStringLiteral("01.01.2026");
    // 01.01.2026 as the first billed day is no division.
    QTest::newRow("1 January as the first day") << prices2026 << date(31, 12, 2025) << date(31, 1, 2026) << QString();
    QTest::newRow("change on the first day") << prices2026 << date(30, 6, 2026) << date(30, 7, 2026) << QString();
    // A row starting on "to" itself is a division.
    QTest::newRow("change on the last day") << prices2026 << date(1, 6, 2026) << date(1, 7, 2026)
                                            << QStringLiteral("01.07.2026");
    // A row starting the day after "to" lies outside.
    QTest::newRow("change the day after") << prices2026 << date(1, 6, 2026) << date(30, 6, 2026) << QString();
    // Over two years each row start appears once in date order, and 01.01.2026, a row start as
    // well, is not doubled.
    QTest::newRow("over years") << threeParts << date(1, 1, 2025) << date(1, 1, 2027)
                                << QStringLiteral("01.07.2025 01.01.2026 11.01.2026");
    // A null "to" gives no days.
    QTest::newRow("no \"to\"") << prices2026 << date(10, 6, 2026) << QDate() << QString();
}

void InvoiceCheckTest::divisionDays()
{
    QFETCH(QByteArray, prices);
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QString, days);

    QStringList texts;
    for (const QDate day : Invoice::divisionDays(parsePriceList(prices), from, to))
        texts << dayText(day);
    QCOMPARE(texts.join(u' '), days);
}

void InvoiceCheckTest::partsAddUpToTheConsumption()
{
    // A price change on the first of every month of 2026 and 2027.
    QByteArray prices;
    // 24 monthly rows, so periods of up to 400 days from 14.01.2026 are cut into many parts of
    // uneven length.
    for (QDate month(2026, 1, 1); month.year() < 2028; month = month.addMonths(1))
        prices += month.toString(Qt::ISODate).toLatin1() + ";0,1;0,1\n";
    const PriceList list = parsePriceList(prices);
    QCOMPARE(list.rows.size(), 24);

    for (const int length : {1, 2, 17, 31, 45, 95, 400}) {
        for (const qint64 consumption : {0, 1, 2, 3, 7, 100, 1001, 123457}) {
            const QDate from(2026, 1, 14);
            // Only day consumption varies; the night is left at 0 and its lines are skipped below.
            const CheckInput input = period(from, from.addDays(length), 0, consumption, 0, 0);
            const CheckResult result = checkInvoice(list, input);
            QVERIFY(result.ok);
            qint64 sum = 0;
            qint64 days = 0;
            for (const CheckLine &line : result.check.lines) {
                if (line.zone != Zone::Day)
                    continue;
                days += line.days;
                sum += line.kwh;
                QVERIFY2(line.kwh >= 0, qPrintable(describe(line)));
                // Cumulative rounding keeps every part less than a kWh from its share.
                QVERIFY2(std::abs(line.kwh * length - consumption * line.days) < length, qPrintable(describe(line)));
            }
            // The parts' days cover the period, and their kWh add to the consumption exactly, with
            // no unit lost to rounding.
            QCOMPARE(days, length);
            QCOMPARE(sum, consumption);
        }
    }
}

void InvoiceCheckTest::readsReadings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("reading"); // -1: none

    QTest::newRow("whole") << QStringLiteral("1000") << qint64(1000);
    // Blanks around and between the digit groups are dropped.
    QTest::newRow("blanks and grouping") << QStringLiteral(" 12 345 ") << qint64(12345);
    // A decimal part of only zeros still reads as whole.
    QTest::newRow("nought decimals") << QStringLiteral("1000,0") << qint64(1000);
    QTest::newRow("nought") << QStringLiteral("0") << qint64(0);
    // readReading gives no cause, unlike CheckForm::read: a fraction, a minus sign, empty text and
    // letters all yield nothing.
    QTest::newRow("fraction") << QStringLiteral("1000,5") << qint64(-1);
    QTest::newRow("below nought") << QStringLiteral("-5") << qint64(-1);
    QTest::newRow("empty") << QString() << qint64(-1);
    QTest::newRow("letters") << QStringLiteral("abc") << qint64(-1);
}

void InvoiceCheckTest::readsReadings()
{
    QFETCH(QString, text);
    QFETCH(qint64, reading);
    QCOMPARE(readReading(text).value_or(-1), reading);
}

void InvoiceCheckTest::billedDaysRunFromTheDayAfterTheOldReading_data()
{
    QTest::addColumn<QDate>("oldReading");
    QTest::addColumn<QDate>("newReading");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<qint64>("count");
    // The old reading's day is not billed but the new reading's day is: 10.06 to 10.07 bills
    // 11.06–10.07, 30 days.
    QTest::newRow("a month") << QDate(2026, 6, 10) << QDate(2026, 7, 10) << QDate(2026, 6, 11) << qint64(30);
    // Across 31.12.2025–01.01.2026 only one day is billed, 01.01.2026.
    QTest::newRow("one day, over the euro") << QDate(2025, 12, 31) << QDate(2026, 1, 1) << QDate(2026, 1, 1)
                                            << qint64(1);
    // 28.02.2028 to 01.03.2028 bills 29.02 and 01.03, two days.
    QTest::newRow("a leap day") << QDate(2028, 2, 28) << QDate(2028, 3, 1) << QDate(2028, 2, 29) << qint64(2);
}

void InvoiceCheckTest::billedDaysRunFromTheDayAfterTheOldReading()
{
    QFETCH(QDate, oldReading);
    QFETCH(QDate, newReading);
    QFETCH(QDate, first);
    QFETCH(qint64, count);
    const BilledDays billed = billedDays(oldReading, newReading);
    QCOMPARE(billed.first, first);
    QCOMPARE(billed.last, newReading);
    QCOMPARE(billed.count, count);
    // The check's own period is the same days.
    QCOMPARE(qint64(billed.first.daysTo(billed.last) + 1), count);
}

// QTEST_APPLESS_MAIN runs the slots without any application object; the class is declared in this
// .cpp, so its moc output is included below.
QTEST_APPLESS_MAIN(InvoiceCheckTest)

#include "tst_invoicecheck.moc"
