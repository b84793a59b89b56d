#pragma once

// The window "Обекти": the household's homes of Obekti.txt in a table, one home a row, with
// its name, metering point (ИТН), customer number and address edited in place and its folder
// shown. The data folder's own home is always there (under "Основен обект" until the list is
// stored with it) and cannot be removed; a home removed from the list keeps its files. A new
// home's folder follows its name until the list is stored, then stays whatever the home is
// renamed to. The file is read when the window opens and written only on "Запиши" (or before
// "Избери" makes a home the current one); its comments and lines not understood stay in it.
// The rules of editing are the list's (Homes::EditedHomes), shown through a HomeTableModel:
// the window lays out the table and the buttons, asks and says, and stores.

#include "homes/homelistdocument.h"

#include <QWidget>

class HomeTableModel;
class QPushButton;
class QTableView;
class KeptListEditor;

class HomesWindow : public QWidget
{
    Q_OBJECT

public:
    // Edits the list of homes kept in dataFolder; currentHome names the home the program works
    // on, marked in the table and selected.
    HomesWindow(const QString &dataFolder, const QString &currentHome, QWidget *parent = nullptr);
    // An editor still open commits while the table goes: not into this half-gone window.
    ~HomesWindow() override;

    bool isModified() const;
    // Stores the homes as typed; says why not when it cannot. Returns whether they were stored
    // at once: while another copy holds the file's lock, the store waits from the event loop.
    bool store();
    // Adds a home named "Нов обект" (made unique), its name opened for editing.
    void addHome();
    // Asks, then removes the selected home from the list; its folder and files stay.
    void removeHome();
    // Makes the selected home the current one, storing the list first when it has changes.
    void chooseHome();
    // Marks the home the program works on: the one chosen, or the one it kept when the switch
    // was given up.
    void setCurrentHome(const QString &name);
    // The current home's name as the list now has it: renaming it renames the current home.
    const QString &currentHome() const;

signals:
    // The home to work on from now on, as stored in the list.
    void chosen(const Homes::Home &home);
    // The list of homes was written.
    void stored();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    void showList();
    void showStatus();
    void updateButtons();
    void showStored();
    void emitChosen();
    void lockEditing(bool locked);
    int currentRow() const;
    void setCurrentCell(qsizetype row, int column);
    void showRefusal(const Homes::TypedHomes &read);

    HomeTableModel *m_model = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_choose = nullptr;
    QPushButton *m_save = nullptr;
    KeptListEditor *m_editor = nullptr;
    QString m_toChoose; // the home "Избери" makes current once the store it waits for is done
    bool m_locked = false; // a store waits for another copy: nothing is edited
};
