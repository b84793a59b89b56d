#pragma once

// What every window of the program has, whichever way it is laid out: its name, title, icon,
// font and title bar.

class QFont;
class QString;
class QWidget;

namespace Form {

// The forms' font: narrow enough that every caption fits its control as laid out.
QFont dialogFont();

// Names the window and gives it its title, the program's icon and the forms' font, and a title
// bar with a close box, a minimise box when minimiseBox is set, and no maximise box. Its size
// is the window's own to set. Ctrl+W closes it, as the close box does, asking first wherever
// the window asks.
void setUpWindow(QWidget *window, const QString &name, const QString &caption, bool minimiseBox);

// Escape closes the window too, where no control of it took the key for itself (a cell being
// edited, an open list). For the windows that are no fixed form.
void closeOnEscape(QWidget *window);

} // namespace Form
