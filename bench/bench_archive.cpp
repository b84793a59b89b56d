// The archive window on large archives, on the offscreen platform: opening it (reading,
// decoding and showing the file), one dated addition, and one store.
#include "archive/archiveaccess.h"
#include "archive/archivefile.h"
#include "archive/ui/savewindow.h"

#include "benchmain.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace {

// One entry of the size a real bill gives, with numbers that vary from entry to entry.
QString entry(int i)
{
    const int day = 950 + i % 400;
    const int night = 560 + i % 300;
    return QStringLiteral("%1 %2  %3 |   дневна-н. %4  дневна-ст. %5 --  нощна-н. %6  нощна-ст. %7 --  "
                          "разлика-дн. 200 X 0,2  разлика-нощ. 100 X 0,1 --  Нач.такса-дн. 0 X 0 "
                          "Нач.такса-нощ. 0 X 0 --Общо квтч.:  300  Цена с ДДС :50 --Разлика: %8 Платено: 50 **********")
        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(i % 12 + 1)
        .arg(2000 + i % 25)
        .arg(day)
        .arg(day - 200)
        .arg(night)
        .arg(night - 100)
        .arg(i % 7);
}

// An archive file of about the given size, kept in its own folder for the whole run.
struct Archive
{
    QTemporaryDir dir;
    ArchiveAccess access{dir.filePath(QStringLiteral("Archiv.txt"))};
    int entries = 0;
    qint64 bytes = 0;
};

Archive &archiveOf(int megabytes)
{
    static std::map<int, std::unique_ptr<Archive>> made;
    std::unique_ptr<Archive> &archive = made[megabytes];
    if (!archive) {
        archive = std::make_unique<Archive>();
        QString text;
        while (text.size() < qsizetype(megabytes) * 1000 * 1000) {
            text += QStringLiteral("\r\n\r\n");
            text += entry(archive->entries++);
        }
        const QByteArray bytes = ArchiveFile::serialise(text);
        QFile file(archive->dir.filePath(QStringLiteral("Archiv.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the archive");
        archive->bytes = bytes.size();
    }
    return *archive;
}

// An archive file that is one line of the given size without a single blank, the worst case
// for a text field that wraps its lines at its width.
Archive &oneLineOf(int megabytes)
{
    static std::map<int, std::unique_ptr<Archive>> made;
    std::unique_ptr<Archive> &archive = made[megabytes];
    if (!archive) {
        archive = std::make_unique<Archive>();
        const QString letters = QStringLiteral("абвгдежзийклмнопрстуфхцчшщъьюя0123456789");
        QString text;
        text.reserve(qsizetype(megabytes) * 1000 * 1000);
        while (text.size() < qsizetype(megabytes) * 1000 * 1000)
            text += letters;
        const QByteArray bytes = ArchiveFile::serialise(text);
        QFile file(archive->dir.filePath(QStringLiteral("Archiv.txt")));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the archive");
        archive->entries = 1;
        archive->bytes = bytes.size();
    }
    return *archive;
}

void describe(benchmark::State &state, Archive &archive)
{
    state.counters["entries"] = archive.entries;
    state.counters["MB"] = double(archive.bytes) / 1e6;
}

std::unique_ptr<SaveWindow> openWindow(Archive &archive)
{
    auto window = std::make_unique<SaveWindow>(archive.access);
    window->setSummary(entry(7));
    window->show();
    // The archive is read on a worker thread; the window is open once it shows it.
    while (window->isLoading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
    return window;
}

void chooseDate(SaveWindow &window)
{
    window.findChild<QComboBox *>(QStringLiteral("Den"))->setCurrentIndex(4);
    window.findChild<QComboBox *>(QStringLiteral("Mes"))->setCurrentIndex(2);
    window.findChild<QLineEdit *>(QStringLiteral("God"))->setText(QStringLiteral("2024"));
}

void openWindow(benchmark::State &state, Archive &archive)
{
    for (auto _ : state) {
        std::unique_ptr<SaveWindow> window = openWindow(archive);
        benchmark::DoNotOptimize(window->archive().text().size());
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
    describe(state, archive);
}

void addEntry(benchmark::State &state, Archive &archive)
{
    std::unique_ptr<SaveWindow> window = openWindow(archive);
    chooseDate(*window);
    QPushButton *add = window->findChild<QPushButton *>(QStringLiteral("Command2"));
    for (auto _ : state) {
        add->click();
        QCoreApplication::processEvents();
    }
    describe(state, archive);
}

void BM_OpenWindow(benchmark::State &state)
{
    openWindow(state, archiveOf(int(state.range(0))));
}

void BM_AddEntry(benchmark::State &state)
{
    addEntry(state, archiveOf(int(state.range(0))));
}

void BM_OpenWindowOneLine(benchmark::State &state)
{
    openWindow(state, oneLineOf(int(state.range(0))));
}

void BM_AddEntryOneLine(benchmark::State &state)
{
    addEntry(state, oneLineOf(int(state.range(0))));
}

// What setting the whole text anew after each addition would cost, for comparison.
void BM_SetWholeText(benchmark::State &state)
{
    Archive &archive = archiveOf(int(state.range(0)));
    std::unique_ptr<SaveWindow> window = openWindow(archive);
    QPlainTextEdit *saves = window->findChild<QPlainTextEdit *>(QStringLiteral("txtSaves"));
    for (auto _ : state) {
        saves->setPlainText(window->archive().text());
        QCoreApplication::processEvents();
    }
    describe(state, archive);
}

void BM_Store(benchmark::State &state)
{
    Archive &archive = archiveOf(int(state.range(0)));
    std::unique_ptr<SaveWindow> window = openWindow(archive);
    chooseDate(*window);
    window->findChild<QPushButton *>(QStringLiteral("Command2"))->click();
    QPushButton *store = window->findChild<QPushButton *>(QStringLiteral("Command1"));
    for (auto _ : state) {
        store->click();
        // Written on a worker thread, the store is done when its result is back.
        while (window->isStoring())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    describe(state, archive);
}

} // namespace

BENCHMARK(BM_OpenWindow)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddEntry)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWindowOneLine)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddEntryOneLine)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetWholeText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Store)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks<QApplication>(argc, argv);
}
