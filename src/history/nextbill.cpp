#include "history/nextbill.h"

#include "bill/billmodel.h"
#include "core/numerictext.h"

namespace History {

namespace {

// Readings, prices and quantities are never below nought; the reader has refused anything
// too large for the program to show exactly.
std::optional<double> usable(const Bill &bill, Value which)
{
    const std::optional<double> value = bill.value(which);
    if (value && *value >= 0)
        return value;
    return std::nullopt;
}

// Fills the field from the bill, or empties it; returns whether the value was there.
bool fill(Field &field, const Bill &bill, Value which)
{
    const std::optional<double> value = usable(bill, which);
    field.setText(value ? NumericText::write(*value) : QString());
    return value.has_value();
}

// A price of the bill in the currency `to`: as the bill wrote it where the currency is the
// same, converted otherwise. The reader keeps every value exact to millionths within 10^12.
bool fillPrice(Field &field, const Bill &bill, Value which, Money::Currency to)
{
    if (bill.currency == to)
        return fill(field, bill, which);
    const std::optional<double> value = usable(bill, which);
    std::optional<Money::Decimal> converted;
    if (value && *value < Money::Decimal::largestMillionths / double(Money::Decimal::millionthsPerUnit)) {
        const auto price = Money::Decimal::fromMillionths(qRound64(*value * double(Money::Decimal::millionthsPerUnit)));
        converted = Money::convertUnitPrice(price, bill.currency, to);
    }
    field.setText(converted ? converted->toString(NumericText::userLocale().decimalPoint().at(0)) : QString());
    return converted.has_value();
}

} // namespace

NextBill startNextBill(BillModel &model, const Bill &last, QDate today)
{
    const Money::Currency currency = Money::currencyOn(today);
    const bool dayCharge = last.chargeApplied(Money::Zone::Day);
    const bool nightCharge = last.chargeApplied(Money::Zone::Night);
    // The switches first: switching a charge off writes its cost, which is a result.
    model.CheckB.setChecked(dayCharge);
    model.CheckBN.setChecked(nightCharge);

    model.D1.setText(QString());
    model.N1.setText(QString());
    model.Text1.setText(QString());
    NextBill next;
    for (const auto &[field, which] : {std::pair{&model.D2, Value::DayNew}, std::pair{&model.N2, Value::NightNew}}) {
        if (!fill(*field, last, which))
            next.missing << which;
    }
    for (const auto &[field, which] :
         {std::pair{&model.CD1, Value::DayPrice}, std::pair{&model.CN1, Value::NightPrice}}) {
        if (!fillPrice(*field, last, which, currency))
            next.missing << which;
    }
    next.convertedFromLeva = last.currency == Money::Currency::Lev && currency == Money::Currency::Euro;
    // A charge's price matters only with the charge switched on, and then it is there.
    fillPrice(model.CB1, last, Value::DayChargePrice, currency);
    fillPrice(model.CBN1, last, Value::NightChargePrice, currency);
    // A charge listed but off keeps its quantity and price for when it is switched on again.
    if (last.hasCharge(Money::Zone::Day))
        fill(model.bonus, last, Value::DayChargeKwh);
    if (last.hasCharge(Money::Zone::Night))
        fill(model.bonusN, last, Value::NightChargeKwh);

    // A switched-off charge keeps the nought its switch wrote; every other result is emptied.
    for (Field *result : {&model.D3, &model.N3, &model.CD2, &model.CN2, &model.Res_kv, &model.Res_dds, &model.Res,
                          &model.DDS, &model.Text2})
        result->setText(QString());
    if (dayCharge)
        model.CB2.setText(QString());
    if (nightCharge)
        model.CBN2.setText(QString());
    return next;
}

} // namespace History
