// Reads arbitrary bytes as a hand-edited price list; the rows must hold together, store and
// read back the same, and price a check over them.
#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"

#include <QByteArrayView>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool sameRows(const Invoice::PriceList &a, const Invoice::PriceList &b)
{
    if (a.rows.size() != b.rows.size())
        return false;
    for (qsizetype i = 0; i < a.rows.size(); ++i) {
        const Invoice::PriceRow &x = a.rows[i];
        const Invoice::PriceRow &y = b.rows[i];
        if (x.from != y.from || x.withVat != y.withVat || x.components != y.components)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const Invoice::PriceList list = Invoice::parsePriceList(bytes);

    for (qsizetype i = 0; i < list.rows.size(); ++i) {
        const Invoice::PriceRow &row = list.rows[i];
        require(row.from >= Invoice::earliestRowDate() && row.from <= Invoice::latestRowDate());
        require(!row.components.isEmpty());
        for (const Invoice::PriceComponent &component : row.components) {
            require(!component.day.isNegative() && !component.night.isNegative());
            require(component.name.isEmpty() ? row.isOneLine()
                                             : component.name.size() <= Invoice::longestComponentName);
        }
        require(row.line > 0);
        require(i == 0 || list.rows[i - 1].from < row.from);
        require(list.inForce(row.from) == &row);
    }
    for (qsizetype i = 1; i < list.kept.size(); ++i)
        require(list.kept[i - 1].line < list.kept[i].line);

    // Stored and read again, the list is the same, and stores the same bytes.
    const QByteArray stored = Invoice::serialisePriceList(list);
    const Invoice::PriceList again = Invoice::parsePriceList(stored);
    require(!again.readAsCp1251);
    require(sameRows(list, again));
    require(again.kept.size() == list.kept.size());
    for (qsizetype i = 0; i < list.kept.size(); ++i)
        require(again.kept[i].text == list.kept[i].text && again.kept[i].comment == list.kept[i].comment);
    require(Invoice::serialisePriceList(again) == stored);

    // A check from the day before the oldest row past the newest: every part priced, the
    // parts adding up to the consumption.
    if (!list.rows.isEmpty()) {
        Invoice::CheckInput input;
        input.from = list.rows.first().from.addDays(-1);
        input.to = list.rows.last().from.addDays(1 + qint64(size % 400));
        input.day = {0, qint64(size) * 7};
        input.night = {qint64(size), qint64(size) * 2};
        const Invoice::CheckResult result = Invoice::checkInvoice(list, input);
        // A list of many years or many price changes makes a period the check refuses before
        // any work: over its bounds, as an overflow is.
        const Invoice::CheckCause cause = result.problem.cause;
        require(result.ok || cause == Invoice::CheckCause::TooLarge || cause == Invoice::CheckCause::PeriodTooLong
                || cause == Invoice::CheckCause::TooManyDivisions);
        if (result.ok) {
            // Each component of a part repeats its kWh: counted once for each part and zone.
            qint64 kwh = 0;
            qint64 days = 0;
            QSet<std::pair<qint64, int>> counted;
            for (const Invoice::CheckLine &line : result.check.lines) {
                require(line.kwh >= 0 && line.days > 0);
                if (counted.contains({line.first.toJulianDay(), int(line.zone)}))
                    continue;
                counted.insert({line.first.toJulianDay(), int(line.zone)});
                kwh += line.kwh;
                days += line.days;
            }
            // The taxable value and VAT add up to the price with VAT.
            require(result.check.taxableValue.plus(result.check.vat) == result.check.priceWithVat);
            require(kwh == result.check.totalKwh && result.check.totalKwh == qint64(size) * 8);
            require(days == 2 * input.from.daysTo(input.to));
        }
    }
    return 0;
}
