#pragma once

// The bills of the history as a table, one row per bill, oldest first; a proxy model sorts
// it for the view (newest first at the start) without touching the bills.

#include "history/billhistory.h"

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

    // The number behind a cell's text, which the table sorts by.
    static constexpr int SortRole = Qt::UserRole + 1;
    // A bill's place in date order, 0 for the oldest, the same in every column: the chart
    // stands its bars in this order whatever column the table is sorted by.
    static constexpr int PlaceRole = Qt::UserRole + 2;

    using QAbstractTableModel::QAbstractTableModel;

    void setArchive(History::Bills archive);
    const History::Bills &archive() const { return m_archive; }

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

    History::Bills m_archive;
};

// Sorts by the numbers behind the texts (BillTableModel::SortRole).
class BillSortModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit BillSortModel(QObject *parent = nullptr);
};
