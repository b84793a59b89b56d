#pragma once

// Answering the modal message boxes a window shows, and keeping what they showed.
#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// What a message box showed.
struct ShownMessage
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;

    static ShownMessage of(const QMessageBox *box)
    {
        ShownMessage shown{box->windowTitle(), box->text(), box->icon(), {}, {}};
        const QList<QAbstractButton *> all = box->buttons();
        for (const QAbstractButton *button : all)
            shown.buttons << button->text();
        if (box->defaultButton())
            shown.defaultButton = box->defaultButton()->text();
        return shown;
    }
};

// Answers the next modal message box as soon as it shows, and keeps what it showed. Its
// tries end with it: one left from a test that saw no box must not answer the next test's box.
struct ModalAnswer : ShownMessage
{
    bool seen = false;

    // Presses the button whose text is `press`; Enter presses the default button when empty.
    void arm(const QString &press = QString())
    {
        QTimer::singleShot(0, &m_tries, [this, press] { answer(press, 200); });
    }

private:
    void answer(const QString &press, int triesLeft)
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                QTimer::singleShot(10, &m_tries, [this, press, triesLeft] { answer(press, triesLeft - 1); });
            return;
        }
        seen = true;
        static_cast<ShownMessage &>(*this) = ShownMessage::of(box);
        const QList<QAbstractButton *> all = box->buttons();
        for (QAbstractButton *button : all) {
            if (button->text() == press) {
                button->click();
                return;
            }
        }
        if (box->defaultButton())
            box->defaultButton()->click();
        else if (!all.isEmpty())
            all.first()->click();
    }

    QObject m_tries; // the context of the pending tries, which go with it
};

// Answers every modal message box while it lives, pressing its first button, and keeps what
// each one showed.
class MessageLog : public QObject
{
public:
    MessageLog()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, &MessageLog::answer);
        m_timer.start();
    }

    QList<ShownMessage> messages;

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        messages << ShownMessage::of(box);
        box->buttons().first()->click();
    }

    QTimer m_timer;
};
