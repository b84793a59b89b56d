#pragma once

#include "core/fileproblem.h"
#include "invoice/pricelist.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class WorkerRead;

namespace Invoice {

// What one read of Ceni.txt gave: its rows, or why it could not be read.
struct PriceListRead
{
    PriceList list;
    FileProblem problem;
};

// The program's one way to its price list file, made once for a home by the application shell
// and given to the window that checks an invoice. It holds the file's path, reads it, and watches
// the file and its folder, so that a check follows a price list edited outside the program.
// A read it is asked for runs on a worker thread, so that no window waits for the file: one read
// runs at a time, a read asked for while one runs starts when that one ends, and the result it
// replaces is dropped (WorkerRead). The result arrives on the thread of the access.
class PriceListAccess : public QObject
{
    Q_OBJECT

public:
    // A read under way is waited for when the access goes: it ends by itself, the file's size
    // being bounded.
    explicit PriceListAccess(QString path, QObject *parent = nullptr);

    const QString &path() const { return m_path; }

    // Reads the file on the calling thread, for a window that needs the prices before it shows.
    PriceListRead read() const;
    // Reads the file on a worker thread; loaded() gives the result.
    void load();
    bool isLoading() const;

signals:
    void loaded(const Invoice::PriceListRead &read);
    // The file, or its folder, changed on disk; the signals of one change come as one.
    void changed();

private:
    void watch();
    void follow();

    QString m_path;
    QFileSystemWatcher m_watcher; // the file and its folder
    QTimer m_changed;             // gathers the watcher's signals of one change
    std::shared_ptr<PriceListRead> m_result;
    WorkerRead *m_read = nullptr;
};

} // namespace Invoice
