#include "widgets/rowtable.h"

#include "widgets/themecolours.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

namespace Form {

// Sets up row tables and draws their focused cell in a frame that replaces the style's focus
// rectangle.
void setUpRowTable(QTableView *table, int rowPadding)
{
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setTabKeyNavigation(false);
    table->setAlternatingRowColors(true);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row has one fixed height, the font's line height plus rowPadding: a 16-pixel font with
    // padding 6 gives 22-pixel rows.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + rowPadding);
    table->setItemDelegate(new RowDelegate(table));
}

void RowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell(option);
    // The style draws the cell without its own focus rectangle; the frame below stands in for it.
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);
    if (!(option.state & QStyle::State_HasFocus))
        return;
    const QPalette &palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    // A selected row frames in highlighted text over the highlight, any other in highlight over
    // the base.
    const QColor behind = selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base);
    const QColor wanted = selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Highlight);
    const QColor frame = ThemeColours::readable(wanted, behind, palette.color(QPalette::Text), ThemeColours::lineAim);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(frame, 2));
    painter->setBrush(Qt::NoBrush);
    // Inset by one pixel so the two-pixel pen stays inside the cell.
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
}

} // namespace Form
