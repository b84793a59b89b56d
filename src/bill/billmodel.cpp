#include "bill/billmodel.h"

#include "core/guardedassignment.h"
#include "core/money.h"
#include "core/numerictext.h"

#include <QSet>

using Guarded::Number;

BillModel::BillModel(QObject *parent)
    : QObject(parent)
{
    for (Field *result : results())
        result->setLocked(true);
    for (Field *input : inputs())
        connect(input, &Field::textChanged, this, &BillModel::inputChanged);
    connect(&CheckB, &CheckOption::clicked, this,
            [this](bool on) { switchInitialCharge(on, bonus, CB1, CB2); });
    connect(&CheckBN, &CheckOption::clicked, this,
            [this](bool on) { switchInitialCharge(on, bonusN, CBN1, CBN2); });
}

std::array<Field *, 11> BillModel::inputs()
{
    return {&D1, &D2, &N1, &N2, &CD1, &CN1, &bonus, &CB1, &bonusN, &CBN1, &Text1};
}

std::array<Field *, 22> BillModel::fields()
{
    return {&D1,  &D2,     &D3,   &N1,   &N2,     &N3,      &CD1, &CN1, &CD2,   &CN2,   &bonus,
            &CB1, &CB2,    &bonusN, &CBN1, &CBN2, &Res_kv,  &Res_dds, &Res, &DDS, &Text1, &Text2};
}

std::array<CheckOption *, 4> BillModel::options()
{
    return {&CheckB, &CheckBN, &DIFFERENCE, &Automat};
}

void BillModel::load()
{
    switchInitialCharge(false, bonus, CB1, CB2);
    switchInitialCharge(false, bonusN, CBN1, CBN2);
}

void BillModel::calculate()
{
    // The results this run could not work out again, or worked out from one of those: they
    // keep an earlier run's text, which is marked as not current.
    QSet<const Field *> stale;
    const auto assign = [&stale](Field &target, auto expression, const auto &...sources) {
        const bool done = Guarded::assign(target, expression, sources...);
        if (!done || (stale.contains(&sources) || ...))
            stale.insert(&target);
        else
            stale.remove(&target);
        return done;
    };

    // A consumption is reduced by its initial quantity, and the total taken, only when this run
    // has just rebuilt them from the readings: a repeated run then never deducts twice.
    const bool dayRebuilt = assign(D3, [](Number d1, Number d2) { return d1 - d2; }, D1, D2);
    const bool nightRebuilt = assign(N3, [](Number n1, Number n2) { return n1 - n2; }, N1, N2);
    // Taken in this grouping so that the intermediate N3 - D3 counts for overflow too.
    if (dayRebuilt && nightRebuilt)
        assign(Res_kv, [](Number n3, Number d3) { return ((n3 - d3) + d3) + d3; }, N3, D3);
    else
        stale.insert(&Res_kv);
    if (CheckB.isChecked()) {
        if (dayRebuilt)
            assign(D3, [](Number d3, Number quantity) { return d3 - quantity; }, D3, bonus);
        assign(CB2, [](Number quantity, Number price) { return quantity * price; }, bonus, CB1);
    }
    if (CheckBN.isChecked()) {
        if (nightRebuilt)
            assign(N3, [](Number n3, Number quantity) { return n3 - quantity; }, N3, bonusN);
        assign(CBN2, [](Number quantity, Number price) { return quantity * price; }, bonusN, CBN1);
    }
    assign(CD2, [](Number d3, Number price) { return d3 * price; }, D3, CD1);
    assign(CN2, [](Number n3, Number price) { return n3 * price; }, N3, CN1);
    assign(Res_dds,
           [](Number cd2, Number cn2, Number cb2, Number cbn2) {
               return ((((cd2 - cn2) + cn2) + cn2) + cb2) + cbn2;
           },
           CD2, CN2, CB2, CBN2);
    // VAT is 20 % of the taxable value, so the price with VAT holds the taxable value 1,2 times.
    assign(Res, [](Number total) { return total / Number(Money::withVat.toDouble()); }, Res_dds);
    // Read back from the text of Res, so that the two shown parts add up to the shown price.
    assign(DDS, [](Number total, Number taxable) { return total - taxable; }, Res_dds, Res);
    if (DIFFERENCE.isChecked())
        assign(Text2, [](Number paid, Number total) { return paid - total; }, Text1, Res_dds);

    for (Field *result : results()) {
        const bool notCurrent = stale.contains(result) && !result->text().trimmed().isEmpty();
        result->setStanding(notCurrent ? Field::Standing::NotCurrent : Field::Standing::Fine);
    }
}

std::array<Field *, 11> BillModel::results()
{
    return {&D3, &N3, &CD2, &CN2, &CB2, &CBN2, &Res_kv, &Res_dds, &Res, &DDS, &Text2};
}

// An input that cannot be read is marked as it is typed, calculated or not.
void BillModel::markUnreadableInputs()
{
    const QLocale locale = NumericText::userLocale();
    for (Field *input : inputs()) {
        switch (NumericText::readingOf(input->text(), locale)) {
        case NumericText::Reading::Readable:
            input->setStanding(Field::Standing::Fine);
            break;
        case NumericText::Reading::OtherDecimalSign:
            input->setStanding(Field::Standing::OtherDecimalSign);
            break;
        case NumericText::Reading::NotANumber:
            input->setStanding(Field::Standing::NotANumber);
            break;
        }
    }
}

void BillModel::inputChanged()
{
    markUnreadableInputs();
    if (Automat.isChecked())
        calculate();
}

void BillModel::switchInitialCharge(bool on, Field &quantity, Field &unitPrice, Field &cost)
{
    quantity.setEnabled(on);
    unitPrice.setEnabled(on);
    cost.setEnabled(on);
    cost.setText(on ? QString() : QStringLiteral("0"));
}
