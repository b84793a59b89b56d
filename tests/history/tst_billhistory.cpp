/*
 * Round-trip tests for reading the bill archive. Each entry is built the way the archive window
 * writes it: a BillModel's field texts go through ArchiveEntries::billSummary and archiveEntry.
 * The tests then check what History::parse, parseCp1251 and readFile get back: the bills in date
 * order, the lines they could not read, the derived per-day figures, the totals over twelve
 * months, and per-home totals. Each data-driven slot has a _data slot that fills rows for QFETCH.
 * File tests work in a QTemporaryDir and write through ArchiveFile::serialise or writeAll.
 */
#include "archive/archivefile.h"
#include "archive/billsummary.h"
#include "bill/billmodel.h"
#include "history/billhistory.h"
#include "history/homebills.h"
#include "testfiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using History::Value;

namespace {

// An entry as the archive window writes it, from the bill's field texts.
struct Texts
{
    // The order of declaration matters: the Texts literals below are filled by position. For
    // example, the thirteenth brace is Res_kv, the total kWh, and the fourteenth is Res_dds, the
    // price.
    QString D1, D2, N1, N2, D3, CD1, N3, CN1, bonus, CB1, bonusN, CBN1, Res_kv, Res_dds, Text2, Text1;
};

// Day, month and year are passed through as text, unchecked, so rows can write dates such as "31"
// "2" or a year "abc" and see how the parser treats them.
QString entry(const QString &day, const QString &month, const QString &year, const Texts &t)
{
    BillModel bill;
    // Pairs each model field with its text; an empty QString leaves that field empty, which the
    // parser later reads as an absent value.
    const std::pair<Field *, QString> texts[] = {
        {&bill.D1, t.D1},         {&bill.D2, t.D2},   {&bill.N1, t.N1},         {&bill.N2, t.N2},
        {&bill.D3, t.D3},         {&bill.CD1, t.CD1}, {&bill.N3, t.N3},         {&bill.CN1, t.CN1},
        {&bill.bonus, t.bonus},   {&bill.CB1, t.CB1}, {&bill.bonusN, t.bonusN}, {&bill.CBN1, t.CBN1},
        {&bill.Res_kv, t.Res_kv}, {&bill.Res_dds, t.Res_dds}, {&bill.Text2, t.Text2}, {&bill.Text1, t.Text1},
    };
    for (const auto &[field, text] : texts)
        field->setText(text);
    // The summary is built from the filled model first and then given its date, the same two steps
    // the archive uses.
    return ArchiveEntries::archiveEntry(day, month, year, ArchiveEntries::billSummary(bill));
}

// Day readings 950 after 750 and night 560 after 460 give 200 and 100 kWh. The stated total is 300
// kWh and the price 50. Both charge pairs and the last two values are left empty.
const Texts march{QStringLiteral("950"), QStringLiteral("750"), QStringLiteral("560"), QStringLiteral("460"),
                  QStringLiteral("200"), QStringLiteral("0,2"), QStringLiteral("100"), QStringLiteral("0,1"),
                  {}, {}, {}, {}, QStringLiteral("300"), QStringLiteral("50"), {}, {}};
// Readings 1020/950 and 610/560 give 70 and 50 kWh, 120 in all, at a price of 19. The last two
// texts, "1" and "20", fill the values that the hand-written row in parses_data labels Разлика and
// Платено.
const Texts april{QStringLiteral("1020"), QStringLiteral("950"), QStringLiteral("610"), QStringLiteral("560"),
                  QStringLiteral("70"), QStringLiteral("0,2"), QStringLiteral("50"), QStringLiteral("0,1"),
                  {}, {}, {}, {}, QStringLiteral("120"), QStringLiteral("19"), QStringLiteral("1"), QStringLiteral("20")};

// The sixteen values of a bill, "|" between them, nothing where one is absent.
QString valuesOf(const History::Bill &bill)
{
    // One part per value, in the numbering of the Value enumeration, so that position k of the
    // result is Value(k).
    QStringList parts;
    for (int i = 0; i < History::valueCount; ++i) {
        const std::optional<double> value = bill.value(Value(i));
        // QString::number uses the 'g' format with six significant digits and a point. So "0,2"
        // comes back as 0.2, 1e3 as 1000, and 2500000000000 as 2.5e+12.
        parts << (value ? QString::number(*value) : QString());
    }
    return parts.join(u'|');
}

// March's values in valuesOf form: its two charge prices, the two charge values and the last two
// fields are empty, hence the runs of bars.
const QString marchValues = QStringLiteral("950|750|560|460|200|0.2|100|0.1|||||300|50||");
const QString aprilValues = QStringLiteral("1020|950|610|560|70|0.2|50|0.1|||||120|19|1|20");

} // namespace

// QTest runs the private slots in order; each slot ending in _data fills the table for the slot of
// the same name without the suffix.
class BillHistoryTest : public QObject
{
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void unrecognisedLinesAreKeptWithTheirNumbers();
    void entriesComeInDateOrder();
    void readsNumbers_data();
    void readsNumbers();
    void levaToEuro_data();
    void levaToEuro();
    void currencyFollowsTheDate();
    void derivedFigures();
    void comparesWithTheBillNearestAYearBefore();
    void totalsOfTwelveMonths();
    void homesShareTheirTwelveMonths();
    void meterChangeIsANewReadingBelowTheOld_data();
    void meterChangeIsANewReadingBelowTheOld();
    void meterChangeStaysOutOfTheKwhFigures();
    void initialChargesAreKnown();
    void readsTheArchiveFile();
    void missingFileIsAnEmptyArchive();
    void generatedArchiveOf25000Entries();
    void unrecognisedLinesAreBounded();
    void archiveSavedAsUtf8IsReadAsSuch();
    void linkLoopAndFolderWithoutAccessAreErrors();
};

void BillHistoryTest::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bills");
    QTest::addColumn<int>("unrecognised");
    QTest::addColumn<QDate>("newest");
    QTest::addColumn<QString>("newestValues");

    // CRLF line ends, with a blank line before each entry, match the layout that
    // unrecognisedLinesAreKeptWithTheirNumbers relies on for its line numbers.
    const QString crlf = QStringLiteral("\r\n");
    const QString first = entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), march);
    const QString second = entry(QStringLiteral("12"), QStringLiteral("4"), QStringLiteral("2024"), april);
    const QString asWritten = crlf + crlf + first + crlf + crlf + second;

    QTest::newRow("as the archive window writes it") << asWritten << 2 << 0 << QDate(2024, 4, 12) << aprilValues;
    // The whole text in double quotes with a closing quote and CRLF, as the file holds it. The
    // parser must drop the quotes and still find both bills.
    QTest::newRow("the file's record with its quotes")
        << (u'"' + asWritten + QStringLiteral("\"\r\n")) << 2 << 0 << QDate(2024, 4, 12) << aprilValues;
    QTest::newRow("empty") << QString() << 0 << 0 << QDate() << QString();
    QTest::newRow("only line ends") << QStringLiteral("\r\n\r\n\r\n\r\n") << 0 << 0 << QDate() << QString();
    // A two-digit year is read as 20xx: "25" gives 2025.
    QTest::newRow("two-digit year")
        << entry(QStringLiteral("12"), QStringLiteral("4"), QStringLiteral("25"), april) << 1 << 0
        << QDate(2025, 4, 12) << aprilValues;
    // The entry as written starts with day, month, two blanks, year and a bar. Here that is
    // swapped for a dotted date with a zero-padded month, which must give the same date.
    QTest::newRow("date written with points")
        << QString(second).replace(QStringLiteral("12 4  2024 |"), QStringLiteral("12.04.2024 |")) << 1 << 0
        << QDate(2024, 4, 12) << aprilValues;
    QTest::newRow("line feeds alone") << QString(asWritten).replace(crlf, QStringLiteral("\n")) << 2 << 0
                                      << QDate(2024, 4, 12) << aprilValues;
    // A hand-written entry with uneven blanks, X between amount and price, points as decimal marks
    // and no closing asterisks. It still gives exactly April's sixteen values.
    QTest::newRow("extra blanks, points for commas, no asterisks")
        << QStringLiteral("   12  4   2024|дневна-н.1020 дневна-ст.   950 -- нощна-н. 610  нощна-ст. 560 --"
                          "  разлика-дн.  70  X  0.2 разлика-нощ. 50 X 0.1 -- Нач. такса-дн. X Нач. такса-нощ. X --"
                          "Общо  квтч.: 120 Цена с ДДС: 19 -- Разлика: 1  Платено:  20   ")
        << 1 << 0 << QDate(2024, 4, 12) << aprilValues;
    // Splitting one entry over two lines must still give a single bill, so lines continue an entry
    // until it is closed.
    QTest::newRow("entry broken over two lines")
        << QString(second).replace(QStringLiteral("  нощна-н."), crlf + QStringLiteral("нощна-н.")) << 1 << 0
        << QDate(2024, 4, 12) << aprilValues;
    // The closing asterisks moved to their own line must still close the entry rather than count
    // as an unrecognised line.
    QTest::newRow("asterisks on a line of their own")
        << QString(second).replace(QStringLiteral(" **********"), crlf + QStringLiteral("**********")) << 1 << 0
        << QDate(2024, 4, 12) << aprilValues;
    // A Cyrillic letter Х in place of the Latin X, and a label in capitals, must both still be
    // recognised.
    QTest::newRow("Cyrillic Х and other letter case")
        << QString(second).replace(QStringLiteral(" X "), QStringLiteral(" Х ")).replace(QStringLiteral("Платено"),
                                                                                       QStringLiteral("ПЛАТЕНО"))
        << 1 << 0 << QDate(2024, 4, 12) << aprilValues;
    // The two lines of notes between the entries count as two unrecognised lines; blank lines are
    // not counted.
    QTest::newRow("garbage between entries")
        << (first + crlf + QStringLiteral("бележка: сменен електромер") + crlf + crlf + QStringLiteral("%%%") + crlf
            + second)
        << 2 << 2 << QDate(2024, 4, 12) << aprilValues;
    // Without its asterisks the March entry is already complete, so the next line must stand alone
    // as unrecognised. March then stays the newest bill.
    QTest::newRow("a line after a complete entry without asterisks is not glued to it")
        << (QString(first).remove(QStringLiteral(" **********")) + crlf + QStringLiteral("друго")) << 1 << 1
        << QDate(2024, 3, 5) << marchValues;
    // An impossible date rejects the whole entry, which becomes one unrecognised line instead of a
    // bill.
    QTest::newRow("date that does not exist") << entry(QStringLiteral("31"), QStringLiteral("2"), QStringLiteral("2024"),
                                                       april)
                                              << 0 << 1 << QDate() << QString();
    QTest::newRow("year written in letters") << entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("abc"),
                                                      april)
                                             << 0 << 1 << QDate() << QString();
    // A date and bar followed by none of the entry's labels is not a bill.
    QTest::newRow("dated line without any fixed text")
        << QStringLiteral("05 3  2024 | нещо друго **********") << 0 << 1 << QDate() << QString();
    // A value that cannot be read is left absent without rejecting the bill. Also, "-3,5" reads as
    // -3.5 and "1e3" as 1000.
    QTest::newRow("unreadable values are absent")
        << entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"),
                 Texts{QStringLiteral("абв"), QStringLiteral("750"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                       QStringLiteral("-3,5"), QStringLiteral("1e3")})
        << 1 << 0 << QDate(2024, 3, 5) << QStringLiteral("|750|||||||||||||-3.5|1000");
    // Thousands grouped with a blank, a no-break space or points all read as plain numbers: 12
    // 345,5 gives 12345.5 and 1.234,56 gives 1234.56.
    QTest::newRow("grouped thousands")
        << entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"),
                 Texts{QStringLiteral("12 345,5"), QStringLiteral("12\u00a0000"), {}, {}, {}, {}, {}, {}, {}, {}, {},
                       {}, {}, QStringLiteral("1.234,56"), {}, {}})
        << 1 << 0 << QDate(2024, 3, 5) << QStringLiteral("12345.5|12000||||||||||||1234.56||");
    // Beyond what the program shows exactly, a value makes the entry nonsense, not a bill.
    const auto paying = [](const QString &paid) {
        return entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"),
                     Texts{QStringLiteral("950"), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, paid});
    };
    // The size limit is checked for 1e308, exactly 10^15 and minus 10^15; each turns the entry
    // into one unrecognised line.
    QTest::newRow("a value of 1e308") << paying(QStringLiteral("1e308")) << 0 << 1 << QDate() << QString();
    QTest::newRow("a value of 10^15") << paying(QStringLiteral("1000000000000000")) << 0 << 1 << QDate() << QString();
    QTest::newRow("a value of minus 10^15") << paying(QStringLiteral("-1000000000000000")) << 0 << 1 << QDate()
                                            << QString();
    // Just below the limit the entry stays a bill; its last value prints as 2.5e+12 through
    // QString::number.
    QTest::newRow("a large value below 10^15")
        << paying(QStringLiteral("2500000000000")) << 1 << 0 << QDate(2024, 3, 5)
        << QStringLiteral("950|||||||||||||||2.5e+12");
    // A dated line that holds no value is a note, not a bill. April stays the newest, though the
    // note's date is later.
    QTest::newRow("a dated note without a value")
        << (asWritten + crlf + crlf + QStringLiteral("20 03 2025 | смених електромера")) << 2 << 1 << QDate(2024, 4, 12)
        << aprilValues;
    // Anything after the closing quote is outside the record and is not read as an entry, even
    // though it carries a label.
    QTest::newRow("a note after the closing quote is no part of the record")
        << (u'"' + asWritten + QStringLiteral("\"\r\nПлатено: 99\r\n")) << 2 << 1 << QDate(2024, 4, 12) << aprilValues;
}

void BillHistoryTest::parses()
{
    QFETCH(QString, text);
    QFETCH(int, bills);
    QFETCH(int, unrecognised);
    QFETCH(QDate, newest);
    QFETCH(QString, newestValues);

    const History::Bills archive = History::parse(text);
    QCOMPARE(archive.bills.size(), bills);
    QCOMPARE(archive.unrecognised.size(), unrecognised);
    // Bills come sorted by date, so last() is the newest. It is only checked when there is one,
    // because last() on an empty list must not be called.
    if (bills > 0) {
        QCOMPARE(archive.bills.last().date, newest);
        QCOMPARE(valuesOf(archive.bills.last()), newestValues);
    }
}

void BillHistoryTest::unrecognisedLinesAreKeptWithTheirNumbers()
{
    const QString text = QStringLiteral("\r\n\r\n") + entry(QStringLiteral("05"), QStringLiteral("3"),
                                                            QStringLiteral("2024"), march)
                         + QStringLiteral("\r\n  ръчна бележка \r\n\r\n31 2  2024 | дневна-н. 5");
    const History::Bills archive = History::parse(text);
    QCOMPARE(archive.bills.size(), 1);
    QCOMPARE(archive.bills.first().line, 3);
    QCOMPARE(archive.unrecognised.size(), 2);
    QCOMPARE(archive.unrecognised[0].line, 4);
    // The unrecognised text is kept exactly, with its leading and trailing blanks.
    QCOMPARE(archive.unrecognised[0].text, QStringLiteral("  ръчна бележка "));
    QCOMPARE(archive.unrecognised[1].line, 6);
    // This line has a date and a label but 31 February does not exist, so it is kept as
    // unrecognised.
    QCOMPARE(archive.unrecognised[1].text, QStringLiteral("31 2  2024 | дневна-н. 5"));
}

void BillHistoryTest::entriesComeInDateOrder()
{
    const QString text = entry(QStringLiteral("12"), QStringLiteral("4"), QStringLiteral("2024"), april)
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), march);
    const History::Bills archive = History::parse(text);
    QCOMPARE(archive.bills.size(), 2);
    QCOMPARE(archive.bills[0].date, QDate(2024, 3, 5));
    QCOMPARE(archive.bills[0].line, 3);
    QCOMPARE(archive.bills[1].date, QDate(2024, 4, 12));
    // From 5 March to 12 April 2024: 26 days left in March plus 12 gives 38.
    QCOMPARE(*archive.derivedAt(1).days, 38);
}

void BillHistoryTest::readsNumbers_data()
{
    QTest::addColumn<QString>("text");
    // A double column cannot hold "no value", so NaN marks the rows where readNumber must return
    // nothing.
    QTest::addColumn<double>("expected"); // NaN: no value

    const double none = std::nan("");
    QTest::newRow("whole") << QStringLiteral("950") << 950.0;
    QTest::newRow("comma") << QStringLiteral("0,25") << 0.25;
    QTest::newRow("point") << QStringLiteral("0.25") << 0.25;
    QTest::newRow("negative") << QStringLiteral(" -12,5 ") << -12.5;
    // With both marks present, the last one is taken as the decimal mark and the others as
    // grouping.
    QTest::newRow("points grouping, comma decimals") << QStringLiteral("1.234.567,8") << 1234567.8;
    QTest::newRow("commas grouping, point decimals") << QStringLiteral("1,234.5") << 1234.5;
    QTest::newRow("exponent as the calculator writes it") << QStringLiteral("1E+15") << 1e15;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("blanks") << QStringLiteral("   ") << none;
    QTest::newRow("letters") << QStringLiteral("12лв") << none;
    // A number beyond the range of a double is no value rather than infinity.
    QTest::newRow("overflow") << QStringLiteral("1e999") << none;
}

void BillHistoryTest::readsNumbers()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const std::optional<double> value = History::readNumber(text);
    // NaN never compares equal, so presence is checked with isnan first, and the number only when
    // there is one.
    QCOMPARE(value.has_value(), !std::isnan(expected));
    if (value)
        QCOMPARE(*value, expected);
}

void BillHistoryTest::levaToEuro_data()
{
    QTest::addColumn<double>("leva");
    QTest::addColumn<double>("euro");

    // The rows fix the rate at 1.95583 leva to one euro and a result rounded to whole cents. 100
    // leva is 51.129… and gives 51.13; 50 leva is 25.564… and gives 25.56.
    QTest::newRow("one euro") << 1.95583 << 1.0;
    QTest::newRow("hundred leva") << 100.0 << 51.13;
    QTest::newRow("fifty leva") << 50.0 << 25.56;
    // 0.00977915 is 1.95583 times half a cent, so it sits exactly on the rounding boundary.
    QTest::newRow("a half cent goes up") << 0.00977915 << 0.01;
    QTest::newRow("below a half cent goes down") << 0.0097 << 0.0;
    QTest::newRow("negative, half away from nought") << -0.00977915 << -0.01;
    QTest::newRow("nought") << 0.0 << 0.0;
}

void BillHistoryTest::levaToEuro()
{
    QFETCH(double, leva);
    QFETCH(double, euro);
    QCOMPARE(Money::levaToEuro(leva), euro);
}

void BillHistoryTest::currencyFollowsTheDate()
{
    // The same March texts dated on either side of 1 January 2026: the first is read in leva, the
    // second already in euro.
    const QString text = entry(QStringLiteral("31"), QStringLiteral("12"), QStringLiteral("2025"), march)
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2026"), march);
    const History::Bills archive = History::parse(text);
    QCOMPARE(archive.bills.size(), 2);
    QCOMPARE(archive.bills[0].currency, Money::Currency::Lev);
    QCOMPARE(*archive.bills[0].value(Value::PriceWithVat), 50.0);
    // 50 leva converted and rounded: 50 / 1.95583 = 25.564…, which gives 25.56.
    QCOMPARE(*archive.bills[0].euro(Value::PriceWithVat), 25.56);
    QCOMPARE(archive.bills[1].currency, Money::Currency::Euro);
    // A bill in euro gives its value back unchanged.
    QCOMPARE(*archive.bills[1].euro(Value::PriceWithVat), 50.0);
    // March leaves the paid value empty, and an absent value stays absent in euro as well.
    QVERIFY(!archive.bills[1].euro(Value::Paid));
}

void BillHistoryTest::derivedFigures()
{
    // 30 days of 200 day and 100 night kWh, then 60 days of 300 and 300.
    const Texts second{QStringLiteral("1250"), QStringLiteral("950"), QStringLiteral("860"), QStringLiteral("560"),
                       {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    // Dates are 4 February, 5 March and 4 May 2024; 2024 is a leap year, so the gaps are 30 and 60
    // days.
    const QString text = entry(QStringLiteral("04"), QStringLiteral("2"), QStringLiteral("2024"), march)
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), march)
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("04"), QStringLiteral("5"), QStringLiteral("2024"), second);
    const History::Bills archive = History::parse(text);
    QCOMPARE(archive.bills.size(), 3);

    const History::Derived firstBill = archive.derivedAt(0);
    // The first bill has no earlier bill, so it has no days, per-day figures or change; its night
    // share, 100 of 300 kWh, is still given.
    QVERIFY(!firstBill.days);
    QVERIFY(!firstBill.totalPerDay);
    QVERIFY(!firstBill.changeFromPrevious);
    QCOMPARE(*firstBill.nightShare, 100.0 / 3);

    const History::Derived march5 = archive.derivedAt(1);
    QCOMPARE(*march5.days, 30);
    QCOMPARE(*march5.dayPerDay, 200.0 / 30);
    QCOMPARE(*march5.nightPerDay, 100.0 / 30);
    QCOMPARE(*march5.totalPerDay, 10.0);
    // The change compares total kWh: 300 against 300 is 0 %.
    QCOMPARE(*march5.changeFromPrevious, 0.0);

    const History::Derived may4 = archive.derivedAt(2);
    QCOMPARE(*may4.days, 60);
    QCOMPARE(*archive.bills[2].totalKwh(), 600.0); // no total given: the sum of the rates
    QCOMPARE(*may4.totalPerDay, 10.0);
    // 600 kWh against the previous 300 is +100 %, although the per-day use is 10 kWh in both.
    QCOMPARE(*may4.changeFromPrevious, 100.0);
    // Night is 300 of 600 kWh, so 50 %.
    QCOMPARE(*may4.nightShare, 50.0);
    QVERIFY(!may4.changeFromYearBefore);
}

void BillHistoryTest::comparesWithTheBillNearestAYearBefore()
{
    const Texts kwh150{{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("150"), {}, {}, {}};
    const Texts kwh600{{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("600"), {}, {}, {}};
    // Only the total kWh is given in kwh150 and kwh600. The March texts carry 300, so the bill of
    // 10 March 2024 holds 300.
    const QString text = entry(QStringLiteral("20"), QStringLiteral("2"), QStringLiteral("2024"), kwh600)
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("2024"), march) // 300
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2025"), kwh150)
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("05"), QStringLiteral("6"), QStringLiteral("2026"), kwh150);
    const History::Bills archive = History::parse(text);
    QCOMPARE(archive.bills.size(), 4);
    // 150 against 300 is -50 %; against the 600 of 20 February it would have been -75 %.
    QCOMPARE(*archive.derivedAt(2).changeFromYearBefore, -50.0); // 10 March 2024 is nearer than 20 February
    QVERIFY(!archive.derivedAt(3).changeFromYearBefore);         // nothing within weeks of June 2025
}

void BillHistoryTest::totalsOfTwelveMonths()
{
    QString text;
    // 2024-01 .. 2025-12, monthly; each bill 300 kWh and 50 leva; then one bill in euro.
    for (int year = 2024; year <= 2025; ++year) {
        for (int month = 1; month <= 12; ++month)
            text += QStringLiteral("\r\n\r\n") + entry(QStringLiteral("05"), QString::number(month),
                                                        QString::number(year), march);
    }
    // Total 100 kWh and price 30. Dated in 2026, the price is already in euro.
    const Texts euroBill{{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("100"), QStringLiteral("30"),
                         {}, {}};
    text += QStringLiteral("\r\n\r\n") + entry(QStringLiteral("05"), QStringLiteral("1"), QStringLiteral("2026"),
                                                euroBill);
    History::Bills archive = History::parse(text);

    // Up to 5 January 2026: only the euro bill and the one of 5 January 2025 fall outside.
    const History::Totals last = archive.lastTwelveMonths();
    // Twelve bills: the euro bill and the eleven monthly ones from February to December 2025. The
    // bill of 5 January 2025 is left out.
    QCOMPARE(last.bills, 12);
    QCOMPARE(last.kwh, 11 * 300.0 + 100);
    // Each leva bill of 50 adds 25.56 euro after rounding; the euro bill adds its 30 unchanged.
    QCOMPARE(last.euro, 11 * 25.56 + 30);
    // The window is 365 days, counted in months of 30.4375 days, which is 365.25 / 12.
    QCOMPARE(last.kwhPerMonth, last.kwh / (365 / 30.4375));
    const History::Totals before = archive.twelveMonthsBefore();
    // The twelve months before the window hold twelve monthly bills of 300 kWh each.
    QCOMPARE(before.bills, 12);
    QCOMPARE(before.kwh, 12 * 300.0);

    // The first bill of the archive stands for one month.
    archive = History::parse(QString(entry(QStringLiteral("05"), QStringLiteral("1"), QStringLiteral("2024"), march)
                                     + QStringLiteral("\r\n\r\n")
                                     + entry(QStringLiteral("05"), QStringLiteral("2"), QStringLiteral("2024"), march)
                                     + QStringLiteral("\r\n\r\n")
                                     + entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), march)));
    // Three bills give 900 kWh over one month for the first bill, then 31 days from 5 January and
    // 29 from 5 February.
    QCOMPARE(archive.lastTwelveMonths().kwhPerMonth, 900 / ((30.4375 + 31 + 29) / 30.4375));
    QCOMPARE(archive.twelveMonthsBefore().bills, 0);
}

void BillHistoryTest::homesShareTheirTwelveMonths()
{
    // Builds one entry on the 5th of each month from 'from' to 'to' in the given year, each with
    // the March texts.
    const auto monthly = [](int year, int from, int to) {
        QString text;
        for (int month = from; month <= to; ++month)
            text += QStringLiteral("\r\n\r\n")
                    + entry(QStringLiteral("05"), QString::number(month), QString::number(year), march);
        return text;
    };
    // The flat's bills run to 5 December 2025; the villa's stopped on 5 June 2024.
    const QList<History::HomeBills> homes{
        {QStringLiteral("Апартамент"), History::parse(QString(monthly(2024, 1, 12) + monthly(2025, 1, 12))), {}},
        {QStringLiteral("Вила"), History::parse(monthly(2024, 4, 6)), {}},
        {QStringLiteral("Празна"), History::Bills{}, {}},
    };
    // One HomeTotals per home, in the order of the homes; the home with no bills is kept with
    // empty totals.
    const QList<History::HomeTotals> totals = History::totalsOfHomes(homes);
    QCOMPARE(totals.size(), 3);
    // Twelve months up to the newest bill of any home: none of the villa's, whose own newest
    // would have counted all three.
    QCOMPARE(totals[0].lastTwelveMonths.bills, 12);
    QCOMPARE(totals[1].lastTwelveMonths.bills, 0);
    // The villa's three bills all fall in the twelve months before the shared window.
    QCOMPARE(totals[1].twelveMonthsBefore.bills, 3);
    QCOMPARE(totals[1].twelveMonthsBefore.kwh, 900.0);
    QCOMPARE(totals[2].lastTwelveMonths.bills, 0);
    const History::Totals sum = totals[0].twelveMonthsBefore + totals[1].twelveMonthsBefore;
    // Totals add with operator+: the flat's twelve earlier bills and the villa's three make
    // fifteen bills.
    QCOMPARE(sum.bills, 15);
    QCOMPARE(sum.kwh, 15 * 300.0);
    // The monthly rates of the two homes add up, so the sum is their combined use per month.
    QCOMPARE(sum.kwhPerMonth, totals[0].twelveMonthsBefore.kwhPerMonth + totals[1].twelveMonthsBefore.kwhPerMonth);

    // Every bill in date order, those of one date in the order of the homes.
    const QList<History::HomeBill> order = History::inDateOrder(homes);
    // 24 bills of the flat, 3 of the villa and none of the empty home.
    QCOMPARE(order.size(), 27);
    // Indexes 0 to 2 are the flat's January to March; from April the two homes alternate until the
    // villa stops after June.
    QCOMPARE(order[3].home, 0); // 5 April 2024: the flat's, then the villa's
    QCOMPARE(order[3].bill, 3);
    QCOMPARE(order[4].home, 1);
    QCOMPARE(order[4].bill, 0);
    QCOMPARE(order[9].home, 0); // 5 July 2024, the flat's alone
    QCOMPARE(order[9].bill, 6);
}

void BillHistoryTest::meterChangeIsANewReadingBelowTheOld_data()
{
    QTest::addColumn<QString>("dayNew");
    QTest::addColumn<QString>("dayOld");
    QTest::addColumn<QString>("nightNew");
    QTest::addColumn<QString>("nightOld");
    QTest::addColumn<bool>("changed");
    // A meter counts as changed when either new reading is below its old one. Equal readings are
    // no change, and a missing reading leaves nothing to compare.
    QTest::newRow("both forward") << "1020" << "950" << "610" << "560" << false;
    QTest::newRow("day below") << "20" << "950" << "610" << "560" << true;
    QTest::newRow("night below") << "1020" << "950" << "15" << "560" << true;
    // 949,5 is below 950, so even half a unit backwards counts as a change.
    QTest::newRow("one below by a fraction") << "949,5" << "950" << "610" << "560" << true;
    QTest::newRow("no use at all") << "950" << "950" << "560" << "560" << false;
    QTest::newRow("old reading missing") << "20" << "" << "610" << "560" << false;
    QTest::newRow("new reading missing") << "" << "950" << "610" << "560" << false;
}

void BillHistoryTest::meterChangeIsANewReadingBelowTheOld()
{
    QFETCH(QString, dayNew);
    QFETCH(QString, dayOld);
    QFETCH(QString, nightNew);
    QFETCH(QString, nightOld);
    QFETCH(bool, changed);
    // April's texts with the four readings swapped in; its stated total of 120 kWh and price of 19
    // leva are kept.
    Texts texts = april;
    texts.D1 = dayNew;
    texts.D2 = dayOld;
    texts.N1 = nightNew;
    texts.N2 = nightOld;
    const History::Bills archive
        = History::parse(entry(QStringLiteral("04"), QStringLiteral("4"), QStringLiteral("2024"), texts));
    QCOMPARE(archive.bills.size(), 1);
    const History::Bill bill = archive.bills[0];
    QCOMPARE(bill.meterChanged(), changed);
    // The summary's total (120) is no use either once a meter was changed.
    QCOMPARE(bill.totalKwh().has_value(), !changed);
    // Once a meter is changed, the per-zone kWh is absent too, since its difference would be
    // meaningless.
    QCOMPARE(bill.kwh(Money::Zone::Day).has_value(), !changed);
    QCOMPARE(bill.kwh(Money::Zone::Night).has_value(), !changed);
    // The price is unaffected by a change: 19 leva in 2024, converted to euro as usual.
    QCOMPARE(*bill.euro(Value::PriceWithVat), Money::levaToEuro(19));
}

void BillHistoryTest::meterChangeStaysOutOfTheKwhFigures()
{
    // Monthly bills of 300 kWh and 50 leva; the one of 5 March 2024 came with a new meter
    // (day 20 after 950), the one of 5 April 2024 is 70 + 50 kWh after it.
    Texts swapped = march;
    swapped.D1 = QStringLiteral("20");
    swapped.D2 = QStringLiteral("950");
    swapped.Res_dds = QStringLiteral("40");
    Texts after = april;
    after.D2 = QStringLiteral("20");
    after.D1 = QStringLiteral("90");
    // Dates are 5 February, 5 March and 5 April 2024, then 5 March 2025, so the gaps are 29 days
    // in the leap February and 31 days in March.
    QString text = entry(QStringLiteral("05"), QStringLiteral("2"), QStringLiteral("2024"), march)
                   + QStringLiteral("\r\n\r\n") + entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), swapped)
                   + QStringLiteral("\r\n\r\n") + entry(QStringLiteral("05"), QStringLiteral("4"), QStringLiteral("2024"), after)
                   // A year after the change: the bill nearest a year earlier is the change's.
                   + QStringLiteral("\r\n\r\n") + entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2025"), march);
    const History::Bills archive = History::parse(text);
    QCOMPARE(archive.bills.size(), 4);
    QVERIFY(archive.bills[1].meterChanged());

    const History::Derived change = archive.derivedAt(1);
    // The change bill still has its days, 29 from 5 February, but no kWh figures built from them.
    QCOMPARE(*change.days, 29);
    QVERIFY(!change.totalPerDay);
    QVERIFY(!change.dayPerDay);
    QVERIFY(!change.nightShare);
    QVERIFY(!change.changeFromPrevious);

    const History::Derived next = archive.derivedAt(2);
    QCOMPARE(*next.days, 31);
    // Its own kWh is 90 - 20 = 70 by day and 610 - 560 = 50 by night, 120 in all.
    QCOMPARE(*next.totalPerDay, 120.0 / 31); // its own kWh over its own days
    QVERIFY(!next.changeFromPrevious);        // nothing to compare with

    // The bill nearest a year before is the change bill, which has no kWh, so no yearly change is
    // given.
    QVERIFY(!archive.derivedAt(3).changeFromYearBefore);

    // The first three bills: the change's price counts, its kWh and its days for kWh do not.
    const History::Totals totals = archive.totalsBetween(QDate(2024, 1, 1), QDate(2024, 4, 30));
    QCOMPARE(totals.bills, 3);
    // The change bill's 300 kWh is left out: 300 from February plus 120 from April.
    QCOMPARE(totals.kwh, 300.0 + 120.0);
    QCOMPARE(totals.euro, Money::levaToEuro(50) + Money::levaToEuro(40) + Money::levaToEuro(19));
    // The first bill of the archive stands for one month; the change's 29 days count only for the euro.
    const double month = 30.4375;
    // Its kWh is spread over the first bill's month plus April's 31 days, without the change's 29.
    QCOMPARE(totals.kwhPerMonth, 420.0 / (month + 31) * month);
    // The euro total is spread over all three periods, including the change's 29 days.
    QCOMPARE(totals.euroPerMonth, totals.euro / (month + 29 + 31) * month);
}

void BillHistoryTest::initialChargesAreKnown()
{
    // Day charge texts "30" at 0,15 and night charge texts "0" at 0,05.
    const Texts withDayCharge{QStringLiteral("950"), QStringLiteral("750"), {}, {}, {}, {}, {}, {},
                              QStringLiteral("30"), QStringLiteral("0,15"), QStringLiteral("0"),
                              QStringLiteral("0,05"), {}, {}, {}, {}};
    const History::Bills archive =
        History::parse(entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), withDayCharge));
    QCOMPARE(archive.bills.size(), 1);
    QVERIFY(archive.bills[0].hasCharge(Money::Zone::Day));
    // A night charge of 0 counts as no charge, though its price of 0.05 is still read.
    QVERIFY(!archive.bills[0].hasCharge(Money::Zone::Night));
    QCOMPARE(*archive.bills[0].value(Value::DayChargePrice), 0.15);
    QCOMPARE(*archive.bills[0].value(Value::NightChargePrice), 0.05);
}

void BillHistoryTest::readsTheArchiveFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Archiv.txt"));
    const QString text = QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), march)
                         + QStringLiteral("\r\n\r\nбележка");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written through ArchiveFile::serialise, the same encoding the program uses when it saves the
    // archive.
    file.write(ArchiveFile::serialise(text));
    file.close();

    const History::ReadResult read = History::readFile(path);
    QVERIFY(read.exists);
    // The file exists and reads without a problem; the trailing note shows that unrecognised lines
    // come through the file path as well.
    QVERIFY(!read.problem.failed());
    QCOMPARE(read.archive.bills.size(), 1);
    QCOMPARE(valuesOf(read.archive.bills[0]), marchValues);
    QCOMPARE(read.archive.unrecognised.size(), 1);
    QCOMPARE(read.archive.unrecognised[0].text, QStringLiteral("бележка"));

    // A folder at the path exists but cannot be read as an archive, and is reported with its own
    // cause.
    const History::ReadResult folder = History::readFile(dir.path());
    QVERIFY(folder.exists);
    QCOMPARE(folder.problem.cause, FileCause::Folder);
}

void BillHistoryTest::missingFileIsAnEmptyArchive()
{
    QTemporaryDir dir;
    const History::ReadResult read = History::readFile(dir.filePath(QStringLiteral("Archiv.txt")));
    // A missing file is not a failure: exists is false, there is no problem, and the archive is
    // empty.
    QVERIFY(!read.exists);
    QVERIFY(!read.problem.failed());
    QVERIFY(read.archive.bills.isEmpty());
}

void BillHistoryTest::generatedArchiveOf25000Entries()
{
    constexpr int count = 25000;
    // Every entry one day after the one before, from 1 January 2000; readings grow by i % 97
    // and i % 53; every 1000th entry is followed by a hand-written note.
    const QDate start(2000, 1, 1);
    QString text;
    // About 420 characters are reserved per entry so that the text is not reallocated again and
    // again while 25000 entries are appended.
    text.reserve(count * 420);
    int dayReading = 1000;
    int nightReading = 500;
    for (int i = 0; i < count; ++i) {
        const QDate date = start.addDays(i);
        const int day = i % 97;
        const int night = i % 53;
        BillModel bill;
        // Each new reading is the old plus i % 97 by day and i % 53 by night. The readings are
        // advanced only after the texts are set, so the next entry's old reading is this one's
        // new.
        bill.D1.setText(QString::number(dayReading + day));
        bill.D2.setText(QString::number(dayReading));
        bill.N1.setText(QString::number(nightReading + night));
        bill.N2.setText(QString::number(nightReading));
        bill.Res_kv.setText(QString::number(day + night));
        // The price is written with a comma and two digits of cents, e.g. i = 7 gives "7,07" and i
        // = 150 gives "150,50".
        bill.Res_dds.setText(QStringLiteral("%1,%2").arg(i % 200).arg(i % 100, 2, 10, QLatin1Char('0')));
        dayReading += day;
        nightReading += night;
        text += QStringLiteral("\r\n\r\n")
                + ArchiveEntries::archiveEntry(QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')),
                                        QString::number(date.month()), QString::number(date.year()),
                                        ArchiveEntries::billSummary(bill));
        // After entries 999, 1999, … 24999 a note is added, which makes 25 notes.
        if (i % 1000 == 999)
            text += QStringLiteral("\r\nбележка ") + QString::number(i);
    }

    const History::Bills archive = History::parse(text);
    QCOMPARE(archive.bills.size(), count);
    QCOMPARE(archive.unrecognised.size(), count / 1000);
    for (int i = 0; i < count; ++i) {
        const History::Bill bill = archive.bills[i];
        // One QFAIL at the first wrong entry, printing its values, instead of 25000 separate
        // comparisons. The price is compared within 1e-9, since cents are not exact in binary.
        if (bill.date != start.addDays(i) || *bill.kwh(Money::Zone::Day) != i % 97 || *bill.kwh(Money::Zone::Night) != i % 53
            || *bill.totalKwh() != i % 97 + i % 53 || std::abs(*bill.value(Value::PriceWithVat) - (i % 200 + (i % 100) / 100.0)) > 1e-9
            || (i > 0 && *archive.derivedAt(i).days != 1))
            QFAIL(qPrintable(QStringLiteral("entry %1 read wrong: %2").arg(i).arg(valuesOf(bill))));
    }
    QCOMPARE(archive.unrecognised.last().text, QStringLiteral("бележка 24999"));
}

void BillHistoryTest::unrecognisedLinesAreBounded()
{
    QByteArray many;
    for (int i = 0; i < 10005; ++i)
        many += "x\r\n";
    const History::Bills lines = History::parseCp1251(many);
    QCOMPARE(lines.unrecognised.size(), History::unrecognisedKept);
    QCOMPARE(lines.unrecognisedCount, 10005);
    QCOMPARE(lines.unrecognised.last().line, 10000);

    // One long line of NUL bytes: its beginning, shown with visible characters, and its length.
    const History::Bills nul = History::parseCp1251(QByteArray(1 << 20, '\0'));
    QCOMPARE(nul.unrecognisedCount, 1);
    QCOMPARE(nul.unrecognised.first().text, QString(History::unrecognisedLongest, QChar::ReplacementCharacter));
    // omitted tells how many characters were cut from the kept text: everything beyond
    // unrecognisedLongest.
    QCOMPARE(nul.unrecognised.first().omitted, (1 << 20) - History::unrecognisedLongest);
}

void BillHistoryTest::archiveSavedAsUtf8IsReadAsSuch()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Archiv.txt"));
    const QString text = QStringLiteral("\r\n\r\n") + entry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), march);
    for (const bool marked : {false, true}) {
        // The same quoted record in UTF-8, first without and then with a byte order mark; both
        // must be recognised as UTF-8 and give March's values.
        writeAll(path, (marked ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + '"' + text.toUtf8() + "\"\r\n");
        const History::ReadResult read = History::readFile(path);
        QVERIFY(read.archive.utf8);
        QCOMPARE(read.archive.bills.size(), 1);
        QCOMPARE(valuesOf(read.archive.bills[0]), marchValues);
        QCOMPARE(read.archive.unrecognisedCount, 0);
    }
    // The archive as the program writes it is no UTF-8.
    writeAll(path, ArchiveFile::serialise(text));
    // Bytes from serialise must not be taken for UTF-8, yet they must still give the same values.
    const History::ReadResult read = History::readFile(path);
    QVERIFY(!read.archive.utf8);
    QCOMPARE(valuesOf(read.archive.bills[0]), marchValues);
}

void BillHistoryTest::linkLoopAndFolderWithoutAccessAreErrors()
{
#ifndef Q_OS_UNIX
    QSKIP("needs symbolic links and POSIX permissions; left to the Linux run");
#else
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Archiv.txt"));
    // A link to itself, so resolving the path can never reach a file.
    QVERIFY(QFile::link(path, path));
    const History::ReadResult loop = History::readFile(path);
    QVERIFY(loop.exists);
    QCOMPARE(loop.problem.cause, FileCause::LinkLoop);

    // A superuser is not held back by the missing permissions, so the access check below could not
    // fail.
    if (::geteuid() == 0)
        QSKIP("the superuser passes every permission check");
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("closed")));
    const QString closed = dir.filePath(QStringLiteral("closed"));
    writeAll(closed + QStringLiteral("/Archiv.txt"), ArchiveFile::serialise(QStringLiteral("x")));
    // The folder loses every permission, so the file inside it can no longer be reached.
    QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
    const History::ReadResult denied = History::readFile(closed + QStringLiteral("/Archiv.txt"));
    // Permissions are restored before the checks, so a failing QVERIFY or QCOMPARE cannot leave
    // the temporary folder impossible to remove.
    QFile::setPermissions(closed, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(denied.exists);
    QCOMPARE(denied.problem.cause, FileCause::NoAccess);
    // The problem names the folder that refused access, not the file inside it.
    QCOMPARE(denied.problem.path, closed);
#endif
}

// The tests run without a GUI application object; the moc output is included because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(BillHistoryTest)
#include "tst_billhistory.moc"
