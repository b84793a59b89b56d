#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <ctime>

// The processor time this thread has used so far, in nanoseconds.
inline qint64 threadCpuTime()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// How long a window keeps its user waiting while it works on a worker thread: `start` (a click;
// false when nothing was started) is timed, then the event loop turns until `done`; the result
// is the longest of these, in nanoseconds: the longest the window did not answer. longestCpu,
// where given, takes the most processor time the window's thread spent in one of them: on a
// shared machine a turn also lasts while other programs or the worker itself hold the cores,
// and this is the window's own part.
template <typename Start, typename Done>
qint64 longestTurn(Start start, Done done, qint64 *longestCpu = nullptr)
{
    // An idle loop waits for no more than a tick, so that a turn's time is that of its work.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    QElapsedTimer clock;
    clock.start();
    qint64 cpu = threadCpuTime();
    const bool started = start();
    qint64 longest = clock.nsecsElapsed();
    if (longestCpu)
        *longestCpu = threadCpuTime() - cpu;
    if (!started)
        return longest;
    while (!done()) {
        clock.restart();
        cpu = threadCpuTime();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        longest = std::max(longest, clock.nsecsElapsed());
        if (longestCpu)
            *longestCpu = std::max(*longestCpu, threadCpuTime() - cpu);
    }
    return longest;
}
