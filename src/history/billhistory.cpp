/*
 * Reads the bill archive into Bills and works out figures from it. Text comes as UTF-8 or in the
 * Cp1251 code page; UTF-8 is recoded to the code page, ArchiveEntries parses it, a Collector turns
 * each entry into a Bill and keeps a sample of unrecognised lines, and the bills are then sorted
 * by date. BillList keeps each bill as a header with a bit mask of present values and an offset
 * into one shared array of values. Bill derives kWh, meter changes and whether charges applied
 * from its values, NaN meaning absent; Bills derives per-bill comparisons and totals over date
 * spans, both relying on date order.
 */
#include "history/billhistory.h"

#include "archive/archivefile.h"
#include "core/boundedread.h"
#include "core/cp1251.h"

#include <algorithm>
#include <cmath>

namespace History {

namespace {

// A bill is compared with the one nearest a year earlier only when that lies this close.
constexpr int yearBeforeTolerance = 45;
// The mean Gregorian month in days, 365.25 / 12, used to turn day spans into months.
constexpr double daysPerMonth = 30.4375;

// NaN marks a value the bill does not have.
std::optional<double> present(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

std::optional<double> percentChange(std::optional<double> now, std::optional<double> before)
{
    // No change is given against zero; 330 now against 300 before gives 10.
    if (!now || !before || *before == 0)
        return std::nullopt;
    return (*now / *before - 1) * 100;
}

// Control characters (a NUL, a bell) are shown as the replacement character.
QString shownLine(QByteArrayView line)
{
    QString text = Cp1251::decode(line);
    for (QChar &c : text) {
        // Tab is kept; every other code below 0x20 is replaced, so a NUL reads as U+FFFD.
        if (c.unicode() < 0x20 && c != u'\t')
            c = QChar::ReplacementCharacter;
    }
    return text;
}

// Keeps the entries as bills and the first unrecognised lines, shortened, for the user.
class Collector : public ArchiveEntries::Sink
{
public:
    explicit Collector(Bills &archive) : m_archive(archive) {}

    void entry(const ArchiveEntries::Entry &entry) override
    {
        Bill bill;
        bill.date = entry.date;
        bill.line = entry.line;
        bill.values = entry.values;
        // The currency follows from the bill's date alone.
        bill.currency = Money::currencyOn(entry.date);
        m_archive.bills.append(bill);
    }

    void unrecognised(int line, QByteArrayView text) override
    {
        // Every unrecognised line is counted, but only the first unrecognisedKept are kept, each
        // cut to unrecognisedLongest bytes before decoding, with the number of bytes cut off
        // recorded.
        ++m_archive.unrecognisedCount;
        if (m_archive.unrecognised.size() >= unrecognisedKept)
            return;
        const qsizetype shown = std::min(text.size(), unrecognisedLongest);
        m_archive.unrecognised.append({line, shownLine(text.first(shown)), text.size() - shown});
    }

private:
    Bills &m_archive;
};

} // namespace

Bill BillList::operator[](qsizetype i) const
{
    const Stored &stored = m_bills[i];
    Bill bill;
    bill.date = QDate::fromJulianDay(stored.day);
    bill.line = stored.line;
    bill.currency = Money::Currency(stored.currency);
    qsizetype at = stored.first;
    // The k-th set bit's value sits at first plus the count of set bits below it: a mask of 0b101
    // with first 10 takes values[0] from m_values[10] and values[2] from m_values[11]; absent
    // values are not assigned.
    for (int k = 0; k < valueCount; ++k) {
        if (stored.present & (1u << k))
            bill.values[k] = m_values[size_t(at++)];
    }
    return bill;
}

void BillList::append(const Bill &bill)
{
    Stored stored;
    // The date is kept as a 32-bit Julian day number; first is where this bill's values begin in
    // m_values.
    stored.day = qint32(bill.date.toJulianDay());
    stored.line = bill.line;
    stored.first = qint32(m_values.size());
    stored.currency = quint8(bill.currency);
    for (int k = 0; k < valueCount; ++k) {
        // Only non-NaN values are stored, each setting its bit in the mask, so absent values take
        // no room.
        if (!std::isnan(bill.values[k])) {
            stored.present |= quint16(1u << k);
            m_values.push_back(bill.values[k]);
        }
    }
    m_bills.append(stored);
}

void BillList::sortByDate()
{
    const auto byDate = [](const Stored &a, const Stored &b) { return a.day < b.day; };
    // An already sorted list skips the sort; the stable sort keeps bills of one day in file order,
    // and derivedAt then sees 0 days between them.
    if (!std::is_sorted(m_bills.cbegin(), m_bills.cend(), byDate))
        std::stable_sort(m_bills.begin(), m_bills.end(), byDate);
}

Derived Bills::derivedAt(qsizetype i) const
{
    Derived derived;
    // operator[] builds a Bill on each call, so one copy is taken and reused.
    const Bill bill = bills[i];
    const std::optional<double> day = bill.kwh(Money::Zone::Day);
    const std::optional<double> night = bill.kwh(Money::Zone::Night);
    const std::optional<double> total = bill.totalKwh();
    // Night kWh as a percentage of day plus night; 100 by day and 50 by night give 33.3.
    if (day && night && *day + *night != 0)
        derived.nightShare = *night / (*day + *night) * 100;
    if (i > 0) {
        const Bill previous = bills[i - 1];
        // Per-day figures need a positive span, so a bill on the same day as the one before gets
        // days 0 and no daily rates.
        const int days = int(previous.date.daysTo(bill.date));
        derived.days = days;
        if (days > 0) {
            if (day)
                derived.dayPerDay = *day / days;
            if (night)
                derived.nightPerDay = *night / days;
            if (total)
                derived.totalPerDay = *total / days;
        }
        derived.changeFromPrevious = percentChange(total, previous.totalKwh());
    }

    // The bill nearest a year earlier: the first on or after that date, or the one before it.
    const QDate yearBefore = bill.date.addYears(-1);
    // Binary search, among the bills before this one only, for the first dated on or after a year
    // earlier; later bills are never compared.
    qsizetype low = 0;
    qsizetype high = i;
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (bills.dateAt(middle) < yearBefore)
            low = middle + 1;
        else
            high = middle;
    }
    qsizetype nearest = -1;
    qint64 distance = yearBeforeTolerance + 1;
    // Of that bill and the one before it, the closer to the date a year earlier wins if within
    // yearBeforeTolerance days, the later one on a tie; for 2024-03-10, a bill of 2023-03-05 (5
    // days off) beats one of 2023-04-08 (29).
    for (const qsizetype candidate : {low, low - 1}) {
        if (candidate < 0 || candidate >= i)
            continue;
        const qint64 apart = std::abs(bills.dateAt(candidate).daysTo(yearBefore));
        if (apart < distance) {
            distance = apart;
            nearest = candidate;
        }
    }
    if (nearest >= 0)
        derived.changeFromYearBefore = percentChange(total, bills[nearest].totalKwh());
    return derived;
}

std::optional<double> Bill::value(Value which) const
{
    return present(values[int(which)]);
}

std::optional<double> Bill::euro(Value amount) const
{
    const std::optional<double> own = value(amount);
    // A missing amount, or one already in euro, is returned as it is; only leva are converted.
    if (!own || currency == Money::Currency::Euro)
        return own;
    return Money::levaToEuro(*own);
}

QString meterChangeMark()
{
    return QStringLiteral("смяна на електромер");
}

bool Bill::meterChanged() const
{
    // A new reading below the old one in either zone marks a replaced meter; a missing reading
    // never counts as a change.
    const auto below = [this](Value now, Value before) {
        const std::optional<double> newReading = value(now);
        const std::optional<double> oldReading = value(before);
        return newReading && oldReading && *newReading < *oldReading;
    };
    return below(Value::DayNew, Value::DayOld) || below(Value::NightNew, Value::NightOld);
}

std::optional<double> Bill::kwh(Money::Zone zone) const
{
    // A meter change leaves both zones without kWh, even a zone whose readings rise.
    if (meterChanged())
        return std::nullopt;
    const bool day = zone == Money::Zone::Day;
    const std::optional<double> now = value(day ? Value::DayNew : Value::NightNew);
    const std::optional<double> before = value(day ? Value::DayOld : Value::NightOld);
    // Readings win over a written kWh: new 12500 and old 12200 give 300 whatever DayKwh holds.
    if (now && before)
        return *now - *before;
    return value(day ? Value::DayKwh : Value::NightKwh);
}

std::optional<double> Bill::totalKwh() const
{
    if (meterChanged())
        return std::nullopt;
    // A written total wins; without one, both zones' kWh are needed for the sum.
    if (const std::optional<double> total = value(Value::TotalKwh))
        return total;
    const std::optional<double> day = kwh(Money::Zone::Day);
    const std::optional<double> night = kwh(Money::Zone::Night);
    if (day && night)
        return *day + *night;
    return std::nullopt;
}

bool Bill::hasCharge(Money::Zone zone) const
{
    const bool day = zone == Money::Zone::Day;
    const std::optional<double> quantity = value(day ? Value::DayChargeKwh : Value::NightChargeKwh);
    const std::optional<double> price = value(day ? Value::DayChargePrice : Value::NightChargePrice);
    // A charge counts only with a positive quantity and a price of zero or more.
    return quantity && *quantity > 0 && price && *price >= 0;
}

namespace {

// A price written to the cent, against a sum of products of more decimals.
constexpr double centAndAHalf = 0.006;

bool near(double a, double b, double tolerance)
{
    // Relative tolerance for large values, absolute below 1; with 1e-9, values near 1000 may
    // differ by 1e-6.
    return std::abs(a - b) <= tolerance * std::max({1.0, std::abs(a), std::abs(b)});
}

} // namespace

bool Bill::chargeApplied(Money::Zone zone) const
{
    if (!hasCharge(zone))
        return false;
    // By the kWh: the readings' difference, less the charge's quantity where it was on.
    const auto onByKwh = [this](Money::Zone rate) -> std::optional<bool> {
        const bool day = rate == Money::Zone::Day;
        const std::optional<double> newReading = value(day ? Value::DayNew : Value::NightNew);
        const std::optional<double> oldReading = value(day ? Value::DayOld : Value::NightOld);
        const std::optional<double> kwh = value(day ? Value::DayKwh : Value::NightKwh);
        const std::optional<double> quantity = value(day ? Value::DayChargeKwh : Value::NightChargeKwh);
        if (!newReading || !oldReading || !kwh || !quantity || *quantity <= 0)
            return std::nullopt;
        const double difference = *newReading - *oldReading;
        // Readings 1000 and 800 with a charge of 50 kWh and a written 150 kWh mean the charge was
        // on; a written 200 means off; anything else leaves it undecided.
        if (near(difference - *quantity, *kwh, 1e-9))
            return true;
        if (near(difference, *kwh, 1e-9))
            return false;
        return std::nullopt;
    };
    if (const std::optional<bool> on = onByKwh(zone))
        return *on;

    // By the price with VAT: the rates' costs, and each charge's where it was on.
    const std::optional<double> price = value(Value::PriceWithVat);
    const std::optional<double> dayKwh = value(Value::DayKwh);
    const std::optional<double> dayPrice = value(Value::DayPrice);
    const std::optional<double> nightKwh = value(Value::NightKwh);
    const std::optional<double> nightPrice = value(Value::NightPrice);
    // Without all five figures this test is skipped and the charge is taken as applied.
    if (price && dayKwh && dayPrice && nightKwh && nightPrice) {
        const double rates = *dayKwh * *dayPrice + *nightKwh * *nightPrice;
        const auto cost = [this](Money::Zone rate) {
            const bool day = rate == Money::Zone::Day;
            return hasCharge(rate) ? *value(day ? Value::DayChargeKwh : Value::NightChargeKwh)
                                         * *value(day ? Value::DayChargePrice : Value::NightChargePrice)
                                   : 0.0;
        };
        const Money::Zone other = zone == Money::Zone::Day ? Money::Zone::Night : Money::Zone::Day;
        // The other zone's charge is fixed by its own kWh where that decides; otherwise both of
        // its states are tried.
        const std::optional<bool> otherOn = onByKwh(other);
        // Every way the two charges may have been on that agrees with the price, to the cent.
        bool withIt = false;
        bool withoutIt = false;
        for (const bool otherCharge : {false, true}) {
            if (otherOn && *otherOn != otherCharge)
                continue;
            const double rest = rates + (otherCharge ? cost(other) : 0.0);
            // A total within 0.006 of the price counts as matching, for each state of the other
            // charge with and without this one.
            withIt = withIt || std::abs(rest + cost(zone) - *price) < centAndAHalf;
            withoutIt = withoutIt || std::abs(rest - *price) < centAndAHalf;
        }
        // Only when exactly one of with and without matches is it decided; when both or neither
        // match, the charge is taken as applied.
        if (withIt != withoutIt)
            return withIt;
    }
    return true;
}

Totals Bills::totalsBetween(QDate after, QDate upTo) const
{
    Totals totals;
    // The averages are per month of the time the bills cover inside the span: a bill covers
    // the days since the bill before it, the first bill of the archive one month.
    // A bill of a meter change has no kWh: its days count for the euro alone.
    double days = 0;
    double kwhDays = 0;
    for (qsizetype i = 0; i < bills.size(); ++i) {
        const Bill &bill = bills[i];
        // The span is half-open: a bill dated after is left out, one dated upTo is counted.
        if (bill.date <= after || bill.date > upTo)
            continue;
        ++totals.bills;
        // A missing kWh or price adds zero, yet the bill is still counted.
        totals.kwh += bill.totalKwh().value_or(0);
        totals.euro += bill.euro(Value::PriceWithVat).value_or(0);
        // A bill's days run from the bill before it, or from after when that one lies at or before
        // after; with after 2023-01-01, the one before 2022-12-20 and this 2023-01-31, that is 30
        // days.
        const double span = i == 0 ? std::min(daysPerMonth, double(after.daysTo(bill.date)))
                                   : double(after.daysTo(bill.date) - std::max<qint64>(0, after.daysTo(bills[i - 1].date)));
        days += span;
        if (!bill.meterChanged())
            kwhDays += span;
    }
    // 900 kWh over 61 days give 900 / 61 × 30.4375, about 449 a month.
    if (kwhDays > 0)
        totals.kwhPerMonth = totals.kwh / kwhDays * daysPerMonth;
    if (days > 0)
        totals.euroPerMonth = totals.euro / days * daysPerMonth;
    return totals;
}

Totals Bills::lastTwelveMonths() const
{
    if (bills.isEmpty())
        return {};
    const QDate newest = bills.last().date;
    return totalsBetween(newest.addMonths(-12), newest);
}

Totals Bills::twelveMonthsBefore() const
{
    if (bills.isEmpty())
        return {};
    const QDate newest = bills.last().date;
    // The twelve months before those of lastTwelveMonths, with the boundary date counted only in
    // the later span.
    return totalsBetween(newest.addMonths(-24), newest.addMonths(-12));
}

std::optional<double> readNumber(QStringView text)
{
    // Any character beyond ASCII but the no-break space makes it no number, as in the file.
    return ArchiveEntries::readNumber(Cp1251::encode(text));
}

Bills parse(QStringView text)
{
    // The text goes through the code page, so it parses exactly as a file with the same text
    // would.
    return parseCp1251(Cp1251::encode(text));
}

Bills parseCp1251(QByteArrayView bytes)
{
    Bills archive;
    Collector collector(archive);
    ArchiveEntries::read(bytes, collector);
    // Sorted once all are collected, since derivedAt's search and the totals rely on date order.
    archive.bills.sortByDate();
    return archive;
}

Bills parseFileBytes(QByteArray bytes)
{
    // Bytes not in UTF-8 are taken as the code page; UTF-8 ones are recoded first and the archive
    // is flagged with utf8.
    if (!ArchiveFile::isUtf8(bytes))
        return parseCp1251(bytes);
    const QByteArray encoded = ArchiveFile::fromUtf8(bytes);
    bytes = QByteArray(); // the text in the code page is all that is needed from here on
    Bills archive = parseCp1251(encoded);
    archive.utf8 = true;
    return archive;
}

ReadResult readFile(const QString &path)
{
    FileRead read = readRegularFile(path, maximumFileSize);
    ReadResult result;
    result.exists = read.exists;
    result.problem = read.problem;
    // Bytes are parsed only when the file exists and was read without a problem; otherwise the
    // archive stays default.
    if (read.exists && !read.problem.failed())
        result.archive = parseFileBytes(std::move(read.bytes));
    return result;
}

} // namespace History
