#pragma once

#include "core/keptlistdocument.h"
#include "invoice/pricelist.h"

#include <QString>

// Ceni.txt as the price list window holds it: a KeptListDocument (read through the guarded
// read, stored as every kept file is, the comments and the lines not understood kept, a file
// read as Windows-1251 backed up by the first store), whose rows another copy wrote meanwhile
// are merged in by date (mergeRows).
namespace Invoice {

// What Ceni.txt holds, for the document.
struct PriceListFormat
{
    using List = PriceList;
    using Row = PriceRow;
    using Key = QDate;
    using Merged = MergedRows;
    static List parse(QByteArrayView bytes) { return parsePriceList(bytes); }
    static QByteArray serialise(const List &list) { return serialisePriceList(list); }
    static QList<Row> &rows(List &list) { return list.rows; }
    static Merged merge(const QList<Row> &read, const QList<Row> &edited, const QList<Row> &onDisk)
    {
        return mergeRows(read, edited, onDisk);
    }
};

// othersKept(): the dates of the rows the last store took from another copy.
class PriceListDocument : public KeptListDocument<PriceListFormat>
{
public:
    // A row a month for a century is about 50 KB: far above any real list, and low enough
    // that no runaway file is read whole.
    static constexpr qint64 maximumFileSize = qint64{1024} * 1024;

    explicit PriceListDocument(QString filePath)
        : KeptListDocument(std::move(filePath), maximumFileSize)
    {
    }
};

} // namespace Invoice
