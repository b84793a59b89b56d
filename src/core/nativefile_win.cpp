#include "core/nativefile.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <qt_windows.h>

namespace NativeFile {

namespace {

// Wide names reach any folder, whatever the code page.
std::wstring nativeName(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

// The C library's number for the Windows errors a file operation can meet.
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
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    default:
        return EIO;
    }
}

Result failure(DWORD error)
{
    return {errnoOf(error), quint32(error)};
}

// The failure of a C library call that just returned, from errno.
Result libraryFailure()
{
    return {errno};
}

Status failedStatus(DWORD error)
{
    Status status;
    if (errnoOf(error) != ENOENT)
        status.result = failure(error);
    return status;
}

Status fromHandle(HANDLE handle, bool reparseAsLink)
{
    BY_HANDLE_FILE_INFORMATION info {};
    if (!::GetFileInformationByHandle(handle, &info))
        return failedStatus(::GetLastError());
    Status status;
    if (reparseAsLink && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        status.kind = Kind::Link;
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        status.kind = Kind::Folder;
    else if (::GetFileType(handle) != FILE_TYPE_DISK)
        status.kind = Kind::Other;
    else
        status.kind = Kind::Regular;
    status.size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // 100-nanosecond steps since 1601.
    const qint64 ticks = (qint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    status.modified = (ticks - 116444736000000000LL) * 100;
    status.device = info.dwVolumeSerialNumber;
    status.fileId = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    status.writeForbidden = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    return status;
}

Status statusOf(const QString &path, bool followLinks)
{
    // No access is asked for: only the attributes are read, from folders too.
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS;
    if (!followLinks)
        flags |= FILE_FLAG_OPEN_REPARSE_POINT;
    const HANDLE handle = ::CreateFileW(nativeName(path).c_str(), 0,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return failedStatus(::GetLastError());
    const Status status = fromHandle(handle, !followLinks);
    ::CloseHandle(handle);
    return status;
}

// Puts the Windows handle into file as a C library descriptor.
Result adopt(HANDLE handle, int flags, Handle &file)
{
    file.reset(::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY));
    if (file.valid())
        return {};
    const Result failed = libraryFailure();
    ::CloseHandle(handle);
    return failed;
}

} // namespace

Status status(const QString &path)
{
    return statusOf(path, true);
}

Status linkStatus(const QString &path)
{
    return statusOf(path, false);
}

Status openStatus(int fd)
{
    return fromHandle(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)), false);
}

const Qt::CaseSensitivity nameCase = Qt::CaseInsensitive;

Result openForReading(const QString &path, Handle &file)
{
    // Every sharing mode, so that another copy can replace the file meanwhile: the C library
    // opens without FILE_SHARE_DELETE, and that copy's rename would fail.
    const HANDLE handle = ::CreateFileW(nativeName(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        file.reset();
        return failure(::GetLastError());
    }
    return adopt(handle, _O_RDONLY, file);
}

Result createExclusive(const QString &path, Handle &file)
{
    const HANDLE handle = ::CreateFileW(nativeName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        file.reset();
        return failure(::GetLastError());
    }
    return adopt(handle, _O_WRONLY, file);
}

Result readSome(int fd, char *buffer, qint64 size, qint64 &got)
{
    got = ::_read(fd, buffer, unsigned(std::min<qint64>(size, 1 << 30)));
    return got >= 0 ? Result{} : libraryFailure();
}

Result writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const int wrote = ::_write(fd, bytes.constData() + done, unsigned(std::min<qsizetype>(bytes.size() - done, 1 << 30)));
        if (wrote < 0)
            return libraryFailure();
        if (wrote == 0)
            return {ENOSPC};
        done += wrote;
    }
    return {};
}

Result sync(int fd)
{
    return ::_commit(fd) != 0 && errno != EINVAL ? libraryFailure() : Result{};
}

Result close(int fd)
{
    return ::_close(fd) != 0 ? libraryFailure() : Result{};
}

Result takePermissions(int, const QString &)
{
    // Windows files carry their folder's permissions; the read-only attribute refuses the store.
    return {};
}

Result replace(const QString &from, const QString &to)
{
    // Windows refuses to replace a file while another program has it open, as another copy
    // does for the moment it takes to read the archive: such a refusal is tried again.
    const std::wstring source = nativeName(from);
    const std::wstring target = nativeName(to);
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        const DWORD error = ::GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 100)
            return failure(error);
        ::Sleep(20);
    }
}

Result remove(const QString &path)
{
    return ::DeleteFileW(nativeName(path).c_str()) ? Result{} : failure(::GetLastError());
}

bool mayWrite(const QString &path)
{
    return ::_waccess(nativeName(path).c_str(), 2) == 0;
}

bool mayEnter(const QString &)
{
    // Folders have no execute permission to check.
    return true;
}

bool diskFull(const QString &folder)
{
    ULARGE_INTEGER available {};
    return ::GetDiskFreeSpaceExW(nativeName(folder).c_str(), &available, nullptr, nullptr)
        && available.QuadPart == 0;
}

bool noSpace(const Result &result)
{
    return result.error == ENOSPC;
}

void syncFolder(const QString &)
{
    // Windows has no folder to sync: the write-through rename has put the name on the disk.
}

bool processRunning(qint64 processId)
{
    if (processId <= 0 || processId > 0xFFFFFFFFLL)
        return false;
    const HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, DWORD(processId));
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    ::CloseHandle(process);
    return running;
}

} // namespace NativeFile
