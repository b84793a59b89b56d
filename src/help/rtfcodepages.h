#pragma once

#include <QString>

#include <memory>
#include <vector>

class QStringDecoder;

namespace Rtf {

// Pseudo code pages for fonts with \fcharset2: the "Symbol" font's layout (Greek, maths, arrows)
// reads as the characters it draws; other symbol fonts (Wingdings...) keep the private-use
// codes U+F020-U+F0FF that such fonts answer to.
inline constexpr int kSymbolFontCodePage = 42;
inline constexpr int kPictographFontCodePage = 0x10000 + 42;

// Code page for a font's \fcharsetN, or 0 when the charset means "the document's code page".
int codePageForCharset(int charset);

// True for the East Asian double-byte pages, where a lead byte takes the next byte with it.
bool isDoubleByteCodePage(int codePage);

// Turns bytes in a Windows or Mac code page into text. Single-byte pages use built-in tables so
// the result is the same with or without ICU; double-byte pages go through QStringDecoder when Qt
// offers one, else through Windows' own converter on Windows, and otherwise keep their character
// boundaries, showing U+FFFD for each character.
class CodePageDecoder
{
public:
    CodePageDecoder();
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;

    // Appends the text of bytes[0..size) to out; C0 control characters other than tab are dropped.
    void decode(int codePage, const char *bytes, qsizetype size, QString &out);

private:
    struct Named
    {
        int codePage = 0;
        std::unique_ptr<QStringDecoder> decoder; // null when Qt has no converter for the page
    };
    QStringDecoder *decoderFor(int codePage);
    void decodeDoubleByteFallback(int codePage, const char *bytes, qsizetype size, QString &out);

    std::vector<Named> m_named;
};

} // namespace Rtf
