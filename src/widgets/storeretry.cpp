#include "widgets/storeretry.h"

#include <QPushButton>
#include <QThread>


QString StoreRetry::waitingCaption()
{
    return QStringLiteral("Изчаквам другото копие на програмата...");
}

StoreRetry::StoreRetry(QPushButton *button, Finished finished)
    : QObject(button)
    , m_button(button)
    , m_finished(std::move(finished))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &StoreRetry::attempt);
}

StoreRetry::~StoreRetry()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

std::optional<KeptFile::StoreResult> StoreRetry::start(std::chrono::milliseconds timeout, Attempt attempt)
{
    m_attempt = std::move(attempt);
    m_timeout = timeout;
    m_background = false;
    m_waited.start();
    setRunning(true);
    KeptFile::StoreResult result = m_attempt();
    if (!settled(result))
        return std::nullopt;
    setRunning(false);
    return result;
}

void StoreRetry::startInBackground(std::chrono::milliseconds timeout, Attempt attempt)
{
    m_attempt = std::move(attempt);
    m_timeout = timeout;
    m_background = true;
    m_waited.start();
    setRunning(true);
    this->attempt();
}

bool StoreRetry::settled(const KeptFile::StoreResult &result)
{
    if (result.busy && (m_onHold || m_waited.elapsed() < m_timeout.count())) {
        showWaiting(true);
        if (!m_onHold)
            m_timer.start();
        return false;
    }
    showWaiting(false);
    return true;
}

void StoreRetry::hold()
{
    m_onHold = true;
    m_timer.stop();
    finishAttempt();
}

void StoreRetry::release()
{
    if (!m_onHold)
        return;
    m_onHold = false;
    if (m_waiting) {
        // The wait for the other copy starts again: the question's time is not taken from it.
        m_waited.start();
        m_timer.start();
    }
}

void StoreRetry::abandon()
{
    m_onHold = false;
    m_timer.stop();
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
        m_worker = nullptr;
        m_result.reset();
    }
    showWaiting(false);
    setRunning(false);
}

void StoreRetry::attempt()
{
    if (!m_background) {
        attempted(m_attempt());
        return;
    }
    m_result = std::make_shared<KeptFile::StoreResult>();
    m_worker = QThread::create([attempt = m_attempt, result = m_result] { *result = attempt(); });
    m_worker->setObjectName(QStringLiteral("store"));
    connect(m_worker, &QThread::finished, this, &StoreRetry::finishAttempt);
    m_worker->start();
}

void StoreRetry::finishAttempt()
{
    if (!m_worker)
        return;
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    const std::shared_ptr<KeptFile::StoreResult> result = std::move(m_result);
    attempted(*result);
}

void StoreRetry::attempted(const KeptFile::StoreResult &result)
{
    if (!settled(result))
        return;
    setRunning(false);
    m_finished(result);
}

void StoreRetry::setRunning(bool running)
{
    if (running == m_running)
        return;
    m_running = running;
    updateButton();
    emit runningChanged(running);
}

void StoreRetry::showWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    // The button says what is happening while it cannot be pressed again.
    if (waiting)
        m_caption = m_button->text();
    m_button->setText(waiting ? waitingCaption() : m_caption);
    updateButton();
    emit waitingChanged(waiting);
}

void StoreRetry::updateButton()
{
    // The button cannot be pressed again while the store waits, nor all along a store in the
    // background; it takes the focus back that it gave up meanwhile. The window's own focus
    // widget counts, whether or not the window is the active one (under Wine it need not be).
    const bool held = m_waiting || (m_background && m_running);
    if (held == m_held)
        return;
    m_held = held;
    if (held)
        m_refocus = m_button->window()->focusWidget() == m_button;
    m_button->setEnabled(!held);
    if (!held && m_refocus) {
        m_refocus = false;
        m_button->setFocus();
    }
}
