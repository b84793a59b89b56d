#include "archive/archivedocument.h"

#include "archive/archivefile.h"
#include "archive/billsummary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef Q_OS_WIN
#include <QRandomGenerator>
#include <io.h>
#include <qt_windows.h>
#else
#include <sys/statvfs.h>
#endif

namespace {

// The few calls whose names or types differ between the platforms. Windows gets the C
// runtime's wide-character calls (any folder name, whatever the code page), binary mode and
// handles that child processes do not inherit; it has no links, pipes or devices to refuse.
#ifdef Q_OS_WIN
using FileStatus = struct _stat64;
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#define O_NOCTTY 0
#define O_NOFOLLOW 0
#define O_DIRECTORY 0
#define O_CLOEXEC 0

std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

int statFile(const QString &path, FileStatus *status)
{
    return ::_wstat64(nativeName(path).c_str(), status);
}

int statOpenFile(int fd, FileStatus *status)
{
    return ::_fstat64(fd, status);
}

int accessFile(const QString &path, int mode)
{
    // Folders have no execute permission to check.
    return mode == X_OK ? 0 : ::_waccess(nativeName(path).c_str(), mode);
}

int unlinkFile(const QString &path)
{
    return ::_wunlink(nativeName(path).c_str());
}

int syncFile(int fd)
{
    return ::_commit(fd);
}

// The C library's number for the few Windows errors a store can meet.
int errnoOf(DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return ENOENT;
    default:
        return EIO;
    }
}

int openFile(const QString &path, int flags, int mode = 0)
{
    if ((flags & (_O_WRONLY | _O_RDWR | _O_CREAT)) == 0) {
        // Read with every sharing mode, so that another copy can replace the file meanwhile:
        // the C library opens without FILE_SHARE_DELETE, and that copy's rename would fail.
        const HANDLE handle = ::CreateFileW(nativeName(path).c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            errno = errnoOf(::GetLastError());
            return -1;
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
        if (fd < 0)
            ::CloseHandle(handle);
        return fd;
    }
    return ::_wopen(nativeName(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, mode & (_S_IREAD | _S_IWRITE));
}

// Replaces the target in one step, through to the disk. Windows refuses to replace a file
// while another program has it open, as another copy does for the moment it takes to read
// the archive: such a refusal is tried again for up to two seconds.
int renameFile(const QString &from, const QString &to)
{
    const std::wstring source = nativeName(from);
    const std::wstring target = nativeName(to);
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 100) {
            errno = errnoOf(error);
            return -1;
        }
        ::Sleep(20);
    }
}

// A new file of the pattern's name with its last six characters made unique, open for writing.
int createTemporary(QString *pattern)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QString stem = pattern->chopped(6);
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = stem;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
        const int fd = openFile(name, O_WRONLY | O_CREAT | O_EXCL, _S_IREAD | _S_IWRITE);
        if (fd >= 0 || errno != EEXIST) {
            *pattern = name;
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

bool diskFull(const QString &folder)
{
    ULARGE_INTEGER available {};
    return ::GetDiskFreeSpaceExW(nativeName(folder).c_str(), &available, nullptr, nullptr)
        && available.QuadPart == 0;
}

bool writeForbidden(const FileStatus &status)
{
    return (status.st_mode & _S_IWRITE) == 0;
}
#else
using FileStatus = struct stat;

int openFile(const QString &path, int flags, mode_t mode = 0)
{
    return ::open(QFile::encodeName(path).constData(), flags, mode);
}

int statFile(const QString &path, FileStatus *status)
{
    return ::stat(QFile::encodeName(path).constData(), status);
}

int statOpenFile(int fd, FileStatus *status)
{
    return ::fstat(fd, status);
}

int accessFile(const QString &path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode);
}

int unlinkFile(const QString &path)
{
    return ::unlink(QFile::encodeName(path).constData());
}

int syncFile(int fd)
{
    return ::fsync(fd);
}

int renameFile(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData());
}

int createTemporary(QString *pattern)
{
    QByteArray name = QFile::encodeName(*pattern);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    *pattern = QFile::decodeName(name);
    return fd;
}

bool diskFull(const QString &folder)
{
    struct statvfs space {};
    return ::statvfs(QFile::encodeName(folder).constData(), &space) == 0 && space.f_bavail == 0;
}

bool writeForbidden(const FileStatus &status)
{
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}
#endif

using Cause = ArchiveDocument::Cause;
using Problem = ArchiveDocument::Problem;

const QString lineEnd = QStringLiteral("\r\n");
const QString temporaryInfix = QStringLiteral(".smetka-");

Problem problem(Cause cause, const QString &path, int error = 0)
{
    return {cause, path, error};
}

// The cause of a failed system call on a file; errors with no cause of their own keep their number.
Problem fromErrno(const QString &path, int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return problem(Cause::NoAccess, path, error);
    case ELOOP:
        return problem(Cause::LinkLoop, path, error);
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return problem(Cause::NoSpace, path, error);
    case EROFS:
        return problem(Cause::ReadOnlyFolder, path, error);
    case EISDIR:
        return problem(Cause::Folder, path, error);
    default:
        return problem(Cause::System, path, error);
    }
}

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Closes now, returning the error close reports (a delayed write error on some file systems).
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 && ::close(fd) != 0 ? errno : 0;
    }

private:
    int m_fd;
};

struct ReadOutcome
{
    bool exists = false;
    Problem problem; // Cause::None when read
    QByteArray bytes;
};

Problem checkKind(const QString &path, const FileStatus &status)
{
    if (S_ISDIR(status.st_mode))
        return problem(Cause::Folder, path);
    if (!S_ISREG(status.st_mode))
        return problem(Cause::NotRegular, path);
    if (status.st_size > ArchiveDocument::maximumFileSize)
        return problem(Cause::TooLarge, path);
    return {};
}

// Reads the file if it is a regular one (after following links) of at most the size limit.
// What is not a regular file is never opened for reading, so a pipe cannot block and a
// device cannot feed bytes without end; a missing file (or folder on its path) is no file.
ReadOutcome readFile(const QString &path)
{
    FileStatus status {};
    if (statFile(path, &status) != 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return {};
        return {true, fromErrno(path, error), {}};
    }
    if (Problem kind = checkKind(path, status); kind.cause != Cause::None)
        return {true, kind, {}};

    // Non-blocking, in case the entry was swapped for a pipe since it was looked at.
    Descriptor file(openFile(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file.valid())
        return {true, fromErrno(path, errno), {}};
    if (statOpenFile(file.get(), &status) != 0)
        return {true, fromErrno(path, errno), {}};
    if (Problem kind = checkKind(path, status); kind.cause != Cause::None)
        return {true, kind, {}};

    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size) + 1);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > ArchiveDocument::maximumFileSize)
                return {true, problem(Cause::TooLarge, path), {}};
            bytes.resize(std::min<qsizetype>(used * 2 + 4096, ArchiveDocument::maximumFileSize + 1));
        }
        const ssize_t got = ::read(file.get(), bytes.data() + used, size_t(bytes.size() - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return {true, fromErrno(path, errno), {}};
        }
        if (got == 0)
            break;
        used += got;
    }
    if (used > ArchiveDocument::maximumFileSize)
        return {true, problem(Cause::TooLarge, path), {}};
    bytes.truncate(used);
    return {true, {}, bytes};
}

// The file the archive's path names in the end: links are followed, so that a store replaces
// the file a link points to, not the link.
QString finalPath(const QString &path)
{
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return current;
}

// Why nothing can be created in the folder, if that is why.
Problem folderProblem(const QString &folder)
{
    FileStatus status {};
    if (statFile(folder, &status) != 0)
        return problem(errno == EACCES ? Cause::NoAccess : Cause::System, folder, errno);
    if (!S_ISDIR(status.st_mode))
        return problem(Cause::System, folder, ENOTDIR);
    if (accessFile(folder, X_OK) != 0)
        return problem(Cause::NoAccess, folder, errno);
    if (accessFile(folder, W_OK) != 0)
        return problem(Cause::ReadOnlyFolder, folder, errno);
    return {};
}

// The cause of a failure to create or write a file in the folder.
Problem writeProblem(const QString &path, const QString &folder, int error)
{
    if (error == EACCES || error == EPERM || error == EROFS) {
        if (Problem inFolder = folderProblem(folder); inFolder.cause != Cause::None)
            return inFolder;
    }
    return fromErrno(path, error);
}

bool writeAll(int fd, const QByteArray &bytes, int *error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0) {
            if (errno == EINTR)
                continue;
            *error = errno;
            return false;
        }
        done += wrote;
    }
    return true;
}

// Writes the bytes to an open new file, syncs and closes it; returns errno, or 0.
int fill(Descriptor &file, const QByteArray &bytes)
{
    int error = 0;
    if (!writeAll(file.get(), bytes, &error))
        return error;
    if (syncFile(file.get()) != 0 && errno != EINVAL)
        return errno;
    return file.close();
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_WIN
    // Windows has no folder to sync: the write-through rename has put the name on the disk.
    Q_UNUSED(folder);
#else
    // A folder that cannot be synced (some file systems refuse) still holds the new name.
    Descriptor handle(openFile(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.valid())
        ::fsync(handle.get());
#endif
}

// A file marked read-only by its permissions stays as it is, even for the superuser.
bool isReadOnly(const QString &path)
{
    FileStatus status {};
    if (statFile(path, &status) != 0)
        return false;
    return writeForbidden(status) || accessFile(path, W_OK) != 0;
}

// The first backup name not taken in any form (file, folder, link, dangling link), created
// exclusively so that nothing planted under that name can redirect the copy.
struct Backup
{
    QString path;
    Problem problem;
};

Backup writeBackup(const QString &archivePath, const QByteArray &bytes)
{
    const QFileInfo info(archivePath);
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    for (int number = 0;; ++number) {
        const QString name = number == 0 ? base + QStringLiteral(".bak")
                                         : QStringLiteral("%1.%2.bak").arg(base).arg(number);
        const QString path = QDir(folder).filePath(name);
        Descriptor file(openFile(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!file.valid()) {
            if (errno == EEXIST)
                continue;
            return {path, writeProblem(path, folder, errno)};
        }
        if (const int error = fill(file, bytes); error != 0) {
            unlinkFile(path);
            return {path, writeProblem(path, folder, error)};
        }
        syncFolder(folder);
        return {path, {}};
    }
}

// Removes what an interrupted store left: only regular files of the store's own name pattern.
void removeLeftovers(const QString &folder, const QString &archiveName)
{
    const QStringList names = QDir(folder).entryList(
        {archiveName + temporaryInfix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!ArchiveDocument::isTemporaryName(archiveName, name))
            continue;
        const QString path = QDir(folder).filePath(name);
#ifdef Q_OS_WIN
        // No links on Windows: the name filter has kept files only.
        unlinkFile(path);
#else
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(QFile::encodeName(path).constData());
#endif
    }
}

// Writes a new file beside the old one and renames it into place only when all of it is on
// the disk, so a failure or a kill leaves the old file as it was.
Problem writeAtomically(const QString &path, const QByteArray &bytes)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QString temporary = path + temporaryInfix + QStringLiteral("XXXXXX");
    Descriptor file(createTemporary(&temporary));
    if (!file.valid())
        return writeProblem(path, folder, errno);

    int error = 0;
#ifndef Q_OS_WIN
    // The new file keeps the old one's permissions; a new archive gets the usual ones.
    struct stat old {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(path).constData(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    error = ::fchmod(file.get(), mode) == 0 ? 0 : errno;
#endif
    if (error == 0)
        error = fill(file, bytes);
    if (error == 0 && renameFile(temporary, path) != 0)
        error = errno;
    if (error != 0) {
        // A disk that filled up is not always reported as such (Wine says "invalid argument"
        // for the short write); asked before the partial file goes and frees its space.
        if (error != ENOSPC && diskFull(folder))
            error = ENOSPC;
        file.reset();
        unlinkFile(temporary);
        return writeProblem(path, folder, error);
    }
    syncFolder(folder);
    return {};
}

} // namespace

ArchiveDocument::ArchiveDocument(const QString &filePath)
    : m_filePath(filePath)
{
}

QByteArray ArchiveDocument::hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

bool ArchiveDocument::matchesSeen(const QByteArray &bytes) const
{
    return m_seen.exists && m_seen.size == bytes.size() && m_seen.hash == hashOf(bytes);
}

QString ArchiveDocument::lockPathFor(const QString &filePath)
{
    return filePath + QStringLiteral(".lock");
}

bool ArchiveDocument::isTemporaryName(const QString &archiveName, const QString &name)
{
    static const QRegularExpression suffix(QStringLiteral("\\A[A-Za-z0-9]{6}\\z"));
    const QString prefix = archiveName + temporaryInfix;
    return name.startsWith(prefix) && suffix.match(QStringView(name).sliced(prefix.size())).hasMatch();
}

ArchiveDocument::LoadResult ArchiveDocument::load()
{
    m_text.clear();
    m_seen = Seen();
    m_unreadable = Problem();

    const ReadOutcome read = readFile(m_filePath);
    if (!read.exists)
        return {};
    if (read.problem.cause != Cause::None) {
        m_unreadable = read.problem;
        return {false, read.problem};
    }
    ArchiveFile::Record record = ArchiveFile::parse(read.bytes);
    m_text = std::move(record.text);
    m_seen = {true, read.bytes.size(), hashOf(read.bytes), record.whole};
    return {};
}

bool ArchiveDocument::addEntry(const QString &day, const QString &month, const QString &year,
                               const QString &summary)
{
    // The line ends go in even when the date is missing; the archive keeps them.
    m_text += lineEnd;
    m_text += lineEnd;
    if (day.isEmpty() || month.isEmpty() || year.isEmpty())
        return false;
    m_text += Archive::archiveEntry(day, month, year, summary);
    return true;
}

ArchiveDocument::StoreResult ArchiveDocument::store()
{
    StoreResult result;
    if (m_unreadable.cause != Cause::None) {
        result.failedStep = Step::UnreadableAtLoading;
        result.problem = m_unreadable;
        return result;
    }

    const QString target = finalPath(m_filePath);
    const QString folder = QFileInfo(target).absolutePath();
    // An installed copy's data folder is made by the first store.
    QDir().mkpath(folder);
    if (Problem inFolder = folderProblem(folder); inFolder.cause != Cause::None) {
        result.failedStep = Step::Writing;
        result.problem = inFolder;
        return result;
    }

    QLockFile lock(lockPathFor(target));
    // A lock is stale only when the copy that took it is gone, however long a store takes.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(int(m_lockTimeout.count()))) {
        const int error = errno;
        result.failedStep = Step::Writing;
        switch (lock.error()) {
        case QLockFile::LockFailedError:
            result.problem = problem(Cause::Locked, target);
            break;
        case QLockFile::PermissionError:
            result.problem = writeProblem(lockPathFor(target), folder, EACCES);
            break;
        default: {
            result.problem = diskFull(folder) ? problem(Cause::NoSpace, folder, ENOSPC) : problem(Cause::System, target, error);
            break;
        }
        }
        return result;
    }
    removeLeftovers(folder, QFileInfo(target).fileName());
    return storeLocked(target);
}

ArchiveDocument::StoreResult ArchiveDocument::storeLocked(const QString &target)
{
    StoreResult result;
    const ReadOutcome onDisk = readFile(target);
    if (onDisk.problem.cause != Cause::None) {
        result.failedStep = Step::Checking;
        result.problem = onDisk.problem;
        return result;
    }
    if (onDisk.exists && isReadOnly(target)) {
        result.failedStep = Step::Writing;
        result.problem = problem(Cause::ReadOnlyFile, target);
        return result;
    }
    const QByteArray bytes = ArchiveFile::serialise(m_text);
    if (bytes.size() > maximumFileSize) {
        result.failedStep = Step::Writing;
        result.problem = problem(Cause::TooLarge, target);
        return result;
    }

    const bool changed = onDisk.exists && !matchesSeen(onDisk.bytes);
    if (changed || (onDisk.exists && !m_seen.whole)) {
        const Backup backup = writeBackup(m_filePath, onDisk.bytes);
        if (backup.problem.cause != Cause::None) {
            result.failedStep = Step::BackingUp;
            result.problem = backup.problem;
            result.backupPath = backup.path;
            return result;
        }
        result.backedUp = true;
        result.backupPath = backup.path;
        result.changedMeanwhile = changed;
        // What was unseen is safe in the backup now, so a retry does not keep it once more.
        m_seen = {true, onDisk.bytes.size(), hashOf(onDisk.bytes), true};
    }

    if (Problem written = writeAtomically(target, bytes); written.cause != Cause::None) {
        result.failedStep = Step::Writing;
        result.problem = written;
        return result;
    }
    m_seen = {true, bytes.size(), hashOf(bytes), true};
    result.ok = true;
    return result;
}
