#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>

namespace Rtf {

// Character properties as RTF keeps them; plain data (the link an implicitly shared string) so
// the group stack copies cheaply.
struct CharStyle
{
    int font = -1;       // \fN, -1 while no font is chosen
    int colour = 0;      // \cfN into the colour table, 0 = automatic
    int background = 0;  // \highlightN, \cbN, \chcbpatN, 0 = none
    int halfPoints = 24; // \fsN
    std::int8_t vertical = 0; // -1 subscript, +1 superscript
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool caps = false;
    bool smallCaps = false;
    QString link; // a hyperlink's target: "#name" for a bookmark of the document

    bool operator==(const CharStyle &) const = default;
};

enum class Alignment : std::uint8_t { Left, Right, Centre, Justify };

// Paragraph properties; lengths in twips as written.
struct ParagraphStyle
{
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // \slN: >0 at least, <0 exactly, 0 automatic
    int tableLevel = 0;  // \itapN
    Alignment alignment = Alignment::Left;
    bool lineMultiple = false; // \slmult1: lineSpacing is in 240ths of a line
    bool inTable = false;      // \intbl

    bool operator==(const ParagraphStyle &) const = default;
};

// The font and colour tables the file declares; the reader fills them, the builder looks them up.
struct StyleTables
{
    QHash<int, QString> fontFamilies; // only fonts worth naming (not Symbol-charset ones)
    QList<QColor> colours;            // invalid colour = "automatic" entry
};

} // namespace Rtf
