/*
 * Implements the character tests and the whole-part scanner shared by readers of typed numbers.
 * readWholePart walks the text once, counting the digits of the current group and checking each
 * group at the separator that ends it, and the last group after the loop.
 */
#include "core/typednumber.h"

namespace TypedNumber {

bool isDigit(QChar c, Digits digits)
{
    return digits == Digits::AnyScript ? c.isDigit() : c >= u'0' && c <= u'9';
}

bool isGroupSeparator(QChar c, QStringView localeSeparator)
{
    // 0x00A0 and 0x202F are the no-break and narrow no-break spaces; the locale's separator counts
    // only when it is one character.
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F)
           || (localeSeparator.size() == 1 && c == localeSeparator.front());
}

bool isDecimalSeparator(QChar c)
{
    return c == u'.' || c == u',';
}

std::optional<WholePart> readWholePart(QStringView text, Digits digits, QStringView localeSeparator)
{
    WholePart whole;
    qsizetype groupLength = 0;
    for (; whole.end < text.size(); ++whole.end) {
        const QChar c = text[whole.end];
        if (isDigit(c, digits)) {
            ++groupLength;
            continue;
        }
        if (!isGroupSeparator(c, localeSeparator))
            break;
        // The first group has one to three digits, every later one three.
        if (groupLength == 0 || groupLength > 3 || (whole.grouped && groupLength != 3))
            return std::nullopt;
        whole.grouped = true;
        groupLength = 0;
    }
    if (whole.grouped && groupLength != 3)
        return std::nullopt;
    return whole;
}

} // namespace TypedNumber
