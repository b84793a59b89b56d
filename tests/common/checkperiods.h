#pragma once

// The input of an invoice check for a period and both meters' readings, as the check's tests
// and the worked examples write it.
#include "invoice/invoicecheck.h"

#include <QByteArray>
#include <QByteArrayView>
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

// The supplier's prices without VAT in four components, as an invoice prints them: from
// 1 January 2026, and from 1 July 2026 with dearer energy.
inline QByteArray componentPrices2026()
{
    QByteArray prices;
    for (const char *date : {"2026-01-01", "2026-07-01"}) {
        const bool july = QByteArrayView(date) == "2026-07-01";
        const QByteArray day = QByteArray(date) + ';';
        prices += day + (july ? "Електрическа енергия;0,09410;0,05380;без ДДС\r\n"
                              : "Електрическа енергия;0,08960;0,05120;без ДДС\r\n");
        prices += day + "Пренос през електроразпределителната мрежа;0,01620;0,01620;без ДДС\r\n";
        prices += day + "Достъп до електроразпределителната мрежа;0,00870;0,00870;без ДДС\r\n";
        prices += day + "Задължение към обществото;0,00950;0,00950;без ДДС\r\n";
    }
    return prices;
}
