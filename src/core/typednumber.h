#pragma once

#include <QChar>
#include <QStringView>
#include <QtGlobal>

#include <optional>

// The shape of a number as a user types it, shared by every reader of typed numbers (the form
// fields' NumericText and the exact Money::Decimal): digits grouped by threes with a blank
// ("1 000", "12 345,5") and a point or a comma before the decimals. Each reader keeps its own
// rules for the rest (sign, exponent, which decimal separator, how many decimals).
namespace TypedNumber {

// Which digits a reader takes: ASCII only, or a decimal digit of any script.
enum class Digits { Ascii, AnyScript };

bool isDigit(QChar c, Digits digits);

// What may stand between groups of three digits: a blank, a no-break space, a narrow no-break
// space, and `localeSeparator` where it is one character.
bool isGroupSeparator(QChar c, QStringView localeSeparator = {});

// A point or a comma: either may stand before the decimals of a typed exact number.
bool isDecimalSeparator(QChar c);

struct WholePart
{
    qsizetype end = 0;    // the first character that is neither a digit nor a group separator
    bool grouped = false; // it holds a group separator
};

// The whole part at the start of `text`: digits, which group separators may set apart into a
// first group of one to three digits and further groups of exactly three. Nothing where a
// separator is misplaced ("1 00", "10 00", "1  000", or one at the start).
std::optional<WholePart> readWholePart(QStringView text, Digits digits, QStringView localeSeparator = {});

} // namespace TypedNumber
