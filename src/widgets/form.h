#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <initializer_list>

class QFont;
class QIcon;
class QMessageBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QObject;
class QPixmap;
class QTableView;
class QWidget;

// Helpers shared by the windows, whose layouts are given in twips (15 to a pixel at 96 dpi).
namespace Form {

constexpr int twips(int value) { return value / 15; }
constexpr QRect twips(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

inline constexpr QColor lightYellow{255, 255, 192};
inline constexpr QColor lightCyan{192, 255, 255};
inline constexpr QColor blue{0, 0, 255};
inline constexpr QColor green{0, 192, 0};

// Names a widget and places it at its position in twips.
template <typename Widget>
Widget *place(Widget *widget, const QString &name, QRect twipsRect)
{
    widget->setObjectName(name);
    widget->setGeometry(twipsRect);
    return widget;
}

QLabel *label(QWidget *parent, const QString &name, const QString &caption, QRect geometry,
              QColor colour = QColor());

// One row of a form's table of labels; an invalid colour keeps the default text colour.
struct Caption
{
    const char *name;
    QString text;
    QRect geometry;
    QColor colour;
};
// Adds the labels of the table, in its order.
QList<QLabel *> labels(QWidget *parent, std::initializer_list<Caption> captions);
// Colours kept readable in every theme (ThemeColours): a caption's text, a field's fixed light
// background with dark text on it.
void setTextColour(QWidget *widget, QColor colour);
void setBackground(QLineEdit *edit, QColor colour);

// A table of whole rows in the forms' manner: the user's own selection of rows, Tab leaving the
// table, alternate row colours, no wrapping, and rows of one height, rowPadding over the text's,
// without a row header, so that no row is measured.
void setUpRowTable(QTableView *table, int rowPadding);

// Asks where to write a file the user exports, starting in the documents folder (or home) with
// fileName suggested; the dialog is named name, the type is added when none is typed. The path
// chosen, or empty when the user cancels.
QString chooseSaveFile(QWidget *parent, const QString &name, const QString &caption, const QString &fileName,
                       const QString &filter, const QString &suffix);

// The forms' font: narrow enough that every caption fits its control as laid out.
QFont dialogFont();

// A picture of the resources, read in its known format without guessing: the guess would load
// every image format plugin Qt has and slow the start down.
QPixmap resourcePicture(const QString &path, const char *format = "png");
// A picture of the resources in binary PPM (P6, 8 bits a channel), read here without Qt's
// image readers: even one told the format looks through every image plugin's keys first, a few
// milliseconds of the start. Null when the file is not such a picture.
QPixmap resourcePpm(const QString &path);
// The lightning bolt every window shows.
QIcon programIcon();

// Chains the focus order through the named children of `form`, in the order given.
void setTabOrder(QWidget *form, std::initializer_list<const char *> names);

// A fixed-size window with the program's icon; the client area below the menu bar, if any,
// is the given size.
void setUpWindow(QWidget *window, const QString &name, const QString &caption, bool minimiseBox);

// Message boxes with Bulgarian buttons, whatever the system language.
enum class Icon { None, Information, Error };

// Shows a message box, made ready with its texts and buttons, and returns once it is answered
// (the box's clickedButton() tells how). The program's own runs it modally; a test puts in one
// that answers at once.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    virtual void present(QMessageBox &box) = 0;
};
// Puts in a presenter for every box that follows; nullptr puts back the modal one. Returns the
// one it replaces.
MessagePresenter *setMessagePresenter(MessagePresenter *presenter);

void showMessage(QWidget *parent, const QString &title, const QString &text, Icon icon);
bool askYesNo(QWidget *parent, const QString &title, const QString &text);

// Lines of a file that were not understood, with a note above them, in a dialog named
// "Nerazpoznati": a plain text view that lays out only what it shows and does not wrap, so
// that no long line can hold the window up.
void showLines(QWidget *parent, const QString &title, const QString &note, const QString &lines);

} // namespace Form
