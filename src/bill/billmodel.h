#pragma once

#include "core/field.h"

#include <QObject>

#include <array>

// The bill of the main window as fields: readings, unit prices, the optional initial
// charges and the results. It runs the bill calculation and the initial-charge switches,
// and recalculates on every change of an input while automatic calculation is on.
class BillModel : public QObject
{
    Q_OBJECT

public:
    explicit BillModel(QObject *parent = nullptr);

    // Initial state of a freshly opened main window: the initial-charge rows switched off.
    void load();

    // The bill calculation: a fixed sequence of guarded assignments; never fails as a whole.
    // A result it could not work out again (an operand not read, an overflow), or worked out
    // from such a result, stands as NotCurrent until a run works it out from the present input.
    void calculate();

    // The readings, prices, initial charges and amount paid, in the order they are typed.
    std::array<Field *, 11> inputs();
    std::array<Field *, 22> fields();
    std::array<CheckOption *, 4> options();
    // The fields the calculation writes.
    std::array<Field *, 11> results();

    Field D1{QStringLiteral("D1")};     // day counter, new reading
    Field D2{QStringLiteral("D2")};     // day counter, old reading
    Field D3{QStringLiteral("D3")};     // day consumption, net of the initial quantity
    Field N1{QStringLiteral("N1")};     // night counter, new reading
    Field N2{QStringLiteral("N2")};     // night counter, old reading
    Field N3{QStringLiteral("N3")};     // night consumption, net of the initial quantity
    Field CD1{QStringLiteral("CD1")};   // day unit price
    Field CN1{QStringLiteral("CN1")};   // night unit price
    Field CD2{QStringLiteral("CD2")};   // day cost
    Field CN2{QStringLiteral("CN2")};   // night cost
    Field bonus{QStringLiteral("bonus")};   // day initial charge: kWh
    Field CB1{QStringLiteral("CB1")};       // day initial charge: unit price
    Field CB2{QStringLiteral("CB2")};       // day initial charge: cost
    Field bonusN{QStringLiteral("bonusN")}; // night initial charge: kWh
    Field CBN1{QStringLiteral("CBN1")};     // night initial charge: unit price
    Field CBN2{QStringLiteral("CBN2")};     // night initial charge: cost
    Field Res_kv{QStringLiteral("Res_kv")};   // total kWh, before any initial quantity
    Field Res_dds{QStringLiteral("Res_dds")}; // price with VAT
    Field Res{QStringLiteral("Res")};         // taxable value
    Field DDS{QStringLiteral("DDS")};         // VAT
    Field Text1{QStringLiteral("Text1")};     // amount paid
    Field Text2{QStringLiteral("Text2")};     // difference, paid minus price

    CheckOption CheckB{QStringLiteral("CheckB")};         // day initial charge on
    CheckOption CheckBN{QStringLiteral("CheckBN")};       // night initial charge on
    CheckOption DIFFERENCE{QStringLiteral("DIFFERENCE")}; // work out the difference
    CheckOption Automat{QStringLiteral("Automat")};       // automatic calculation

private:
    void inputChanged();
    void markUnreadableInputs();
    static void switchInitialCharge(bool on, Field &quantity, Field &unitPrice, Field &cost);
};
