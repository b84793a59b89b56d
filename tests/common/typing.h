#pragma once

// Typing as the user does, key by key.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

// Types text into widget; QTest::keyClicks takes only Latin-1, and the user types Cyrillic too.
inline void typeKeys(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Opens the cell's editor with F2, replaces its text and commits it with Enter. Returns
// whether an editor opened.
[[nodiscard]] inline bool typeIntoCell(QTableView *table, int row, int column, const QString &text)
{
    table->setCurrentIndex(table->model()->index(row, column));
    table->setFocus();
    QTest::keyClick(table, Qt::Key_F2);
    // The editor goes once the cell has taken its text: watched, not held. It is the one shown
    // in the table, whether or not the focus has reached it (under Wine it can come late).
    QPointer<QLineEdit> editor;
    const auto opened = [&editor, table] {
        const QList<QLineEdit *> editors = table->viewport()->findChildren<QLineEdit *>();
        for (QLineEdit *shown : editors) {
            if (shown->isVisible())
                editor = shown;
        }
        return !editor.isNull();
    };
    if (!QTest::qWaitFor(opened, 2000))
        return false;
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    typeKeys(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits what was typed on its next event.
    if (!QTest::qWaitFor([&editor] { return !editor || !editor->isVisible() || QApplication::focusWidget() != editor; }))
        return false;
    QCoreApplication::processEvents();
    return true;
}
