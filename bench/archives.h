#pragma once

// Archives as the archive window writes them, for the benchmarks that read one.
#include "archive/archivefile.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// The i-th bill of an archive, dated date, as the archive window writes it, with readings
// that grow and prices that vary.
inline QString archiveEntry(int i, QDate date)
{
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

// A bill a month from 5 January 1000 on.
inline QString monthlyEntry(int i)
{
    return archiveEntry(i, QDate(1000, 1, 5).addMonths(i));
}

// A bill a week from 5 January 1000 on: an archive of 60 MB stays within four-digit years.
inline QString weeklyEntry(int i)
{
    return archiveEntry(i, QDate(1000, 1, 5).addDays(7 * qint64(i)));
}

// An archive of bills made by entry of at least characters characters, as the file's bytes;
// entries tells how many bills it holds.
inline QByteArray archiveOf(qsizetype characters, int *entries, QString (*entry)(int))
{
    QString text;
    *entries = 0;
    while (text.size() < characters) {
        text += QStringLiteral("\r\n\r\n");
        text += entry((*entries)++);
    }
    return ArchiveFile::serialise(text);
}

inline QByteArray monthlyArchive(qsizetype characters, int *entries)
{
    return archiveOf(characters, entries, monthlyEntry);
}

inline QByteArray weeklyArchive(qsizetype characters, int *entries)
{
    return archiveOf(characters, entries, weeklyEntry);
}
