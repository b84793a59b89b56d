#include "history/billhistory.h"

#include "archive/archivefile.h"
#include "core/boundedread.h"
#include "core/cp1251.h"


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
    const qsizetype length = paid.size();
    for (qsizetype i = 0; i + length <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < length && lower(text[i + k]) == paid[k])
            ++k;
        if (k == length)
            return true;
    }
    return false;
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

    bool anyValue = false;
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
        if (const std::optional<double> number = readNumberBytes(value)) {
            // Beyond what the program shows exactly: nonsense, not a bill.
            if (!(std::abs(*number) < largestValue))
                return false;
            bill.values[i] = *number;
            anyValue = true;
        }
    }
    return anyValue;
}

struct Line
{
    QByteArrayView text;
    qsizetype next = -1; // where the following line starts; -1 after the last one
};

// The line starting at from: up to CR LF, CR or LF.
Line lineAt(QByteArrayView text, qsizetype from)
{
    const char *const begin = text.data() + from;
    const char *const end = text.data() + text.size();
    const char *stop = begin;
    while (stop < end && *stop != '\r' && *stop != '\n')
        ++stop;
    Line line{QByteArrayView(begin, stop - begin)};
    if (stop < end)
        line.next = (stop - text.data()) + ((stop + 1 < end && stop[0] == '\r' && stop[1] == '\n') ? 2 : 1);
    return line;
}

// Control characters (a NUL, a bell) are shown as the replacement character.
QString shownLine(QByteArrayView line)
{
    QString text = Cp1251::decode(line);
    for (QChar &c : text) {
        if (c.unicode() < 0x20 && c != u'\t')
            c = QChar::ReplacementCharacter;
    }
    return text;
}

class Reader
{
public:
    explicit Reader(Archive &archive) : m_archive(archive) {}

    // The lines of text, numbered from firstLine; unrecognisedOnly keeps them all as
    // unrecognised (what follows the record).
    void read(QByteArrayView text, int firstLine, bool unrecognisedOnly);

private:
    void keepUnrecognised(QByteArrayView line, int number);

    Archive &m_archive;
    QByteArray m_compact; // one buffer for every entry
    QByteArray m_joined;
};

void Reader::keepUnrecognised(QByteArrayView line, int number)
{
    if (trimmed(line).isEmpty())
        return;
    ++m_archive.unrecognisedCount;
    if (m_archive.unrecognised.size() >= unrecognisedKept)
        return;
    const qsizetype shown = std::min(line.size(), unrecognisedLongest);
    m_archive.unrecognised.append({number, shownLine(line.first(shown)), line.size() - shown});
}

void Reader::read(QByteArrayView text, int firstLine, bool unrecognisedOnly)
{
    qsizetype at = 0;
    int number = firstLine;
    while (at >= 0) {
        const Line line = lineAt(text, at);
        QDate date;
        const std::optional<qsizetype> summaryStart = unrecognisedOnly ? std::nullopt : readHead(line.text, date);
        if (!summaryStart) {
            keepUnrecognised(line.text, number);
            at = line.next;
            ++number;
            continue;
        }
        // An entry broken over lines goes on until its asterisks, a blank line or the next
        // entry; once it has its amount paid, only a line of asterisks still belongs to it.
        // Each line is looked at once: the joined text is never searched again.
        const QByteArrayView head = line.text.sliced(*summaryStart);
        bool asterisks = endsWithAsterisk(head);
        bool paid = mentionsPaid(head);
        bool joined = false;
        qsizetype end = line.next;
        int last = number;
        while (!asterisks && end >= 0) {
            const Line next = lineAt(text, end);
            QDate ignored;
            if (trimmed(next.text).isEmpty() || readHead(next.text, ignored))
                break;
            const bool nextAsterisks = endsWithAsterisk(next.text);
            if (paid && !nextAsterisks)
                break;
            if (!joined)
                m_joined = head.toByteArray();
            joined = true;
            m_joined += ' ';
            m_joined += next.text;
            asterisks = nextAsterisks;
            paid = paid || mentionsPaid(next.text);
            end = next.next;
            ++last;
        }
        QByteArrayView summary = trimmed(joined ? QByteArrayView(m_joined) : head);
        while (!summary.isEmpty() && summary.back() == '*')
            summary.chop(1);

        Bill bill;
        bill.line = number;
        bill.date = date;
        if (date.isValid() && readSummary(summary, bill, m_compact)) {
            bill.currency = date < euroChangeover() ? Currency::Lev : Currency::Euro;
            m_archive.bills.append(bill);
        } else {
            qsizetype from = at;
            for (int k = number; k <= last; ++k) {
                const Line refused = lineAt(text, from);
                keepUnrecognised(refused.text, k);
                from = refused.next;
            }
        }
        at = end;
        number = last + 1;
    }
}

int lineCount(QByteArrayView text)
{
    int lines = 0;
    for (qsizetype at = 0; at >= 0; at = lineAt(text, at).next)
        ++lines;
    return lines;
}

} // namespace

Bill BillList::operator[](qsizetype i) const
{
    const Stored &stored = m_bills[i];
    Bill bill;
    bill.date = QDate::fromJulianDay(stored.day);
    bill.line = stored.line;
    bill.currency = Currency(stored.currency);
    qsizetype at = stored.first;
    for (int k = 0; k < valueCount; ++k) {
        if (stored.present & (1u << k))
            bill.values[k] = m_values[size_t(at++)];
    }
    return bill;
}

void BillList::append(const Bill &bill)
{
    Stored stored;
    stored.day = qint32(bill.date.toJulianDay());
    stored.line = bill.line;
    stored.first = qint32(m_values.size());
    stored.currency = quint8(bill.currency);
    for (int k = 0; k < valueCount; ++k) {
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
    if (!std::is_sorted(m_bills.cbegin(), m_bills.cend(), byDate))
        std::stable_sort(m_bills.begin(), m_bills.end(), byDate);
}

Derived Archive::derivedAt(qsizetype i) const
{
    Derived derived;
    const Bill bill = bills[i];
    const std::optional<double> day = bill.dayKwh();
    const std::optional<double> night = bill.nightKwh();
    const std::optional<double> total = bill.totalKwh();
    if (day && night && *day + *night != 0)
        derived.nightShare = *night / (*day + *night) * 100;
    if (i > 0) {
        const Bill previous = bills[i - 1];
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

QString meterChangeMark()
{
    return QStringLiteral("смяна на електромер");
}

bool Bill::meterChanged() const
{
    const auto below = [this](Value now, Value before) {
        const std::optional<double> newReading = value(now);
        const std::optional<double> oldReading = value(before);
        return newReading && oldReading && *newReading < *oldReading;
    };
    return below(Value::DayNew, Value::DayOld) || below(Value::NightNew, Value::NightOld);
}

std::optional<double> Bill::dayKwh() const
{
    if (meterChanged())
        return std::nullopt;
    const std::optional<double> now = value(Value::DayNew);
    const std::optional<double> before = value(Value::DayOld);
    if (now && before)
        return *now - *before;
    return value(Value::DayKwh);
}

std::optional<double> Bill::nightKwh() const
{
    if (meterChanged())
        return std::nullopt;
    const std::optional<double> now = value(Value::NightNew);
    const std::optional<double> before = value(Value::NightOld);
    if (now && before)
        return *now - *before;
    return value(Value::NightKwh);
}

std::optional<double> Bill::totalKwh() const
{
    if (meterChanged())
        return std::nullopt;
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
    const std::optional<double> price = value(Value::DayChargePrice);
    return quantity && *quantity > 0 && price && *price >= 0;
}

bool Bill::hasNightCharge() const
{
    const std::optional<double> quantity = value(Value::NightChargeKwh);
    const std::optional<double> price = value(Value::NightChargePrice);
    return quantity && *quantity > 0 && price && *price >= 0;
}

Totals Archive::totalsBetween(QDate after, QDate upTo) const
{
    Totals totals;
    // The averages are per month of the time the bills cover inside the span: a bill covers
    // the days since the bill before it, the first bill of the archive one month.
    // A bill of a meter change has no kWh: its days count for the euro alone.
    double days = 0;
    double kwhDays = 0;
    for (qsizetype i = 0; i < bills.size(); ++i) {
        const Bill &bill = bills[i];
        if (bill.date <= after || bill.date > upTo)
            continue;
        ++totals.bills;
        totals.kwh += bill.totalKwh().value_or(0);
        totals.euro += bill.euro(Value::PriceWithVat).value_or(0);
        const double span = i == 0 ? std::min(daysPerMonth, double(after.daysTo(bill.date)))
                                   : double(after.daysTo(bill.date) - std::max<qint64>(0, after.daysTo(bills[i - 1].date)));
        days += span;
        if (!bill.meterChanged())
            kwhDays += span;
    }
    if (kwhDays > 0)
        totals.kwhPerMonth = totals.kwh / kwhDays * daysPerMonth;
    if (days > 0)
        totals.euroPerMonth = totals.euro / days * daysPerMonth;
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
    // The record's quotes are no part of it, and what follows the closing quote is not either.
    const ArchiveFile::Quoted record = ArchiveFile::quotedRecord(bytes);
    Reader reader(archive);
    if (!record.quoted) {
        reader.read(bytes, 1, false);
    } else {
        reader.read(record.text, 1, false);
        if (record.closed && !trimmed(record.after).isEmpty())
            reader.read(record.after, lineCount(bytes.first(record.textStart + record.text.size())), true);
    }
    archive.bills.sortByDate();
    return archive;
}

Archive parseFileBytes(QByteArray bytes)
{
    if (!ArchiveFile::isUtf8(bytes))
        return parseCp1251(bytes);
    const QByteArray encoded = ArchiveFile::fromUtf8(bytes);
    bytes = QByteArray(); // the text in the code page is all that is needed from here on
    Archive archive = parseCp1251(encoded);
    archive.utf8 = true;
    return archive;
}

ReadResult readFile(const QString &path)
{
    FileRead read = readRegularFile(path, maximumFileSize);
    ReadResult result;
    result.exists = read.exists;
    result.problem = read.problem;
    if (read.exists && !read.problem.failed())
        result.archive = parseFileBytes(std::move(read.bytes));
    return result;
}

} // namespace History
