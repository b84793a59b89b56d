#pragma once

// The program's message boxes, with Bulgarian buttons whatever the system language, and the
// dialog that lists lines of a file that were not understood.

#include <QtGlobal>

#include <functional>

class QMessageBox;
class QString;
class QWidget;

namespace Form {

enum class Icon { None, Information, Error };

// Shows a message box, made ready with its texts and buttons, and returns once it is answered
// (the box's clickedButton() tells how). The program's own runs it modally; a test puts in one
// that answers at once.
class MessagePresenter
{
public:
    virtual ~MessagePresenter() = default;
    virtual void present(QMessageBox &box) = 0;
};
// Puts in a presenter for every box that follows; nullptr puts back the modal one. Returns the
// one it replaces.
MessagePresenter *setMessagePresenter(MessagePresenter *presenter);

void showMessage(QWidget *parent, const QString &title, const QString &text, Icon icon);
// A refused store of a table as one error message: `heading` on its first line, then the
// first ten of `count` problems, each worded by `problem`, and how many more there are.
void showProblems(QWidget *parent, const QString &title, const QString &heading, qsizetype count,
                  const std::function<QString(qsizetype)> &problem);
enum class Answer { Yes, No, Cancel };
// "Да" and then "Не" on every platform, true for "Да"; `safe` is the default, which Enter
// presses: "Не" where "Да" gives up something not stored. Closing the box is "Не".
bool askYesNo(QWidget *parent, const QString &title, const QString &text, Answer safe);
// "Да", "Не" and "Отказ" in that order, "Да" the default; closing the box is "Отказ".
Answer askYesNoCancel(QWidget *parent, const QString &title, const QString &text);

// Lines of a file that were not understood, with a note above them, in a dialog named
// "Nerazpoznati": a plain text view that lays out only what it shows and does not wrap, so
// that no long line can hold the window up.
void showLines(QWidget *parent, const QString &title, const QString &note, const QString &lines);

} // namespace Form
