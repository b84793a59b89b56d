#pragma once

#include <QWidget>

class RichTextBox;

// The help window: a rich-text viewer showing the help document kept beside the program.
class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    // Shows the rich-text document at documentPath.
    explicit HelpWindow(const QString &documentPath, QWidget *parent = nullptr);

private:
    RichTextBox *m_viewer = nullptr;
};
