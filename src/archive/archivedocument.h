#pragma once

#include "core/fileproblem.h"
#include "core/keptfile.h"

#include <QByteArray>
#include <QString>

#include <chrono>

// The archive as the archive window holds it: the text with its CR LF line ends exactly as
// read and added, and the file it came from. A text widget turns CR LF into paragraph
// breaks, so it can only show this text, never keep it.
//
// Failures come back as reasons (what failed, which file, the system's error number); the
// windows put them into words.
class ArchiveDocument
{
public:
    // Far above any real archive (about 50,000 years of monthly bills), low enough that a
    // device or a runaway file cannot exhaust the memory.
    static constexpr qint64 maximumFileSize = qint64{256} * 1024 * 1024;

    using Cause = FileCause;
    using Problem = FileProblem;

    struct LoadResult
    {
        bool ok = true;
        Problem problem; // why the file could not be read, when not ok
    };

    // Which step of a store failed; StoreResult::recoded says the file was in UTF-8 (an
    // editor's) and is now written in the archive's code page.
    using Step = KeptFile::Step;
    using StoreResult = KeptFile::StoreResult;

    explicit ArchiveDocument(const QString &filePath);

    const QString &filePath() const { return m_file.path(); }
    const QString &text() const { return m_text; }

    // A missing file is an empty archive. An unreadable one leaves the archive empty and
    // the file out of bounds for store, since its content was never shown. Only regular
    // files (after following links) are opened for reading.
    LoadResult load();

    // The file was in UTF-8 (saved so by an editor) and is shown decoded; the first store
    // writes it in the archive's code page and keeps the UTF-8 file as a backup.
    bool readAsUtf8() const { return m_utf8; }

    // Why the file could not be read at loading, if it could not.
    const Problem &unreadable() const { return m_file.unreadable(); }

    // Appends two line ends, then the dated entry when day, month and year are all given;
    // returns whether the entry went in.
    bool addEntry(const QString &day, const QString &month, const QString &year, const QString &summary);

    // Rewrites the file as KeptFile stores it: the backup (Archiv.bak, or Archiv.1.bak,
    // Archiv.2.bak, ... for the first name not taken in any form) is made when the file holds
    // anything the window did not show, left over by the reading or written since by someone
    // else.
    StoreResult store();
    // The same without waiting: when another copy holds the lock, nothing is done and the
    // result is busy, so that a window can try again from its event loop.
    StoreResult tryStore();

    // How long a store waits for another copy that holds the lock.
    void setLockTimeout(std::chrono::milliseconds timeout) { m_file.setLockTimeout(timeout); }
    std::chrono::milliseconds lockTimeout() const { return m_file.lockTimeout(); }

private:
    StoreResult stored(StoreResult result);
    KeptFile::Pieces content() const;

    KeptFile m_file;
    QString m_text;
    bool m_utf8 = false;
};
