#include "invoice/pricelistaccess.h"

#include "invoice/pricelistdocument.h"

#include <QFileInfo>
#include <QThread>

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
{
    // A save in an editor comes as several signals (the file truncated, written, renamed over):
    // they are gathered, so that the file is read once it is whole.
    m_changed.setSingleShot(true);
    m_changed.setInterval(100);
    connect(&m_changed, &QTimer::timeout, this, &PriceListAccess::follow);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_changed, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_changed, qOverload<>(&QTimer::start));
    watch();
}

PriceListAccess::~PriceListAccess()
{
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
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
    if (m_thread) {
        m_again = true;
        return;
    }
    start();
}

void PriceListAccess::start()
{
    m_again = false;
    m_result = std::make_shared<PriceListRead>();
    m_thread = QThread::create([path = m_path, result = m_result] { *result = readFile(path); });
    m_thread->setObjectName(QStringLiteral("price list reader"));
    connect(m_thread, &QThread::finished, this, &PriceListAccess::finish);
    m_thread->start();
}

void PriceListAccess::finish()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    const std::shared_ptr<PriceListRead> result = std::move(m_result);
    if (m_again) {
        start(); // the file changed while it was read: this result is already old
        return;
    }
    emit loaded(*result);
}

} // namespace Invoice
