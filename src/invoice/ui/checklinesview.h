#pragma once

// The check's lines as a table, "tblProverka", over a CheckLinesModel. The keyboard types the
// invoice's amounts: the current cell is always a line's "По фактура", a key types into it, Tab
// or Enter goes on to the next line's and Shift+Tab to the one before; Tab past the last line
// leaves the table, and amounts pasted at once go in from the current line down.

#include <QTableView>

#include <initializer_list>

class CheckLinesModel;

class CheckLinesView : public QTableView
{
    Q_OBJECT

public:
    explicit CheckLinesView(CheckLinesModel *lines, QWidget *parent = nullptr);

    // The columns as wide as their widest texts, measured on a row of each form of text.
    void sizeColumns(std::initializer_list<int> columns);
    void sizeAllColumns();

protected:
    void changeEvent(QEvent *event) override;

private:
    void moveTypedAmount(int step);
    void paste();

    CheckLinesModel *m_lines;
};
