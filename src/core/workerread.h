#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QThread;

// Runs a read of a file on a worker thread, so that no window waits for a large or slow file.
// One read runs at a time: a read asked for while one runs starts when that one ends, and the
// result it replaces is dropped. The read keeps its result where its owner takes it once
// finished() comes, on the thread of this object; no read runs then.
class WorkerRead : public QObject
{
    Q_OBJECT

public:
    // threadName names the worker thread, for a debugger.
    WorkerRead(std::function<void()> read, QString threadName, QObject *parent = nullptr);
    // Waits for a read under way: it ends by itself, the file's size being bounded.
    ~WorkerRead() override;

    void run();
    bool isRunning() const { return m_thread != nullptr; }

signals:
    // The newest read asked for has ended.
    void finished();

private:
    void start();
    void finish();

    std::function<void()> m_read;
    QString m_threadName;
    QThread *m_thread = nullptr;
    bool m_again = false;
};
