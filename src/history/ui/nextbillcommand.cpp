#include "history/ui/nextbillcommand.h"

#include "bill/billmodel.h"
#include "core/numerictext.h"
#include "history/archiveaccess.h"
#include "history/archiveloader.h"
#include "history/nextbill.h"
#include "history/ui/historymessages.h"
#include "invoice/pricelistdocument.h"
#include "widgets/messageboxes.h"

#include <QWidget>

namespace History {

namespace {

// The unit prices of the price list's row in force today, in euro, where there is one; they
// stand before the last bill's. Returns the prices it filled.
QList<Value> fillPricesInForce(BillModel &bill, const QString &priceListPath)
{
    Invoice::PriceListDocument document(priceListPath);
    document.load();
    const Invoice::PriceRow *row = document.list().inForce(QDate::currentDate());
    if (!row)
        return {};
    const QChar point = NumericText::userLocale().decimalPoint().at(0);
    QList<Value> filled;
    const std::pair<Field *, Money::Zone> prices[] = {{&bill.CD1, Money::Zone::Day},
                                                      {&bill.CN1, Money::Zone::Night}};
    for (const auto &[field, zone] : prices) {
        if (const std::optional<Money::Decimal> euro = row->euroPrice(zone)) {
            field->setText(euro->toString(point));
            filled << (zone == Money::Zone::Day ? Value::DayPrice : Value::NightPrice);
        }
    }
    return filled;
}

} // namespace

void startNextBillFromArchive(QWidget *window, BillModel &bill, const ArchiveAccess &archive,
                              const QString &priceListPath, std::function<void()> filled)
{
    // The loader lives with the window: closing the window drops the command.
    ArchiveLoader *loader = archive.newLoader(window);
    QObject::connect(loader, &ArchiveLoader::loaded, window,
                     [window, loader, &bill, priceListPath, filled = std::move(filled)](const ReadResult &read) {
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
        QList<Value> missing = startNextBill(bill, read.archive.bills.last());
        for (const Value price : fillPricesInForce(bill, priceListPath))
            missing.removeAll(price);
        if (filled)
            filled();
        if (!missing.isEmpty())
            Form::showMessage(window, title, HistoryMessages::nextBillLacks(missing), Form::Icon::Information);
    });
    loader->load();
}

} // namespace History
