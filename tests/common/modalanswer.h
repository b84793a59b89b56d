#pragma once

// Answering the modal message boxes a window shows, and keeping what they showed.
#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "widgets/messageboxes.h"

#include <functional>
#include <memory>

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

// Answers the message boxes the windows show (Form::showMessage, Form::askYesNo) at once,
// in place of the user, while it lives: no box waits for a timer on a loaded machine. The box
// is made ready as the program makes it, so its title, text, icon and buttons are the real ones.
class Presenter : public Form::MessagePresenter
{
public:
    Presenter() : m_previous(Form::setMessagePresenter(this)) {}
    ~Presenter() override { Form::setMessagePresenter(m_previous); }
    Presenter(const Presenter &) = delete;
    Presenter &operator=(const Presenter &) = delete;

protected:
    // Presses the button whose text is `press`; the default button (or the first) when none has it.
    static void answer(QMessageBox &box, const QString &press)
    {
        const QList<QAbstractButton *> all = box.buttons();
        for (QAbstractButton *button : all) {
            if (!press.isEmpty() && button->text() == press) {
                button->click();
                return;
            }
        }
        if (box.defaultButton())
            box.defaultButton()->click();
        else if (!all.isEmpty())
            all.first()->click();
    }

private:
    Form::MessagePresenter *m_previous;
};

// Answers the next message box and keeps what it showed; any box after it gets its default
// answer. Arm it before the box is due.
struct ModalAnswer : ShownMessage
{
    bool seen = false;

    // Presses the button whose text is `press`; Enter presses the default button when empty.
    void arm(const QString &press = QString())
    {
        m_presenter.reset(); // gives back the presenter it replaced first
        m_presenter = std::make_unique<Answer>(this, press);
    }

private:
    class Answer : public Presenter
    {
    public:
        Answer(ModalAnswer *owner, QString press) : m_owner(owner), m_press(std::move(press)) {}
        void present(QMessageBox &box) override
        {
            if (m_owner->seen) {
                answer(box, QString());
                return;
            }
            m_owner->seen = true;
            static_cast<ShownMessage &>(*m_owner) = ShownMessage::of(&box);
            answer(box, m_press);
        }

    private:
        ModalAnswer *m_owner;
        QString m_press;
    };

    std::unique_ptr<Answer> m_presenter;
};

// Answers every message box while it lives, pressing its first button, and keeps what each one
// showed.
class MessageLog : public Presenter
{
public:
    QList<ShownMessage> messages;

    void present(QMessageBox &box) override
    {
        messages << ShownMessage::of(&box);
        box.buttons().first()->click();
    }
};

// Answers the next message box as a user who reads it slowly: first runs `meanwhile` (another
// copy lets go of a file, say) and lets the event loop turn for a while under the box, then
// presses `press`; any box after it gets its default answer. Keeps what the box showed.
class SlowAnswer : public Presenter, public ShownMessage
{
public:
    SlowAnswer(QString press, std::function<void()> meanwhile)
        : m_press(std::move(press)), m_meanwhile(std::move(meanwhile))
    {
    }
    bool seen = false;

    void present(QMessageBox &box) override
    {
        if (seen) {
            answer(box, QString());
            return;
        }
        seen = true;
        static_cast<ShownMessage &>(*this) = ShownMessage::of(&box);
        m_meanwhile();
        // Longer than a store's retry interval, several times over.
        QTest::qWait(400);
        answer(box, m_press);
    }

private:
    QString m_press;
    std::function<void()> m_meanwhile;
};
