/*
 * Checks the price list: parsePriceList reads file bytes into dated periods sorted oldest first,
 * into kept lines (comments and unrecognised lines with their line numbers), and into superseded
 * rows that a later line of the same date set aside. serialisePriceList writes the kept lines and
 * then the rows back as UTF-8 with CRLF endings. Lookup by date (inForce, newest), the currency of
 * a date, conversion of a leva period to euro (carriedForward, euroPrice) and VAT (priceWithVat)
 * are checked on parsed and built rows. readTypedRows validates rows typed in a form and reports
 * each problem by row and component. The describe helpers flatten rows and problems into text so
 * that a failing comparison shows the whole list.
 */
#include "core/cp1251.h"
#include "checkperiods.h"
#include "invoice/pricelist.h"
#include "keptlines.h"

#include <QTest>

using namespace Invoice;
using Money::Currency;
using Money::Decimal;
using Money::Zone;

// Registers the list of typed rows as a column type for the readsTypedRows data.
Q_DECLARE_METATYPE(QList<Invoice::TypedRow>)

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// A one-line period as "2025-07-01 0.1372 0.0781 note", a period of components as
// "2026-07-01 без ДДС: Енергия 0.0941 0.0538 note | Пренос 0.0162 0.0162", written with points
// so a comma in the expected text could only come from the file.
QString describe(const PriceRow &row)
{
    // Prints day and night with a point, then the note only when it is not empty, so a missing
    // note leaves no trailing blank.
    const auto prices = [](const PriceComponent &component) {
        QString text = component.day.toString(u'.') + u' ' + component.night.toString(u'.');
        if (!component.note.isEmpty())
            text += u' ' + component.note;
        return text;
    };
    QString text = row.from.toString(Qt::ISODate) + u' ';
    // A one-line period has a single unnamed component and no VAT tag, so it prints as date,
    // prices and note alone.
    if (row.isOneLine())
        return text + prices(row.components.constFirst());
    QStringList components;
    for (const PriceComponent &component : row.components)
        components << component.name + u' ' + prices(component);
    // A component period names its VAT tag once, then each component by name, joined with a bar in
    // stored order.
    return text + (row.withVat ? QStringLiteral("с ДДС: ") : QStringLiteral("без ДДС: ")) + components.join(QStringLiteral(" | "));
}

QString describe(const QList<PriceRow> &rows)
{
    QStringList lines;
    for (const PriceRow &row : rows)
        lines << describe(row);
    return lines.join(u'\n');
}

QString describe(const QList<RowProblem> &problems)
{
    QStringList texts;
    for (const RowProblem &problem : problems) {
        // Only the two price causes use the zone; the other causes ignore it.
        const QString zone = problem.zone == Zone::Day ? QStringLiteral("day") : QStringLiteral("night");
        const QString row = QStringLiteral("row %1 ").arg(problem.row);
        const QString component = row + QStringLiteral("component %1 ").arg(problem.component);
        // A component index below zero marks a price of a one-line row, which the text names by
        // row alone, as in "row 0 day price not a number".
        const QString priceOf = problem.component < 0 ? row : component;
        switch (problem.cause) {
        case RowCause::SameDate:
            // The other row is the earlier row holding the same date; the data below always points
            // back to row 0.
            texts << QStringLiteral("row %1 has the date of row %2").arg(problem.row).arg(problem.otherRow);
            break;
        case RowCause::DateOutOfRange:
            texts << QStringLiteral("row %1 date out of range").arg(problem.row);
            break;
        case RowCause::PriceNotANumber:
            texts << priceOf + zone + QStringLiteral(" price not a number");
            break;
        case RowCause::PriceBelowZero:
            texts << priceOf + zone + QStringLiteral(" price below 0");
            break;
        case RowCause::NoComponent:
            texts << row + QStringLiteral("no component");
            break;
        case RowCause::ComponentNameMissing:
            texts << component + QStringLiteral("has no name");
            break;
        case RowCause::ComponentNameTooLong:
            texts << component + QStringLiteral("name too long");
            break;
        case RowCause::ComponentNameSeparator:
            texts << component + QStringLiteral("name has a semicolon");
            break;
        case RowCause::ComponentNameNumber:
            texts << component + QStringLiteral("name is a number");
            break;
        case RowCause::SameComponent:
            // The other component is the earlier one of the same name, as component 2 "енергия "
            // against component 0 "Енергия".
            texts << component + QStringLiteral("has the name of component %1").arg(problem.otherComponent);
            break;
        }
    }
    return texts.join(u'\n');
}

PriceRow row(QDate from, qint64 dayMillionths, qint64 nightMillionths)
{
    // Prices come in millionths: 270'000 is 0.27 and 85'000 is 0.085.
    return PriceRow::oneLine(from, Decimal::fromMillionths(dayMillionths), Decimal::fromMillionths(nightMillionths));
}

// A one-line period as typed.
TypedRow typedRow(QDate from, const QString &day, const QString &night, const QString &note = {})
{
    // One component with an empty name stands for a one-line row; the flag in third place, the one
    // components() below fills with withVat, is true here.
    return {from, {{QString(), day, night, note}}, true};
}

// The three bytes of the UTF-8 byte-order mark, placed before or among file lines to check that
// the reader skips them.
const QByteArray byteOrderMark("\xEF\xBB\xBF");

} // namespace

class PriceListTest : public QObject
{
    Q_OBJECT

private slots:
    void readsRows_data();
    void readsRows();
    void keepsCommentsAndUnrecognisedLinesWithTheirNumbers();
    void readsComponentPeriods_data();
    void readsComponentPeriods();
    void laterRowOfADateWins();
    void supersededRowsAreNotStored();
    void readsWindows1251WhereTheBytesAreNoUtf8_data();
    void readsWindows1251WhereTheBytesAreNoUtf8();
    void rowInForce_data();
    void rowInForce();
    void currencyFollowsTheDate();
    void carriesTheNewestRowForward();
    void serialises();
    void roundTrip_data();
    void roundTrip();
    void storesAnOlderFileByteForByte();
    void pricesWithVatOfAPeriod();
    void readsTypedRows_data();
    void readsTypedRows();
    void typedRowsComeOldestFirst();
};

void PriceListTest::readsRows_data()
{
    // Each row gives the bytes, the periods as describe prints them, and how many lines were left
    // unrecognised; the cases after the blank line each refuse their one line.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("unrecognised");

    QTest::newRow("as written") << utf8(QStringLiteral("2025-07-01;0,1372;0,0781;Решение Ц-25\r\n"))
                                << QStringLiteral("2025-07-01 0.1372 0.0781 Решение Ц-25") << 0;
    // Blanks and tabs around fields are trimmed, and either a point or a comma is taken as the
    // decimal sign.
    QTest::newRow("blanks and a point")
        << utf8(QStringLiteral("  2025-07-01 ; 0.1372 ;0,0781\t;  Решение Ц-25  "))
        << QStringLiteral("2025-07-01 0.1372 0.0781 Решение Ц-25") << 0;
    QTest::newRow("no note") << QByteArray("2026-01-01;0,14;0,08") << QStringLiteral("2026-01-01 0.14 0.08") << 0;
    QTest::newRow("empty note") << QByteArray("2026-01-01;0,14;0,08;  ") << QStringLiteral("2026-01-01 0.14 0.08")
                                << 0;
    // Everything after the third semicolon is the note, its own semicolons included, and the note
    // is trimmed.
    QTest::newRow("semicolons in the note") << utf8(QStringLiteral("2026-01-01;0,14;0,08;Ц-25; ред 2;"))
                                            << QStringLiteral("2026-01-01 0.14 0.08 Ц-25; ред 2;") << 0;
    QTest::newRow("one-digit month and day") << QByteArray("2026-7-1;0,15;0,085")
                                             << QStringLiteral("2026-07-01 0.15 0.085") << 0;
    // Six decimals are the most a price may carry; seven are refused further down.
    QTest::newRow("six decimals") << QByteArray("2026-01-01;0,123456;0") << QStringLiteral("2026-01-01 0.123456 0")
                                  << 0;
    QTest::newRow("price of nought") << QByteArray("2026-01-01;0;0,0") << QStringLiteral("2026-01-01 0 0") << 0;
    // 2000-01-01 and 2099-12-31 bound the dates, both inclusive, and rows come out sorted by date
    // whatever the file order.
    QTest::newRow("first and last possible date")
        << QByteArray("2099-12-31;1;1\n2000-01-01;2;2")
        << QStringLiteral("2000-01-01 2 2\n2099-12-31 1 1") << 0;
    QTest::newRow("line feeds, oldest first")
        << QByteArray("2026-07-01;0,15;0,085\n2025-07-01;0,27;0,16\n2026-01-01;0,14;0,08\n")
        << QStringLiteral("2025-07-01 0.27 0.16\n2026-01-01 0.14 0.08\n2026-07-01 0.15 0.085") << 0;
    // A carriage return alone also ends a line.
    QTest::newRow("carriage returns alone") << QByteArray("2025-07-01;0,27;0,16\r2026-01-01;0,14;0,08\r")
                                            << QStringLiteral("2025-07-01 0.27 0.16\n2026-01-01 0.14 0.08") << 0;
    QTest::newRow("byte-order mark") << byteOrderMark + QByteArray("2026-01-01;0,14;0,08\r\n")
                                     << QStringLiteral("2026-01-01 0.14 0.08") << 0;
    // Repeated byte-order marks at the start are all skipped.
    QTest::newRow("two byte-order marks") << byteOrderMark + byteOrderMark + QByteArray("2026-01-01;0,14;0,08")
                                          << QStringLiteral("2026-01-01 0.14 0.08") << 0;
    QTest::newRow("blank lines") << QByteArray("\r\n   \r\n2026-01-01;0,14;0,08\r\n\t\r\n")
                                 << QStringLiteral("2026-01-01 0.14 0.08") << 0;
    // An empty file and a byte-order mark alone both give no rows and nothing unrecognised.
    QTest::newRow("empty") << QByteArray() << QString() << 0;
    QTest::newRow("byte-order mark alone") << byteOrderMark << QString() << 0;

    QTest::newRow("month 13") << QByteArray("2026-13-01;0,14;0,08") << QString() << 1;
    QTest::newRow("30 February") << QByteArray("2026-02-30;0,14;0,08") << QString() << 1;
    // The date must be year-month-day with a four-digit year; the dotted form the window shows is
    // refused.
    QTest::newRow("date as the window shows it") << QByteArray("01.01.2026;0,14;0,08") << QString() << 1;
    QTest::newRow("two-digit year") << QByteArray("26-01-01;0,14;0,08") << QString() << 1;
    QTest::newRow("before 2000") << QByteArray("1999-12-31;0,14;0,08") << QString() << 1;
    QTest::newRow("after 2099") << QByteArray("2100-01-01;0,14;0,08") << QString() << 1;
    QTest::newRow("one price") << QByteArray("2026-01-01;0,14") << QString() << 1;
    QTest::newRow("empty price") << QByteArray("2026-01-01;;0,08") << QString() << 1;
    QTest::newRow("price in words") << utf8(QStringLiteral("2026-01-01;четиринайсет;0,08")) << QString() << 1;
    QTest::newRow("price below nought") << QByteArray("2026-01-01;0,14;-0,08") << QString() << 1;
    QTest::newRow("exponent") << QByteArray("2026-01-01;1.4e-1;0,08") << QString() << 1;
    QTest::newRow("seven decimals") << QByteArray("2026-01-01;0,1234567;0,08") << QString() << 1;
    // Only the semicolon separates fields, so a comma-separated line is unrecognised.
    QTest::newRow("comma for the separator") << QByteArray("2026-01-01,0.14,0.08") << QString() << 1;
    QTest::newRow("text") << utf8(QStringLiteral("Цени от 1 юли")) << QString() << 1;
}

void PriceListTest::readsRows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rows);
    QFETCH(int, unrecognised);

    const PriceList list = parsePriceList(bytes);
    QCOMPARE(describe(list.rows), rows);
    QCOMPARE(list.unrecognised().size(), unrecognised);
    // All these bytes are ASCII or valid UTF-8, so the Windows-1251 fallback is never taken.
    QVERIFY(!list.readAsCp1251);
}

void PriceListTest::keepsCommentsAndUnrecognisedLinesWithTheirNumbers()
{
    const QByteArray bytes = utf8(QStringLiteral("# Цени на тока\r\n"
                                                 "2025-07-01;0,27;0,16;Ц-25\r\n"
                                                 "\r\n"
                                                 "  нещо друго \r\n"
                                                 "2026-01-01;0,14;0,08\r\n"
                                                 "   # от 1 януари в евро\r\n"
                                                 "2026-02-30;0,14;0,08"));
    const PriceList list = parsePriceList(bytes);
    QCOMPARE(describe(list.rows), QStringLiteral("2025-07-01 0.27 0.16 Ц-25\n2026-01-01 0.14 0.08"));
    QCOMPARE(list.rows[0].line, 2);
    QCOMPARE(list.rows[1].line, 5);
    // Kept lines print with # for a comment or ? for an unrecognised line, then the number and the
    // untrimmed text; a comment may have blanks before its #.
    QCOMPARE(describe(list.kept), QStringLiteral("#1 # Цени на тока\n"
                                                 "?4   нещо друго \n"
                                                 "#6    # от 1 януари в евро\n"
                                                 "?7 2026-02-30;0,14;0,08"));
    // unrecognised() gives only the ? entries and leaves the comments out.
    QCOMPARE(describe(list.unrecognised()), QStringLiteral("?4   нещо друго \n?7 2026-02-30;0,14;0,08"));
}

void PriceListTest::readsComponentPeriods_data()
{
    // Component lines read date;name;day;night;VAT tag;note and gather by date into one period;
    // superseded counts the lines a later line set aside.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("unrecognised");
    QTest::addColumn<int>("superseded");

    // componentPrices2026 yields two periods of four components each, all without VAT.
    QTest::newRow("the supplier's four components")
        << componentPrices2026()
        << QStringLiteral("2026-01-01 без ДДС: Електрическа енергия 0.0896 0.0512 | Пренос през "
                          "електроразпределителната мрежа 0.0162 0.0162 | Достъп до електроразпределителната мрежа "
                          "0.0087 0.0087 | Задължение към обществото 0.0095 0.0095\n"
                          "2026-07-01 без ДДС: Електрическа енергия 0.0941 0.0538 | Пренос през "
                          "електроразпределителната мрежа 0.0162 0.0162 | Достъп до електроразпределителната мрежа "
                          "0.0087 0.0087 | Задължение към обществото 0.0095 0.0095")
        << 0 << 0;
    QTest::newRow("with VAT, blanks, points and a note with semicolons")
        << utf8(QStringLiteral(" 2026-07-01 ; Енергия ;0.15 ; 0,085; с ДДС ; Ц-26; ред 2 \r\n"))
        << QStringLiteral("2026-07-01 с ДДС: Енергия 0.15 0.085 Ц-26; ред 2") << 0 << 0;
    // Component lines of one date join even with another date's line between them, and keep the
    // order written.
    QTest::newRow("lines of one date apart, in the order written")
        << utf8(QStringLiteral("2026-07-01;Енергия;0,1;0,05;без ДДС\n2026-01-01;0,14;0,08\n"
                               "2026-07-01;Пренос;0,02;0,02;без ДДС\n"))
        << QStringLiteral("2026-01-01 0.14 0.08\n2026-07-01 без ДДС: Енергия 0.1 0.05 | Пренос 0.02 0.02") << 0 << 0;
    // A slip in a component line leaves the line unrecognised, and kept: read as a one-line
    // period it would set the date's other components aside, to be dropped at the next store.
    QTest::newRow("a number for the name")
        << utf8(QStringLiteral("2026-01-01;123;1;1;без ДДС\r\n2026-01-01;Енергия;0,1;0,05;без ДДС\r\n"))
        << QStringLiteral("2026-01-01 без ДДС: Енергия 0.1 0.05") << 1 << 0;
    QTest::newRow("a number for the name, a note after")
        << utf8(QStringLiteral("2026-07-01;Енергия;0,1;0,05;без ДДС\r\n2026-07-01;1;0,0162;0,0162;без ДДС;пренос\r\n"))
        << QStringLiteral("2026-07-01 без ДДС: Енергия 0.1 0.05") << 1 << 0;
    QTest::newRow("the name left out")
        << utf8(QStringLiteral("2026-07-01;Енергия;0,1;0,05;без ДДС\r\n2026-07-01;0,0087;0,0087;без ДДС;Достъп\r\n"
                               "2026-07-01;Пренос;0,02;0,02;без ДДС\r\n"))
        << QStringLiteral("2026-07-01 без ДДС: Енергия 0.1 0.05 | Пренос 0.02 0.02") << 1 << 0;
    QTest::newRow("the name left out, with VAT")
        << utf8(QStringLiteral("2026-07-01;Енергия;0,1;0,05;с ДДС\r\n2026-07-01;0,0087;0,0087; с ДДС ;Достъп\r\n"))
        << QStringLiteral("2026-07-01 с ДДС: Енергия 0.1 0.05") << 1 << 0;
    // The older form's note may be anything else, a price or the words alone included.
    QTest::newRow("an older row whose note is a price")
        << QByteArray("2026-01-01;0,14;0,08;0,15") << QStringLiteral("2026-01-01 0.14 0.08 0,15") << 0 << 0;
    QTest::newRow("an older row whose note says without VAT")
        << utf8(QStringLiteral("2026-01-01;0,14;0,08;без ДДС"))
        << QStringLiteral("2026-01-01 0.14 0.08 без ДДС") << 0 << 0;
    // A name may have up to 80 characters; with 81 the line is unrecognised.
    QTest::newRow("a name of 80 characters")
        << utf8(QStringLiteral("2026-01-01;%1;1;1;без ДДС").arg(QString(80, u'я')))
        << QStringLiteral("2026-01-01 без ДДС: %1 1 1").arg(QString(80, u'я')) << 0 << 0;
    QTest::newRow("a name of 81 characters") << utf8(QStringLiteral("2026-01-01;%1;1;1;без ДДС").arg(QString(81, u'я')))
                                             << QString() << 1 << 0;
    // The VAT tag must be one of the two exact spellings, and it may not be left out.
    QTest::newRow("VAT spelt otherwise") << utf8(QStringLiteral("2026-01-01;Енергия;1;1;без ддс")) << QString() << 1 << 0;
    QTest::newRow("VAT left out") << utf8(QStringLiteral("2026-01-01;Енергия;1;1")) << QString() << 1 << 0;
    QTest::newRow("a price below nought") << utf8(QStringLiteral("2026-01-01;Енергия;1;-1;без ДДС")) << QString() << 1
                                          << 0;
    QTest::newRow("an empty name") << utf8(QStringLiteral("2026-01-01; ;1;1;без ДДС")) << QString() << 1 << 0;
    // A line that cannot join its date's period sets the period read so far aside.
    QTest::newRow("components after a one-line period")
        << utf8(QStringLiteral("2026-01-01;0,14;0,08\n2026-01-01;Енергия;0,1;0,05;без ДДС\n"))
        << QStringLiteral("2026-01-01 без ДДС: Енергия 0.1 0.05") << 0 << 1;
    // The one-line row after two components sets both of them aside, so superseded counts two.
    QTest::newRow("a one-line period after components")
        << utf8(QStringLiteral("2026-01-01;Енергия;0,1;0,05;без ДДС\n2026-01-01;Пренос;0,02;0,02;без ДДС\n"
                               "2026-01-01;0,14;0,08\n"))
        << QStringLiteral("2026-01-01 0.14 0.08") << 0 << 2;
    // A change of VAT tag within a date starts the period again, setting aside the component read
    // without VAT.
    QTest::newRow("with VAT after without")
        << utf8(QStringLiteral("2026-01-01;Енергия;0,1;0,05;без ДДС\n2026-01-01;Пренос;0,02;0,02;с ДДС\n"))
        << QStringLiteral("2026-01-01 с ДДС: Пренос 0.02 0.02") << 0 << 1;
    // A name already in the period, matched without regard to case, sets the earlier component
    // aside, and the new one joins at the end.
    QTest::newRow("a component again, letter case aside")
        << utf8(QStringLiteral("2026-01-01;Енергия;0,1;0,05;без ДДС\n2026-01-01;Пренос;0,02;0,02;без ДДС\n"
                               "2026-01-01;ЕНЕРГИЯ;0,11;0,06;без ДДС\n"))
        << QStringLiteral("2026-01-01 без ДДС: Пренос 0.02 0.02 | ЕНЕРГИЯ 0.11 0.06") << 0 << 1;
}

void PriceListTest::readsComponentPeriods()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, rows);
    QFETCH(int, unrecognised);
    QFETCH(int, superseded);

    const PriceList list = parsePriceList(bytes);
    QCOMPARE(describe(list.rows), rows);
    QCOMPARE(list.unrecognised().size(), unrecognised);
    QCOMPARE(list.superseded.size(), superseded);
    // Stored, it reads back the same, and stores the same bytes again.
    const QByteArray stored = serialisePriceList(list);
    const PriceList again = parsePriceList(stored);
    QCOMPARE(describe(again.rows), rows);
    QVERIFY(again.superseded.isEmpty());
    QCOMPARE(serialisePriceList(again), stored);
}

void PriceListTest::laterRowOfADateWins()
{
    const QByteArray bytes("2026-01-01;0,13;0,07;first\n"
                           "# comment\n"
                           "2026-07-01;0,15;0,085\n"
                           "2026-01-01;0,14;0,08;second\n"
                           "garbage\n"
                           "2026-01-01;0,145;0,081;third\n");
    const PriceList list = parsePriceList(bytes);
    QCOMPARE(describe(list.rows), QStringLiteral("2026-01-01 0.145 0.081 third\n2026-07-01 0.15 0.085"));
    // The last of the three rows for 2026-01-01 wins and keeps its own line number, 6.
    QCOMPARE(list.rows[0].line, 6);
    // The rows set aside are no lines not understood: the reader understood them.
    QCOMPARE(describe(list.kept), QStringLiteral("#2 # comment\n?5 garbage"));
    // Set-aside rows print with ? and their own line numbers.
    QCOMPARE(describe(list.superseded), QStringLiteral("?1 2026-01-01;0,13;0,07;first\n"
                                                       "?4 2026-01-01;0,14;0,08;second"));
    // unrecognised() leaves out both the superseded rows and the comment, so only the garbage line
    // remains.
    QCOMPARE(describe(list.unrecognised()), QStringLiteral("?5 garbage"));
}

void PriceListTest::supersededRowsAreNotStored()
{
    // The user saw one row of 01.01.2026 and removed it: the row it had superseded does not
    // come back with the next store.
    PriceList list = parsePriceList(utf8(QStringLiteral("2026-01-01;0,10;0,05;стара\n"
                                                        "2026-07-01;0,15;0,085\n"
                                                        "# бележка\n"
                                                        "2026-01-01;0,14;0,08;нова\n")));
    QCOMPARE(describe(list.rows), QStringLiteral("2026-01-01 0.14 0.08 нова\n2026-07-01 0.15 0.085"));
    // Removing the winning row drops it from the store; the older row of that date, held in
    // superseded, is not written either.
    list.rows.removeFirst();
    const QByteArray stored = serialisePriceList(list);
    // The store writes kept lines first and then the rows, each ending in CRLF.
    QCOMPARE(stored, utf8(QStringLiteral("# бележка\r\n2026-07-01;0,15;0,085\r\n")));
    const PriceList again = parsePriceList(stored);
    // Only the July period remains, so no period is in force on 1 February.
    QCOMPARE(again.inForce(QDate(2026, 2, 1)), nullptr);
    QVERIFY(again.superseded.isEmpty());
}

void PriceListTest::readsWindows1251WhereTheBytesAreNoUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("cp1251");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("kept");

    // Decoding goes line by line: a line that is not valid UTF-8 is read as Windows-1251 and sets
    // readAsCp1251 for the whole list.
    const QString text = QStringLiteral("# Цени\r\n2025-07-01;0,27;0,16;Решение Ц-25\r\n");
    QTest::newRow("Windows-1251") << Cp1251::encode(text) << true
                                  << QStringLiteral("2025-07-01 0.27 0.16 Решение Ц-25") << QStringLiteral("#1 # Цени");
    QTest::newRow("UTF-8") << utf8(text) << false << QStringLiteral("2025-07-01 0.27 0.16 Решение Ц-25")
                           << QStringLiteral("#1 # Цени");
    // A byte-order mark before Windows-1251 bytes is skipped, and the rest is still read as
    // Windows-1251.
    QTest::newRow("byte-order mark before Windows-1251")
        << byteOrderMark + Cp1251::encode(text) << true << QStringLiteral("2025-07-01 0.27 0.16 Решение Ц-25")
        << QStringLiteral("#1 # Цени");
    // Each line in its own encoding: a line an older editor added does not turn the UTF-8
    // lines into the other code page.
    QTest::newRow("UTF-8 with one stray byte")
        << utf8(text) + QByteArray("# \xE9") << true << QStringLiteral("2025-07-01 0.27 0.16 Решение Ц-25")
        << QStringLiteral("#1 # Цени\n#3 # й");
    QTest::newRow("UTF-8 with a Windows-1251 comment in the middle")
        << utf8(QStringLiteral("2026-01-01;0,14;0,08;Решение\r\n")) + Cp1251::encode(QStringLiteral("# стара\r"))
               + utf8(QStringLiteral("2026-07-01;0,15;0,085;Ц-26\n"))
        << true << QStringLiteral("2026-01-01 0.14 0.08 Решение\n2026-07-01 0.15 0.085 Ц-26")
        << QStringLiteral("#2 # стара");
    QTest::newRow("Windows-1251 row among UTF-8 rows")
        << utf8(QStringLiteral("# Цени\n")) + Cp1251::encode(QStringLiteral("2025-07-01;0,27;0,16;Ц-25\n"))
               + utf8(QStringLiteral("2026-01-01;0,14;0,08;Решение"))
        << true << QStringLiteral("2025-07-01 0.27 0.16 Ц-25\n2026-01-01 0.14 0.08 Решение")
        << QStringLiteral("#1 # Цени");
    // Dropping the last byte cuts the last letter short; that incomplete sequence is read as one
    // Windows-1251 character instead of being dropped.
    QTest::newRow("UTF-8 cut inside a letter")
        << utf8(QStringLiteral("2026-01-01;0,14;0,08;Ц")).chopped(1) << true << QStringLiteral("2026-01-01 0.14 0.08 Р")
        << QString();
    // Overlong forms and encoded surrogates are not valid UTF-8, so these lines too are read as
    // Windows-1251, one character per byte.
    QTest::newRow("overlong encoding") << QByteArray("2026-01-01;0,14;0,08;\xC0\xAF") << true
                                       << QStringLiteral("2026-01-01 0.14 0.08 АЇ") << QString();
    QTest::newRow("encoded surrogate") << QByteArray("2026-01-01;0,14;0,08;\xED\xA0\x80") << true
                                       << QStringLiteral("2026-01-01 0.14 0.08 н\u00a0Ђ") << QString();
}

void PriceListTest::readsWindows1251WhereTheBytesAreNoUtf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, cp1251);
    QFETCH(QString, rows);
    QFETCH(QString, kept);

    const PriceList list = parsePriceList(bytes);
    QCOMPARE(list.readAsCp1251, cp1251);
    QCOMPARE(describe(list.rows), rows);
    QCOMPARE(describe(list.kept), kept);
}

void PriceListTest::rowInForce_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QDate>("rowFrom"); // invalid: none

    QTest::newRow("before the oldest row") << QDate(2025, 6, 30) << QDate();
    QTest::newRow("the oldest row's day") << QDate(2025, 7, 1) << QDate(2025, 7, 1);
    QTest::newRow("the day before a change") << QDate(2025, 12, 31) << QDate(2025, 7, 1);
    QTest::newRow("the day of a change") << QDate(2026, 1, 1) << QDate(2026, 1, 1);
    QTest::newRow("between changes") << QDate(2026, 3, 15) << QDate(2026, 1, 1);
    QTest::newRow("long after the newest row") << QDate(2040, 1, 1) << QDate(2026, 7, 1);
}

void PriceListTest::rowInForce()
{
    QFETCH(QDate, day);
    QFETCH(QDate, rowFrom);

    // The file order is mixed; inForce finds the period with the latest start not after the day,
    // so a day before the oldest start gets none and a day on a start gets that period.
    const PriceList list =
        parsePriceList(QByteArray("2026-07-01;0,15;0,085\n2025-07-01;0,27;0,16\n2026-01-01;0,14;0,08\n"));
    const PriceRow *row = list.inForce(day);
    QCOMPARE(row ? row->from : QDate(), rowFrom);
    // newest is the latest start, whatever the order written.
    QCOMPARE(list.newest()->from, QDate(2026, 7, 1));
    // An empty list has no period in force on any day.
    QCOMPARE(PriceList().inForce(day), nullptr);
}

void PriceListTest::currencyFollowsTheDate()
{
    // The currency switches from lev to euro between 31 December 2025 and 1 January 2026, and a
    // row's currency follows its start date.
    QCOMPARE(Money::currencyOn(QDate(2000, 1, 1)), Currency::Lev);
    QCOMPARE(Money::currencyOn(QDate(2025, 12, 31)), Currency::Lev);
    QCOMPARE(Money::currencyOn(QDate(2026, 1, 1)), Currency::Euro);
    QCOMPARE(Money::currencyOn(QDate(2099, 12, 31)), Currency::Euro);
    QCOMPARE(row(QDate(2025, 7, 1), 270'000, 160'000).currency(), Currency::Lev);
    QCOMPARE(row(QDate(2026, 1, 1), 140'000, 80'000).currency(), Currency::Euro);
}

void PriceListTest::carriesTheNewestRowForward()
{
    PriceRow leva = row(QDate(2025, 7, 1), 270'000, 160'000);
    leva.components[0].note = QStringLiteral("Ц-25");
    // A leva row's euro price is converted and given to five decimals: 0.27 leva comes to 0.13805
    // and 0.16 to 0.08181.
    QCOMPARE(leva.euroPrice(Zone::Day)->millionths(), 138'050);
    QCOMPARE(leva.euroPrice(Zone::Night)->millionths(), 81'810);

    // Carried to a euro date, the row takes the euro prices and the new start, and its note is not
    // carried.
    const std::optional<PriceRow> inEuro = carriedForward(leva, QDate(2026, 3, 2));
    QVERIFY(inEuro);
    QCOMPARE(describe(*inEuro), QStringLiteral("2026-03-02 0.13805 0.08181"));

    // Carried to a date still in leva, the prices stay as they were.
    const std::optional<PriceRow> stillLeva = carriedForward(leva, QDate(2025, 9, 1));
    QVERIFY(stillLeva);
    QCOMPARE(describe(*stillLeva), QStringLiteral("2025-09-01 0.27 0.16"));

    const PriceRow euro = row(QDate(2026, 1, 1), 140'000, 85'000);
    // A euro row's euro price is its own price, and carried forward only its date changes.
    QCOMPARE(euro.euroPrice(Zone::Night)->millionths(), 85'000);
    QCOMPARE(describe(*carriedForward(euro, QDate(2026, 7, 1))), QStringLiteral("2026-07-01 0.14 0.085"));
}

void PriceListTest::serialises()
{
    // Windows-1251 bytes with blanks around fields, a trailing zero, an unrecognised line and a
    // note with blanks around it.
    const QByteArray bytes = Cp1251::encode(QStringLiteral("2026-07-01 ; 0.15 ; 0,0850;Ц-26\n"
                                                           "# Цени\n"
                                                           "2025-07-01;0,27;0,16\n"
                                                           "????\n"
                                                           "2026-01-01;0,14;0,08;  решение  \n"
                                                           "# край"));
    const PriceList list = parsePriceList(bytes);
    QVERIFY(list.readAsCp1251);
    // The store is UTF-8 whatever was read: kept lines first in file order, then rows oldest first
    // with commas, without trailing zeros or outer blanks, each line ending in CRLF.
    QCOMPARE(serialisePriceList(list), utf8(QStringLiteral("# Цени\r\n"
                                                           "????\r\n"
                                                           "# край\r\n"
                                                           "2025-07-01;0,27;0,16\r\n"
                                                           "2026-01-01;0,14;0,08;решение\r\n"
                                                           "2026-07-01;0,15;0,085;Ц-26\r\n")));

    // Rows from elsewhere go out oldest first too, a note on one line.
    PriceList edited;
    // Given out of order, the rows are still written oldest first.
    edited.rows = {row(QDate(2026, 7, 1), 150'000, 85'000), row(QDate(2026, 1, 1), 140'000, 80'000)};
    edited.rows[0].components[0].note = QStringLiteral("ред 1\r\nред 2");
    // The note's carriage return and line feed each become a blank, so the note stays on one line.
    QCOMPARE(serialisePriceList(edited), QByteArray("2026-01-01;0,14;0,08\r\n") + utf8(QStringLiteral(
                                                        "2026-07-01;0,15;0,085;ред 1  ред 2\r\n")));
    // An empty list stores no bytes, not even a byte-order mark.
    QCOMPARE(serialisePriceList(PriceList()), QByteArray());
}

void PriceListTest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("rows and comments")
        << utf8(QStringLiteral("# Цени\n2026-01-01;0,14;0,08\n2026-07-01;0,15;0,085;Решение Ц-26\n"));
    QTest::newRow("duplicate dates and garbage")
        << QByteArray("2026-01-01;1;1\nxx\n2026-01-01;2;2\n#c\n2026-01-01;3;3;n\n\n2030-1-1;0,1;0,2\n");
    QTest::newRow("Windows-1251") << Cp1251::encode(QStringLiteral("# Цени\r\n2025-07-01;0,27;0,16;Ц-25\r\nдруго"));
    QTest::newRow("byte-order marks") << byteOrderMark + byteOrderMark + QByteArray("# x\r\n2026-01-01;0,14;0,08");
    QTest::newRow("byte-order marks before text") << byteOrderMark + byteOrderMark + QByteArray("x\r\n");
    QTest::newRow("byte-order mark on a line of its own") << QByteArray("\n") + byteOrderMark + QByteArray("\n\n");
    // The original bytes are never compared, only the first store with the second, so trailing
    // zeros, points and blanks may be rewritten on the first store.
    QTest::newRow("blanks and points") << QByteArray("  2026-01-01 ;0.140000 ; 0.08 ;  note ;  \r\n");
}

void PriceListTest::roundTrip()
{
    QFETCH(QByteArray, bytes);

    // Parse, store and parse again: the second read is never Windows-1251, keeps the same rows and
    // kept lines with their text and kind, and storing it again gives the same bytes.
    const PriceList first = parsePriceList(bytes);
    const QByteArray stored = serialisePriceList(first);
    const PriceList second = parsePriceList(stored);
    QVERIFY(!second.readAsCp1251);
    QCOMPARE(describe(second.rows), describe(first.rows));
    QCOMPARE(second.unrecognised().size(), first.unrecognised().size());
    QCOMPARE(second.kept.size(), first.kept.size());
    for (qsizetype i = 0; i < first.kept.size(); ++i) {
        QCOMPARE(second.kept[i].text, first.kept[i].text);
        QCOMPARE(second.kept[i].comment, first.kept[i].comment);
    }
    QCOMPARE(serialisePriceList(second), stored);
}

void PriceListTest::storesAnOlderFileByteForByte()
{
    // A file an older copy wrote: its one-line rows come back as they were, and an older copy
    // reads the one-line rows of a file that holds components too.
    const QByteArray older = utf8(QStringLiteral("# Цени на тока\r\n"
                                                 "2025-07-01;0,27;0,16;Решение Ц-25\r\n"
                                                 "2026-01-01;0,14;0,08\r\n"
                                                 "2026-07-01;0,15;0,085;Решение Ц-26\r\n"));
    // Bytes already in the stored form come back unchanged.
    QCOMPARE(serialisePriceList(parsePriceList(older)), older);
    PriceList list = parsePriceList(older);
    // The first period of componentPrices2026 is added, moved to 2027 so that it sorts after the
    // older rows.
    list.rows.append(parsePriceList(componentPrices2026()).rows.constFirst());
    list.rows.last().from = QDate(2027, 1, 1);
    const QByteArray mixed = serialisePriceList(list);
    // The older rows keep their bytes at the head, and the component lines follow with the name
    // after the date and the VAT tag after the prices.
    QVERIFY(mixed.startsWith(older));
    QVERIFY(mixed.sliced(older.size()).startsWith(utf8(QStringLiteral("2027-01-01;Електрическа енергия;0,0896;0,0512;без ДДС\r\n"))));
}

void PriceListTest::pricesWithVatOfAPeriod()
{
    // The component periods plus one leva component line of 2025-07-01, which forms a period of
    // its own.
    const PriceList list = parsePriceList(QByteArray(componentPrices2026() + "2025-07-01;Енергия;0,1;0,05;без ДДС\r\n"));
    const PriceRow *july = list.inForce(QDate(2026, 7, 1));
    QVERIFY(july);
    // The sum of the components as printed, then with VAT to 5 decimals.
    QCOMPARE(july->price(Zone::Day)->millionths(), 128'500);
    QCOMPARE(july->priceWithVat(Zone::Day)->millionths(), 154'200);
    QCOMPARE(july->priceWithVat(Zone::Night)->millionths(), 105'840);
    // A euro period's euro price is its price with VAT.
    QCOMPARE(july->euroPrice(Zone::Night)->millionths(), 105'840);
    // A leva period: 0,1 × 1,2 is 0,12 лв., 0,06136 €.
    const PriceRow *leva = list.inForce(QDate(2025, 12, 31));
    QVERIFY(leva);
    QCOMPARE(leva->priceWithVat(Zone::Day)->millionths(), 120'000);
    QCOMPARE(leva->euroPrice(Zone::Day)->millionths(), 61'360);
    // A one-line period's price is its own, with VAT.
    QCOMPARE(PriceRow::oneLine(QDate(2026, 1, 1), Decimal::fromMillionths(140'000), Decimal())
                 .priceWithVat(Zone::Day)
                 ->millionths(),
             140'000);
    // Carried forward, every component goes, its prices converted, without notes.
    const std::optional<PriceRow> carried = carriedForward(*leva, QDate(2026, 2, 1));
    QVERIFY(carried);
    // 0.1 and 0.05 leva convert to 0.05113 and 0.02556, and the period stays without VAT.
    QCOMPARE(describe(*carried), QStringLiteral("2026-02-01 без ДДС: Енергия 0.05113 0.02556"));
}

void PriceListTest::readsTypedRows_data()
{
    // Each row lists typed rows and the problems expected, one per line in describe's form; an
    // empty text means none.
    QTest::addColumn<QList<TypedRow>>("typed");
    QTest::addColumn<QString>("problems");

    const QDate july(2025, 7, 1);
    const QDate january(2026, 1, 1);
    QTest::newRow("good rows") << QList<TypedRow>{typedRow(january, QStringLiteral("0,14"), QStringLiteral("0.08")),
                                                  typedRow(july, QStringLiteral(" 0,27 "), QStringLiteral("0,16"))}
                               << QString();
    // A repeated date is reported on the later row and points to the first row with that date,
    // even when a third row repeats it.
    QTest::newRow("same date twice")
        << QList<TypedRow>{typedRow(january, QStringLiteral("0,14"), QStringLiteral("0,08")),
                           typedRow(july, QStringLiteral("0,27"), QStringLiteral("0,16")),
                           typedRow(january, QStringLiteral("0,15"), QStringLiteral("0,085"))}
        << QStringLiteral("row 2 has the date of row 0");
    QTest::newRow("same date three times")
        << QList<TypedRow>{typedRow(january, QStringLiteral("1"), QStringLiteral("1")),
                           typedRow(january, QStringLiteral("2"), QStringLiteral("2")),
                           typedRow(january, QStringLiteral("3"), QStringLiteral("3"))}
        << QStringLiteral("row 1 has the date of row 0\nrow 2 has the date of row 0");
    QTest::newRow("before 2000") << QList<TypedRow>{typedRow(QDate(1999, 12, 31), QStringLiteral("1"), QStringLiteral("1"))}
                                 << QStringLiteral("row 0 date out of range");
    QTest::newRow("after 2099") << QList<TypedRow>{typedRow(QDate(2100, 1, 1), QStringLiteral("1"), QStringLiteral("1"))}
                                << QStringLiteral("row 0 date out of range");
    // A date that is not valid counts as out of range.
    QTest::newRow("no date") << QList<TypedRow>{typedRow(QDate(), QStringLiteral("1"), QStringLiteral("1"))}
                             << QStringLiteral("row 0 date out of range");
    QTest::newRow("first and last days") << QList<TypedRow>{typedRow(QDate(2000, 1, 1), QStringLiteral("1"), QStringLiteral("1")),
                                                            typedRow(QDate(2099, 12, 31), QStringLiteral("1"), QStringLiteral("1"))}
                                         << QString();
    QTest::newRow("day price empty") << QList<TypedRow>{typedRow(january, QString(), QStringLiteral("0,08"))}
                                     << QStringLiteral("row 0 day price not a number");
    QTest::newRow("night price in words")
        << QList<TypedRow>{typedRow(january, QStringLiteral("0,14"), QStringLiteral("осем"))}
        << QStringLiteral("row 0 night price not a number");
    // Seven decimals make a price that is not a number, the same as empty text or words.
    QTest::newRow("seven decimals") << QList<TypedRow>{typedRow(january, QStringLiteral("0,1400001"), QStringLiteral("0"))}
                                    << QStringLiteral("row 0 day price not a number");
    QTest::newRow("price below nought")
        << QList<TypedRow>{typedRow(january, QStringLiteral("0,14"), QStringLiteral("-0,01"))}
        << QStringLiteral("row 0 night price below 0");
    // Nought is allowed, and -0 counts as nought, not as below it.
    QTest::newRow("price of nought") << QList<TypedRow>{typedRow(january, QStringLiteral("0"), QStringLiteral("-0"))}
                                     << QString();
    // Builds a component row on 2026-07-01 with the given VAT flag.
    const auto components = [](bool withVat, std::initializer_list<TypedComponent> list) {
        return TypedRow{QDate(2026, 7, 1), QList<TypedComponent>(list), withVat};
    };
    // Names are trimmed before checking, so " Енергия " passes.
    QTest::newRow("components without VAT")
        << QList<TypedRow>{components(false, {{QStringLiteral(" Енергия "), QStringLiteral("0,0941"), QStringLiteral("0,0538"), {}},
                                              {QStringLiteral("Пренос"), QStringLiteral("0,0162"), QStringLiteral("0,0162"), {}}})}
        << QString();
    // A component row needs at least one component.
    QTest::newRow("no component") << QList<TypedRow>{components(false, {})} << QStringLiteral("row 0 no component");
    QTest::newRow("an unnamed component without VAT")
        << QList<TypedRow>{components(false, {{QString(), QStringLiteral("1"), QStringLiteral("1"), {}}})}
        << QStringLiteral("row 0 component 0 has no name");
    QTest::newRow("an unnamed component beside another")
        << QList<TypedRow>{components(true, {{QStringLiteral("Енергия"), QStringLiteral("1"), QStringLiteral("1"), {}},
                                             {QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("1"), {}}})}
        << QStringLiteral("row 0 component 1 has no name");
    // Each name is checked on its own: 81 characters, a semicolon and a name that reads as a
    // number are refused, while 80 characters pass.
    QTest::newRow("names refused")
        << QList<TypedRow>{components(false, {{QString(81, u'я'), QStringLiteral("1"), QStringLiteral("1"), {}},
                                              {QStringLiteral("Пренос; достъп"), QStringLiteral("1"), QStringLiteral("1"), {}},
                                              {QStringLiteral("0,5"), QStringLiteral("1"), QStringLiteral("1"), {}},
                                              {QString(80, u'я'), QStringLiteral("1"), QStringLiteral("1"), {}}})}
        << QStringLiteral("row 0 component 0 name too long\nrow 0 component 1 name has a semicolon\n"
                          "row 0 component 2 name is a number");
    // Names are compared trimmed and without regard to case, and the later one is reported against
    // the earlier; the price problem of another component is reported alongside.
    QTest::newRow("the same component twice")
        << QList<TypedRow>{components(false, {{QStringLiteral("Енергия"), QStringLiteral("1"), QStringLiteral("1"), {}},
                                              {QStringLiteral("Пренос"), QStringLiteral("1"), QStringLiteral("x"), {}},
                                              {QStringLiteral("енергия "), QStringLiteral("1"), QStringLiteral("1"), {}}})}
        << QStringLiteral("row 0 component 1 night price not a number\nrow 0 component 2 has the name of component 0");
    // Problems come in row order, and within a row the repeated date comes before the prices.
    QTest::newRow("every problem, by row")
        << QList<TypedRow>{typedRow(july, QStringLiteral("x"), QStringLiteral("-1")),
                           typedRow(QDate(1990, 1, 1), QStringLiteral("1"), QStringLiteral("1")),
                           typedRow(july, QStringLiteral("1"), QString())}
        << QStringLiteral("row 0 day price not a number\nrow 0 night price below 0\nrow 1 date out of range\n"
                          "row 2 has the date of row 0\nrow 2 night price not a number");
}

void PriceListTest::readsTypedRows()
{
    QFETCH(QList<TypedRow>, typed);
    QFETCH(QString, problems);

    const TypedRows result = readTypedRows(typed);
    QCOMPARE(describe(result.problems), problems);
    // Any problem leaves no rows at all; without problems, every typed row comes back.
    QCOMPARE(result.rows.size(), problems.isEmpty() ? typed.size() : 0);
}

void PriceListTest::typedRowsComeOldestFirst()
{
    // Rows come back oldest first, a grouping blank in a price is accepted, and the note is
    // trimmed of its blanks and line feed.
    const TypedRows result =
        readTypedRows({typedRow(QDate(2026, 7, 1), QStringLiteral("0,15"), QStringLiteral("0.085"), QStringLiteral(" Ц-26\n")),
                       typedRow(QDate(2025, 7, 1), QStringLiteral("1 000,5"), QStringLiteral("0,16"))});
    QVERIFY(result.problems.isEmpty());
    QCOMPARE(describe(result.rows), QStringLiteral("2025-07-01 1000.5 0.16\n2026-07-01 0.15 0.085 Ц-26"));
}

// QTEST_APPLESS_MAIN runs the tests without creating an application object.
QTEST_APPLESS_MAIN(PriceListTest)

#include "tst_pricelist.moc"
