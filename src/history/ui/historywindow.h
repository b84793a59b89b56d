#pragma once

// The history window: every bill of the archive in a table and a chart over the same
// model, the totals of the last twelve months against the twelve before, and the export
// to a spreadsheet. It only reads the archive, on a worker thread: when it opens, when the
// file changes and on "Обнови".

#include "core/nativefile.h"
#include "history/archiveaccess.h"
#include "history/archiveloader.h"
#include "history/ui/billtablemodel.h"

#include <QFileSystemWatcher>
#include <QTableView>
#include <QTimer>
#include <QWidget>

class BillChart;
class QLabel;
class QPushButton;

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

    const History::Bills &archive() const { return m_bills.archive(); }

    // Reads the archive file again and shows it when read, keeping the chosen bill where it is
    // still there. After 100 ms without the result the window says it is loading.
    void reload();
    bool isLoading() const { return m_loader->isLoading(); }
    // Writes the CSV export; shows why when it fails. Returns whether it was written.
    bool exportTo(const QString &path);

signals:
    // The archive was read and is shown.
    void loaded();

private:
    void build();
    void showArchive(const History::ReadResult &read);
    void watch();
    void checkForChange();
    void chooseExport();
    void showUnrecognised();
    void showTotals();

    QString m_path;
    QString m_priceListPath;
    History::ArchiveLoader *m_loader; // a child of the window
    NativeFile::Status m_seen; // the file as it was when last read
    BillTableModel m_bills;
    BillSortModel m_sorted;
    QFileSystemWatcher m_watcher;
    QTimer m_changed; // one look for a burst of change notifications
    QTimer m_slow;    // shows that a read takes a while

    BillTable *m_table = nullptr;
    BillChart *m_chart = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_unrecognised = nullptr;
    FileProblem m_problem;
};
