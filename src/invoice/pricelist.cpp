#include "invoice/pricelist.h"

#include "core/cp1251.h"

#include <QHash>
#include <QMap>
#include <QStringDecoder>

#include <algorithm>

namespace Invoice {

using Money::Currency;
using Money::Decimal;
using Money::Zone;

namespace {

constexpr char rowSeparator = ';';
const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
constexpr char16_t zeroWidthNoBreakSpace = 0xFEFF; // a byte-order mark inside the text

// The line without blanks around it, a stray byte-order mark counting as one.
QStringView content(QStringView line)
{
    const auto blank = [](QChar c) { return c.isSpace() || c == zeroWidthNoBreakSpace; };
    while (!line.isEmpty() && blank(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && blank(line.back()))
        line.chop(1);
    return line;
}

QString utf8Text(QByteArrayView bytes, bool &valid)
{
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    valid = !utf8.hasError();
    return text;
}

// The text of the bytes: UTF-8 where it is valid, line by line, and Windows-1251 for each line
// that is not, so that a line an older editor wrote does not turn the whole file into the other
// code page. The line ends are the same bytes in both.
QString decoded(QByteArrayView bytes, bool &anyCp1251)
{
    bool valid = false;
    QString text = utf8Text(bytes, valid);
    anyCp1251 = !valid;
    if (valid)
        return text;
    text.clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype stop = start;
        while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n')
            ++stop;
        const QByteArrayView line = bytes.sliced(start, stop - start);
        const QString lineText = utf8Text(line, valid);
        text += valid ? lineText : Cp1251::decode(line);
        if (stop < bytes.size())
            text += QLatin1Char(bytes[stop]);
        start = stop + 1;
    }
    return text;
}

bool byDate(const PriceRow &a, const PriceRow &b)
{
    return a.from < b.from;
}

bool inRowRange(QDate date)
{
    return date.isValid() && date >= earliestRowDate() && date <= latestRowDate();
}

// A run of ASCII digits of the given lengths at `at`, which it moves past them.
std::optional<int> readDigits(QStringView text, qsizetype &at, int fewest, int most)
{
    int value = 0;
    int digits = 0;
    while (at < text.size() && digits < most && text[at] >= u'0' && text[at] <= u'9') {
        value = value * 10 + (text[at].unicode() - u'0');
        ++digits;
        ++at;
    }
    if (digits < fewest)
        return std::nullopt;
    return value;
}

// "2025-07-01", or with one digit for the month or the day ("2025-7-1").
QDate readDate(QStringView text)
{
    qsizetype at = 0;
    const std::optional<int> year = readDigits(text, at, 4, 4);
    if (!year || at >= text.size() || text[at++] != u'-')
        return {};
    const std::optional<int> month = readDigits(text, at, 1, 2);
    if (!month || at >= text.size() || text[at++] != u'-')
        return {};
    const std::optional<int> day = readDigits(text, at, 1, 2);
    if (!day || at != text.size())
        return {};
    return QDate(*year, *month, *day);
}

std::optional<PriceRow> readRow(QStringView line)
{
    const qsizetype first = line.indexOf(QLatin1Char(rowSeparator));
    const qsizetype second = first < 0 ? -1 : line.indexOf(QLatin1Char(rowSeparator), first + 1);
    if (second < 0)
        return std::nullopt;
    qsizetype third = line.indexOf(QLatin1Char(rowSeparator), second + 1);
    if (third < 0)
        third = line.size();

    PriceRow row;
    row.from = readDate(content(line.first(first)));
    const std::optional<Decimal> day = Decimal::parse(line.sliced(first + 1, second - first - 1));
    const std::optional<Decimal> night = Decimal::parse(line.sliced(second + 1, third - second - 1));
    if (!inRowRange(row.from) || !day || !night || day->isNegative() || night->isNegative())
        return std::nullopt;
    row.day = *day;
    row.night = *night;
    if (third < line.size())
        row.note = line.sliced(third + 1).trimmed().toString();
    return row;
}

// The note on one line of the file, whatever was typed into it.
QString oneLine(const QString &note)
{
    QString text = note;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text.trimmed();
}

QString rowText(const PriceRow &row)
{
    QString text = row.from.toString(Qt::ISODate) + QLatin1Char(rowSeparator) + row.day.toString(u',')
                   + QLatin1Char(rowSeparator) + row.night.toString(u',');
    const QString note = oneLine(row.note);
    if (!note.isEmpty())
        text += QLatin1Char(rowSeparator) + note;
    return text;
}

} // namespace

QDate earliestRowDate()
{
    return QDate(2000, 1, 1);
}

QDate latestRowDate()
{
    return QDate(2099, 12, 31);
}

std::optional<Decimal> convertPrice(Decimal price, Currency from, Currency to)
{
    constexpr int priceDecimals = 5;
    return Money::convert(price, from, to, priceDecimals);
}

std::optional<Decimal> PriceRow::euroPrice(Zone zone) const
{
    return convertPrice(price(zone), currency(), Currency::Euro);
}

const PriceRow *PriceList::inForce(QDate day) const
{
    const auto after = std::upper_bound(rows.cbegin(), rows.cend(), day,
                                        [](QDate date, const PriceRow &row) { return date < row.from; });
    return after == rows.cbegin() ? nullptr : &*(after - 1);
}

const PriceRow *PriceList::newest() const
{
    return rows.isEmpty() ? nullptr : &rows.last();
}

QList<KeptLine> PriceList::unrecognised() const
{
    QList<KeptLine> lines;
    std::copy_if(kept.cbegin(), kept.cend(), std::back_inserter(lines),
                 [](const KeptLine &line) { return !line.comment; });
    return lines;
}

PriceList parsePriceList(QByteArrayView bytes)
{
    PriceList list;
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(byteOrderMark.size());
    QString text = decoded(bytes, list.readAsCp1251);

    // Rows in the order of the file; a row whose date comes again later is dropped from them.
    QList<PriceRow> rows;
    QList<QString> rowTexts;
    QList<bool> superseded;
    QHash<qint64, qsizetype> rowOfDay; // from 1; 0 for none yet

    const QStringView all(text);
    qsizetype start = 0;
    int number = 1;
    while (start <= all.size()) {
        qsizetype stop = start;
        while (stop < all.size() && all[stop] != u'\r' && all[stop] != u'\n')
            ++stop;
        const QStringView line = all.sliced(start, stop - start);
        const QStringView inside = content(line);
        if (inside.startsWith(u'#')) {
            list.kept.append({number, line.toString(), true});
        } else if (!inside.isEmpty()) {
            if (std::optional<PriceRow> row = readRow(line)) {
                row->line = number;
                qsizetype &latest = rowOfDay[row->from.toJulianDay()];
                if (latest > 0)
                    superseded[latest - 1] = true;
                latest = rows.size() + 1;
                rows.append(*row);
                rowTexts.append(line.toString());
                superseded.append(false);
            } else {
                list.kept.append({number, line.toString(), false});
            }
        }
        if (stop == all.size())
            break;
        start = stop + (all[stop] == u'\r' && stop + 1 < all.size() && all[stop + 1] == u'\n' ? 2 : 1);
        ++number;
    }

    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (superseded[i])
            list.superseded.append({rows[i].line, rowTexts[i], false});
        else
            list.rows.append(rows[i]);
    }
    std::stable_sort(list.rows.begin(), list.rows.end(), byDate);
    return list;
}

QByteArray serialisePriceList(const PriceList &list)
{
    const QLatin1String lineEnd("\r\n");
    QList<PriceRow> rows = list.rows;
    std::stable_sort(rows.begin(), rows.end(), byDate);
    QString text;
    for (const KeptLine &line : list.kept)
        text += line.text + lineEnd;
    for (const PriceRow &row : rows)
        text += rowText(row) + lineEnd;
    // A mark that begins the first line is part of it: the one written before it is read as
    // the file's own mark and leaves it in place.
    if (text.startsWith(zeroWidthNoBreakSpace))
        return byteOrderMark.toByteArray() + text.toUtf8();
    return text.toUtf8();
}

namespace {

// Two rows alike as the file would hold them.
bool sameRow(const PriceRow &a, const PriceRow &b)
{
    return a.from == b.from && a.day == b.day && a.night == b.night && oneLine(a.note) == oneLine(b.note);
}

QMap<QDate, PriceRow> byDay(const QList<PriceRow> &rows)
{
    QMap<QDate, PriceRow> map;
    for (const PriceRow &row : rows)
        map.insert(row.from, row);
    return map;
}

} // namespace

MergedRows mergeRows(const QList<PriceRow> &read, const QList<PriceRow> &edited, const QList<PriceRow> &onDisk)
{
    const QMap<QDate, PriceRow> before = byDay(read);
    const QMap<QDate, PriceRow> mine = byDay(edited);
    const QMap<QDate, PriceRow> theirs = byDay(onDisk);
    QMap<QDate, PriceRow> merged;
    QList<QDate> others;
    const auto takeTheirs = [&](QDate day, const PriceRow *readRow) {
        const auto their = theirs.constFind(day);
        if (their == theirs.cend())
            return;
        merged.insert(day, *their);
        if (!readRow || !sameRow(*readRow, *their))
            others.append(day);
    };

    QList<QDate> days = before.keys() + mine.keys() + theirs.keys();
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    for (const QDate day : std::as_const(days)) {
        const auto readRow = before.constFind(day);
        const auto myRow = mine.constFind(day);
        const bool wasRead = readRow != before.cend();
        if (myRow != mine.cend()) {
            if (wasRead && sameRow(*readRow, *myRow))
                takeTheirs(day, &*readRow); // untouched here
            else
                merged.insert(day, *myRow); // added or changed here
        } else if (wasRead) {
            const auto their = theirs.constFind(day);
            if (their != theirs.cend() && !sameRow(*readRow, *their))
                takeTheirs(day, &*readRow); // removed here, changed there
        } else {
            takeTheirs(day, nullptr); // added there
        }
    }
    return {merged.values(), others};
}

std::optional<PriceRow> carriedForward(const PriceRow &row, QDate from)
{
    PriceRow next;
    next.from = from;
    const std::optional<Decimal> day = convertPrice(row.day, row.currency(), next.currency());
    const std::optional<Decimal> night = convertPrice(row.night, row.currency(), next.currency());
    if (!day || !night)
        return std::nullopt;
    next.day = *day;
    next.night = *night;
    return next;
}

TypedRows readTypedRows(const QList<TypedRow> &typed)
{
    TypedRows result;
    QHash<qint64, qsizetype> rowOfDay;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const TypedRow &given = typed[i];
        PriceRow row;
        row.from = given.from;
        row.note = oneLine(given.note);
        if (!inRowRange(given.from)) {
            result.problems.append({RowCause::DateOutOfRange, i});
        } else {
            const auto first = rowOfDay.constFind(given.from.toJulianDay());
            if (first != rowOfDay.cend())
                result.problems.append({RowCause::SameDate, i, *first});
            else
                rowOfDay.insert(given.from.toJulianDay(), i);
        }
        for (const Zone zone : {Zone::Day, Zone::Night}) {
            const std::optional<Decimal> price = Decimal::parse(zone == Zone::Day ? given.day : given.night);
            if (!price)
                result.problems.append({RowCause::PriceNotANumber, i, -1, zone});
            else if (price->isNegative())
                result.problems.append({RowCause::PriceBelowZero, i, -1, zone});
            else
                (zone == Zone::Day ? row.day : row.night) = *price;
        }
        result.rows.append(row);
    }
    if (!result.problems.isEmpty())
        result.rows.clear();
    std::stable_sort(result.rows.begin(), result.rows.end(), byDate);
    return result;
}

} // namespace Invoice
