#pragma once

// Finding a window's control by its name, as the tests drive the real windows.
#include <QString>
#include <QWidget>
#include <QtGlobal>

template <typename Widget = QWidget>
Widget *control(QWidget *window, const char *name)
{
    auto *widget = window->findChild<Widget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no control %s", name);
    return widget;
}
