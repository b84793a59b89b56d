#pragma once

#include "core/money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The household's electricity prices by date, as kept in Ceni.txt: one line for each date a
// price came into force, e.g. "2025-07-01;0,1372;0,0781;Решение Ц-25" (the date, the day and
// the night price per kWh with VAT, a note), lines starting with "#" as comments. Bytes in,
// bytes out: reading and storing the file is the window's.
namespace Invoice {

// The dates a row may have, 1 January 2000 to 31 December 2099.
QDate earliestRowDate();
QDate latestRowDate();

// A price in another currency at 1,95583 leva to the euro, rounded to 5 decimals halves up
// (0,27 лв. is 0,13805 €).
std::optional<Money::Decimal> convertPrice(Money::Decimal price, Money::Currency from, Money::Currency to);

struct PriceRow
{
    QDate from;   // in force from this day on
    Money::Decimal day;  // per kWh with VAT, in the row's currency
    Money::Decimal night;
    QString note;
    int line = 0; // where the row stands in the file, from 1; 0 for a row from elsewhere

    Money::Currency currency() const { return Money::currencyOn(from); } // leva before 1 January 2026
    Money::Decimal price(Money::Zone zone) const { return zone == Money::Zone::Day ? day : night; }
    // The price in euro, converted as above for a row in leva.
    std::optional<Money::Decimal> euroPrice(Money::Zone zone) const;
};

// A line of the file that is no row: a comment, or a line not understood.
struct KeptLine
{
    int line = 0; // from 1
    QString text; // as it stands, without its line end
    bool comment = false;
};

struct PriceList
{
    QList<PriceRow> rows;  // oldest first, one for each date
    QList<KeptLine> kept;  // in the order of the file
    // Rows set aside for a later row of the same date, in the order of the file: the user sees
    // and decides on the later one only, so a store drops these.
    QList<KeptLine> superseded;
    bool readAsCp1251 = false; // some line, or all of them, were no UTF-8

    // The row whose price applies on `day`: the newest dated on or before it; none before
    // the oldest row.
    const PriceRow *inForce(QDate day) const;
    const PriceRow *newest() const;
    QList<KeptLine> unrecognised() const;
};

// Reads the file's bytes: UTF-8, with or without a byte-order mark, each line that is not
// valid UTF-8 read as Windows-1251; line ends CR LF, LF or CR. Blanks around the fields (a
// stray byte-order mark among them) and a point or a comma in the prices are taken; a price
// has at most 6 decimals. A line that is not a row of a date in range with prices of 0 or
// more is kept as not understood; the earlier of two rows of one date is superseded. Blank
// lines are dropped.
PriceList parsePriceList(QByteArrayView bytes);

// UTF-8 without a byte-order mark (unless the first kept line begins with one), CR LF line
// ends: the comments and the lines not understood first, in their order, then the rows oldest
// first with decimal commas. Superseded rows are not written.
QByteArray serialisePriceList(const PriceList &list);

// The rows of a store when another copy wrote the file after this one read it, merged by
// date: `read` is what this copy read, `edited` what it stores, `onDisk` what the other
// wrote. A date this copy neither added, changed nor removed takes the other's row (or none,
// if the other removed it); a date this copy added or changed takes this copy's; a date this
// copy removed stays removed only if the other left it as this copy read it.
struct MergedRows
{
    QList<PriceRow> rows; // oldest first
    QList<QDate> others;  // the dates whose row is the other copy's, where it differs from the one read
};
MergedRows mergeRows(const QList<PriceRow> &read, const QList<PriceRow> &edited, const QList<PriceRow> &onDisk);

// A new row dated `from` with the prices of `row`, converted where the currency differs.
std::optional<PriceRow> carriedForward(const PriceRow &row, QDate from);

// The rows as a table holds them while they are edited: prices as typed.
struct TypedRow
{
    QDate from;
    QString day;
    QString night;
    QString note;
};

enum class RowCause {
    SameDate,        // `otherRow` has the date too
    DateOutOfRange,  // missing, or outside earliestRowDate() to latestRowDate()
    PriceNotANumber, // the price of `zone`
    PriceBelowZero,
};

// Rows are counted from 0 in the order they were given.
struct RowProblem
{
    RowCause cause = RowCause::SameDate;
    qsizetype row = 0;
    qsizetype otherRow = -1;
    Money::Zone zone = Money::Zone::Day;

    bool operator==(const RowProblem &) const = default;
};

struct TypedRows
{
    QList<PriceRow> rows; // oldest first, when there are no problems
    QList<RowProblem> problems; // by row
};

// The typed rows as rows of the list, or every problem that keeps them from being stored.
// Line breaks in a note become blanks, and blanks around it go.
TypedRows readTypedRows(const QList<TypedRow> &typed);

} // namespace Invoice
