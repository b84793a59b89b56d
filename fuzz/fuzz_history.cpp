// Reads arbitrary bytes as a hand-edited archive; the history must hold together.
#include "core/cp1251.h"
#include "history/billhistory.h"

#include <QByteArrayView>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const History::Bills archive = History::parseCp1251(bytes);
    for (qsizetype i = 0; i < archive.bills.size(); ++i) {
        const History::Bill bill = archive.bills[i];
        if (!bill.date.isValid() || (i > 0 && bill.date < archive.bills.dateAt(i - 1)))
            std::abort();
        const std::optional<int> days = archive.derivedAt(i).days;
        if (i > 0 && (!days || *days < 0))
            std::abort();
        // Every bill holds a value, none of them beyond what the program shows.
        bool any = false;
        for (const double value : bill.values) {
            if (std::isnan(value))
                continue;
            any = true;
            if (!(std::abs(value) < History::largestValue))
                std::abort();
        }
        if (!any)
            std::abort();
    }
    if (archive.unrecognised.size() > History::unrecognisedKept || archive.unrecognisedCount < archive.unrecognised.size())
        std::abort();
    // In the order they stand; the line the record's closing quote is on may give two pieces,
    // its end inside the record and its rest after it.
    for (qsizetype i = 1; i < archive.unrecognised.size(); ++i) {
        if (archive.unrecognised[i].line < archive.unrecognised[i - 1].line)
            std::abort();
    }
    // The decoded text reads the same: every byte has a character that encodes back.
    const History::Bills again = History::parse(Cp1251::decode(bytes));
    if (again.bills.size() != archive.bills.size() || again.unrecognisedCount != archive.unrecognisedCount)
        std::abort();
    // Read as a file, UTF-8 or not, it holds together as well.
    const History::Bills file = History::parseFileBytes(bytes.toByteArray());
    if (file.unrecognised.size() > History::unrecognisedKept)
        std::abort();
    (void)archive.lastTwelveMonths();
    (void)archive.twelveMonthsBefore();
    return 0;
}
