#include "archive/archivedocument.h"

#include "archive/archivefile.h"
#include "archive/billsummary.h"

namespace {

const QString lineEnd = QStringLiteral("\r\n");

} // namespace

ArchiveDocument::ArchiveDocument(const QString &filePath)
    : m_file(filePath, maximumFileSize)
{
}

ArchiveDocument::LoadResult ArchiveDocument::load()
{
    m_text.clear();
    m_utf8 = false;

    const FileRead read = m_file.read();
    if (!read.exists)
        return {};
    if (read.problem.failed())
        return {false, read.problem};
    ArchiveFile::Record record
        = ArchiveFile::isUtf8(read.bytes) ? ArchiveFile::parseUtf8(read.bytes) : ArchiveFile::parse(read.bytes);
    m_text = std::move(record.text);
    m_utf8 = record.utf8;
    // A file in UTF-8 is never whole: its bytes are not the archive's.
    if (m_utf8)
        m_file.setUnseen(KeptFile::Unseen::Recoded);
    else if (!record.whole)
        m_file.setUnseen(KeptFile::Unseen::Leftovers);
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
    m_text += ArchiveEntries::archiveEntry(day, month, year, summary);
    return true;
}

KeptFile::Pieces ArchiveDocument::content() const
{
    // Written a piece at a time: a large archive is never held in bytes besides its text.
    return {ArchiveFile::serialisedSize(m_text),
            [this](const StoredFile::Write &write) { ArchiveFile::serialise(m_text, write); }};
}

ArchiveDocument::StoreResult ArchiveDocument::stored(StoreResult result)
{
    if (result.ok)
        m_utf8 = false;
    return result;
}

ArchiveDocument::StoreResult ArchiveDocument::store()
{
    return stored(m_file.store(content()));
}

ArchiveDocument::StoreResult ArchiveDocument::tryStore()
{
    return stored(m_file.tryStore(content()));
}
