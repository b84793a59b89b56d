#pragma once

#include <QDate>
#include <QString>

#include <functional>

class ArchiveAccess;
class BillModel;
class QWidget;

namespace History {

// "Нова сметка от последния запис": reads the archive on a worker thread and starts the next
// bill from its newest entry, the unit prices of the day and night taken from the price list's
// row in force today where there is one, then calls filled. `today` (the current date when
// null) dates the new bill: from 1 January 2026 on it is in euro, and prices carried from leva,
// the last bill's or the price list's, are converted; the message says where they came from. With no bill in the archive (or an archive
// that cannot be read) it says so over the window and changes nothing; a newest bill that
// lacks a reading or a price fills the rest and names what it lacked. Nothing happens when
// the window is gone before the archive is read.
void startNextBillFromArchive(QWidget *window, BillModel &bill, const ArchiveAccess &archive,
                              const QString &priceListPath, std::function<void()> filled, QDate today = {});

} // namespace History
