#pragma once

#include "archive/archivedocument.h"

#include <QObject>
#include <QString>

// The program's one way to its archive file, made once by the application shell and given to
// every window that reads or stores the archive. It holds the file's path, makes the document
// the archive window edits, stores that document, and says when this program changed the
// archive, so that an open history follows a store at once. Each window reads the bills through
// its own reader of path() (History::ArchiveLoader), so that one window's read never replaces
// another's result. Changes made outside the program are each window's own watch.
class ArchiveAccess : public QObject
{
    Q_OBJECT

public:
    explicit ArchiveAccess(QString path, QObject *parent = nullptr);

    const QString &path() const { return m_path; }

    // The archive as text, for the window that appends to it; not yet read.
    ArchiveDocument newDocument() const { return ArchiveDocument(m_path); }

    // Stores the document without waiting for another copy's lock (the result is then busy).
    // It may run on a worker thread, so that a large archive holds no window up; its result
    // then goes to stored() on the thread of the access.
    ArchiveDocument::StoreResult tryStore(ArchiveDocument &document) const;
    // Announces a store that wrote the file by changed().
    void stored(const ArchiveDocument::StoreResult &result);

signals:
    // This program has just written the archive.
    void changed();

private:
    QString m_path;
};
