/*
 * Does exact decimal arithmetic on a signed count of millionths, and builds lev and euro
 * conversion on it. Every operation that can leave ±10^18 millionths checks first for 64-bit
 * overflow and then for the range, and yields no value on either, so a caller must test each
 * result. Multiplying and dividing by a Decimal work on unsigned magnitudes, round halves away
 * from zero to the asked number of decimals and put the sign back last. toString rounds the same
 * way before printing.
 */
#include "core/money.h"

#include "core/typednumber.h"

#include <QtNumeric>

#include <array>
#include <cmath>

namespace Money {

namespace {

// Indexed by maximumDecimals minus a count of decimals, it gives one step of the last kept decimal
// in millionths: 2 decimals gives index 4, which is 10,000 millionths, one cent.
constexpr std::array<qint64, 7> powersOfTen = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000};
// Whole parts from here on are refused when typed, which keeps every typed value in range.
constexpr quint64 firstTooLargeWhole = 1'000'000'000'000;

std::optional<Decimal> inRange(qint64 millionths)
{
    if (millionths > Decimal::largestMillionths || millionths < -Decimal::largestMillionths)
        return std::nullopt;
    return Decimal::fromMillionths(millionths);
}

// Negating in unsigned arithmetic keeps the most negative qint64 from overflowing.
quint64 magnitude(qint64 value)
{
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

// A magnitude with its sign, where it lies in range.
std::optional<Decimal> signedMillionths(quint64 magnitude, bool negative)
{
    if (magnitude > quint64(Decimal::largestMillionths))
        return std::nullopt;
    const qint64 value = qint64(magnitude);
    return Decimal::fromMillionths(negative ? -value : value);
}

bool validDecimals(int decimals)
{
    return decimals >= 0 && decimals <= Decimal::maximumDecimals;
}

} // namespace

std::optional<Decimal> Decimal::fromWhole(qint64 whole)
{
    qint64 millionths = 0;
    if (qMulOverflow(whole, millionthsPerUnit, &millionths))
        return std::nullopt;
    return inRange(millionths);
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    text = text.trimmed();
    const qsizetype size = text.size();
    qsizetype at = 0;
    bool negative = false;
    if (at < size && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }

    const std::optional<TypedNumber::WholePart> wholePart =
        TypedNumber::readWholePart(text.sliced(at), TypedNumber::Digits::Ascii);
    if (!wholePart)
        return std::nullopt;
    quint64 whole = 0;
    int wholeDigits = 0;
    // at walks the same characters readWholePart accepted, skipping group separators. The check
    // after each digit keeps whole below 10^12, so whole times 10^6 plus the fraction fits in 64
    // bits.
    for (const qsizetype end = at + wholePart->end; at < end; ++at) {
        if (TypedNumber::isGroupSeparator(text[at]))
            continue;
        whole = whole * 10 + (text[at].unicode() - u'0');
        if (whole >= firstTooLargeWhole)
            return std::nullopt;
        ++wholeDigits;
    }

    quint64 fraction = 0;
    int decimals = 0;
    if (at < size && TypedNumber::isDecimalSeparator(text[at])) {
        for (++at; at < size && TypedNumber::isDigit(text[at], TypedNumber::Digits::Ascii); ++at) {
            if (++decimals > maximumDecimals)
                return std::nullopt;
            fraction = fraction * 10 + (text[at].unicode() - u'0');
        }
    }
    // Refuses any character left over, and a number with no digit at all, such as "-" or ",".
    if (at != size || wholeDigits + decimals == 0)
        return std::nullopt;
    // Scales the typed digits to millionths: "1,5" gives fraction 5 with 1 decimal, times 100,000,
    // so 500,000.
    fraction *= quint64(powersOfTen[maximumDecimals - decimals]);
    return signedMillionths(whole * quint64(millionthsPerUnit) + fraction, negative);
}

std::optional<qint64> Decimal::whole() const
{
    if (m_millionths % millionthsPerUnit != 0)
        return std::nullopt;
    return m_millionths / millionthsPerUnit;
}

Decimal Decimal::rounded(int decimals) const
{
    Q_ASSERT(validDecimals(decimals));
    const qint64 step = powersOfTen[maximumDecimals - decimals];
    const qint64 rest = m_millionths % step; // takes the sign of the value
    qint64 result = m_millionths - rest;
    // Example: -1,005 to 2 decimals has step 10,000 and rest -5,000. result is -1,000,000, and
    // since 5,000·2 ≥ 10,000 it moves one step away from zero, to -1,010,000, which is -1,01.
    if (magnitude(rest) * 2 >= quint64(step))
        result += m_millionths < 0 ? -step : step;
    return fromMillionths(result);
}

Decimal Decimal::abs() const
{
    return fromMillionths(m_millionths < 0 ? -m_millionths : m_millionths);
}

Decimal Decimal::negated() const
{
    return fromMillionths(-m_millionths);
}

std::optional<Decimal> Decimal::plus(Decimal other) const
{
    qint64 sum = 0;
    if (qAddOverflow(m_millionths, other.m_millionths, &sum))
        return std::nullopt;
    return inRange(sum);
}

std::optional<Decimal> Decimal::minus(Decimal other) const
{
    qint64 difference = 0;
    if (qSubOverflow(m_millionths, other.m_millionths, &difference))
        return std::nullopt;
    return inRange(difference);
}

std::optional<Decimal> Decimal::times(qint64 factor) const
{
    qint64 product = 0;
    if (qMulOverflow(m_millionths, factor, &product))
        return std::nullopt;
    return inRange(product);
}

std::optional<Decimal> Decimal::times(Decimal factor, int decimals) const
{
    Q_ASSERT(validDecimals(decimals));
    const quint64 a = magnitude(m_millionths);
    const quint64 b = magnitude(factor.m_millionths);
    const auto unit = quint64(millionthsPerUnit);
    // Refusing larger inputs keeps each high part at most 10^12 and each low part below 10^6, so
    // aLow·bHigh stays at most 10^18 and aLow·bLow stays below 10^12.
    if (a > quint64(largestMillionths) || b > quint64(largestMillionths))
        return std::nullopt;
    // a·b in millionths is a·b / 10^6; with a = aHigh·10^6 + aLow and b = bHigh·10^6 + bLow
    // that is aHigh·b + aLow·bHigh + aLow·bLow / 10^6, each part within 64 bits.
    const quint64 aHigh = a / unit;
    const quint64 aLow = a % unit;
    const quint64 bHigh = b / unit;
    const quint64 bLow = b % unit;
    quint64 millionths = 0;
    if (qMulOverflow(aHigh, b, &millionths)
        || qAddOverflow(millionths, aLow * bHigh + aLow * bLow / unit, &millionths))
        return std::nullopt;
    const quint64 belowMillionths = aLow * bLow % unit; // in 10^-12

    const auto step = quint64(powersOfTen[maximumDecimals - decimals]);
    quint64 result = millionths / step;
    // What is left below the last kept decimal, in 10^-12, against half of that decimal.
    const quint64 rest = millionths % step * unit + belowMillionths;
    // Example: 1,005 × 1 to 2 decimals gives millionths 1,005,000 and step 10,000, so result is
    // 100 and rest is 5,000·10^6. Twice that equals 10^10, so the half rounds up to 101, which is
    // 1,01.
    if (rest * 2 >= step * unit)
        ++result;
    // Checking the count of steps before multiplying keeps result·step from passing the range.
    if (result > quint64(largestMillionths) / step)
        return std::nullopt;
    return signedMillionths(result * step, (m_millionths < 0) != (factor.m_millionths < 0));
}

std::optional<Decimal> Decimal::dividedBy(Decimal divisor, int decimals) const
{
    Q_ASSERT(validDecimals(decimals));
    const quint64 a = magnitude(m_millionths);
    const quint64 b = magnitude(divisor.m_millionths);
    if (b == 0 || a > quint64(largestMillionths) || b > quint64(largestMillionths))
        return std::nullopt;
    // Long division, one decimal at a time; the remainder stays below b, so ten times it fits.
    quint64 quotient = a / b;
    quint64 remainder = a % b;
    // Each pass adds one decimal. For 10 / 1,95583 to 2 decimals, the division starts at 5 with
    // remainder 220,850 millionths, then gives 51 and 511. Twice the last remainder is below the
    // divisor, so the result is 511 hundredths, 5,11.
    for (int i = 0; i < decimals; ++i) {
        remainder *= 10;
        if (qMulOverflow(quotient, quint64(10), &quotient))
            return std::nullopt;
        quotient += remainder / b;
        remainder %= b;
    }
    if (remainder * 2 >= b)
        ++quotient;
    const auto step = quint64(powersOfTen[maximumDecimals - decimals]);
    if (quotient > quint64(largestMillionths) / step)
        return std::nullopt;
    return signedMillionths(quotient * step, (m_millionths < 0) != (divisor.m_millionths < 0));
}

QString Decimal::toString(QChar separator, int decimals) const
{
    Q_ASSERT(validDecimals(decimals));
    // Rounding first makes the printed digits follow the rounding rule. A value that rounds to 0,
    // such as -0,001 to 2 decimals, prints without a minus.
    const qint64 value = rounded(decimals).m_millionths;
    const quint64 size = magnitude(value);
    QString text;
    if (value < 0)
        text += u'-';
    text += QString::number(size / quint64(millionthsPerUnit));
    if (decimals > 0) {
        const quint64 fraction = size % quint64(millionthsPerUnit) / quint64(powersOfTen[maximumDecimals - decimals]);
        text += separator;
        text += QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    }
    return text;
}

QString Decimal::toString(QChar separator) const
{
    int decimals = maximumDecimals;
    // Drops trailing zero decimals one at a time: 1,5 (1,500,000 millionths) stops at 1 decimal,
    // and 2 (2,000,000) reaches 0 and prints as "2".
    while (decimals > 0 && m_millionths % powersOfTen[maximumDecimals - decimals + 1] == 0)
        --decimals;
    return toString(separator, decimals);
}

QDate euroChangeover()
{
    return QDate(2026, 1, 1);
}

Currency currencyOn(QDate date)
{
    // A date on the changeover day itself is already in euro.
    return date < euroChangeover() ? Currency::Lev : Currency::Euro;
}

std::optional<Decimal> convert(Decimal amount, Currency from, Currency to, int decimals)
{
    if (from == to)
        return amount;
    // levaPerEuro is the number of leva in one euro, so leva become euro by dividing and euro
    // become leva by multiplying.
    if (from == Currency::Lev)
        return amount.dividedBy(levaPerEuro, decimals);
    return amount.times(levaPerEuro, decimals);
}

std::optional<Decimal> convertUnitPrice(Decimal price, Currency from, Currency to)
{
    return convert(price, from, to, unitPriceDecimals);
}

double levaToEuro(double leva)
{
    // The small nudge keeps a half cent that division leaves a hair below .5 a half cent.
    const double cents = std::abs(leva) * 100 / levaPerEuro.toDouble();
    const double rounded = std::floor(cents + 0.5 + 1e-9);
    // Rounding the magnitude and putting the sign back with copysign makes halves go away from
    // zero for negative amounts too.
    return std::copysign(rounded / 100, leva);
}

} // namespace Money
