#pragma once

// The price list window "Цени на тока": the price periods of Ceni.txt in a table, newest first,
// each with its date, the sums of its components' day and night prices, whether they are with
// or without VAT, its currency and its note; under it the selected period's components (name,
// day and night price), edited in place. Both tables show models over the periods as typed
// (PriceListEdit), so moving between periods loses nothing; the sums follow the components. A one-line period
// of an older file (one component without a name, with VAT) has its prices typed in the period
// table too, and stays one-line unless its component is named, a component is added or the
// period is set "без ДДС"; a period read and left alone is stored as it was read.
// The file is read when the window opens and written only on "Запиши"; lines of it that are no
// period are counted under the tables and kept in the file. "Регулирани цени..." adds the
// regulator's prices of a distribution area for the dates the list does not hold yet. A note is
// shown on one line, a long one cut short with its whole text in the tooltip, and edited in the
// dialog "Бележка" rather than in its cell.

#include "invoice/pricelistdocument.h"
#include "invoice/ui/pricelistmodels.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QTableView;
class KeptListEditor;
class PeriodTable;

class PriceListWindow : public QWidget
{
    Q_OBJECT

public:
    using enum PricePeriodModel::Column;
    enum ComponentColumn {
        ComponentName = PriceComponentModel::Name,
        ComponentDay = PriceComponentModel::Day,
        ComponentNight = PriceComponentModel::Night,
        ComponentColumnCount = PriceComponentModel::ColumnCount
    };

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
    void editLongNote(int row);
    void lockEditing(bool locked);
    void showRefusal(const Invoice::TypedRows &read);
    // Shows the components of the period with the cursor.
    void showComponents();
    void enableComponentButtons();
    void edited();

    Invoice::PriceListDocument m_document;
    PricePeriodModel *m_periods = nullptr;
    PriceComponentModel *m_components = nullptr;
    PeriodTable *m_table = nullptr;
    QTableView *m_componentTable = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_unrecognised = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_regulated = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_addComponent = nullptr;
    QPushButton *m_removeComponent = nullptr;
    KeptListEditor *m_editor = nullptr;
    bool m_modified = false;
    bool m_locked = false; // a store waits for another copy: nothing is edited
};
