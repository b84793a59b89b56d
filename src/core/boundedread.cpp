#include "core/boundedread.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>

FileProblem kindProblem(const QString &path, const NativeFile::Status &status, qint64 sizeLimit)
{
    switch (status.kind) {
    case NativeFile::Kind::Folder:
        return {FileCause::Folder, path};
    case NativeFile::Kind::Link:
    case NativeFile::Kind::Other:
        return {FileCause::NotRegular, path};
    case NativeFile::Kind::Missing:
    case NativeFile::Kind::Regular:
        break;
    }
    if (status.size > sizeLimit)
        return {FileCause::TooLarge, path, 0, sizeLimit};
    return {};
}

namespace {

// A path that cannot be looked at: a folder on the way that may not be entered is a matter of
// that folder, the rest of the file.
FileProblem lookProblem(const QString &path, const NativeFile::Result &failure)
{
    if (failure.error == EACCES || failure.error == EPERM)
        return {FileCause::NoAccess, QFileInfo(path).absolutePath(), failure};
    return problemFrom(path, failure, FileAccess::Read);
}

// Opens the regular file at path after looking at it, and looks again through the open file.
// False when there is nothing to read: read says whether the file exists and what is wrong.
bool openRegular(const QString &path, qint64 sizeLimit, FileRead &read, NativeFile::Handle &file)
{
    read.status = NativeFile::status(path);
    if (read.status.kind == NativeFile::Kind::Missing) {
        if (read.status.result.failed()) {
            read.exists = true;
            read.problem = lookProblem(path, read.status.result);
        }
        return false;
    }
    read.exists = true;
    if ((read.problem = kindProblem(path, read.status, sizeLimit)).failed())
        return false;

    if (const NativeFile::Result opened = NativeFile::openForReading(path, file); opened.failed()) {
        if (opened.error == ENOENT) // gone since it was looked at
            read = FileRead{};
        else
            read.problem = problemFrom(path, opened, FileAccess::Read);
        return false;
    }
    // Looked at again through the open file, in case the name was swapped meanwhile.
    read.status = NativeFile::openStatus(file.get());
    if (read.status.kind == NativeFile::Kind::Missing) {
        read.problem = problemFrom(path, read.status.result, FileAccess::Read);
        return false;
    }
    read.problem = kindProblem(path, read.status, sizeLimit);
    return !read.problem.failed();
}

} // namespace

FileRead readRegularFile(const QString &path, qint64 sizeLimit)
{
    FileRead read;
    NativeFile::Handle file;
    if (!openRegular(path, sizeLimit, read, file))
        return read;

    // One byte more than the size says, to see a file that grew; never past the limit.
    QByteArray &bytes = read.bytes;
    bytes.resize(qsizetype(std::min(read.status.size, sizeLimit) + 1));
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > sizeLimit) {
                read.bytes = QByteArray();
                read.problem = {FileCause::TooLarge, path, 0, sizeLimit};
                return read;
            }
            bytes.resize(qsizetype(std::min<qint64>(qint64(used) * 2 + 4096, sizeLimit + 1)));
        }
        qint64 got = 0;
        const NativeFile::Result reading = NativeFile::readSome(file.get(), bytes.data() + used, bytes.size() - used, got);
        if (reading.failed()) {
            read.bytes = QByteArray();
            read.problem = problemFrom(path, reading, FileAccess::Read);
            return read;
        }
        if (got == 0)
            break;
        used += qsizetype(got);
    }
    if (used > sizeLimit) {
        read.bytes = QByteArray();
        read.problem = {FileCause::TooLarge, path, 0, sizeLimit};
        return read;
    }
    bytes.truncate(used);
    return read;
}

FileRead readRegularFile(const QString &path, qint64 sizeLimit, const std::function<void(QByteArrayView)> &piece)
{
    FileRead read;
    NativeFile::Handle file;
    if (!openRegular(path, sizeLimit, read, file))
        return read;

    QByteArray buffer(qsizetype{1} << 20, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        qint64 got = 0;
        if (const NativeFile::Result reading = NativeFile::readSome(file.get(), buffer.data(), buffer.size(), got);
            reading.failed()) {
            read.problem = problemFrom(path, reading, FileAccess::Read);
            return read;
        }
        if (got == 0)
            return read;
        total += got;
        if (total > sizeLimit) {
            read.problem = {FileCause::TooLarge, path, 0, sizeLimit};
            return read;
        }
        piece(QByteArrayView(buffer.constData(), qsizetype(got)));
    }
}
