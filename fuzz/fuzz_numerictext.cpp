// Reads arbitrary text as a number; whatever reads must write and read back to a finite value.
#include "core/numerictext.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(QStringView text, const QLocale &locale)
{
    // Text the reader rejects is no failure; only accepted values go on to be checked.
    const std::optional<double> value = NumericText::read(text, locale);
    if (!value)
        return;
    // std::abort is how the fuzzer is told of a failure, so an accepted infinity or NaN counts as
    // one.
    if (!std::isfinite(*value))
        std::abort();
    const QString written = NumericText::write(*value, locale);
    const std::optional<double> again = NumericText::read(written, locale);
    // The value read back is not compared with the first, only required to be read and finite.
    if (!again || !std::isfinite(*again))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Static, so both locales are built once and reused for every input.
    static const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // The same text goes through both locales, whose number formats differ.
    check(text, bulgarian);
    check(text, english);
    return 0;
}
