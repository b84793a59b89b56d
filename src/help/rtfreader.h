#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QTextDocument;

namespace Rtf {

// What can be wrong with a file that is RTF; the help window puts each into words.
enum class Problem {
    GroupsLeftOpen,   // the file ends before all its groups are closed: perhaps cut short
    ExtraClosingBrace, // more closing braces than opening ones
    NestedTooDeep,    // groups nested deeper than maximumDepth, read as one level
    BinaryPastEnd,    // binary data that runs past the end of the file
    PictureTooLarge,  // pictures too large to show, left out
};

// Groups nested deeper than this are read as one level.
inline constexpr int maximumDepth = 1024;

struct ReadResult
{
    // False when the bytes do not start with "{\rtf" (after optional whitespace or a UTF-8 BOM);
    // the document is then left empty.
    bool isRtf = false;
    // Empty for a well-formed file; otherwise what was wrong with it, in the order above. The
    // document still holds everything that could be read.
    QList<Problem> problems;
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
