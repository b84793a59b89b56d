#pragma once

#include "core/keptfile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class QPushButton;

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

    // Makes the first attempt. Its result, unless another copy holds the lock: then nothing,
    // and the attempts go on from the event loop for up to timeout, the last result going to
    // finished (busy, naming the lock's holder, when the time is up).
    std::optional<KeptFile::StoreResult> start(std::chrono::milliseconds timeout, Attempt attempt);

    bool isWaiting() const { return m_waiting; }

signals:
    // The wait began or ended.
    void waitingChanged(bool waiting);

private:
    // Whether the result ends the wait; if not, the next attempt is due.
    bool settled(const KeptFile::StoreResult &result);
    void retry();
    void showWaiting(bool waiting);

    QPushButton *m_button;
    Finished m_finished;
    Attempt m_attempt;
    std::chrono::milliseconds m_timeout{0};
    QTimer m_timer;
    QElapsedTimer m_waited;
    QString m_caption; // the button's own, while it shows the waiting one
    bool m_waiting = false;
    bool m_refocus = false;
};
