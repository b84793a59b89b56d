#include "help/ui/richtextbox.h"

#include "help/rtfreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextCursor>

RichTextBox::RichTextBox(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void RichTextBox::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    const QString shown = QDir::toNativeSeparators(fileName);
    QFile file(fileName);
    if (!QFileInfo::exists(fileName)) {
        showProblem(QStringLiteral("Файлът с помощта „%1“ не е намерен.").arg(shown));
        return;
    }
    if (QFileInfo(fileName).isDir() || !file.open(QIODevice::ReadOnly)) {
        const QString reason = QFileInfo(fileName).isDir() ? QStringLiteral("това е папка") : file.errorString();
        showProblem(QStringLiteral("Файлът с помощта „%1“ не може да бъде прочетен: %2.").arg(shown, reason));
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        showProblem(QStringLiteral("Файлът с помощта „%1“ не може да бъде прочетен: %2.")
                        .arg(shown, file.errorString()));
        return;
    }
    const Rtf::ReadResult result = Rtf::read(bytes, document());
    if (!result.isRtf) {
        showProblem(QStringLiteral("Файлът с помощта „%1“ не може да бъде показан.\n%2").arg(shown, result.error));
        return;
    }
    if (!result.error.isEmpty()) {
        // What could be read stays on show; what was wrong follows it.
        QTextCursor end(document());
        end.movePosition(QTextCursor::End);
        end.insertBlock(QTextBlockFormat(), QTextCharFormat());
        end.insertText(QStringLiteral("Файлът с помощта „%1“ е повреден; показано е прочетеното от него.\n%2")
                           .arg(shown, result.error));
    }
    moveCursor(QTextCursor::Start);
}

void RichTextBox::showProblem(const QString &text)
{
    setPlainText(text);
}
