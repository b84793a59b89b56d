#pragma once

// Archive texts of bills as the archive window writes them, from each bill's date, its kWh
// of both rates and its price.
#include "archive/billsummary.h"
#include "bill/billmodel.h"

#include <QDate>
#include <QList>
#include <QString>

struct BillReading
{
    QDate date;
    int day;   // kWh of the day rate, read from 1000 on
    int night; // kWh of the night rate, read from 500 on
    QString price;
};

// One archive entry.
inline QString billEntry(const BillReading &r)
{
    BillModel bill;
    bill.D1.setText(QString::number(1000 + r.day));
    bill.D2.setText(QStringLiteral("1000"));
    bill.N1.setText(QString::number(500 + r.night));
    bill.N2.setText(QStringLiteral("500"));
    bill.Res_dds.setText(r.price);
    return ArchiveEntries::archiveEntry(r.date.toString(QStringLiteral("dd")), QString::number(r.date.month()),
                                        QString::number(r.date.year()), ArchiveEntries::billSummary(bill));
}

// The entries one after the other, as the archive holds them.
inline QString archiveOf(const QList<BillReading> &readings)
{
    QString text;
    for (const BillReading &r : readings)
        text += QStringLiteral("\r\n\r\n") + billEntry(r);
    return text;
}
