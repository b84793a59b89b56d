#pragma once

// The buttons of the windows laid out over models.

class QPushButton;
class QString;
class QWidget;

namespace Form {

// A button named name, its accessible name given, that Enter in another control never presses:
// those windows have no default button.
QPushButton *commandButton(QWidget *parent, const QString &text, const char *name, const QString &accessibleName);

} // namespace Form
