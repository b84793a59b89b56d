#include "archive/archivedocument.h"
#include "archive/archivefile.h"
#include "core/storedfile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QElapsedTimer>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An archive of about the given size, so that each store takes a while.
QByteArray archiveOf(qsizetype bytes)
{
    QString text;
    for (int i = 0; text.size() < bytes; ++i)
        text += QStringLiteral("\r\n\r\n01 1  2000 | стар запис %1 **********").arg(i);
    return ArchiveFile::serialise(text);
}

int temporaryFiles(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    return int(std::count_if(names.begin(), names.end(), [](const QString &name) {
        return StoredFile::isTemporaryName(QStringLiteral("Archiv.txt"), name);
    }));
}

// A copy of the program storing in a loop, started. Starting a process is what the system
// lets us do, not what is tested: under Wine on a loaded machine a start now and then fails
// at once, so it is tried a few times, and the test stops if none starts.
QProcess *startLoop(QObject *parent, const QString &archive, const QString &tag, int milliseconds, int length = 0)
{
    auto *process = new QProcess(parent);
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    for (int attempt = 1; attempt <= 5; ++attempt) {
        process->start(QStringLiteral(SMETKA_STORE_LOOP),
                       {archive, tag, QString::number(milliseconds), QString::number(length)});
        if (process->waitForStarted())
            return process;
        qWarning("the store loop did not start (attempt %d): %s", attempt, qPrintable(process->errorString()));
        QThread::msleep(200);
    }
    qFatal("the store loop could not be started");
}

} // namespace

// Copies of the program (separate processes) storing into one archive file at the same time.
class ConcurrentStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void twoCopiesStoringAtOnceLoseNoBill();
    void storeKilledMidwayLeavesOldOrNewFile();
};

void ConcurrentStoreTest::twoCopiesStoringAtOnceLoseNoBill()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString archive = dir.filePath(QStringLiteral("Archiv.txt"));
    writeAll(archive, archiveOf(2 * 1000 * 1000));

    QProcess *first = startLoop(this, archive, QStringLiteral("A"), 2500);
    QProcess *second = startLoop(this, archive, QStringLiteral("B"), 2500);
    QVERIFY(first->waitForFinished(60000));
    QVERIFY(second->waitForFinished(60000));

    QStringList stored;
    QStringList backups;
    for (QProcess *process : {first, second}) {
        // The loop's standard output is in text mode: CR LF line ends on Windows.
        const QString output = QString::fromUtf8(process->readAllStandardOutput()).remove(QLatin1Char('\r'));
        // A failed store ends its loop with "failed <cause> <errno>" as the last line.
        QVERIFY2(process->exitCode() == 0, qPrintable(output.trimmed().section(QLatin1Char('\n'), -1)));
        const QStringList lines = output.split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("stored ")))
                stored << line.mid(7);
            else if (line.startsWith(QStringLiteral("backup ")))
                backups << line.mid(7);
        }
        delete process;
    }
    QVERIFY2(stored.size() >= 4, qPrintable(stored.join(QLatin1Char(' '))));

    // Every bill reported stored is in the archive, or in a backup the store made and reported.
    QString everything = ArchiveFile::parse(readAll(archive)).text;
    QVERIFY(ArchiveFile::parse(readAll(archive)).whole);
    for (const QString &backup : std::as_const(backups))
        everything += ArchiveFile::parse(readAll(backup)).text;
    QStringList lost;
    for (const QString &bill : std::as_const(stored)) {
        if (!everything.contains(QStringLiteral("| %1 **********").arg(bill)))
            lost << bill;
    }
    QVERIFY2(lost.isEmpty(), qPrintable(QStringLiteral("%1 of %2 bills lost: %3")
                                            .arg(lost.size()).arg(stored.size()).arg(lost.join(QLatin1Char(' ')))));
    // No two stores used one backup name, and nothing else is left in the folder.
    QCOMPARE(QSet<QString>(backups.begin(), backups.end()).size(), backups.size());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), backups.size() + 1);
    qInfo("%lld bills stored, %lld backups", qlonglong(stored.size()), qlonglong(backups.size()));
}

void ConcurrentStoreTest::storeKilledMidwayLeavesOldOrNewFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString archive = dir.filePath(QStringLiteral("Archiv.txt"));
    const QByteArray original = archiveOf(1000 * 1000);
    writeAll(archive, original);

    int leftovers = 0;
    for (int round = 0; round < 4; ++round) {
        // One large bill stored over and over, so that nearly all the time is spent writing.
        QProcess *process = startLoop(this, archive, QStringLiteral("K%1").arg(round), 60000, 4 * 1000 * 1000);
        // Killed once its temporary file shows, between the new file and the rename.
        QElapsedTimer clock;
        clock.start();
        while (temporaryFiles(dir.path()) == 0 && clock.elapsed() < 30000)
            QThread::usleep(200);
        process->kill();
        QVERIFY(process->waitForFinished());
        delete process;

        const QByteArray left = readAll(archive);
        const ArchiveFile::Record record = ArchiveFile::parse(left);
        QVERIFY(record.whole);
        QVERIFY(left == original || record.text.startsWith(ArchiveFile::parse(original).text));
        leftovers += temporaryFiles(dir.path());

        // The next store takes over the lock of the killed copy and removes what it left.
        ArchiveDocument next(archive);
        QVERIFY(next.load().ok);
        next.setLockTimeout(std::chrono::milliseconds(2000));
        QVERIFY(next.addEntry(QStringLiteral("02"), QStringLiteral("2"), QStringLiteral("2024"), QStringLiteral("next")));
        const ArchiveDocument::StoreResult stored = next.store();
        QVERIFY(stored.ok);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("Archiv.txt")});
        writeAll(archive, original);
    }
    // Most kills land before the rename; each such leaves a temporary file that the next store removed.
    QVERIFY(leftovers > 0);
    qInfo("temporary files left by %d of 4 killed stores, all removed", leftovers);
}

QTEST_GUILESS_MAIN(ConcurrentStoreTest)
#include "tst_concurrentstore.moc"
