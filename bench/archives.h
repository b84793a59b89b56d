#pragma once

// Archives as the archive window writes them, for the benchmarks that read one.
#include "archive/archivefile.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// A bill a month from 1 January 1000 on, as the archive window writes it, with readings
// that grow and prices that vary.
inline QString monthlyEntry(int i)
{
    const QDate date = QDate(1000, 1, 5).addMonths(i);
    const int day = 120 + i % 150;
    const int night = 60 + i % 90;
    return QStringLiteral("%1 %2  %3 |   дневна-н. %4  дневна-ст. %5 --  нощна-н. %6  нощна-ст. %7 --  "
                          "разлика-дн. %8 X 0,2  разлика-нощ. %9 X 0,1 --  Нач.такса-дн. 0 X 0 "
                          "Нач.такса-нощ. 0 X 0 --Общо квтч.:  %10  Цена с ДДС :%11 --Разлика: 0 Платено: %11 **********")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month())
        .arg(date.year())
        .arg(10000 + i * 200 + day)
        .arg(10000 + i * 200)
        .arg(5000 + i * 100 + night)
        .arg(5000 + i * 100)
        .arg(day)
        .arg(night)
        .arg(day + night)
        .arg(QString::number((day * 0.2 + night * 0.1) * 1.2, 'f', 2).replace(u'.', u','));
}

// An archive of monthly bills of at least characters characters, as the file's bytes; entries
// tells how many bills it holds.
inline QByteArray monthlyArchive(qsizetype characters, int *entries)
{
    QString text;
    *entries = 0;
    while (text.size() < characters) {
        text += QStringLiteral("\r\n\r\n");
        text += monthlyEntry((*entries)++);
    }
    return ArchiveFile::serialise(text);
}
