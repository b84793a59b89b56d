/*
 * Makes a named push button with auto-default off, so Enter pressed while it has the focus does
 * not click it.
 */
#include "widgets/commandbutton.h"

#include <QPushButton>

namespace Form {

QPushButton *commandButton(QWidget *parent, const QString &text, const char *name, const QString &accessibleName)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(accessibleName);
    button->setAutoDefault(false);
    return button;
}

} // namespace Form
