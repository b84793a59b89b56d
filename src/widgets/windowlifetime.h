#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

// Each window exists at most once for its owner, which keeps it in a QPointer of its own. Show
// loads it (its constructor is its Load handler) when it is not there and otherwise only brings
// it to the front; Unload closes it and discards it with all its fields, which turns the
// owner's pointer null, so the next Show makes it afresh.
namespace Windows {

// The window when it is loaded and not yet unloaded, otherwise null.
template <typename Window>
Window *find(const QPointer<Window> &window)
{
    return window && !window->isHidden() ? window.data() : nullptr;
}

void centreOnScreen(QWidget *window);
void bringToFront(QWidget *window);

// The arguments are what a window is made with (the files it works on); a window already
// loaded keeps its own.
template <typename Window, typename... Arguments>
Window *show(QPointer<Window> &owned, Arguments &&...arguments)
{
    if (Window *loaded = find(owned)) {
        bringToFront(loaded);
        return loaded;
    }
    auto *window = new Window(std::forward<Arguments>(arguments)...);
    window->setAttribute(Qt::WA_DeleteOnClose);
    owned = window;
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
