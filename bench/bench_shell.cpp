// Switching homes, as the list of homes does when the user chooses one: two homes of a 10 MB
// archive each, the history and the price list open on the current one. Timed from the
// choice until the main window answers again with both windows open on the other home; the
// history then reads on its worker thread, which the time leaves out.
#include "app/shell.h"
#include "bill/ui/calcwindow.h"
#include "history/ui/historywindow.h"
#include "homes/homelist.h"

#include "archives.h"
#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly)
        && file.write(bytes) == bytes.size();
}

void waitForHistory(Shell &shell)
{
    HistoryWindow *history = shell.find<HistoryWindow>();
    while (history && history->isLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
}

void BM_SwitchHome(benchmark::State &state)
{
    QTemporaryDir data;
    std::array<Homes::Home, 2> homes;
    homes[0].name = QStringLiteral("Апартамент");
    homes[0].folder = QStringLiteral(".");
    homes[1].name = QStringLiteral("Вила");
    homes[1].folder = QStringLiteral("Обекти/Вила");
    int entries = 0;
    const QByteArray archive = monthlyArchive(10 * 1000 * 1000, &entries);
    const QByteArray prices("2026-01-01;0,14;0,08\r\n2026-07-01;0,15;0,085\r\n");
    bool written = writeFile(QDir(data.path()).filePath(QStringLiteral("Obekti.txt")),
                             QStringLiteral("Апартамент;.\r\nВила;Обекти/Вила\r\n").toUtf8());
    for (const Homes::Home &home : homes) {
        const Homes::HomeFiles files = Homes::filesOf(data.path(), home);
        written = written && writeFile(files.archive, archive) && writeFile(files.priceList, prices);
    }
    if (!written)
        state.SkipWithError("the homes' files could not be written");

    const Homes::HomeFiles first = Homes::filesOf(data.path(), homes[0]);
    Shell shell({first.archive, first.priceList, QDir(data.path()).filePath(QStringLiteral("Ruvek.RTF")), data.path()});
    shell.setCurrentHome(homes[0].name);
    shell.nameHomeIfSeveral();
    shell.showMain();
    shell.showHistory();
    shell.showPriceList();
    waitForHistory(shell);

    int next = 1;
    for (auto _ : state) {
        if (!shell.switchHome(homes[next]))
            state.SkipWithError("the switch was refused");
        shell.showHistory();
        shell.showPriceList();
        // The old home's windows go, as the event loop deletes them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.PauseTiming();
        waitForHistory(shell);
        if (shell.find<HistoryWindow>()->archive().bills.size() != entries)
            state.SkipWithError("the other home's archive was not read whole");
        next = 1 - next;
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
    state.counters["MB"] = double(archive.size()) / 1e6;
}

} // namespace

BENCHMARK(BM_SwitchHome)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
