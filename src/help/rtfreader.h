#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace Rtf {

struct ReadResult
{
    // False when the bytes do not start with "{\rtf" (after optional whitespace or a UTF-8 BOM);
    // the document is then left empty.
    bool isRtf = false;
    // Empty for a well-formed file; otherwise what was wrong with it, in words for the reader of
    // the help, one line per problem. The document still holds everything that could be read.
    QString error;
    // True when reading stopped at the limits below, leaving the rest of the file unread.
    bool stopped = false;
};

// How much a reader for display wants at most; reading stops soon after the document holds more.
struct Limits
{
    int paragraphs = 0; // 0: no limit
    int characters = 0;
};

// Replaces the contents of `document` with the text, formatting, tables and PNG/JPEG pictures of
// an RTF file, for read-only display. Never fails on bad input: malformed, truncated or hostile
// files show what could be read, within bounded time and memory.
ReadResult read(const QByteArray &bytes, QTextDocument *document, Limits limits = {});

} // namespace Rtf
