// Reads arbitrary bytes as a hand-edited archive; the history must hold together.
#include "core/cp1251.h"
#include "history/billhistory.h"

#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const History::Archive archive = History::parseCp1251(bytes);
    if (archive.derived.size() != archive.bills.size())
        std::abort();
    for (qsizetype i = 0; i < archive.bills.size(); ++i) {
        if (!archive.bills[i].date.isValid() || (i > 0 && archive.bills[i].date < archive.bills[i - 1].date))
            std::abort();
        const std::optional<int> days = archive.derived[i].days;
        if (i > 0 && (!days || *days < 0))
            std::abort();
    }
    for (qsizetype i = 1; i < archive.unrecognised.size(); ++i) {
        if (archive.unrecognised[i].line <= archive.unrecognised[i - 1].line)
            std::abort();
    }
    // The decoded text reads the same: every byte has a character that encodes back.
    const History::Archive again = History::parse(Cp1251::decode(bytes));
    if (again.bills.size() != archive.bills.size() || again.unrecognised.size() != archive.unrecognised.size())
        std::abort();
    (void)archive.lastTwelveMonths();
    (void)archive.twelveMonthsBefore();
    return 0;
}
