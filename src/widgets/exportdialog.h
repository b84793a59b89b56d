#pragma once

// The dialog that asks where a file the user exports goes.

#include <QString>

class QWidget;

namespace Form {

// Asks where to write a file the user exports, starting in the documents folder (or home) with
// fileName suggested; the dialog is named name, the type is added when none is typed. The path
// chosen, or empty when the user cancels.
QString chooseSaveFile(QWidget *parent, const QString &name, const QString &caption, const QString &fileName,
                       const QString &filter, const QString &suffix);

} // namespace Form
