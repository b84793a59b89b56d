#include "archive/archiveentries.h"

#include "archive/archivefile.h"
#include "core/cp1251.h"

#include <QByteArray>

#include <charconv>

namespace ArchiveEntries {

namespace {

// The fixed texts as the summary writes them; the reader compares them without blanks, in
// lower case and without the separator "--" that ends the value before them.
constexpr std::u16string_view written[valueCount] = {
    u"  дневна-н. ",       u"  дневна-ст. ", u" --  нощна-н. ",   u"  нощна-ст. ",
    u" --  разлика-дн. ",  u" X ",           u"  разлика-нощ. ",  u" X ",
    u" --  Нач.такса-дн. ", u" X ",          u" Нач.такса-нощ. ", u" X ",
    u" --Общо квтч.:  ",   u"  Цена с ДДС :", u" --Разлика: ",     u" Платено: ",
};

// Blanks in Windows-1251: ASCII white space and the no-break space.
inline bool isBlank(char byte)
{
    const auto u = static_cast<unsigned char>(byte);
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0xA0;
}

inline char lower(char byte)
{
    const auto u = static_cast<unsigned char>(byte);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDF))
        return char(u + 0x20);
    if (u == 0xA8) // Ё
        return char(0xB8);
    return byte;
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first);
}

// The written labels without their blanks and separators, lower case, in Windows-1251. "x"
// stands for the multiplication sign, typed as a Latin or a Cyrillic letter.
const std::array<QByteArray, valueCount> &readLabels()
{
    static const std::array<QByteArray, valueCount> encoded = [] {
        std::array<QByteArray, valueCount> result;
        for (int i = 0; i < valueCount; ++i) {
            QByteArray label;
            for (const char c : Cp1251::encode(QStringView(written[i].data(), qsizetype(written[i].size())))) {
                if (!isBlank(c))
                    label += lower(c);
            }
            if (label.startsWith("--"))
                label.remove(0, 2);
            result[i] = label;
        }
        return result;
    }();
    return encoded;
}

constexpr char cyrillicSmallHa = char(0xF5); // "х" in Windows-1251

// "05 3  2025 |": day, month and year as typed, then the bar. Gives where the summary starts.
std::optional<qsizetype> readHead(QByteArrayView line, QDate &date)
{
    qsizetype at = 0;
    const qsizetype size = line.size();
    const auto skipBlanks = [&] {
        while (at < size && isBlank(line[at]))
            ++at;
    };
    const auto number = [&](int maxDigits) -> std::optional<int> {
        int value = 0;
        int digits = 0;
        while (at < size && line[at] >= '0' && line[at] <= '9') {
            if (++digits > maxDigits)
                return std::nullopt;
            value = value * 10 + (line[at] - '0');
            ++at;
        }
        if (digits == 0)
            return std::nullopt;
        return value;
    };
    // Between day, month and year: blanks, or a point, slash or dash as hands write dates.
    const auto separator = [&] {
        const qsizetype before = at;
        skipBlanks();
        if (at < size && (line[at] == '.' || line[at] == '/' || line[at] == '-')) {
            ++at;
            skipBlanks();
        }
        return at > before;
    };
    skipBlanks();
    const std::optional<int> day = number(2);
    if (!day || !separator())
        return std::nullopt;
    const std::optional<int> month = number(2);
    if (!month || !separator())
        return std::nullopt;
    const qsizetype yearStart = at;
    const std::optional<int> year = number(4);
    if (!year)
        return std::nullopt;
    const int yearDigits = int(at - yearStart);
    skipBlanks();
    if (at >= size || line[at] != '|')
        return std::nullopt;
    date = QDate(yearDigits <= 2 ? fullYear(*year) : *year, *month, *day);
    return at + 1;
}

bool endsWithAsterisk(QByteArrayView text)
{
    const QByteArrayView rest = trimmed(text);
    return !rest.isEmpty() && rest.back() == '*';
}

bool mentionsPaid(QByteArrayView text)
{
    static const QByteArray paid = Cp1251::encode(u"латено");
    const qsizetype length = paid.size();
    for (qsizetype i = 0; i + length <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < length && lower(text[i + k]) == paid[k])
            ++k;
        if (k == length)
            return true;
    }
    return false;
}

qsizetype findLabel(QByteArrayView compact, const QByteArray &label, qsizetype from)
{
    if (label == "x") {
        for (qsizetype i = from; i < compact.size(); ++i) {
            if (compact[i] == 'x' || compact[i] == cyrillicSmallHa)
                return i;
        }
        return -1;
    }
    return compact.indexOf(label, from);
}

std::optional<double> readNumberBytes(QByteArrayView text)
{
    // Longer texts are no number a bill holds.
    constexpr qsizetype longest = 64;
    std::array<char, longest> digits{};
    qsizetype size = 0;
    qsizetype separator = -1;
    for (char c : text) {
        if (isBlank(c))
            continue;
        if (static_cast<unsigned char>(c) >= 0x80 || size == longest)
            return std::nullopt;
        if (c == '.' || c == ',')
            separator = size;
        digits[size++] = c;
    }
    if (size == 0)
        return std::nullopt;
    // The last point or comma is the decimal separator, any other one groups digits.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (i == separator)
            digits[kept++] = '.';
        else if (digits[i] != '.' && digits[i] != ',')
            digits[kept++] = digits[i];
    }
    const char *begin = digits.data();
    const char *end = begin + kept;
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0;
    const auto [stop, error] = std::from_chars(begin, end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Fills the entry's values from a summary; false when no value can be read from it, or one
// is beyond what the program shows exactly.
bool readSummary(QByteArrayView summary, Entry &entry, QByteArray &compact)
{
    compact.resize(summary.size());
    char *out = compact.data();
    for (char c : summary) {
        if (!isBlank(c))
            *out++ = lower(c);
    }
    const QByteArrayView text(compact.constData(), out - compact.constData());

    const std::array<QByteArray, valueCount> &fixed = readLabels();
    std::array<qsizetype, valueCount> starts{};
    std::array<qsizetype, valueCount> ends{};
    qsizetype cursor = 0;
    int found = 0;
    for (int i = 0; i < valueCount; ++i) {
        const qsizetype at = findLabel(text, fixed[i], cursor);
        if (at < 0) {
            starts[i] = -1;
            continue;
        }
        starts[i] = at;
        ends[i] = at + fixed[i].size();
        cursor = ends[i];
        ++found;
    }
    if (found == 0)
        return false;

    bool anyValue = false;
    for (int i = 0; i < valueCount; ++i) {
        if (starts[i] < 0)
            continue;
        qsizetype end = text.size();
        for (int next = i + 1; next < valueCount; ++next) {
            if (starts[next] >= 0) {
                end = starts[next];
                break;
            }
        }
        QByteArrayView value = text.sliced(ends[i], end - ends[i]);
        if (value.endsWith("--"))
            value.chop(2);
        if (const std::optional<double> number = readNumberBytes(value)) {
            // Beyond what the program shows exactly: nonsense, not a bill.
            if (!(std::abs(*number) < largestValue))
                return false;
            entry.values[i] = *number;
            anyValue = true;
        }
    }
    return anyValue;
}

struct Line
{
    QByteArrayView text;
    qsizetype next = -1; // where the following line starts; -1 after the last one
};

// The line starting at from: up to CR LF, CR or LF.
Line lineAt(QByteArrayView text, qsizetype from)
{
    const char *const begin = text.data() + from;
    const char *const end = text.data() + text.size();
    const char *stop = begin;
    while (stop < end && *stop != '\r' && *stop != '\n')
        ++stop;
    Line line{QByteArrayView(begin, stop - begin)};
    if (stop < end)
        line.next = (stop - text.data()) + ((stop + 1 < end && stop[0] == '\r' && stop[1] == '\n') ? 2 : 1);
    return line;
}

void readLines(QByteArrayView text, int firstLine, bool unrecognisedOnly, Sink &sink)
{
    QByteArray compact; // one buffer for every entry
    QByteArray joinedText;
    qsizetype at = 0;
    int number = firstLine;
    while (at >= 0) {
        const Line line = lineAt(text, at);
        QDate date;
        const std::optional<qsizetype> summaryStart = unrecognisedOnly ? std::nullopt : readHead(line.text, date);
        if (!summaryStart) {
            if (!trimmed(line.text).isEmpty())
                sink.unrecognised(number, line.text);
            at = line.next;
            ++number;
            continue;
        }
        // An entry broken over lines goes on until its asterisks, a blank line or the next
        // entry; once it has its amount paid, only a line of asterisks still belongs to it.
        // Each line is looked at once: the joined text is never searched again.
        const QByteArrayView head = line.text.sliced(*summaryStart);
        bool asterisks = endsWithAsterisk(head);
        bool paid = mentionsPaid(head);
        bool joined = false;
        qsizetype end = line.next;
        int last = number;
        while (!asterisks && end >= 0) {
            const Line next = lineAt(text, end);
            QDate ignored;
            if (trimmed(next.text).isEmpty() || readHead(next.text, ignored))
                break;
            const bool nextAsterisks = endsWithAsterisk(next.text);
            if (paid && !nextAsterisks)
                break;
            if (!joined)
                joinedText = head.toByteArray();
            joined = true;
            joinedText += ' ';
            joinedText += next.text;
            asterisks = nextAsterisks;
            paid = paid || mentionsPaid(next.text);
            end = next.next;
            ++last;
        }
        QByteArrayView summary = trimmed(joined ? QByteArrayView(joinedText) : head);
        while (!summary.isEmpty() && summary.back() == '*')
            summary.chop(1);

        Entry entry;
        entry.line = number;
        entry.date = date;
        if (date.isValid() && readSummary(summary, entry, compact)) {
            sink.entry(entry);
        } else {
            qsizetype from = at;
            for (int k = number; k <= last; ++k) {
                const Line refused = lineAt(text, from);
                if (!trimmed(refused.text).isEmpty())
                    sink.unrecognised(k, refused.text);
                from = refused.next;
            }
        }
        at = end;
        number = last + 1;
    }
}

int lineCount(QByteArrayView text)
{
    int lines = 0;
    for (qsizetype at = 0; at >= 0; at = lineAt(text, at).next)
        ++lines;
    return lines;
}

} // namespace

QStringView writtenLabel(Value value)
{
    const std::u16string_view text = written[int(value)];
    return QStringView(text.data(), qsizetype(text.size()));
}

void read(QByteArrayView bytes, Sink &sink)
{
    // The record's quotes are no part of it, and what follows the closing quote is not either.
    const ArchiveFile::Quoted record = ArchiveFile::quotedRecord(bytes);
    if (!record.quoted) {
        readLines(bytes, 1, false, sink);
        return;
    }
    readLines(record.text, 1, false, sink);
    if (record.closed && !trimmed(record.after).isEmpty())
        readLines(record.after, lineCount(bytes.first(record.textStart + record.text.size())), true, sink);
}

std::optional<double> readNumber(QByteArrayView text)
{
    return readNumberBytes(text);
}

int fullYear(int year)
{
    if (year >= 100)
        return year;
    return year < 70 ? 2000 + year : 1900 + year;
}

} // namespace ArchiveEntries
