#pragma once

#include "history/billhistory.h"

class BillModel;

namespace History {

// Starts the next bill from the last one: its new readings become the old ones, its unit
// prices stay where it had them, its initial charges are switched on only where it billed
// them; the new readings, the amount paid and every result are emptied.
void startNextBill(BillModel &model, const Bill &last);

} // namespace History
