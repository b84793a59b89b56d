#include "history/billhistory.h"

#include "core/cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace History {

namespace {

// The fixed texts of a summary without their blanks, lower case, each followed by the value
// it names. "x" stands for the multiplication sign, typed as a Latin or a Cyrillic letter.
constexpr std::array<std::u16string_view, valueCount> labels = {
    u"дневна-н.", u"дневна-ст.", u"нощна-н.",      u"нощна-ст.", u"разлика-дн.", u"x",
    u"разлика-нощ.", u"x",         u"нач.такса-дн.", u"x",         u"нач.такса-нощ.", u"x",
    u"общоквтч.:",  u"ценасддс:", u"разлика:",      u"платено:",
};

// A bill is compared with the one nearest a year earlier only when that lies this close.
constexpr int yearBeforeTolerance = 45;
constexpr double daysPerMonth = 30.4375;

bool isBlank(QChar c)
{
    return c.isSpace();
}

QStringView trimmed(QStringView text)
{
    return text.trimmed();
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
std::optional<qsizetype> readHead(QStringView line, QDate &date)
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
        while (at < size && line[at].isDigit() && line[at].unicode() < 128) {
            if (++digits > maxDigits)
                return std::nullopt;
            value = value * 10 + (line[at].unicode() - '0');
            ++at;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    };
    skipBlanks();
    const std::optional<int> day = number(2);
    const qsizetype afterDay = at;
    skipBlanks();
    if (!day || at == afterDay)
        return std::nullopt;
    const std::optional<int> month = number(2);
    const qsizetype afterMonth = at;
    skipBlanks();
    if (!month || at == afterMonth)
        return std::nullopt;
    const qsizetype yearStart = at;
    const std::optional<int> year = number(4);
    if (!year)
        return std::nullopt;
    const int yearDigits = int(at - yearStart);
    skipBlanks();
    if (at >= size || line[at] != u'|')
        return std::nullopt;
    date = QDate(yearDigits <= 2 ? fullYear(*year) : *year, *month, *day);
    return at + 1;
}

bool endsWithAsterisk(QStringView text)
{
    const QStringView rest = trimmed(text);
    return !rest.isEmpty() && rest.back() == u'*';
}

bool mentionsPaid(QStringView text)
{
    return text.contains(u"латено", Qt::CaseInsensitive);
}

qsizetype findLabel(const QString &compact, std::u16string_view label, qsizetype from)
{
    if (label == u"x") {
        const qsizetype latin = compact.indexOf(u'x', from);
        const qsizetype cyrillic = compact.indexOf(u'х', from);
        if (latin < 0)
            return cyrillic;
        return cyrillic < 0 ? latin : std::min(latin, cyrillic);
    }
    return compact.indexOf(QStringView(label.data(), qsizetype(label.size())), from);
}

// Fills the bill's values from a summary; false when not one of its fixed texts is there.
bool readSummary(QStringView summary, Bill &bill)
{
    QString compact;
    compact.reserve(summary.size());
    for (QChar c : summary) {
        if (!isBlank(c))
            compact.append(c.toLower());
    }

    std::array<qsizetype, valueCount> starts{};
    std::array<qsizetype, valueCount> ends{};
    qsizetype cursor = 0;
    int found = 0;
    for (int i = 0; i < valueCount; ++i) {
        const qsizetype at = findLabel(compact, labels[i], cursor);
        if (at < 0) {
            starts[i] = -1;
            continue;
        }
        starts[i] = at;
        ends[i] = at + qsizetype(labels[i].size());
        cursor = ends[i];
        ++found;
    }
    if (found == 0)
        return false;

    for (int i = 0; i < valueCount; ++i) {
        if (starts[i] < 0)
            continue;
        qsizetype end = compact.size();
        for (int next = i + 1; next < valueCount; ++next) {
            if (starts[next] >= 0) {
                end = starts[next];
                break;
            }
        }
        QStringView value = QStringView(compact).sliced(ends[i], end - ends[i]);
        if (value.endsWith(u"--"))
            value.chop(2);
        if (const std::optional<double> number = readNumber(value))
            bill.values[i] = *number;
    }
    return true;
}

struct Line
{
    QStringView text;
    int number;
};

QList<Line> splitLines(QStringView text)
{
    QList<Line> lines;
    lines.reserve(text.size() / 200 + 1);
    qsizetype start = 0;
    int number = 1;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        if (i < size && text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.append({text.sliced(start, i - start), number++});
        if (i + 1 < size && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// The quote that opens and the one that closes the archive file's record are no part of it.
QStringView withoutRecordQuotes(QStringView text, qsizetype &offset)
{
    offset = 0;
    qsizetype first = 0;
    while (first < text.size() && isBlank(text[first]))
        ++first;
    if (first < text.size() && text[first] == u'"')
        offset = first + 1;
    qsizetype last = text.size();
    while (last > offset && isBlank(text[last - 1]))
        --last;
    if (last > offset && text[last - 1] == u'"')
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
    QString digits;
    digits.reserve(text.size());
    for (QChar c : text) {
        if (!isBlank(c))
            digits.append(c);
    }
    if (digits.isEmpty())
        return std::nullopt;
    const qsizetype separator = std::max(digits.lastIndexOf(u'.'), digits.lastIndexOf(u','));
    if (separator >= 0) {
        QString plain;
        plain.reserve(digits.size());
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (i == separator)
                plain.append(u'.');
            else if (digits[i] != u'.' && digits[i] != u',')
                plain.append(digits[i]);
        }
        digits = plain;
    }
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int fullYear(int year)
{
    if (year >= 100)
        return year;
    return year < 70 ? 2000 + year : 1900 + year;
}

Archive parse(QStringView text)
{
    Archive archive;
    qsizetype offset = 0;
    const QList<Line> lines = splitLines(withoutRecordQuotes(text, offset));

    const auto keepUnrecognised = [&archive](const Line &line) {
        if (!trimmed(line.text).isEmpty())
            archive.unrecognised.append({line.number, line.text.toString()});
    };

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
        QString joined = line.text.sliced(*summaryStart).toString();
        qsizetype last = i;
        while (!endsWithAsterisk(joined) && last + 1 < lines.size()) {
            const QStringView next = lines[last + 1].text;
            QDate ignored;
            if (trimmed(next).isEmpty() || readHead(next, ignored))
                break;
            if (mentionsPaid(joined) && !endsWithAsterisk(next))
                break;
            joined += u' ';
            joined += next;
            ++last;
        }
        QStringView summary = trimmed(QStringView(joined));
        while (!summary.isEmpty() && summary.back() == u'*')
            summary.chop(1);

        Bill bill;
        bill.line = line.number;
        bill.date = date;
        if (!date.isValid() || !readSummary(summary, bill)) {
            for (qsizetype k = i; k <= last; ++k)
                keepUnrecognised(lines[k]);
        } else {
            bill.currency = date < euroChangeover() ? Currency::Lev : Currency::Euro;
            archive.bills.append(bill);
        }
        i = last;
    }

    std::stable_sort(archive.bills.begin(), archive.bills.end(),
                     [](const Bill &a, const Bill &b) { return a.date < b.date; });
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
    result.archive = parse(Cp1251::decode(bytes));
    return result;
}

} // namespace History
