#include "invoice/pricelistdocument.h"

namespace Invoice {

PriceListDocument::PriceListDocument(QString filePath)
    : m_file(std::move(filePath), maximumFileSize)
{
}

FileProblem PriceListDocument::load()
{
    m_list = PriceList();
    const FileRead read = m_file.read();
    if (!read.exists || read.problem.failed())
        return read.problem;
    m_list = parsePriceList(read.bytes);
    return {};
}

PriceList PriceListDocument::withRows(const QList<PriceRow> &rows) const
{
    PriceList list = m_list;
    list.rows = rows;
    return list;
}

PriceListDocument::StoreResult PriceListDocument::stored(StoreResult result, const PriceList &list)
{
    if (result.ok)
        m_list = list;
    return result;
}

PriceListDocument::StoreResult PriceListDocument::store(const QList<PriceRow> &rows)
{
    const PriceList list = withRows(rows);
    return stored(m_file.store([&list] { return serialisePriceList(list); }), list);
}

PriceListDocument::StoreResult PriceListDocument::tryStore(const QList<PriceRow> &rows)
{
    const PriceList list = withRows(rows);
    return stored(m_file.tryStore([&list] { return serialisePriceList(list); }), list);
}

} // namespace Invoice
