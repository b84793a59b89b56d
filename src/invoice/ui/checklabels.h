#pragma once

// The check window's captions: each field's caption is its buddy, so Alt and the caption's
// underlined letter go to the field, and a screen reader reads the caption with it.

#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

namespace CheckLabels {

QLabel *labelFor(const QString &text, QWidget *buddy, QWidget *parent);
// A field with its caption before it, in columns column and column + 1.
void addLabelled(QGridLayout *grid, int row, int column, const QString &text, QWidget *buddy);

} // namespace CheckLabels
