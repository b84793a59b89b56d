/*
 * Builds the fixed forms' labels from their tables, each placed by twips and optionally coloured,
 * and passes colours and focus order on to the shared helpers.
 */
#include "widgets/twips.h"

#include "widgets/themecolours.h"

#include <QLabel>
#include <QLineEdit>

namespace Form {

QLabel *label(QWidget *parent, const QString &name, const QString &caption, QRect geometry, QColor colour)
{
    auto *label = place(new QLabel(caption, parent), name, geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // With an invalid colour the label is left to the theme entirely, and no Intent is made for
    // it.
    if (colour.isValid())
        setTextColour(label, colour);
    return label;
}

QList<QLabel *> labels(QWidget *parent, std::initializer_list<Caption> captions)
{
    QList<QLabel *> made;
    made.reserve(qsizetype(captions.size()));
    for (const Caption &caption : captions)
        made << label(parent, QString::fromLatin1(caption.name), caption.text, caption.geometry, caption.colour);
    return made;
}

void setTextColour(QWidget *widget, QColor colour)
{
    ThemeColours::setTextColour(widget, colour);
}

void setBackground(QLineEdit *edit, QColor colour)
{
    ThemeColours::setFixedBackground(edit, colour);
}

void setTabOrder(QWidget *form, std::initializer_list<const char *> names)
{
    QWidget *previous = nullptr;
    for (const char *name : names) {
        auto *widget = form->findChild<QWidget *>(QString::fromLatin1(name));
        // A missing name stops a debug build. In a release build it leaves previous null, so the
        // chain restarts at the next widget found, and the widgets on either side of the gap are
        // not linked.
        Q_ASSERT(widget);
        if (previous && widget)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

} // namespace Form
