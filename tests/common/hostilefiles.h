#pragma once

// What may stand where a kept file should be and that no reader takes (or, garbage, takes as
// nothing it knows), made in a test's own folder.
#include "testfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

enum class Hostile {
    Garbage, // 4 KB of bytes of no text at all, which a reader does read
    Huge,   // a file a byte over the size limit
    Folder, // a folder of the file's name
    Fifo,   // a named pipe (Unix only)
};

// Puts the hostile thing at path and returns the bytes of a file made there (empty for the
// others); false where the system has no such thing. A failure to make it is fatal, so the
// test fails rather than runs on nothing.
inline bool makeHostile(const QString &path, Hostile kind, qint64 sizeLimit, QByteArray &bytes)
{
    bytes.clear();
    switch (kind) {
    case Hostile::Garbage:
        for (int i = 0; i < 4096; ++i)
            bytes += char((i * 7919) % 256);
        writeAll(path, bytes);
        return true;
    case Hostile::Huge:
        bytes = QByteArray(sizeLimit + 1, 'x');
        writeAll(path, bytes);
        return true;
    case Hostile::Folder:
        if (!QDir(QFileInfo(path).absolutePath()).mkdir(QFileInfo(path).fileName()))
            qFatal("cannot make the folder %s", qPrintable(path));
        return true;
    case Hostile::Fifo:
#ifdef Q_OS_UNIX
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            qFatal("cannot make the named pipe %s", qPrintable(path));
        return true;
#else
        return false; // Windows has no named pipes among a folder's files
#endif
    }
    return false;
}
