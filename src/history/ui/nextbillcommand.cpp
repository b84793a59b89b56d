#include "history/ui/nextbillcommand.h"

#include "archive/archiveaccess.h"
#include "bill/billmodel.h"
#include "core/numerictext.h"
#include "history/archiveloader.h"
#include "history/nextbill.h"
#include "history/ui/historymessages.h"
#include "invoice/pricelistdocument.h"
#include "widgets/messageboxes.h"

#include <QWidget>

namespace History {

namespace {

// The unit prices with VAT of the price list's period in force on `today`, in the currency of
// that day (converted as the last bill's are), where there is one; they stand before the last
// bill's.
// Returns the prices it filled and the row's first day.
std::pair<QList<Value>, const Invoice::PriceRow *> fillPricesInForce(BillModel &bill, const Invoice::PriceList &list,
                                                                     QDate today)
{
    const Invoice::PriceRow *row = list.inForce(today);
    if (!row)
        return {};
    const QChar point = NumericText::userLocale().decimalPoint().at(0);
    QList<Value> filled;
    const std::pair<Field *, Money::Zone> prices[] = {{&bill.CD1, Money::Zone::Day},
                                                      {&bill.CN1, Money::Zone::Night}};
    for (const auto &[field, zone] : prices) {
        const std::optional<Money::Decimal> withVat = row->priceWithVat(zone);
        if (const std::optional<Money::Decimal> price
            = withVat ? Money::convertUnitPrice(*withVat, row->currency(), Money::currencyOn(today)) : std::nullopt) {
            field->setText(price->toString(point));
            filled << (zone == Money::Zone::Day ? Value::DayPrice : Value::NightPrice);
        }
    }
    return {filled, row};
}

} // namespace

void startNextBillFromArchive(QWidget *window, BillModel &bill, const ArchiveAccess &archive,
                              const QString &priceListPath, std::function<void()> filled, QDate today)
{
    // The loader lives with the window: closing the window drops the command.
    auto *loader = new ArchiveLoader(archive.path(), window);
    QObject::connect(loader, &ArchiveLoader::loaded, window,
                     [window, loader, &bill, priceListPath, today, filled = std::move(filled)](const ReadResult &read) {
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
        const QDate day = today.isValid() ? today : QDate::currentDate();
        const Bill &last = read.archive.bills.last();
        NextBill next = startNextBill(bill, last, day);
        PriceOrigin origin{{}, last.date, next.convertedFromLeva};
        Invoice::PriceListDocument prices(priceListPath);
        prices.load();
        const auto [fromList, row] = fillPricesInForce(bill, prices.list(), day);
        if (row && !fromList.isEmpty()) {
            origin.priceListRow = row->from;
            origin.convertedFromLeva = row->currency() != Money::currencyOn(day);
            origin.vatAdded = !row->withVat;
        }
        for (const Value price : fromList)
            next.missing.removeAll(price);
        if (filled)
            filled();
        // Prices other than the last bill's as it wrote them (the price list's, or converted),
        // or a field left empty, are said.
        QStringList said;
        if (!next.missing.isEmpty())
            said << HistoryMessages::nextBillLacks(next.missing);
        if (!said.isEmpty() || origin.convertedFromLeva || origin.priceListRow.isValid())
            said << HistoryMessages::nextBillPrices(origin);
        if (!said.isEmpty())
            Form::showMessage(window, title, said.join(u' '), Form::Icon::Information);
    });
    loader->load();
}

} // namespace History
