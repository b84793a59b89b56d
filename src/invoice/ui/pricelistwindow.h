#pragma once

// The price list window "Цени на тока": the rows of Ceni.txt in a table, newest first, edited
// in place and stored on "Запиши". The file is read when the window opens and written only on
// "Запиши"; lines of it that are no row are counted under the table and kept in the file.
// A note is shown on one line, a long one cut short with its whole text in the tooltip, and
// edited in the dialog "Бележка" rather than in its cell.

#include "invoice/pricelistdocument.h"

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
    enum Column { From, Day, Night, Currency, Note, ColumnCount };

    // Edits the price list kept at path.
    explicit PriceListWindow(const QString &path, QWidget *parent = nullptr);
    // An editor still open commits while the table goes: not into this half-gone window.
    ~PriceListWindow() override;

    bool isModified() const { return m_modified; }
    // Stores the rows as typed; says why not when it cannot. Returns whether they were stored
    // at once: while another copy holds the file's lock, the store waits from the event loop,
    // its button saying so, and the rows cannot be edited meanwhile.
    bool store();
    // Adds a row dated today with the newest row's prices, converted where the currency changed.
    void addRow();
    // Asks, then removes the selected rows.
    void removeSelectedRows();

signals:
    // The price list was written: a check open at the time works itself out again.
    void stored();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void showList();
    void showStatus();
    void insertRow(int at, QDate from, const QString &day, const QString &night, const QString &note);
    void itemChanged(QTableWidgetItem *item);
    void setNote(QTableWidgetItem *item, const QString &note);
    void editLongNote(int row);
    void showUnrecognised();
    bool storeFinished(const Invoice::PriceListDocument::StoreResult &result);
    void lockEditing(bool locked);
    QList<Invoice::TypedRow> typedRows() const;
    QString priceText(Money::Decimal price) const;

    Invoice::PriceListDocument m_document;
    PriceTable *m_table = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_unrecognised = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    StoreRetry *m_storing = nullptr;
    bool m_modified = false;
    bool m_filling = false; // the table is being filled, not edited
};
