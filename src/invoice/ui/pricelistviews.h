#pragma once

// The price list window's tables as they take the keyboard: the period table, whose long notes
// are edited in a dialog and whose computed sums the cursor passes over, and the list of "с ДДС"
// or "без ДДС" a period's VAT is chosen from.

#include "widgets/rowtable.h"

#include <QTableView>

#include <functional>

class PeriodTable : public QTableView
{
public:
    // editLongNote edits the note of the row, one too long for its cell.
    PeriodTable(QWidget *parent, std::function<void(int)> editLongNote);

    // The ways to start typing into a cell while the list is not being stored.
    static constexpr EditTriggers typingTriggers = AnyKeyPressed | DoubleClicked | EditKeyPressed;

    using QTableView::edit;

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    // Left, right and Tab pass over the sums of a period of components: they follow the
    // components and are never typed.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    bool isComputed(int row, int column) const;

    std::function<void(int)> m_editLongNote;
};

// "с ДДС" or "без ДДС", chosen from a list.
class VatDelegate : public Form::RowDelegate
{
public:
    using Form::RowDelegate::RowDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
