#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers the next modal message box as soon as it shows, and keeps what it showed.
struct ModalAnswer
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool seen = false;

    // Presses the button whose text is `press`; Enter presses the default button when empty.
    void arm(const QString &press = QString())
    {
        QTimer::singleShot(0, [this, press] { answer(press, 200); });
    }

private:
    void answer(const QString &press, int triesLeft)
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                QTimer::singleShot(10, [this, press, triesLeft] { answer(press, triesLeft - 1); });
            return;
        }
        seen = true;
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        const QList<QAbstractButton *> all = box->buttons();
        for (QAbstractButton *button : all)
            buttons << button->text();
        if (box->defaultButton())
            defaultButton = box->defaultButton()->text();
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
};
