#pragma once

// The tables of whole rows that the windows laid out over models show.

#include <QStyledItemDelegate>

class QTableView;

namespace Form {

// A table of whole rows in the forms' manner: the user's own selection of rows, Tab leaving the
// table, alternate row colours, no wrapping, rows of one height, rowPadding over the text's,
// without a row header, so that no row is measured, and the cell with the keyboard's focus
// framed (RowDelegate).
void setUpRowTable(QTableView *table, int rowPadding);

// Draws cells as the style does, but the one with the focus in a frame of line contrast on its
// row, selected or not, in the light and the dark theme alike (the styles' own dotted focus
// rectangle is all but lost on a selected row). A column's own delegate derives from it.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace Form
