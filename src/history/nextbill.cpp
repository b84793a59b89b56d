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

} // namespace

QList<Value> startNextBill(BillModel &model, const Bill &last)
{
    const bool dayCharge = last.hasCharge(Money::Zone::Day);
    const bool nightCharge = last.hasCharge(Money::Zone::Night);
    // The switches first: switching a charge off writes its cost, which is a result.
    model.CheckB.setChecked(dayCharge);
    model.CheckBN.setChecked(nightCharge);

    model.D1.setText(QString());
    model.N1.setText(QString());
    model.Text1.setText(QString());
    QList<Value> missing;
    const std::pair<Field *, Value> needed[] = {
        {&model.D2, Value::DayNew},
        {&model.N2, Value::NightNew},
        {&model.CD1, Value::DayPrice},
        {&model.CN1, Value::NightPrice},
    };
    for (const auto &[field, which] : needed) {
        if (!fill(*field, last, which))
            missing << which;
    }
    // A charge's price matters only with the charge switched on, and then it is there.
    fill(model.CB1, last, Value::DayChargePrice);
    fill(model.CBN1, last, Value::NightChargePrice);
    if (dayCharge)
        fill(model.bonus, last, Value::DayChargeKwh);
    if (nightCharge)
        fill(model.bonusN, last, Value::NightChargeKwh);

    // A switched-off charge keeps the nought its switch wrote; every other result is emptied.
    for (Field *result : {&model.D3, &model.N3, &model.CD2, &model.CN2, &model.Res_kv, &model.Res_dds, &model.Res,
                          &model.DDS, &model.Text2})
        result->setText(QString());
    if (dayCharge)
        model.CB2.setText(QString());
    if (nightCharge)
        model.CBN2.setText(QString());
    return missing;
}

} // namespace History
