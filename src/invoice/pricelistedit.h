#pragma once

#include "invoice/pricelist.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The price list as the window edits it, newest period first: each period's date, prices and
// names as typed, read into rows of the list only when stored (readTypedRows). The rules of
// the editing are here, free of the tables that show them: a new period carries the newest
// one's components and prices forward, a one-line period of the older file form has its
// prices typed in its own row, a period's note is its first component's, and a period read and
// left alone is typed back as it was read, so it is stored as read.
namespace Invoice {

struct EditedPeriod
{
    QString from; // the date as typed, dd.MM.yyyy as shown
    // Each with its own note, as the file keeps it; the first one's is `note`.
    QList<TypedComponent> components;
    bool withVat = false;
    QString note; // the period's, shown in its row

    // One component without a name: the prices are typed in the period's row.
    bool isOneLine() const;
    QDate date() const;
    // The sum of the components' prices as typed; none while one of them is no price, or
    // without components.
    std::optional<Money::Decimal> sum(Money::Zone zone) const;
};

// Where a store was refused: the first problem's cell.
struct RefusedPlace
{
    qsizetype period = 0;
    bool inComponents = false; // among the period's components rather than in its row
    qsizetype component = -1;  // the refused component, when one is
    bool price = false;        // a price of `zone` rather than a date or a name
    Money::Zone zone = Money::Zone::Day;
};

class PriceListEdit
{
public:
    enum class Field { Name, Day, Night };

    // Prices are typed with the decimal point given, the user's.
    explicit PriceListEdit(QChar decimalPoint = u',');

    // The periods of the list, which keeps them oldest first.
    void load(const QList<PriceRow> &rows);

    qsizetype size() const { return m_periods.size(); }
    const EditedPeriod &period(qsizetype at) const { return m_periods[at]; }

    // What a period's row shows for a zone: a one-line period's price as typed, otherwise the
    // sum of its components, or nothing while there is none.
    QString priceShown(qsizetype at, Money::Zone zone) const;
    QString priceText(Money::Decimal price) const;

    // Each returns whether anything changed.
    bool setDate(qsizetype at, const QString &typed);
    // Only a one-line period's prices are typed in its row: its component's.
    bool setPrice(qsizetype at, Money::Zone zone, const QString &typed);
    bool setWithVat(qsizetype at, bool withVat);
    bool setNote(qsizetype at, const QString &note);
    bool setComponent(qsizetype at, qsizetype component, Field field, const QString &typed);

    // A period dated `today` with the components of the newest period typed, their prices
    // carried forward (carriedForward) as far as they can be read, their names at least;
    // "Електрическа енергия" without prices when no period has a date.
    EditedPeriod carriedPeriod(QDate today) const;
    // A row of the list as it is typed: read back, it is the row again.
    EditedPeriod typedPeriod(const PriceRow &row) const;
    // Where a period dated `from` goes, newest first: before the first one typed older.
    qsizetype placeOf(QDate from) const;
    void insert(qsizetype at, const EditedPeriod &period);
    void remove(qsizetype at);

    void addComponent(qsizetype at);
    // A period's note stays when its first component goes: the next component's own note,
    // unseen till now, joins it.
    void removeComponent(qsizetype at, qsizetype component);

    // The periods for readTypedRows, in this order, the period's note its first component's.
    QList<TypedRow> typedRows() const;
    RefusedPlace refusedPlace(const RowProblem &problem) const;

private:
    QChar m_decimalPoint;
    QList<EditedPeriod> m_periods;
};

} // namespace Invoice
