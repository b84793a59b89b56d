/*
 * Reads and writes the archive's single quoted record in Windows-1251. quotedRecord finds the text
 * between the opening and closing quotes. parse takes that text, or else the first unquoted value,
 * and decodes it, noting whether a rewrite would lose anything. isUtf8 spots an editor's UTF-8
 * file, which parseUtf8 recodes through fromUtf8 before parsing. serialise writes the text back
 * quoted, in pieces of 2^20 characters, and serialisedSize gives how many bytes that makes.
 */
#include "archive/archivefile.h"

#include "core/cp1251.h"

#include <QUtf8StringView>

#include <algorithm>

namespace ArchiveFile {

namespace {

bool isBlank(char byte)
{
    return byte == ' ' || byte == '\t';
}

bool isLineEnd(char byte)
{
    return byte == '\r' || byte == '\n';
}

} // namespace

Quoted quotedRecord(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size && isBlank(bytes[start]))
        ++start;
    if (start == size || bytes[start] != '"')
        return {};
    const QByteArrayView rest = bytes.sliced(start + 1);
    const qsizetype close = rest.indexOf('"');
    // Without a closing quote, the text runs to the end of the file and nothing follows it.
    if (close < 0)
        return {true, false, rest, {}, start + 1};
    return {true, true, rest.first(close), rest.sliced(close + 1), start + 1};
}

Record parse(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    while (start < size && isBlank(bytes[start]))
        ++start;

    if (const Quoted record = quotedRecord(bytes); record.quoted) {
        // Only the CR LF that serialise writes may follow the closing quote: "\r\n" leaves the
        // record whole, "\r\n\r\n" does not.
        const bool whole = record.closed && (record.after.isEmpty() || record.after == QByteArrayView("\r\n"));
        return {Cp1251::decode(record.text), whole};
    }

    qsizetype end = start;
    while (end < size && bytes[end] != ',' && !isLineEnd(bytes[end]))
        ++end;
    // Whole only when the value stopped at the end of the file, or at a line end followed by
    // nothing but blanks and line ends: "abc\r\n" is whole, "abc,def" and "abc\r\ndef" are not.
    bool whole = end == size || bytes[end] != ',';
    for (qsizetype i = end; whole && i < size; ++i)
        whole = isLineEnd(bytes[i]) || isBlank(bytes[i]);
    qsizetype last = end;
    while (last > start && isBlank(bytes[last - 1]))
        --last;
    return {Cp1251::decode(bytes.sliced(start, last - start)), whole};
}

namespace {

const QByteArrayView byteOrderMark("\xEF\xBB\xBF");

} // namespace

bool isUtf8(QByteArrayView bytes)
{
    const bool marked = bytes.startsWith(byteOrderMark);
    const bool beyondAscii
        = std::any_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    // Pure ASCII reads the same in both codes, so it is taken as Windows-1251, and bytes that are
    // not valid UTF-8 cannot be an editor's UTF-8.
    if (!beyondAscii || !QUtf8StringView(bytes).isValidUtf8())
        return false;
    if (marked)
        return true;
    // Without a mark, valid UTF-8 counts only when it decodes to at least one Cyrillic letter
    // (U+0400 to U+04FF).
    const QString text = QString::fromUtf8(bytes);
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

QByteArray fromUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(byteOrderMark.size());
    return Cp1251::encode(QString::fromUtf8(bytes));
}

Record parseUtf8(QByteArrayView bytes)
{
    Record record = parse(fromUtf8(bytes));
    record.whole = false;
    record.utf8 = true;
    return record;
}

void serialise(QStringView text, const std::function<bool(QByteArrayView piece)> &write)
{
    // Encoded a piece at a time. Only U+0022 encodes to 0x22, so replacing the byte replaces
    // exactly the quotes.
    constexpr qsizetype piece = qsizetype{1} << 20;
    // A failed write ends serialisation at once, so the closing quote and CR LF are never written.
    if (!write("\""))
        return;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype to = std::min(text.size(), from + piece);
        // A surrogate pair stays whole: the code page turns it into one "?".
        if (to < text.size() && text[to - 1].isHighSurrogate())
            --to;
        QByteArray body = Cp1251::encode(text.sliced(from, to - from));
        body.replace('"', '\x94');
        if (!write(body))
            return;
        from = to;
    }
    write("\"\r\n");
}

qint64 serialisedSize(QStringView text)
{
    // The two quotes and the CR LF add four bytes to the encoded text.
    return Cp1251::encodedSize(text) + 4;
}

QByteArray serialise(QStringView text)
{
    QByteArray bytes;
    bytes.reserve(serialisedSize(text));
    serialise(text, [&bytes](QByteArrayView piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

} // namespace ArchiveFile
