#pragma once

// The history window: every bill of the archive in a table and a chart over the same
// model, the totals of the last twelve months against the twelve before, and the export
// to a spreadsheet. It only reads the archive, when it opens, when the file changes and on
// "Обнови".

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
    explicit HistoryWindow(QWidget *parent = nullptr);

    const History::Archive &archive() const { return m_bills.archive(); }

    // Reads the archive file again and shows it, keeping the chosen bill where it is still there.
    void reload();
    // Writes the CSV export; shows why when it fails. Returns whether it was written.
    bool exportTo(const QString &path);

private:
    void build();
    void watch();
    void chooseExport();
    void showUnrecognised();
    void showTotals();

    QString m_path;
    BillTableModel m_bills;
    BillSortModel m_sorted;
    QFileSystemWatcher m_watcher;
    QTimer m_changed; // one reading for a burst of change notifications

    BillTable *m_table = nullptr;
    BillChart *m_chart = nullptr;
    QLabel *m_totals = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_unrecognised = nullptr;
    QString m_error;
};
