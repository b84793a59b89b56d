#include "history/ui/nextbillcommand.h"

#include "core/appfolder.h"
#include "history/nextbill.h"
#include "widgets/form.h"

namespace History {

bool startNextBillFromArchive(QWidget *window, BillModel &bill)
{
    const QString title = QStringLiteral("Нова сметка");
    const ReadResult read = readFile(AppFolder::archiveFile());
    if (!read.error.isEmpty()) {
        Form::showMessage(window, title, read.error, Form::Icon::Error);
        return false;
    }
    if (read.archive.bills.isEmpty()) {
        Form::showMessage(window, title,
                          QStringLiteral("В архива няма записана сметка, от която да започне новата. Запишете "
                                         "сметка с „Запиши“, „Добави текст“ и „ЗАПИШИ“."),
                          Form::Icon::Information);
        return false;
    }
    startNextBill(bill, read.archive.bills.last());
    return true;
}

} // namespace History
