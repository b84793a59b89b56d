#pragma once

#include "core/fileproblem.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QPushButton;
class QThread;

// A file written on a worker thread while its window answers: an export of the history, the
// check's PDF. The button that writes it reads busyCaption meanwhile and takes no second
// click, as wide as the wider of its captions so that nothing moves; a window that closes
// waits for the rest (finish), so no half-written file is left; written comes on the window's
// thread once the file is whole or has failed.
class BackgroundWrite : public QObject
{
    Q_OBJECT

public:
    // What the worker runs: gathered on the window's thread beforehand, it touches no widget.
    using Write = std::function<FileProblem()>;

    // Gives button its caption; the button owns the writer.
    BackgroundWrite(QPushButton *button, const QString &caption, const QString &busyCaption);
    // Waits for a write under way: it ends by itself, and never as half a file.
    ~BackgroundWrite() override;
    BackgroundWrite(const BackgroundWrite &) = delete;
    BackgroundWrite &operator=(const BackgroundWrite &) = delete;

    // Starts writing path on a worker thread. Returns whether it started: not while another
    // write is under way.
    bool start(const QString &path, Write write);
    bool isWriting() const { return m_thread != nullptr; }
    // Waits for a write under way and gives its written at once, as a window closing does.
    void finish();
    // Whether the button can be pressed when nothing is being written (the check's PDF needs a
    // check worked out).
    void setAvailable(bool available);

signals:
    void written(const QString &path, const FileProblem &problem);

private:
    void ended();
    void showButton();

    QPointer<QPushButton> m_button;
    QString m_caption;
    QString m_busyCaption;
    bool m_available = true;
    QThread *m_thread = nullptr;
    QString m_path;
    std::shared_ptr<FileProblem> m_problem; // the worker's result, read once it has ended
};
