/*
 * Turns a hand-edited file's bytes into text and lines, and text back into bytes. decode tries
 * UTF-8 on the whole file first, and only when that fails decodes line by line with a Windows-1251
 * fallback. lines splits the result, and readLines chains both, sorting each line into dropped,
 * kept or handed to the callback. lines, fields and content return views into the text they are
 * given, so that text must outlive them.
 */
#include "core/linetext.h"

#include "core/cp1251.h"

#include <QStringDecoder>

namespace LineText {

namespace {

const QByteArrayView byteOrderMark("\xEF\xBB\xBF");
constexpr char16_t zeroWidthNoBreakSpace = 0xFEFF; // a byte-order mark inside the text

// ConvertInitialBom keeps a leading mark as U+FEFF in the text instead of dropping it, so a second
// mark after the one decode strips survives.
QString utf8Text(QByteArrayView bytes, bool &valid)
{
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    valid = !utf8.hasError();
    return text;
}

} // namespace

Decoded decode(QByteArrayView bytes)
{
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(byteOrderMark.size());
    Decoded result;
    bool valid = false;
    result.text = utf8Text(bytes, valid);
    result.anyCp1251 = !valid;
    if (valid)
        return result;
    // CR and LF are the same bytes in both encodings, so they are copied as they stand, and lines
    // still sees CR LF as one end.
    result.text.clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype stop = start;
        while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n')
            ++stop;
        const QByteArrayView line = bytes.sliced(start, stop - start);
        const QString lineText = utf8Text(line, valid);
        result.text += valid ? lineText : Cp1251::decode(line);
        if (stop < bytes.size())
            result.text += QLatin1Char(bytes[stop]);
        start = stop + 1;
    }
    return result;
}

QByteArray encode(const QString &text)
{
    // A text starting with U+FEFF gets a mark plus its own encoded U+FEFF. decode strips the
    // first, and the text comes back unchanged.
    if (text.startsWith(zeroWidthNoBreakSpace))
        return byteOrderMark.toByteArray() + text.toUtf8();
    return text.toUtf8();
}

bool isBlank(QChar c)
{
    return c.isSpace() || c == zeroWidthNoBreakSpace;
}

QList<QStringView> lines(QStringView text)
{
    QList<QStringView> result;
    qsizetype start = 0;
    while (true) {
        qsizetype stop = start;
        while (stop < text.size() && text[stop] != u'\r' && text[stop] != u'\n')
            ++stop;
        result.append(text.sliced(start, stop - start));
        if (stop == text.size())
            break;
        // CR LF counts as one end: "a\r\nb\n" gives "a", "b" and a final empty line, and empty
        // text gives one empty line.
        start = stop + (text[stop] == u'\r' && stop + 1 < text.size() && text[stop + 1] == u'\n' ? 2 : 1);
    }
    return result;
}

bool readLines(QByteArrayView bytes, QList<KeptLine> &kept, const std::function<bool(QStringView line, int number)> &read)
{
    const Decoded text = decode(bytes);
    int number = 0;
    for (const QStringView line : lines(text.text)) {
        ++number;
        const QStringView inside = content(line);
        if (inside.isEmpty())
            continue;
        const bool comment = inside.startsWith(u'#');
        if (comment || !read(line, number))
            kept.append({number, line.toString(), comment});
    }
    return text.anyCp1251;
}

QList<QStringView> fields(QStringView line, qsizetype most, QChar separator)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    // Stops one short of most so that the last field takes the rest: "a;b;c;d" with most 3 gives
    // "a", "b" and "c;d"; most 1 or less gives the whole line.
    while (parts.size() + 1 < most) {
        const qsizetype stop = line.indexOf(separator, start);
        if (stop < 0)
            break;
        parts.append(line.sliced(start, stop - start));
        start = stop + 1;
    }
    parts.append(line.sliced(start));
    return parts;
}

QStringView content(QStringView line)
{
    while (!line.isEmpty() && isBlank(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && isBlank(line.back()))
        line.chop(1);
    return line;
}

} // namespace LineText
