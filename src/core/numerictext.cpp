#include "core/numerictext.h"

#include "core/typednumber.h"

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

// Where the whole part of `text` (after an optional sign) has group separators between groups of
// exactly three digits ("1 000", "12 345,5"), the text without them; `text` itself where it has
// none; nothing where one is misplaced ("1 00", "10 00") or stands anywhere else ("0,123 456").
std::optional<QString> withoutGrouping(QStringView text, QStringView localeSeparator)
{
    using TypedNumber::Digits;
    const QChar first = text.front();
    // A sign, whatever the locale writes for it.
    const qsizetype start = TypedNumber::isDigit(first, Digits::AnyScript)
                                    || TypedNumber::isGroupSeparator(first, localeSeparator)
                                ? 0
                                : 1;
    const std::optional<TypedNumber::WholePart> whole =
        TypedNumber::readWholePart(text.sliced(start), Digits::AnyScript, localeSeparator);
    if (!whole)
        return std::nullopt;
    const qsizetype end = start + whole->end;
    for (qsizetype i = end; i < text.size(); ++i) {
        if (TypedNumber::isGroupSeparator(text[i], localeSeparator))
            return std::nullopt;
    }
    if (!whole->grouped)
        return QString();

    QString plain = text.first(start).toString();
    for (qsizetype i = start; i < end; ++i) {
        if (TypedNumber::isDigit(text[i], Digits::AnyScript))
            plain.append(text[i]);
    }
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

Reading readingOf(QStringView text, const QLocale &locale)
{
    if (text.trimmed().isEmpty() || read(text, locale))
        return Reading::Readable;
    const QChar sign = locale.decimalPoint().at(0);
    const QChar other = sign == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    if (text.count(other) == 1 && !text.contains(sign)) {
        QString swapped = text.toString();
        swapped.replace(other, sign);
        if (read(swapped, locale))
            return Reading::OtherDecimalSign;
    }
    return Reading::NotANumber;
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
