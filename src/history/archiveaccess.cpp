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

ArchiveDocument::StoreResult ArchiveAccess::tryStore(ArchiveDocument &document)
{
    Q_ASSERT(document.filePath() == m_path);
    ArchiveDocument::StoreResult result = document.tryStore();
    if (result.ok)
        emit changed();
    return result;
}

} // namespace History
