/*
 * Holds one table of columns, each with a header, an alignment and a function giving a line's cell
 * text; header, alignedRight and text read it by column index and answer empty or false for any
 * index outside 0 to ColumnCount - 1. The typed amount and its difference do not come from the
 * line, so text answers those two columns itself from what it is handed, and every other column
 * goes through the table's function.
 */
#include "invoice/ui/checklinecells.h"

#include "invoice/ui/invoicemessages.h"
#include "widgets/currencysign.h"

#include <array>

namespace CheckLineCells {

namespace {

using Invoice::CheckLine;

// Each column once: its header, whether it stands right, and its cell's text.
struct ColumnOf
{
    QString header;
    bool right = false;
    // Null for OnInvoice and Difference, which text handles before it ever reaches the table.
    QString (*text)(const CheckLine &line, QChar point);
};

QString inEuro(const CheckLine &line, QChar point)
{
    // Only a line in leva gets a euro equivalent; any other currency leaves the cell empty.
    if (line.currency != Money::Currency::Lev)
        return QString();
    return CurrencySign::after(line.euro.toString(point, 2), Money::Currency::Euro);
}

const std::array<ColumnOf, ColumnCount> &columns()
{
    // The entries must follow the Column enum's order, since they are read by its value; being a
    // function-local static, the table is built once, on first use.
    static const std::array<ColumnOf, ColumnCount> table{{
        {QStringLiteral("Зона"), false,
         [](const CheckLine &line, QChar) { return InvoiceMessages::zoneName(line.zone); }},
        {QStringLiteral("Компонент"), false, [](const CheckLine &line, QChar) { return line.component; }},
        {QStringLiteral("От"), false,
         [](const CheckLine &line, QChar) { return InvoiceMessages::dateText(line.first); }},
        {QStringLiteral("До"), false,
         [](const CheckLine &line, QChar) { return InvoiceMessages::dateText(line.last); }},
        {QStringLiteral("Дни"), true, [](const CheckLine &line, QChar) { return QString::number(line.days); }},
        {QStringLiteral("кВтч"), true, [](const CheckLine &line, QChar) { return QString::number(line.kwh); }},
        {QStringLiteral("Цена за кВтч"), true,
         [](const CheckLine &line, QChar point) {
             return CurrencySign::after(line.price.toString(point), line.currency);
         }},
        {QStringLiteral("Сума"), true,
         [](const CheckLine &line, QChar point) {
             return CurrencySign::after(line.amount.toString(point, 2), line.currency);
         }},
        {QStringLiteral("Сума в ") + CurrencySign::of(Money::Currency::Euro), true, inEuro},
        // The typed amount and its difference are the household's, not the line's.
        {QStringLiteral("По фактура"), true, nullptr},
        {QStringLiteral("Разлика"), true, nullptr},
    }};
    return table;
}

bool validColumn(int column)
{
    return column >= 0 && column < ColumnCount;
}

} // namespace

QString header(int column)
{
    return validColumn(column) ? columns()[column].header : QString();
}

bool alignedRight(int column)
{
    return validColumn(column) && columns()[column].right;
}

QString text(const CheckLine &line, const QString &typed, const Invoice::LineGap &gap, int column, QChar decimalPoint)
{
    if (!validColumn(column))
        return QString();
    if (column == OnInvoice)
        return typed;
    // The cell stays empty while nothing is typed; a typed text that gave no difference shows why
    // instead, too large or not a number.
    if (column == Difference) {
        if (!gap.typed)
            return QString();
        if (!gap.difference)
            return gap.tooLarge ? QStringLiteral("твърде голямо") : QStringLiteral("не е число");
        return CurrencySign::after(gap.differenceText(decimalPoint), line.currency);
    }
    return columns()[column].text(line, decimalPoint);
}

} // namespace CheckLineCells
