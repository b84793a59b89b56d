/*
 * Builds the program's message boxes and the dialog of unrecognised lines, all with Bulgarian
 * button texts. Every message box goes through run(), which gives it the parent's window icon or
 * the program's. run() then hands the box to the installed MessagePresenter, or runs it modally
 * when none is installed. setMessagePresenter() swaps that presenter and returns the previous one,
 * so a caller can put it back.
 */
#include "widgets/messageboxes.h"

#include "widgets/pictures.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace Form {

namespace {

MessagePresenter *&installedPresenter()
{
    // One presenter for the whole program, null until one is installed.
    static MessagePresenter *installed = nullptr;
    return installed;
}

void run(QMessageBox &box, QWidget *parent)
{
    box.setWindowIcon(parent ? parent->windowIcon() : programIcon());
    if (MessagePresenter *answering = installedPresenter())
        answering->present(box);
    else
        box.exec();
}

} // namespace

MessagePresenter *setMessagePresenter(MessagePresenter *presenter)
{
    return std::exchange(installedPresenter(), presenter);
}

void showProblems(QWidget *parent, const QString &title, const QString &heading, qsizetype count,
                  const std::function<QString(qsizetype)> &problem)
{
    constexpr qsizetype listed = 10;
    QStringList lines{heading};
    // Thirteen problems give the heading, ten lines and "… и още 3."; none gives the heading
    // alone.
    for (qsizetype i = 0; i < std::min(count, listed); ++i)
        lines << problem(i);
    if (count > listed)
        lines << QStringLiteral("… и още %1.").arg(count - listed);
    showMessage(parent, title, lines.join(u'\n'), Icon::Error);
}

void showMessage(QWidget *parent, const QString &title, const QString &text, Icon icon)
{
    // Icon::None gets no icon.
    const QMessageBox::Icon boxIcon = icon == Icon::Information ? QMessageBox::Information
                                      : icon == Icon::Error     ? QMessageBox::Critical
                                                                : QMessageBox::NoIcon;
    QMessageBox box(boxIcon, title, text, QMessageBox::Ok, parent);
    // Sets the button's text to "OK" whatever the system language.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    run(box, parent);
}

namespace {

// The answers in the order given on every platform: as buttons of one role, which no button
// layout reorders (Да before Не even where the desktop puts the affirmative last).
QList<QPushButton *> addAnswers(QMessageBox &box, const QStringList &texts)
{
    QList<QPushButton *> buttons;
    for (const QString &text : texts)
        buttons << box.addButton(text, QMessageBox::ActionRole);
    return buttons;
}

} // namespace

bool askYesNo(QWidget *parent, const QString &title, const QString &text, Answer safe)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
    const QList<QPushButton *> answers = addAnswers(box, {QStringLiteral("Да"), QStringLiteral("Не")});
    // Enter presses the safe answer; Escape or closing the box always means "Не".
    box.setDefaultButton(safe == Answer::Yes ? answers[0] : answers[1]);
    box.setEscapeButton(answers[1]);
    run(box, parent);
    // True only when "Да" was clicked, so a presenter that clicks nothing gives false.
    return box.clickedButton() == answers[0];
}

Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::NoButton, parent);
    const QList<QPushButton *> answers =
        addAnswers(box, {QStringLiteral("Да"), QStringLiteral("Не"), QStringLiteral("Отказ")});
    box.setDefaultButton(answers[0]);
    box.setEscapeButton(answers[2]);
    run(box, parent);
    if (box.clickedButton() == answers[0])
        return Answer::Yes;
    // Anything but "Да" or "Не", such as closing the box, counts as "Отказ".
    return box.clickedButton() == answers[1] ? Answer::No : Answer::Cancel;
}

void showLines(QWidget *parent, const QString &title, const QString &note, const QString &lines)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Nerazpoznati"));
    dialog.setWindowTitle(title);
    // Every widget here is a child of the dialog on the stack and is destroyed with it when the
    // function returns.
    auto *text = new QLabel(note, &dialog);
    text->setWordWrap(true);
    auto *list = new QPlainTextEdit(&dialog);
    list->setObjectName(QStringLiteral("txtNerazpoznati"));
    list->setAccessibleName(title);
    list->setReadOnly(true);
    list->setUndoRedoEnabled(false);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setPlainText(lines);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    dialog.resize(640, 420);
    // Focus starts on OK rather than in the text view, so Enter closes the dialog.
    buttons->button(QDialogButtonBox::Ok)->setFocus();
    dialog.exec();
}

} // namespace Form
