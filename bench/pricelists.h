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

// A price list of periods split into components without VAT, as suppliers print them: one
// period a month from January 2000 on, each with `components` lines of varying prices.
inline QByteArray componentListOf(int periods, int components)
{
    QByteArray bytes = "# Цени на тока по компоненти\r\n";
    for (int i = 0; i < periods; ++i) {
        const QByteArray from = QDate(2000, 1, 1).addMonths(i).toString(Qt::ISODate).toUtf8();
        for (int c = 0; c < components; ++c) {
            bytes += from
                     + QStringLiteral(";Компонент на цената %1;0,0%2;0,0%3;без ДДС;Решение Ц-%4\r\n")
                           .arg(c + 1)
                           .arg(1300 + (i + c) % 200)
                           .arg(700 + (i * c) % 90)
                           .arg(i)
                           .toUtf8();
        }
    }
    return bytes;
}

// About `size` bytes of monthly periods of `components` components each, cut at a line's end.
inline QByteArray componentListOfSize(qsizetype size, int components)
{
    int periods = 1;
    while (componentListOf(periods, components).size() < size)
        periods *= 2;
    const QByteArray bytes = componentListOf(periods, components).first(size);
    return bytes.first(bytes.lastIndexOf('\n') + 1);
}
