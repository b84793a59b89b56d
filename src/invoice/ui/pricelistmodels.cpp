/*
 * Two Qt table models over one Invoice::PriceListEdit, held as m_edit by PricePeriodModel. That
 * model shows one row per price period, with date, day and night prices, VAT, currency and note
 * columns. PriceComponentModel reads and writes the components of the single period chosen with
 * show, reaching into the periods model's m_edit. It holds that period as a persistent index,
 * resets whenever the periods model resets, and drops the period when its row is removed. A
 * component edit goes through the edit and then periodChanged, and a price typed in the period row
 * emits componentsChanged so the component table redraws.
 */
#include "invoice/ui/pricelistmodels.h"

#include "widgets/currencysign.h"

#include <algorithm>
#include <functional>

using Invoice::EditedPeriod;
using Invoice::PriceListEdit;
using Money::Zone;

namespace {

const QString withVatText = QStringLiteral("с ДДС");
const QString withoutVatText = QStringLiteral("без ДДС");

// The longest note shown whole and edited in its cell; a longer one is edited in a dialog.
constexpr qsizetype shortNote = 200;
// The longest tooltip: its text is laid out whole each time it shows.
constexpr qsizetype longestTooltip = 2000;

bool isLong(const QString &note)
{
    // A note is long past 200 characters or with any line break, since the cell edits one line; a
    // ten-character note holding "\n" is long.
    return note.size() > shortNote || note.contains(u'\n') || note.contains(u'\r');
}

QString shownNote(const QString &note)
{
    if (!isLong(note))
        return note;
    // A long note shows at most its first 200 characters, with breaks turned to spaces and an
    // ellipsis added: "a\nb" is shown as "a b…".
    QString start = note.left(shortNote);
    start.replace(u'\r', u' ').replace(u'\n', u' ');
    return start + QStringLiteral("…");
}

QString noteTooltip(const QString &note)
{
    return note.size() > longestTooltip ? note.left(longestTooltip) + QStringLiteral("…") : note;
}

constexpr Qt::Alignment priceAlignment = Qt::AlignRight | Qt::AlignVCenter;

// Only horizontal display titles are given; every other orientation, role or out-of-range section
// gets an empty QVariant.
QVariant header(const QStringList &titles, int section, Qt::Orientation orientation, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= titles.size())
        return {};
    return titles[int(section)];
}

} // namespace

QString PricePeriodModel::vatText(bool withVat)
{
    // setData compares the typed text with withVatText alone, so any text other than "с ДДС" sets
    // the period to without VAT.
    return withVat ? withVatText : withoutVatText;
}

PricePeriodModel::PricePeriodModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void PricePeriodModel::load(const QList<Invoice::PriceRow> &rows)
{
    // The reset also drives the component model, which resets along with it and forgets its
    // period.
    beginResetModel();
    m_edit.load(rows);
    endResetModel();
}

int PricePeriodModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_edit.size());
}

int PricePeriodModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PricePeriodModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const EditedPeriod &period = m_edit.period(index.row());
    const int column = index.column();
    // Only the two price columns are right-aligned.
    if (role == Qt::TextAlignmentRole && (column == Day || column == Night))
        return QVariant::fromValue(priceAlignment);
    if (column == Note && role == Qt::ToolTipRole)
        return noteTooltip(period.note);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (column) {
    case From:
        return period.from;
    case Day:
    case Night:
        return m_edit.priceShown(index.row(), column == Day ? Zone::Day : Zone::Night);
    case Vat:
        return vatText(period.withVat);
    case Currency:
        // The currency follows the period's date; a period whose date is not valid shows no sign.
        return period.date().isValid() ? CurrencySign::of(Money::currencyOn(period.date())) : QString();
    default:
        // The Note column: the editor gets the whole note, the cell only the shortened one.
        return role == Qt::EditRole ? period.note : shownNote(period.note);
    }
}

QVariant PricePeriodModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles{QStringLiteral("В сила от"), QStringLiteral("Дневна"), QStringLiteral("Нощна"),
                                    QStringLiteral("ДДС"),       QStringLiteral("Валута"), QStringLiteral("Бележка")};
    return header(titles, section, orientation, role);
}

Qt::ItemFlags PricePeriodModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Currency is never editable because it follows from the date; Day and Night take typed input
    // only where the period's isOneLine holds, and the other columns always do.
    const bool typed = index.column() == Currency ? false
                       : index.column() == Day || index.column() == Night
                           ? m_edit.period(index.row()).isOneLine()
                           : true;
    return typed ? flags | Qt::ItemIsEditable : flags;
}

bool PricePeriodModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const int row = index.row();
    const QString text = value.toString();
    bool changed = false;
    switch (index.column()) {
    case From:
        changed = m_edit.setDate(row, text);
        break;
    case Day:
    case Night:
        changed = m_edit.setPrice(row, index.column() == Day ? Zone::Day : Zone::Night, text);
        // Lets the component model redraw when this row is the period it shows.
        if (changed)
            emit componentsChanged(row);
        break;
    case Vat:
        changed = m_edit.setWithVat(row, text == withVatText);
        break;
    case Note:
        changed = m_edit.setNote(row, text);
        break;
    default:
        return false;
    }
    // Text the edit did not take still reports success to the view, but sends neither dataChanged
    // nor edited.
    if (!changed)
        return true;
    // The date changes the currency too.
    emit dataChanged(index, index.column() == From ? this->index(row, Currency) : index);
    emit edited();
    return true;
}

bool PricePeriodModel::isLongNote(int row) const
{
    return isLong(m_edit.period(row).note);
}

int PricePeriodModel::addPeriod(QDate today)
{
    // A new period always goes in at the top, with the values carriedPeriod gives for today.
    insertPeriod(0, m_edit.carriedPeriod(today));
    return 0;
}

int PricePeriodModel::addRead(const Invoice::PriceRow &row)
{
    // The row comes from the period's date through placeOf; returning it lets the caller select
    // the new row.
    const int at = int(m_edit.placeOf(row.from));
    insertPeriod(at, m_edit.typedPeriod(row));
    return at;
}

void PricePeriodModel::insertPeriod(int at, const EditedPeriod &period)
{
    beginInsertRows({}, at, at);
    m_edit.insert(at, period);
    endInsertRows();
    emit edited();
}

void PricePeriodModel::removePeriods(QList<int> rows)
{
    if (rows.isEmpty())
        return;
    // Removing from the highest row down, with duplicates dropped, keeps each lower row number
    // valid: rows {1, 3, 3} remove row 3, then row 1.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows)) {
        beginRemoveRows({}, row, row);
        m_edit.remove(row);
        endRemoveRows();
    }
    emit edited();
}

void PricePeriodModel::periodChanged(int row)
{
    // Day through Note covers every column but From, since components can change the shown prices.
    emit dataChanged(index(row, Day), index(row, Note));
    emit edited();
}

PriceComponentModel::PriceComponentModel(PricePeriodModel *periods, QObject *parent)
    : QAbstractTableModel(parent)
    , m_periods(periods)
{
    // The period shown goes with its components.
    connect(periods, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        // The signal comes before the rows go, so m_period still names the row; show(-1) empties
        // the component table.
        if (m_period.isValid() && m_period.row() >= first && m_period.row() <= last)
            show(-1);
    });
    connect(periods, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
    connect(periods, &QAbstractItemModel::modelReset, this, [this] {
        // The periods model's rows are all replaced, so no period is shown until show is called
        // again.
        m_period = QPersistentModelIndex();
        endResetModel();
    });
    connect(periods, &PricePeriodModel::componentsChanged, this, [this](int row) {
        // The whole table is redrawn, and only when the changed row is the one shown.
        if (row == period() && rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    });
}

void PriceComponentModel::show(int period)
{
    beginResetModel();
    // The persistent index follows the period's row as rows above it are inserted or removed; a
    // negative period shows none.
    m_period = period >= 0 ? QPersistentModelIndex(m_periods->index(period, 0)) : QPersistentModelIndex();
    endResetModel();
}

int PriceComponentModel::period() const
{
    return m_period.isValid() ? m_period.row() : -1;
}

int PriceComponentModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_period.isValid() ? 0
                                                   : int(m_periods->m_edit.period(m_period.row()).components.size());
}

int PriceComponentModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PriceComponentModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    if (role == Qt::TextAlignmentRole && index.column() != Name)
        return QVariant::fromValue(priceAlignment);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const Invoice::TypedComponent &component = m_periods->m_edit.period(period()).components[index.row()];
    // Name gives the name and Day the day price; any other column gives the night price.
    return index.column() == Name ? component.name : index.column() == Day ? component.day : component.night;
}

QVariant PriceComponentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList titles{QStringLiteral("Компонент"), QStringLiteral("Дневна"), QStringLiteral("Нощна")};
    return header(titles, section, orientation, role);
}

Qt::ItemFlags PriceComponentModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool PriceComponentModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    const PriceListEdit::Field field = index.column() == Name  ? PriceListEdit::Field::Name
                                       : index.column() == Day ? PriceListEdit::Field::Day
                                                               : PriceListEdit::Field::Night;
    // The period's row is refreshed as well, since its shown prices follow from the components.
    if (m_periods->m_edit.setComponent(period(), index.row(), field, value.toString())) {
        emit dataChanged(index, index);
        m_periods->periodChanged(period());
    }
    // Text the edit did not take still reports success, but sends no signal.
    return true;
}

void PriceComponentModel::addComponent()
{
    if (!m_period.isValid())
        return;
    // A new component is always appended after the last one.
    const int at = rowCount();
    beginInsertRows({}, at, at);
    m_periods->m_edit.addComponent(period());
    endInsertRows();
    m_periods->periodChanged(period());
}

void PriceComponentModel::removeComponents(QList<int> rows)
{
    if (!m_period.isValid() || rows.isEmpty())
        return;
    // Same descending, deduplicated order as removePeriods, so the remaining row numbers stay
    // valid.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : std::as_const(rows)) {
        beginRemoveRows({}, row, row);
        m_periods->m_edit.removeComponent(period(), row);
        endRemoveRows();
    }
    m_periods->periodChanged(period());
}
