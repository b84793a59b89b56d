/*
 * Holds the bills of one home or of several as a flat table and works out row orders for sorting.
 * A Contents is built whole by contentsOf and swapped in with a model reset. Each row maps through
 * billOf to a home and a bill in that home's archive, and the column table gives each column's
 * header, text and sort key. BillSortModel sits over the model and asks it for a column's row
 * order through sortedRows. It keeps that order and its inverse, and turns each structural change
 * of the model into a reset of its own.
 */
#include "history/ui/billtablemodel.h"

#include "core/daytext.h"
#include "core/numerictext.h"
#include "widgets/currencysign.h"

#include <QCollator>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

using History::Value;

namespace {

QString kwh(std::optional<double> value)
{
    // An absent value gives an empty cell rather than a zero.
    return value ? NumericText::write(*value) : QString();
}

QString amount(std::optional<double> value, int decimals = 2)
{
    if (!value)
        return QString();
    // Numbers follow the user's locale for the decimal sign but drop group separators, so 1234.5
    // with two decimals reads 1234,50 in a locale with a decimal comma, not 1.234,50.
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
    // Only a rise gets a sign of its own; a fall keeps the locale's minus and zero stays bare, so
    // 12.34 becomes +12.3 % with a decimal point.
    return (*value > 0 ? QStringLiteral("+") : QString()) + amount(value, 1) + QStringLiteral(" %");
}

double key(std::optional<double> value)
{
    // A missing figure sorts below every real one: first when ascending, last when descending.
    return value ? *value : -std::numeric_limits<double>::infinity();
}

} // namespace

void BillTableModel::setContents(Contents contents)
{
    // The contents change at once, so views drop every index and persistent index instead of being
    // told of single rows.
    beginResetModel();
    m_contents = std::move(contents);
    endResetModel();
}

void BillTableModel::setArchive(History::Bills archive)
{
    // A single archive becomes one unnamed home with no homes column, and its rows are the
    // archive's own bill positions.
    setContents(contentsOf({History::HomeBills{QString(), std::move(archive), {}}}, false));
}

void BillTableModel::setHomes(QList<History::HomeBills> homes)
{
    setContents(contentsOf(std::move(homes), true));
}

namespace {

using Contents = BillTableModel::Contents;

int rowsOf(const Contents &contents)
{
    // With several homes the rows follow the merged order; with one, the row is the bill's place
    // in the first home, which contentsOf makes sure exists.
    return int(contents.showsHomes ? contents.order.size() : contents.homes.first().archive.bills.size());
}

History::HomeBill billOf(const Contents &contents, int row)
{
    return contents.showsHomes ? contents.order[row] : History::HomeBill{0, row};
}

} // namespace

History::HomeBill BillTableModel::billAt(int row) const
{
    return billOf(m_contents, row);
}

QDate BillTableModel::dateAt(int row) const
{
    const History::HomeBill at = billAt(row);
    return m_contents.homes[at.home].archive.bills.dateAt(at.bill);
}

int BillTableModel::rowOf(int home, QDate date) const
{
    // Searching from the last row back returns the last matching row when a home has two bills on
    // one date, and -1 when none matches.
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
    return rowsOf(m_contents);
}

int BillTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return showsHomes() ? ColumnCount + 1 : ColumnCount;
}

namespace {

// One bill as a column sees it: the bill itself and, worked out only when a column asks, its
// figures against the bills before it.
struct Row
{
    const History::Bill &bill;
    // Called only by the columns that compare with earlier bills, so the date and meter columns
    // never pay for those figures.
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
    // A bill where the meter changed shows the change mark in each kWh column instead of its
    // reading, though its sort key is still the reading.
    return row.bill.meterChanged() ? History::meterChangeMark() : kwh(value);
}

const std::array<Column, BillTableModel::ColumnCount> &columns()
{
    // Built once on first use. The entries must stand in the order of the column numbers, since
    // columns()[column] is indexed directly. The price columns show each bill in its own currency
    // but all sort by the euro figure, so bills in different currencies compare on one scale.
    static const std::array<Column, BillTableModel::ColumnCount> table{{
        {QStringLiteral("Дата"), QStringLiteral("00.00.0000"),
         [](const Row &r) { return DayText::of(r.bill.date); },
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
    // Static, so a view can size its columns before any contents exist; a column out of range gets
    // an empty sample.
    return column >= 0 && column < ColumnCount ? columns()[column].widthSample : QString();
}

QString BillTableModel::text(int row, int column) const
{
    if (column < 0 || column >= ColumnCount)
        return QString();
    const History::HomeBill at = billAt(row);
    const History::Bills &archive = m_contents.homes[at.home].archive;
    const History::Bill bill = archive.bills[at.bill];
    // The derived figures are worked out only if the column's text function calls for them,
    // reading the archive in place.
    return columns()[column].text({bill, [&archive, at] { return archive.derivedAt(at.bill); }});
}

namespace {

double keyOf(const Contents &contents, int row, int column)
{
    const History::HomeBill at = billOf(contents, row);
    const History::Bills &archive = contents.homes[at.home].archive;
    if (column == BillTableModel::Date) // the one column sorted at every opening: no bill made
        return double(archive.bills.dateAt(at.bill).toJulianDay());
    const History::Bill bill = archive.bills[at.bill];
    return columns()[column].key({bill, [&archive, at] { return archive.derivedAt(at.bill); }});
}

// The rows by a column, stable both ways, as a sorting proxy would order them.
QList<int> rowsSortedBy(const Contents &contents, int column, Qt::SortOrder order)
{
    const int rows = rowsOf(contents);
    QList<int> sorted(rows);
    std::iota(sorted.begin(), sorted.end(), 0);
    const int columns = contents.showsHomes ? BillTableModel::ColumnCount + 1 : BillTableModel::ColumnCount;
    // An out-of-range column leaves the rows in model order.
    if (column < 0 || column >= columns)
        return sorted;
    QList<double> keys(rows);
    if (column == BillTableModel::HomeColumn) {
        // The homes' names in the order of the alphabet: each home's rank among them.
        QList<int> homes(contents.homes.size());
        std::iota(homes.begin(), homes.end(), 0);
        const QCollator collator;
        // Equal names keep their order in the list of homes, so each home still gets a rank of its
        // own: names {B, A, B} sort to homes {1, 0, 2} and give ranks {1, 0, 2}.
        std::stable_sort(homes.begin(), homes.end(), [&](int a, int b) {
            return collator.compare(contents.homes[a].name, contents.homes[b].name) < 0;
        });
        QList<double> rank(homes.size());
        for (int place = 0; place < homes.size(); ++place)
            rank[homes[place]] = place;
        for (int row = 0; row < rows; ++row)
            keys[row] = rank[billOf(contents, row).home];
    } else {
        for (int row = 0; row < rows; ++row) {
            const double key = keyOf(contents, row, column);
            // NaN compares false both ways and would break the ordering the sort relies on, so it
            // is treated as missing and sorts with the absent figures.
            keys[row] = std::isnan(key) ? -std::numeric_limits<double>::infinity() : key;
        }
    }
    // Descending compares with > rather than reversing the ascending result, so ties keep model
    // order both ways: keys {3, 1, 3} give rows 1, 0, 2 ascending and 0, 2, 1 descending.
    if (order == Qt::AscendingOrder)
        std::stable_sort(sorted.begin(), sorted.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    else
        std::stable_sort(sorted.begin(), sorted.end(), [&keys](int a, int b) { return keys[a] > keys[b]; });
    return sorted;
}

} // namespace

BillTableModel::Contents BillTableModel::contentsOf(QList<History::HomeBills> homes, bool several, int sortColumn,
                                                    Qt::SortOrder sortOrder)
{
    Contents contents;
    if (!homes.isEmpty())
        contents.homes = std::move(homes);
    if (several) {
        contents.showsHomes = true;
        contents.order = History::inDateOrder(contents.homes);
    } else {
        // One home is kept or made even from an empty list, so a single archive has homes.first()
        // to count its rows from; any further homes are dropped.
        contents.homes.resize(1);
    }
    contents.totals = History::totalsOfHomes(contents.homes);
    contents.sortColumn = sortColumn;
    contents.sortOrder = sortOrder;
    // The order for the starting sort is worked out here, so the proxy's first sortedRows call can
    // reuse it instead of sorting again.
    contents.sorted = rowsSortedBy(contents, sortColumn, sortOrder);
    return contents;
}

QList<int> BillTableModel::sortedRows(int column, Qt::SortOrder order) const
{
    // The stored order is reused only for the same column and direction, and only while it still
    // has a place for every row.
    if (column == m_contents.sortColumn && order == m_contents.sortOrder && m_contents.sorted.size() == rowCount())
        return m_contents.sorted;
    return rowsSortedBy(m_contents, column, order);
}

double BillTableModel::sortKey(int row, int column) const
{
    if (column < 0 || column >= ColumnCount)
        return 0;
    return keyOf(m_contents, row, column);
}

int BillTableModel::line(int row) const
{
    const History::HomeBill at = billAt(row);
    // The line of the archive the bill was read from, shown in the Date column's tooltip.
    return m_contents.homes[at.home].archive.bills[at.bill].line;
}

// The home column: its name, sorted by the name.
QVariant BillTableModel::homeData(int row, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
    case SortRole:
        // The name serves as display text, accessible text and sort value alike, so sorting by
        // SortRole in this column compares names as strings.
        return m_contents.homes[billAt(row).home].name;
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
    if (showsHomes() && index.column() == HomeColumn)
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
    // Answered for any section: one name per home by its place in the list, empty for a home
    // without bills, so a legend can skip that home and still index by home.
    if (orientation == Qt::Horizontal && role == HomeNamesRole) {
        QStringList names;
        for (const History::HomeBills &home : m_contents.homes)
            names << (home.archive.bills.isEmpty() ? QString() : home.name);
        return names;
    }
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    if (showsHomes() && section == HomeColumn)
        return QStringLiteral("Обект");
    return section >= 0 && section < ColumnCount ? columns()[section].header : QString();
}

void BillSortModel::setSourceModel(QAbstractItemModel *source)
{
    // Connections to a previous source are dropped before the new one is taken, so its signals no
    // longer reset this model.
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceWatch))
        disconnect(connection);
    beginResetModel();
    // A source that is not a BillTableModel leaves m_source null, and the proxy then has no rows
    // and no columns.
    m_source = qobject_cast<BillTableModel *>(source);
    QAbstractProxyModel::setSourceModel(m_source);
    m_rows.clear();
    m_places.clear();
    if (m_source)
        takeOrder(m_source->sortedRows(m_column, m_order));
    endResetModel();
    if (!m_source)
        return;
    // The model only ever changes whole; anything else it did would be taken the same way.
    const auto begin = [this] { beginReset(); };
    const auto end = [this] { endReset(); };
    m_sourceWatch = {
        connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, begin),
        connect(m_source, &QAbstractItemModel::modelReset, this, end),
        connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this, begin),
        connect(m_source, &QAbstractItemModel::layoutChanged, this, end),
        connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this, begin),
        connect(m_source, &QAbstractItemModel::rowsInserted, this, end),
        connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this, begin),
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, end),
        connect(m_source, &QAbstractItemModel::columnsAboutToBeInserted, this, begin),
        connect(m_source, &QAbstractItemModel::columnsInserted, this, end),
        connect(m_source, &QAbstractItemModel::columnsAboutToBeRemoved, this, begin),
        connect(m_source, &QAbstractItemModel::columnsRemoved, this, end),
        connect(m_source, &QAbstractItemModel::dataChanged, this,
                [this] {
                    // A change anywhere is passed on as a change of every cell, since the source's
                    // cells are not mapped one by one here; an empty proxy passes nothing on.
                    if (rowCount() > 0)
                        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
                }),
        connect(m_source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged),
    };
}

void BillSortModel::beginReset()
{
    beginResetModel();
}

void BillSortModel::endReset()
{
    takeOrder(m_source->sortedRows(m_column, m_order));
    endResetModel();
}

void BillSortModel::takeOrder(QList<int> rows)
{
    m_rows = std::move(rows);
    // m_rows maps each place to a model row and m_places maps back, so rows {2, 0, 1} give places
    // {1, 2, 0}.
    m_places.resize(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        m_places[m_rows[row]] = row;
}

void BillSortModel::sort(int column, Qt::SortOrder order)
{
    // Column and order are kept even with no source, so a source set later is sorted by them from
    // the start.
    m_column = column;
    m_order = order;
    if (!m_source)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The selection and the current bill stay on their bills.
    const QModelIndexList before = persistentIndexList();
    QList<QPair<int, int>> kept; // the model's row and the column of each
    kept.reserve(before.size());
    for (const QModelIndex &index : before)
        kept.append({m_rows.value(index.row(), -1), index.column()});
    takeOrder(m_source->sortedRows(column, order));
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto &[sourceRow, sourceColumn] : std::as_const(kept))
        after.append(sourceRow < 0 ? QModelIndex() : index(m_places[sourceRow], sourceColumn));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

QModelIndex BillSortModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_source || !proxyIndex.isValid() || proxyIndex.row() >= m_rows.size())
        return {};
    return m_source->index(m_rows[proxyIndex.row()], proxyIndex.column());
}

QModelIndex BillSortModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid() || sourceIndex.row() >= m_places.size())
        return {};
    return index(m_places[sourceIndex.row()], sourceIndex.column());
}

QModelIndex BillSortModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex BillSortModel::parent(const QModelIndex &) const
{
    return {};
}

QModelIndex BillSortModel::sibling(int row, int column, const QModelIndex &) const
{
    return index(row, column);
}

int BillSortModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BillSortModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QVariant BillSortModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_source)
        return {};
    // The columns are the model's own, also with no row to map them through.
    if (orientation == Qt::Horizontal)
        return m_source->headerData(section, orientation, role);
    // Row headers are asked of the source for the model row shown at that place, so a row keeps
    // its header when sorted; a section beyond the rows is passed on unchanged.
    return m_source->headerData(section >= 0 && section < m_rows.size() ? m_rows[section] : section, orientation,
                                role);
}
