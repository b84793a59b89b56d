#include "core/numerictext.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace NumericText {

QLocale userLocale()
{
    QLocale locale;
    if (locale.language() == QLocale::C) {
        static const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
        return bulgarian;
    }
    return locale;
}

namespace {

// A blank, a no-break space, a narrow no-break space or the locale's own group separator.
bool isGroupSeparator(QChar c, QStringView localeSeparator)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F)
           || (localeSeparator.size() == 1 && c == localeSeparator.front());
}

// Where the whole part of `text` (after an optional sign) has group separators between groups of
// exactly three digits ("1 000", "12 345,5"), the text without them; `text` itself where it has
// none; nothing where one is misplaced ("1 00", "10 00") or stands anywhere else ("0,123 456").
std::optional<QString> withoutGrouping(QStringView text, QStringView localeSeparator)
{
    qsizetype start = 0;
    if (!text.front().isDigit() && !isGroupSeparator(text.front(), localeSeparator))
        start = 1; // a sign, whatever the locale writes for it
    qsizetype end = start;
    bool grouped = false;
    while (end < text.size() && (text[end].isDigit() || isGroupSeparator(text[end], localeSeparator))) {
        grouped = grouped || !text[end].isDigit();
        ++end;
    }
    for (qsizetype i = end; i < text.size(); ++i) {
        if (isGroupSeparator(text[i], localeSeparator))
            return std::nullopt;
    }
    if (!grouped)
        return QString();

    QString plain = text.first(start).toString();
    qsizetype groupLength = 0;
    bool firstGroup = true;
    for (qsizetype i = start; i < end; ++i) {
        if (text[i].isDigit()) {
            plain.append(text[i]);
            ++groupLength;
            continue;
        }
        if (groupLength == 0 || groupLength > 3 || (!firstGroup && groupLength != 3))
            return std::nullopt;
        firstGroup = false;
        groupLength = 0;
    }
    if (groupLength != 3)
        return std::nullopt;
    plain.append(text.sliced(end));
    return plain;
}

} // namespace

std::optional<double> read(QStringView text, const QLocale &locale)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Qt's own grouping rules would miss "1 000" (Bulgarian groups only from five digits on), so
    // the grouping is taken out here and Qt sees none.
    const std::optional<QString> plain = withoutGrouping(trimmed, locale.groupSeparator());
    if (!plain)
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(plain->isEmpty() ? trimmed : QStringView(*plain), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> read(QStringView text)
{
    return read(text, userLocale());
}

QString write(double value, const QLocale &locale)
{
    if (value == 0.0)
        value = 0.0; // no "-0"
    // std::to_chars follows no C locale, so the separators below always find a point to replace.
    char buffer[40];
    auto [last, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    Q_ASSERT(error == std::errc());
    // Rounding the largest doubles up to 15 digits leaves the double range, so round them down.
    const std::string_view largest = "1.79769313486232e+308";
    const std::string_view written(buffer, std::size_t(last - buffer));
    if (written.substr(value < 0 ? 1 : 0) == largest)
        last = std::to_chars(buffer, buffer + sizeof buffer, std::copysign(1.79769313486231e308, value),
                             std::chars_format::general, 15)
                   .ptr;
    QString text = QString::fromLatin1(buffer, last - buffer).toUpper();

    const QString decimalPoint = locale.decimalPoint();
    if (decimalPoint != u".")
        text.replace(u'.', decimalPoint);
    const QString minus = locale.negativeSign();
    if (minus != u"-" && text.startsWith(u'-'))
        text.replace(0, 1, minus);
    return text;
}

QString write(double value)
{
    return write(value, userLocale());
}

} // namespace NumericText
