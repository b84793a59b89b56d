#pragma once

#include "core/money.h"
#include "history/billhistory.h"

#include <QDate>
#include <QList>

class BillModel;

namespace History {

// What starting the next bill did.
struct NextBill
{
    // Those of the new readings and unit prices that were left empty.
    QList<Value> missing;
    // The last bill's unit prices were in leva and the new bill's are in euro: they were converted.
    bool convertedFromLeva = false;
};

// Where the next bill's unit prices came from, for its message.
struct PriceOrigin
{
    QDate priceListRow; // the first day of the price list's row they came from; null: the last bill
    QDate lastBill;     // the date of the last bill
    bool convertedFromLeva = false;
    bool vatAdded = false; // the price list's row gives its prices without VAT
};

// Starts the next bill from the last one: its new readings become the old ones, its unit
// prices stay where it had them, its initial charges are switched on only where its price took
// them in (Bill::chargeApplied), the others carrying their quantity and price switched off;
// the new readings, the amount paid and every
// result are emptied. Only values it can stand behind go in: a reading or price that the bill
// lacks or that is below nought leaves its field empty, never with the form's older text.
// The new bill is dated `today`, whose currency decides its prices': a bill in leva carried
// into the euro has its prices converted (Money::convertUnitPrice).
NextBill startNextBill(BillModel &model, const Bill &last, QDate today);

} // namespace History
