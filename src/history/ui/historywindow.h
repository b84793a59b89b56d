#pragma once

// The history window: every bill of the archive in a table and a chart over the same
// model, the totals of the last twelve months against the twelve before, and the export
// to a spreadsheet. It only reads the archive, on a worker thread: when it opens, when the
// file changes and on "Обнови". Given the household's homes, a choice "Обект" above the table
// shows another home's bills, or every home's side by side.

#include "archive/archiveaccess.h"
#include "history/homebills.h"
#include "history/ui/billtable.h"
#include "history/ui/billtablemodel.h"

#include <QStringList>
#include <QWidget>

class BackgroundWrite;
class BillChart;
class QComboBox;
class QLabel;
class QPushButton;
class ShownArchives;

class HistoryWindow : public QWidget
{
    Q_OBJECT

public:
    // Reads the archive through access; an export is never written over the archive or the
    // price list at priceListPath.
    HistoryWindow(const ArchiveAccess &access, QString priceListPath, QWidget *parent = nullptr);
    // The same with the household's homes (two or more), current being the home of access among
    // them: the choice "Обект" starts on it and offers the others and "Всички обекти".
    HistoryWindow(const ArchiveAccess &access, QString priceListPath, QList<History::HomeArchive> homes,
                  int current, QWidget *parent = nullptr);
    // Waits for an export being written: it ends by itself, and never as half a file.
    ~HistoryWindow() override;

    // The bills of the home shown (with all homes, the first home's).
    const History::Bills &archive() const { return m_bills.archive(); }

    // Reads the archive files shown again and shows them when read, keeping the chosen bill
    // where it is still there. After 100 ms without the result the window says it is loading.
    void reload();
    bool isLoading() const;
    // Starts writing the CSV export of the bills shown on a worker thread, the window answering
    // meanwhile; exported comes once it is written whole or has failed, and the window says
    // where it went or why it could not. Returns whether it started: not while another export
    // is being written.
    bool exportTo(const QString &path);
    bool isExporting() const;
    // The program's other kept files (every home's prices, the list of homes): the export is
    // never written over them either.
    void setOtherKeptFiles(QStringList files) { m_otherKeptFiles = std::move(files); }

signals:
    // The archive was read and is shown.
    void loaded();
    void exported(bool ok);

protected:
    // Closing while an export is being written waits for it to be written.
    void closeEvent(QCloseEvent *event) override;

private:
    void build();
    QLayout *buildChoice();
    QLayout *buildButtons();
    void sizeColumns();
    void sizeHomeColumn();
    void choose();
    void showArchive();
    void chooseRow(int home, QDate date);
    void chooseExport();
    void exportFinished(const QString &path, const FileProblem &problem);
    void showTotals();
    void showUnrecognised();

    QString m_priceListPath;
    QStringList m_otherKeptFiles;
    BillTableModel m_bills;
    BillSortModel m_sorted;
    ShownArchives *m_archives = nullptr;
    int m_presented = -1; // the choice the table shows

    QComboBox *m_choice = nullptr; // only with several homes
    BillTable *m_table = nullptr;
    BillChart *m_chart = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_unrecognised = nullptr;
    BackgroundWrite *m_export = nullptr;
};
