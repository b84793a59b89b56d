#pragma once

#include "help/rtfreader.h"

#include <QList>
#include <QPointer>
#include <QTextBrowser>
#include <QTextLength>

class QTextTable;

// A read-only rich-text viewer that is handed the path of an RTF document and shows it
// formatted. What it cannot show (a missing, unreadable or non-RTF file) it says in words. A
// link to a bookmark of the document (the help's contents) leads there, by a click or by Tab
// and Enter; Tab goes on out of the viewer after the last link. Links elsewhere are not followed.
// A table keeps the column widths its file gives while the view is wide enough for it; in a
// narrower view its columns share the view's width in the same proportions and their cells wrap,
// so that no column is cut off at the view's edge.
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

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showProblem(const QString &text);
    // Notes the tables of the document shown whose columns have widths of their own.
    void findFixedTables();
    // Gives each such table its own widths or the view's, as the view's width allows.
    void fitTables();

    struct FixedTable
    {
        QPointer<QTextTable> table;
        QList<QTextLength> widths; // as the file gives them
        QList<QTextLength> shares; // the same in proportion to their sum
        qreal width = 0;           // the whole table's, cell padding and borders included
        bool shared = false;       // the shares are in force
    };

    QString m_fileName;
    QList<FixedTable> m_fixedTables;
};
