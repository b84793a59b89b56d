#pragma once

#include <QObject>
#include <QPointer>

class QPushButton;
class QWidget;

// Enter anywhere in a window presses its default button while that is enabled; a push
// button that has the focus takes Enter itself. Escape is left alone.
class DefaultButton : public QObject
{
    Q_OBJECT

public:
    static void install(QWidget *window, QPushButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DefaultButton(QWidget *window, QPushButton *button);
    QPointer<QPushButton> m_button;
};
