#pragma once

// The check's PDF rendered and written on a worker thread, the window answering meanwhile.

#include "core/fileproblem.h"
#include "invoice/ui/checkpdf.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QThread;

class CheckPdfWriter : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Waits for a PDF being written: it ends by itself, and never as half a file.
    ~CheckPdfWriter() override;

    // Starts writing the facts to `path`, never over any of the `kept` files; not while
    // another PDF is being written. Whether it started.
    bool start(CheckPdf::Facts facts, const QString &path, const QStringList &kept);
    bool isWriting() const { return m_worker != nullptr; }
    // Waits for the PDF under way, which is then written whole or has failed.
    void finish();

signals:
    // Once the PDF under way is written whole or has failed (a problem), and no longer writing.
    void finished(const QString &path, const FileProblem &problem);

private:
    void workerEnded();

    QThread *m_worker = nullptr; // the PDF being written
    QString m_path;
    std::shared_ptr<FileProblem> m_problem; // the worker's result, read once it has ended
};
