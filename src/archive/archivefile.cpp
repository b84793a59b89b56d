#include "archive/archivefile.h"

#include "core/cp1251.h"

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
        const bool whole = record.closed && (record.after.isEmpty() || record.after == QByteArrayView("\r\n"));
        return {Cp1251::decode(record.text), whole};
    }

    qsizetype end = start;
    while (end < size && bytes[end] != ',' && !isLineEnd(bytes[end]))
        ++end;
    bool whole = end == size || bytes[end] != ',';
    for (qsizetype i = end; whole && i < size; ++i)
        whole = isLineEnd(bytes[i]) || isBlank(bytes[i]);
    qsizetype last = end;
    while (last > start && isBlank(bytes[last - 1]))
        --last;
    return {Cp1251::decode(bytes.sliced(start, last - start)), whole};
}

QByteArray serialise(QStringView text)
{
    // Only U+0022 encodes to 0x22, so replacing the byte replaces exactly the quotes.
    QByteArray body = Cp1251::encode(text);
    body.replace('"', '\x94');
    QByteArray bytes;
    bytes.reserve(body.size() + 4);
    bytes.append('"').append(body).append('"').append("\r\n");
    return bytes;
}

} // namespace ArchiveFile
