/*
 * Loads the price list file and stores edited rows back to it. store() and tryStore() hand
 * content() to the kept file as its merge step. content() builds the list to write, and stored()
 * adopts that list as the one read only when the store succeeded.
 */
#include "invoice/pricelistdocument.h"

namespace Invoice {

PriceListDocument::PriceListDocument(QString filePath)
    : m_file(std::move(filePath), maximumFileSize)
{
}

FileProblem PriceListDocument::load()
{
    // Cleared first, so a missing or unreadable file leaves an empty list rather than the last one
    // read.
    m_list = PriceList();
    m_othersKept.clear();
    const FileRead read = m_file.read();
    if (!read.exists || read.problem.failed())
        return read.problem;
    m_list = parsePriceList(read.bytes);
    // The store writes UTF-8 only: what was read in the other code page is backed up first.
    if (m_list.readAsCp1251)
        m_file.setUnseen(KeptFile::Unseen::Recoded);
    return {};
}

QByteArray PriceListDocument::content(const QList<PriceRow> &rows, const KeptFile::OnDisk &onDisk,
                                     PriceList &written)
{
    // Comments and lines not understood come from the list read. Superseded lines are dropped and
    // the flag is cleared, since the store writes UTF-8.
    written = m_list;
    written.rows = rows;
    written.superseded.clear();
    written.readAsCp1251 = false;
    m_othersKept.clear();
    if (onDisk.changedMeanwhile) {
        // Under the lock, against what the other copy wrote: its rows and lines are kept.
        const PriceList theirs = parsePriceList(onDisk.bytes);
        MergedRows merged = mergeRows(m_list.rows, rows, theirs.rows);
        written.rows = std::move(merged.rows);
        written.kept = theirs.kept;
        m_othersKept = std::move(merged.others);
    }
    return serialisePriceList(written);
}

PriceListDocument::StoreResult PriceListDocument::stored(StoreResult result, const PriceList &list)
{
    // On failure the list read stays the base for a later merge, and no date counts as taken from
    // another copy.
    if (result.ok)
        m_list = list;
    else
        m_othersKept.clear();
    return result;
}

PriceListDocument::StoreResult PriceListDocument::store(const QList<PriceRow> &rows)
{
    PriceList written;
    const KeptFile::MergedContent merged = [&](const KeptFile::OnDisk &onDisk) {
        return content(rows, onDisk, written);
    };
    return stored(m_file.store(merged), written);
}

PriceListDocument::StoreResult PriceListDocument::tryStore(const QList<PriceRow> &rows)
{
    PriceList written;
    const KeptFile::MergedContent merged = [&](const KeptFile::OnDisk &onDisk) {
        return content(rows, onDisk, written);
    };
    return stored(m_file.tryStore(merged), written);
}

} // namespace Invoice
