#include "history/archiveloader.h"

#include <QThread>

namespace History {

ArchiveLoader::ArchiveLoader(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
}

ArchiveLoader::~ArchiveLoader()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

void ArchiveLoader::load()
{
    if (m_thread) {
        m_again = true;
        return;
    }
    start();
}

void ArchiveLoader::start()
{
    m_again = false;
    m_result = std::make_shared<ReadResult>();
    m_thread = QThread::create([path = m_path, result = m_result] { *result = readFile(path); });
    m_thread->setObjectName(QStringLiteral("archive reader"));
    connect(m_thread, &QThread::finished, this, &ArchiveLoader::finish);
    m_thread->start();
}

void ArchiveLoader::finish()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const std::shared_ptr<ReadResult> result = std::move(m_result);
    if (m_again) {
        start(); // the file changed while it was read: this result is already old
        return;
    }
    emit loaded(*result);
}

} // namespace History
