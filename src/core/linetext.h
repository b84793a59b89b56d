#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>

// The text files a person may edit by hand (the price list, the list of homes): UTF-8 with or
// without a byte-order mark, a line an older editor wrote in Windows-1251 read as such, line
// ends CR LF, LF or CR.
namespace LineText {

// A line of such a file that the reader keeps as it stands: a comment, or a line not understood.
struct KeptLine
{
    int line = 0; // from 1
    QString text; // as it stands, without its line end
    bool comment = false;

    bool operator==(const KeptLine &) const = default;
};

struct Decoded
{
    QString text;
    bool anyCp1251 = false; // some line, or all of them, were no UTF-8
};

// The text of the bytes, a leading byte-order mark left out: UTF-8 where it is valid, line by
// line, and Windows-1251 for each line that is not, so that a line an older editor wrote does
// not turn the whole file into the other code page. The line ends are the same bytes in both.
Decoded decode(QByteArrayView bytes);

// The text as the file's bytes: UTF-8, without a byte-order mark unless the text begins with
// one, which is then part of its first line (the mark written before it is read as the file's
// own and leaves it in place).
QByteArray encode(const QString &text);

// Whether the character counts as a blank around a line or a field: a space of any kind, or a
// stray byte-order mark.
bool isBlank(QChar c);

// The lines of the text, split at CR LF, LF or CR, without their ends; the part after the last
// line end is a line too (empty when the text ends with one), so line i is the file's line i + 1.
QList<QStringView> lines(QStringView text);

// Reads the lines of a file's bytes (decode, then lines): blank lines are dropped, a comment
// (a "#" first after blanks) is kept, and every other line is handed to `read` with its number,
// from 1; a line `read` answers false for is kept as not understood. Returns whether any line
// was read as Windows-1251.
bool readLines(QByteArrayView bytes, QList<KeptLine> &kept, const std::function<bool(QStringView line, int number)> &read);

// The fields of a line, split at each `separator` up to `most` of them, the last one running to
// the end of the line, separators and all.
QList<QStringView> fields(QStringView line, qsizetype most, QChar separator = u';');

// The line without blanks around it, a stray byte-order mark counting as one.
QStringView content(QStringView line);

} // namespace LineText
