#pragma once

#include "core/keptfile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;
class QThread;

// A store of a kept file that waits for another copy of the program from the event loop, never
// in a system call: tried at once and, while another copy holds the file's lock, again every
// 50 ms until the file's lock timeout has passed, the window answering meanwhile. While it
// waits the store button says so and cannot be pressed again; afterwards it has its caption
// back, and the focus it gave up meanwhile. Going with its button, a wait stores nothing more.
class StoreRetry : public QObject
{
    Q_OBJECT

public:
    using Attempt = std::function<KeptFile::StoreResult()>;
    using Finished = std::function<void(const KeptFile::StoreResult &)>;

    // The button's caption while it waits.
    static QString waitingCaption();

    // finished is given the result of a store that had to wait; the button owns the retry.
    StoreRetry(QPushButton *button, Finished finished);
    // Waits for an attempt under way on a worker thread: it ends by itself, the file's size
    // being bounded and the attempt never waiting for the lock.
    ~StoreRetry() override;
    StoreRetry(const StoreRetry &) = delete;
    StoreRetry &operator=(const StoreRetry &) = delete;

    // Makes the first attempt. Its result, unless another copy holds the lock: then nothing,
    // and the attempts go on from the event loop for up to timeout, the last result going to
    // finished (busy, naming the lock's holder, when the time is up).
    std::optional<KeptFile::StoreResult> start(std::chrono::milliseconds timeout, Attempt attempt);
    // The same with every attempt made on a worker thread, for a file large enough that
    // writing it would hold the window up; every result goes to finished. The button cannot
    // be pressed until then.
    void startInBackground(std::chrono::milliseconds timeout, Attempt attempt);

    // Waits for an attempt under way on a worker thread and takes its result as it would have
    // come, so that a window about to close knows where its store stands.
    void finishAttempt();

    // A question about the store is up: no attempt is made until release(), so the store
    // cannot go through behind the question's back. An attempt under way on a worker thread
    // is finished first.
    void hold();
    // The question kept the store: a store that waits goes on.
    void release();
    // The question gave the store up: it ends for good, nothing more is written and finished
    // is not called.
    void abandon();

    // Another copy holds the lock and the store waits for it.
    bool isWaiting() const { return m_waiting; }
    // A store was started and has not finished yet: an attempt runs or the next one is due.
    bool isRunning() const { return m_running; }

signals:
    // The wait began or ended.
    void waitingChanged(bool waiting);
    // A store began or finished.
    void runningChanged(bool running);

private:
    // Whether the result ends the wait; if not, the next attempt is due.
    bool settled(const KeptFile::StoreResult &result);
    void attempt();
    void attempted(const KeptFile::StoreResult &result);
    void showWaiting(bool waiting);
    void setRunning(bool running);
    void updateButton();

    QPushButton *m_button;
    Finished m_finished;
    Attempt m_attempt;
    std::chrono::milliseconds m_timeout{0};
    QTimer m_timer;
    QElapsedTimer m_waited;
    QThread *m_worker = nullptr; // the attempt under way, in the background
    std::shared_ptr<KeptFile::StoreResult> m_result; // where it puts its result
    bool m_background = false;
    QString m_caption; // the button's own, while it shows the waiting one
    bool m_waiting = false;
    bool m_running = false;
    bool m_onHold = false;  // a question about the store is up
    bool m_held = false;    // the button is disabled by the store
    bool m_refocus = false; // and had the focus then
};
