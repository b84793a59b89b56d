#include "widgets/defaultbutton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

DefaultButton::DefaultButton(QWidget *window, QPushButton *button)
    : QObject(window)
    , m_button(button)
{
}

void DefaultButton::install(QWidget *window, QPushButton *button)
{
    button->setDefault(true);
    // Every button of the window answers Enter itself when it has the focus.
    const QList<QPushButton *> buttons = window->findChildren<QPushButton *>();
    for (QPushButton *each : buttons)
        each->setAutoDefault(true);
    window->installEventFilter(new DefaultButton(window, button));
}

bool DefaultButton::eventFilter(QObject *watched, QEvent *event)
{
    // Fields and check boxes pass Enter on to their window, where it arrives here.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier) {
            if (m_button && m_button->isEnabled() && m_button->isVisible()) {
                m_button->click();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
