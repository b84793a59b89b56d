#pragma once

// The price list window's two tables as models over the periods being edited (PriceListEdit):
// the periods, newest first, and the components of the one selected. Every edit goes through
// them, so each table hears of what the other changed: a component's price changes its
// period's sums, a one-line period's price typed in its row changes its component.

#include "invoice/pricelistedit.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>

class PricePeriodModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { From, Day, Night, Vat, Currency, Note, ColumnCount };

    static QString vatText(bool withVat);

    explicit PricePeriodModel(QObject *parent = nullptr);

    // The periods of the list, which keeps them oldest first; no edit.
    void load(const QList<Invoice::PriceRow> &rows);
    const Invoice::PriceListEdit &periods() const { return m_edit; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // A note shows on one line, a long one cut short, its whole text in its edit role and (up to
    // a length) in its tooltip: laying out a note of a megabyte at every paint would hold the
    // window up.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The currency follows the date, never typed; the sums follow the components, typed in the
    // row only for a one-line period.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // A note too long or of more lines than its cell edits in place.
    bool isLongNote(int row) const;
    // The row of the period added, dated today, its components carried forward.
    int addPeriod(QDate today);
    // The row of the period read, placed among the others by its date.
    int addRead(const Invoice::PriceRow &row);
    void removePeriods(QList<int> rows);

signals:
    // The user changed something: not the load.
    void edited();
    // The period's components changed in its row.
    void componentsChanged(int row);

private:
    friend class PriceComponentModel;
    // The period's components changed: its sums and note follow.
    void periodChanged(int row);
    void insertPeriod(int at, const Invoice::EditedPeriod &period);

    Invoice::PriceListEdit m_edit;
};

class PriceComponentModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Name, Day, Night, ColumnCount };

    explicit PriceComponentModel(PricePeriodModel *periods, QObject *parent = nullptr);

    // The components of the period in the row, none for -1.
    void show(int period);
    // The period shown, -1 for none.
    int period() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // Adds a component without a name or prices to the period shown.
    void addComponent();
    void removeComponents(QList<int> rows);

private:
    PricePeriodModel *m_periods;
    QPersistentModelIndex m_period;
};
