/*
 * Builds the history's sentences to the user from the reasons that the archive reader, the CSV
 * export and the next-bill builder return. Each function returns one finished sentence and keeps
 * no state. Paths and failure reasons are worded by FileMessages and dates by DayText. The price
 * note adds its clauses for VAT and for the leva conversion only when the origin says they
 * applied.
 */
#include "history/ui/historymessages.h"

#include "core/daytext.h"
#include "widgets/filemessages.h"

#include <QStringList>

namespace HistoryMessages {

QString readFailed(const QString &path, const FileProblem &problem)
{
    return QStringLiteral("Архивът %1 не може да бъде прочетен: %2.")
        .arg(FileMessages::quoted(path), FileMessages::reason(problem));
}

QString readAsUtf8()
{
    return QStringLiteral("Архивът е записан в кодировка UTF-8 (а не Windows-1251) и е прочетен в нея.");
}

QString exportFailed(const QString &path, const FileProblem &problem)
{
    return QStringLiteral("Файлът %1 не е записан: %2.").arg(FileMessages::quoted(path), FileMessages::reason(problem));
}

QString nextBillLacks(const QList<History::Value> &missing)
{
    QStringList names;
    // Names appear in the order of missing, joined by commas. Any value other than the four
    // handled here falls to default and adds no name.
    for (const History::Value value : missing) {
        switch (value) {
        case History::Value::DayNew:
            names << QStringLiteral("новото дневно показание");
            break;
        case History::Value::NightNew:
            names << QStringLiteral("новото нощно показание");
            break;
        case History::Value::DayPrice:
            names << QStringLiteral("единичната цена на дневната енергия");
            break;
        case History::Value::NightPrice:
            names << QStringLiteral("единичната цена на нощната енергия");
            break;
        default:
            break;
        }
    }
    return QStringLiteral("В последния запис на архива липсва или е недопустимо: %1. Тези полета са оставени "
                          "празни; попълнете ги, преди да изчислите сметката.")
        .arg(names.join(QStringLiteral(", ")));
}

QString nextBillPrices(const History::PriceOrigin &origin)
{
    // A valid price-list row means the prices came from the price list, so that row's date is
    // named. Otherwise the date of the archive's last bill is named.
    QString text = origin.priceListRow.isValid()
                       ? QStringLiteral("Единичните цени са от реда на ценоразписа от %1")
                             .arg(DayText::of(origin.priceListRow))
                       : QStringLiteral("Единичните цени са от последния запис на архива (%1)")
                             .arg(DayText::of(origin.lastBill));
    // The rate is turned into a percent with a decimal comma, so a rate of 0.2 shows as 20.
    // value_or gives an empty Decimal when times yields nothing.
    if (origin.vatAdded)
        text += QStringLiteral(", сборът на компонентите с ДДС %1 %")
                    .arg(Money::vatRate.times(100).value_or(Money::Decimal()).toString(u','));
    if (origin.convertedFromLeva)
        text += QStringLiteral(", превърнати от лева в евро по %1 лв. за 1 € и закръглени до 5 знака след "
                               "десетичната запетая")
                    .arg(Money::levaPerEuro.toString(u','));
    // The closing full stop goes on once, after whichever clauses were added.
    return text + u'.';
}

QString noBillToStartFrom()
{
    return QStringLiteral("В архива няма записана сметка, от която да започне новата. Запишете "
                          "сметка с „Запиши“, „Добави текст“ и „ЗАПИШИ“.");
}

} // namespace HistoryMessages
