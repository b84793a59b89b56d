/*
 * Checks an electricity invoice against a price list. From the period's dates and meter readings
 * it works out each zone's kWh, splits the period where a price row or the currency changes,
 * prices each part, and sums the lines into taxable value, VAT and total. checkInvoice runs the
 * steps in a fixed order: dates, bounds, readings, parts, consumption, lines, totals. Each step
 * runs only when the ones before found nothing, so the first problem found is the one returned.
 * Sums are kept in euro and, for an invoice in leva, in leva too, so the typed total is compared
 * in the invoice's own currency.
 */
#include "invoice/invoicecheck.h"

#include <QtNumeric>

#include <algorithm>
#include <array>

namespace Invoice {

using Money::Currency;
using Money::Decimal;
using Money::Zone;

namespace {

// Day before night: every check, line and sum takes the zones in this order.
constexpr std::array<Zone, 2> zones = {Zone::Day, Zone::Night};

const ZoneReadings &readingsOf(const CheckInput &input, Zone zone)
{
    // Any zone but Day selects the night's.
    return zone == Zone::Day ? input.day : input.night;
}

const MeterSwap &swapOf(const MeterChange &change, Zone zone)
{
    return zone == Zone::Day ? change.day : change.night;
}

std::optional<qint64> selfReadingOf(const SelfReading &reading, Zone zone)
{
    return zone == Zone::Day ? reading.day : reading.night;
}

// round(factor × multiplier ÷ denominator), halves up, for a product of 0 or more.
std::optional<qint64> roundedQuotient(qint64 factor, qint64 multiplier, qint64 denominator)
{
    qint64 numerator = 0;
    // A product beyond qint64 gives none, which the callers report as too large.
    if (qMulOverflow(factor, multiplier, &numerator))
        return std::nullopt;
    const qint64 quotient = numerator / denominator;
    // Rounds half up without doubling the remainder: remainder r rounds up when r ≥ denominator −
    // r. Example: 10 × 1 ÷ 4 gives quotient 2, remainder 2, and 2 ≥ 2 makes it 3; 7 × 1 ÷ 3 gives
    // 2, remainder 1, and 1 < 2 keeps 2.
    return numerator % denominator >= denominator - numerator % denominator ? quotient + 1 : quotient;
}

// A reading the zone's consumption must pass through: at the start of part `part`
// (part count: at the end of the period).
struct Anchor
{
    // An index into the parts, equal to the parts count for the period's end.
    qsizetype part;
    qint64 reading;
};

// Each part's kWh: between two anchors, the consumption in proportion to the days, rounded
// cumulatively so the parts add up to it exactly.
std::optional<QList<qint64>> divide(const QList<Anchor> &anchors, const QList<qint64> &days)
{
    QList<qint64> kwh(days.size(), 0);
    for (qsizetype a = 0; a + 1 < anchors.size(); ++a) {
        const Anchor &start = anchors[a];
        const Anchor &end = anchors[a + 1];
        const qint64 consumption = end.reading - start.reading;
        qint64 span = 0;
        for (qsizetype part = start.part; part < end.part; ++part)
            span += days[part];
        qint64 elapsed = 0;
        qint64 before = 0;
        for (qsizetype part = start.part; part < end.part; ++part) {
            elapsed += days[part];
            // Rounding the running total keeps errors from building up, and the last part lands
            // exactly on the anchor. Example: 100 kWh over parts of 10, 10 and 11 days (span 31)
            // gives round(1000 ÷ 31) = 32, then round(2000 ÷ 31) = 65, then exactly 100. That
            // makes parts of 32, 33 and 35, which add up to 100.
            const std::optional<qint64> upToHere = roundedQuotient(consumption, elapsed, span);
            if (!upToHere)
                return std::nullopt;
            kwh[part] = *upToHere - before;
            before = *upToHere;
        }
    }
    return kwh;
}

std::optional<CheckProblem> checkReading(std::optional<qint64> value, Zone zone, Reading reading, QDate date = {})
{
    // An absent reading is missing; a present negative one is below zero.
    if (!value)
        return CheckProblem{CheckCause::MissingReading, zone, reading, date};
    if (*value < 0)
        return CheckProblem{CheckCause::ReadingBelowZero, zone, reading, date};
    return std::nullopt;
}

// Any refusal of the readings, in the order a form shows them.
std::optional<CheckProblem> checkReadings(const CheckInput &input)
{
    for (const Zone zone : zones) {
        const ZoneReadings &readings = readingsOf(input, zone);
        // Day old, day new, night old, night new, as the form shows them.
        if (auto problem = checkReading(readings.oldReading, zone, Reading::Old))
            return problem;
        if (auto problem = checkReading(readings.newReading, zone, Reading::New))
            return problem;
    }
    for (const SelfReading &self : input.selfReadings) {
        for (const Zone zone : zones) {
            const std::optional<qint64> value = selfReadingOf(self, zone);
            // A self-reading may be left out, so only a negative one is refused here. Its day is
            // checked in inputProblem and its range in anchorsOf.
            if (value && *value < 0)
                return CheckProblem{CheckCause::ReadingBelowZero, zone, Reading::Self, self.date};
        }
    }

    if (const std::optional<MeterChange> &change = input.meterChange) {
        // The change may fall on the "От" or "До" day itself; an invalid date counts as outside.
        if (!change->date.isValid() || change->date < input.from || change->date > input.to)
            return CheckProblem{CheckCause::MeterChangeOutsidePeriod, Zone::Day, Reading::Old, change->date};
        for (const Zone zone : zones) {
            const MeterSwap &swap = swapOf(*change, zone);
            if (auto problem = checkReading(swap.finalReading, zone, Reading::MeterFinal))
                return problem;
            if (auto problem = checkReading(swap.firstReading, zone, Reading::MeterFirst))
                return problem;
        }
        // Only a self-reading day holding a reading is refused with a meter change; days with both
        // empty pass.
        const bool anySelfReading = std::any_of(input.selfReadings.cbegin(), input.selfReadings.cend(),
                                                [](const SelfReading &self) { return self.day || self.night; });
        if (anySelfReading)
            return CheckProblem{CheckCause::SelfReadingWithMeterChange};
        for (const Zone zone : zones) {
            const ZoneReadings &readings = readingsOf(input, zone);
            const MeterSwap &swap = swapOf(*change, zone);
            // All readings dereferenced here were found present above. Across a change the new
            // reading may be below the old one, since each meter is ordered only against its own
            // readings.
            if (*swap.finalReading < *readings.oldReading)
                return CheckProblem{CheckCause::MeterReadingsOutOfOrder, zone, Reading::MeterFinal};
            if (*readings.newReading < *swap.firstReading)
                return CheckProblem{CheckCause::MeterReadingsOutOfOrder, zone, Reading::New};
        }
        return std::nullopt;
    }

    for (const Zone zone : zones) {
        const ZoneReadings &readings = readingsOf(input, zone);
        // Equal readings pass as zero consumption.
        if (*readings.newReading < *readings.oldReading)
            return CheckProblem{CheckCause::NewBelowOld, zone, Reading::New};
    }
    return std::nullopt;
}

// Where each zone's consumption is known: at the start, on self-readings, at the end.
std::optional<CheckProblem> anchorsOf(const CheckInput &input, const QList<QDate> &divisions, Zone zone,
                                      QList<Anchor> &anchors)
{
    const ZoneReadings &readings = readingsOf(input, zone);
    if (const std::optional<MeterChange> &change = input.meterChange) {
        const MeterSwap &swap = swapOf(*change, zone);
        qint64 consumption = 0;
        // Consumption is what the old meter counted plus what the new one did. Old 1000 to final
        // 1200, then first 0 to new 150, gives 350. The anchors run from 0 to that over the whole
        // period.
        if (qAddOverflow(*swap.finalReading - *readings.oldReading, *readings.newReading - *swap.firstReading,
                         &consumption))
            return CheckProblem{CheckCause::TooLarge};
        anchors = {{0, 0}, {divisions.size() + 1, consumption}};
        return std::nullopt;
    }

    // One slot per division day; a self-reading's date is always found, since inputProblem refused
    // any holding a reading off those days.
    QList<std::optional<qint64>> given(divisions.size());
    for (const SelfReading &self : input.selfReadings) {
        if (const std::optional<qint64> value = selfReadingOf(self, zone))
            given[divisions.indexOf(self.date)] = value;
    }
    // Part i + 1 starts on division day i. Example: old 1000, new 1300 and a self-reading of 1100
    // on the first division day give anchors (0, 1000), (1, 1100), (2, 1300).
    anchors = {{0, *readings.oldReading}};
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (!given[i])
            continue;
        // Each self-reading must lie between the previous anchor and the new reading, so the
        // anchors never go down.
        if (*given[i] < anchors.last().reading || *given[i] > *readings.newReading)
            return CheckProblem{CheckCause::SelfReadingOutOfRange, zone, Reading::Self, divisions[i]};
        anchors.append({i + 1, *given[i]});
    }
    anchors.append({divisions.size() + 1, *readings.newReading});
    return std::nullopt;
}

// Judged on the difference to the cent, the amount the verdict shows.
Agreement agreementOf(Decimal exact)
{
    // The difference is the typed total minus the computed price, so a negative one means the
    // invoice asks for less. One that rounds to 0.00 counts as the same.
    const Decimal difference = exact.rounded(2);
    if (difference == Decimal())
        return Agreement::Same;
    if (difference.abs() <= roundingTolerance)
        return Agreement::Rounding;
    return difference.isNegative() ? Agreement::InvoiceLess : Agreement::InvoiceMore;
}

} // namespace

BilledDays billedDays(QDate oldReading, QDate newReading)
{
    // The old reading's day belongs to the previous period: 01.07 to 31.07 bills 02.07 to 31.07,
    // 30 days.
    return {oldReading.addDays(1), newReading, oldReading.daysTo(newReading)};
}

QList<QDate> divisionDays(const PriceList &prices, QDate from, QDate to)
{
    QList<QDate> days;
    if (!from.isValid() || !to.isValid())
        return days;
    const QDate first = billedDays(from, to).first;
    // A change on the first billed day is left out, the first part starting there anyway. One on
    // the last day still starts a one-day part.
    const auto inside = [&](QDate date) { return date > first && date <= to; };
    for (const PriceRow &row : prices.rows) {
        if (inside(row.from))
            days.append(row.from);
    }
    if (inside(Money::euroChangeover()))
        days.append(Money::euroChangeover());
    // A price row may start on the changeover day, or two rows on one day, hence the dedup.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

Division divideWithinBounds(const PriceList &prices, QDate from, QDate to)
{
    Division division;
    // Missing or backward dates give no division and no problem; checkInvoice reports those
    // itself.
    if (!from.isValid() || !to.isValid() || to <= from)
        return division;
    if (to > from.addYears(longestPeriodYears)) {
        division.beyondBounds = CheckProblem{CheckCause::PeriodTooLong};
        return division;
    }
    division.days = divisionDays(prices, from, to);
    // The days are cleared, so a caller never gets a partial division alongside the problem.
    if (division.days.size() > mostDivisionDays) {
        division.days.clear();
        division.beyondBounds = CheckProblem{CheckCause::TooManyDivisions};
    }
    return division;
}

namespace {

// The parts of the period, each from a first day to the day before the next part's: the
// price list's row in force on each first day and the part's length in days.
struct Parts
{
    QList<QDate> firstDays;
    QList<const PriceRow *> rows;
    QList<qint64> days;
};

// The sums of the lines in euro, those with VAT apart from those without.
struct Sums
{
    Decimal withoutVat;
    Decimal withVat;
};

// The lines' amounts in euro, and in the currency of the invoice where that is leva.
struct LineSums
{
    Sums euro;
    Sums invoiced;
};

using KwhByZone = std::array<QList<qint64>, 2>; // by zone, then part

int zoneIndex(Zone zone)
{
    return zone == Zone::Day ? 0 : 1;
}

std::optional<CheckProblem> partsOf(const PriceList &prices, const Check &check, const QList<QDate> &divisions,
                                    Parts &parts)
{
    parts.firstDays = {check.first};
    parts.firstDays.append(divisions);
    for (qsizetype part = 0; part < parts.firstDays.size(); ++part) {
        const PriceRow *row = prices.inForce(parts.firstDays[part]);
        // The problem names the period's first day, whichever part lacks a price.
        if (!row)
            return CheckProblem{CheckCause::NoPriceOnFirstDay, Zone::Day, Reading::Old, check.first};
        parts.rows.append(row);
        // Example: billed 02.07 to 31.07 with a division on 15.07 gives parts of 13 and 17 days,
        // adding up to the 30 billed.
        const QDate end = part + 1 < parts.firstDays.size() ? parts.firstDays[part + 1] : check.last.addDays(1);
        parts.days.append(parts.firstDays[part].daysTo(end));
    }
    return std::nullopt;
}

// Each zone's kWh, in all and divided into the parts.
std::optional<CheckProblem> consumptionOf(const CheckInput &input, const QList<QDate> &divisions, const Parts &parts,
                                          Check &check, KwhByZone &kwhOf)
{
    for (const Zone zone : zones) {
        QList<Anchor> anchors;
        if (std::optional<CheckProblem> problem = anchorsOf(input, divisions, zone, anchors))
            return problem;
        const std::optional<QList<qint64>> kwh = divide(anchors, parts.days);
        if (!kwh)
            return CheckProblem{CheckCause::TooLarge};
        kwhOf[zoneIndex(zone)] = *kwh;
        // The last anchor minus the first equals the sum of the zone's parts, the rounding being
        // cumulative. With a meter change the first anchor is 0, so this is the consumption
        // itself.
        const qint64 zoneKwh = anchors.last().reading - anchors.first().reading;
        (zone == Zone::Day ? check.dayKwh : check.nightKwh) = zoneKwh;
    }
    if (qAddOverflow(check.dayKwh, check.nightKwh, &check.totalKwh))
        return CheckProblem{CheckCause::TooLarge};
    return std::nullopt;
}

// A line for each part, zone and component of the part's row, in that order, its amount
// rounded to the cent in the row's currency and added to the sums in euro.
std::optional<CheckProblem> linesOf(const Parts &parts, const KwhByZone &kwhOf, Check &check, LineSums &sums)
{
    for (qsizetype part = 0; part < parts.firstDays.size(); ++part) {
        const PriceRow &row = *parts.rows[part];
        for (const Zone zone : zones) {
            for (const PriceComponent &component : row.components) {
                CheckLine line;
                line.zone = zone;
                line.first = parts.firstDays[part];
                line.days = parts.days[part];
                // Inclusive: a 13-day part from 02.07 ends on 14.07.
                line.last = line.first.addDays(line.days - 1);
                line.kwh = kwhOf[zoneIndex(zone)][part];
                line.priceFrom = row.from;
                line.component = component.name;
                line.withVat = row.withVat;
                line.price = component.price(zone);
                line.currency = row.currency();
                // A leva price still in force after the changeover is billed in euro, its unit
                // price converted first to 5 decimals, as the regulator converted the prices.
                if (line.currency != Money::currencyOn(line.first)) {
                    const std::optional<Decimal> converted =
                        Money::convertUnitPrice(line.price, line.currency, Money::currencyOn(line.first));
                    if (!converted)
                        return CheckProblem{CheckCause::TooLarge};
                    line.price = *converted;
                    line.currency = Money::currencyOn(line.first);
                }
                // Each line is rounded to the cent in its own currency before it is converted to
                // euro.
                const std::optional<Decimal> amount = line.price.times(line.kwh);
                if (!amount)
                    return CheckProblem{CheckCause::TooLarge};
                line.amount = amount->rounded(2);
                const std::optional<Decimal> euro = Money::convert(line.amount, line.currency, Currency::Euro, 2);
                Decimal &sum = line.withVat ? sums.euro.withVat : sums.euro.withoutVat;
                const std::optional<Decimal> total = euro ? sum.plus(*euro) : std::nullopt;
                // An invoice in leva has lines in leva only: every price of the period is older.
                Decimal &invoiced = line.withVat ? sums.invoiced.withVat : sums.invoiced.withoutVat;
                // The invoiced sums take the amount unconverted, in the line's own currency.
                const std::optional<Decimal> invoicedTotal = invoiced.plus(line.amount);
                if (!total || !invoicedTotal)
                    return CheckProblem{CheckCause::TooLarge};
                line.euro = *euro;
                sum = *total;
                invoiced = *invoicedTotal;
                check.lines.append(line);
            }
        }
    }
    return std::nullopt;
}

struct Totals
{
    Decimal taxable;
    Decimal vat;
    Decimal withVat;
};

// The taxable value, VAT and price: VAT of 20 % on the lines without it, the part of the lines
// with VAT that is VAT.
std::optional<Totals> totalsOf(const Sums &sums)
{
    // The with-VAT lines' sum is split into a taxable part, divided by Money::withVat to the cent,
    // and VAT, the rest, so together they give back that sum exactly. The lines without VAT get
    // Money::vatRate times their sum, rounded to the cent.
    const std::optional<Decimal> taxableWithVat = sums.withVat.dividedBy(Money::withVat, 2);
    const std::optional<Decimal> vatOnTaxable = sums.withoutVat.times(Money::vatRate, 2);
    const std::optional<Decimal> taxable = taxableWithVat ? sums.withoutVat.plus(*taxableWithVat) : std::nullopt;
    const std::optional<Decimal> vat = vatOnTaxable && taxableWithVat
                                           ? vatOnTaxable->plus(*sums.withVat.minus(*taxableWithVat))
                                           : std::nullopt;
    const std::optional<Decimal> sum = taxable && vat ? taxable->plus(*vat) : std::nullopt;
    if (!sum)
        return std::nullopt;
    return Totals{*taxable, *vat, *sum};
}

// The totals in euro, and the supplier's total against the price in the invoice's currency.
std::optional<CheckProblem> totalsOf(const CheckInput &input, const LineSums &sums, Check &check)
{
    const std::optional<Totals> euro = totalsOf(sums.euro);
    if (!euro)
        return CheckProblem{CheckCause::TooLarge};
    check.taxableValue = euro->taxable;
    check.vat = euro->vat;
    check.priceWithVat = euro->withVat;
    // The invoice's currency follows the last billed day.
    check.invoiceCurrency = invoiceCurrencyOf(check.last);
    check.invoicePriceWithVat = check.priceWithVat;
    // For an invoice in leva the price compared is worked out from the unconverted leva lines, not
    // converted back from the euro total.
    if (check.invoiceCurrency != Currency::Euro) {
        const std::optional<Totals> invoiced = totalsOf(sums.invoiced);
        if (!invoiced)
            return CheckProblem{CheckCause::TooLarge};
        check.invoicePriceWithVat = invoiced->withVat;
    }
    if (input.invoiceTotal) {
        const std::optional<Decimal> difference = input.invoiceTotal->minus(check.invoicePriceWithVat);
        if (!difference)
            return CheckProblem{CheckCause::TooLarge};
        check.difference = difference;
        check.agreement = agreementOf(*difference);
    }
    return std::nullopt;
}

// The period's bounds and readings, before anything is worked out.
std::optional<CheckProblem> inputProblem(const CheckInput &input, const Division &division)
{
    // Bounds come before readings, so a period too long or too finely divided is reported even
    // with readings missing.
    if (division.beyondBounds)
        return division.beyondBounds;
    if (std::optional<CheckProblem> problem = checkReadings(input))
        return problem;
    for (const SelfReading &self : input.selfReadings) {
        // A self-reading must fall on a division day; a day with both readings blank is not
        // checked.
        if ((self.day || self.night) && !division.days.contains(self.date))
            return CheckProblem{CheckCause::SelfReadingNotAtChange, Zone::Day, Reading::Self, self.date};
    }
    return std::nullopt;
}

} // namespace

CheckResult checkInvoice(const PriceList &prices, const CheckInput &input)
{
    CheckResult result;
    // Without both dates nothing else is judged.
    if (!input.from.isValid() || !input.to.isValid()) {
        result.problem = {CheckCause::MissingDate};
        return result;
    }
    if (input.to <= input.from) {
        result.problem = {CheckCause::PeriodNotForward};
        return result;
    }
    const Division division = divideWithinBounds(prices, input.from, input.to);
    if (const std::optional<CheckProblem> problem = inputProblem(input, division)) {
        result.problem = *problem;
        return result;
    }

    Check &check = result.check;
    const BilledDays billed = billedDays(input.from, input.to);
    check.first = billed.first;
    check.last = billed.last;
    check.days = billed.count;
    if (input.meterChange)
        check.meterChange = input.meterChange->date;
    Parts parts;
    KwhByZone kwhOf;
    LineSums sums;
    // On a problem, the check's fields filled so far stay in the result, with ok false.
    std::optional<CheckProblem> problem = partsOf(prices, check, division.days, parts);
    if (!problem)
        problem = consumptionOf(input, division.days, parts, check, kwhOf);
    if (!problem)
        problem = linesOf(parts, kwhOf, check, sums);
    if (!problem)
        problem = totalsOf(input, sums, check);
    if (problem) {
        result.problem = *problem;
        return result;
    }
    result.ok = true;
    return result;
}

std::optional<qint64> readReading(QStringView text)
{
    // A negative number gives no reading; one of 0 or more gives what whole() makes of it.
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value || value->isNegative())
        return std::nullopt;
    return value->whole();
}

} // namespace Invoice
