#pragma once

#include <QTableView>

// The history's table of bills; Ctrl+C copies the selected rows as tab-separated text, the
// columns in the order they stand.
class BillTable : public QTableView
{
    Q_OBJECT

public:
    using QTableView::QTableView;

    QString selectedRowsText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
