// The invoice check's windows: the price list window opened on a list of 1,000 rows up to its
// first painted table, and the PDF of the third worked example written to a file.
#include "core/appfolder.h"
#include "invoice/ui/invoicecheckwindow.h"
#include "invoice/ui/pricelistwindow.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

// One row a month from January 2000 on, the first 312 in leva, prices that vary and a note.
QByteArray priceListOf(int rows)
{
    QByteArray bytes = "# Цени на тока\r\n";
    for (int i = 0; i < rows; ++i) {
        const QDate from = QDate(2000, 1, 1).addMonths(i);
        bytes += QStringLiteral("%1;0,%2;0,%3;Решение Ц-%4\r\n")
                     .arg(from.toString(Qt::ISODate))
                     .arg(1300 + i % 200)
                     .arg(700 + i % 90)
                     .arg(i)
                     .toUtf8();
    }
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void BM_OpenPriceListWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    AppFolder::setPathForTesting(dir.path());
    if (!writeFile(AppFolder::priceListFile(), priceListOf(int(state.range(0)))))
        state.SkipWithError("the price list could not be written");
    for (auto _ : state) {
        auto window = std::make_unique<PriceListWindow>();
        window->show();
        // Rendering paints the table's visible rows, as its first show on screen does.
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        if (window->findChild<QTableWidget *>(QStringLiteral("tblCeni"))->rowCount() != state.range(0))
            state.SkipWithError("the list was not read whole");
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    AppFolder::setPathForTesting(QString());
}

void BM_WriteCheckPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    AppFolder::setPathForTesting(dir.path());
    writeFile(AppFolder::priceListFile(), "2025-07-01;0,27;0,16\r\n2026-01-01;0,14;0,08\r\n2026-01-11;0,15;0,085\r\n");
    InvoiceCheckWindow window;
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
    AppFolder::setPathForTesting(QString());
}

} // namespace

BENCHMARK(BM_OpenPriceListWindow)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCheckPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
