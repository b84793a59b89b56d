#pragma once

#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The invoice check's form as the user typed it, and what it reads as: the check's input, or
// the first field (in the form's order) that holds something the check cannot take, with why.
// The window only copies its fields' texts in and shows what comes out.
namespace Invoice {

struct TypedSelfReading
{
    QDate date; // a day on which the period is divided
    QString day;
    QString night;
};

struct CheckForm
{
    QString from; // "01.07.2026" or "1.7.2026"
    QString to;
    QString dayOld;
    QString dayNew;
    QString nightOld;
    QString nightNew;
    QList<TypedSelfReading> selfReadings;
    bool meterChanged = false;
    QString meterDate;
    QString dayFinal;
    QString dayFirst;
    QString nightFinal;
    QString nightFirst;
    QString invoiceTotal; // with VAT, in the currency of the invoice (invoiceCurrencyOf the "До" date)

    struct Read;
    Read read() const;
};

// What a form reads as.
struct CheckForm::Read
{
    CheckInput input; // what could be read; an empty field is left out
    // The first field typed but no reading: not a number, not a whole number, below zero.
    std::optional<CheckProblem> problem;
    // The supplier's total was typed but is no number; the check goes on without it.
    bool invoiceTotalNotANumber = false;
};

// The check of what the form reads as. A field that cannot be read is the refusal, except
// where the dates are missing, which is said first.
CheckResult checkInvoice(const PriceList &prices, const CheckForm::Read &form);

// A date as the form takes it: day, month and four-digit year with points, blanks around.
QDate readFormDate(QStringView text);

// An archived bill's date and the readings it holds.
struct ArchivedReadings
{
    QDate date;
    std::optional<qint64> dayOld;
    std::optional<qint64> dayNew;
    std::optional<qint64> nightOld;
    std::optional<qint64> nightNew;
};

// What a check's period and readings are filled in with; a field left out stays as it is.
struct PeriodFill
{
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<qint64> dayOld;
    std::optional<qint64> dayNew;
    std::optional<qint64> nightOld;
    std::optional<qint64> nightNew;
    bool clearNew = false; // the new readings emptied, for the user to type
};

// The period a check opens on, from the archive's newest bill and the one before it. When the
// form's new readings are none or the newest bill's, the check is of the newest bill: "До" and
// the new readings are its, "От" and the old readings the previous bill's (its new readings,
// else the newest bill's old ones). When the form holds other new readings (a bill worked out
// but not archived yet), the check is of the period since the newest bill: "От" is its date and
// the old readings its new ones where the form has none; "До" stays. Nothing without a bill.
PeriodFill periodFromArchive(const std::optional<ArchivedReadings> &newest,
                             const std::optional<ArchivedReadings> &previous, std::optional<qint64> formDayNew,
                             std::optional<qint64> formNightNew, bool formHasOld);

// "Нов период от последния запис": from the newest bill's date and readings up to today, the
// new readings left to be typed.
PeriodFill newPeriodFromLast(const ArchivedReadings &newest, QDate today);

} // namespace Invoice
