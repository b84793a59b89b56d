#include "core/numerictext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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

std::optional<double> read(QStringView text, const QLocale &locale)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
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
    char buffer[32];
    int length = std::snprintf(buffer, sizeof buffer, "%.15G", value);
    // Rounding the largest doubles up to 15 digits leaves the double range, so round them down.
    if (std::strcmp(buffer + (value < 0 ? 1 : 0), "1.79769313486232E+308") == 0)
        length = std::snprintf(buffer, sizeof buffer, "%s1.79769313486231E+308", value < 0 ? "-" : "");
    QString written = QString::fromLatin1(buffer, length);

    const QString decimalPoint = locale.decimalPoint();
    if (decimalPoint != u".")
        written.replace(u'.', decimalPoint);
    const QString minus = locale.negativeSign();
    if (minus != u"-" && written.startsWith(u'-'))
        written.replace(0, 1, minus);
    return written;
}

QString write(double value)
{
    return write(value, userLocale());
}

} // namespace NumericText
