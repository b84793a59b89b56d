#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// The Windows-1251 (Cyrillic) code page of the archive file, by our own table, so the
// conversion works the same whether or not the toolkit was built with ICU.
namespace Cp1251 {

// Every byte has a character: 0x98, which the code page leaves unassigned, stands for
// U+0098, as in Windows and the WHATWG encoding index, so any file reads and writes back
// byte for byte.
char16_t toUnicode(unsigned char byte);
QString decode(QByteArrayView bytes);

// Bytes 0x80 to 0xFF, for readers of other files in this code page.
const char16_t *upperHalf();

// A character the code page cannot hold (a surrogate pair counts as one) becomes "?".
QByteArray encode(QStringView text);
// How many bytes encode gives for text, without encoding it.
qsizetype encodedSize(QStringView text);

} // namespace Cp1251
