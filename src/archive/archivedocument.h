#pragma once

#include <QByteArray>
#include <QString>

// The archive as the archive window holds it: the text with its CR LF line ends exactly as
// read and added, and the file it came from. A text widget turns CR LF into paragraph
// breaks, so it can only show this text, never keep it.
class ArchiveDocument
{
public:
    struct LoadResult
    {
        bool ok = true;
        QString error; // Bulgarian, names the file and the reason
    };

    struct StoreResult
    {
        bool ok = false;
        QString error;      // Bulgarian, when not ok
        bool backedUp = false;
        QString backupPath; // where the previous file was kept, when backedUp
        QString notice;     // Bulgarian, why and where the previous file was kept
    };

    explicit ArchiveDocument(const QString &filePath);

    const QString &filePath() const { return m_filePath; }
    const QString &text() const { return m_text; }

    // A missing file is an empty archive. An unreadable one leaves the archive empty and
    // the file out of bounds for store, since its content was never shown.
    LoadResult load();

    // Appends two line ends, then the dated entry when day, month and year are all given;
    // returns whether the entry went in.
    bool addEntry(const QString &day, const QString &month, const QString &year, const QString &summary);

    // Rewrites the file atomically. When the file holds anything the window did not show
    // (left over by the reading, or written since by someone else), it is first kept as a
    // backup: Archiv.bak, or Archiv.1.bak, Archiv.2.bak, ... when that name is taken.
    StoreResult store();

    static QString backupPathFor(const QString &filePath);

private:
    // What the file held when this window last read or wrote it.
    struct Seen
    {
        bool exists = false;
        qint64 size = 0;
        QByteArray hash;
        bool whole = true; // the text shown covers all of it
    };

    static QByteArray hashOf(const QByteArray &bytes);
    bool matchesSeen(const QByteArray &bytes) const;

    QString m_filePath;
    QString m_text;
    Seen m_seen;
    QString m_unreadable; // why the file could not be read at loading, if it could not
};
