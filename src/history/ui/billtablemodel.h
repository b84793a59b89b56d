#pragma once

// The bills of the history as a table, one row per bill, oldest first; a proxy model sorts
// it for the view (newest first at the start) without touching the bills. It shows one home's
// archive, or several homes' side by side with each bill's home in a column of its own. What
// it shows can be made ready on a worker thread (contentsOf): the homes' bills merged in date
// order, their totals and the rows in the order the table is sorted by, so that an archive of
// hundreds of thousands of bills holds the window up only to be put in place.

#include "history/billhistory.h"
#include "history/homebills.h"

#include <QAbstractProxyModel>
#include <QAbstractTableModel>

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

    // The names of the homes by their place in the list, empty for a home without bills: the
    // header's data of HomeColumn, for the chart's legend.
    static constexpr int HomeNamesRole = Qt::UserRole + 4;

    // Everything the model shows, worked out without it.
    struct Contents
    {
        QList<History::HomeBills> homes{History::HomeBills{}};
        bool showsHomes = false;
        QList<History::HomeBill> order; // with several homes: each row's bill
        QList<History::HomeTotals> totals; // each home's, over the same twelve months
        // The rows in the order of sortColumn (none: -1), as BillSortModel asks for them.
        int sortColumn = -1;
        Qt::SortOrder sortOrder = Qt::AscendingOrder;
        QList<int> sorted;
    };
    // One home's bills (several false), or several homes' in date order, each with its home's
    // name in HomeColumn; with the rows sorted by sortColumn. Touches no model: a worker thread
    // makes them.
    static Contents contentsOf(QList<History::HomeBills> homes, bool several, int sortColumn = -1,
                               Qt::SortOrder sortOrder = Qt::AscendingOrder);

    using QAbstractTableModel::QAbstractTableModel;

    void setContents(Contents contents);
    // One home's bills, in the columns above.
    void setArchive(History::Bills archive);
    // Several homes' bills in date order, each with its home's name in HomeColumn.
    void setHomes(QList<History::HomeBills> homes);
    bool showsHomes() const { return m_contents.showsHomes; }
    const QList<History::HomeBills> &homes() const { return m_contents.homes; }
    // The one home's bills (with several, the first home's).
    const History::Bills &archive() const { return m_contents.homes.first().archive; }
    // Each home's totals over the twelve months up to the newest bill of any, and the twelve before.
    const QList<History::HomeTotals> &totals() const { return m_contents.totals; }
    // The rows in the order of a column, stable: rows of equal numbers keep their order. Those
    // worked out with the contents when they were sorted so.
    QList<int> sortedRows(int column, Qt::SortOrder order) const;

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

    Contents m_contents;
};

// Sorts a BillTableModel by the numbers behind the texts (BillTableModel::SortRole), the
// homes' names in the order of the alphabet; ties keep the bills' own order. A new content of
// the model comes sorted as it was, taking the order worked out with it where there is one.
class BillSortModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    using QAbstractProxyModel::QAbstractProxyModel;

    // Only a BillTableModel.
    void setSourceModel(QAbstractItemModel *source) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return m_column; }
    Qt::SortOrder sortOrder() const { return m_order; }
    // Each row's row of the model, and each of the model's rows' row here: the chart's bars in
    // date order without asking every row.
    const QList<int> &sourceRows() const { return m_rows; }
    const QList<int> &rowsOfSource() const { return m_places; }

    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void takeOrder(QList<int> rows);
    void beginReset();
    void endReset();

    BillTableModel *m_source = nullptr;
    int m_column = -1;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QList<int> m_rows; // the model's row of each row
    QList<int> m_places; // the row of each of the model's rows
    QList<QMetaObject::Connection> m_sourceWatch;
};
