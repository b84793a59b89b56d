#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

// Each window exists at most once. Show loads it (its constructor is its Load handler)
// when it is not there and otherwise only brings it to the front; Unload closes it and
// discards it with all its fields, so the next Show makes it afresh.
namespace Windows {

template <typename Window>
QPointer<Window> &instance()
{
    static QPointer<Window> window;
    return window;
}

// The window when it is loaded and not yet unloaded, otherwise null.
template <typename Window>
Window *find()
{
    Window *window = instance<Window>().data();
    return window && !window->isHidden() ? window : nullptr;
}

void centreOnScreen(QWidget *window);
void bringToFront(QWidget *window);

// The arguments are what a window is made with (the files it works on); a window already
// loaded keeps its own.
template <typename Window, typename... Arguments>
Window *show(Arguments &&...arguments)
{
    if (Window *loaded = find<Window>()) {
        bringToFront(loaded);
        return loaded;
    }
    auto *window = new Window(std::forward<Arguments>(arguments)...);
    window->setAttribute(Qt::WA_DeleteOnClose);
    instance<Window>() = window;
    centreOnScreen(window);
    window->show();
    bringToFront(window);
    return window;
}

// Closes the window; with WA_DeleteOnClose its fields go with it.
inline void unload(QWidget *window)
{
    window->close();
}

} // namespace Windows
