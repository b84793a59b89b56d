#pragma once

class BillModel;
class QWidget;

namespace History {

// "Нова сметка от последния запис": reads the archive and starts the next bill from its
// newest entry. With no bill in the archive (or an archive that cannot be read) it says so
// over the window and changes nothing. Returns whether the bill was filled.
bool startNextBillFromArchive(QWidget *window, BillModel &bill);

} // namespace History
