#pragma once

// The input of an invoice check for a period and both meters' readings, as the check's tests
// and the worked examples write it.
#include "invoice/invoicecheck.h"

#include <QDate>

inline Invoice::CheckInput period(QDate from, QDate to, qint64 dayOld, qint64 dayNew, qint64 nightOld,
                                  qint64 nightNew)
{
    Invoice::CheckInput input;
    input.from = from;
    input.to = to;
    input.day = {dayOld, dayNew};
    input.night = {nightOld, nightNew};
    return input;
}
