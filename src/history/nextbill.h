#pragma once

#include "history/billhistory.h"

#include <QList>

class BillModel;

namespace History {

// Starts the next bill from the last one: its new readings become the old ones, its unit
// prices stay where it had them, its initial charges are switched on only where it billed
// them (a quantity above nought at a price); the new readings, the amount paid and every
// result are emptied. Only values it can stand behind go in: a reading or price that the bill
// lacks or that is below nought leaves its field empty, never with the form's older text.
// Returns those of the new readings and unit prices that were left empty so.
QList<Value> startNextBill(BillModel &model, const Bill &last);

} // namespace History
