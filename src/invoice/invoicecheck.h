#pragma once

#include "core/money.h"
#include "invoice/pricelist.h"

#include <QDate>
#include <QList>
#include <QStringView>

#include <optional>

// The check of a supplier's invoice, worked out as suppliers work it out. The rules are stated
// once, for the user, in InvoiceMessages::checkRules() (the PDF prints them); the help document
// and README work the same examples through, and a test holds their figures to this code.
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
    std::optional<Money::Decimal> invoiceTotal; // the supplier's total, in euro with VAT
};

// One zone's part of one sub-period.
struct CheckLine
{
    Money::Zone zone = Money::Zone::Day;
    QDate first; // both days included
    QDate last;
    qint64 days = 0;
    qint64 kwh = 0;
    QDate priceFrom; // the date of the row whose price applies
    Money::Decimal price;   // per kWh with VAT, in the row's currency
    Money::Currency currency = Money::Currency::Euro;
    Money::Decimal amount; // in the row's currency
    Money::Decimal euro;   // the amount, converted where it is in leva
};

// How the supplier's total compares with the price with VAT worked out here.
enum class Agreement {
    NoInvoiceTotal,
    Same,
    Rounding, // apart by a cent or two, as VAT put on the sum of the lines leaves it
    InvoiceMore,
    InvoiceLess,
};

// The largest difference still taken as rounding.
inline constexpr Money::Decimal roundingTolerance = Money::Decimal::fromMillionths(20'000);

struct Check
{
    QDate first; // the day after the old reading
    QDate last;
    qint64 days = 0;
    QList<CheckLine> lines; // the day zone's parts in date order, then the night zone's
    qint64 dayKwh = 0;
    qint64 nightKwh = 0;
    qint64 totalKwh = 0;
    Money::Decimal priceWithVat; // all in euro
    Money::Decimal taxableValue;
    Money::Decimal vat;
    std::optional<Money::Decimal> difference; // the invoice's total less the price with VAT
    Agreement agreement = Agreement::NoInvoiceTotal;
    std::optional<QDate> meterChange;
};

enum class Reading { Old, New, Self, MeterFinal, MeterFirst };

enum class CheckCause {
    None,
    MissingDate,              // "from" or "to" not given
    PeriodNotForward,         // "to" not after "from"
    MissingReading,           // `zone`'s `reading`
    ReadingBelowZero,         // `zone`'s `reading`; on `date` for a self-reading
    ReadingNotANumber,        // typed into the form: as above
    ReadingNotWhole,          // typed into the form: a number with a fraction; as above
    NewBelowOld,              // `zone`, without a meter change
    MeterChangeOutsidePeriod, // `date` not from "from" to "to"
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

    bool operator==(const CheckProblem &) const = default;
};

struct CheckResult
{
    bool ok = false;
    CheckProblem problem; // why there is no check, when not ok
    Check check;
};

// The days after the first on which a period from the old reading's day `from` to `to` is
// divided: each date of a row inside it, and 1 January 2026. Self-readings are taken on these.
QList<QDate> divisionDays(const PriceList &prices, QDate from, QDate to);

CheckResult checkInvoice(const PriceList &prices, const CheckInput &input);

// A meter reading as typed: a whole number of 0 or more, blanks and grouping as for prices.
std::optional<qint64> readReading(QStringView text);

} // namespace Invoice
