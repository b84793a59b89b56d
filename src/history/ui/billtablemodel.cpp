#include "history/ui/billtablemodel.h"

#include "core/numerictext.h"

#include <limits>

using History::Value;

namespace {

QString kwh(std::optional<double> value)
{
    return value ? NumericText::write(*value) : QString();
}

QString amount(std::optional<double> value, int decimals = 2)
{
    if (!value)
        return QString();
    QLocale locale = NumericText::userLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(*value, 'f', decimals);
}

QString money(std::optional<double> value, History::Currency currency)
{
    if (!value)
        return QString();
    return amount(value) + (currency == History::Currency::Lev ? QStringLiteral(" лв.") : QStringLiteral(" €"));
}

QString percent(std::optional<double> value)
{
    if (!value)
        return QString();
    return (*value > 0 ? QStringLiteral("+") : QString()) + amount(value, 1) + QStringLiteral(" %");
}

double key(std::optional<double> value)
{
    return value ? *value : -std::numeric_limits<double>::infinity();
}

} // namespace

void BillTableModel::setArchive(History::Archive archive)
{
    beginResetModel();
    m_archive = std::move(archive);
    endResetModel();
}

int BillTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_archive.bills.size());
}

int BillTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString BillTableModel::text(int row, int column) const
{
    const History::Bill bill = m_archive.bills[row];
    // Worked out only for the columns that compare bills.
    const auto derived = [this, row] { return m_archive.derivedAt(row); };
    switch (column) {
    case Date:
        return bill.date.toString(QStringLiteral("dd.MM.yyyy"));
    case DayKwh:
    case NightKwh:
    case TotalKwh:
        if (bill.meterChanged())
            return History::meterChangeMark();
        return kwh(column == DayKwh ? bill.dayKwh() : column == NightKwh ? bill.nightKwh() : bill.totalKwh());
    case KwhPerDay:
        return amount(derived().totalPerDay);
    case Price:
        return money(bill.value(Value::PriceWithVat), bill.currency);
    case PriceInEuro:
        return money(bill.euro(Value::PriceWithVat), History::Currency::Euro);
    case Paid:
        return money(bill.value(Value::Paid), bill.currency);
    case Difference:
        return money(bill.value(Value::Difference), bill.currency);
    case ChangeFromPrevious:
        return percent(derived().changeFromPrevious);
    case ChangeFromYearBefore:
        return percent(derived().changeFromYearBefore);
    default:
        return QString();
    }
}

double BillTableModel::sortKey(int row, int column) const
{
    const History::Bill bill = m_archive.bills[row];
    // Worked out only for the columns that compare bills.
    const auto derived = [this, row] { return m_archive.derivedAt(row); };
    switch (column) {
    case Date:
        return double(row); // the bills stand in date order
    case DayKwh:
        return key(bill.dayKwh());
    case NightKwh:
        return key(bill.nightKwh());
    case TotalKwh:
        return key(bill.totalKwh());
    case KwhPerDay:
        return key(derived().totalPerDay);
    case Price:
    case PriceInEuro:
        return key(bill.euro(Value::PriceWithVat));
    case Paid:
        return key(bill.euro(Value::Paid));
    case Difference:
        return key(bill.euro(Value::Difference));
    case ChangeFromPrevious:
        return key(derived().changeFromPrevious);
    case ChangeFromYearBefore:
        return key(derived().changeFromYearBefore);
    default:
        return 0;
    }
}

QVariant BillTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_archive.bills.size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case Qt::ToolTipRole:
        return index.column() == Date ? QStringLiteral("ред %1 на архива").arg(m_archive.bills[index.row()].line)
                                      : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == Date ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                      : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant BillTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    static const QString headers[ColumnCount] = {
        QStringLiteral("Дата"),
        QStringLiteral("Дневна кВтч"),
        QStringLiteral("Нощна кВтч"),
        QStringLiteral("Общо кВтч"),
        QStringLiteral("кВтч на ден"),
        QStringLiteral("Цена с ДДС"),
        QStringLiteral("Цена в евро"),
        QStringLiteral("Платено"),
        QStringLiteral("Разлика"),
        QStringLiteral("Спрямо предходната"),
        QStringLiteral("Спрямо година по-рано"),
    };
    return section >= 0 && section < ColumnCount ? headers[section] : QString();
}

bool BillSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const auto *bills = static_cast<const BillTableModel *>(sourceModel());
    const double a = bills->sortKey(left.row(), left.column());
    const double b = bills->sortKey(right.row(), right.column());
    if (a != b)
        return a < b;
    return left.row() < right.row();
}
