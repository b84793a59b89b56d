#include "widgets/windowlifetime.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace Windows {

namespace {

const QScreen *screenOf(const QWidget *window)
{
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// The window's frame: its own once it has been shown, before that a title bar and borders
// as large as a common desktop's.
QMargins frameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    return known.isNull() ? assumedFrame : known;
}

} // namespace

QSize sizeWithin(QSize wanted, QSize minimum, const QRect &available, QMargins frame)
{
    const QSize room = available.size().shrunkBy(frame);
    return wanted.boundedTo(room).expandedTo(minimum);
}

void fitOnScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    // A window that set no size of its own opens at its size hint, unless that is too large.
    const bool sized = window->testAttribute(Qt::WA_Resized);
    const QSize wanted = sized ? window->size() : window->sizeHint();
    const QSize fitted = sizeWithin(wanted, window->minimumSizeHint().expandedTo(window->minimumSize()),
                                    screen->availableGeometry(), frameOf(window));
    if (sized || fitted != wanted)
        window->resize(fitted);
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = screenOf(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    QRect placed = window->frameGeometry();
    placed.moveCenter(available.center());
    // A window nearly as large as the screen keeps its title bar on it, the frame not known
    // yet taken as assumed.
    const QMargins unknown = placed.size() == window->size() ? assumedFrame : QMargins();
    placed.moveTop(std::max(placed.top(), available.top() + unknown.top()));
    placed.moveLeft(std::max(placed.left(), available.left() + unknown.left()));
    window->move(placed.topLeft());
}

void bringToFront(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    window->raise();
    window->activateWindow();
}

} // namespace Windows
