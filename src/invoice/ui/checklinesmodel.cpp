#include "invoice/ui/checklinesmodel.h"

#include "invoice/ui/invoicemessages.h"
#include "widgets/currencysign.h"

#include <QFont>
#include <QSet>

#include <array>
#include <optional>

namespace {

using Invoice::CheckLine;
using Money::Decimal;

// Where a typed amount and the line's are apart by more than this, the line differs.
constexpr Decimal largestLineGap = Decimal::fromMillionths(10'000);

// The key a typed amount is kept under while the lines are worked out again.
QString lineKey(const CheckLine &line)
{
    return line.first.toString(Qt::ISODate) + (line.zone == Money::Zone::Day ? u'D' : u'N') + line.component;
}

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
        {QStringLiteral("Компонент"), false, [](const CheckLine &line, QChar) { return line.component; }},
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
        // The typed amount and its difference are the model's own, not the line's.
        {QStringLiteral("По фактура"), true, nullptr},
        {QStringLiteral("Разлика"), true, nullptr},
    }};
    return table;
}

bool validColumn(int column)
{
    return column >= 0 && column < CheckLinesModel::ColumnCount;
}

} // namespace

struct CheckLinesModel::Gap
{
    bool typed = false;
    std::optional<Decimal> difference; // none for a typed text that is no number
    bool tooLarge = false;             // digits, but more than an amount can have
    bool differs() const { return typed && (!difference || difference->abs() > largestLineGap); }
};

namespace {

// An amount as the invoice prints it or as the "Сума" cell shows it: a number, and after it
// the sign of the line's currency with a blank before it or none ("19,67 €", "27,00 лв.").
QStringView withoutSign(QStringView text, Money::Currency currency)
{
    text = text.trimmed();
    const QString sign = CurrencySign::of(currency);
    if (text.endsWith(sign))
        text.chop(sign.size());
    else if (sign.endsWith(u'.') && text.endsWith(QStringView(sign).chopped(1)))
        text.chop(sign.size() - 1); // "лв" without its point
    return text.trimmed();
}

// A whole part of thirteen digits or more: a number, though no amount of money.
bool tooManyDigits(QStringView number)
{
    if (number.startsWith(u'+') || number.startsWith(u'-'))
        number = number.sliced(1);
    qsizetype digits = 0;
    for (const QChar c : number) {
        if (c == u',' || c == u'.')
            break;
        if (c == u' ')
            continue;
        if (!c.isDigit())
            return false;
        ++digits;
    }
    return digits >= 13;
}

} // namespace

CheckLinesModel::Gap CheckLinesModel::gapOf(const CheckLine &line, const QString &typed)
{
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QStringView number = withoutSign(trimmed, line.currency);
    const std::optional<Decimal> amount = Decimal::parse(number);
    if (!amount)
        return {true, std::nullopt, tooManyDigits(number)};
    return {true, amount->minus(line.amount)};
}

CheckLinesModel::Gap CheckLinesModel::gapAt(int row) const
{
    return gapOf(m_lines[row], typedAmount(row));
}

bool CheckLinesModel::differs(const CheckLine &line, const QString &typed)
{
    return gapOf(line, typed).differs();
}

QString CheckLinesModel::typedAmount(int row) const
{
    // Nothing typed is the common case, and the key is made only where there is something.
    if (row < 0 || row >= m_lines.size() || m_typed.isEmpty())
        return QString();
    return m_typed.value(lineKey(m_lines[row]));
}

void CheckLinesModel::setTypedAmount(int row, const QString &text)
{
    if (row < 0 || row >= m_lines.size() || typedAmount(row) == text)
        return;
    m_typed.insert(lineKey(m_lines[row]), text);
    emit dataChanged(index(row, OnInvoice), index(row, Difference));
    emit typedAmountsChanged();
}

int CheckLinesModel::pasteAmounts(int row, const QString &text)
{
    QString cells = text;
    cells.replace(u'\t', u'\n').replace(u'\r', u'\n');
    int at = row;
    for (const QStringView cell : QStringView(cells).split(u'\n', Qt::SkipEmptyParts)) {
        if (at < 0 || at >= m_lines.size())
            break;
        if (cell.trimmed().isEmpty())
            continue;
        setTypedAmount(at++, cell.trimmed().toString());
    }
    return at - row;
}

QList<int> CheckLinesModel::differingRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_lines.size(); ++row) {
        if (gapAt(row).differs())
            rows << row;
    }
    return rows;
}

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
    if (row < 0 || row >= m_lines.size())
        return QString();
    return text(m_lines[row], typedAmount(row), column, m_decimalPoint);
}

QString CheckLinesModel::text(const CheckLine &line, const QString &typed, int column, QChar decimalPoint)
{
    if (!validColumn(column))
        return QString();
    if (column == OnInvoice)
        return typed;
    if (column == Difference) {
        const Gap gap = gapOf(line, typed);
        if (!gap.typed)
            return QString();
        if (!gap.difference)
            return gap.tooLarge ? QStringLiteral("твърде голямо") : QStringLiteral("не е число");
        // The sign is that of the difference as shown: one that rounds to nothing has none.
        const Decimal shown = gap.difference->rounded(2);
        const QString sign = shown.isNegative() || shown == Decimal() ? QString() : QStringLiteral("+");
        return CurrencySign::after(sign + shown.toString(decimalPoint, 2), line.currency);
    }
    return columns()[column].text(line, decimalPoint);
}

QList<int> CheckLinesModel::sampleRows(int column) const
{
    // The table's and the PDF's fonts draw every digit as wide as the others, so texts that
    // differ only in their digits are as wide; a difference in bold is a form of its own.
    QList<int> rows;
    QSet<QString> forms;
    for (int row = 0; row < m_lines.size(); ++row) {
        QString form = text(row, column);
        for (QChar &c : form) {
            if (c.isDigit())
                c = u'0';
        }
        if (column == Difference && gapAt(row).differs())
            form += u'\n';
        if (!forms.contains(form)) {
            forms.insert(form);
            rows << row;
        }
    }
    return rows;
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
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::AccessibleTextRole:
        if (index.column() == Difference && gapAt(index.row()).differs())
            return QString(text(index.row(), index.column()) + QStringLiteral(", различава се"));
        return text(index.row(), index.column());
    case Qt::FontRole:
        if (index.column() == Difference && gapAt(index.row()).differs()) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::TextAlignmentRole:
        return alignedRight(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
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
    return header(section);
}
