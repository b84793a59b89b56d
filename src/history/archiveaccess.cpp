/*
 * Ties the archive at one path to its users: it hands out loaders that read that path and stores
 * documents for that same path, and it emits changed once a store result passed back to stored
 * reports success.
 */
#include "history/archiveaccess.h"

#include "history/archiveloader.h"

namespace History {

ArchiveAccess::ArchiveAccess(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
{
}

ArchiveLoader *ArchiveAccess::newLoader(QObject *parent) const
{
    return new ArchiveLoader(m_path, parent);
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

} // namespace History
