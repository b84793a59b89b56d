/*
 * Runs readFile for its path on a WorkerRead and emits the stored result as loaded when the read
 * finishes; the worker's lambda and the loader share that result through a shared pointer.
 */
#include "history/archiveloader.h"

#include "core/workerread.h"

namespace History {

ArchiveLoader::ArchiveLoader(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_result(std::make_shared<ReadResult>())
    , m_read(new WorkerRead([path = m_path, result = m_result] { *result = readFile(path); },
                            QStringLiteral("archive reader"), this))
{
    connect(m_read, &WorkerRead::finished, this, [this] { emit loaded(*m_result); });
}

void ArchiveLoader::load()
{
    m_read->run();
}

bool ArchiveLoader::isLoading() const
{
    return m_read->isRunning();
}

} // namespace History
