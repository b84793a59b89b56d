// One copy of the program storing bills in a loop, for the tests of copies that store at once:
//   store_loop <archive> <tag> <milliseconds> [summary length]
// Each round opens the archive, adds one bill whose summary is <tag>-<round> (padded with
// dots to the summary length), stores it, and prints "stored <tag>-<round>" and, when the store
// kept the previous file, "backup <path>". A failed store prints its cause and ends the loop.
// With a summary length, the archive is opened and the bill added once, then stored over and
// over, so that nearly all the time goes into writing.
#include "archive/archivedocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4)
        return 64;
    const QString path = args.at(1);
    const QString tag = args.at(2);
    const qint64 milliseconds = args.at(3).toLongLong();
    const int length = args.size() > 4 ? args.at(4).toInt() : 0;

    QTextStream out(stdout);
    QElapsedTimer clock;
    clock.start();
    ArchiveDocument archive(path);
    for (int round = 0; clock.elapsed() < milliseconds; ++round) {
        const QString bill = QStringLiteral("%1-%2").arg(tag).arg(round);
        QString summary = bill;
        if (length == 0 || round == 0) {
            if (!archive.load().ok) {
                out << "unreadable\n";
                return 2;
            }
            summary += QString(std::max(0, length - int(summary.size())), QLatin1Char('.'));
            archive.addEntry(QStringLiteral("01"), QStringLiteral("1"), QStringLiteral("2024"), summary);
        }
        const ArchiveDocument::StoreResult stored = archive.store();
        if (!stored.ok) {
            out << "failed " << int(stored.problem.cause) << ' ' << stored.problem.systemError << " step "
                << int(stored.failedStep) << ' ' << stored.problem.path << '\n';
            return 3;
        }
        out << "stored " << bill << '\n';
        if (stored.backedUp)
            out << "backup " << stored.backupPath << '\n';
        out.flush();
    }
    return 0;
}
