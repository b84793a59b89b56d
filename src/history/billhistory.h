#pragma once

#include "archive/archiveentries.h"
#include "core/fileproblem.h"
#include "core/money.h"

#include <QDate>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cmath>
#include <deque>
#include <iterator>
#include <optional>

// The archive read back as the household's bills: each entry's date and the numbers of its
// summary, in date order, with the figures that compare one bill with another. Only reads;
// the archive window alone writes the archive.
namespace History {

// The numbers of a bill summary, in the order the summary gives them (the archive's own).
using Value = ArchiveEntries::Value;
inline constexpr int valueCount = ArchiveEntries::valueCount;

struct Bill
{
    QDate date;
    int line = 0; // where the entry starts in the archive text, from 1
    Money::Currency currency = Money::Currency::Lev;
    // NaN where the summary held nothing readable.
    std::array<double, valueCount> values;

    Bill() { values.fill(std::nan("")); }

    std::optional<double> value(Value which) const;
    // The amount as an amount in euro, converted for bills in leva.
    std::optional<double> euro(Value amount) const;

    // A meter was changed in the bill's period: a new reading stands below its old one. Such
    // a bill's kWh say nothing of the household's use, so it has none below (its price counts).
    bool meterChanged() const;
    // kWh of each rate: the counters' difference where both readings are there, otherwise
    // the consumption the summary gives; the total the summary's, otherwise their sum. None
    // for a bill whose meter was changed.
    std::optional<double> kwh(Money::Zone zone) const;
    std::optional<double> totalKwh() const;
    // An initial charge was billed for the rate: a quantity above nought at a price not below it.
    bool hasCharge(Money::Zone zone) const;
    // The charge was on when the bill was worked out: the summary lists a charge's quantity and
    // price whether it was on or not. Told by the rate's kWh (a charge on took its quantity off
    // the readings' difference), else by the price with VAT (it holds the charge's cost), else,
    // with neither to tell, taken as on wherever the bill has a charge.
    bool chargeApplied(Money::Zone zone) const;
};

// What the table and the export show in the kWh of a bill whose meter was changed.
QString meterChangeMark();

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

// A non-empty line that is part of no entry, kept so the user can see it: its beginning, when
// it is long, with the count of the characters left out.
struct Unrecognised
{
    int line = 0;
    QString text;
    qsizetype omitted = 0;
};

struct Totals
{
    double kwh = 0;
    double euro = 0;
    double kwhPerMonth = 0;
    double euroPerMonth = 0;
    int bills = 0;
};

// The bills of an archive, kept compactly: 16 bytes a bill and 8 for each value it holds, so
// that even an archive of the shortest entries the reader takes needs only a few times its own
// size in memory. Bills are handed out as values.
class BillList
{
public:
    qsizetype size() const { return m_bills.size(); }
    bool isEmpty() const { return m_bills.isEmpty(); }
    Bill operator[](qsizetype i) const;
    Bill first() const { return (*this)[0]; }
    Bill last() const { return (*this)[size() - 1]; }
    QDate dateAt(qsizetype i) const { return QDate::fromJulianDay(m_bills[i].day); }

    void append(const Bill &bill);
    // Into date order, entries of one date in the order they stand.
    void sortByDate();

    class const_iterator
    {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Bill;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = Bill;

        const_iterator() = default;
        const_iterator(const BillList *list, qsizetype at) : m_list(list), m_at(at) {}
        Bill operator*() const { return (*m_list)[m_at]; }
        Bill operator[](qsizetype n) const { return (*m_list)[m_at + n]; }
        const_iterator &operator++() { ++m_at; return *this; }
        const_iterator operator++(int) { const_iterator was = *this; ++m_at; return was; }
        const_iterator &operator--() { --m_at; return *this; }
        const_iterator operator--(int) { const_iterator was = *this; --m_at; return was; }
        const_iterator &operator+=(qsizetype n) { m_at += n; return *this; }
        const_iterator &operator-=(qsizetype n) { m_at -= n; return *this; }
        friend const_iterator operator+(const_iterator it, qsizetype n) { return it += n; }
        friend const_iterator operator+(qsizetype n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, qsizetype n) { return it -= n; }
        friend qsizetype operator-(const const_iterator &a, const const_iterator &b) { return a.m_at - b.m_at; }
        friend auto operator<=>(const const_iterator &a, const const_iterator &b) { return a.m_at <=> b.m_at; }
        friend bool operator==(const const_iterator &a, const const_iterator &b) { return a.m_at == b.m_at; }

    private:
        const BillList *m_list = nullptr;
        qsizetype m_at = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

private:
    struct Stored
    {
        qint32 day = 0;  // Julian day of the date
        qint32 line = 0;
        qint32 first = 0; // where its values start in m_values
        quint16 present = 0; // which of the values were read
        quint8 currency = 0;
    };
    QList<Stored> m_bills;
    std::deque<double> m_values; // grows without moving what it holds
};

// The archive read as the household's bills (the file is ArchiveFile's, the window's text an
// ArchiveDocument's, the entries' format ArchiveEntries').
struct Bills
{
    BillList bills; // oldest first; entries of one date in the order they stand
    // The first unrecognisedKept lines that are part of no entry, and how many there are in all.
    QList<Unrecognised> unrecognised;
    qsizetype unrecognisedCount = 0;
    bool utf8 = false; // the file was written in UTF-8 and read as such

    // The figures of bill i against the bills before it.
    Derived derivedAt(qsizetype i) const;

    // The twelve months up to the newest bill, and the twelve months before those.
    Totals lastTwelveMonths() const;
    Totals twelveMonthsBefore() const;
    Totals totalsBetween(QDate after, QDate upTo) const;
};

// At most this many unrecognised lines are kept, and of each at most this many characters.
inline constexpr qsizetype unrecognisedKept = 10000;
inline constexpr qsizetype unrecognisedLongest = 500;
using ArchiveEntries::largestValue;

// Reads an archive text (as the archive window shows it, or the whole file's text with its
// quotes). Tolerant of hand edits: blanks, a missing asterisk row, an entry over several
// lines, decimal points or commas. What is not an entry goes to unrecognised: so do an entry
// from which no value could be read and one with a value that is not finite or too large, and
// anything after the record's closing quote.
Bills parse(QStringView text);
// The same from the file's Windows-1251 bytes, which it reads without decoding them whole.
Bills parseCp1251(QByteArrayView bytes);
// The file's bytes: Windows-1251, or UTF-8 when they are valid UTF-8 holding Cyrillic (an
// archive saved by an editor that chose UTF-8); Bills::utf8 tells which.
Bills parseFileBytes(QByteArray bytes);

struct ReadResult
{
    Bills archive;
    bool exists = false;
    FileProblem problem; // why the file is there but cannot be read
};

// Far above any real archive, as for the archive window.
inline constexpr qint64 maximumFileSize = qint64{256} * 1024 * 1024;

// The archive file, through the program's guarded read. A missing file is an empty archive.
ReadResult readFile(const QString &path);

// A number as a user may write it: blanks anywhere, a point or a comma for decimals (the
// last one of them when both appear), nothing but ASCII.
std::optional<double> readNumber(QStringView text);


} // namespace History
