/*
 * Runs one file write at a time on a QThread and reports its result through written. The thread's
 * finished signal is queued back to this object's thread and calls ended, which joins and deletes
 * the worker and then emits. finish joins early and calls ended itself, so the later signal finds
 * no thread and is dropped.
 */
#include "widgets/backgroundwrite.h"

#include <QPushButton>
#include <QThread>

#include <algorithm>

BackgroundWrite::BackgroundWrite(QPushButton *button, const QString &caption, const QString &busyCaption)
    : QObject(button)
    , m_button(button)
    , m_caption(caption)
    , m_busyCaption(busyCaption)
{
    // Measures the busy caption first so that the minimum width fits the wider caption, and the
    // button keeps one width when its text changes.
    button->setText(busyCaption);
    const int busyWidth = button->sizeHint().width();
    button->setText(caption);
    button->setMinimumWidth(std::max({button->minimumWidth(), busyWidth, button->sizeHint().width()}));
}

BackgroundWrite::~BackgroundWrite()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

bool BackgroundWrite::start(const QString &path, Write write)
{
    if (m_thread)
        return false;
    m_path = path;
    m_problem = std::make_shared<FileProblem>();
    // The result is shared with the worker's lambda, so the worker has somewhere to store it;
    // ended reads it only after the thread has finished.
    m_thread = QThread::create([write = std::move(write), problem = m_problem] { *problem = write(); });
    m_thread->setObjectName(QStringLiteral("background writer"));
    connect(m_thread, &QThread::finished, this, &BackgroundWrite::ended);
    showButton();
    m_thread->start();
    return true;
}

void BackgroundWrite::finish()
{
    if (!m_thread)
        return;
    m_thread->wait();
    ended();
}

void BackgroundWrite::setAvailable(bool available)
{
    m_available = available;
    showButton();
}

void BackgroundWrite::ended()
{
    // A finish that waited has taken the write already; the signal of that worker, coming
    // after, is no news of the one under way now.
    if (!m_thread || !m_thread->isFinished())
        return;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    // Moved out before emitting, so a slot that calls start again gets a fresh result and leaves
    // this one intact.
    const std::shared_ptr<FileProblem> problem = std::move(m_problem);
    showButton();
    emit written(m_path, *problem);
}

void BackgroundWrite::showButton()
{
    // m_button is a QPointer, so it is null once the button has been destroyed.
    if (!m_button)
        return;
    m_button->setText(m_thread ? m_busyCaption : m_caption);
    m_button->setEnabled(m_available && !m_thread);
}
