#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

// How long a window keeps its user waiting while it works on a worker thread: `start` (a click;
// false when nothing was started) is timed, then the event loop turns until `done`; the result
// is the longest of these, in nanoseconds: the longest the window did not answer.
template <typename Start, typename Done>
qint64 longestTurn(Start start, Done done)
{
    // An idle loop waits for no more than a tick, so that a turn's time is that of its work.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    QElapsedTimer clock;
    clock.start();
    if (!start())
        return clock.nsecsElapsed();
    qint64 longest = clock.nsecsElapsed();
    while (!done()) {
        clock.restart();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, clock.nsecsElapsed());
    }
    return longest;
}
