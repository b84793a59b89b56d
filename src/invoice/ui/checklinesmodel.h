#pragma once

// The lines of an invoice check as a table, one row a line: the window's table shows it and
// the PDF prints it, so both have the same columns and the same cell texts.

#include "invoice/invoicecheck.h"

#include <QAbstractTableModel>
#include <QList>

class CheckLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { ZoneName, First, Last, Days, Kwh, Price, Amount, InEuro, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    // The lines with their amounts written with `decimalPoint`.
    void setLines(QList<Invoice::CheckLine> lines, QChar decimalPoint);
    void clear();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString text(int row, int column) const;
    static QString header(int column);
    // The numbers stand right-aligned, the zone and the dates left.
    static bool alignedRight(int column);

private:
    QList<Invoice::CheckLine> m_lines;
    QChar m_decimalPoint = u',';
};
