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

} // namespace Invoice
