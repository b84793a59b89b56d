/*
 * Turns a failed system call on a file into a FileCause, starting from System with the error kept
 * and refining only the error numbers it knows.
 */
#include "core/fileproblem.h"

#include <cerrno>

FileProblem problemFrom(const QString &path, const NativeFile::Result &failure, FileAccess access)
{
    FileProblem problem{FileCause::System, path, failure};
    // Checked before the switch, so any error noSpace accepts becomes NoSpace.
    if (NativeFile::noSpace(failure)) {
        problem.cause = FileCause::NoSpace;
        return problem;
    }
    switch (failure.error) {
    case EACCES:
    case EPERM:
        // EPERM is treated like EACCES, split by the direction of the access.
        problem.cause = access == FileAccess::Read ? FileCause::NoReadPermission : FileCause::NoWritePermission;
        break;
    case ELOOP:
        problem.cause = FileCause::LinkLoop;
        break;
    case EROFS:
        problem.cause = FileCause::ReadOnlyFolder;
        break;
    case EISDIR:
        problem.cause = FileCause::Folder;
        break;
    case ENAMETOOLONG:
        problem.cause = FileCause::NameTooLong;
        break;
    default:
        break;
    }
    return problem;
}
