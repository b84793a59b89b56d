#pragma once

// The cells of the check's lines, one column table: the window's table (CheckLinesModel) and
// the PDF write each line's cells through it, so both have the same columns and the same texts.
// What is typed against a line and how it compares is Invoice::compareLine's (linecomparison.h).

#include "invoice/invoicecheck.h"
#include "invoice/linecomparison.h"

#include <QString>

namespace CheckLineCells {

enum Column { ZoneName, Component, First, Last, Days, Kwh, Price, Amount, InEuro, OnInvoice, Difference, ColumnCount };

QString header(int column);
// The numbers stand right-aligned, the zone, the component and the dates left.
bool alignedRight(int column);
// A line's cell, with the amount typed for it ("По фактура") and how that compares ("Разлика").
QString text(const Invoice::CheckLine &line, const QString &typed, const Invoice::LineGap &gap, int column,
             QChar decimalPoint);

} // namespace CheckLineCells
