/*
 * Implements the native file calls on POSIX systems with the plain C calls. Paths go through
 * QFile::encodeName to the local 8-bit encoding. Each failing call turns errno into a Result right
 * after it returns. The stat family is reduced to a Status by fromStat, or by failedStatus on
 * failure, and Handle owns the descriptors that open returns.
 */
#include "core/nativefile.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace NativeFile {

namespace {

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

Status fromStat(const struct stat &st)
{
    Status status;
    if (S_ISREG(st.st_mode))
        status.kind = Kind::Regular;
    else if (S_ISDIR(st.st_mode))
        status.kind = Kind::Folder;
    else if (S_ISLNK(st.st_mode))
        status.kind = Kind::Link;
    else
        status.kind = Kind::Other;
    status.size = st.st_size;
    status.modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    status.device = quint64(st.st_dev);
    status.fileId = quint64(st.st_ino);
    status.writeForbidden = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return status;
}

// ENOENT and ENOTDIR leave the result empty, so a missing file, or a file where a folder should be
// on the way, reads as Kind::Missing with no failure.
Status failedStatus(int error)
{
    Status status;
    if (error != ENOENT && error != ENOTDIR)
        status.result = {error};
    return status;
}

// The failure of the call that just returned, from errno.
Result failure()
{
    return {errno};
}

Result outcome(bool succeeded)
{
    return succeeded ? Result{} : failure();
}

} // namespace

Status status(const QString &path)
{
    struct stat st {};
    if (::stat(encoded(path).constData(), &st) != 0)
        return failedStatus(errno);
    return fromStat(st);
}

Status linkStatus(const QString &path)
{
    struct stat st {};
    if (::lstat(encoded(path).constData(), &st) != 0)
        return failedStatus(errno);
    return fromStat(st);
}

Status openStatus(int fd)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return failedStatus(errno);
    return fromStat(st);
}

const Qt::CaseSensitivity nameCase = Qt::CaseSensitive;

Result openForReading(const QString &path, Handle &file)
{
    // O_NONBLOCK keeps the open from waiting for a writer on a FIFO. On failure the handle is left
    // holding -1.
    file.reset(::open(encoded(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    return outcome(file.valid());
}

Result createExclusive(const QString &path, Handle &file)
{
    // O_EXCL with O_NOFOLLOW fails when anything, a link included, already has the name; 0666 is
    // narrowed by the umask.
    file.reset(::open(encoded(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    return outcome(file.valid());
}

Result readSome(int fd, char *buffer, qint64 size, qint64 &got)
{
    for (;;) {
        // A read interrupted by a signal is tried again; any other failure returns at once.
        got = ::read(fd, buffer, size_t(size));
        if (got >= 0)
            return {};
        if (errno != EINTR)
            return failure();
    }
}

Result writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            return failure();
        }
        // write may take fewer bytes than asked, so the loop resumes after what it took.
        done += wrote;
    }
    return {};
}

Result sync(int fd)
{
    // EINVAL means the descriptor cannot be synced, which counts as success.
    return outcome(::fsync(fd) == 0 || errno == EINVAL);
}

Result close(int fd)
{
    return outcome(::close(fd) == 0);
}

Result takePermissions(int fd, const QString &replaced)
{
    struct stat old {};
    mode_t mode = 0;
    if (::stat(encoded(replaced).constData(), &old) == 0) {
        // 07777 keeps the set-user, set-group and sticky bits along with the permission bits.
        mode = old.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so it is set to 0 and put back at once. With umask
        // 022, a new file gets 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return outcome(::fchmod(fd, mode) == 0);
}

Result replace(const QString &from, const QString &to)
{
    // rename replaces the target in one step, but only within one file system.
    return outcome(::rename(encoded(from).constData(), encoded(to).constData()) == 0);
}

Result remove(const QString &path)
{
    return outcome(::unlink(encoded(path).constData()) == 0);
}

bool mayWrite(const QString &path)
{
    return ::access(encoded(path).constData(), W_OK) == 0;
}

bool mayEnter(const QString &folder)
{
    return ::access(encoded(folder).constData(), X_OK) == 0;
}

bool diskFull(const QString &folder)
{
    struct statvfs space {};
    // A failed statvfs counts as not full. f_bavail counts only the blocks an unprivileged process
    // may use.
    return ::statvfs(encoded(folder).constData(), &space) == 0 && space.f_bavail == 0;
}

bool noSpace(const Result &result)
{
    return result.error == ENOSPC || result.error == EDQUOT;
}

void syncFolder(const QString &folder)
{
    // A folder that cannot be synced (some file systems refuse) still holds the new name.
    const Handle handle(::open(encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.valid())
        ::fsync(handle.get());
}

bool processRunning(qint64 processId)
{
    if (processId <= 0 || processId != qint64(pid_t(processId)))
        return false;
    // Signal 0 only checks the target; EPERM means the process exists but belongs to another user.
    // Numbers that do not fit pid_t are refused before the cast.
    return ::kill(pid_t(processId), 0) == 0 || errno == EPERM;
}

} // namespace NativeFile
