#include "invoice/ui/checkpdfwriter.h"

#include "core/storedfile.h"

#include <QThread>

CheckPdfWriter::~CheckPdfWriter()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

bool CheckPdfWriter::start(CheckPdf::Facts facts, const QString &path, const QStringList &kept)
{
    if (m_worker)
        return false;
    m_path = path;
    m_problem = std::make_shared<FileProblem>();
    m_worker = QThread::create([facts = std::move(facts), path, kept, problem = m_problem] {
        *problem = StoredFile::writeUserFile(path, CheckPdf::render(facts), kept);
    });
    m_worker->setObjectName(QStringLiteral("check PDF writer"));
    connect(m_worker, &QThread::finished, this, &CheckPdfWriter::workerEnded);
    m_worker->start();
    return true;
}

void CheckPdfWriter::finish()
{
    if (!m_worker)
        return;
    m_worker->wait();
    workerEnded();
}

void CheckPdfWriter::workerEnded()
{
    // A finish that waited for the worker has ended it already; the signal of that worker,
    // coming after, is no news of the one under way now.
    if (!m_worker || !m_worker->isFinished())
        return;
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    const std::shared_ptr<FileProblem> problem = std::move(m_problem);
    emit finished(m_path, *problem);
}
