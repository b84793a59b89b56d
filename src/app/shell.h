#pragma once

// The application shell: it holds the files the program works on, makes the windows with the
// files each needs, and decides which window each command of the main window opens. No window
// looks a file up for itself or opens another window.

#include "history/archiveaccess.h"

#include <QObject>
#include <QString>

class CalcWindow;
class SplashWindow;

class Shell : public QObject
{
    Q_OBJECT

public:
    struct Files
    {
        QString archive;
        QString priceList;
        QString helpDocument;
    };
    // Where this copy of the program keeps them (AppFolder's rule).
    static Files installedFiles();

    explicit Shell(Files files, QObject *parent = nullptr);
    // Closes and discards the windows it opened: they work on its files.
    ~Shell() override;
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;

    // The start-up procedure: the splash, whose click opens the main window.
    SplashWindow *start();
    // The main window, loaded when it is not there.
    CalcWindow *showMain();

    const Files &files() const { return m_files; }
    History::ArchiveAccess &archive() { return m_archive; }

private:
    void openSave(CalcWindow *main);
    void openHistory();
    void startNextBill(CalcWindow *main);
    void openPriceList();
    void openInvoiceCheck(CalcWindow *main);
    void openAppliance();
    void openHelp();

    Files m_files;
    History::ArchiveAccess m_archive;
};
