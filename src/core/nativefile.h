#pragma once

#include <QByteArray>
#include <QString>

// The few system calls the program's own file handling needs, the same on every platform:
// nativefile_unix.cpp and nativefile_win.cpp implement them (CMake picks one). Failures
// return -1 (or false) and leave the C library's error number in errno; Windows errors are
// turned into those numbers.
namespace NativeFile {

enum class Kind { Missing, Regular, Folder, Link, Other };

struct Status
{
    Kind kind = Kind::Missing;
    int error = 0;        // errno when the path could not be looked at (Kind::Missing then)
    qint64 size = 0;
    qint64 modified = 0;  // nanoseconds since the epoch
    quint64 device = 0;   // with fileId, which file this is, whatever name leads to it
    quint64 fileId = 0;
    bool writeForbidden = false; // no write permission at all (the read-only attribute on Windows)
};

// Follows links.
Status status(const QString &path);
// Does not follow a link at the end of the path.
Status linkStatus(const QString &path);
Status openStatus(int fd);
// The same file, by identity, not by name: a hard link or another spelling is the same.
bool sameFile(const Status &a, const Status &b);

// Opens for reading without blocking on a pipe and without taking a terminal; the handle is
// not inherited. On Windows others may still replace or remove the file meanwhile.
int openForReading(const QString &path);
// Creates a new file that did not exist, for writing; never through a link.
int createExclusive(const QString &path);
// Reads up to size bytes; 0 at the end of the file.
qint64 readSome(int fd, char *buffer, qint64 size);
// Writes all of it; returns errno or 0.
int writeAll(int fd, const QByteArray &bytes);
// Flushes the file to the disk; returns errno or 0 (a file system that cannot sync is no error).
int sync(int fd);
// Closes; returns errno (a delayed write error on some file systems) or 0.
int close(int fd);
// Gives the new file the permissions of the one it replaces, or the usual ones for a new
// file; nothing on Windows. Returns errno or 0.
int takePermissions(int fd, const QString &replaced);

// Replaces to with from in one step (through to the disk on Windows, retrying for up to two
// seconds while another program has the target open).
int replace(const QString &from, const QString &to);
int remove(const QString &path);
// Whether this process may write the file, or create files in the folder / enter it.
bool mayWrite(const QString &path);
bool mayEnter(const QString &folder);
// The disk holding the folder has no room left.
bool diskFull(const QString &folder);
// Puts the folder's names on the disk (nothing to do on Windows).
void syncFolder(const QString &folder);

// Whether a process of this number runs on this computer.
bool processRunning(qint64 processId);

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
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            NativeFile::close(m_fd);
        m_fd = fd;
    }
    // Closes now, returning the error close reports.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd >= 0 ? NativeFile::close(fd) : 0;
    }

private:
    int m_fd;
};

} // namespace NativeFile
