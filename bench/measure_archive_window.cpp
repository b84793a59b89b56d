// Opens the archive window on a large archive, adds an entry and stores it, and prints how long
// each took, the longest time the event loop stood still meanwhile (what the user sees as a
// freeze) and the process's peak memory. Made by hand, not run with the benchmarks:
//     measure_archive_window <megabytes>
#include "archive/archiveaccess.h"
#include "archive/ui/savewindow.h"
#include "core/cp1251.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

// An archive of about the given size, written a piece at a time so that the measurement's own
// memory does not count.
qint64 writeArchive(const QString &path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write the archive");
    file.write("\"");
    int i = 0;
    while (file.size() < megabytes * 1000 * 1000) {
        QString piece;
        for (int k = 0; k < 1000; ++k, ++i)
            piece += QStringLiteral("\r\n\r\n%1 %2  %3 |   дневна-н. %4  дневна-ст. %5 --  нощна-н. %6  нощна-ст. %7 "
                                    "--  разлика-дн. 200 X 0,2  разлика-нощ. 100 X 0,1 --  Нач.такса-дн. 0 X 0 "
                                    "Нач.такса-нощ. 0 X 0 --Общо квтч.:  300  Цена с ДДС :50 --Разлика: 1 "
                                    "Платено: 50 **********")
                         .arg(i % 28 + 1)
                         .arg(i % 12 + 1)
                         .arg(2000 + i % 25)
                         .arg(950 + i % 400)
                         .arg(750 + i % 400)
                         .arg(560 + i % 300)
                         .arg(460 + i % 300);
        file.write(Cp1251::encode(piece));
    }
    file.write("\"\r\n");
    return file.size();
}

// Runs the event loop until done() holds; returns the milliseconds it took and the longest
// time between two turns of the loop.
std::pair<qint64, qint64> runUntil(const std::function<bool()> &done)
{
    QElapsedTimer all;
    all.start();
    QElapsedTimer turn;
    turn.start();
    qint64 longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, turn.restart()); });
    tick.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, turn.restart());
    }
    return {all.elapsed(), longest};
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Archiv.txt"));
    const qint64 size = writeArchive(path, megabytes);
    std::printf("archive: %.1f MB, peak before opening: %ld MB\n", double(size) / 1e6, peakMegabytes());

    ArchiveAccess access(path);
    QElapsedTimer made;
    made.start();
    auto *window = new SaveWindow(access);
    const qint64 constructing = made.elapsed();
    window->show();
    auto *saves = window->findChild<QPlainTextEdit *>(QStringLiteral("txtSaves"));
    auto *add = window->findChild<QPushButton *>(QStringLiteral("Command2"));
    auto *store = window->findChild<QPushButton *>(QStringLiteral("Command1"));
    const auto [opening, openStall] = runUntil([&] { return add->isEnabled() && saves->document()->characterCount() > 1; });
    std::printf("open: constructor %lld ms, shown after %lld ms, longest stall %lld ms, peak %ld MB\n",
                constructing, constructing + opening, std::max(constructing, openStall), peakMegabytes());

    window->setSummary(QStringLiteral("Сметка"));
    window->findChild<QComboBox *>(QStringLiteral("Den"))->setCurrentIndex(4);
    window->findChild<QComboBox *>(QStringLiteral("Mes"))->setCurrentIndex(2);
    window->findChild<QLineEdit *>(QStringLiteral("God"))->setText(QStringLiteral("2024"));
    add->click();
    QElapsedTimer clicked;
    clicked.start();
    store->click();
    const qint64 click = clicked.elapsed();
    const auto [storing, storeStall] = runUntil([&] { return add->isEnabled() && store->isEnabled(); });
    std::printf("store: click %lld ms, stored after %lld ms, longest stall %lld ms, peak %ld MB, file %lld bytes\n",
                click, click + storing, std::max(click, storeStall), peakMegabytes(), QFile(path).size());
    delete window;
    return 0;
}
