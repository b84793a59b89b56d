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
    if (result.busy && m_waited.elapsed() < m_timeout.count()) {
        showWaiting(true);
        m_timer.start();
        return false;
    }
    showWaiting(false);
    return true;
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
    // A store in the background keeps its button from being pressed again all along, and gives
    // the focus back that it took away. The window's own focus widget counts, whether or not the
    // window is the active one (under Wine it need not be).
    if (m_background && !m_waiting) {
        if (running)
            m_refocus = m_button->window()->focusWidget() == m_button;
        m_button->setEnabled(!running);
        if (!running && m_refocus) {
            m_refocus = false;
            m_button->setFocus();
        }
    }
    emit runningChanged(running);
}

void StoreRetry::showWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    // The button says what is happening while it cannot be pressed again, and takes the focus
    // back that it gave up meanwhile.
    if (waiting) {
        m_refocus = m_refocus || m_button->window()->focusWidget() == m_button;
        m_caption = m_button->text();
    }
    m_button->setText(waiting ? waitingCaption() : m_caption);
    m_button->setEnabled(!waiting && !(m_background && m_running));
    if (!waiting && m_refocus && m_button->isEnabled()) {
        m_refocus = false;
        m_button->setFocus();
    }
    emit waitingChanged(waiting);
}
