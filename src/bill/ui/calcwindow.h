#pragma once

// The main window: the bill's fields as a small fixed form with a menu bar. Its fields are
// bound to a BillModel, which does all the calculating; this class only lays out the form,
// wires the commands and shows the message boxes. The commands that open another window
// are signals: the application shell decides what each opens.

#include "bill/billmodel.h"

#include <QMainWindow>

class QPushButton;

class CalcWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit CalcWindow(QWidget *parent = nullptr);

    BillModel &bill() { return m_bill; }
    // Puts the cursor in the first reading, as after the next bill was filled in.
    void focusFirstReading();

signals:
    void saveAsked();         // "Запиши": the bill's summary to the archive
    void historyAsked();      // "История на сметките"
    void nextBillAsked();     // "Нова сметка от последния запис"
    void priceListAsked();    // "Цени на тока..."
    void invoiceCheckAsked(); // "Проверка на фактура..."
    void homesAsked();        // "Обекти..."
    void applianceAsked();    // "Консумирани КВТЧ от ел. уред"
    void helpAsked();         // "Помощ"

private:
    void buildFields(QWidget *form);
    void buildLabelsAndLines(QWidget *form);
    void buildCommands(QWidget *form);
    void buildMenu();

    void closeWithConfirmation();
    void showAbout();

    BillModel m_bill;
    QPushButton *m_calculate = nullptr;
};
