#pragma once

#include "help/rtfstyle.h"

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

namespace Rtf {

// How a paragraph ends, which decides where it goes.
enum class Break : std::uint8_t { Paragraph, Cell, NestedCell, Row, NestedRow };

// Builds a QTextDocument from what the reader finds: collects one paragraph at a time and puts
// it into the body or into the current table cell; text is inserted in runs, one per change of
// character style.
class DocumentBuilder
{
public:
    DocumentBuilder(QTextDocument *document, const StyleTables &tables);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder &) = delete;
    DocumentBuilder &operator=(const DocumentBuilder &) = delete;

    void addText(QStringView text, const CharStyle &style);
    // A place a hyperlink can lead to ("#name"): the text that follows carries its name.
    void addAnchor(const QString &name);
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
        QString anchor; // the bookmark it starts, if any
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
    QString m_anchor; // a bookmark waiting for the text it names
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

} // namespace Rtf
