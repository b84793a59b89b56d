/*
 * Data-driven Qt Test cases for TypedNumber::readWholePart. It takes a text, which digits count
 * (ASCII only or any script) and an optional group separator from a locale. It returns where the
 * whole part ends and whether it was grouped, or nothing when its grouping breaks the rules.
 */
#include "core/typednumber.h"

#include <QTest>

using TypedNumber::Digits;

// The grouping both readers of typed numbers share: NumericText (any script's digits, the
// locale's separator too) and Money::Decimal (ASCII digits, blanks only).
class TypedNumberTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheWholePart_data();
    void readsTheWholePart();
};

void TypedNumberTest::readsTheWholePart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digits"); // Digits
    QTest::addColumn<QString>("localeSeparator");
    QTest::addColumn<int>("end"); // -1: refused
    QTest::addColumn<bool>("grouped");

    const int ascii = int(Digits::Ascii);
    const int any = int(Digits::AnyScript);
    // end is the index at which reading stopped; here it is the comma, at 5.
    QTest::newRow("plain digits") << QStringLiteral("12345,5") << ascii << QString() << 5 << false;
    QTest::newRow("a blank between groups") << QStringLiteral("12 345,5") << ascii << QString() << 6 << true;
    // Nine characters: both kinds of blank count as separators.
    QTest::newRow("no-break and narrow spaces") << QStringLiteral("1\u00A0000\u202F000") << ascii << QString() << 9
                                                << true;
    QTest::newRow("the locale's separator") << QStringLiteral("1.000.000") << any << QStringLiteral(".") << 9 << true;
    // Without a locale separator the point simply ends the whole part after the 1, and nothing is
    // refused.
    QTest::newRow("a point without that locale") << QStringLiteral("1.000") << any << QString() << 1 << false;
    QTest::newRow("a first group of four") << QStringLiteral("1000 000") << ascii << QString() << -1 << false;
    QTest::newRow("a later group of two") << QStringLiteral("1 00") << ascii << QString() << -1 << false;
    QTest::newRow("a later group of four") << QStringLiteral("1 0000") << ascii << QString() << -1 << false;
    QTest::newRow("two blanks") << QStringLiteral("1  000") << ascii << QString() << -1 << false;
    QTest::newRow("a blank first") << QStringLiteral(" 100") << ascii << QString() << -1 << false;
    QTest::newRow("Arabic-Indic digits, any script") << QStringLiteral("\u0661\u0662") << any << QString() << 2 << false;
    // With ASCII digits only, these digits are not read at all: end 0, yet the result is not
    // refused.
    QTest::newRow("Arabic-Indic digits, ASCII only") << QStringLiteral("\u0661\u0662") << ascii << QString() << 0
                                                     << false;
    // An empty text gives a whole part ending at 0, not a refusal.
    QTest::newRow("nothing") << QString() << ascii << QString() << 0 << false;
}

void TypedNumberTest::readsTheWholePart()
{
    QFETCH(QString, text);
    QFETCH(int, digits);
    QFETCH(QString, localeSeparator);
    QFETCH(int, end);
    QFETCH(bool, grouped);
    const std::optional<TypedNumber::WholePart> whole = TypedNumber::readWholePart(text, Digits(digits), localeSeparator);
    // -1 stands for the empty optional, so refused rows compare as one value.
    QCOMPARE(whole ? int(whole->end) : -1, end);
    if (whole)
        QCOMPARE(whole->grouped, grouped);
}

QTEST_APPLESS_MAIN(TypedNumberTest)
#include "tst_typednumber.moc"
