/*
 * Keeps the check's lines, the amount typed for each row and each row's comparison in three lists
 * by row index, which setLines rebuilds together and setTypedAmount changes one row of. Typed
 * amounts are also kept in a hash by line key, so setLines gives a rebuilt line back what was
 * typed for the same first day, zone and component. Cells come from CheckLineCells; only "По
 * фактура" can be edited, and differing difference cells are bold and read aloud as differing.
 */
#include "invoice/ui/checklinesmodel.h"

#include <QFont>
#include <QSet>

namespace {

using Invoice::CheckLine;

// The key a typed amount is kept under while the lines are worked out again.
QString lineKey(const CheckLine &line)
{
    // The date in ISO form, D for the day zone and N for any other, then the component; lines
    // alike in all three share a key and so share a typed amount.
    return line.first.toString(Qt::ISODate) + (line.zone == Money::Zone::Day ? u'D' : u'N') + line.component;
}

} // namespace

QString CheckLinesModel::typedAmount(int row) const
{
    return row >= 0 && row < m_onInvoice.size() ? m_onInvoice[row] : QString();
}

void CheckLinesModel::setTypedAmount(int row, const QString &text)
{
    // An unchanged text does nothing, so no signal is sent and the comparison is not redone.
    if (row < 0 || row >= m_lines.size() || typedAmount(row) == text)
        return;
    m_typed.insert(lineKey(m_lines[row]), text);
    m_onInvoice[row] = text;
    m_comparison.lines[row] = Invoice::compareLine(m_lines[row], text);
    // Only the row's typed and difference cells change, and they are adjacent columns.
    emit dataChanged(index(row, OnInvoice), index(row, Difference));
    emit typedAmountsChanged();
}

int CheckLinesModel::pasteAmounts(int row, const QString &text)
{
    QString cells = text;
    // Tabs and carriage returns become newlines, so spreadsheet cells and CRLF lines split alike:
    // "1,20\t3,40\r\n" gives two cells.
    cells.replace(u'\t', u'\n').replace(u'\r', u'\n');
    int at = row;
    for (const QStringView cell : QStringView(cells).split(u'\n', Qt::SkipEmptyParts)) {
        if (at < 0 || at >= m_lines.size())
            break;
        // A blank cell takes no row; the loop stops after the last row, and the count returned is
        // only the rows filled.
        if (cell.trimmed().isEmpty())
            continue;
        setTypedAmount(at++, cell.trimmed().toString());
    }
    return at - row;
}

QList<int> CheckLinesModel::differingRows() const
{
    return m_comparison.differingLines();
}

void CheckLinesModel::setLines(QList<Invoice::CheckLine> lines, QChar decimalPoint)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_decimalPoint = decimalPoint;
    // Nothing typed is the common case, and the keys are made only where there is something.
    m_onInvoice = QList<QString>(m_lines.size());
    if (!m_typed.isEmpty()) {
        for (qsizetype row = 0; row < m_lines.size(); ++row)
            m_onInvoice[row] = m_typed.value(lineKey(m_lines[row]));
    }
    // Rebuilt for all lines at once, so it stays by row like m_onInvoice.
    m_comparison = Invoice::compareLines(m_lines, m_onInvoice);
    endResetModel();
}

void CheckLinesModel::clear()
{
    setLines({}, m_decimalPoint);
}

int CheckLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

int CheckLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CheckLinesModel::text(int row, int column) const
{
    if (row < 0 || row >= m_lines.size())
        return QString();
    return CheckLineCells::text(m_lines[row], m_onInvoice[row], m_comparison.lines[row], column, m_decimalPoint);
}

QList<int> CheckLinesModel::sampleRows(int column) const
{
    // The table's and the PDF's fonts draw every digit as wide as the others, so texts that
    // differ only in their digits are as wide; a difference in bold is a form of its own.
    QList<int> rows;
    QSet<QString> forms;
    for (int row = 0; row < m_lines.size(); ++row) {
        QString form = text(row, column);
        // Every digit becomes 0, so "12,34" and "98,76" are one form and only the first row of
        // each form is kept.
        for (QChar &c : form) {
            if (c.isDigit())
                c = u'0';
        }
        // A newline sets a bold, differing difference apart as a form of its own from a plain one
        // with the same digits.
        if (column == Difference && m_comparison.lines[row].differs())
            form += u'\n';
        if (!forms.contains(form)) {
            forms.insert(form);
            rows << row;
        }
    }
    return rows;
}

QVariant CheckLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // Only the difference cell of a differing row is bold and read aloud with a note that it
    // differs.
    const bool differs = index.column() == Difference && m_comparison.lines[index.row()].differs();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::AccessibleTextRole:
        if (differs)
            return QString(text(index.row(), index.column()) + QStringLiteral(", различава се"));
        return text(index.row(), index.column());
    case Qt::FontRole:
        if (differs) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return CheckLineCells::alignedRight(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

bool CheckLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != OnInvoice || role != Qt::EditRole)
        return false;
    setTypedAmount(index.row(), value.toString());
    return true;
}

Qt::ItemFlags CheckLinesModel::flags(const QModelIndex &index) const
{
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return index.isValid() && index.column() == OnInvoice ? flags | Qt::ItemIsEditable : flags;
}

QVariant CheckLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return CheckLineCells::header(section);
}
