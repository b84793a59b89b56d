#include "core/workerread.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

// A read held on a gate: it says when it starts and ends only when let through, so that the
// test knows a read runs while it asks for another.
struct GatedRead
{
    QSemaphore started;
    QSemaphore gate;
    std::atomic<int> ended = 0;
    std::atomic<bool> offThread = true;
    Qt::HANDLE testThread = QThread::currentThreadId();

    std::function<void()> read()
    {
        return [this] {
            if (QThread::currentThreadId() == testThread)
                offThread = false;
            started.release();
            gate.acquire();
            ++ended;
        };
    }
};

class WorkerReadTest : public QObject
{
    Q_OBJECT

private slots:
    void readRunsOffTheThreadAndSaysWhenDone();
    void readsAskedWhileOneRunsGiveOneMoreRead_data();
    void readsAskedWhileOneRunsGiveOneMoreRead();
    void goingWaitsForTheRead();
};

void WorkerReadTest::readRunsOffTheThreadAndSaysWhenDone()
{
    GatedRead gated;
    WorkerRead worker(gated.read(), QStringLiteral("test reader"));
    QSignalSpy finished(&worker, &WorkerRead::finished);
    QVERIFY(!worker.isRunning());

    worker.run();
    QVERIFY(worker.isRunning());
    gated.gate.release();
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(!worker.isRunning());
    QCOMPARE(gated.ended.load(), 1);
    QVERIFY(gated.offThread);
}

void WorkerReadTest::readsAskedWhileOneRunsGiveOneMoreRead_data()
{
    QTest::addColumn<int>("asked");
    QTest::newRow("once more") << 1;
    QTest::newRow("three times more") << 3;
}

// The result of the read under way is dropped: finished() comes once, after a read asked for
// later; the asks meanwhile make one read, not one each.
void WorkerReadTest::readsAskedWhileOneRunsGiveOneMoreRead()
{
    QFETCH(int, asked);
    GatedRead gated;
    WorkerRead worker(gated.read(), QStringLiteral("test reader"));
    QSignalSpy finished(&worker, &WorkerRead::finished);

    worker.run();
    gated.started.acquire();
    for (int i = 0; i < asked; ++i)
        worker.run();
    gated.gate.release(2);
    QTRY_COMPARE(gated.ended.load(), 2);
    QTRY_VERIFY(!worker.isRunning());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(gated.started.available(), 1); // the second read started, and no third
}

void WorkerReadTest::goingWaitsForTheRead()
{
    GatedRead gated;
    {
        WorkerRead worker(gated.read(), QStringLiteral("test reader"));
        worker.run();
        gated.started.acquire();
        gated.gate.release();
    }
    QCOMPARE(gated.ended.load(), 1);
}

QTEST_GUILESS_MAIN(WorkerReadTest)
#include "tst_workerread.moc"
