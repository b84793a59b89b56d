#include "invoice/linecomparison.h"

namespace Invoice {

namespace {

using Money::Decimal;

// The number of a typed amount, without the sign of its currency after it.
QStringView withoutSign(QStringView text, Money::Currency currency)
{
    text = text.trimmed();
    // "лв" without its point is the lev's sign as often as "лв.".
    const QStringList signs = currency == Money::Currency::Euro
                                  ? QStringList{QStringLiteral("€")}
                                  : QStringList{QStringLiteral("лв."), QStringLiteral("лв")};
    for (const QString &sign : signs) {
        if (text.endsWith(sign, Qt::CaseInsensitive)) {
            text.chop(sign.size());
            break;
        }
    }
    return text.trimmed();
}

// A whole part of thirteen digits or more: a number, though no amount of money.
bool tooManyDigits(QStringView number)
{
    if (number.startsWith(u'+') || number.startsWith(u'-'))
        number = number.sliced(1);
    qsizetype digits = 0;
    for (const QChar c : number) {
        if (c == u',' || c == u'.')
            break;
        if (c == u' ')
            continue;
        if (!c.isDigit())
            return false;
        ++digits;
    }
    return digits >= 13;
}

} // namespace

std::optional<Decimal> readTypedAmount(QStringView text, Money::Currency currency)
{
    return Decimal::parse(withoutSign(text, currency));
}

QString LineGap::differenceText(QChar decimalPoint) const
{
    if (!difference)
        return QString();
    // The sign is that of the difference as shown: one that rounds to nothing has none.
    const Decimal shown = difference->rounded(2);
    const QString sign = shown.isNegative() || shown == Decimal() ? QString() : QStringLiteral("+");
    return sign + shown.toString(decimalPoint, 2);
}

LineGap compareLine(const CheckLine &line, QStringView typed)
{
    if (typed.trimmed().isEmpty())
        return {};
    const QStringView number = withoutSign(typed, line.currency);
    const std::optional<Decimal> amount = Decimal::parse(number);
    if (!amount)
        return {true, std::nullopt, tooManyDigits(number)};
    return {true, amount->minus(line.amount), false};
}

QList<int> LineComparison::differingLines() const
{
    QList<int> differing;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        if (lines[at].differs())
            differing << int(at);
    }
    return differing;
}

LineComparison compareLines(const QList<CheckLine> &lines, const QList<QString> &typed)
{
    LineComparison comparison;
    comparison.lines.reserve(lines.size());
    for (qsizetype at = 0; at < lines.size(); ++at)
        comparison.lines << compareLine(lines[at], at < typed.size() ? QStringView(typed[at]) : QStringView());
    return comparison;
}

} // namespace Invoice
