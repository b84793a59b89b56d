#pragma once

#include "core/field.h"

#include <QObject>

#include <array>

// One appliance as fields: its power, running time and unit price, and the energy and cost
// worked out from them. Power and time follow their inputs at once; the energy and the
// cost change only on calculate().
class ApplianceModel : public QObject
{
    Q_OBJECT

public:
    explicit ApplianceModel(QObject *parent = nullptr);

    // Energy from power and hours, then the cost of that energy with the currency unit;
    // the second step runs even where the first one could not.
    void calculate();

    std::array<Field *, 7> fields();

    Field Text1{QStringLiteral("Text1")}; // power in watts
    Field Conv1{QStringLiteral("Conv1")}; // power in kilowatts
    Field Text2{QStringLiteral("Text2")}; // running time in minutes
    Field Conv2{QStringLiteral("Conv2")}; // running time in hours
    Field Text3{QStringLiteral("Text3")}; // kWh consumed
    Field Cena{QStringLiteral("Cena")};   // unit price per kWh
    Field Res{QStringLiteral("Res")};     // price, followed by the currency unit

    CheckOption Check1{QStringLiteral("Check1")}; // running time typed in hours

private:
    void powerChanged();
    void minutesChanged();
    void hoursChanged();
    void swapRunningTimeInput(bool hours);
};
