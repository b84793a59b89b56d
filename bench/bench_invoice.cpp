// The invoice check recalculated as on a keystroke, with one-line prices and with twenty
// components, and price lists of 1,000 rows and of a megabyte of components read from their
// bytes, headless.
#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"

#include "benchmain.h"
#include "pricelists.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

namespace {

void BM_ParsePriceList(benchmark::State &state)
{
    const QByteArray bytes = priceListOf(int(state.range(0)));
    for (auto _ : state) {
        const Invoice::PriceList list = Invoice::parsePriceList(bytes);
        if (list.rows.size() != state.range(0))
            state.SkipWithError("the list was not read whole");
        benchmark::DoNotOptimize(list.rows.size());
    }
    state.counters["KB"] = double(bytes.size()) / 1e3;
}

// The period of the third worked example on the list of 1,000 rows: three parts, one in leva,
// with a self-reading and the supplier's total.
void BM_RecalculateCheck(benchmark::State &state)
{
    QByteArray bytes = priceListOf(1000);
    bytes += "2025-07-01;0,27;0,16\r\n2026-01-01;0,14;0,08\r\n2026-01-11;0,15;0,085\r\n";
    const Invoice::PriceList list = Invoice::parsePriceList(bytes);
    Invoice::CheckInput input;
    input.from = QDate(2025, 12, 21);
    input.to = QDate(2026, 1, 21);
    input.day = {2000, 2100};
    input.night = {1000, 1050};
    input.selfReadings = {{QDate(2026, 1, 11), 2064, std::nullopt}};
    input.invoiceTotal = Money::Decimal::parse(u"18,41");
    for (auto _ : state) {
        const Invoice::CheckResult result = Invoice::checkInvoice(list, input);
        if (!result.ok || result.check.lines.size() != 6)
            state.SkipWithError("the check was refused");
        benchmark::DoNotOptimize(result.check.priceWithVat);
    }
}

// A megabyte of components: 12 a month for as many months as it takes.
void BM_ParseComponentList(benchmark::State &state)
{
    const QByteArray bytes = componentListOfSize(qsizetype(1024) * 1024, 12);
    const qsizetype lines = bytes.count('\n') - 1; // the comment line aside
    for (auto _ : state) {
        const Invoice::PriceList list = Invoice::parsePriceList(bytes);
        if (list.rows.size() != (lines + 11) / 12)
            state.SkipWithError("the list was not read whole");
        benchmark::DoNotOptimize(list.rows.size());
    }
    state.counters["KB"] = double(bytes.size()) / 1e3;
}

// Twenty components over a year of monthly prices: twelve sub-periods, 480 lines.
void BM_RecalculateComponents(benchmark::State &state)
{
    const QByteArray bytes = componentListOf(12 * 27, 20); // January 2000 to December 2026
    const Invoice::PriceList list = Invoice::parsePriceList(bytes);
    Invoice::CheckInput input;
    input.from = QDate(2025, 12, 31);
    input.to = QDate(2026, 12, 31);
    input.day = {20'000, 23'650};
    input.night = {10'000, 11'825};
    input.invoiceTotal = Money::Decimal::parse(u"1234,56");
    for (auto _ : state) {
        const Invoice::CheckResult result = Invoice::checkInvoice(list, input);
        if (!result.ok || result.check.lines.size() != qsizetype(12) * 2 * 20)
            state.SkipWithError("the check was refused");
        benchmark::DoNotOptimize(result.check.priceWithVat);
    }
}

} // namespace

BENCHMARK(BM_ParsePriceList)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseComponentList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalculateCheck)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecalculateComponents)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QCoreApplication>(argc, argv);
}
