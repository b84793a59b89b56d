#pragma once

// The small dialogs of the price list window, laid out with Qt layouts, each with "ОК" and
// "Отказ"; none when the user gave it up.

#include "invoice/regulatedprices.h"

#include <QString>

#include <optional>

class QWidget;

// A period's note, edited whole: "Бележка", its text over the whole of it.
std::optional<QString> askNote(QWidget *parent, const QString &note);

// Whose regulated prices the list takes: "Район на разпределение", the distribution areas in a
// list with towns to know them by.
std::optional<Invoice::Area> askRegulatedArea(QWidget *parent);
