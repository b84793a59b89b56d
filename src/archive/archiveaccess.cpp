/*
 * Stores an archive document through the access's own path and, on the access's thread, announces
 * a successful store by changed().
 */
#include "archive/archiveaccess.h"

ArchiveAccess::ArchiveAccess(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
}

ArchiveDocument::StoreResult ArchiveAccess::tryStore(ArchiveDocument &document) const
{
    Q_ASSERT(document.filePath() == m_path);
    return document.tryStore();
}

void ArchiveAccess::stored(const ArchiveDocument::StoreResult &result)
{
    if (result.ok)
        emit changed();
}
