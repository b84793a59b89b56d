#pragma once

#include "archive/archivedocument.h"

#include <QString>

// The Bulgarian sentences that tell the user why the archive could not be read or stored, made
// from the reasons the archive returns. Nothing in them comes from the system in English.
namespace ArchiveMessages {

// The archive file could not be read when the window opened.
QString loadFailed(const QString &archivePath, const ArchiveDocument::Problem &problem);

// A store failed: what failed, why, and whether the text is still there to store again.
QString storeFailed(const QString &archivePath, const ArchiveDocument::StoreResult &result);

// A store succeeded after keeping the previous file as a backup: why and where.
QString backupNotice(const QString &archivePath, const ArchiveDocument::StoreResult &result);

// Closing the window would lose what it holds: the text added and not stored, or a store that
// waits for another copy of the program.
QString closeUnstored();
QString closeWhileWaiting();

} // namespace ArchiveMessages
