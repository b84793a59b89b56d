#pragma once

#include <QString>

class BillModel;

// The one-line texts by which a bill goes into the archive.
namespace ArchiveEntries {

// The bill's field texts as they stand, between fixed texts; nothing is recalculated.
QString billSummary(const BillModel &bill);

// The chosen date in front of the summary and a row of asterisks behind it.
QString archiveEntry(const QString &day, const QString &month, const QString &year, const QString &summary);

} // namespace ArchiveEntries
