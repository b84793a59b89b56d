#pragma once

// Finding a window's control by its objectName.
#include <QString>
#include <QWidget>
#include <QtGlobal>

// The child of `window` named `name` of type T; a missing control is a broken window, so
// failing is fatal.
template <typename T = QWidget>
T *control(const QWidget *window, const char *name)
{
    auto *found = window->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}
