/*
 * Tests DayText, which writes dates as dd.MM.yyyy text and reads them back. readsDates runs a
 * table of accepted and refused spellings, where an invalid QDate means refused. showsWhatItReads
 * checks the writing side and that writing and then reading gives back the same date.
 */
#include "core/daytext.h"

#include <QTest>

class DayTextTest : public QObject
{
    Q_OBJECT

private slots:
    void readsDates_data();
    void readsDates();
    void showsWhatItReads();
};

void DayTextTest::readsDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("two digits") << QStringLiteral("01.07.2026") << QDate(2026, 7, 1);
    QTest::newRow("one digit") << QStringLiteral("1.7.2026") << QDate(2026, 7, 1);
    QTest::newRow("blanks around") << QStringLiteral(" 10.06.2026 ") << QDate(2026, 6, 10);
    // A well-formed string for a day the calendar lacks must give an invalid date, not a
    // neighbouring valid one.
    QTest::newRow("no such day") << QStringLiteral("31.06.2026") << QDate();
    QTest::newRow("two-digit year") << QStringLiteral("10.06.26") << QDate();
    QTest::newRow("ISO") << QStringLiteral("2026-06-10") << QDate();
}

void DayTextTest::readsDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(DayText::read(text), date);
}

void DayTextTest::showsWhatItReads()
{
    QCOMPARE(DayText::of(QDate(2026, 7, 1)), QStringLiteral("01.07.2026"));
    QCOMPARE(DayText::read(DayText::of(QDate(2099, 12, 31))), QDate(2099, 12, 31));
    // An invalid date is written as a null string.
    QCOMPARE(DayText::of(QDate()), QString());
}

QTEST_APPLESS_MAIN(DayTextTest)

#include "tst_daytext.moc"
