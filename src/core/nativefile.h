#pragma once

#include <QByteArray>
#include <QString>

// The few system calls the program's own file handling needs, the same on every platform:
// nativefile_unix.cpp and nativefile_win.cpp implement them (CMake picks one), nativefile.cpp
// what is the same on both. Every call that can fail returns a Result, the failure as a value:
// the C library's error number (Windows errors turned into those numbers) and, on Windows, the
// Windows error it came from. What a call hands back besides (a descriptor, a count of bytes)
// comes through its arguments. Nothing is left in errno.
namespace NativeFile {

struct Result
{
    int error = 0;            // the C library's error number; 0 when the call succeeded
    quint32 nativeError = 0;  // the Windows error it was turned from (GetLastError), where there was one

    bool failed() const { return error != 0; }
};

enum class Kind { Missing, Regular, Folder, Link, Other };

struct Status
{
    Kind kind = Kind::Missing;
    Result result;        // why the path could not be looked at (Kind::Missing then); a missing
                          // file or folder on the way is no failure
    qint64 size = 0;
    qint64 modified = 0;  // nanoseconds since the epoch
    quint64 device = 0;   // with fileId, which file this is, whatever name leads to it
    quint64 fileId = 0;
    bool writeForbidden = false; // no write permission at all (the read-only attribute on Windows)
};

// Closes (a delayed write error on some file systems is a failure).
Result close(int fd);

// A descriptor closed when it goes out of scope.
class Handle
{
public:
    explicit Handle(int fd = -1) : m_fd(fd) {}
    ~Handle() { reset(); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Takes fd, closing the descriptor held before.
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            NativeFile::close(m_fd);
        m_fd = fd;
    }
    // Closes now, returning what close reports.
    Result close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 ? NativeFile::close(fd) : Result{};
    }

private:
    int m_fd;
};

// Follows links.
Status status(const QString &path);
// Does not follow a link at the end of the path.
Status linkStatus(const QString &path);
Status openStatus(int fd);
// The same file, by identity, not by name: a hard link or another spelling is the same.
bool sameFile(const Status &a, const Status &b);

// Whether two names in one folder are the same name: letter case counts on Linux, not on
// Windows.
extern const Qt::CaseSensitivity nameCase;

// Opens for reading into file, without blocking on a pipe and without taking a terminal; the
// handle is not inherited. On Windows others may still replace or remove the file meanwhile.
Result openForReading(const QString &path, Handle &file);
// Creates a new file that did not exist, for writing, into file; never through a link.
Result createExclusive(const QString &path, Handle &file);
// Reads up to size bytes into buffer; got is 0 at the end of the file.
Result readSome(int fd, char *buffer, qint64 size, qint64 &got);
// Writes all of it.
Result writeAll(int fd, QByteArrayView bytes);
// Flushes the file to the disk (a file system that cannot sync is no failure).
Result sync(int fd);
// Gives the new file the permissions of the one it replaces, or the usual ones for a new
// file; nothing on Windows.
Result takePermissions(int fd, const QString &replaced);

// Replaces to with from in one step (through to the disk on Windows, retrying for up to two
// seconds while another program has the target open).
Result replace(const QString &from, const QString &to);
Result remove(const QString &path);
// Whether this process may write the file, or create files in the folder / enter it.
bool mayWrite(const QString &path);
bool mayEnter(const QString &folder);
// The disk holding the folder has no room left.
bool diskFull(const QString &folder);
// The failure says the disk, or the user's quota on it, is full.
bool noSpace(const Result &result);
// Puts the folder's names on the disk (nothing to do on Windows).
void syncFolder(const QString &folder);

// Whether a process of this number runs on this computer.
bool processRunning(qint64 processId);

} // namespace NativeFile
