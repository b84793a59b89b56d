#pragma once

#include "core/fileproblem.h"
#include "core/nativefile.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The one way the program reads a file the user can reach (the archive, the help, the price
// list): only a regular file, after following links, of at most a size limit. Anything else is
// never opened for reading, and the opening does not block, so a pipe swapped in between the
// look and the open cannot hang the reader and a device cannot feed bytes without end.
struct FileRead
{
    bool exists = false; // false for a missing file or folder on the way: no problem then
    FileProblem problem;
    QByteArray bytes;
    NativeFile::Status status; // of the file read: its identity, size and time
};

FileRead readRegularFile(const QString &path, qint64 sizeLimit);
// The same read a piece at a time, each piece handed to piece and not kept (bytes stays empty):
// for a file too large to hold once more. On a problem the pieces handed so far are void.
FileRead readRegularFile(const QString &path, qint64 sizeLimit, const std::function<void(QByteArrayView)> &piece);

// Why the entry at path (already looked at) cannot be read as a file of at most sizeLimit.
FileProblem kindProblem(const QString &path, const NativeFile::Status &status, qint64 sizeLimit);
