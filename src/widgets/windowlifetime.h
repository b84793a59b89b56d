#pragma once

#include <QMargins>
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

// A window's frame before the platform has told it: a title bar and borders a little larger
// than common desktops draw them.
inline constexpr QMargins assumedFrame{8, 40, 8, 8};

// The size a window opens at: as wanted, but within the screen's free area with its frame,
// and never below its minimum (every window's minimum fits 1366 × 728 with the assumed frame).
QSize sizeWithin(QSize wanted, QSize minimum, const QRect &available, QMargins frame);
// Makes the window as small as sizeWithin() says on the screen it opens on.
void fitOnScreen(QWidget *window);
// Moves the window, frame included, to the middle of its screen's free area; a window
// larger than that keeps its title bar on the screen.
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
    fitOnScreen(window);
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
