// Builds a price list, a period and its readings from the bytes and works the check out. A
// refusal must name its cause, and one the input called for; a check worked out must bill each
// zone's kWh exactly once, price each line as the rules say, add its lines up to its totals
// and come out the same when worked out again.
//
// The price list is written as text, as a person or an older copy would write Ceni.txt: the
// one-line rows and the lines of components, leva and euro periods, blanks around the fields,
// a point or a comma, short dates, CR LF, LF or CR, a byte-order mark, comments and lines that
// are no row among them, periods newest first or their lines interleaved. It goes through the
// real reader, which must give back exactly the periods written, so the reader's path into
// the check is fuzzed too. Every expected figure is worked out here, in whole kWh and cents
// with 128-bit integers, without Money::Decimal's arithmetic or the check's helpers.
//
// The bytes are read from the front, each further byte reading as 0 once they run out (so a
// short input is a plain one):
//   the number of periods; two bytes of the text's style; the first period's date (2 bytes);
//   each period: the days since the one before (from the second on), its kind (one line, or
//   1 to 20 components with or without VAT), each component's day and night price (a byte of
//   decimals and size, then 3 or 8 bytes); lines that are no row; the day of the old reading
//   and the period's length (2 bytes each); the day's and the night's readings (a byte of size,
//   then the old reading and the kWh); a meter change; self-readings; the supplier's total; a
//   fault put into the input on purpose; and the supplier's total near the price worked out.
// The seeds in fuzz/corpus/invoicecheck/ are named after what they hold; SMETKA_FUZZ_SHOW=1
// prints each input as it reads, e.g. `SMETKA_FUZZ_SHOW=1 fuzz_invoicecheck -runs=0 <folder>`.
#include "core/money.h"
#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

namespace {

using Invoice::CheckCause;
using Invoice::CheckInput;
using Invoice::CheckResult;
using Money::Zone;

// Every figure of the check is exact and stays within 10^18 millionths, so a product of two of
// them fits in 128 bits.
__extension__ typedef __int128 Wide;

constexpr qint64 largest = std::numeric_limits<qint64>::max();
constexpr qint64 millionthsPerCent = 10'000;

// The input being worked out, printed when a check fails so that the saved input reads plainly.
QString currentCase;

[[noreturn]] void fail(const char *condition, int line)
{
    std::fprintf(stderr, "fuzz_invoicecheck.cpp:%d: CHECK(%s) failed\n%s\n", line, condition,
                 qUtf8Printable(currentCase));
    std::abort();
}

#define CHECK(condition) ((condition) ? void() : fail(#condition, __LINE__))

class Recipe
{
public:
    Recipe(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    unsigned byte() { return m_at < m_size ? m_data[m_at++] : 0U; }
    unsigned word()
    {
        const unsigned low = byte();
        return low | byte() << 8;
    }
    unsigned triple()
    {
        const unsigned low = word();
        return low | byte() << 16;
    }
    quint64 quad()
    {
        quint64 value = 0;
        for (int shift = 0; shift < 64; shift += 8)
            value |= quint64{byte()} << shift;
        return value;
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Halves up, for a numerator of 0 or more; the numerator is never doubled, so that it may be as
// large as the type holds.
Wide roundedDivision(Wide numerator, Wide denominator)
{
    return numerator / denominator + (2 * (numerator % denominator) >= denominator ? 1 : 0);
}

qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

// A price per kWh in millionths, and the decimals it is written with.
struct Price
{
    qint64 millionths = 0;
    int decimals = 0;
};

// Mostly below 1 as tariffs are; now and then below 1 000, or close to the 10^12 the reader
// takes, where the amounts leave the range the check works out exactly.
Price priceOf(Recipe &recipe)
{
    const unsigned shape = recipe.byte();
    Price price;
    price.decimals = int(shape % 7);
    switch (shape >> 4) {
    case 14:
        price.millionths = qint64(recipe.quad() % 1'000'000'000);
        break;
    case 15:
        price.millionths = qint64(recipe.quad() % 1'000'000'000'000'000'000);
        break;
    default:
        price.millionths = recipe.triple() % 1'000'000;
        break;
    }
    price.millionths -= price.millionths % powerOfTen(6 - price.decimals);
    return price;
}

struct Component
{
    QString name; // empty for a one-line period
    Price day;
    Price night;

    qint64 price(Zone zone) const { return zone == Zone::Day ? day.millionths : night.millionths; }
};

struct Period
{
    QDate from;
    bool oneLine = true;
    bool withVat = true;
    QString note;
    QList<Component> components;
};

QString componentName(qsizetype index)
{
    static const QStringList names = {
        QStringLiteral("Електрическа енергия"),
        QStringLiteral("Пренос през електроразпределителната мрежа"),
        QStringLiteral("Достъп до електроразпределителната мрежа"),
        QStringLiteral("Задължение към обществото"),
        QStringLiteral("Пренос през преносната мрежа"),
        QStringLiteral("Достъп до преносната мрежа"),
    };
    return index < names.size() ? names[index] : QStringLiteral("Компонент %1").arg(index + 1);
}

// How the file is written.
struct Style
{
    QString lineEnd;
    bool byteOrderMark = false;
    bool blanks = false;      // " ; " between the fields
    QChar decimalSeparator;
    bool shortDates = false;  // 2026-7-1
    bool newestFirst = false;
    bool interleaved = false; // the periods' lines taken in turn
    bool grouped = false;     // 1 000 000,5
    bool notes = false;

    explicit Style(Recipe &recipe)
    {
        const unsigned first = recipe.byte();
        lineEnd = first & 1 ? QStringLiteral("\r\n") : first & 2 ? QStringLiteral("\r") : QStringLiteral("\n");
        byteOrderMark = first & 4;
        blanks = first & 8;
        decimalSeparator = first & 16 ? u'.' : u',';
        shortDates = first & 32;
        newestFirst = first & 64;
        interleaved = first & 128;
        const unsigned second = recipe.byte();
        grouped = second & 1;
        notes = second & 2;
    }
};

QString priceText(const Price &price, const Style &style)
{
    const QString whole = QString::number(price.millionths / 1'000'000);
    QString text;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (style.grouped && i > 0 && (whole.size() - i) % 3 == 0)
            text += u' ';
        text += whole[i];
    }
    if (price.decimals > 0) {
        const qint64 fraction = price.millionths % 1'000'000 / powerOfTen(6 - price.decimals);
        text += style.decimalSeparator + QStringLiteral("%1").arg(fraction, price.decimals, 10, QLatin1Char('0'));
    }
    return text;
}

QString dateText(QDate date, const Style &style)
{
    if (style.shortDates)
        return QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
    return date.toString(Qt::ISODate);
}

// The period's lines in the file, a component a line.
QStringList periodLines(const Period &period, const Style &style)
{
    const QString separator = style.blanks ? QStringLiteral(" ; ") : QStringLiteral(";");
    QStringList lines;
    for (qsizetype i = 0; i < period.components.size(); ++i) {
        const Component &component = period.components[i];
        QString line = dateText(period.from, style) + separator;
        if (!period.oneLine)
            line += component.name + separator;
        line += priceText(component.day, style) + separator + priceText(component.night, style);
        if (!period.oneLine)
            line += separator + (period.withVat ? QStringLiteral("с ДДС") : QStringLiteral("без ДДС"));
        if (i == 0 && !period.note.isEmpty())
            line += separator + period.note;
        lines.append(line);
    }
    return lines;
}

// Lines a hand-edited file may hold that are no row; the blank ones are dropped, the others kept.
const QStringList noise = {
    QStringLiteral("# Цени на тока"),
    QString(),
    QStringLiteral("   "),
    QStringLiteral("не е ред"),
    QStringLiteral("2026-02-30;0,1;0,1"),
    QStringLiteral("1999-12-31;0,1;0,1"),
    QStringLiteral("2026-01-01;-0,1;0,1"),
    QStringLiteral("2026-01-01;Енергия;0,1;0,1;ДДС"),
    QStringLiteral("2026-01-01;0,1234567;0,1"),
    QStringLiteral("2026-01-01;Енергия;0,1;0,1"),
};

struct PriceFile
{
    QList<Period> periods; // oldest first
    QByteArray bytes;
    qsizetype keptLines = 0;
};

PriceFile priceFileOf(Recipe &recipe)
{
    PriceFile file;
    const unsigned count = recipe.byte();
    // Now and then over sixty changes a few days apart, more than one period may be divided on.
    const bool many = count >= 0xF0;
    const unsigned periods = many ? 50 + (count & 0x0F) : 1 + count % 8;
    const Style style(recipe);
    QDate date = Money::euroChangeover().addDays(qint64{recipe.word() % 1200} - 900);
    for (unsigned i = 0; i < periods; ++i) {
        if (i > 0)
            date = date.addDays(1 + recipe.byte() % (many ? 8 : 200));
        const unsigned kind = recipe.byte();
        Period period;
        period.from = date;
        period.oneLine = kind % 4 == 0;
        period.withVat = period.oneLine || (kind & 4) != 0;
        if (style.notes)
            period.note = QStringLiteral("Решение Ц-%1").arg(i + 1);
        const unsigned components = period.oneLine ? 1 : 1 + kind / 8 % 20;
        for (unsigned c = 0; c < components; ++c) {
            Component component;
            if (!period.oneLine)
                component.name = componentName(c);
            component.day = priceOf(recipe);
            component.night = priceOf(recipe);
            period.components.append(component);
        }
        file.periods.append(period);
    }

    QList<QStringList> groups;
    for (const Period &period : std::as_const(file.periods))
        groups.append(periodLines(period, style));
    if (style.newestFirst)
        std::reverse(groups.begin(), groups.end());
    QStringList lines;
    if (style.interleaved) {
        qsizetype longest = 0;
        for (const QStringList &group : std::as_const(groups))
            longest = std::max(longest, group.size());
        for (qsizetype at = 0; at < longest; ++at) {
            for (const QStringList &group : std::as_const(groups)) {
                if (at < group.size())
                    lines.append(group[at]);
            }
        }
    } else {
        for (const QStringList &group : std::as_const(groups))
            lines += group;
    }
    const unsigned noiseLines = recipe.byte() % 4;
    for (unsigned i = 0; i < noiseLines; ++i) {
        const QString &line = noise[recipe.byte() % noise.size()];
        lines.insert(recipe.byte() % (lines.size() + 1), line);
        if (!line.trimmed().isEmpty())
            ++file.keptLines;
    }
    const QString text = lines.join(style.lineEnd) + style.lineEnd;
    file.bytes = (style.byteOrderMark ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
    return file;
}

// The reader gives back the periods as written, oldest first, and keeps the other lines.
void checkRead(const Invoice::PriceList &list, const PriceFile &file)
{
    CHECK(!list.readAsCp1251);
    CHECK(list.superseded.isEmpty());
    CHECK(list.kept.size() == file.keptLines);
    CHECK(list.rows.size() == file.periods.size());
    for (qsizetype i = 0; i < list.rows.size(); ++i) {
        const Invoice::PriceRow &row = list.rows[i];
        const Period &period = file.periods[i];
        CHECK(row.from == period.from);
        CHECK(row.withVat == period.withVat);
        CHECK(row.isOneLine() == period.oneLine);
        CHECK(row.note() == period.note);
        CHECK(row.components.size() == period.components.size());
        for (qsizetype c = 0; c < row.components.size(); ++c) {
            CHECK(row.components[c].name == period.components[c].name);
            CHECK(row.components[c].day.millionths() == period.components[c].day.millionths);
            CHECK(row.components[c].night.millionths() == period.components[c].night.millionths);
        }
    }
}

// A zone's readings as the generator chose them, before any fault is put in.
struct ZoneChoice
{
    qint64 oldReading = 0;
    qint64 kwh = 0;
};

// Mostly a household's readings; now and then up to the largest reading the form takes, or
// to the largest 64-bit number, where the check must refuse as too large rather than overflow.
ZoneChoice zoneOf(Recipe &recipe)
{
    ZoneChoice zone;
    const unsigned size = recipe.byte() % 8;
    if (size == 5) {
        zone.oldReading = qint64(recipe.quad() % 1'000'000'000);
        zone.kwh = qint64(recipe.quad() % 1'000'000);
    } else if (size == 6) {
        zone.oldReading = qint64(recipe.quad() % quint64{Invoice::largestReading + 1});
        zone.kwh = qint64(recipe.quad() % quint64(Invoice::largestReading - zone.oldReading + 1));
    } else if (size == 7) {
        zone.oldReading = qint64(recipe.quad() >> 1);
        zone.kwh = qint64(recipe.quad() % (quint64(largest - zone.oldReading) + 1));
    } else {
        zone.oldReading = recipe.triple();
        zone.kwh = recipe.word();
    }
    return zone;
}

// A reading `share`/255 of the way from `low` to `high`.
qint64 between(qint64 low, qint64 high, unsigned share)
{
    return qint64(low + (Wide{high} - low) * share / 255);
}

// The days the period is divided on: each period's date after its first day, up to its last,
// and 1 January 2026.
QList<QDate> divisionsOf(const QList<Period> &periods, QDate from, QDate to)
{
    QList<QDate> days;
    if (to <= from)
        return days;
    const QDate first = from.addDays(1);
    for (const Period &period : periods) {
        if (period.from > first && period.from <= to)
            days.append(period.from);
    }
    const QDate changeover(2026, 1, 1);
    if (changeover > first && changeover <= to && !days.contains(changeover))
        days.append(changeover);
    std::sort(days.begin(), days.end());
    return days;
}

// The input with what it is meant to give: the causes it may be refused for, and whether it
// must be.
struct Case
{
    CheckInput input;
    QSet<CheckCause> mayRefuse;
    bool mustRefuse = false;
    // The zones are divided in turn, the day first: a day too large to divide is refused as
    // such before the night's self-readings are looked at.
    bool nightOutOfRange = false;

    void refusal(CheckCause cause)
    {
        mayRefuse.insert(cause);
        mustRefuse = true;
    }
};

std::optional<qint64> &readingOf(CheckInput &input, unsigned which)
{
    Invoice::ZoneReadings &zone = which & 1 ? input.night : input.day;
    return which & 2 ? zone.newReading : zone.oldReading;
}

// A fault put into the input on purpose, now and then: the check must refuse it.
void spoil(Recipe &recipe, Case &c, const QList<QDate> &divisions)
{
    const unsigned fault = recipe.byte();
    const unsigned detail = recipe.word();
    if (fault < 192)
        return;
    CheckInput &input = c.input;
    std::optional<Invoice::MeterChange> &change = input.meterChange;
    Invoice::ZoneReadings &zone = detail & 1 ? input.night : input.day;
    const auto swap = [&]() -> Invoice::MeterSwap & { return detail & 1 ? change->night : change->day; };
    switch (fault % 9) {
    case 0:
        readingOf(input, detail) = std::nullopt;
        c.refusal(CheckCause::MissingReading);
        break;
    case 1:
        readingOf(input, detail) = -1 - qint64{detail >> 2};
        c.refusal(CheckCause::ReadingBelowZero);
        break;
    case 2:
        if (!change && *zone.oldReading > 0) {
            zone.newReading = qint64{detail >> 1} % *zone.oldReading;
            c.refusal(CheckCause::NewBelowOld);
        } else if (change && *zone.newReading < largest) {
            swap().firstReading = *zone.newReading + 1;
            c.refusal(CheckCause::MeterReadingsOutOfOrder);
        }
        break;
    case 3:
        // With or without its readings: the date is refused first.
        if (!change)
            change.emplace();
        change->date = detail & 2 ? input.from.addDays(-1 - qint64{detail >> 2} % 400)
                                  : input.to.addDays(1 + qint64{detail >> 2} % 400);
        if (detail % 7 == 0)
            change->date = QDate();
        c.refusal(CheckCause::MeterChangeOutsidePeriod);
        break;
    case 4:
        if (change && *zone.oldReading > 0) {
            swap().finalReading = *zone.oldReading - 1;
            c.refusal(CheckCause::MeterReadingsOutOfOrder);
        }
        break;
    case 5:
        if (change) {
            input.selfReadings.append({input.to, std::nullopt, qint64{detail}});
            c.refusal(CheckCause::SelfReadingWithMeterChange);
        }
        break;
    case 6:
        // The day of the old reading, or one before it, is never one the period is divided on.
        input.selfReadings.append({input.from.addDays(-qint64{detail % 3}), qint64{detail}, std::nullopt});
        c.refusal(CheckCause::SelfReadingNotAtChange);
        c.mayRefuse.insert(CheckCause::SelfReadingWithMeterChange);
        break;
    case 7:
        // Above the new reading, on a day the period is divided on; the last given for a day counts.
        if (!change && !divisions.isEmpty() && *zone.newReading < largest) {
            Invoice::SelfReading self{divisions[(detail >> 1) % divisions.size()], {}, {}};
            (detail & 1 ? self.night : self.day) = *zone.newReading + 1;
            input.selfReadings.append(self);
            c.refusal(CheckCause::SelfReadingOutOfRange);
            c.nightOutOfRange = detail & 1;
        }
        break;
    case 8:
        if (change) {
            (detail & 2 ? swap().firstReading : swap().finalReading) = std::nullopt;
            c.refusal(CheckCause::MissingReading);
        }
        break;
    }
}

Case caseOf(Recipe &recipe, const QList<Period> &periods)
{
    Case c;
    CheckInput &input = c.input;
    // Mostly on or after the first period's date; a hundred days before it now and then.
    const qint64 after = recipe.word() % 1000;
    input.from = periods.first().from.addDays(after < 900 ? after : after - 1000);
    const unsigned span = recipe.word();
    qint64 length = 0;
    switch (span % 8) {
    case 4:
    case 5:
        length = 1 + span / 8 % 800;
        break;
    case 6:
        length = 1 + span / 8 % 5000; // beyond ten years now and then
        break;
    case 7:
        length = -qint64{span / 8 % 3};
        break;
    default:
        length = 1 + span / 8 % 62;
        break;
    }
    input.to = input.from.addDays(length);
    const QList<QDate> divisions = divisionsOf(periods, input.from, input.to);

    const ZoneChoice day = zoneOf(recipe);
    const ZoneChoice night = zoneOf(recipe);
    input.day = {day.oldReading, day.oldReading + day.kwh};
    input.night = {night.oldReading, night.oldReading + night.kwh};

    const unsigned meter = recipe.byte();
    if (meter % 4 == 1) {
        Invoice::MeterChange change;
        change.date = input.from.addDays(length > 0 ? recipe.word() % (length + 1) : 0);
        // The consumption is split between the old meter and the new one.
        for (const Zone zone : {Zone::Day, Zone::Night}) {
            const ZoneChoice &choice = zone == Zone::Day ? day : night;
            Invoice::ZoneReadings &readings = zone == Zone::Day ? input.day : input.night;
            Invoice::MeterSwap &swap = zone == Zone::Day ? change.day : change.night;
            const qint64 onOld = between(0, choice.kwh, recipe.byte());
            const qint64 onNew = choice.kwh - onOld;
            qint64 first = recipe.word() % 1000;
            if (first > largest - onNew)
                first = 0;
            swap.finalReading = choice.oldReading + onOld;
            swap.firstReading = first;
            readings.newReading = first + onNew;
        }
        input.meterChange = change;
    } else {
        // Up to three self-readings, each on its own day, their readings in order.
        const unsigned count = recipe.byte() % 4;
        QList<QDate> taken;
        QList<std::array<unsigned, 2>> shares;
        for (unsigned i = 0; i < count; ++i) {
            const unsigned at = recipe.byte();
            const unsigned zones = recipe.byte() % 4;
            const unsigned dayShare = recipe.byte();
            const unsigned nightShare = recipe.byte();
            if (zones == 0) {
                // An empty self-reading, on any day, is left alone.
                input.selfReadings.append({input.from.addDays(at % 40), std::nullopt, std::nullopt});
                continue;
            }
            if (divisions.isEmpty() || taken.contains(divisions[at % divisions.size()]))
                continue;
            Invoice::SelfReading self{divisions[at % divisions.size()], {}, {}};
            if (zones & 1)
                self.day = dayShare;
            if (zones & 2)
                self.night = nightShare;
            taken.append(self.date);
            input.selfReadings.append(self);
        }
        std::sort(input.selfReadings.begin(), input.selfReadings.end(),
                  [](const Invoice::SelfReading &a, const Invoice::SelfReading &b) { return a.date < b.date; });
        // Each given zone's reading, its share of the way from the one before to the new one.
        qint64 dayBefore = *input.day.oldReading;
        qint64 nightBefore = *input.night.oldReading;
        for (Invoice::SelfReading &self : input.selfReadings) {
            if (self.day) {
                self.day = between(dayBefore, *input.day.newReading, unsigned(*self.day));
                dayBefore = *self.day;
            }
            if (self.night) {
                self.night = between(nightBefore, *input.night.newReading, unsigned(*self.night));
                nightBefore = *self.night;
            }
        }
    }

    if (recipe.byte() % 3 == 1)
        input.invoiceTotal = Money::Decimal::fromMillionths(qint64(recipe.quad() % 1'000'000'000'000));

    spoil(recipe, c, divisions);

    // What the period itself calls for.
    if (length <= 0)
        c.refusal(CheckCause::PeriodNotForward);
    else if (input.to > input.from.addYears(Invoice::longestPeriodYears))
        c.refusal(CheckCause::PeriodTooLong);
    else if (divisions.size() > Invoice::mostDivisionDays)
        c.refusal(CheckCause::TooManyDivisions);
    if (input.from.addDays(1) < periods.first().from)
        c.refusal(CheckCause::NoPriceOnFirstDay);
    return c;
}

QString optionalText(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("-");
}

QString describe(const PriceFile &file, const CheckInput &input)
{
    QString text = QStringLiteral("Ceni.txt:\n") + QString::fromUtf8(file.bytes)
                   + QStringLiteral("from %1 to %2, day %3 -> %4, night %5 -> %6")
                         .arg(input.from.toString(Qt::ISODate), input.to.toString(Qt::ISODate),
                              optionalText(input.day.oldReading), optionalText(input.day.newReading),
                              optionalText(input.night.oldReading), optionalText(input.night.newReading));
    for (const Invoice::SelfReading &self : input.selfReadings) {
        text += QStringLiteral("\nself-reading on %1: day %2, night %3")
                    .arg(self.date.toString(Qt::ISODate), optionalText(self.day), optionalText(self.night));
    }
    if (const std::optional<Invoice::MeterChange> &change = input.meterChange) {
        text += QStringLiteral("\nmeter changed on %1: day %2 / %3, night %4 / %5")
                    .arg(change->date.toString(Qt::ISODate), optionalText(change->day.finalReading),
                         optionalText(change->day.firstReading), optionalText(change->night.finalReading),
                         optionalText(change->night.firstReading));
    }
    if (input.invoiceTotal)
        text += QStringLiteral("\ninvoice total %1").arg(input.invoiceTotal->millionths());
    return text;
}

bool sameLine(const Invoice::CheckLine &a, const Invoice::CheckLine &b)
{
    return a.zone == b.zone && a.first == b.first && a.last == b.last && a.days == b.days && a.kwh == b.kwh
           && a.priceFrom == b.priceFrom && a.component == b.component && a.withVat == b.withVat
           && a.price == b.price && a.currency == b.currency && a.amount == b.amount && a.euro == b.euro;
}

// The lines and totals alike; the supplier's total and the verdict on it aside.
bool sameFigures(const Invoice::Check &a, const Invoice::Check &b)
{
    return a.first == b.first && a.last == b.last && a.days == b.days && a.dayKwh == b.dayKwh
           && a.nightKwh == b.nightKwh && a.totalKwh == b.totalKwh && a.priceWithVat == b.priceWithVat
           && a.taxableValue == b.taxableValue && a.vat == b.vat && a.meterChange == b.meterChange
           && a.invoiceCurrency == b.invoiceCurrency && a.invoicePriceWithVat == b.invoicePriceWithVat
           && std::equal(a.lines.cbegin(), a.lines.cend(), b.lines.cbegin(), b.lines.cend(), sameLine);
}

bool sameResult(const CheckResult &a, const CheckResult &b)
{
    return a.ok == b.ok && a.problem == b.problem && sameFigures(a.check, b.check)
           && a.check.difference == b.check.difference && a.check.agreement == b.check.agreement;
}

// Where the figures leave the range the check works out exactly (10^18 millionths, with a
// margin; a product of 64 bits in the proportional division), a refusal as too large is right.
constexpr Wide comfortablyInRange = Wide{100'000'000'000'000'000};
// A line's kWh × price beyond any check's figures: the check refuses it as too large, and the
// model works nothing more out from it, its own sums staying well within 128 bits.
constexpr Wide beyondAnyCheck = comfortablyInRange * comfortablyInRange / 10'000;

// The check worked out here for an input it must take, line by line against the check's.
void checkFigures(const QList<Period> &periods, const Case &c, const CheckResult &result)
{
    const CheckInput &input = c.input;
    const Invoice::Check &check = result.check;
    const QDate first = input.from.addDays(1);
    const QList<QDate> divisions = divisionsOf(periods, input.from, input.to);
    QList<QDate> firstDays = {first};
    firstDays += divisions;
    QList<qint64> days;
    QList<const Period *> inForce;
    for (qsizetype part = 0; part < firstDays.size(); ++part) {
        const QDate end = part + 1 < firstDays.size() ? firstDays[part + 1] : input.to.addDays(1);
        days.append(firstDays[part].daysTo(end));
        const Period *row = nullptr;
        for (const Period &period : periods) {
            if (period.from <= firstDays[part])
                row = &period;
        }
        CHECK(row);
        inForce.append(row);
    }

    CHECK(check.first == first && check.last == input.to && check.days == input.from.daysTo(input.to));
    CHECK(check.meterChange == (input.meterChange ? std::optional<QDate>(input.meterChange->date) : std::nullopt));

    // Each zone's kWh in each part: between two readings known (the old one, a self-reading on
    // the first day of a part, the new one), in proportion to the days, rounded cumulatively.
    std::array<QList<Wide>, 2> kwhOf;
    std::array<Wide, 2> consumption = {0, 0};
    bool tooLarge = false;
    for (const Zone zone : {Zone::Day, Zone::Night}) {
        const int z = zone == Zone::Day ? 0 : 1;
        const Invoice::ZoneReadings &readings = zone == Zone::Day ? input.day : input.night;
        QList<std::pair<qsizetype, Wide>> known;
        if (input.meterChange) {
            const Invoice::MeterSwap &swap = zone == Zone::Day ? input.meterChange->day : input.meterChange->night;
            known = {{0, 0},
                     {firstDays.size(),
                      Wide{*swap.finalReading} - *readings.oldReading + *readings.newReading - *swap.firstReading}};
        } else {
            known = {{0, *readings.oldReading}};
            for (qsizetype d = 0; d < divisions.size(); ++d) {
                for (const Invoice::SelfReading &self : input.selfReadings) {
                    const std::optional<qint64> value = zone == Zone::Day ? self.day : self.night;
                    if (self.date == divisions[d] && value)
                        known.append({d + 1, *value});
                }
            }
            known.append({firstDays.size(), *readings.newReading});
        }
        kwhOf[z] = QList<Wide>(firstDays.size(), 0);
        for (qsizetype k = 0; k + 1 < known.size(); ++k) {
            const Wide used = known[k + 1].second - known[k].second;
            Wide span = 0;
            for (qsizetype part = known[k].first; part < known[k + 1].first; ++part)
                span += days[part];
            if (used * span > Wide{largest})
                tooLarge = true;
            Wide elapsed = 0;
            for (qsizetype part = known[k].first; part < known[k + 1].first; ++part) {
                kwhOf[z][part] =
                    roundedDivision(used * (elapsed + days[part]), span) - roundedDivision(used * elapsed, span);
                elapsed += days[part];
            }
        }
        consumption[z] = known.last().second - known.first().second;
    }
    if (consumption[0] + consumption[1] > Wide{largest})
        tooLarge = true;

    // Each line kWh × its price to the cent, halves up; one priced in leva then converted at
    // 1,95583 to the cent. The lines without VAT add up to their part of the taxable value,
    // those with VAT to their part of the price with VAT.
    qsizetype at = 0;
    Wide withoutVat = 0;
    Wide withVat = 0;
    // The same in the lines' own amounts, for an invoice in leva, whose lines are all in leva.
    Wide withoutVatAsBilled = 0;
    Wide withVatAsBilled = 0;
    std::array<Wide, 2> billed = {0, 0};
    bool linesMatch = true;
    for (qsizetype part = 0; part < firstDays.size(); ++part) {
        const Period &period = *inForce[part];
        // A leva price in force in the euro's days is converted first, to 5 decimals.
        const bool levaPrice = period.from < QDate(2026, 1, 1);
        const bool leva = levaPrice && firstDays[part] < QDate(2026, 1, 1);
        for (const Zone zone : {Zone::Day, Zone::Night}) {
            const int z = zone == Zone::Day ? 0 : 1;
            billed[z] += kwhOf[z][part];
            for (const Component &component : period.components) {
                const Wide price = levaPrice && !leva ? roundedDivision(Wide{component.price(zone)} * 10'000, 195'583) * 10
                                                      : Wide{component.price(zone)};
                const Wide product = kwhOf[z][part] * price;
                if (product > beyondAnyCheck) {
                    tooLarge = true;
                    linesMatch = linesMatch && !result.ok;
                    continue;
                }
                const Wide amount = roundedDivision(product, millionthsPerCent);
                const Wide euro = leva ? roundedDivision(amount * 100'000, 195'583) : amount;
                (period.withVat ? withVat : withoutVat) += euro;
                (period.withVat ? withVatAsBilled : withoutVatAsBilled) += amount;
                if (product > comfortablyInRange || (withVat + withoutVat) * millionthsPerCent > comfortablyInRange
                    || (withVatAsBilled + withoutVatAsBilled) * millionthsPerCent > comfortablyInRange)
                    tooLarge = true;
                if (!result.ok)
                    continue;
                if (at >= check.lines.size()) {
                    linesMatch = false;
                    continue;
                }
                const Invoice::CheckLine &line = check.lines[at++];
                CHECK(line.zone == zone);
                CHECK(line.first == firstDays[part]);
                CHECK(line.days == days[part]);
                CHECK(line.last == firstDays[part].addDays(days[part] - 1));
                CHECK(line.priceFrom == period.from);
                CHECK(line.component == component.name);
                CHECK(line.withVat == period.withVat);
                CHECK(line.currency == (leva ? Money::Currency::Lev : Money::Currency::Euro));
                CHECK(line.price.millionths() == price);
                CHECK(line.kwh == kwhOf[z][part]);
                CHECK(line.amount.millionths() == amount * millionthsPerCent);
                CHECK(line.euro.millionths() == euro * millionthsPerCent);
            }
        }
    }

    if (!result.ok) {
        // A refusal the input did not call for: a check too large to work out exactly, only
        // where the figures are.
        if (result.problem.cause == CheckCause::TooLarge)
            CHECK(tooLarge);
        else
            fail("a refusal the input called for", __LINE__);
        return;
    }
    CHECK(linesMatch && at == check.lines.size());

    // The kWh of the lines, each part and zone once, add up to each zone's consumption.
    std::array<qint64, 2> kwhOfLines = {0, 0};
    for (qsizetype i = 0; i < check.lines.size(); ++i) {
        const Invoice::CheckLine &line = check.lines[i];
        const bool firstOfItsPart =
            i == 0 || check.lines[i - 1].first != line.first || check.lines[i - 1].zone != line.zone;
        if (firstOfItsPart)
            kwhOfLines[line.zone == Zone::Day ? 0 : 1] += line.kwh;
    }
    CHECK(kwhOfLines[0] == check.dayKwh && kwhOfLines[1] == check.nightKwh);
    CHECK(check.dayKwh == consumption[0] && check.nightKwh == consumption[1]);
    CHECK(check.totalKwh == check.dayKwh + check.nightKwh);

    // The taxable value is the sum of the lines without VAT, and where lines include VAT (the
    // one-line rows), their sum ÷ 1,2 to the cent: the rule takes the VAT out of the price
    // with VAT rather than adding it to the lines. The VAT is 20 % of the lines without it
    // to the cent, and the rest of the lines with it.
    const Wide taxableOfWithVat = roundedDivision(withVat * 10, 12);
    const Wide vatOnWithout = roundedDivision(withoutVat, 5);
    CHECK(check.taxableValue.millionths() == (withoutVat + taxableOfWithVat) * millionthsPerCent);
    CHECK(check.vat.millionths() == (vatOnWithout + withVat - taxableOfWithVat) * millionthsPerCent);
    CHECK(check.priceWithVat.millionths() == (withoutVat + vatOnWithout + withVat) * millionthsPerCent);
    // VAT and the taxable value make the price with VAT.
    CHECK(Wide{check.vat.millionths()} + check.taxableValue.millionths() == check.priceWithVat.millionths());

    // An invoice for a period that ended before the euro is in leva, its price with VAT worked
    // out the same way from the lines in leva.
    const bool invoicedInLeva = check.last < QDate(2026, 1, 1);
    CHECK(check.invoiceCurrency == (invoicedInLeva ? Money::Currency::Lev : Money::Currency::Euro));
    const Wide invoicePrice = invoicedInLeva ? withoutVatAsBilled + roundedDivision(withoutVatAsBilled, 5)
                                                   + withVatAsBilled
                                             : withoutVat + vatOnWithout + withVat;
    CHECK(check.invoicePriceWithVat.millionths() == invoicePrice * millionthsPerCent);

    // The supplier's total against the price, judged on the difference to the cent.
    if (input.invoiceTotal) {
        const Wide difference = Wide{input.invoiceTotal->millionths()} - check.invoicePriceWithVat.millionths();
        const Wide cents = difference < 0 ? -roundedDivision(-difference, millionthsPerCent)
                                          : roundedDivision(difference, millionthsPerCent);
        CHECK(check.difference && check.difference->millionths() == difference);
        const Invoice::Agreement expected = cents == 0                     ? Invoice::Agreement::Same
                                            : cents >= -2 && cents <= 2 ? Invoice::Agreement::Rounding
                                            : cents > 0                 ? Invoice::Agreement::InvoiceMore
                                                                        : Invoice::Agreement::InvoiceLess;
        CHECK(check.agreement == expected);
    } else {
        CHECK(!check.difference && check.agreement == Invoice::Agreement::NoInvoiceTotal);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Recipe recipe(data, size);
    const PriceFile file = priceFileOf(recipe);
    currentCase = QStringLiteral("Ceni.txt:\n") + QString::fromUtf8(file.bytes);
    const Invoice::PriceList list = Invoice::parsePriceList(file.bytes);
    checkRead(list, file);

    Case c = caseOf(recipe, file.periods);
    currentCase = describe(file, c.input);
    const CheckResult result = Invoice::checkInvoice(list, c.input);
    // SMETKA_FUZZ_SHOW=1 prints each input as it reads, with what the check made of it.
    static const bool show = qEnvironmentVariableIsSet("SMETKA_FUZZ_SHOW");
    if (show) {
        std::fprintf(stderr, "%s\n=> %s\n\n", qUtf8Printable(currentCase),
                     result.ok ? qUtf8Printable(QStringLiteral("%1 = %2 + %3 in %4 lines")
                                                    .arg(result.check.priceWithVat.toString(u',', 2),
                                                         result.check.taxableValue.toString(u',', 2),
                                                         result.check.vat.toString(u',', 2))
                                                    .arg(result.check.lines.size()))
                               : qUtf8Printable(QStringLiteral("refused, cause %1").arg(int(result.problem.cause))));
    }

    // Worked out twice, the same.
    CHECK(sameResult(result, Invoice::checkInvoice(list, c.input)));

    if (!result.ok) {
        // A refusal names its cause, one the input called for.
        CHECK(result.problem.cause != CheckCause::None);
        if (!c.mayRefuse.contains(result.problem.cause)) {
            CHECK(result.problem.cause == CheckCause::TooLarge);
            CHECK(!c.mustRefuse || c.nightOutOfRange);
            checkFigures(file.periods, c, result);
        }
        return 0;
    }
    CHECK(!c.mustRefuse);
    CHECK(result.problem.cause == CheckCause::None);
    checkFigures(file.periods, c, result);

    // The supplier's total a few cents either side of the price: the same figures, and the
    // verdict on the difference.
    if (result.check.invoicePriceWithVat.millionths() > comfortablyInRange)
        return 0;
    const qint64 offset = qint64{recipe.byte()} - 128;
    c.input.invoiceTotal = Money::Decimal::fromMillionths(result.check.invoicePriceWithVat.millionths() + offset * 250);
    currentCase = describe(file, c.input);
    const CheckResult near = Invoice::checkInvoice(list, c.input);
    CHECK(near.ok && sameFigures(near.check, result.check));
    checkFigures(file.periods, c, near);
    return 0;
}
