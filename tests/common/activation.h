#pragma once

// Making a window the active one before keys are sent to it.
#include <QApplication>
#include <QTest>
#include <QWidget>

// Asks for window to become active and waits for it, asking again a few times: a platform
// may pass over a request (under Wine the request can be dropped while the window that had
// the focus, a message box just closed or a window just deleted, is still going away).
[[nodiscard]] inline bool makeActive(QWidget *window)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        window->raise();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (QTest::qWaitForWindowActive(window, 2000))
            return true;
    }
    return false;
}
