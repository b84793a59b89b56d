#pragma once

#include "core/money.h"
#include "invoice/invoicecheck.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The household's amounts typed from the invoice ("По фактура"), one for each of the check's
// lines, against the amounts worked out here: which line differs and by how much. The window's
// table and the PDF both show what this reads, so a line differs in both or in neither.
namespace Invoice {

// Where a typed amount and the line's are apart by more than this, the line differs.
inline constexpr Money::Decimal largestLineGap = Money::Decimal::fromMillionths(10'000);

// An amount as the invoice prints it: a number, and after it the sign of `currency`, with a
// blank before it or none ("19,67 €", "27,00 лв.", "27,00 лв"); no value for any other text.
std::optional<Money::Decimal> readTypedAmount(QStringView text, Money::Currency currency);

// One line's typed amount against the line's own.
struct LineGap
{
    bool typed = false; // something besides blanks
    // The typed amount less the line's; none for a typed text that is no number.
    std::optional<Money::Decimal> difference;
    bool tooLarge = false; // digits, but more than an amount of money can have

    // Typed, and no number or apart from the line's amount by more than a cent.
    bool differs() const { return typed && (!difference || difference->abs() > largestLineGap); }
    // The difference as shown, to the cent, with its sign: "+0,03", "-0,89", and one that
    // rounds to nothing without a sign ("0,00", never "-0,00"); empty without a difference.
    QString differenceText(QChar decimalPoint) const;
};

LineGap compareLine(const CheckLine &line, QStringView typed);

// Every line against the amount typed for it; `typed` holds them by line, and a line beyond it
// has nothing typed.
struct LineComparison
{
    QList<LineGap> lines;

    // The lines that differ, in their order.
    QList<int> differingLines() const;
};

LineComparison compareLines(const QList<CheckLine> &lines, const QList<QString> &typed);

} // namespace Invoice
