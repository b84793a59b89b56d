#include "help/ui/layoutlimits.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace LayoutLimits {

namespace {

// Where the document has to end: before the first paragraph beyond either limit.
int cutPosition(const QTextDocument *document)
{
    int cut = -1;
    if (document->blockCount() > maximumParagraphs)
        cut = document->findBlockByNumber(maximumParagraphs).position();
    if (document->characterCount() > maximumCharacters) {
        const QTextBlock last = document->findBlock(maximumCharacters);
        // A paragraph that starts before the limit but runs past it is cut within, after
        // the long paragraphs are broken up below.
        const int at = last.position() > 0 ? last.position() : maximumCharacters;
        cut = cut < 0 ? at : std::min(cut, at);
    }
    return cut;
}

// Breaks every paragraph longer than longestParagraph before position `end`.
void breakLongParagraphs(QTextDocument *document, int end)
{
    QTextCursor cursor(document);
    for (QTextBlock block = document->begin(); block.isValid() && block.position() < end; block = block.next()) {
        while (block.length() - 1 > longestParagraph && block.position() < end) {
            // Looked at character by character: the text of a huge block is not copied.
            const int start = block.position();
            int cut = longestParagraph;
            for (int i = longestParagraph; i > longestParagraph / 2; --i) {
                if (document->characterAt(start + i - 1) == QLatin1Char(' ')) {
                    cut = i;
                    break;
                }
            }
            if (document->characterAt(start + cut - 1).isHighSurrogate())
                --cut;
            cursor.setPosition(start + cut);
            cursor.insertBlock();
            ++end;
            block = cursor.block();
        }
    }
}

} // namespace

bool fit(QTextDocument *document)
{
    QTextCursor edit(document);
    edit.beginEditBlock();
    int cut = cutPosition(document);
    breakLongParagraphs(document, cut < 0 ? document->characterCount() : cut);
    // Breaking up paragraphs adds some; look again.
    cut = cutPosition(document);
    if (cut < 0) {
        edit.endEditBlock();
        return false;
    }

    // From the end of the last paragraph kept, so that the note becomes the next one.
    QTextCursor rest(document);
    rest.setPosition(std::max(0, cut - 1));
    rest.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    rest.removeSelectedText();
    rest.movePosition(QTextCursor::End);
    QTextCharFormat note;
    note.setFontItalic(true);
    rest.insertBlock(QTextBlockFormat(), note);
    rest.insertText(QStringLiteral("Документът е твърде голям, за да бъде показан целият: "
                                   "останалата част е пропусната."),
                    note);
    edit.endEditBlock();
    return true;
}

} // namespace LayoutLimits
