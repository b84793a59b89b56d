#include "invoice/pricelistaccess.h"

#include "core/workerread.h"
#include "invoice/pricelistdocument.h"

#include <QFileInfo>

namespace Invoice {

namespace {

PriceListRead readFile(const QString &path)
{
    PriceListDocument document(path);
    PriceListRead read;
    read.problem = document.load();
    read.list = document.list();
    return read;
}

} // namespace

PriceListAccess::PriceListAccess(QString path, QObject *parent)
    : QObject(parent)
    , m_path(std::move(path))
    , m_result(std::make_shared<PriceListRead>())
    , m_read(new WorkerRead([path = m_path, result = m_result] { *result = readFile(path); },
                            QStringLiteral("price list reader"), this))
{
    connect(m_read, &WorkerRead::finished, this, [this] { emit loaded(*m_result); });
    // A save in an editor comes as several signals (the file truncated, written, renamed over):
    // they are gathered, so that the file is read once it is whole.
    m_changed.setSingleShot(true);
    m_changed.setInterval(100);
    connect(&m_changed, &QTimer::timeout, this, &PriceListAccess::follow);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_changed, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_changed, qOverload<>(&QTimer::start));
    watch();
}

PriceListRead PriceListAccess::read() const
{
    return readFile(m_path);
}

void PriceListAccess::watch()
{
    // A file replaced by renaming drops out of the watch, so it is watched afresh after each
    // change; the folder tells when the file comes or goes.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_path) && QFileInfo(m_path).isFile())
        m_watcher.addPath(m_path);
}

void PriceListAccess::follow()
{
    watch();
    emit changed();
}

void PriceListAccess::load()
{
    m_read->run();
}

bool PriceListAccess::isLoading() const
{
    return m_read->isRunning();
}

} // namespace Invoice
