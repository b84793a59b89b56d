#include "history/nextbill.h"

#include "bill/billmodel.h"
#include "core/numerictext.h"

namespace History {

namespace {

void setIfPresent(Field &field, std::optional<double> value)
{
    if (value)
        field.setText(NumericText::write(*value));
}

} // namespace

void startNextBill(BillModel &model, const Bill &last)
{
    // The switches first: switching a charge off writes its cost, which is a result.
    model.CheckB.setChecked(last.hasDayCharge());
    model.CheckBN.setChecked(last.hasNightCharge());

    model.D1.setText(QString());
    model.N1.setText(QString());
    model.Text1.setText(QString());
    setIfPresent(model.D2, last.value(Value::DayNew));
    setIfPresent(model.N2, last.value(Value::NightNew));
    setIfPresent(model.CD1, last.value(Value::DayPrice));
    setIfPresent(model.CN1, last.value(Value::NightPrice));
    setIfPresent(model.CB1, last.value(Value::DayChargePrice));
    setIfPresent(model.CBN1, last.value(Value::NightChargePrice));
    if (last.hasDayCharge())
        setIfPresent(model.bonus, last.value(Value::DayChargeKwh));
    if (last.hasNightCharge())
        setIfPresent(model.bonusN, last.value(Value::NightChargeKwh));

    // A switched-off charge keeps the nought its switch wrote; every other result is emptied.
    for (Field *result : {&model.D3, &model.N3, &model.CD2, &model.CN2, &model.Res_kv, &model.Res_dds, &model.Res,
                          &model.DDS, &model.Text2})
        result->setText(QString());
    if (last.hasDayCharge())
        model.CB2.setText(QString());
    if (last.hasNightCharge())
        model.CBN2.setText(QString());
}

} // namespace History
