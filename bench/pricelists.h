#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// A price list of the given number of rows: one a month from January 2000 on, the first 312
// in leva, prices that vary and a note.
inline QByteArray priceListOf(int rows)
{
    QByteArray bytes = "# Цени на тока\r\n";
    for (int i = 0; i < rows; ++i) {
        const QDate from = QDate(2000, 1, 1).addMonths(i);
        bytes += QStringLiteral("%1;0,%2;0,%3;Решение Ц-%4\r\n")
                     .arg(from.toString(Qt::ISODate))
                     .arg(1300 + i % 200)
                     .arg(700 + i % 90)
                     .arg(i)
                     .toUtf8();
    }
    return bytes;
}
