#pragma once

// The main window: the bill's fields as a small fixed form with a menu bar. Its fields are
// bound to a BillModel, which does all the calculating; this class only lays out the form,
// wires the commands and shows the message boxes.

#include "bill/billmodel.h"

#include <QMainWindow>

class QPushButton;

class CalcWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit CalcWindow(QWidget *parent = nullptr);

    BillModel &bill() { return m_bill; }

private:
    void buildFields(QWidget *form);
    void buildLabelsAndLines(QWidget *form);
    void buildCommands(QWidget *form);
    void buildMenu();

    void closeWithConfirmation();
    void showAbout();
    void saveBill();
    void startNextBill();
    void showApplianceCalculator();
    void showHelp();

    BillModel m_bill;
    QPushButton *m_calculate = nullptr;
};
