#pragma once

// The fixed forms' kit: positions in twips (15 to a pixel at 96 dpi), the captions and colours
// of the windows laid out from tables of them, and their focus order.

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <initializer_list>

class QLabel;
class QLineEdit;
class QWidget;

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

// Chains the focus order through the named children of `form`, in the order given.
void setTabOrder(QWidget *form, std::initializer_list<const char *> names);

} // namespace Form
