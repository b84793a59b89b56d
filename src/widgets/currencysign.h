#pragma once

#include "core/money.h"

#include <QString>

// How the windows write a currency: "лв." or "€", after the amount and a blank.
namespace CurrencySign {

QString of(Money::Currency currency);
// "12,50 €" from "12,50".
QString after(const QString &amount, Money::Currency currency);

} // namespace CurrencySign
