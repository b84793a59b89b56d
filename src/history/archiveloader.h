#pragma once

#include "history/billhistory.h"

#include <QObject>
#include <QString>

#include <memory>

class QThread;

namespace History {

// Reads the archive on a worker thread, so that no window waits for a large or slow file.
// One read runs at a time: a read asked for while one runs starts when that one ends, and the
// result it replaces is dropped. The result arrives on the thread of the loader.
class ArchiveLoader : public QObject
{
    Q_OBJECT

public:
    explicit ArchiveLoader(QString path, QObject *parent = nullptr);
    // Waits for a read under way: it ends by itself, the file's size being bounded.
    ~ArchiveLoader() override;

    const QString &path() const { return m_path; }
    void load();
    bool isLoading() const { return m_thread != nullptr; }

signals:
    void loaded(const History::ReadResult &result);

private:
    void start();
    void finish();

    QString m_path;
    QThread *m_thread = nullptr;
    std::shared_ptr<ReadResult> m_result;
    bool m_again = false;
};

} // namespace History
