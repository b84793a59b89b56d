/*
 * Ties the appliance fields to one another. Watts become kilowatts, and minutes and hours follow
 * one another, depending on which of them Check1 unlocks. calculate() then multiplies kilowatts by
 * hours, and that energy by the unit price.
 */
#include "appliance/appliancemodel.h"

#include "core/guardedassignment.h"

using Guarded::assign;
using Guarded::Number;

ApplianceModel::ApplianceModel(QObject *parent)
    : QObject(parent)
{
    Conv1.setLocked(true);
    Conv1.setBackground(Field::Background::ButtonFace);
    Text3.setLocked(true);
    Res.setLocked(true);
    // The form starts with minutes typed and hours worked out.
    swapRunningTimeInput(false);

    connect(&Text1, &Field::textChanged, this, &ApplianceModel::powerChanged);
    connect(&Text2, &Field::textChanged, this, &ApplianceModel::minutesChanged);
    connect(&Conv2, &Field::textChanged, this, &ApplianceModel::hoursChanged);
    connect(&Check1, &CheckOption::clicked, this, &ApplianceModel::swapRunningTimeInput);
}

std::array<Field *, 7> ApplianceModel::fields()
{
    return {&Text1, &Conv1, &Text2, &Conv2, &Text3, &Cena, &Res};
}

void ApplianceModel::calculate()
{
    // Example: 1500 W gives Conv1 1.5; 90 minutes gives Conv2 1.5; so Text3 is 2.25, and a price
    // of 0.2 makes Res "0.45 €".
    assign(Text3, [](Number kilowatts, Number hours) { return kilowatts * hours; }, Conv1, Conv2);
    Guarded::assignWithUnit(
        Res, u" €", [](Number energy, Number price) { return energy * price; }, Text3, Cena);
}

void ApplianceModel::powerChanged()
{
    assign(Conv1, [](Number watts) { return watts / Number(1000); }, Text1);
}

// No guard needed: the 15-digit minutes/hours round trip is monotone and repeats a text within two rounds.
void ApplianceModel::minutesChanged()
{
    assign(Conv2, [](Number minutes) { return minutes / Number(60); }, Text2);
}

void ApplianceModel::hoursChanged()
{
    // Without the hours box, Conv2 is changed from the minutes, and writing Text2 back would echo
    // the user's own typing.
    if (Check1.isChecked())
        assign(Text2, [](Number hours) { return hours * Number(60); }, Conv2);
}

void ApplianceModel::swapRunningTimeInput(bool hours)
{
    Text2.setLocked(hours);
    Text2.setBackground(hours ? Field::Background::ButtonFace : Field::Background::Window);
    Conv2.setLocked(!hours);
    Conv2.setBackground(hours ? Field::Background::Window : Field::Background::ButtonFace);
}
