/*
 * Builds the help window, a fixed-size frame with a rich-text viewer over most of it and an Ok
 * button below it that unloads the window, then loads the document at the given path into the
 * viewer and puts the focus there.
 */
#include "help/ui/helpwindow.h"

#include "help/ui/richtextbox.h"
#include "widgets/themecolours.h"
#include "widgets/twips.h"
#include "widgets/windowframe.h"
#include "widgets/windowlifetime.h"

#include <QPushButton>

HelpWindow::HelpWindow(const QString &documentPath, QWidget *parent)
    : QWidget(parent)
{
    Form::setUpWindow(this, QStringLiteral("Help"), QStringLiteral("Помощ"), true);
    setFixedSize(Form::twips(8940), Form::twips(6960));

    m_viewer = Form::place(new RichTextBox(this), QStringLiteral("RichTextBox1"),
                           Form::twips(120, 120, 8655, 6255));
    m_viewer->setAccessibleName(QStringLiteral("Помощ"));
    auto *ok = Form::place(new QPushButton(QStringLiteral("Ok"), this), QStringLiteral("Command1"),
                           Form::twips(6600, 6480, 2175, 375));
    ok->setAutoDefault(true); // Enter presses it only while it has the focus
    connect(ok, &QPushButton::clicked, this, [this] { Windows::unload(this); });
    setTabOrder(m_viewer, ok);

    m_viewer->setFileName(documentPath);
    ThemeColours::showAsPage(m_viewer);
    // Focus starts in the viewer, so Tab first walks the document's links and only then reaches
    // Ok.
    m_viewer->setFocus();
}
