#pragma once

#include <QColor>
#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>

#include <cstdint>
#include <vector>

class QImage;
class QTextBlockFormat;
class QTextDocument;
class QTextTable;

namespace rtf {

// Character properties as RTF keeps them; plain data so the group stack copies cheaply.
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

// The font and colour tables the file declares; the reader fills them, the writer looks them up.
struct StyleTables
{
    QHash<int, QString> fontFamilies; // only fonts worth naming (not Symbol-charset ones)
    QList<QColor> colours;            // invalid colour = "automatic" entry
};

// How a paragraph ends, which decides where it goes.
enum class Break : std::uint8_t { Paragraph, Cell, NestedCell, Row, NestedRow };

// Collects one paragraph at a time and writes it into a QTextDocument, into the body or into
// the current table cell; text is inserted in runs, one per change of character style.
class Writer
{
public:
    Writer(QTextDocument *document, const StyleTables &tables);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void addText(QStringView text, const CharStyle &style);
    void addImage(const QImage &image, QSizeF displaySize);
    void endParagraph(const ParagraphStyle &paragraph, const CharStyle &style, Break kind);
    void finish(const ParagraphStyle &paragraph, const CharStyle &style);

    // Row definition: \trowd starts one, \trleftN and \cellxN give the cells' right edges.
    void startRowDefinition();
    void setRowLeft(int twips);
    void addCellEdge(int twips);
    void markRowBorders(); // the row definition draws cell borders

    static constexpr int kMaxColumns = 64;
    static constexpr int kMaxRowsPerTable = 500; // longer tables continue in a new one

private:
    struct Run
    {
        qsizetype start = 0;
        qsizetype length = 0;
        CharStyle style;
        int image = -1; // index into m_images for a picture run
    };
    struct Image
    {
        QString name;
        QSizeF size;
    };

    bool hasContent() const { return !m_runs.empty(); }
    const QTextCharFormat &charFormat(const CharStyle &style);
    QTextBlockFormat blockFormat(const ParagraphStyle &paragraph) const;
    void writeParagraph(QTextCursor &cursor, bool newBlock, const ParagraphStyle &paragraph,
                        const CharStyle &style);
    void bodyParagraph(const ParagraphStyle &paragraph, const CharStyle &style);
    void cellParagraph(const ParagraphStyle &paragraph, const CharStyle &style);
    void ensureTable();
    void createTable();
    void leaveTable();

    QTextDocument *m_document;
    const StyleTables &m_tables;
    QTextCursor m_cursor;
    bool m_blockUnused = true; // the cursor's block is still the empty one left for us

    QString m_text;
    std::vector<Run> m_runs;
    std::vector<Image> m_images;
    int m_imageCount = 0;

    struct CachedFormat
    {
        CharStyle style;
        QTextCharFormat format;
    };
    std::vector<CachedFormat> m_formats;

    QTextTable *m_table = nullptr;
    int m_rows = 0;     // rows of m_table in use; more may be reserved
    int m_columns = 0;  // columns of m_table
    int m_row = 0;
    int m_column = 0;
    bool m_rowPending = false;
    bool m_cellUsed = false;
    std::vector<int> m_cellEdges;
    int m_rowLeft = 0;
    bool m_rowBorders = false;
};

} // namespace rtf
