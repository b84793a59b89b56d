#include "widgets/storeretry.h"

#include <QPushButton>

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
    connect(&m_timer, &QTimer::timeout, this, &StoreRetry::retry);
}

std::optional<KeptFile::StoreResult> StoreRetry::start(std::chrono::milliseconds timeout, Attempt attempt)
{
    m_attempt = std::move(attempt);
    m_timeout = timeout;
    m_waited.start();
    KeptFile::StoreResult result = m_attempt();
    if (!settled(result))
        return std::nullopt;
    return result;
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

void StoreRetry::retry()
{
    const KeptFile::StoreResult result = m_attempt();
    if (settled(result))
        m_finished(result);
}

void StoreRetry::showWaiting(bool waiting)
{
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    // The button says what is happening while it cannot be pressed again, and takes the focus
    // back that it gave up meanwhile.
    if (waiting) {
        // The window's own focus widget, whether or not the window is the active one.
        m_refocus = m_button->window()->focusWidget() == m_button;
        m_caption = m_button->text();
    }
    m_button->setText(waiting ? waitingCaption() : m_caption);
    m_button->setEnabled(!waiting);
    if (!waiting && m_refocus) {
        m_refocus = false;
        m_button->setFocus();
    }
    emit waitingChanged(waiting);
}
