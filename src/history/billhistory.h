#pragma once

#include <QDate>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cmath>
#include <optional>

// The archive read back as the household's bills: each entry's date and the numbers of its
// summary, in date order, with the figures that compare one bill with another. Only reads;
// the archive window alone writes the archive.
namespace History {

// The numbers of a bill summary, in the order the summary gives them.
enum class Value {
    DayNew,
    DayOld,
    NightNew,
    NightOld,
    DayKwh,
    DayPrice,
    NightKwh,
    NightPrice,
    DayChargeKwh,
    DayChargePrice,
    NightChargeKwh,
    NightChargePrice,
    TotalKwh,
    PriceWithVat,
    Difference,
    Paid,
};
inline constexpr int valueCount = int(Value::Paid) + 1;

enum class Currency { Lev, Euro };

// Leva were the currency of every bill dated before 1 January 2026.
QDate euroChangeover();
inline constexpr double levaPerEuro = 1.95583;

// Leva to euro, rounded to the cent, halves away from zero.
double levaToEuro(double leva);

struct Bill
{
    QDate date;
    int line = 0; // where the entry starts in the archive text, from 1
    Currency currency = Currency::Lev;
    // NaN where the summary held nothing readable.
    std::array<double, valueCount> values;

    Bill() { values.fill(std::nan("")); }

    std::optional<double> value(Value which) const;
    // The amount as an amount in euro, converted for bills in leva.
    std::optional<double> euro(Value amount) const;

    // kWh of each rate: the counters' difference where both readings are there, otherwise
    // the consumption the summary gives; the total the summary's, otherwise their sum.
    std::optional<double> dayKwh() const;
    std::optional<double> nightKwh() const;
    std::optional<double> totalKwh() const;
    // An initial charge was billed for the rate: a quantity other than nought with its price.
    bool hasDayCharge() const;
    bool hasNightCharge() const;
};

// Figures that compare a bill with others of the archive.
struct Derived
{
    std::optional<int> days; // since the previous bill
    std::optional<double> dayPerDay;
    std::optional<double> nightPerDay;
    std::optional<double> totalPerDay;
    std::optional<double> changeFromPrevious; // total kWh, per cent
    std::optional<double> changeFromYearBefore; // total kWh against the bill nearest a year earlier, per cent
    std::optional<double> nightShare; // per cent of the day and night kWh
};

// A non-empty line that is part of no entry, kept so the user can see it.
struct Unrecognised
{
    int line = 0;
    QString text;
};

struct Totals
{
    double kwh = 0;
    double euro = 0;
    double kwhPerMonth = 0;
    double euroPerMonth = 0;
    int bills = 0;
};

struct Archive
{
    QList<Bill> bills; // oldest first; entries of one date in the order they stand
    QList<Derived> derived; // one for each bill
    QList<Unrecognised> unrecognised;

    // The twelve months up to the newest bill, and the twelve months before those.
    Totals lastTwelveMonths() const;
    Totals twelveMonthsBefore() const;
    Totals totalsBetween(QDate after, QDate upTo) const;
};

// Reads an archive text (as the archive window shows it, or the whole file's text with its
// quotes). Tolerant of hand edits: blanks, a missing asterisk row, an entry over several
// lines, decimal points or commas. What is not an entry goes to unrecognised.
Archive parse(QStringView text);
// The same from the file's Windows-1251 bytes, which it reads without decoding them whole.
Archive parseCp1251(QByteArrayView bytes);

struct ReadResult
{
    Archive archive;
    bool exists = false;
    QString error; // Bulgarian, when the file is there but cannot be read
};

// The archive file, decoded from Windows-1251. A missing file is an empty archive.
ReadResult readFile(const QString &path);

// A number as a user may write it: blanks anywhere, a point or a comma for decimals (the
// last one of them when both appear), nothing but ASCII.
std::optional<double> readNumber(QStringView text);

// The year of an entry: two digits mean 1970 to 2069, as POSIX reads them.
int fullYear(int year);

} // namespace History
