/*
 * Reads a price list file into dated periods (rows), writes it back, merges a user's edits with
 * the file as it now stands on disk, carries a row forward to a later date and checks rows typed
 * into a form. parsePriceList hands each line to readLine through LineText::readLines and gathers
 * the lines of one date into one period; a later line can set earlier ones aside, and these are
 * reported as superseded. serialisePriceList writes the kept lines, then every row sorted by date,
 * one line per component, in the two forms readLine accepts. PriceList::inForce relies on the rows
 * being sorted by date, which both parsePriceList and readTypedRows leave them.
 */
#include "invoice/pricelist.h"

#include "core/linetext.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace Invoice {

using Money::Currency;
using Money::Decimal;
using Money::Zone;

namespace {

// Names are refused if they hold this character, so that a name can never split into two fields
// when the file is read back.
constexpr char rowSeparator = ';';

using LineText::content;

// Used with std::stable_sort, so rows of the same date keep the order they had.
bool byDate(const PriceRow &a, const PriceRow &b)
{
    return a.from < b.from;
}

bool inRowRange(QDate date)
{
    // An invalid date, such as the one readDate gives for "2025-02-30" or a month of 13, fails
    // here as well.
    return date.isValid() && date >= earliestRowDate() && date <= latestRowDate();
}

// A run of ASCII digits of the given lengths at `at`, which it moves past them.
std::optional<int> readDigits(QStringView text, qsizetype &at, int fewest, int most)
{
    // At most `most` digits are read, so with four at most the value stays below 10000 and cannot
    // overflow an int.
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
    // Traced for "2025-7-1": the year 2025 leaves `at` at 4, the '-' moves it to 5, month 7 to 6,
    // the '-' to 7, day 1 to 8, which equals the size; "2025-07-01x" fails because `at` stops
    // short of the end.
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

const QString withoutVatText = QStringLiteral("без ДДС");
const QString withVatText = QStringLiteral("с ДДС");

std::optional<Decimal> readPrice(QStringView text)
{
    // A zero price passes; only a negative one or text that is no number is refused.
    const std::optional<Decimal> price = Decimal::parse(text);
    if (!price || price->isNegative())
        return std::nullopt;
    return price;
}

bool isComponentName(QStringView name)
{
    // The same rules readTypedRows gives as causes; a name that reads as a number would make the
    // line look like the older form.
    return !name.isEmpty() && name.size() <= longestComponentName && !name.contains(QLatin1Char(rowSeparator))
           && !Decimal::parse(name);
}

// One line of a period: a one-line period of the older form, or one component of a period.
struct PeriodLine
{
    QDate from;
    // The prices in it include VAT unless withVat is false, which only a component line can set.
    PriceComponent component; // without a name for a one-line period
    bool withVat = true;
    bool oneLine() const { return component.name.isEmpty(); }
};

using LineText::fields;

std::optional<PeriodLine> readLine(QStringView line)
{
    const QList<QStringView> field = fields(line, 6);
    // Either form needs at least a date and two more fields.
    if (field.size() < 3)
        return std::nullopt;
    PeriodLine read;
    read.from = readDate(content(field[0]));
    if (!inRowRange(read.from))
        return std::nullopt;
    // A number where a component's name would stand marks the older form.
    if (Decimal::parse(field[1])) {
        // The older form: the date, the day and the night price with VAT, a note to the end.
        // A component line whose name was left out or is a number is no row of it: after its
        // prices stand "без ДДС" or "с ДДС" and more, or a third price and "без ДДС" or "с ДДС".
        // Read as a one-line period it would set the period's other components aside.
        const auto isVat = [&field](qsizetype at) {
            const QStringView vat = content(field[at]);
            return vat == withoutVatText || vat == withVatText;
        };
        // For example "2025-07-01;0,2;0,1;без ДДС;x" has a VAT mark in its fourth field and is
        // refused here rather than read as a one-line period with the note "без ДДС".
        if ((field.size() > 4 && isVat(3)) || (field.size() > 4 && readPrice(field[3]) && isVat(4)))
            return std::nullopt;
        // Split again into at most four fields for the older form, whose fourth is taken as the
        // note.
        const QList<QStringView> old = fields(line, 4);
        const std::optional<Decimal> day = readPrice(old[1]);
        const std::optional<Decimal> night = readPrice(old[2]);
        if (!day || !night)
            return std::nullopt;
        read.component = {QString(), *day, *night, old.size() > 3 ? old[3].trimmed().toString() : QString()};
        return read;
    }
    // The component form needs the date, the name, the day and night prices and the VAT mark; the
    // note is optional.
    if (field.size() < 5)
        return std::nullopt;
    const QStringView name = content(field[1]);
    const std::optional<Decimal> day = readPrice(field[2]);
    const std::optional<Decimal> night = readPrice(field[3]);
    const QStringView vat = content(field[4]);
    if (!isComponentName(name) || !day || !night || (vat != withoutVatText && vat != withVatText))
        return std::nullopt;
    read.withVat = vat == withVatText;
    read.component = {name.toString(), *day, *night, field.size() > 5 ? field[5].trimmed().toString() : QString()};
    return read;
}

// The note on one line of the file, whatever was typed into it.
QString oneLine(const QString &note)
{
    // A line break left in a note would start a new line of the file and be read back as a line of
    // its own.
    QString text = note;
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text.trimmed();
}

// The period's lines, each with its line end.
QString rowText(const PriceRow &row, QLatin1String lineEnd)
{
    const QChar separator = QLatin1Char(rowSeparator);
    const QString date = row.from.toString(Qt::ISODate) + separator;
    QString text;
    for (const PriceComponent &component : row.components) {
        text += date;
        // A one-line period is written as "date;day;night[;note]" and a component as
        // "date;name;day;night;VAT mark[;note]", prices with a comma as decimal point.
        if (!row.isOneLine())
            text += component.name + separator;
        text += component.day.toString(u',') + separator + component.night.toString(u',');
        if (!row.isOneLine())
            text += separator + (row.withVat ? withVatText : withoutVatText);
        const QString note = oneLine(component.note);
        if (!note.isEmpty())
            text += separator + note;
        text += lineEnd;
    }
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

PriceRow PriceRow::oneLine(QDate from, Decimal day, Decimal night, const QString &note)
{
    PriceRow row;
    row.from = from;
    row.components = {{QString(), day, night, note}};
    row.withVat = true;
    return row;
}

bool PriceRow::isOneLine() const
{
    // A row whose single unnamed component is without VAT does not count as one line.
    return components.size() == 1 && components.constFirst().name.isEmpty() && withVat;
}

std::optional<Decimal> PriceRow::price(Zone zone) const
{
    // The sum starts at zero, so a row without components prices at zero; once plus yields no
    // value, the loop stops and no value is returned.
    std::optional<Decimal> sum = Decimal();
    for (const PriceComponent &component : components) {
        sum = sum->plus(component.price(zone));
        if (!sum)
            break;
    }
    return sum;
}

std::optional<Decimal> PriceRow::priceWithVat(Zone zone) const
{
    const std::optional<Decimal> sum = price(zone);
    if (!sum || withVat)
        return sum;
    // Only a price without VAT is raised by Money::withVat, to the unit price's decimals; one with
    // VAT is returned as summed.
    return sum->times(Money::withVat, Money::unitPriceDecimals);
}

std::optional<Decimal> PriceRow::euroPrice(Zone zone) const
{
    const std::optional<Decimal> price = priceWithVat(zone);
    // No value where the price with VAT has none or the conversion fails.
    return price ? Money::convertUnitPrice(*price, currency(), Currency::Euro) : std::nullopt;
}

const PriceRow *PriceList::inForce(QDate day) const
{
    // upper_bound finds the first row starting after `day`; the row before it is in force. With
    // rows from 01.01 and 01.07, 15.03 gives the 01.01 row, 01.07 gives the 01.07 row, and a day
    // before the first row gives nullptr.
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
    // Kept lines marked as comments are left out; the rest are the lines that were read as no
    // period.
    std::copy_if(kept.cbegin(), kept.cend(), std::back_inserter(lines),
                 [](const KeptLine &line) { return !line.comment; });
    return lines;
}

PriceList parsePriceList(QByteArrayView bytes)
{
    PriceList list;

    // The lines of periods in the order of the file, each set aside where a later line of its
    // date takes its place.
    struct Read
    {
        PeriodLine period;
        int number;
        QString text;
        // Set when a later line of the same date takes this line's place; these are reported in
        // list.superseded.
        bool superseded = false;
    };
    QList<Read> lines;
    // For each date, its period as read so far: the lines that make it, and its components'
    // names (folded) to the line that holds each.
    struct Period
    {
        QList<qsizetype> lines;
        // Holds a line's index plus one, so the zero that operator[] gives for a name not yet seen
        // means none.
        QHash<QString, qsizetype> byName;
    };
    QHash<qint64, Period> periods;
    // Keyed by Julian day so that rows come out in the order of the file before the sort by date.
    QList<qint64> order; // the dates in the order their periods were first read

    const auto readPeriodLine = [&](QStringView line, int number) {
        std::optional<PeriodLine> read = readLine(line);
        if (!read)
            return false;
        const qint64 day = read->from.toJulianDay();
        if (!periods.contains(day))
            order.append(day);
        Period *period = &periods[day];
        // A period is one line of the older form, or components all with VAT or all
        // without: a line that cannot join the period read so far takes its place.
        const PeriodLine *first = period->lines.isEmpty() ? nullptr : &lines[period->lines.constFirst()].period;
        // A one-line period on either side, or a change between with and without VAT, sets aside
        // every line read so far for the date and starts the period afresh.
        if (first && (read->oneLine() || first->oneLine() || first->withVat != read->withVat)) {
            for (const qsizetype earlier : std::as_const(period->lines))
                lines[earlier].superseded = true;
            *period = {};
        }
        const qsizetype at = lines.size();
        if (!read->oneLine()) {
            // Names are folded, so "Energy" followed by "energy" on the same date sets the first
            // line aside and the period keeps the second, moved to its end.
            qsizetype &named = period->byName[read->component.name.toCaseFolded()];
            if (named > 0) {
                lines[named - 1].superseded = true;
                period->lines.removeOne(named - 1);
            }
            named = at + 1;
        }
        period->lines.append(at);
        lines.append({*read, number, line.toString()});
        return true;
    };
    // The superseded lines and the rows are worked out only after every line has been read, since
    // a later line can still set an earlier one aside.
    list.readAsCp1251 = LineText::readLines(bytes, list.kept, readPeriodLine);

    for (const Read &line : std::as_const(lines)) {
        if (line.superseded)
            list.superseded.append({line.number, line.text, false});
    }
    for (const qint64 day : std::as_const(order)) {
        const Period &period = periods[day];
        if (period.lines.isEmpty())
            continue;
        PriceRow row;
        row.from = QDate::fromJulianDay(day);
        // The row takes its line number and its VAT from its first remaining line; the lines of a
        // period never differ in VAT, since a line that differs starts the period afresh.
        row.line = lines[period.lines.constFirst()].number;
        row.withVat = lines[period.lines.constFirst()].period.withVat;
        for (const qsizetype at : period.lines)
            row.components.append(lines[at].period.component);
        list.rows.append(row);
    }
    // A date's row is built once, so the sort only puts rows of the file's order into date order.
    std::stable_sort(list.rows.begin(), list.rows.end(), byDate);
    return list;
}

QByteArray serialisePriceList(const PriceList &list)
{
    const QLatin1String lineEnd("\r\n");
    // A sorted copy, leaving the caller's list untouched.
    QList<PriceRow> rows = list.rows;
    std::stable_sort(rows.begin(), rows.end(), byDate);
    QString text;
    // Kept lines are written first, so after a rewrite every comment and unread line stands before
    // all the periods.
    for (const KeptLine &line : list.kept)
        text += line.text + lineEnd;
    for (const PriceRow &row : rows)
        text += rowText(row, lineEnd);
    return LineText::encode(text);
}

namespace {

// Two periods alike as the file would hold them.
bool sameRow(const PriceRow &a, const PriceRow &b)
{
    const auto sameComponent = [](const PriceComponent &x, const PriceComponent &y) {
        // Notes are compared as the file would hold them, with line breaks turned into blanks and
        // the ends trimmed.
        return x.name == y.name && x.day == y.day && x.night == y.night && oneLine(x.note) == oneLine(y.note);
    };
    return a.from == b.from && a.withVat == b.withVat
           && std::equal(a.components.cbegin(), a.components.cend(), b.components.cbegin(), b.components.cend(),
                         sameComponent);
}

QMap<QDate, PriceRow> byDay(const QList<PriceRow> &rows)
{
    QMap<QDate, PriceRow> map;
    for (const PriceRow &row : rows)
        map.insert(row.from, row);
    return map;
}

} // namespace

// A three-way merge by date: `read` is the list as it was loaded, `edited` the list as the user
// left it, `onDisk` the file as it stands now.
MergedRows mergeRows(const QList<PriceRow> &read, const QList<PriceRow> &edited, const QList<PriceRow> &onDisk)
{
    const QMap<QDate, PriceRow> before = byDay(read);
    const QMap<QDate, PriceRow> mine = byDay(edited);
    const QMap<QDate, PriceRow> theirs = byDay(onDisk);
    QMap<QDate, PriceRow> merged;
    QList<QDate> others;
    QList<QDate> replaced;
    // Takes the row on disk, if any, and records the date in `others` where that row is new or
    // differs from the one read, so that a change made elsewhere is reported.
    const auto takeTheirs = [&](QDate day, const PriceRow *readRow) {
        const auto their = theirs.constFind(day);
        if (their == theirs.cend())
            return;
        merged.insert(day, *their);
        if (!readRow || !sameRow(*readRow, *their))
            others.append(day);
    };

    // The union of the three lists' dates, sorted and without duplicates.
    QList<QDate> days = before.keys() + mine.keys() + theirs.keys();
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    for (const QDate day : std::as_const(days)) {
        const auto readRow = before.constFind(day);
        const auto myRow = mine.constFind(day);
        const bool wasRead = readRow != before.cend();
        if (myRow != mine.cend()) {
            // Untouched here, so the disk decides: its change is taken, and a date removed on disk
            // stays out, since takeTheirs adds nothing for it.
            if (wasRead && sameRow(*readRow, *myRow)) {
                takeTheirs(day, &*readRow); // untouched here
                continue;
            }
            merged.insert(day, *myRow); // added or changed here
            // The other's change of the same date is set aside (it is in the backup).
            const auto their = theirs.constFind(day);
            // Recorded as replaced only where the disk holds a row for the date that differs from
            // the user's and is itself new or changed since it was read.
            if (their != theirs.cend() && !sameRow(*their, *myRow) && (!wasRead || !sameRow(*readRow, *their)))
                replaced.append(day);
        } else if (wasRead) {
            const auto their = theirs.constFind(day);
            // Removed here and unchanged on disk: it stays removed. Changed on disk: that change
            // is kept over the removal.
            if (their != theirs.cend() && !sameRow(*readRow, *their))
                takeTheirs(day, &*readRow); // removed here, changed there
        } else {
            takeTheirs(day, nullptr); // added there
        }
    }
    // QMap keeps its keys in order, so the merged rows come out sorted by date.
    return {merged.values(), others, replaced};
}

std::optional<PriceRow> carriedForward(const PriceRow &row, QDate from)
{
    // Each price is converted from the old row's currency to the currency of the new date, so a
    // row carried past the change of currency gets converted prices; notes are not carried.
    PriceRow next;
    next.from = from;
    next.withVat = row.withVat;
    for (const PriceComponent &component : row.components) {
        const std::optional<Decimal> day = Money::convertUnitPrice(component.day, row.currency(), next.currency());
        const std::optional<Decimal> night = Money::convertUnitPrice(component.night, row.currency(), next.currency());
        if (!day || !night)
            return std::nullopt;
        next.components.append({component.name, *day, *night, QString()});
    }
    return next;
}

TypedRows readTypedRows(const QList<TypedRow> &typed)
{
    TypedRows result;
    // The Julian day of each date to the index of the first typed row that had it.
    QHash<qint64, qsizetype> rowOfDay;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const TypedRow &given = typed[i];
        PriceRow row;
        row.from = given.from;
        row.withVat = given.withVat;
        if (!inRowRange(given.from)) {
            // A row out of range still has its components checked, so all of its problems are
            // reported together.
            result.problems.append({RowCause::DateOutOfRange, i});
        } else {
            const auto first = rowOfDay.constFind(given.from.toJulianDay());
            if (first != rowOfDay.cend())
                result.problems.append({RowCause::SameDate, i, *first});
            else
                rowOfDay.insert(given.from.toJulianDay(), i);
        }
        if (given.components.isEmpty())
            result.problems.append({RowCause::NoComponent, i});
        // The older one-line form: a single component with VAT and a blank name; only there may
        // the name be left blank.
        const bool oneLineForm = given.components.size() == 1 && given.withVat
                                 && given.components.constFirst().name.trimmed().isEmpty();
        QHash<QString, qsizetype> componentOfName;
        for (qsizetype c = 0; c < given.components.size(); ++c) {
            const TypedComponent &typedComponent = given.components[c];
            PriceComponent component;
            component.name = oneLine(typedComponent.name);
            component.note = oneLine(typedComponent.note);
            // Records the cause against this component's index.
            const auto refuse = [&](RowCause cause) { result.problems.append({cause, i, -1, Zone::Day, c}); };
            if (component.name.isEmpty()) {
                if (!oneLineForm)
                    refuse(RowCause::ComponentNameMissing);
            } else if (component.name.size() > longestComponentName) {
                refuse(RowCause::ComponentNameTooLong);
            } else if (component.name.contains(QLatin1Char(rowSeparator))) {
                refuse(RowCause::ComponentNameSeparator);
            } else if (Decimal::parse(component.name)) {
                refuse(RowCause::ComponentNameNumber);
            } else {
                const auto first = componentOfName.constFind(component.name.toCaseFolded());
                if (first != componentOfName.cend())
                    result.problems.append({RowCause::SameComponent, i, -1, Zone::Day, c, *first});
                else
                    componentOfName.insert(component.name.toCaseFolded(), c);
            }
            // A one-line period's prices are the row's own: no component to name.
            const qsizetype named = oneLineForm ? -1 : c;
            // Each zone is checked separately, so a row can report both its day and its night
            // price.
            for (const Zone zone : {Zone::Day, Zone::Night}) {
                const std::optional<Decimal> price
                    = Decimal::parse(zone == Zone::Day ? typedComponent.day : typedComponent.night);
                if (!price)
                    result.problems.append({RowCause::PriceNotANumber, i, -1, zone, named});
                else if (price->isNegative())
                    result.problems.append({RowCause::PriceBelowZero, i, -1, zone, named});
                else
                    (zone == Zone::Day ? component.day : component.night) = *price;
            }
            row.components.append(component);
        }
        result.rows.append(row);
    }
    // All or nothing: a single problem in any row leaves no rows, so a caller never gets part of a
    // list.
    if (!result.problems.isEmpty())
        result.rows.clear();
    // Sorted like parsed rows, which is what PriceList::inForce relies on.
    std::stable_sort(result.rows.begin(), result.rows.end(), byDate);
    return result;
}

} // namespace Invoice
