#include "history/ui/nextbillcommand.h"

#include "history/nextbill.h"
#include "history/ui/archiveloader.h"
#include "history/ui/historymessages.h"
#include "widgets/form.h"

#include <QWidget>

namespace History {

void startNextBillFromArchive(QWidget *window, BillModel &bill, const QString &archivePath,
                              std::function<void()> filled)
{
    // The loader lives with the window: closing the window drops the command.
    auto *loader = new ArchiveLoader(archivePath, window);
    QObject::connect(loader, &ArchiveLoader::loaded, window,
                     [window, loader, &bill, filled = std::move(filled)](const ReadResult &read) {
        loader->deleteLater();
        const QString title = QStringLiteral("Нова сметка");
        if (read.problem.failed()) {
            Form::showMessage(window, title, HistoryMessages::readFailed(loader->path(), read.problem),
                              Form::Icon::Error);
            return;
        }
        if (read.archive.bills.isEmpty()) {
            Form::showMessage(window, title, HistoryMessages::noBillToStartFrom(), Form::Icon::Information);
            return;
        }
        const QList<Value> missing = startNextBill(bill, read.archive.bills.last());
        if (filled)
            filled();
        if (!missing.isEmpty())
            Form::showMessage(window, title, HistoryMessages::nextBillLacks(missing), Form::Icon::Information);
    });
    loader->load();
}

} // namespace History
