/*
 * Turns the bill counts and the twelve-month totals into the two texts under the history table:
 * the totals and the archive's status. ofHome covers one archive; ofHomes writes one line per home
 * and a final line with their sum. Both count unrecognised lines so the window can decide whether
 * to offer them. Numbers follow the user's locale: kilowatt-hours are whole and euros have two
 * decimals and the euro sign.
 */
#include "history/ui/historytotals.h"

#include "core/numerictext.h"
#include "history/ui/historymessages.h"
#include "widgets/currencysign.h"

#include <QStringList>

namespace {

QString whole(double value)
{
    return NumericText::userLocale().toString(value, 'f', 0);
}

QString euro(double value)
{
    return CurrencySign::after(NumericText::userLocale().toString(value, 'f', 2), Money::Currency::Euro);
}

QString totalsText(const History::Totals &totals)
{
    // With no bills a short phrase stands in place of the sums and monthly averages.
    if (totals.bills == 0)
        return QStringLiteral("няма сметки");
    return QStringLiteral("%1 кВтч, %2 (средно %3 кВтч и %4 на месец)")
        .arg(whole(totals.kwh), euro(totals.euro), whole(totals.kwhPerMonth), euro(totals.euroPerMonth));
}

QString twoYearsText(const History::HomeTotals &totals)
{
    return QStringLiteral("Последните 12 месеца: %1. Същите 12 месеца година по-рано: %2.")
        .arg(totalsText(totals.lastTwelveMonths), totalsText(totals.twelveMonthsBefore));
}

} // namespace

namespace HistoryTotals {

Texts ofHome(const History::HomeBills &home, const History::HomeTotals &totals, const QString &path)
{
    Texts texts;
    const History::Bills &archive = home.archive;
    texts.totals = twoYearsText(totals);
    texts.unrecognised = archive.unrecognisedCount;
    texts.status = QStringLiteral("Сметки в архива: %1.").arg(archive.bills.size());
    if (texts.unrecognised > 0)
        texts.status += QStringLiteral(" Неразпознати редове: %1.").arg(texts.unrecognised);
    if (archive.utf8)
        texts.status += u' ' + HistoryMessages::readAsUtf8();
    // A read failure replaces the whole status built above, counts included; the totals and the
    // unrecognised count stay as computed.
    if (home.problem.failed())
        texts.status = HistoryMessages::readFailed(path, home.problem);
    return texts;
}

Texts ofHomes(const QList<History::HomeBills> &homes, const QList<History::HomeTotals> &totals,
              const QList<History::HomeArchive> &archives)
{
    Texts texts;
    QStringList lines;
    History::HomeTotals sum;
    qsizetype bills = 0;
    // homes and totals are indexed together, so totals needs an entry for each home. archives is
    // read with value(), so a missing entry gives an empty path.
    for (int home = 0; home < homes.size(); ++home) {
        bills += homes[home].archive.bills.size();
        texts.unrecognised += homes[home].archive.unrecognisedCount;
        // A home that failed to read adds no totals to the sum, although its bills and
        // unrecognised lines have already been counted above.
        if (homes[home].problem.failed()) {
            lines << homes[home].name + QStringLiteral(": ")
                         + HistoryMessages::readFailed(archives.value(home).path, homes[home].problem);
            continue;
        }
        lines << homes[home].name + QStringLiteral(": ") + twoYearsText(totals[home]);
        // The sum is built with the totals' own operator+. For example, homes of 1200 and 800 kWh
        // give 2000 kWh on the final line.
        sum.lastTwelveMonths = sum.lastTwelveMonths + totals[home].lastTwelveMonths;
        sum.twelveMonthsBefore = sum.twelveMonthsBefore + totals[home].twelveMonthsBefore;
    }
    // The sum line is added whatever the number of homes, even when every home failed to read.
    lines << QStringLiteral("Общо: ") + twoYearsText(sum);
    texts.totals = lines.join(u'\n');
    texts.status = QStringLiteral("Сметки в архивите: %1.").arg(bills);
    if (texts.unrecognised > 0)
        texts.status += QStringLiteral(" Неразпознати редове: %1.").arg(texts.unrecognised);
    return texts;
}

} // namespace HistoryTotals
