#pragma once

// The lines of an invoice check as a table, one row a line: the window's table shows it and
// the PDF prints it, so both have the same columns and the same cell texts. The household may
// type each line's amount as the invoice prints it ("По фактура"); the model keeps what was
// typed for the line's sub-period, zone and component while the lines are worked out again,
// and shows how it compares with the line's amount ("Разлика"), as Invoice::compareLines reads it.

#include "invoice/invoicecheck.h"
#include "invoice/linecomparison.h"
#include "invoice/ui/checklinecells.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>

class CheckLinesModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Column = CheckLineCells::Column;
    using enum CheckLineCells::Column;

    using QAbstractTableModel::QAbstractTableModel;

    // The lines with their amounts written with `decimalPoint`.
    void setLines(QList<Invoice::CheckLine> lines, QChar decimalPoint);
    void clear();
    const QList<Invoice::CheckLine> &lines() const { return m_lines; }

    // The amount typed for a line as the invoice prints it, in the line's currency.
    QString typedAmount(int row) const;
    // Every line's, by line, and how each compares with its line.
    const QList<QString> &typedAmounts() const { return m_onInvoice; }
    const Invoice::LineComparison &comparison() const { return m_comparison; }
    void setTypedAmount(int row, const QString &text);
    // Amounts pasted from the invoice or a spreadsheet, one a line or a cell, typed into the
    // rows from `row` down as far as there are rows; the number of rows typed into.
    int pasteAmounts(int row, const QString &text);
    // The rows whose typed amount differs from the line's by more than a cent, or is no number.
    QList<int> differingRows() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    QString text(int row, int column) const;
    // A row for each form the column's texts take (digits alike), one of which is the widest:
    // the rows to measure the column by, rather than every row.
    QList<int> sampleRows(int column) const;

signals:
    // A line's typed amount changed.
    void typedAmountsChanged();

private:
    QList<Invoice::CheckLine> m_lines;
    QList<QString> m_onInvoice;          // by row
    Invoice::LineComparison m_comparison; // by row
    QHash<QString, QString> m_typed;     // by line: its first day, zone and component
    QChar m_decimalPoint = u',';
};
