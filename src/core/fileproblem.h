#pragma once

#include "core/nativefile.h"

#include <QString>

// Why a file could not be read or written, as a value: what failed, which file, the system's
// error number. Libraries report these; only the windows put them into words, each cause once.
enum class FileCause {
    None,
    Folder,            // a folder stands where the file should be
    NotRegular,        // a pipe, a device or a socket stands there
    TooLarge,          // over the size limit of the read (sizeLimit)
    LinkLoop,          // symbolic links that never end
    NoAccess,          // a folder on the way cannot be entered or listed
    NoReadPermission,  // the file may not be read
    NoWritePermission, // the file may not be written or created there
    NoSpace,           // the disk (or the user's quota) is full
    ReadOnlyFile,      // the file is marked read-only
    ReadOnlyFolder,    // nothing can be created in its folder
    NameTooLong,       // a name on the path, or the whole path, is longer than the system allows
    Locked,            // another copy of the program holds the lock (processId, host when known)
    LockUnusable,      // the lock file cannot be read, is a folder or a link, or cannot be removed
    OwnFile,           // a file the program keeps (an archive, its backup, lock or temporary file)
    System,            // any other failure: see systemError
};

struct FileProblem
{
    FileProblem() = default;
    FileProblem(FileCause why, QString where, int error = 0, qint64 limit = 0)
        : cause(why), path(std::move(where)), systemError(error), sizeLimit(limit)
    {
    }
    FileProblem(FileCause why, QString where, const NativeFile::Result &failure)
        : cause(why), path(std::move(where)), systemError(failure.error), nativeError(failure.nativeError)
    {
    }

    FileCause cause = FileCause::None;
    QString path;        // the file or folder it concerns
    int systemError = 0; // errno, where the system gave one
    quint32 nativeError = 0; // the Windows error systemError was turned from, where there was one
    qint64 sizeLimit = 0; // for TooLarge
    qint64 processId = 0; // for Locked: the copy that holds the lock, as its lock file says
    QString host;         // for Locked: that copy's computer

    bool failed() const { return cause != FileCause::None; }
};

// The cause of a failed system call on a file, reading or writing; errors with no cause of
// their own keep their number.
enum class FileAccess { Read, Write };
FileProblem problemFrom(const QString &path, const NativeFile::Result &failure, FileAccess access);
