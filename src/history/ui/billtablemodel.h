#pragma once

// The bills of the history as a table, one row per bill, oldest first; a proxy model sorts
// it for the view (newest first at the start) without touching the bills. It shows one home's
// archive, or several homes' side by side with each bill's home in a column of its own.

#include "history/billhistory.h"
#include "history/homebills.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

class BillTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        Date,
        DayKwh,
        NightKwh,
        TotalKwh,
        KwhPerDay,
        Price,
        PriceInEuro,
        Paid,
        Difference,
        ChangeFromPrevious,
        ChangeFromYearBefore,
        ColumnCount,
    };
    // The home's name, with several homes only: the last column of the model, which the view
    // shows first.
    static constexpr int HomeColumn = ColumnCount;

    // The number behind a cell's text, which the table sorts by.
    static constexpr int SortRole = Qt::UserRole + 1;
    // A bill's place in date order, 0 for the oldest, the same in every column: the chart
    // stands its bars in this order whatever column the table is sorted by.
    static constexpr int PlaceRole = Qt::UserRole + 2;
    // The bill's home, its place in the list of homes (0 with one home), the same in every
    // column: the chart draws each home as a series of its own.
    static constexpr int HomeRole = Qt::UserRole + 3;

    using QAbstractTableModel::QAbstractTableModel;

    // One home's bills, in the columns above.
    void setArchive(History::Bills archive);
    // Several homes' bills in date order, each with its home's name in HomeColumn.
    void setHomes(QList<History::HomeBills> homes);
    bool showsHomes() const { return m_showsHomes; }
    const QList<History::HomeBills> &homes() const { return m_homes; }
    // The one home's bills (with several, the first home's).
    const History::Bills &archive() const { return m_homes.first().archive; }

    // The home and the bill of a row.
    History::HomeBill billAt(int row) const;
    QDate dateAt(int row) const;
    // The last row of the bill of that date in the home (its place among the homes); -1 for none.
    int rowOf(int home, QDate date) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The number a column sorts by; absent values sort before every number.
    double sortKey(int row, int column) const;
    // A text as wide as the column's widest, to size it without measuring every row.
    static QString widthSample(int column);

private:
    QString text(int row, int column) const;
    QVariant homeData(int row, int role) const;
    int line(int row) const; // of the bill's entry in its archive

    QList<History::HomeBills> m_homes{History::HomeBills{}};
    bool m_showsHomes = false;
    QList<History::HomeBill> m_order; // with several homes: each row's bill
};

// Sorts by the numbers behind the texts (BillTableModel::SortRole).
class BillSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit BillSortModel(QObject *parent = nullptr);
};
