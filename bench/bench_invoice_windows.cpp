// The invoice check's windows: the price list window opened on a list of 1,000 rows up to its
// first painted table, the same with one note of about a megabyte, opened and with a price
// typed into a row, the check's self-reading rows made again for five years of monthly
// prices, and the PDF of the third worked example written to a file.
#include "history/archiveaccess.h"
#include "invoice/ui/invoicecheckwindow.h"
#include "invoice/ui/pricelistwindow.h"

#include "benchmain.h"
#include "pricelists.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Opens the price list window on a file of bytes once an iteration and paints it, as its first
// show on screen does; rows is how many rows it must show (-1: any).
void openPriceListWindow(benchmark::State &state, const QByteArray &bytes, int rows)
{
    QTemporaryDir dir;
    const QString prices = dir.filePath(QStringLiteral("Ceni.txt"));
    if (!writeFile(prices, bytes))
        state.SkipWithError("the price list could not be written");
    for (auto _ : state) {
        auto window = std::make_unique<PriceListWindow>(prices);
        window->show();
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        if (rows >= 0 && window->findChild<QTableWidget *>(QStringLiteral("tblCeni"))->rowCount() != rows)
            state.SkipWithError("the list was not read whole");
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_OpenPriceListWindow(benchmark::State &state)
{
    openPriceListWindow(state, priceListOf(int(state.range(0))), int(state.range(0)));
}

// A megabyte of components, 12 a month.
void BM_OpenPriceListWindowComponents(benchmark::State &state)
{
    const QByteArray bytes = componentListOfSize(qsizetype(1024) * 1024, 12);
    openPriceListWindow(state, bytes, int((bytes.count('\n') - 1 + 11) / 12));
}

// A list whose newest row has a note of about a megabyte.
QByteArray priceListWithLongNote()
{
    return priceListOf(10) + QStringLiteral("2026-01-01;0,14;0,08;%1\r\n").arg(QString(500'000, u'ц')).toUtf8();
}

void BM_OpenPriceListWindowLongNote(benchmark::State &state)
{
    openPriceListWindow(state, priceListWithLongNote(), -1);
}

// One edit in the row of the long note, painted as the user sees it.
void BM_EditBesideLongNote(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString prices = dir.filePath(QStringLiteral("Ceni.txt"));
    if (!writeFile(prices, priceListWithLongNote()))
        state.SkipWithError("the price list could not be written");
    PriceListWindow window(prices);
    window.show();
    auto *table = window.findChild<QTableWidget *>(QStringLiteral("tblCeni"));
    int typed = 0;
    for (auto _ : state) {
        table->item(0, PriceListWindow::Day)->setText(QStringLiteral("0,1%1").arg(++typed % 10));
        const QPixmap painted = window.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
}

// The check over five years of monthly prices: 59 or 60 days that divide the period, each with
// its self-reading row; the end of the period moves a month each time, so that every row is
// made again, the check worked out and the window painted.
void BM_SelfReadingsShown(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString prices = dir.filePath(QStringLiteral("Ceni.txt"));
    const History::ArchiveAccess archive(dir.filePath(QStringLiteral("Archiv.txt")));
    writeFile(prices, priceListOf(400));
    InvoiceCheckWindow window(archive, prices);
    window.show();
    const std::pair<const char *, const char *> typed[] = {
        {"OtData", "31.12.2004"}, {"DStaro", "2000"}, {"DNovo", "90000"}, {"NStaro", "1000"}, {"NNovo", "45000"}};
    for (const auto &[name, text] : typed)
        window.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    auto *to = window.findChild<QLineEdit *>(QStringLiteral("DoData"));
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        to->setText(longer ? QStringLiteral("31.12.2009") : QStringLiteral("30.11.2009"));
        const QPixmap painted = window.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        if (!window.result().ok)
            state.SkipWithError("the check was refused");
    }
    state.counters["rows"] = double(window.findChildren<QLineEdit *>(QRegularExpression(QStringLiteral("^SamootchetD"))).size());
}

void BM_WriteCheckPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString prices = dir.filePath(QStringLiteral("Ceni.txt"));
    const History::ArchiveAccess archive(dir.filePath(QStringLiteral("Archiv.txt")));
    writeFile(prices, "2025-07-01;0,27;0,16\r\n2026-01-01;0,14;0,08\r\n2026-01-11;0,15;0,085\r\n");
    InvoiceCheckWindow window(archive, prices);
    const std::pair<const char *, const char *> typed[] = {
        {"OtData", "21.12.2025"}, {"DoData", "21.01.2026"}, {"DStaro", "2000"}, {"DNovo", "2100"},
        {"NStaro", "1000"},       {"NNovo", "1050"},        {"Faktura", "18,41"}};
    for (const auto &[name, text] : typed)
        window.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    const QString path = dir.filePath(QStringLiteral("proverka-2026-01-21.pdf"));
    for (auto _ : state) {
        if (!window.writePdf(path))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["KB"] = double(QFile(path).size()) / 1e3;
}

// Five components over twenty monthly sub-periods: 200 lines, over several pages.
void BM_WriteLongCheckPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString prices = dir.filePath(QStringLiteral("Ceni.txt"));
    const History::ArchiveAccess archive(dir.filePath(QStringLiteral("Archiv.txt")));
    writeFile(prices, componentListOf(12 * 27, 5));
    InvoiceCheckWindow window(archive, prices);
    const std::pair<const char *, const char *> typed[] = {
        {"OtData", "31.12.2024"}, {"DoData", "31.08.2026"}, {"DStaro", "2000"}, {"DNovo", "9000"},
        {"NStaro", "1000"},       {"NNovo", "4500"},        {"Faktura", "2000"}};
    for (const auto &[name, text] : typed)
        window.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    if (window.result().check.lines.size() != 200)
        state.SkipWithError("the check has not 200 lines");
    const QString path = dir.filePath(QStringLiteral("proverka-2026-08-31.pdf"));
    for (auto _ : state) {
        if (!window.writePdf(path))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["KB"] = double(QFile(path).size()) / 1e3;
}

} // namespace

BENCHMARK(BM_OpenPriceListWindow)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPriceListWindowComponents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPriceListWindowLongNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditBesideLongNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelfReadingsShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCheckPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLongCheckPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
