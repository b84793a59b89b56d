#pragma once

// The history window: every bill of the archive in a table and a chart over the same
// model, the totals of the last twelve months against the twelve before, and the export
// to a spreadsheet. It only reads the archive, on a worker thread: when it opens, when the
// file changes and on "Обнови". Given the household's homes, a choice "Обект" above the table
// shows another home's bills, or every home's side by side.

#include "core/nativefile.h"
#include "history/archiveaccess.h"
#include "history/archiveloader.h"
#include "history/homebills.h"
#include "history/ui/billtablemodel.h"

#include <QFileSystemWatcher>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include <memory>

class BillChart;
class QComboBox;
class QLabel;
class QPushButton;
class QThread;

// The table of bills; Ctrl+C copies the selected rows as tab-separated text.
class BillTable : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

    QString selectedRowsText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class HistoryWindow : public QWidget
{
    Q_OBJECT

public:
    // Reads the archive through access; an export is never written over the archive or the
    // price list at priceListPath.
    HistoryWindow(const History::ArchiveAccess &access, QString priceListPath, QWidget *parent = nullptr);
    // The same with the household's homes (two or more), current being the home of access among
    // them: the choice "Обект" starts on it and offers the others and "Всички обекти".
    HistoryWindow(const History::ArchiveAccess &access, QString priceListPath, QList<History::HomeArchive> homes,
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
    bool isExporting() const { return m_exporting != nullptr; }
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
    // The homes shown: the one chosen, or all of them.
    QList<int> shownHomes() const;
    bool showsAllHomes() const;
    void choose();
    void readOf(int home, const History::ReadResult &read);
    void showArchive();
    void chooseRow(int home, QDate date);
    void watch();
    void checkForChange();
    void chooseExport();
    void exportFinished();
    void showExportButton();
    void showUnrecognised();
    void showTotals();
    void showHomesTotals();

    QList<History::HomeArchive> m_homes; // at least the home of the access
    int m_current = 0; // the home of the access among them
    QString m_priceListPath;
    QStringList m_otherKeptFiles;
    QList<History::ArchiveLoader *> m_loaders; // one a home, children of the window
    QList<History::ReadResult> m_reads; // each home's last read
    QList<NativeFile::Status> m_seen; // each file as it was when last read
    int m_presented = -1; // the choice the table shows
    BillTableModel m_bills;
    BillSortModel m_sorted;
    QFileSystemWatcher m_watcher;
    QTimer m_changed; // one look for a burst of change notifications
    QTimer m_slow;    // shows that a read takes a while

    QComboBox *m_choice = nullptr; // only with several homes
    BillTable *m_table = nullptr;
    BillChart *m_chart = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_unrecognised = nullptr;
    QPushButton *m_export = nullptr;
    FileProblem m_problem;
    QThread *m_exporting = nullptr; // the export being written, on its worker thread
    QString m_exportPath;
    std::shared_ptr<FileProblem> m_exportProblem; // the worker's result, read once it has ended
};
