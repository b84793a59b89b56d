#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>

#include <array>
#include <cmath>
#include <optional>

// The entries of the archive, both ways: the one table of the fixed texts a bill summary
// writes before each of its values, used by the summary that writes them and by the reader
// that finds the values again in a hand-edited archive.
namespace ArchiveEntries {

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

// The fixed text written before each value, blanks and separators included, exactly as the
// archive has always held them: "  дневна-н. ", "  дневна-ст. ", " --  нощна-н. ", ...
QStringView writtenLabel(Value value);

// A value this large or larger is beyond what the program shows exactly: the entry holding
// it is no bill.
inline constexpr double largestValue = 1e15;

// One dated entry as read: NaN where the summary held nothing readable.
struct Entry
{
    QDate date;
    int line = 0; // where it starts in the text, from 1
    std::array<double, valueCount> values;

    Entry() { values.fill(std::nan("")); }
};

// What the reader finds, in the order it stands.
class Sink
{
public:
    virtual ~Sink() = default;
    virtual void entry(const Entry &entry) = 0;
    // A non-blank line that is part of no entry.
    virtual void unrecognised(int line, QByteArrayView text) = 0;
};

// Reads an archive text in Windows-1251: the file's bytes with the record's quotes (what
// follows the closing quote is all unrecognised), or the text alone. Tolerant of hand edits:
// blanks, a missing asterisk row, an entry over several lines, decimal points or commas, a
// Latin or Cyrillic "x", dates with points, slashes or dashes and two-digit years. An entry
// from which no value can be read, or with a value that is not finite or too large, is
// unrecognised. Time linear in the text.
void read(QByteArrayView bytes, Sink &sink);

// A number as a user may write it: blanks anywhere, a point or a comma for decimals (the
// last one of them when both appear), nothing but ASCII.
std::optional<double> readNumber(QByteArrayView text);

// The year of an entry: two digits mean 1970 to 2069, as POSIX reads them.
int fullYear(int year);

} // namespace ArchiveEntries
