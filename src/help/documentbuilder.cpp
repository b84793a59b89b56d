/*
 * Turns what the RTF reader finds into blocks, character formats, images and tables of a
 * QTextDocument. addText, addAnchor and addImage only collect one paragraph in m_text, m_runs and
 * m_images; endParagraph then has writeParagraph place it in the body or in the current table
 * cell, and the collection is emptied. The open table, its current row and column and its reserved
 * rows persist between calls, shaped by the row-definition calls, and finish writes the last
 * paragraph and trims rows never used.
 */
#include "help/documentbuilder.h"

#include <QImage>
#include <QTextBlockFormat>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextTable>
#include <QUrl>

#include <algorithm>

namespace Rtf {
namespace {

// Twips to the document's pixels at 96 dpi.
constexpr double kTwipsPerPixel = 15.0;

// The cache holds formats for at most this many distinct character styles; a style dropped from it
// is simply rebuilt when it comes back.
constexpr std::size_t kMaxCachedFormats = 32;

// Example: 1440 twips, one inch, give 1440 / 15 = 96 pixels.
double pixels(int twips)
{
    return twips / kTwipsPerPixel;
}

} // namespace

// The style tables are held by reference, so fonts and colours added after construction are still
// seen by charFormat, and the tables must outlive the builder.
DocumentBuilder::DocumentBuilder(QTextDocument *document, const StyleTables &tables)
    : m_document(document)
    , m_tables(tables)
    , m_cursor(document)
{
    m_cursor.movePosition(QTextCursor::End);
}

DocumentBuilder::~DocumentBuilder() = default;

// Text joins the last run when that run is text of an equal style and no bookmark is waiting;
// otherwise a new run starts at the current end of m_text. Example: "ab" then "cd" in one bold
// style give one run (start 0, length 4); "ef" in italic then adds a run with start 4, length 2.
// Empty text neither starts a run nor takes a waiting anchor.
void DocumentBuilder::addText(QStringView text, const CharStyle &style)
{
    if (text.isEmpty())
        return;
    if (m_runs.empty() || m_runs.back().image >= 0 || !(m_runs.back().style == style) || !m_anchor.isEmpty())
        m_runs.push_back(Run{m_text.size(), 0, style, -1, std::exchange(m_anchor, QString())});
    m_text.append(text);
    m_runs.back().length += text.size();
}

// Only the latest name is kept, and it stays waiting across paragraph ends until some text
// arrives.
void DocumentBuilder::addAnchor(const QString &name)
{
    m_anchor = name;
}

// The resource name is numbered from m_imageCount, which only grows, so names stay distinct
// although m_images is emptied after every paragraph. The zero-length run at the current end of
// m_text places the image between the text before and after it.
void DocumentBuilder::addImage(const QImage &image, QSizeF displaySize)
{
    const QString name = QStringLiteral("rtfimage:%1").arg(++m_imageCount);
    m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
    m_images.push_back(Image{name, displaySize});
    m_runs.push_back(Run{m_text.size(), 0, CharStyle{}, int(m_images.size() - 1), {}});
}

// Finds the style among the cached formats by a linear search, else builds and caches the format.
// The returned reference points into m_formats and can be invalidated by the next call that adds
// an entry, so callers use it at once or copy it.
const QTextCharFormat &DocumentBuilder::charFormat(const CharStyle &style)
{
    for (const CachedFormat &cached : m_formats) {
        if (cached.style == style)
            return cached.format;
    }
    QTextCharFormat format;
    if (const auto family = m_tables.fontFamilies.constFind(style.font);
        family != m_tables.fontFamilies.cend()) {
        format.setFontFamilies({*family});
    }
    format.setFontPointSize(style.halfPoints / 2.0);
    if (style.bold)
        format.setFontWeight(QFont::Bold);
    if (style.italic)
        format.setFontItalic(true);
    if (style.underline)
        format.setFontUnderline(true);
    if (style.strike)
        format.setFontStrikeOut(true);
    if (style.smallCaps)
        format.setFontCapitalization(QFont::SmallCaps);
    if (style.caps)
        format.setFontCapitalization(QFont::AllUppercase);
    if (style.vertical > 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (style.vertical < 0)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    // Index 0 and invalid entries (the colour table's "automatic" ones) keep the default colour;
    // an index past the table is ignored.
    if (style.colour > 0 && style.colour < m_tables.colours.size()
        && m_tables.colours.at(style.colour).isValid()) {
        format.setForeground(m_tables.colours.at(style.colour));
    }
    if (style.background > 0 && style.background < m_tables.colours.size()
        && m_tables.colours.at(style.background).isValid()) {
        format.setBackground(m_tables.colours.at(style.background));
    }
    if (!style.link.isEmpty()) {
        // A link as a browser shows one, on the document's own page colour.
        format.setAnchor(true);
        format.setAnchorHref(style.link);
        format.setFontUnderline(true);
        format.setForeground(QColor(0x00, 0x00, 0xcc));
    }
    // At the cap the oldest entry, at the front, is erased first.
    if (m_formats.size() >= kMaxCachedFormats)
        m_formats.erase(m_formats.begin());
    m_formats.push_back(CachedFormat{style, format});
    return m_formats.back().format;
}

QTextBlockFormat DocumentBuilder::blockFormat(const ParagraphStyle &paragraph) const
{
    QTextBlockFormat format;
    switch (paragraph.alignment) {
    case Alignment::Left: format.setAlignment(Qt::AlignLeft); break;
    case Alignment::Right: format.setAlignment(Qt::AlignRight); break;
    case Alignment::Centre: format.setAlignment(Qt::AlignHCenter); break;
    case Alignment::Justify: format.setAlignment(Qt::AlignJustify); break;
    }
    if (paragraph.leftIndent > 0)
        format.setLeftMargin(pixels(paragraph.leftIndent));
    if (paragraph.rightIndent > 0)
        format.setRightMargin(pixels(paragraph.rightIndent));
    // Example: \li720 with \fi-360 give a left margin of 48 px and a text indent of -24 px, and
    // the tab stop below is set at 24 px, so the text after the bullet's tab lines up at 48 px
    // with the following lines.
    if (paragraph.firstIndent != 0)
        format.setTextIndent(pixels(paragraph.firstIndent));
    // A hanging first line (a bullet or a number before its text) has a tab stop where the
    // other lines start, as word processors lay it out: the tab after the bullet goes there.
    // Tab stops count from where the line starts, the first line's indent included.
    if (paragraph.firstIndent < 0 && paragraph.leftIndent > 0)
        format.setTabPositions({QTextOption::Tab(pixels(-paragraph.firstIndent), QTextOption::LeftTab)});
    if (paragraph.spaceBefore > 0)
        format.setTopMargin(pixels(paragraph.spaceBefore));
    if (paragraph.spaceAfter > 0)
        format.setBottomMargin(pixels(paragraph.spaceAfter));
    if (paragraph.lineSpacing != 0) {
        if (paragraph.lineMultiple) {
            // With the multiple flag 240 twips count as single spacing: \sl360 gives 150 percent,
            // and \sl60 gives 25, raised to the 50 percent floor. The sign is dropped.
            const double percent = std::clamp(std::abs(paragraph.lineSpacing) * 100.0 / 240.0,
                                              50.0, 500.0);
            format.setLineHeight(percent, QTextBlockFormat::ProportionalHeight);
        } else if (paragraph.lineSpacing > 0) {
            format.setLineHeight(pixels(paragraph.lineSpacing), QTextBlockFormat::MinimumHeight);
        } else {
            format.setLineHeight(pixels(-paragraph.lineSpacing), QTextBlockFormat::FixedHeight);
        }
    }
    return format;
}

void DocumentBuilder::writeParagraph(QTextCursor &cursor, bool newBlock, const ParagraphStyle &paragraph,
                            const CharStyle &style)
{
    // The block's own character format follows the first text run, or the current style when there
    // is none or a picture comes first, so an empty paragraph takes that style's size.
    const CharStyle &first = m_runs.empty() || m_runs.front().image >= 0 ? style
                                                                          : m_runs.front().style;
    const QTextBlockFormat block = blockFormat(paragraph);
    const QTextCharFormat blockChars = charFormat(first);
    // newBlock is false for a block nobody has written yet: the body's first, a cell's first, or
    // the one after a table.
    if (newBlock) {
        cursor.insertBlock(block, blockChars);
    } else {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(blockChars);
    }
    for (const Run &run : m_runs) {
        if (run.image >= 0) {
            const Image &image = m_images[std::size_t(run.image)];
            QTextImageFormat format;
            format.setName(image.name);
            format.setWidth(image.size.width());
            format.setHeight(image.size.height());
            cursor.insertImage(format);
        } else if (run.anchor.isEmpty()) {
            cursor.insertText(m_text.sliced(run.start, run.length), charFormat(run.style));
        } else {
            QTextCharFormat named = charFormat(run.style);
            named.setAnchor(true);
            named.setAnchorNames({run.anchor});
            cursor.insertText(m_text.sliced(run.start, run.length), named);
        }
    }
    // m_anchor is not cleared: a bookmark with no text after it waits for the next paragraph's
    // first text.
    m_text.clear();
    m_runs.clear();
    m_images.clear();
}

// Leaving an open table first puts body text below it; m_blockUnused lets the paragraph fill the
// empty block at the start or after a table instead of leaving a blank line.
void DocumentBuilder::bodyParagraph(const ParagraphStyle &paragraph, const CharStyle &style)
{
    leaveTable();
    writeParagraph(m_cursor, !m_blockUnused, paragraph, style);
    m_blockUnused = false;
}

void DocumentBuilder::cellParagraph(const ParagraphStyle &paragraph, const CharStyle &style)
{
    ensureTable();
    // More cells than columns widen the table, and fixed widths are cleared since they no longer
    // match the column count.
    if (m_column >= m_columns) {
        QTextTableFormat format = m_table->format();
        format.clearColumnWidthConstraints();
        m_table->setFormat(format);
        m_table->appendColumns(m_column + 1 - m_columns);
        m_columns = m_column + 1;
    }
    QTextCursor cursor = m_table->cellAt(m_row, m_column).lastCursorPosition();
    writeParagraph(cursor, m_cellUsed, paragraph, style);
    m_cellUsed = true;
}

void DocumentBuilder::createTable()
{
    const int columns = std::clamp(int(m_cellEdges.size()), 1, kMaxColumns);
    QTextTableFormat format;
    format.setBorder(m_rowBorders ? 1 : 0);
    format.setBorderBrush(QColor(0xa0, 0xa0, 0xa0));
    format.setBorderCollapse(true);
    format.setCellPadding(3);
    format.setCellSpacing(0);
    // Keep the file's column widths only when the edges make sense.
    if (!m_cellEdges.empty()) {
        QList<QTextLength> widths;
        // Widths are the gaps between consecutive right edges, counted from the row's left edge or
        // 0. Example: \trleft0\cellx2880\cellx5760 give two columns of 192 px.
        int left = std::max(m_rowLeft, 0);
        for (int edge : m_cellEdges) {
            // An edge not right of the previous one ends the list; widths are used only when every
            // column got one.
            if (edge <= left || widths.size() == columns)
                break;
            widths.append(QTextLength(QTextLength::FixedLength, pixels(edge - left)));
            left = edge;
        }
        if (widths.size() == columns)
            format.setColumnWidthConstraints(widths);
    }
    // insertTable leaves m_cursor in the first cell, which is why leaveTable moves it back to the
    // end.
    m_table = m_cursor.insertTable(1, columns, format);
    m_rows = 1;
    m_columns = columns;
    m_row = 0;
    m_column = 0;
    m_rowPending = false;
    m_cellUsed = false;
}

void DocumentBuilder::ensureTable()
{
    if (!m_table) {
        createTable();
        return;
    }
    if (!m_rowPending)
        return;
    if (m_rows >= kMaxRowsPerTable) {
        leaveTable();
        createTable();
        return;
    }
    // Every change to the table's shape costs a pass over all its cells in Qt, so rows are
    // added in growing batches; leaveTable() removes the ones left over.
    if (m_rows == m_table->rows())
        m_table->appendRows(std::min(m_rows, kMaxRowsPerTable - m_rows));
    // With the batch above the reserved rows double, 1, 2, 4 up to 256, then 244 more make 500,
    // where the next row starts a new table.
    m_row = m_rows++;
    m_column = 0;
    m_rowPending = false;
    m_cellUsed = false;
    const int wanted = std::min(int(m_cellEdges.size()), kMaxColumns);
    if (wanted > m_columns) {
        QTextTableFormat format = m_table->format();
        format.clearColumnWidthConstraints();
        m_table->setFormat(format);
        m_table->appendColumns(wanted - m_columns);
        m_columns = wanted;
    }
}

// Drops the reserved rows never used and puts m_cursor at the document's end, below the table, in
// a block the next body paragraph fills.
void DocumentBuilder::leaveTable()
{
    if (!m_table)
        return;
    if (m_table->rows() > m_rows)
        m_table->removeRows(m_rows, m_table->rows() - m_rows);
    m_table = nullptr;
    m_cursor.movePosition(QTextCursor::End);
    m_blockUnused = true;
}

void DocumentBuilder::endParagraph(const ParagraphStyle &paragraph, const CharStyle &style, Break kind)
{
    switch (kind) {
    case Break::Paragraph:
        if (paragraph.inTable || paragraph.tableLevel > 0)
            cellParagraph(paragraph, style);
        else
            bodyParagraph(paragraph, style);
        break;
    case Break::Cell:
        // An empty cell still opens or advances the table so the column count stays right. At the
        // last allowed column the column stops advancing and further cells share it.
        if (hasContent())
            cellParagraph(paragraph, style);
        else
            ensureTable();
        if (m_column + 1 < kMaxColumns) {
            ++m_column;
            m_cellUsed = false;
        }
        break;
    case Break::NestedCell:
    case Break::NestedRow:
        // Nested tables are flattened: their cells become paragraphs of the outer cell.
        if (hasContent())
            cellParagraph(paragraph, style);
        break;
    case Break::Row:
        if (hasContent())
            cellParagraph(paragraph, style);
        // Only an open table gets a pending row; a \row with no text and no table changes nothing.
        if (m_table) {
            m_rowPending = true;
            m_column = 0;
            m_cellUsed = false;
        }
        break;
    }
}

// Writes any text still collected as a paragraph and trims the open table's unused reserved rows.
void DocumentBuilder::finish(const ParagraphStyle &paragraph, const CharStyle &style)
{
    if (hasContent())
        endParagraph(paragraph, style, Break::Paragraph);
    if (m_table && m_table->rows() > m_rows)
        m_table->removeRows(m_rows, m_table->rows() - m_rows);
}

void DocumentBuilder::startRowDefinition()
{
    m_cellEdges.clear();
    m_rowLeft = 0;
    m_rowBorders = false;
}

void DocumentBuilder::setRowLeft(int twips)
{
    m_rowLeft = twips;
}

void DocumentBuilder::markRowBorders()
{
    m_rowBorders = true;
}

void DocumentBuilder::addCellEdge(int twips)
{
    if (int(m_cellEdges.size()) < kMaxColumns)
        m_cellEdges.push_back(twips);
}

} // namespace Rtf
