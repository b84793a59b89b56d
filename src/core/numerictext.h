#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// How a field text becomes a number and a number becomes a field text, by the user's
// regional settings.
namespace NumericText {

// The user's locale (Qt's default, which is the system locale unless a program sets
// another); where none is chosen (the C or POSIX locale) Bulgarian rules apply.
QLocale userLocale();

// Blanks around the number are ignored; sign, decimal separator, digit grouping and an
// exponent are accepted. Groups of exactly three digits may be set apart by a blank, a no-break
// space, a narrow no-break space or the locale's group separator ("1 000", "12 345,5"). Empty
// text, any other character, a misplaced group separator ("1 00"), and values that are not
// finite or lie outside the double range give no value.
std::optional<double> read(QStringView text, const QLocale &locale);
std::optional<double> read(QStringView text);

// Why a text typed as a number gives none: NotANumber, or OtherDecimalSign where it would read
// with the locale's decimal sign in place of the other one ("0.2" where the comma is the sign).
// Blank text and a text that reads are Readable: a field not filled in yet is no mistake.
enum class Reading { Readable, OtherDecimalSign, NotANumber };
Reading readingOf(QStringView text, const QLocale &locale);

// At most 15 significant digits in the shortest form, without grouping; exponent form
// ("1E+15", "1E-05") below 1E-4 and from 1E+15 on. Only `locale` decides the separators, never
// the C library's locale.
QString write(double value, const QLocale &locale);
QString write(double value);

} // namespace NumericText
