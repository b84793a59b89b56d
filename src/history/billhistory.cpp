#include "history/billhistory.h"

#include "core/cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>

namespace History {

namespace {

// The reading works on the file's Windows-1251 bytes: the whole archive never has to be
// decoded, only the lines the user is shown.

// The fixed texts of a summary without their blanks, lower case, each followed by the value
// it names. "x" stands for the multiplication sign, typed as a Latin or a Cyrillic letter.
const std::array<QByteArray, valueCount> &labels()
{
    static const std::array<QByteArray, valueCount> encoded = [] {
        const std::u16string_view texts[valueCount] = {
            u"дневна-н.",     u"дневна-ст.", u"нощна-н.",      u"нощна-ст.", u"разлика-дн.",    u"x",
            u"разлика-нощ.", u"x",          u"нач.такса-дн.", u"x",         u"нач.такса-нощ.", u"x",
            u"общоквтч.:",   u"ценасддс:",  u"разлика:",      u"платено:",
        };
        std::array<QByteArray, valueCount> result;
        for (int i = 0; i < valueCount; ++i)
            result[i] = Cp1251::encode(QStringView(texts[i].data(), qsizetype(texts[i].size())));
        return result;
    }();
    return encoded;
}

constexpr char cyrillicSmallHa = char(0xF5); // "х" in Windows-1251

// A bill is compared with the one nearest a year earlier only when that lies this close.
constexpr int yearBeforeTolerance = 45;
constexpr double daysPerMonth = 30.4375;

// Blanks in Windows-1251: ASCII white space and the no-break space.
inline bool isBlank(char byte)
{
    const auto u = static_cast<unsigned char>(byte);
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0xA0;
}

inline char lower(char byte)
{
    const auto u = static_cast<unsigned char>(byte);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDF))
        return char(u + 0x20);
    if (u == 0xA8) // Ё
        return char(0xB8);
    return byte;
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

std::optional<double> present(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    return value;
}

std::optional<double> percentChange(std::optional<double> now, std::optional<double> before)
{
    if (!now || !before || *before == 0)
        return std::nullopt;
    return (*now / *before - 1) * 100;
}

// "05 3  2025 |": day, month and year as typed, then the bar. Gives where the summary starts.
std::optional<qsizetype> readHead(QByteArrayView line, QDate &date)
{
    qsizetype at = 0;
    const qsizetype size = line.size();
    const auto skipBlanks = [&] {
        while (at < size && isBlank(line[at]))
            ++at;
    };
    const auto number = [&](int maxDigits) -> std::optional<int> {
        int value = 0;
        int digits = 0;
        while (at < size && line[at] >= '0' && line[at] <= '9') {
            if (++digits > maxDigits)
                return std::nullopt;
            value = value * 10 + (line[at] - '0');
            ++at;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    };
    // Between day, month and year: blanks, or a point, slash or dash as hands write dates.
    const auto separator = [&] {
        const qsizetype before = at;
        skipBlanks();
        if (at < size && (line[at] == '.' || line[at] == '/' || line[at] == '-')) {
            ++at;
            skipBlanks();
        }
        return at > before;
    };
    skipBlanks();
    const std::optional<int> day = number(2);
    if (!day || !separator())
        return std::nullopt;
    const std::optional<int> month = number(2);
    if (!month || !separator())
        return std::nullopt;
    const qsizetype yearStart = at;
    const std::optional<int> year = number(4);
    if (!year)
        return std::nullopt;
    const int yearDigits = int(at - yearStart);
    skipBlanks();
    if (at >= size || line[at] != '|')
        return std::nullopt;
    date = QDate(yearDigits <= 2 ? fullYear(*year) : *year, *month, *day);
    return at + 1;
}

bool endsWithAsterisk(QByteArrayView text)
{
    const QByteArrayView rest = trimmed(text);
    return !rest.isEmpty() && rest.back() == '*';
}

bool mentionsPaid(QByteArrayView text)
{
    static const QByteArray paid = Cp1251::encode(u"латено");
    QByteArray lowered(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), lowered.begin(), lower);
    return lowered.contains(paid);
}

qsizetype findLabel(QByteArrayView compact, const QByteArray &label, qsizetype from)
{
    if (label == "x") {
        for (qsizetype i = from; i < compact.size(); ++i) {
            if (compact[i] == 'x' || compact[i] == cyrillicSmallHa)
                return i;
        }
        return -1;
    }
    return compact.indexOf(label, from);
}

std::optional<double> readNumberBytes(QByteArrayView text)
{
    // Longer texts are no number a bill holds.
    constexpr qsizetype longest = 64;
    std::array<char, longest> digits{};
    qsizetype size = 0;
    qsizetype separator = -1;
    for (char c : text) {
        if (isBlank(c))
            continue;
        if (static_cast<unsigned char>(c) >= 0x80 || size == longest)
            return std::nullopt;
        if (c == '.' || c == ',')
            separator = size;
        digits[size++] = c;
    }
    if (size == 0)
        return std::nullopt;
    // The last point or comma is the decimal separator, any other one groups digits.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (i == separator)
            digits[kept++] = '.';
        else if (digits[i] != '.' && digits[i] != ',')
            digits[kept++] = digits[i];
    }
    const char *begin = digits.data();
    const char *end = begin + kept;
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fills the bill's values from a summary; false when not one of its fixed texts is there.
bool readSummary(QByteArrayView summary, Bill &bill, QByteArray &compact)
{
    compact.resize(summary.size());
    char *out = compact.data();
    for (char c : summary) {
        if (!isBlank(c))
            *out++ = lower(c);
    }
    const QByteArrayView text(compact.constData(), out - compact.constData());

    const std::array<QByteArray, valueCount> &fixed = labels();
    std::array<qsizetype, valueCount> starts{};
    std::array<qsizetype, valueCount> ends{};
    qsizetype cursor = 0;
    int found = 0;
    for (int i = 0; i < valueCount; ++i) {
        const qsizetype at = findLabel(text, fixed[i], cursor);
        if (at < 0) {
            starts[i] = -1;
            continue;
        }
        starts[i] = at;
        ends[i] = at + fixed[i].size();
        cursor = ends[i];
        ++found;
    }
    if (found == 0)
        return false;

    for (int i = 0; i < valueCount; ++i) {
        if (starts[i] < 0)
            continue;
        qsizetype end = text.size();
        for (int next = i + 1; next < valueCount; ++next) {
            if (starts[next] >= 0) {
                end = starts[next];
                break;
            }
        }
        QByteArrayView value = text.sliced(ends[i], end - ends[i]);
        if (value.endsWith("--"))
            value.chop(2);
        if (const std::optional<double> number = readNumberBytes(value))
            bill.values[i] = *number;
    }
    return true;
}

struct Line
{
    QByteArrayView text;
    int number;
};

QList<Line> splitLines(QByteArrayView text)
{
    QList<Line> lines;
    lines.reserve(text.size() / 200 + 1);
    const char *const begin = text.data();
    const char *const end = begin + text.size();
    const char *start = begin;
    int number = 1;
    while (true) {
        const char *stop = start;
        while (stop < end && *stop != '\r' && *stop != '\n')
            ++stop;
        lines.append({QByteArrayView(start, stop - start), number++});
        if (stop == end)
            break;
        start = stop + ((stop + 1 < end && stop[0] == '\r' && stop[1] == '\n') ? 2 : 1);
    }
    return lines;
}

// The quote that opens and the one that closes the archive file's record are no part of it.
QByteArrayView withoutRecordQuotes(QByteArrayView text)
{
    qsizetype first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    const qsizetype offset = first < text.size() && text[first] == '"' ? first + 1 : 0;
    qsizetype last = text.size();
    while (last > offset && isBlank(text[last - 1]))
        --last;
    if (last > offset && text[last - 1] == '"')
        return text.sliced(offset, last - 1 - offset);
    return text.sliced(offset);
}

void derive(Archive &archive)
{
    const QList<Bill> &bills = archive.bills;
    archive.derived.resize(bills.size());
    for (qsizetype i = 0; i < bills.size(); ++i) {
        const Bill &bill = bills[i];
        Derived &derived = archive.derived[i];
        const std::optional<double> day = bill.dayKwh();
        const std::optional<double> night = bill.nightKwh();
        const std::optional<double> total = bill.totalKwh();
        if (day && night && *day + *night != 0)
            derived.nightShare = *night / (*day + *night) * 100;
        if (i > 0) {
            const Bill &previous = bills[i - 1];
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

        const QDate yearBefore = bill.date.addYears(-1);
        const auto begin = bills.cbegin();
        const auto end = begin + i;
        const auto after = std::lower_bound(begin, end, yearBefore,
                                            [](const Bill &b, QDate date) { return b.date < date; });
        const Bill *nearest = nullptr;
        qint64 distance = yearBeforeTolerance + 1;
        for (auto candidate : {after, after - 1}) {
            if (candidate < begin || candidate >= end)
                continue;
            const qint64 apart = std::abs(candidate->date.daysTo(yearBefore));
            if (apart < distance) {
                distance = apart;
                nearest = &*candidate;
            }
        }
        if (nearest)
            derived.changeFromYearBefore = percentChange(total, nearest->totalKwh());
    }
}

} // namespace

QDate euroChangeover()
{
    return QDate(2026, 1, 1);
}

double levaToEuro(double leva)
{
    // The small nudge keeps a half cent that division leaves a hair below .5 a half cent.
    const double cents = std::abs(leva) * 100 / levaPerEuro;
    const double rounded = std::floor(cents + 0.5 + 1e-9);
    return std::copysign(rounded / 100, leva);
}

std::optional<double> Bill::value(Value which) const
{
    return present(values[int(which)]);
}

std::optional<double> Bill::euro(Value amount) const
{
    const std::optional<double> own = value(amount);
    if (!own || currency == Currency::Euro)
        return own;
    return levaToEuro(*own);
}

std::optional<double> Bill::dayKwh() const
{
    const std::optional<double> now = value(Value::DayNew);
    const std::optional<double> before = value(Value::DayOld);
    if (now && before)
        return *now - *before;
    return value(Value::DayKwh);
}

std::optional<double> Bill::nightKwh() const
{
    const std::optional<double> now = value(Value::NightNew);
    const std::optional<double> before = value(Value::NightOld);
    if (now && before)
        return *now - *before;
    return value(Value::NightKwh);
}

std::optional<double> Bill::totalKwh() const
{
    if (const std::optional<double> total = value(Value::TotalKwh))
        return total;
    const std::optional<double> day = dayKwh();
    const std::optional<double> night = nightKwh();
    if (day && night)
        return *day + *night;
    return std::nullopt;
}

bool Bill::hasDayCharge() const
{
    const std::optional<double> quantity = value(Value::DayChargeKwh);
    return quantity && *quantity != 0 && value(Value::DayChargePrice);
}

bool Bill::hasNightCharge() const
{
    const std::optional<double> quantity = value(Value::NightChargeKwh);
    return quantity && *quantity != 0 && value(Value::NightChargePrice);
}

Totals Archive::totalsBetween(QDate after, QDate upTo) const
{
    Totals totals;
    // The averages are per month of the time the bills cover inside the span: a bill covers
    // the days since the bill before it, the first bill of the archive one month.
    double days = 0;
    for (qsizetype i = 0; i < bills.size(); ++i) {
        const Bill &bill = bills[i];
        if (bill.date <= after || bill.date > upTo)
            continue;
        ++totals.bills;
        totals.kwh += bill.totalKwh().value_or(0);
        totals.euro += bill.euro(Value::PriceWithVat).value_or(0);
        if (i == 0)
            days += std::min(daysPerMonth, double(after.daysTo(bill.date)));
        else
            days += after.daysTo(bill.date) - std::max<qint64>(0, after.daysTo(bills[i - 1].date));
    }
    if (days > 0) {
        totals.kwhPerMonth = totals.kwh / days * daysPerMonth;
        totals.euroPerMonth = totals.euro / days * daysPerMonth;
    }
    return totals;
}

Totals Archive::lastTwelveMonths() const
{
    if (bills.isEmpty())
        return {};
    const QDate newest = bills.last().date;
    return totalsBetween(newest.addMonths(-12), newest);
}

Totals Archive::twelveMonthsBefore() const
{
    if (bills.isEmpty())
        return {};
    const QDate newest = bills.last().date;
    return totalsBetween(newest.addMonths(-24), newest.addMonths(-12));
}

std::optional<double> readNumber(QStringView text)
{
    // Any character beyond ASCII but the no-break space makes it no number, as in the file.
    return readNumberBytes(Cp1251::encode(text));
}

int fullYear(int year)
{
    if (year >= 100)
        return year;
    return year < 70 ? 2000 + year : 1900 + year;
}

Archive parse(QStringView text)
{
    return parseCp1251(Cp1251::encode(text));
}

Archive parseCp1251(QByteArrayView bytes)
{
    Archive archive;
    const QList<Line> lines = splitLines(withoutRecordQuotes(bytes));
    archive.bills.reserve(lines.size() / 2 + 1);

    const auto keepUnrecognised = [&archive](const Line &line) {
        if (!trimmed(line.text).isEmpty())
            archive.unrecognised.append({line.number, Cp1251::decode(line.text)});
    };

    QByteArray compact; // one buffer for every entry
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Line &line = lines[i];
        QDate date;
        const std::optional<qsizetype> summaryStart = readHead(line.text, date);
        if (!summaryStart) {
            keepUnrecognised(line);
            continue;
        }
        // An entry broken over lines goes on until its asterisks, a blank line or the next
        // entry; once it has its amount paid, only a line of asterisks still belongs to it.
        const QByteArrayView head = line.text.sliced(*summaryStart);
        QByteArray joined;
        bool isJoined = false;
        qsizetype last = i;
        while (!endsWithAsterisk(isJoined ? QByteArrayView(joined) : head) && last + 1 < lines.size()) {
            const QByteArrayView next = lines[last + 1].text;
            QDate ignored;
            if (trimmed(next).isEmpty() || readHead(next, ignored))
                break;
            if (mentionsPaid(isJoined ? QByteArrayView(joined) : head) && !endsWithAsterisk(next))
                break;
            if (!isJoined)
                joined = head.toByteArray();
            isJoined = true;
            joined += ' ';
            joined += next;
            ++last;
        }
        QByteArrayView summary = trimmed(isJoined ? QByteArrayView(joined) : head);
        while (!summary.isEmpty() && summary.back() == '*')
            summary.chop(1);

        Bill bill;
        bill.line = line.number;
        bill.date = date;
        if (!date.isValid() || !readSummary(summary, bill, compact)) {
            for (qsizetype k = i; k <= last; ++k)
                keepUnrecognised(lines[k]);
        } else {
            bill.currency = date < euroChangeover() ? Currency::Lev : Currency::Euro;
            archive.bills.append(bill);
        }
        i = last;
    }

    const auto byDate = [](const Bill &a, const Bill &b) { return a.date < b.date; };
    if (!std::is_sorted(archive.bills.cbegin(), archive.bills.cend(), byDate))
        std::stable_sort(archive.bills.begin(), archive.bills.end(), byDate);
    derive(archive);
    return archive;
}

ReadResult readFile(const QString &path)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists())
        return result;
    result.exists = true;
    QFile file(path);
    if (!info.isFile()) {
        result.error = QStringLiteral("„%1“ не е обикновен файл.").arg(QDir::toNativeSeparators(path));
        return result;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        const QString reason = file.error() == QFileDevice::PermissionsError
                                   ? QStringLiteral("няма право за четене")
                                   : QStringLiteral("файлът не може да бъде отворен");
        result.error = QStringLiteral("Архивът „%1“ не може да бъде прочетен: %2.")
                           .arg(QDir::toNativeSeparators(path), reason);
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("Архивът „%1“ не може да бъде прочетен: грешка при четене.")
                           .arg(QDir::toNativeSeparators(path));
        return result;
    }
    result.archive = parseCp1251(bytes);
    return result;
}

} // namespace History
