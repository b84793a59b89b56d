#pragma once

#include "core/linetext.h"
#include "core/money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The household's electricity prices by date, as kept in Ceni.txt, lines starting with "#" as
// comments. A price period is the prices in force from one date on, split into components as
// the supplier prints them, one component a line:
//   2026-07-01;Електрическа енергия;0,09410;0,05380;без ДДС;Решение Ц-26
// (the date, the component, its day and night price per kWh, without or with VAT, a note).
// The older form, one line a period with its prices with VAT and no component, stays valid and
// is written back as it was read: "2025-07-01;0,1372;0,0781;Решение Ц-25". Bytes in, bytes
// out: reading and storing the file is the window's.
namespace Invoice {

// The dates a row may have, 1 January 2000 to 31 December 2099.
QDate earliestRowDate();
QDate latestRowDate();

// One line of an invoice's price: the energy itself, or one of the network's charges.
struct PriceComponent
{
    QString name; // empty only for a period written in the older one-line form
    Money::Decimal day; // per kWh, in the period's currency, as the period prints them
    Money::Decimal night;
    QString note; // the note on the component's line; the first component's is the period's

    Money::Decimal price(Money::Zone zone) const { return zone == Money::Zone::Day ? day : night; }
    bool operator==(const PriceComponent &) const = default;
};

// A component's name: 1 to 80 characters, no ";", and no number alone (the older form has a
// price where a new line has the name).
inline constexpr qsizetype longestComponentName = 80;

// A price period: the components in force from one date on.
struct PriceRow
{
    QDate from;   // in force from this day on
    QList<PriceComponent> components; // in the order written, at least one
    bool withVat = true; // the prices include VAT ("с ДДС") or not ("без ДДС")
    int line = 0; // where the period starts in the file, from 1; 0 for one from elsewhere

    // A period of the older form: one component without a name, prices with VAT.
    static PriceRow oneLine(QDate from, Money::Decimal day, Money::Decimal night, const QString &note = {});
    bool isOneLine() const;

    Money::Currency currency() const { return Money::currencyOn(from); } // leva before 1 January 2026
    QString note() const { return components.isEmpty() ? QString() : components.constFirst().note; }
    // The sum of the components' prices, as printed (with or without VAT).
    std::optional<Money::Decimal> price(Money::Zone zone) const;
    // The price per kWh with VAT, in the period's currency: the sum, times 1,2 rounded to
    // 5 decimals halves up where the components are without VAT.
    std::optional<Money::Decimal> priceWithVat(Money::Zone zone) const;
    // The price with VAT in euro, converted as above for a period in leva.
    std::optional<Money::Decimal> euroPrice(Money::Zone zone) const;
};

// A line of the file that is no row: a comment, or a line not understood.
using KeptLine = LineText::KeptLine;

struct PriceList
{
    QList<PriceRow> rows;  // oldest first, one for each date
    QList<KeptLine> kept;  // in the order of the file
    // Lines set aside for a later line of the same date (a one-line period) or of the same date
    // and component, in the order of the file: the user sees and decides on the later one only,
    // so a store drops these.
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
// has at most 6 decimals. A line that is no period's line of a date in range with prices of 0
// or more is kept as not understood. The component lines of one date are one period in the
// order written. A line that cannot join the period of its date read so far sets aside every
// earlier line of that date: a one-line period, a component after a one-line period, or a
// component whose "без ДДС" or "с ДДС" differs from the earlier lines'. A component line also
// sets aside an earlier line of its name (letter case aside). Blank lines are dropped.
PriceList parsePriceList(QByteArrayView bytes);

// UTF-8 without a byte-order mark (unless the first kept line begins with one), CR LF line
// ends: the comments and the lines not understood first, in their order, then the periods
// oldest first with decimal commas, each in its form, a component a line. Superseded lines
// are not written.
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
    QList<QDate> replaced; // the dates changed in both copies, whose row is this copy's
};
MergedRows mergeRows(const QList<PriceRow> &read, const QList<PriceRow> &edited, const QList<PriceRow> &onDisk);

// A new period dated `from` with the components and prices of `row`, converted where the
// currency differs, without notes.
std::optional<PriceRow> carriedForward(const PriceRow &row, QDate from);

// The periods as the window holds them while they are edited: prices as typed.
struct TypedComponent
{
    QString name;
    QString day;
    QString night;
    QString note; // the first component's is the period's
};

struct TypedRow
{
    QDate from;
    QList<TypedComponent> components;
    bool withVat = false;
};

enum class RowCause {
    SameDate,        // `otherRow` has the date too
    DateOutOfRange,  // missing, or outside earliestRowDate() to latestRowDate()
    PriceNotANumber, // the price of `zone` of `component` (-1 for a one-line period's)
    PriceBelowZero,
    NoComponent,
    ComponentNameMissing,   // `component` has none, and the period is no one-line period
    ComponentNameTooLong,   // over longestComponentName characters
    ComponentNameSeparator, // holds ";"
    ComponentNameNumber,    // is a number alone
    SameComponent,          // `component` has the name of `otherComponent`, letter case aside
};

// Rows and components are counted from 0 in the order they were given.
struct RowProblem
{
    RowCause cause = RowCause::SameDate;
    qsizetype row = 0;
    qsizetype otherRow = -1;
    Money::Zone zone = Money::Zone::Day;
    qsizetype component = -1;
    qsizetype otherComponent = -1;

    bool operator==(const RowProblem &) const = default;
};

struct TypedRows
{
    QList<PriceRow> rows; // oldest first, when there are no problems
    QList<RowProblem> problems; // by row
};

// The typed rows as rows of the list, or every problem that keeps them from being stored.
// Line breaks in a note become blanks, and blanks around it and around a name go. A period
// of one component without a name and with VAT is a one-line period.
TypedRows readTypedRows(const QList<TypedRow> &typed);

} // namespace Invoice
