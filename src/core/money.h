#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <compare>
#include <optional>

// Money as the household meets it: the currency of a bill or a price, the two rates of the
// meter, the fixed rate of the lev to the euro, VAT, and the exact decimal every amount of the
// invoice check is worked out in. Every other part takes these from here.
namespace Money {

// Leva until 31 December 2025, euro from 1 January 2026.
enum class Currency { Lev, Euro };

// The two rates of the meter, day and night.
enum class Zone { Day, Night };

// An exact decimal number of at most six decimals, kept as a count of millionths, so money
// is rounded on the value as typed and never on a binary fraction: 1,005 rounds to 1,01.
// Values stay within ±10^12; an operation whose result would not gives no value.
class Decimal
{
public:
    static constexpr int maximumDecimals = 6;
    static constexpr qint64 millionthsPerUnit = 1'000'000;
    static constexpr qint64 largestMillionths = millionthsPerUnit * 1'000'000'000'000; // 10^12

    constexpr Decimal() = default;
    static constexpr Decimal fromMillionths(qint64 millionths)
    {
        Decimal value;
        value.m_millionths = millionths;
        return value;
    }
    static std::optional<Decimal> fromWhole(qint64 whole);

    // A number as a user types it: blanks around it, a sign, a whole part whose digits may be
    // grouped by threes with a blank ("1 000", as TypedNumber reads it), then a point or a comma
    // and at most six decimals. No exponent, no second separator, no other character, nothing from 10^12 on.
    static std::optional<Decimal> parse(QStringView text);

    constexpr qint64 millionths() const { return m_millionths; }
    constexpr bool isNegative() const { return m_millionths < 0; }
    // The nearest double, for amounts the program keeps as doubles (the bill, the history).
    constexpr double toDouble() const { return double(m_millionths) / double(millionthsPerUnit); }
    // The value when it has no fraction.
    std::optional<qint64> whole() const;

    // Halves away from zero, which for amounts of money is halves up; `decimals` 0 to 6.
    Decimal rounded(int decimals) const;
    Decimal abs() const;
    Decimal negated() const;

    std::optional<Decimal> plus(Decimal other) const;
    std::optional<Decimal> minus(Decimal other) const;
    std::optional<Decimal> times(qint64 factor) const;
    // The exact product or quotient rounded to `decimals` (0 to 6), halves away from zero.
    std::optional<Decimal> times(Decimal factor, int decimals) const;
    std::optional<Decimal> dividedBy(Decimal divisor, int decimals) const;

    // Exactly `decimals` decimals (rounded as above where the value has more), `separator`
    // before them, "-" before a value below 0, no grouping.
    QString toString(QChar separator, int decimals) const;
    // As many decimals as the value needs, none for a whole number.
    QString toString(QChar separator) const;

    constexpr bool operator==(const Decimal &) const = default;
    constexpr std::strong_ordering operator<=>(const Decimal &other) const
    {
        return m_millionths <=> other.m_millionths;
    }

private:
    qint64 m_millionths = 0;
};

// The day the euro replaced the lev: a bill or a price dated before it is in leva.
QDate euroChangeover();
Currency currencyOn(QDate date);

// The fixed rate of the lev to the euro; VAT of 20 % (vatRate), and the factor it makes (the
// price with VAT is the taxable value times 1,2).
inline constexpr Decimal levaPerEuro = Decimal::fromMillionths(1'955'830);
inline constexpr Decimal vatRate = Decimal::fromMillionths(200'000);
inline constexpr Decimal withVat = Decimal::fromMillionths(1'200'000);

// An amount in another currency at levaPerEuro, rounded to `decimals` (0 to 6) halves away
// from zero; the amount itself where the currencies are the same.
std::optional<Decimal> convert(Decimal amount, Currency from, Currency to, int decimals);
// A unit price (per kWh) worked out from another keeps 5 decimals, as the regulator's converted
// prices do: converted between leva and euro, or given VAT.
inline constexpr int unitPriceDecimals = 5;
// A unit price in another currency at levaPerEuro, to unitPriceDecimals: the one conversion the
// price list, the next bill and the check share.
std::optional<Decimal> convertUnitPrice(Decimal price, Currency from, Currency to);
// Leva to euro for an amount kept as a double, rounded to the cent, halves away from zero.
double levaToEuro(double leva);

} // namespace Money
