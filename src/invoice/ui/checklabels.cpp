/*
 * Makes captions tied to their fields as buddies, and places a caption before its field in one
 * grid row, the caption parented like the field.
 */
#include "invoice/ui/checklabels.h"

#include <QGridLayout>
#include <QLabel>

namespace CheckLabels {

QLabel *labelFor(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

void addLabelled(QGridLayout *grid, int row, int column, const QString &text, QWidget *buddy)
{
    grid->addWidget(labelFor(text, buddy, buddy->parentWidget()), row, column);
    grid->addWidget(buddy, row, column + 1);
}

} // namespace CheckLabels
