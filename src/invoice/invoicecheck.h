#pragma once

#include "core/money.h"
#include "invoice/pricelist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The check of a supplier's invoice, worked out as suppliers work it out. The rules are stated
// once, for the user, in InvoiceMessages::checkRules() (the PDF prints them); the help document
// and docs/invoice-check.md work the same examples through, and a test holds their figures to
// this code.
namespace Invoice {

struct ZoneReadings
{
    std::optional<qint64> oldReading;
    std::optional<qint64> newReading;
};

// The meter's readings at the start of a day on which the period is divided; either zone
// may be left out.
struct SelfReading
{
    QDate date;
    std::optional<qint64> day;
    std::optional<qint64> night;
};

// One zone of a meter change: the old meter's last reading and the new meter's first.
struct MeterSwap
{
    std::optional<qint64> finalReading;
    std::optional<qint64> firstReading;
};

struct MeterChange
{
    QDate date;
    MeterSwap day;
    MeterSwap night;
};

struct CheckInput
{
    QDate from; // the day of the old reading
    QDate to;   // the day of the new reading
    ZoneReadings day;
    ZoneReadings night;
    QList<SelfReading> selfReadings;
    std::optional<MeterChange> meterChange;
    std::optional<Money::Decimal> invoiceTotal; // the supplier's total with VAT, in the invoice's currency
};

// The currency a period was invoiced in: leva for one that ends before 1 January 2026.
inline Money::Currency invoiceCurrencyOf(QDate last)
{
    return Money::currencyOn(last);
}

// One component of one zone's part of one sub-period: a line of the invoice.
struct CheckLine
{
    Money::Zone zone = Money::Zone::Day;
    QDate first; // both days included
    QDate last;
    qint64 days = 0;
    qint64 kwh = 0;
    QDate priceFrom; // the date of the period whose price applies
    QString component; // empty for a one-line period
    bool withVat = true; // the price and the amount include VAT
    // Per kWh, in the currency of the line's days: a leva price in force after 1 January 2026
    // is converted to euro to 5 decimals (Money::convertUnitPrice).
    Money::Decimal price;
    Money::Currency currency = Money::Currency::Euro;
    Money::Decimal amount; // kWh × price to the cent, in the period's currency
    Money::Decimal euro;   // the amount, converted to the cent where it is in leva
};

// How the supplier's total compares with the price with VAT worked out here.
enum class Agreement {
    NoInvoiceTotal,
    Same,
    Rounding, // apart by a cent or two, as VAT put on the sum of the lines leaves it
    InvoiceMore,
    InvoiceLess,
};

// The largest difference still taken as rounding. The difference is judged as it is shown, to
// the cent, so that the amount a verdict names is the amount it was made on: 0,021 is the
// 0,02 of rounding, never "0,02 more".
inline constexpr Money::Decimal roundingTolerance = Money::Decimal::fromMillionths(20'000);

struct Check
{
    QDate first; // the day after the old reading
    QDate last;
    qint64 days = 0;
    // As the invoice lists them: by sub-period, then zone (day first), then component.
    QList<CheckLine> lines;
    qint64 dayKwh = 0;
    qint64 nightKwh = 0;
    qint64 totalKwh = 0;
    // All in euro. The lines without VAT add up to their part of the taxable value, with 20 %
    // of it, to the cent, as VAT; the lines with VAT add up to their part of the price with
    // VAT, divided by 1,2 to the cent for their part of the taxable value, the rest VAT.
    Money::Decimal priceWithVat;
    Money::Decimal taxableValue;
    Money::Decimal vat;
    Money::Currency invoiceCurrency = Money::Currency::Euro; // invoiceCurrencyOf(last)
    // The price with VAT in the invoice's currency: the one above for an invoice in euro; for
    // one in leva, worked out the same way from the lines' amounts in leva.
    Money::Decimal invoicePriceWithVat;
    std::optional<Money::Decimal> difference; // the invoice's total less invoicePriceWithVat
    Agreement agreement = Agreement::NoInvoiceTotal;
    std::optional<QDate> meterChange;
};

enum class Reading { Old, New, Self, MeterFinal, MeterFirst };
// The form's dates.
enum class DateField { From, To, MeterChange };

// The bounds of what is worked out, checked before any work is done: a period of at most ten
// years, divided on at most sixty days (each with a self-reading in the window).
inline constexpr int longestPeriodYears = 10;
inline constexpr qsizetype mostDivisionDays = 60;

// The largest reading the check works out exactly: below 10^12.
inline constexpr qint64 largestReading = 999'999'999'999;

enum class CheckCause {
    None,
    MissingDate,              // "from" or "to" not given
    DateDoesNotExist,         // typed into the form: `dateField` as `typed`, a day no calendar has (29.02.2025)
    PeriodNotForward,         // "to" not after "from"
    PeriodTooLong,            // "to" more than longestPeriodYears after "from"
    TooManyDivisions,         // the period is divided on more than mostDivisionDays days
    MissingReading,           // `zone`'s `reading`
    ReadingBelowZero,         // `zone`'s `reading`; on `date` for a self-reading
    ReadingNotANumber,        // typed into the form: as above
    ReadingNotWhole,          // typed into the form: a number with a fraction; as above
    ReadingTooLarge,          // typed into the form: a whole number above largestReading; as above
    NewBelowOld,              // `zone`, without a meter change
    MeterChangeOutsidePeriod, // `date` not from "from" to "to", or none given
    MeterReadingsOutOfOrder,  // `zone`: MeterFinal below the old reading, or New below MeterFirst
    SelfReadingWithMeterChange,
    SelfReadingNotAtChange,   // `date` is no day on which the period is divided
    SelfReadingOutOfRange,    // `zone` on `date`: below the reading before it or above the one after
    NoPriceOnFirstDay,        // no row in force on `date`, the period's first day
    TooLarge,                 // the numbers are beyond what is worked out exactly
};

struct CheckProblem
{
    CheckCause cause = CheckCause::None;
    Money::Zone zone = Money::Zone::Day;
    Reading reading = Reading::Old;
    QDate date = {};
    DateField dateField = DateField::From;
    QString typed = {};

    bool operator==(const CheckProblem &) const = default;
};

struct CheckResult
{
    bool ok = false;
    CheckProblem problem; // why there is no check, when not ok
    Check check;
};

// The days an invoice covers between two readings: from the day after the old reading's to the
// new reading's day, both included (10.06 to 10.07 is 11.06–10.07, 30 days).
struct BilledDays
{
    QDate first;
    QDate last;
    qint64 count = 0;
};
BilledDays billedDays(QDate oldReading, QDate newReading);

// The days after the first on which a period from the old reading's day `from` to `to` is
// divided: each date of a row inside it, and 1 January 2026. Self-readings are taken on these.
QList<QDate> divisionDays(const PriceList &prices, QDate from, QDate to);

// The days a period is divided on, within the bounds; or why the period is beyond them. No days
// and no problem where the dates are not both given or "to" is not after "from".
struct Division
{
    QList<QDate> days;
    std::optional<CheckProblem> beyondBounds; // PeriodTooLong or TooManyDivisions
};
Division divideWithinBounds(const PriceList &prices, QDate from, QDate to);

CheckResult checkInvoice(const PriceList &prices, const CheckInput &input);

// A meter reading as typed: a whole number of 0 or more, blanks and grouping as for prices.
std::optional<qint64> readReading(QStringView text);

} // namespace Invoice
