/*
 * Checks Money::Decimal, a fixed-point number counted in millionths, through parsing, rounding,
 * arithmetic, formatting and conversion between lev and euro. Table rows give values as raw
 * millionth counts built with m(), so no expected figure passes through the parser or formatter
 * under test. Operations that can fail return std::optional, which millionthsOf flattens to the
 * sentinel none so that a refusal compares like any other value. The rows bound the range at
 * largestMillionths on either side of zero and fix rounding as half away from zero.
 */
#include "core/money.h"

#include <QTest>

using Money::Decimal;

namespace {

// Values in the tables are written as millionths, so no expected value is read by the code
// under test.
constexpr qint64 none = std::numeric_limits<qint64>::min();

// none is the smallest qint64, far outside the range the rows use, so it can never equal a real
// result.
qint64 millionthsOf(std::optional<Decimal> value)
{
    return value ? value->millionths() : none;
}

// Builds a Decimal straight from its count; for example, m(140'000) is 0,14.
Decimal m(qint64 millionths)
{
    return Decimal::fromMillionths(millionths);
}

} // namespace

// Each arithmetic check pairs a _data table with a slot that reads one row and compares millionth
// counts.
class DecimalTest : public QObject
{
    Q_OBJECT

private slots:
    void ratesAsDoublesAreTheDecimalLiterals();
    void parses_data();
    void parses();
    void roundsHalvesAwayFromZero_data();
    void roundsHalvesAwayFromZero();
    void multiplies_data();
    void multiplies();
    void multipliesAndRounds_data();
    void multipliesAndRounds();
    void dividesAndRounds_data();
    void dividesAndRounds();
    void addsAndSubtractsWithinRange_data();
    void addsAndSubtractsWithinRange();
    void formats_data();
    void formats();
    void wholeValue_data();
    void wholeValue();
    void convertsUnitPrices_data();
    void convertsUnitPrices();
};

void DecimalTest::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("millionths"); // `none`: refused

    // A comma and a point are both read as the decimal separator; rows below show that mixing
    // them, or using either one twice, is refused.
    QTest::newRow("decimal comma") << QStringLiteral("0,1372") << qint64(137'200);
    QTest::newRow("decimal point") << QStringLiteral("0.1372") << qint64(137'200);
    QTest::newRow("whole") << QStringLiteral("12") << qint64(12'000'000);
    QTest::newRow("blanks around") << QStringLiteral("  0,14\t") << qint64(140'000);
    QTest::newRow("no-break spaces around") << QStringLiteral("\u00a00,14\u00a0") << qint64(140'000);
    // Digits may be grouped in threes by a single blank, no-break space or narrow no-break space
    // after a first group of one to three digits; the refused rows below show short, long and
    // doubly spaced groups failing.
    QTest::newRow("grouped by a blank") << QStringLiteral("1 000,5") << qint64(1'000'500'000);
    QTest::newRow("grouped twice") << QStringLiteral("12 345 678") << qint64(12'345'678'000'000);
    QTest::newRow("grouped by a no-break space") << QStringLiteral("1\u00a0000") << qint64(1'000'000'000);
    QTest::newRow("grouped by a narrow no-break space") << QStringLiteral("1\u202f000") << qint64(1'000'000'000);
    QTest::newRow("minus") << QStringLiteral("-0,05") << qint64(-50'000);
    QTest::newRow("plus") << QStringLiteral("+3") << qint64(3'000'000);
    QTest::newRow("minus nought") << QStringLiteral("-0") << qint64(0);
    // A separator needs a digit on at least one side: ",5" and "5," parse, but a lone "," does
    // not.
    QTest::newRow("no whole part") << QStringLiteral(",5") << qint64(500'000);
    QTest::newRow("separator last, as while typing") << QStringLiteral("5,") << qint64(5'000'000);
    QTest::newRow("six decimals") << QStringLiteral("0,123456") << qint64(123'456);
    QTest::newRow("leading noughts") << QStringLiteral("007,5") << qint64(7'500'000);
    // Twelve whole digits and six decimals is the widest value accepted; a thirteenth whole digit
    // is refused, even behind leading noughts, as the last two rows show.
    QTest::newRow("largest") << QStringLiteral("999999999999,999999") << qint64(999'999'999'999'999'999);
    QTest::newRow("smallest") << QStringLiteral("-999 999 999 999,999999") << qint64(-999'999'999'999'999'999);

    QTest::newRow("empty") << QString() << none;
    QTest::newRow("blanks only") << QStringLiteral("   ") << none;
    // More than six decimals is refused rather than rounded, even when the seventh decimal is a
    // nought.
    QTest::newRow("seven decimals") << QStringLiteral("0,1234567") << none;
    QTest::newRow("seven decimals ending in nought") << QStringLiteral("0,1234560") << none;
    QTest::newRow("exponent") << QStringLiteral("1e3") << none;
    QTest::newRow("exponent with decimals") << QStringLiteral("1,5E-2") << none;
    QTest::newRow("two commas") << QStringLiteral("1,2,3") << none;
    QTest::newRow("point and comma") << QStringLiteral("1.234,56") << none;
    QTest::newRow("group of two") << QStringLiteral("12 34") << none;
    QTest::newRow("short group after the first") << QStringLiteral("1 000 00") << none;
    QTest::newRow("first group of four") << QStringLiteral("1000 000") << none;
    QTest::newRow("two blanks between groups") << QStringLiteral("1  000") << none;
    QTest::newRow("blank before the separator") << QStringLiteral("1 ,5") << none;
    QTest::newRow("blank among the decimals") << QStringLiteral("0,123 456") << none;
    QTest::newRow("blank after the sign") << QStringLiteral("- 5") << none;
    QTest::newRow("two signs") << QStringLiteral("--5") << none;
    QTest::newRow("sign alone") << QStringLiteral("-") << none;
    QTest::newRow("separator alone") << QStringLiteral(",") << none;
    QTest::newRow("letters") << QStringLiteral("abc") << none;
    QTest::newRow("unit after the number") << QStringLiteral("5 kWh") << none;
    QTest::newRow("currency after the number") << QStringLiteral("0,14€") << none;
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << none;
    QTest::newRow("digits of another script") << QStringLiteral("\u0663") << none;
    QTest::newRow("not a number") << QStringLiteral("nan") << none;
    QTest::newRow("10^12") << QStringLiteral("1000000000000") << none;
    QTest::newRow("10^12 with leading noughts") << QStringLiteral("0001000000000000") << none;
}

void DecimalTest::parses()
{
    QFETCH(QString, text);
    QFETCH(qint64, millionths);
    QCOMPARE(millionthsOf(Decimal::parse(text)), millionths);
}

void DecimalTest::roundsHalvesAwayFromZero_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("rounded");

    // Rounding works on the exact count, so 1'005'000 millionths, which is 1,005, goes up to 1,01
    // while 1,004999 falls to 1,00; negative values mirror this away from zero.
    QTest::newRow("1,005 to the cent") << qint64(1'005'000) << 2 << qint64(1'010'000);
    QTest::newRow("1,015 to the cent") << qint64(1'015'000) << 2 << qint64(1'020'000);
    QTest::newRow("1,004999 to the cent") << qint64(1'004'999) << 2 << qint64(1'000'000);
    QTest::newRow("-1,005 to the cent") << qint64(-1'005'000) << 2 << qint64(-1'010'000);
    QTest::newRow("-1,004999 to the cent") << qint64(-1'004'999) << 2 << qint64(-1'000'000);
    QTest::newRow("2,5 to a whole") << qint64(2'500'000) << 0 << qint64(3'000'000);
    QTest::newRow("2,499999 to a whole") << qint64(2'499'999) << 0 << qint64(2'000'000);
    QTest::newRow("0,000005 to 5 decimals") << qint64(5) << 5 << qint64(10);
    QTest::newRow("0,000004 to 5 decimals") << qint64(4) << 5 << qint64(0);
    QTest::newRow("already to the cent") << qint64(4'250'000) << 2 << qint64(4'250'000);
    QTest::newRow("six decimals kept") << qint64(123'456) << 6 << qint64(123'456);
    // Rounding 999999999999,999999 to a whole carries it to 10^12, that is 10^18 millionths, which
    // the row expects to equal largestMillionths rather than be refused.
    QTest::newRow("largest to a whole") << qint64(999'999'999'999'999'999) << 0 << Decimal::largestMillionths;
}

void DecimalTest::roundsHalvesAwayFromZero()
{
    QFETCH(qint64, value);
    QFETCH(int, decimals);
    QFETCH(qint64, rounded);
    QCOMPARE(m(value).rounded(decimals).millionths(), rounded);
}

void DecimalTest::multiplies_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<qint64>("product");

    // times with a plain integer factor multiplies exactly, with no rounding: 0,14 × 200 gives
    // 28,00, and 0,145 × 53 keeps all of 7,685.
    QTest::newRow("200 kWh at 0,14") << qint64(140'000) << qint64(200) << qint64(28'000'000);
    QTest::newRow("50 kWh at 0,085") << qint64(85'000) << qint64(50) << qint64(4'250'000);
    QTest::newRow("32 kWh at 0,27") << qint64(270'000) << qint64(32) << qint64(8'640'000);
    QTest::newRow("53 kWh at 0,145, not rounded") << qint64(145'000) << qint64(53) << qint64(7'685'000);
    QTest::newRow("by nought") << qint64(140'000) << qint64(0) << qint64(0);
    QTest::newRow("by a negative number") << qint64(140'000) << qint64(-3) << qint64(-420'000);
    // 1,0 × 10^12 lands exactly on largestMillionths, and one more unit is refused; the last row,
    // near 10^21 millionths, lies beyond what a qint64 holds (about 9,2 × 10^18) and must be
    // refused rather than wrap.
    QTest::newRow("up to the limit") << qint64(1'000'000) << qint64(1'000'000'000'000) << Decimal::largestMillionths;
    QTest::newRow("past the limit") << qint64(1'000'000) << qint64(1'000'000'000'001) << none;
    QTest::newRow("past 64 bits") << qint64(999'999'999'999'999'999) << qint64(1'000) << none;
}

void DecimalTest::multiplies()
{
    QFETCH(qint64, value);
    QFETCH(qint64, factor);
    QFETCH(qint64, product);
    // An integer factor selects the times overload that takes no decimals and does no rounding.
    QCOMPARE(millionthsOf(m(value).times(factor)), product);
}

void DecimalTest::multipliesAndRounds_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("factor");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("product");

    // Multiplying two Decimals rounds the exact product to the given decimals: 0,14 × 1,95583 =
    // 0,2738162 gives 0,27382, and 0,085 × 1,95583 = 0,16624555 gives 0,16625.
    QTest::newRow("0,14 € in leva") << qint64(140'000) << qint64(1'955'830) << 5 << qint64(273'820);
    QTest::newRow("0,085 € in leva") << qint64(85'000) << qint64(1'955'830) << 5 << qint64(166'250);
    // 0,5 × 1 millionth is half a millionth, which rounds away from zero to ±1 at six decimals.
    QTest::newRow("half a millionth up") << qint64(500'000) << qint64(1) << 6 << qint64(1);
    QTest::newRow("half a millionth, negative") << qint64(-500'000) << qint64(1) << 6 << qint64(-1);
    QTest::newRow("both negative") << qint64(-2'000'000) << qint64(-1'500'000) << 2 << qint64(3'000'000);
    // 999999 × 999999 is exactly 999998000001, although the two raw counts multiplied, about
    // 10^24, exceed 64 bits; the largest-by-largest row must come back refused, not wrapped.
    QTest::newRow("large whole numbers") << qint64(999'999'000'000) << qint64(999'999'000'000) << 0
                                         << qint64(999'998'000'001'000'000);
    QTest::newRow("up to the limit") << qint64(1'000'000'000'000) << qint64(1'000'000'000'000) << 2
                                     << Decimal::largestMillionths;
    QTest::newRow("past the limit") << qint64(1'000'001'000'000) << qint64(1'000'000'000'000) << 2 << none;
    QTest::newRow("largest by largest") << qint64(999'999'999'999'999'999) << qint64(999'999'999'999'999'999)
                                        << 6 << none;
}

void DecimalTest::multipliesAndRounds()
{
    QFETCH(qint64, value);
    QFETCH(qint64, factor);
    QFETCH(int, decimals);
    QFETCH(qint64, product);
    // m(factor) makes the factor a Decimal, so this calls the rounding overload of times rather
    // than the exact integer one.
    QCOMPARE(millionthsOf(m(value).times(m(factor), decimals)), product);
}

void DecimalTest::dividesAndRounds_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("divisor");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<qint64>("quotient");

    // The rates come from Money's own constants, so these rows divide by exactly the values the
    // conversions use.
    const qint64 leva = Money::levaPerEuro.millionths();
    const qint64 vat = Money::withVat.millionths();
    // Dividing rounds the exact quotient: 8,64 / 1,95583 = 4,4175… gives 4,42, and 0,27 / 1,95583
    // = 0,138049… gives 0,13805 at five decimals.
    QTest::newRow("8,64 лв. in euro") << qint64(8'640'000) << leva << 2 << qint64(4'420'000);
    QTest::newRow("2,56 лв. in euro") << qint64(2'560'000) << leva << 2 << qint64(1'310'000);
    QTest::newRow("100 лв. in euro") << qint64(100'000'000) << leva << 2 << qint64(51'130'000);
    QTest::newRow("1,95583 лв. in euro") << leva << leva << 2 << qint64(1'000'000);
    QTest::newRow("0,27 лв. price in euro") << qint64(270'000) << leva << 5 << qint64(138'050);
    // Dividing by withVat, which is 1,2, removes VAT: 55,25 / 1,2 = 46,0416… gives 46,04, and
    // 18,41 / 1,2 = 15,3416… gives 15,34.
    QTest::newRow("55,25 without VAT") << qint64(55'250'000) << vat << 2 << qint64(46'040'000);
    QTest::newRow("55,20 without VAT") << qint64(55'200'000) << vat << 2 << qint64(46'000'000);
    QTest::newRow("18,41 without VAT") << qint64(18'410'000) << vat << 2 << qint64(15'340'000);
    // 0,05 / 2 = 0,025 rounds away from zero to 0,03, and the sign follows the usual rule
    // whichever operand is negative.
    QTest::newRow("half a cent up") << qint64(50'000) << qint64(2'000'000) << 2 << qint64(30'000);
    QTest::newRow("half a cent, negative") << qint64(-50'000) << qint64(2'000'000) << 2 << qint64(-30'000);
    QTest::newRow("by a negative divisor") << qint64(50'000) << qint64(-2'000'000) << 2 << qint64(-30'000);
    QTest::newRow("a third") << qint64(1'000'000) << qint64(3'000'000) << 6 << qint64(333'333);
    // 2 / 3 = 0,666666… rounds up at its seventh decimal to 0,666667, while 1 / 3 stops at
    // 0,333333.
    QTest::newRow("two thirds") << qint64(2'000'000) << qint64(3'000'000) << 6 << qint64(666'667);
    QTest::newRow("to a whole") << qint64(7'000'000) << qint64(2'000'000) << 0 << qint64(4'000'000);
    // Division by zero is refused, and so is a quotient past the limit: 999999999999 divided by
    // one millionth is about 10^18 whole units.
    QTest::newRow("by nought") << qint64(1'000'000) << qint64(0) << 2 << none;
    QTest::newRow("past the limit") << qint64(999'999'999'999'000'000) << qint64(1) << 2 << none;
    QTest::newRow("largest by largest") << qint64(999'999'999'999'999'999) << qint64(999'999'999'999'999'999)
                                        << 6 << qint64(1'000'000);
}

void DecimalTest::dividesAndRounds()
{
    QFETCH(qint64, value);
    QFETCH(qint64, divisor);
    QFETCH(int, decimals);
    QFETCH(qint64, quotient);
    QCOMPARE(millionthsOf(m(value).dividedBy(m(divisor), decimals)), quotient);
}

void DecimalTest::addsAndSubtractsWithinRange_data()
{
    QTest::addColumn<qint64>("a");
    QTest::addColumn<qint64>("b");
    QTest::addColumn<qint64>("sum");
    QTest::addColumn<qint64>("difference");

    const qint64 largest = Decimal::largestMillionths;
    QTest::newRow("amounts") << qint64(28'000'000) << qint64(4'250'000) << qint64(32'250'000)
                             << qint64(23'750'000);
    QTest::newRow("below nought") << qint64(55'250'000) << qint64(55'300'000) << qint64(110'550'000)
                                  << qint64(-50'000);
    // Sums and differences may reach ±largestMillionths exactly; one millionth past either end is
    // refused.
    QTest::newRow("at the limit") << largest - 1 << qint64(1) << largest << largest - 2;
    QTest::newRow("past the limit") << largest << qint64(1) << none << largest - 1;
    QTest::newRow("past the limit below nought") << -largest << qint64(1) << -largest + 1 << none;
}

void DecimalTest::addsAndSubtractsWithinRange()
{
    QFETCH(qint64, a);
    QFETCH(qint64, b);
    QFETCH(qint64, sum);
    QFETCH(qint64, difference);
    // Both operations run on each row, so one table checks plus and minus together.
    QCOMPARE(millionthsOf(m(a).plus(m(b))), sum);
    QCOMPARE(millionthsOf(m(a).minus(m(b))), difference);
}

void DecimalTest::formats_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<int>("decimals"); // -1: as many as the value needs
    QTest::addColumn<QString>("text");

    QTest::newRow("amount") << qint64(28'000'000) << QChar(u',') << 2 << QStringLiteral("28,00");
    QTest::newRow("amount with a point") << qint64(4'250'000) << QChar(u'.') << 2 << QStringLiteral("4.25");
    // toString rounds the way rounded() does: 1,005 becomes 1,01, and 5,5 at no decimals becomes
    // 6.
    QTest::newRow("rounded half up") << qint64(1'005'000) << QChar(u',') << 2 << QStringLiteral("1,01");
    QTest::newRow("below nought") << qint64(-50'000) << QChar(u',') << 2 << QStringLiteral("-0,05");
    // -0,004 rounds to 0,00 and is written without a minus sign.
    QTest::newRow("rounds to nought without a sign") << qint64(-4'000) << QChar(u',') << 2 << QStringLiteral("0,00");
    QTest::newRow("no decimals") << qint64(5'500'000) << QChar(u',') << 0 << QStringLiteral("6");
    QTest::newRow("six decimals") << qint64(123'456) << QChar(u',') << 6 << QStringLiteral("0,123456");
    // With decimals at -1, trailing noughts are dropped, and so is the separator when nothing
    // follows it, so 12'000'000 prints as 12.
    QTest::newRow("price as needed") << qint64(137'200) << QChar(u',') << -1 << QStringLiteral("0,1372");
    QTest::newRow("whole as needed") << qint64(12'000'000) << QChar(u'.') << -1 << QStringLiteral("12");
    QTest::newRow("millionth as needed") << qint64(1) << QChar(u',') << -1 << QStringLiteral("0,000001");
    QTest::newRow("negative as needed") << qint64(-85'000) << QChar(u',') << -1 << QStringLiteral("-0,085");
    QTest::newRow("nought as needed") << qint64(0) << QChar(u',') << -1 << QStringLiteral("0");
    QTest::newRow("largest as needed") << qint64(999'999'999'999'999'999) << QChar(u',') << -1
                                       << QStringLiteral("999999999999,999999");
}

void DecimalTest::formats()
{
    QFETCH(qint64, value);
    QFETCH(QChar, separator);
    QFETCH(int, decimals);
    QFETCH(QString, text);
    QCOMPARE(decimals < 0 ? m(value).toString(separator) : m(value).toString(separator, decimals), text);
    // What is written as needed reads back as the same value.
    if (decimals < 0)
        QCOMPARE(millionthsOf(Decimal::parse(text)), value);
}

void DecimalTest::wholeValue_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("whole");

    // whole() gives the integer only when no fraction remains, not even a single millionth;
    // fromWhole turns that integer back into the same count.
    QTest::newRow("whole") << qint64(1'000'000'000) << qint64(1'000);
    QTest::newRow("fraction") << qint64(1'000'500'000) << none;
    QTest::newRow("a millionth") << qint64(1) << none;
    QTest::newRow("negative whole") << qint64(-3'000'000) << qint64(-3);
    QTest::newRow("nought") << qint64(0) << qint64(0);
}

void DecimalTest::wholeValue()
{
    QFETCH(qint64, value);
    QFETCH(qint64, whole);
    const std::optional<qint64> result = m(value).whole();
    QCOMPARE(result ? *result : none, whole);
    if (result)
        QCOMPARE(millionthsOf(Decimal::fromWhole(*result)), value);
}

void DecimalTest::ratesAsDoublesAreTheDecimalLiterals()
{
    // The bill divides by 1,2 and the history by 1,95583 in doubles: the exact constants give
    // the very doubles of those literals, so no figure moves by a bit.
    QVERIFY(Money::withVat.toDouble() == 1.2);
    QVERIFY(Money::levaPerEuro.toDouble() == 1.95583);
    // levaToEuro works on doubles, and 1,95583 leva comes back as exactly 1,0.
    QCOMPARE(Money::levaToEuro(1.95583), 1.0);
    // convert rounds to the decimals it is given: 8,64 leva at two decimals gives 4,42 euro, one
    // euro at five decimals gives 1,95583 leva, and lev to lev leaves 0,27 unchanged.
    QCOMPARE(Money::convert(Decimal::fromMillionths(8'640'000), Money::Currency::Lev, Money::Currency::Euro, 2),
             std::optional(Decimal::fromMillionths(4'420'000)));
    QCOMPARE(Money::convert(Decimal::fromMillionths(1'000'000), Money::Currency::Euro, Money::Currency::Lev, 5),
             std::optional(Decimal::fromMillionths(1'955'830)));
    QCOMPARE(Money::convert(Decimal::fromMillionths(270'000), Money::Currency::Lev, Money::Currency::Lev, 2),
             std::optional(Decimal::fromMillionths(270'000)));
    // currencyOn gives Euro from the day euroChangeover returns, and the day in the row before
    // still gives Lev.
    QCOMPARE(Money::currencyOn(QDate(2025, 12, 31)), Money::Currency::Lev);
    QCOMPARE(Money::currencyOn(Money::euroChangeover()), Money::Currency::Euro);
}

void DecimalTest::convertsUnitPrices_data()
{
    QTest::addColumn<qint64>("price");
    QTest::addColumn<Money::Currency>("from");
    QTest::addColumn<Money::Currency>("to");
    QTest::addColumn<qint64>("converted");

    // Unit prices that cross currencies come out at five decimals in these rows: 0,16 / 1,95583 =
    // 0,081807… gives 0,08181, and 0,14 × 1,95583 gives 0,27382, while a price kept in its own
    // currency keeps all six decimals.
    QTest::newRow("0,27 лв.") << qint64(270'000) << Money::Currency::Lev << Money::Currency::Euro << qint64(138'050);
    QTest::newRow("0,16 лв.") << qint64(160'000) << Money::Currency::Lev << Money::Currency::Euro << qint64(81'810);
    QTest::newRow("1,95583 лв.") << qint64(1'955'830) << Money::Currency::Lev << Money::Currency::Euro << qint64(1'000'000);
    QTest::newRow("0,14 € in leva") << qint64(140'000) << Money::Currency::Euro << Money::Currency::Lev << qint64(273'820);
    QTest::newRow("euro kept with six decimals") << qint64(123'456) << Money::Currency::Euro << Money::Currency::Euro
                                                 << qint64(123'456);
    QTest::newRow("leva kept") << qint64(137'200) << Money::Currency::Lev << Money::Currency::Lev << qint64(137'200);
}

void DecimalTest::convertsUnitPrices()
{
    QFETCH(qint64, price);
    QFETCH(Money::Currency, from);
    QFETCH(Money::Currency, to);
    QFETCH(qint64, converted);

    // convertUnitPrice returns std::optional; every row expects a value, so an empty result fails
    // the check before it is read.
    const std::optional<Decimal> result = Money::convertUnitPrice(Decimal::fromMillionths(price), from, to);
    QVERIFY(result);
    QCOMPARE(result->millionths(), converted);
}

QTEST_APPLESS_MAIN(DecimalTest)

#include "tst_money.moc"
