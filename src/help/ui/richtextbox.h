#pragma once

#include "help/rtfreader.h"

#include <QTextBrowser>

// A read-only rich-text viewer that is handed the path of an RTF document and shows it
// formatted. What it cannot show (a missing, unreadable or non-RTF file) it says in words. A
// link to a bookmark of the document (the help's contents) leads there, by a click or by Tab
// and Enter; Tab goes on out of the viewer after the last link. Links elsewhere are not followed.
class RichTextBox : public QTextBrowser
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName)

public:
    explicit RichTextBox(QWidget *parent = nullptr);

    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);

    // What was wrong with a document that is RTF, in words for the reader of the help, one
    // line per problem.
    static QString problemsText(const QList<Rtf::Problem> &problems);

private:
    void showProblem(const QString &text);

    QString m_fileName;
};
