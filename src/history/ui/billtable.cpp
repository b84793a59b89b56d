/*
 * Turns the table's selected rows into tab-separated lines for the clipboard, taking the copy key
 * before the table's own key handling sees it.
 */
#include "history/ui/billtable.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

QString BillTable::selectedRowsText() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    // Sorting by row puts the lines in the order the rows stand, whatever order they were selected
    // in.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QString text;
    const int columns = model()->columnCount();
    for (const QModelIndex &row : rows) {
        QStringList cells;
        for (int column = 0; column < columns; ++column) {
            // The loop runs over places on screen, and the header gives the model column shown at
            // each, so moved columns are copied as they are seen.
            const int logical = horizontalHeader()->logicalIndex(column);
            cells << model()->index(row.row(), logical).data().toString();
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

void BillTable::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedRowsText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
