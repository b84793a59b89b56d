// The invoice check's windows: the price list window opened on a list of 1,000 rows up to its
// first painted table, the same with one note of about a megabyte, opened and with a price
// typed into a row, the check's self-reading rows made again for five years of monthly
// prices, a keystroke in the check of 480 lines, and the PDF of the third worked example, of
// 200 lines and of 480 lines written to a file, with the longest the window does not answer
// meanwhile, and the check closed while it reads an archive of 59 MB.
#include "archive/archiveaccess.h"
#include "history/archiveloader.h"
#include "invoice/ui/invoicecheckwindow.h"
#include "invoice/ui/pricelistwindow.h"

#include "archives.h"
#include "benchmain.h"
#include "longestturn.h"
#include "pricelists.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A PDF's path in a folder of its own, away from Ceni.txt, whose folder the check window
// watches: only the PDF is measured, not the price list read again on its folder's change.
QString pdfPathIn(const QTemporaryDir &dir, const QString &name)
{
    QDir(dir.path()).mkdir(QStringLiteral("Documents"));
    return dir.filePath(QStringLiteral("Documents/") + name);
}

// The window's PDF written to path as a click on "Запиши като PDF..." starts it, the event loop
// turning until it is written; whether it was, and in longest the longest the window did not
// answer meanwhile.
bool writtenPdf(InvoiceCheckWindow &window, const QString &path, qint64 *longest = nullptr)
{
    std::optional<bool> written;
    const QMetaObject::Connection connection =
        QObject::connect(&window, &InvoiceCheckWindow::pdfWritten, [&written](bool ok) { written = ok; });
    const qint64 turn = longestTurn([&] { return window.writePdf(path); }, [&written] { return written.has_value(); });
    QObject::disconnect(connection);
    if (longest)
        *longest = turn;
    return written.value_or(false);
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
    const ArchiveAccess archive(dir.filePath(QStringLiteral("Archiv.txt")));
    writeFile(prices, priceListOf(400));
    Invoice::PriceListAccess priceList(prices);
    InvoiceCheckWindow window(archive, priceList);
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
    const ArchiveAccess archive(dir.filePath(QStringLiteral("Archiv.txt")));
    writeFile(prices, "2025-07-01;0,27;0,16\r\n2026-01-01;0,14;0,08\r\n2026-01-11;0,15;0,085\r\n");
    Invoice::PriceListAccess priceList(prices);
    InvoiceCheckWindow window(archive, priceList);
    const std::pair<const char *, const char *> typed[] = {
        {"OtData", "21.12.2025"}, {"DoData", "21.01.2026"}, {"DStaro", "2000"}, {"DNovo", "2100"},
        {"NStaro", "1000"},       {"NNovo", "1050"},        {"Faktura", "18,41"}};
    for (const auto &[name, text] : typed)
        window.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    const QString path = pdfPathIn(dir, QStringLiteral("proverka-2026-01-21.pdf"));
    for (auto _ : state) {
        if (!writtenPdf(window, path))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["KB"] = double(QFile(path).size()) / 1e3;
}

// Five components over twenty monthly sub-periods: 200 lines, over several pages.
void BM_WriteLongCheckPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString prices = dir.filePath(QStringLiteral("Ceni.txt"));
    const ArchiveAccess archive(dir.filePath(QStringLiteral("Archiv.txt")));
    writeFile(prices, componentListOf(12 * 27, 5));
    Invoice::PriceListAccess priceList(prices);
    InvoiceCheckWindow window(archive, priceList);
    const std::pair<const char *, const char *> typed[] = {
        {"OtData", "31.12.2024"}, {"DoData", "31.08.2026"}, {"DStaro", "2000"}, {"DNovo", "9000"},
        {"NStaro", "1000"},       {"NNovo", "4500"},        {"Faktura", "2000"}};
    for (const auto &[name, text] : typed)
        window.findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
    if (window.result().check.lines.size() != 200)
        state.SkipWithError("the check has not 200 lines");
    const QString path = pdfPathIn(dir, QStringLiteral("proverka-2026-08-31.pdf"));
    for (auto _ : state) {
        if (!writtenPdf(window, path))
            state.SkipWithError("the PDF was not written");
    }
    state.counters["KB"] = double(QFile(path).size()) / 1e3;
}


// The check of the year 2026 over twenty components a month, twelve sub-periods, 480 lines, in
// a window shown and answered, on a price list of its own.
struct YearOfComponents
{
    QTemporaryDir dir;
    ArchiveAccess archive{dir.filePath(QStringLiteral("Archiv.txt"))};
    Invoice::PriceListAccess priceList{dir.filePath(QStringLiteral("Ceni.txt"))};
    std::unique_ptr<InvoiceCheckWindow> window;

    YearOfComponents()
    {
        writeFile(priceList.path(), componentListOf(12 * 27, 20));
        window = std::make_unique<InvoiceCheckWindow>(archive, priceList);
        window->show();
        const std::pair<const char *, const char *> typed[] = {
            {"OtData", "31.12.2025"}, {"DoData", "31.12.2026"}, {"DStaro", "20000"}, {"DNovo", "23650"},
            {"NStaro", "10000"},      {"NNovo", "11825"},       {"Faktura", "1234,56"}};
        for (const auto &[name, text] : typed)
            window->findChild<QLineEdit *>(QString::fromLatin1(name))->setText(QString::fromLatin1(text));
        QCoreApplication::processEvents();
    }

    bool whole() const { return window->result().check.lines.size() == 480; }
};

// A keystroke in the check of 480 lines: the new day reading changes by one, the check is
// worked out again and the window answers the events it leaves (the table laid out, painted).
void BM_KeystrokeInLongCheck(benchmark::State &state)
{
    const YearOfComponents check;
    auto *dayNew = check.window->findChild<QLineEdit *>(QStringLiteral("DNovo"));
    bool more = false;
    for (auto _ : state) {
        more = !more;
        dayNew->setText(more ? QStringLiteral("23651") : QStringLiteral("23650"));
        QCoreApplication::processEvents();
        if (!check.whole())
            state.SkipWithError("the check has not 480 lines");
    }
}

// The PDF of the check of 480 lines: the longest the window does not answer between the click
// and the PDF written whole (the iteration's time), and how long until it is written.
void BM_WriteCheckPdfWindowBusy(benchmark::State &state)
{
    const YearOfComponents check;
    if (!check.whole())
        state.SkipWithError("the check has not 480 lines");
    const QString path = pdfPathIn(check.dir, QStringLiteral("proverka-2026-12-31.pdf"));
    double written = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        qint64 busy = 0;
        if (!writtenPdf(*check.window, path, &busy))
            state.SkipWithError("the PDF was not written");
        written = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(busy) / 1e9);
    }
    state.counters["written_ms"] = written;
    state.counters["KB"] = double(QFile(path).size()) / 1e3;
}

// The check closed right after it opened on a home whose archive is 59 MB: how long the
// close takes while the archive's newest bill is still being read (the iteration's time). The
// read ends by itself after the window; each one is let end before the next opening.
void BM_CloseCheckWhileArchiveReads(benchmark::State &state)
{
    QTemporaryDir dir;
    int entries = 0;
    if (!writeFile(dir.filePath(QStringLiteral("Archiv.txt")), monthlyArchive(59'000'000, &entries)))
        state.SkipWithError("the archive was not written");
    const ArchiveAccess archive(dir.filePath(QStringLiteral("Archiv.txt")));
    Invoice::PriceListAccess prices(dir.filePath(QStringLiteral("Ceni.txt")));
    const auto readers = [] { return QCoreApplication::instance()->findChildren<History::ArchiveLoader *>(); };
    for (auto _ : state) {
        auto window = std::make_unique<InvoiceCheckWindow>(archive, prices);
        window->show();
        QCoreApplication::processEvents();
        if (!window->isLoadingArchive())
            state.SkipWithError("the archive was read before the window closed");
        QElapsedTimer clock;
        clock.start();
        window->close();
        window.reset();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        QElapsedTimer left;
        left.start();
        while (!readers().isEmpty() && left.elapsed() < 30'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    state.counters["entries"] = entries;
}

} // namespace

BENCHMARK(BM_OpenPriceListWindow)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPriceListWindowComponents)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPriceListWindowLongNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditBesideLongNote)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelfReadingsShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCheckPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLongCheckPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeystrokeInLongCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCheckPdfWindowBusy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseCheckWhileArchiveReads)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
