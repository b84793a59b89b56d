// The history window on a 10 MB archive (about 25,000 bills), on the offscreen platform:
// reading the archive alone, reading the worst shapes of 10 MB, opening the window up to its
// first painted table and chart, one paint of the chart, and the CSV export with the longest
// the window does not answer meanwhile. Then two homes, one of an archive of 59 MB: the longest
// the window does not answer while "Всички обекти" is chosen and shown, and while it is exported.
#include "archive/archiveaccess.h"
#include "history/billhistory.h"
#include "history/ui/billchart.h"
#include "history/ui/historywindow.h"

#include "archives.h"
#include "benchmain.h"
#include "longestturn.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPixmap>
#include <QTableView>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace {

struct Archive
{
    QTemporaryDir dir;
    ArchiveAccess access{dir.filePath(QStringLiteral("Archiv.txt"))};
    int entries = 0;
    qint64 bytes = 0;
};

void writeArchive(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the archive");
}

const Archive &tenMegabytes()
{
    static std::unique_ptr<Archive> archive;
    if (!archive) {
        archive = std::make_unique<Archive>();
        const QByteArray bytes = monthlyArchive(10 * 1000 * 1000, &archive->entries);
        writeArchive(archive->access.path(), bytes);
        archive->bytes = bytes.size();
    }
    return *archive;
}

void describe(benchmark::State &state, const Archive &archive)
{
    state.counters["entries"] = archive.entries;
    state.counters["MB"] = double(archive.bytes) / 1e6;
}

void BM_ReadHistory(benchmark::State &state)
{
    const Archive &archive = tenMegabytes();
    const QString path = archive.dir.filePath(QStringLiteral("Archiv.txt"));
    for (auto _ : state) {
        const History::ReadResult read = History::readFile(path);
        if (read.archive.bills.size() != archive.entries)
            state.SkipWithError("the archive was not read whole");
        benchmark::DoNotOptimize(read.archive.bills.size());
    }
    describe(state, archive);
}

// The worst shapes a hostile or damaged file can take, 10 MB each: an entry followed by lines
// that all join it, one line without a blank, NUL bytes, and the shortest entries the reader
// takes. Each is read in time linear in its size.
QByteArray worstShape(int shape)
{
    constexpr qsizetype size = 10 * 1000 * 1000;
    QByteArray bytes;
    bytes.reserve(size + 64);
    switch (shape) {
    case 0:
        bytes = "05 3  2024 | \xE4\xED\xE5\xE2\xED\xE0-\xED. 950";
        while (bytes.size() < size)
            bytes += "\r\n12345 67890 x";
        break;
    case 1:
        bytes.fill('7', size);
        break;
    case 2:
        bytes.fill('\0', size);
        break;
    default:
        while (bytes.size() < size)
            bytes += "1 1 1|x1x1\n";
        break;
    }
    return bytes;
}

void BM_ReadHistoryWorstShape(benchmark::State &state)
{
    const QByteArray bytes = worstShape(int(state.range(0)));
    for (auto _ : state) {
        const History::Bills archive = History::parseFileBytes(bytes);
        benchmark::DoNotOptimize(archive.bills.size());
    }
    state.counters["MB"] = double(bytes.size()) / 1e6;
}

// Runs the event loop until the window shows what it read on its worker thread.
void waitForLoad(const HistoryWindow &window)
{
    while (window.isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

void BM_HistoryFirstPaint(benchmark::State &state)
{
    const Archive &archive = tenMegabytes();
    for (auto _ : state) {
        auto window = std::make_unique<HistoryWindow>(archive.access, QString());
        window->show();
        waitForLoad(*window);
        // Rendering the window paints the table's visible rows and the chart, as its first
        // show on screen does.
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        if (window->archive().bills.size() != archive.entries)
            state.SkipWithError("the archive was not read whole");
        state.PauseTiming();
        window.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    describe(state, archive);
}

void BM_ChartPaint(benchmark::State &state)
{
    const Archive &archive = tenMegabytes();
    HistoryWindow window(archive.access, QString());
    window.resize(1280, 800);
    window.show();
    waitForLoad(window);
    auto *chart = window.findChild<BillChart *>(QStringLiteral("grafika"));
    QPixmap canvas(chart->size());
    for (auto _ : state) {
        chart->render(&canvas);
        benchmark::DoNotOptimize(canvas.cacheKey());
    }
    state.counters["width"] = chart->width();
    state.counters["height"] = chart->height();
    describe(state, archive);
}

// The CSV export of what the window shows: the longest the window does not answer between the
// click and the file written whole (the iteration's time), how long until it is written and
// the most processor time the window's thread spent in one turn meanwhile.
void exportWhileMeasured(benchmark::State &state, HistoryWindow &window, const char *megabytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("smetki.csv"));
    double written = 0;
    qint64 cpu = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        std::optional<bool> exported;
        const QMetaObject::Connection connection =
            QObject::connect(&window, &HistoryWindow::exported, [&exported](bool ok) { exported = ok; });
        const qint64 busy = longestTurn([&] { return window.exportTo(path); },
                                        [&exported] { return exported.has_value(); }, &cpu);
        QObject::disconnect(connection);
        if (!exported.value_or(false))
            state.SkipWithError("the export was not written");
        written = double(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(busy) / 1e9);
    }
    state.counters["written_ms"] = written;
    state.counters["turn_cpu_ms"] = double(cpu) / 1e6;
    state.counters[megabytes] = double(QFile(path).size()) / 1e6;
}

// The CSV export of the 10 MB archive.
void BM_ExportCsvWindowBusy(benchmark::State &state)
{
    const Archive &archive = tenMegabytes();
    HistoryWindow window(archive.access, QString());
    window.show();
    waitForLoad(window);
    exportWhileMeasured(state, window, "MB");
}

// Two homes: "Апартамент" with a bill a week in an archive of 59 MB (about 210,000 bills),
// "Вила" with the 10 MB archive of monthly bills.
struct TwoHomes
{
    QTemporaryDir dir;
    ArchiveAccess access{dir.filePath(QStringLiteral("Archiv.txt"))};
    QList<History::HomeArchive> homes;
    int entries = 0;
    qint64 bytes = 0;
};

const TwoHomes &twoHomes()
{
    static std::unique_ptr<TwoHomes> two;
    if (!two) {
        two = std::make_unique<TwoHomes>();
        int large = 0;
        int villa = 0;
        const QByteArray bytes = weeklyArchive(59 * 1000 * 1000, &large);
        const QByteArray villaBytes = monthlyArchive(10 * 1000 * 1000, &villa);
        two->homes = {{QStringLiteral("Апартамент"), two->access.path()},
                      {QStringLiteral("Вила"), two->dir.filePath(QStringLiteral("Vila.txt"))}};
        writeArchive(two->homes[0].path, bytes);
        writeArchive(two->homes[1].path, villaBytes);
        two->entries = large + villa;
        two->bytes = bytes.size();
    }
    return *two;
}

// The window on the first home, everything read; "Всички обекти" is the third choice.
struct AllHomesWindow
{
    explicit AllHomesWindow(const TwoHomes &two)
        : window(two.access, QString(), two.homes, 0)
    {
        window.show();
        waitForLoad(window);
        choice = window.findChild<QComboBox *>(QStringLiteral("cboObekt"));
        table = window.findChild<QTableView *>(QStringLiteral("tblSmetki"));
    }
    // Chooses a home (all of them: 2) and returns the longest turn of the event loop from the
    // choice until it is shown and painted; shownMs is how long that took, cpuMs the most
    // processor time the window's thread spent in one turn.
    qint64 choose(int home, double *shownMs, double *cpuMs = nullptr)
    {
        QElapsedTimer clock;
        clock.start();
        int turnsAfter = -1;
        const QMetaObject::Connection connection =
            QObject::connect(&window, &HistoryWindow::loaded, [&turnsAfter] { turnsAfter = 0; });
        // Two turns more after it is shown, for the table's and the chart's paint.
        qint64 cpu = 0;
        const qint64 busy = longestTurn(
            [&] {
                choice->setCurrentIndex(home);
                return true;
            },
            [&turnsAfter] { return turnsAfter >= 0 && turnsAfter++ >= 2; }, &cpu);
        QObject::disconnect(connection);
        *shownMs = double(clock.nsecsElapsed()) / 1e6;
        if (cpuMs)
            *cpuMs = double(cpu) / 1e6;
        return busy;
    }

    HistoryWindow window;
    QComboBox *choice = nullptr;
    QTableView *table = nullptr;
};

void describe(benchmark::State &state, const TwoHomes &two)
{
    state.counters["entries"] = two.entries;
    state.counters["MB"] = double(two.bytes) / 1e6;
}

// "Всички обекти" chosen with a home of 59 MB: the longest the window does not answer between
// the choice and both homes' bills shown (the iteration's time), and how long until shown.
void BM_AllHomesWindowBusy(benchmark::State &state)
{
    const TwoHomes &two = twoHomes();
    AllHomesWindow all(two);
    double shown = 0;
    double cpu = 0;
    for (auto _ : state) {
        const qint64 busy = all.choose(2, &shown, &cpu);
        if (all.table->model()->rowCount() != two.entries)
            state.SkipWithError("the homes' bills were not shown whole");
        state.SetIterationTime(double(busy) / 1e9);
        double back = 0;
        all.choose(0, &back);
    }
    state.counters["shown_ms"] = shown;
    state.counters["turn_cpu_ms"] = cpu;
    describe(state, two);
}

// The CSV export of both homes, one of 59 MB.
void BM_AllHomesExportWindowBusy(benchmark::State &state)
{
    const TwoHomes &two = twoHomes();
    AllHomesWindow all(two);
    double shown = 0;
    all.choose(2, &shown);
    exportWhileMeasured(state, all.window, "CSV_MB");
    describe(state, two);
}

} // namespace

BENCHMARK(BM_ReadHistory)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadHistoryWorstShape)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryFirstPaint)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsvWindowBusy)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllHomesWindowBusy)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AllHomesExportWindowBusy)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
