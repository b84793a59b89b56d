/*
 * Gives "лв." for the lev and "€" for any other currency, after the amount and a space.
 */
#include "widgets/currencysign.h"

namespace CurrencySign {

QString of(Money::Currency currency)
{
    return currency == Money::Currency::Lev ? QStringLiteral("лв.") : QStringLiteral("€");
}

QString after(const QString &amount, Money::Currency currency)
{
    return amount + u' ' + of(currency);
}

} // namespace CurrencySign
