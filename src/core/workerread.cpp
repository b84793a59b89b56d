/*
 * run starts a QThread on the read, or only marks m_again while one runs; the thread's finished
 * signal reaches finish on this object's thread, which deletes the thread and either starts the
 * read again or emits finished().
 */
#include "core/workerread.h"

#include <QThread>

WorkerRead::WorkerRead(std::function<void()> read, QString threadName, QObject *parent)
    : QObject(parent)
    , m_read(std::move(read))
    , m_threadName(std::move(threadName))
{
}

WorkerRead::~WorkerRead()
{
    // Blocks until the read ends; a read marked by m_again is dropped.
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void WorkerRead::run()
{
    if (m_thread) {
        m_again = true;
        return;
    }
    start();
}

void WorkerRead::start()
{
    m_again = false;
    m_thread = QThread::create(m_read);
    m_thread->setObjectName(m_threadName);
    connect(m_thread, &QThread::finished, this, &WorkerRead::finish);
    m_thread->start();
}

void WorkerRead::finish()
{
    // Waits until the thread has fully exited before deleting it.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    if (m_again) {
        start(); // the file changed while it was read: this result is already old
        return;
    }
    emit finished();
}
