#pragma once

#include "invoice/regulatedprices.h"

#include <optional>

class QWidget;

// Asks whose regulated prices the price list takes: the dialog "Район на разпределение", the
// distribution areas in a list with towns to know them by, "ОК" and "Отказ". None when the
// user gave it up.
std::optional<Invoice::Area> askRegulatedArea(QWidget *parent);
