#pragma once

#include "history/billhistory.h"

#include <QObject>
#include <QString>

#include <memory>

class WorkerRead;

namespace History {

// Reads the archive on a worker thread, so that no window waits for a large or slow file.
// One read runs at a time: a read asked for while one runs starts when that one ends, and the
// result it replaces is dropped (WorkerRead). The result arrives on the thread of the loader.
class ArchiveLoader : public QObject
{
    Q_OBJECT

public:
    // A read under way is waited for when the loader goes: it ends by itself, the file's size
    // being bounded.
    explicit ArchiveLoader(QString path, QObject *parent = nullptr);

    const QString &path() const { return m_path; }
    void load();
    bool isLoading() const;

signals:
    void loaded(const History::ReadResult &result);

private:
    QString m_path;
    std::shared_ptr<ReadResult> m_result;
    WorkerRead *m_read = nullptr;
};

} // namespace History
