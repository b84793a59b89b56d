#include "invoice/invoicecheck.h"

#include <QtNumeric>

#include <algorithm>
#include <array>

namespace Invoice {

using Money::Currency;
using Money::Decimal;
using Money::Zone;

namespace {

constexpr std::array<Zone, 2> zones = {Zone::Day, Zone::Night};

const ZoneReadings &readingsOf(const CheckInput &input, Zone zone)
{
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
    if (qMulOverflow(factor, multiplier, &numerator))
        return std::nullopt;
    const qint64 quotient = numerator / denominator;
    return numerator % denominator >= denominator - numerator % denominator ? quotient + 1 : quotient;
}

// A reading the zone's consumption must pass through: at the start of part `part`
// (part count: at the end of the period).
struct Anchor
{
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
        if (auto problem = checkReading(readings.oldReading, zone, Reading::Old))
            return problem;
        if (auto problem = checkReading(readings.newReading, zone, Reading::New))
            return problem;
    }
    for (const SelfReading &self : input.selfReadings) {
        for (const Zone zone : zones) {
            const std::optional<qint64> value = selfReadingOf(self, zone);
            if (value && *value < 0)
                return CheckProblem{CheckCause::ReadingBelowZero, zone, Reading::Self, self.date};
        }
    }

    if (const std::optional<MeterChange> &change = input.meterChange) {
        if (!change->date.isValid() || change->date < input.from || change->date > input.to)
            return CheckProblem{CheckCause::MeterChangeOutsidePeriod, Zone::Day, Reading::Old, change->date};
        for (const Zone zone : zones) {
            const MeterSwap &swap = swapOf(*change, zone);
            if (auto problem = checkReading(swap.finalReading, zone, Reading::MeterFinal))
                return problem;
            if (auto problem = checkReading(swap.firstReading, zone, Reading::MeterFirst))
                return problem;
        }
        const bool anySelfReading = std::any_of(input.selfReadings.cbegin(), input.selfReadings.cend(),
                                                [](const SelfReading &self) { return self.day || self.night; });
        if (anySelfReading)
            return CheckProblem{CheckCause::SelfReadingWithMeterChange};
        for (const Zone zone : zones) {
            const ZoneReadings &readings = readingsOf(input, zone);
            const MeterSwap &swap = swapOf(*change, zone);
            if (*swap.finalReading < *readings.oldReading)
                return CheckProblem{CheckCause::MeterReadingsOutOfOrder, zone, Reading::MeterFinal};
            if (*readings.newReading < *swap.firstReading)
                return CheckProblem{CheckCause::MeterReadingsOutOfOrder, zone, Reading::New};
        }
        return std::nullopt;
    }

    for (const Zone zone : zones) {
        const ZoneReadings &readings = readingsOf(input, zone);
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
        if (qAddOverflow(*swap.finalReading - *readings.oldReading, *readings.newReading - *swap.firstReading,
                         &consumption))
            return CheckProblem{CheckCause::TooLarge};
        anchors = {{0, 0}, {divisions.size() + 1, consumption}};
        return std::nullopt;
    }

    QList<std::optional<qint64>> given(divisions.size());
    for (const SelfReading &self : input.selfReadings) {
        if (const std::optional<qint64> value = selfReadingOf(self, zone))
            given[divisions.indexOf(self.date)] = value;
    }
    anchors = {{0, *readings.oldReading}};
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (!given[i])
            continue;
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
    const Decimal difference = exact.rounded(2);
    if (difference == Decimal())
        return Agreement::Same;
    if (difference.abs() <= roundingTolerance)
        return Agreement::Rounding;
    return difference.isNegative() ? Agreement::InvoiceLess : Agreement::InvoiceMore;
}

} // namespace

QList<QDate> divisionDays(const PriceList &prices, QDate from, QDate to)
{
    QList<QDate> days;
    if (!from.isValid() || !to.isValid())
        return days;
    const QDate first = from.addDays(1);
    const auto inside = [&](QDate date) { return date > first && date <= to; };
    for (const PriceRow &row : prices.rows) {
        if (inside(row.from))
            days.append(row.from);
    }
    if (inside(Money::euroChangeover()))
        days.append(Money::euroChangeover());
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    return days;
}

Division divideWithinBounds(const PriceList &prices, QDate from, QDate to)
{
    Division division;
    if (!from.isValid() || !to.isValid() || to <= from)
        return division;
    if (to > from.addYears(longestPeriodYears)) {
        division.beyondBounds = CheckProblem{CheckCause::PeriodTooLong};
        return division;
    }
    division.days = divisionDays(prices, from, to);
    if (division.days.size() > mostDivisionDays) {
        division.days.clear();
        division.beyondBounds = CheckProblem{CheckCause::TooManyDivisions};
    }
    return division;
}

CheckResult checkInvoice(const PriceList &prices, const CheckInput &input)
{
    CheckResult result;
    const auto refuse = [&result](const CheckProblem &problem) {
        result.problem = problem;
        return result;
    };

    if (!input.from.isValid() || !input.to.isValid())
        return refuse({CheckCause::MissingDate});
    if (input.to <= input.from)
        return refuse({CheckCause::PeriodNotForward});
    const Division division = divideWithinBounds(prices, input.from, input.to);
    if (division.beyondBounds)
        return refuse(*division.beyondBounds);
    if (const std::optional<CheckProblem> problem = checkReadings(input))
        return refuse(*problem);

    const QList<QDate> &divisions = division.days;
    for (const SelfReading &self : input.selfReadings) {
        if ((self.day || self.night) && !divisions.contains(self.date))
            return refuse({CheckCause::SelfReadingNotAtChange, Zone::Day, Reading::Self, self.date});
    }

    Check &check = result.check;
    check.first = input.from.addDays(1);
    check.last = input.to;
    check.days = input.from.daysTo(input.to);
    if (input.meterChange)
        check.meterChange = input.meterChange->date;

    QList<QDate> firstDays = {check.first};
    firstDays.append(divisions);
    QList<const PriceRow *> rows;
    QList<qint64> days;
    for (qsizetype part = 0; part < firstDays.size(); ++part) {
        const PriceRow *row = prices.inForce(firstDays[part]);
        if (!row)
            return refuse({CheckCause::NoPriceOnFirstDay, Zone::Day, Reading::Old, check.first});
        rows.append(row);
        const QDate end = part + 1 < firstDays.size() ? firstDays[part + 1] : check.last.addDays(1);
        days.append(firstDays[part].daysTo(end));
    }

    std::array<QList<qint64>, 2> kwhOf; // by zone, then part
    for (const Zone zone : zones) {
        QList<Anchor> anchors;
        if (const std::optional<CheckProblem> problem = anchorsOf(input, divisions, zone, anchors))
            return refuse(*problem);
        const std::optional<QList<qint64>> kwh = divide(anchors, days);
        if (!kwh)
            return refuse({CheckCause::TooLarge});
        kwhOf[zone == Zone::Day ? 0 : 1] = *kwh;
        const qint64 zoneKwh = anchors.last().reading - anchors.first().reading;
        (zone == Zone::Day ? check.dayKwh : check.nightKwh) = zoneKwh;
    }
    if (qAddOverflow(check.dayKwh, check.nightKwh, &check.totalKwh))
        return refuse({CheckCause::TooLarge});

    Decimal withoutVat; // the lines' sums in euro
    Decimal withVat;
    for (qsizetype part = 0; part < firstDays.size(); ++part) {
        const PriceRow &row = *rows[part];
        for (const Zone zone : zones) {
            for (const PriceComponent &component : row.components) {
                CheckLine line;
                line.zone = zone;
                line.first = firstDays[part];
                line.days = days[part];
                line.last = line.first.addDays(line.days - 1);
                line.kwh = kwhOf[zone == Zone::Day ? 0 : 1][part];
                line.priceFrom = row.from;
                line.component = component.name;
                line.withVat = row.withVat;
                line.price = component.price(zone);
                line.currency = row.currency();
                const std::optional<Decimal> amount = line.price.times(line.kwh);
                if (!amount)
                    return refuse({CheckCause::TooLarge});
                line.amount = amount->rounded(2);
                const std::optional<Decimal> euro = Money::convert(line.amount, line.currency, Currency::Euro, 2);
                Decimal &sum = line.withVat ? withVat : withoutVat;
                const std::optional<Decimal> total = euro ? sum.plus(*euro) : std::nullopt;
                if (!total)
                    return refuse({CheckCause::TooLarge});
                line.euro = *euro;
                sum = *total;
                check.lines.append(line);
            }
        }
    }

    const std::optional<Decimal> taxableWithVat = withVat.dividedBy(Money::withVat, 2);
    const std::optional<Decimal> vatOnTaxable = withoutVat.times(Money::vatRate, 2);
    const std::optional<Decimal> taxable = taxableWithVat ? withoutVat.plus(*taxableWithVat) : std::nullopt;
    const std::optional<Decimal> vat = vatOnTaxable && taxableWithVat
                                           ? vatOnTaxable->plus(*withVat.minus(*taxableWithVat))
                                           : std::nullopt;
    const std::optional<Decimal> sum = taxable && vat ? taxable->plus(*vat) : std::nullopt;
    if (!sum)
        return refuse({CheckCause::TooLarge});
    check.taxableValue = *taxable;
    check.vat = *vat;
    check.priceWithVat = *sum;
    if (input.invoiceTotal) {
        const std::optional<Decimal> difference = input.invoiceTotal->minus(check.priceWithVat);
        if (!difference)
            return refuse({CheckCause::TooLarge});
        check.difference = difference;
        check.agreement = agreementOf(*difference);
    }
    result.ok = true;
    return result;
}

std::optional<qint64> readReading(QStringView text)
{
    const std::optional<Decimal> value = Decimal::parse(text);
    if (!value || value->isNegative())
        return std::nullopt;
    return value->whole();
}

} // namespace Invoice
