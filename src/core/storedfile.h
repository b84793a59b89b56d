#pragma once

#include "core/fileproblem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// The pieces of storing a file without ever losing it, shared by every file the program keeps
// (the archive, the price list) and by the files the user asks it to write (the CSV export):
// a new file is written beside the old one, synced, and renamed over it only once it is whole.
//
// The store does not use QSaveFile: it needs the folder synced after the rename, a new file
// that keeps the permissions of the one it replaces, and the precise cause of each failure
// (disk full, read-only file or folder, name too long), which QSaveFile reports as one error.
namespace StoredFile {

// The lock file of a kept file: "Archiv.txt.lock".
QString lockPath(const QString &file);

// A kept file's temporary files: ".Archiv.txt.smetka-tmp-" and twelve letters or digits, a
// hidden name no person would choose. Only these are removed as leftovers.
bool isTemporaryName(const QString &fileName, const QString &name);
// Its backups: "Archiv.bak", "Archiv.1.bak", "Archiv.2.bak", ...
bool isBackupName(const QString &fileName, const QString &name);

// The file a path names in the end: links are followed, so that a store replaces the file a
// link points to, not the link. Empty when the links never end.
QString finalPath(const QString &path);

// Why nothing can be created in the folder, if that is why.
FileProblem folderProblem(const QString &folder);

// Marked read-only by its permissions (even for the superuser), or not writable for this user.
bool isReadOnly(const QString &path);

// Writes bytes to a new file beside path (a temporary of path's name, or, when named is false,
// a short hidden name of its own for a user's file of any length), syncs it, renames it over
// path and syncs the folder. A failure or a kill leaves the old file as it was.
FileProblem writeAtomically(const QString &path, const QByteArray &bytes, bool named = true);
// The same with the bytes made a piece at a time, for a file too large to hold twice: pieces
// hands each piece to write in turn and stops when write returns false (a failed write).
using Write = std::function<bool(QByteArrayView piece)>;
using Pieces = std::function<void(const Write &write)>;
FileProblem writeAtomically(const QString &path, const Pieces &pieces, bool named = true);

struct Backup
{
    QString path;
    FileProblem problem;
};

// Keeps bytes under the first backup name of file not taken in any form (file, folder, link,
// dangling link), created exclusively so that nothing planted under that name redirects it.
Backup writeBackup(const QString &file, const QByteArray &bytes);

// Removes what an interrupted store of file left: regular files of its temporary names only.
// Call it only while holding the file's lock.
void removeLeftovers(const QString &file);

// Whether target is the kept file or one of the files kept beside it (lock, backups,
// temporary files): by the resolved path or the identity of its folder (device and file
// number), even before any of them exists, and by the identity of those that exist, so that no
// spelling, symbolic link, hard link or second path to the folder (a bind mount) leads there
// unnoticed.
bool isKeptFile(const QString &keptFile, const QString &target);

// Writes a file the user chose (an export): a regular file or a new name, never one of the
// kept files, never a file without write permission; a link is written through to its
// target, and an existing file keeps its permissions.
FileProblem writeUserFile(const QString &path, const QByteArray &bytes, const QStringList &keptFiles);

} // namespace StoredFile
