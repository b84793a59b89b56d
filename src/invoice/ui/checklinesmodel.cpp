#include "invoice/ui/checklinesmodel.h"

#include "invoice/ui/invoicemessages.h"
#include "widgets/currencysign.h"

#include <array>

namespace {

using Invoice::CheckLine;

// Each column once: its header, whether it stands right, and its cell's text.
struct Column
{
    QString header;
    bool right = false;
    QString (*text)(const CheckLine &line, QChar point);
};

QString inEuro(const CheckLine &line, QChar point)
{
    if (line.currency != Money::Currency::Lev)
        return QString();
    return CurrencySign::after(line.euro.toString(point, 2), Money::Currency::Euro);
}

const std::array<Column, CheckLinesModel::ColumnCount> &columns()
{
    static const std::array<Column, CheckLinesModel::ColumnCount> table{{
        {QStringLiteral("Зона"), false,
         [](const CheckLine &line, QChar) { return InvoiceMessages::zoneName(line.zone); }},
        {QStringLiteral("От"), false,
         [](const CheckLine &line, QChar) { return InvoiceMessages::dateText(line.first); }},
        {QStringLiteral("До"), false,
         [](const CheckLine &line, QChar) { return InvoiceMessages::dateText(line.last); }},
        {QStringLiteral("Дни"), true, [](const CheckLine &line, QChar) { return QString::number(line.days); }},
        {QStringLiteral("кВтч"), true, [](const CheckLine &line, QChar) { return QString::number(line.kwh); }},
        {QStringLiteral("Цена за кВтч"), true,
         [](const CheckLine &line, QChar point) {
             return CurrencySign::after(line.price.toString(point), line.currency);
         }},
        {QStringLiteral("Сума"), true,
         [](const CheckLine &line, QChar point) {
             return CurrencySign::after(line.amount.toString(point, 2), line.currency);
         }},
        {QStringLiteral("Сума в ") + CurrencySign::of(Money::Currency::Euro), true, inEuro},
    }};
    return table;
}

bool validColumn(int column)
{
    return column >= 0 && column < CheckLinesModel::ColumnCount;
}

} // namespace

void CheckLinesModel::setLines(QList<Invoice::CheckLine> lines, QChar decimalPoint)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_decimalPoint = decimalPoint;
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
    if (row < 0 || row >= m_lines.size() || !validColumn(column))
        return QString();
    return columns()[column].text(m_lines[row], m_decimalPoint);
}

QString CheckLinesModel::header(int column)
{
    return validColumn(column) ? columns()[column].header : QString();
}

bool CheckLinesModel::alignedRight(int column)
{
    return validColumn(column) && columns()[column].right;
}

QVariant CheckLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return alignedRight(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant CheckLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    return header(section);
}
