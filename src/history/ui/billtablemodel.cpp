#include "history/ui/billtablemodel.h"

#include "core/numerictext.h"
#include "widgets/currencysign.h"

#include <array>
#include <functional>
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

QString money(std::optional<double> value, Money::Currency currency)
{
    if (!value)
        return QString();
    return CurrencySign::after(amount(value), currency);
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

void BillTableModel::setArchive(History::Bills archive)
{
    beginResetModel();
    m_homes = {History::HomeBills{QString(), std::move(archive), {}}};
    m_showsHomes = false;
    m_order.clear();
    endResetModel();
}

void BillTableModel::setHomes(QList<History::HomeBills> homes)
{
    beginResetModel();
    m_homes = homes.isEmpty() ? QList<History::HomeBills>{History::HomeBills{}} : std::move(homes);
    m_showsHomes = true;
    m_order = History::inDateOrder(m_homes);
    endResetModel();
}

History::HomeBill BillTableModel::billAt(int row) const
{
    return m_showsHomes ? m_order[row] : History::HomeBill{0, row};
}

QDate BillTableModel::dateAt(int row) const
{
    const History::HomeBill at = billAt(row);
    return m_homes[at.home].archive.bills.dateAt(at.bill);
}

int BillTableModel::rowOf(int home, QDate date) const
{
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (billAt(row).home == home && dateAt(row) == date)
            return row;
    }
    return -1;
}

int BillTableModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_showsHomes ? m_order.size() : m_homes.first().archive.bills.size());
}

int BillTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_showsHomes ? ColumnCount + 1 : ColumnCount;
}

namespace {

// One bill as a column sees it: the bill itself and, worked out only when a column asks, its
// figures against the bills before it.
struct Row
{
    const History::Bill &bill;
    std::function<History::Derived()> derived;
};

// Each column once: its header, a cell as wide as its widest, its text and the number it sorts by.
struct Column
{
    QString header;
    QString widthSample;
    QString (*text)(const Row &);
    double (*key)(const Row &);
};

QString meterOr(const Row &row, std::optional<double> value)
{
    return row.bill.meterChanged() ? History::meterChangeMark() : kwh(value);
}

const std::array<Column, BillTableModel::ColumnCount> &columns()
{
    static const std::array<Column, BillTableModel::ColumnCount> table{{
        {QStringLiteral("Дата"), QStringLiteral("00.00.0000"),
         [](const Row &r) { return r.bill.date.toString(QStringLiteral("dd.MM.yyyy")); },
         [](const Row &r) { return double(r.bill.date.toJulianDay()); }},
        {QStringLiteral("Дневна кВтч"), QStringLiteral("00000"),
         [](const Row &r) { return meterOr(r, r.bill.kwh(Money::Zone::Day)); },
         [](const Row &r) { return key(r.bill.kwh(Money::Zone::Day)); }},
        {QStringLiteral("Нощна кВтч"), QStringLiteral("00000"),
         [](const Row &r) { return meterOr(r, r.bill.kwh(Money::Zone::Night)); },
         [](const Row &r) { return key(r.bill.kwh(Money::Zone::Night)); }},
        {QStringLiteral("Общо кВтч"), QStringLiteral("00000"),
         [](const Row &r) { return meterOr(r, r.bill.totalKwh()); },
         [](const Row &r) { return key(r.bill.totalKwh()); }},
        {QStringLiteral("кВтч на ден"), QStringLiteral("000,00"),
         [](const Row &r) { return amount(r.derived().totalPerDay); },
         [](const Row &r) { return key(r.derived().totalPerDay); }},
        {QStringLiteral("Цена с ДДС"), CurrencySign::after(QStringLiteral("0000,00"), Money::Currency::Lev),
         [](const Row &r) { return money(r.bill.value(Value::PriceWithVat), r.bill.currency); },
         [](const Row &r) { return key(r.bill.euro(Value::PriceWithVat)); }},
        {QStringLiteral("Цена в евро"), CurrencySign::after(QStringLiteral("0000,00"), Money::Currency::Euro),
         [](const Row &r) { return money(r.bill.euro(Value::PriceWithVat), Money::Currency::Euro); },
         [](const Row &r) { return key(r.bill.euro(Value::PriceWithVat)); }},
        {QStringLiteral("Платено"), CurrencySign::after(QStringLiteral("0000,00"), Money::Currency::Lev),
         [](const Row &r) { return money(r.bill.value(Value::Paid), r.bill.currency); },
         [](const Row &r) { return key(r.bill.euro(Value::Paid)); }},
        {QStringLiteral("Разлика"), CurrencySign::after(QStringLiteral("-000,00"), Money::Currency::Lev),
         [](const Row &r) { return money(r.bill.value(Value::Difference), r.bill.currency); },
         [](const Row &r) { return key(r.bill.euro(Value::Difference)); }},
        {QStringLiteral("Спрямо предходната"), QStringLiteral("+000,0 %"),
         [](const Row &r) { return percent(r.derived().changeFromPrevious); },
         [](const Row &r) { return key(r.derived().changeFromPrevious); }},
        {QStringLiteral("Спрямо година по-рано"), QStringLiteral("+000,0 %"),
         [](const Row &r) { return percent(r.derived().changeFromYearBefore); },
         [](const Row &r) { return key(r.derived().changeFromYearBefore); }},
    }};
    return table;
}

} // namespace

QString BillTableModel::widthSample(int column)
{
    return column >= 0 && column < ColumnCount ? columns()[column].widthSample : QString();
}

QString BillTableModel::text(int row, int column) const
{
    if (column < 0 || column >= ColumnCount)
        return QString();
    const History::HomeBill at = billAt(row);
    const History::Bills &archive = m_homes[at.home].archive;
    const History::Bill bill = archive.bills[at.bill];
    return columns()[column].text({bill, [&archive, at] { return archive.derivedAt(at.bill); }});
}

double BillTableModel::sortKey(int row, int column) const
{
    if (column < 0 || column >= ColumnCount)
        return 0;
    const History::HomeBill at = billAt(row);
    const History::Bills &archive = m_homes[at.home].archive;
    const History::Bill bill = archive.bills[at.bill];
    return columns()[column].key({bill, [&archive, at] { return archive.derivedAt(at.bill); }});
}

int BillTableModel::line(int row) const
{
    const History::HomeBill at = billAt(row);
    return m_homes[at.home].archive.bills[at.bill].line;
}

// The home column: its name, sorted by the name.
QVariant BillTableModel::homeData(int row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case SortRole:
        return m_homes[billAt(row).home].name;
    case PlaceRole:
        return row;
    case HomeRole:
        return billAt(row).home;
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant BillTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (m_showsHomes && index.column() == HomeColumn)
        return homeData(index.row(), role);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return text(index.row(), index.column());
    case SortRole:
        return sortKey(index.row(), index.column());
    case PlaceRole:
        return index.row();
    case HomeRole:
        return billAt(index.row()).home;
    case Qt::ToolTipRole:
        return index.column() == Date ? QVariant(QStringLiteral("ред %1 на архива").arg(line(index.row())))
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
    if (m_showsHomes && section == HomeColumn)
        return QStringLiteral("Обект");
    return section >= 0 && section < ColumnCount ? columns()[section].header : QString();
}

BillSortModel::BillSortModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Ties keep the bills' own order: the proxy sorts stably.
    setSortRole(BillTableModel::SortRole);
    // The homes' names in the order of the alphabet.
    setSortLocaleAware(true);
}
