#pragma once

// The price list window "Цени на тока": the price periods of Ceni.txt in a table, newest first,
// each with its date, the sums of its components' day and night prices, whether they are with
// or without VAT, its currency and its note; under it the selected period's components (name,
// day and night price), edited in place. The window keeps every period's components as typed,
// so moving between periods loses nothing; the sums follow the components. A one-line period
// of an older file (one component without a name, with VAT) has its prices typed in the period
// table too, and stays one-line unless its component is named, a component is added or the
// period is set "без ДДС"; a period read and left alone is stored as it was read.
// The file is read when the window opens and written only on "Запиши"; lines of it that are no
// period are counted under the tables and kept in the file. "Регулирани цени..." adds the
// regulator's prices of a distribution area for the dates the list does not hold yet. A note is shown on one line, a long
// one cut short with its whole text in the tooltip, and edited in the dialog "Бележка" rather
// than in its cell.

#include "invoice/pricelistdocument.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QPushButton;
class StoreRetry;
class QTableWidget;
class QTableWidgetItem;
class PriceTable;

class PriceListWindow : public QWidget
{
    Q_OBJECT

public:
    enum Column { From, Day, Night, Vat, Currency, Note, ColumnCount };
    enum ComponentColumn { ComponentName, ComponentDay, ComponentNight, ComponentColumnCount };

    // Edits the price list kept at path.
    explicit PriceListWindow(const QString &path, QWidget *parent = nullptr);
    // An editor still open commits while the table goes: not into this half-gone window.
    ~PriceListWindow() override;

    bool isModified() const { return m_modified; }
    // Stores the periods as typed; says why not when it cannot. Returns whether they were stored
    // at once: while another copy holds the file's lock, the store waits from the event loop,
    // its button saying so, and the periods cannot be edited meanwhile.
    bool store();
    // Adds a period dated today with the newest period's components and prices, converted where
    // the currency changed.
    void addRow();
    // Asks for the distribution area, then adds its regulated periods of the dates the table does
    // not hold, leaving those it does as typed; the status line says which. Stored by "Запиши".
    void addRegulated();
    // Asks, then removes the selected periods.
    void removeSelectedRows();
    // Adds a component without a name or prices to the selected period.
    void addComponent();
    // Removes the selected components of the selected period.
    void removeSelectedComponents();

signals:
    // The price list was written: a check open at the time works itself out again.
    void stored();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void buildTables();
    void buildButtons();
    void showList();
    void showStatus();
    void insertRow(int at, QDate from, const QList<Invoice::TypedComponent> &components, bool withVat,
                   const QString &note);
    void itemChanged(QTableWidgetItem *item);
    void componentChanged(QTableWidgetItem *item);
    void setNote(QTableWidgetItem *item, const QString &note);
    void editLongNote(int row);
    void showUnrecognised();
    bool storeFinished(const Invoice::PriceListDocument::StoreResult &result);
    void lockEditing(bool locked);
    QList<Invoice::TypedRow> typedRows() const;
    QString priceText(Money::Decimal price) const;
    // The row's components as the tables show them.
    QList<Invoice::TypedComponent> typedComponents(const Invoice::PriceRow &row) const;
    void showRefusal(const Invoice::TypedRows &read, const QList<Invoice::TypedRow> &typed);

    // The components of the period in the table's row, kept under the key its date cell holds.
    int periodKey(int row) const;
    int rowOfPeriod(int key) const;
    // Shows the sums of the period's components in its row, typed in place for a one-line period.
    void showSums(int row);
    // Fills the component table with the current period's components.
    void showComponents();
    void edited();

    Invoice::PriceListDocument m_document;
    PriceTable *m_table = nullptr;
    QTableWidget *m_componentTable = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_unrecognised = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_regulated = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_addComponent = nullptr;
    QPushButton *m_removeComponent = nullptr;
    StoreRetry *m_storing = nullptr;
    QHash<int, QList<Invoice::TypedComponent>> m_components;
    int m_nextKey = 0;
    int m_shownKey = -1; // the period whose components the component table shows
    bool m_modified = false;
    bool m_locked = false; // a store waits for another copy: nothing is edited
    bool m_filling = false; // the tables are being filled, not edited
};
