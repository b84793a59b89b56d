/*
 * Gives the price list's period table its keyboard behaviour and its VAT column an editor.
 * PeriodTable::edit hands a long note to the callback it was built with instead of opening an
 * editor in the cell. moveCursor makes Left, Right, Tab and Shift+Tab skip hidden columns and the
 * day and night cells the model marks read-only. VatDelegate offers the two texts of
 * PricePeriodModel::vatText in a combo box and writes the chosen text back.
 */
#include "invoice/ui/pricelistviews.h"

#include "invoice/ui/pricelistmodels.h"

#include <QComboBox>

PeriodTable::PeriodTable(QWidget *parent, std::function<void(int)> editLongNote)
    : QTableView(parent)
    , m_editLongNote(std::move(editLongNote))
{
}

bool PeriodTable::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The same test QTableView applies before opening an editor: AllEditTriggers means a call from
    // code, otherwise only triggers enabled on the table count, so with NoEditTriggers set a long
    // note opens no dialog either.
    const bool asked = trigger == AllEditTriggers || (editTriggers() & trigger);
    const auto *periods = qobject_cast<const PricePeriodModel *>(model());
    if (asked && periods && index.column() == PricePeriodModel::Note && periods->isLongNote(index.row())) {
        m_editLongNote(index.row());
        // Returning true reports that editing began, so the view opens no editor of its own.
        return true;
    }
    return QTableView::edit(index, trigger, event);
}

bool PeriodTable::isComputed(int row, int column) const
{
    // A day or night cell counts as computed when the model gives it no edit flag, as it does for
    // the sums of a period with components.
    return (column == PricePeriodModel::Day || column == PricePeriodModel::Night)
           && !(model()->flags(model()->index(row, column)) & Qt::ItemIsEditable);
}

QModelIndex PeriodTable::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    const bool across = action == MoveLeft || action == MoveRight;
    const bool onward = action == MoveNext || action == MovePrevious;
    if (!current.isValid() || !(across || onward))
        return QTableView::moveCursor(action, modifiers);
    const int step = action == MoveRight || action == MoveNext ? 1 : -1;
    const int columns = model()->columnCount();
    if (across) {
        int column = current.column() + step;
        // Example: from From (column 0) going right, with Day and Night computed, the cursor lands
        // on Vat (3); past either end it stays where it is rather than wrapping.
        while (column >= 0 && column < columns && (isColumnHidden(column) || isComputed(current.row(), column)))
            column += step;
        return column >= 0 && column < columns ? model()->index(current.row(), column) : current;
    }
    // Tab goes on along the row, then to the next row's first cell, from the last to the first.
    const int cells = model()->rowCount() * columns;
    // Cells are numbered row by row, so with the six columns, row 2 column 3 is cell 15.
    int at = current.row() * columns + current.column();
    for (int tried = 0; tried < cells; ++tried) {
        // Adding cells before the modulo keeps a step of -1 from cell 0 non-negative, so Shift+Tab
        // on the first cell goes to the last; with 3 rows, cell 17 plus 1 wraps to 0.
        at = (at + step + cells) % cells;
        if (!isColumnHidden(at % columns) && !isComputed(at / columns, at % columns))
            return model()->index(at / columns, at % columns);
    }
    // Reached only after every cell has been tried once and none is visible and typed.
    return current;
}

QWidget *VatDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->addItems({PricePeriodModel::vatText(true), PricePeriodModel::vatText(false)});
    box->setAccessibleName(QStringLiteral("ДДС"));
    return box;
}

void VatDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Index 0 is the with-VAT text, as createEditor adds it first; any other cell text selects the
    // without-VAT entry.
    static_cast<QComboBox *>(editor)->setCurrentIndex(index.data().toString() == PricePeriodModel::vatText(true) ? 0
                                                                                                                : 1);
}

void VatDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    // The model receives the same text the list shows, not the combo box's index.
    model->setData(index, static_cast<QComboBox *>(editor)->currentText());
}
