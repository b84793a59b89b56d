/*
 * Gives each window the forms' common look and keyboard closing. setUpWindow() sets the font,
 * object name, title, icon and title-bar buttons, and adds a Ctrl+W shortcut. closeOnEscape()
 * installs an event filter that closes the window on a bare Escape reaching it.
 */
#include "widgets/windowframe.h"

#include "widgets/pictures.h"

#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QString>
#include <QWidget>

namespace Form {

QFont dialogFont()
{
    QFont font;
    // The families are tried in order, with the default font's own family last as a fallback when
    // none of the narrow ones is installed.
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("Arial Narrow"), font.family()});
    // A pixel size rather than a point size, so captions keep the size the layout was made for,
    // whose twips become fixed pixel positions.
    font.setPixelSize(11);
    return font;
}

void setUpWindow(QWidget *window, const QString &name, const QString &caption, bool minimiseBox)
{
    window->setFont(dialogFont());
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowIcon(programIcon());
    // CustomizeWindowHint turns off the default decorations, so only the hints listed here show;
    // the maximise button is left out.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimiseBox)
        flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), window);
    close->setObjectName(QStringLiteral("kbdZatvori"));
    // QWidget::close() sends the window a close event, so a window that asks before closing still
    // asks here.
    QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
}

namespace {

// Closes its window on an Escape that reaches the window: one no control took for itself.
class EscapeCloses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Installed on the window, the filter sees key presses delivered to the window itself:
        // those sent to it directly or passed up because its focused control did not accept them.
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Only a bare Escape counts; Shift+Escape and other combinations pass on untouched.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                static_cast<QWidget *>(watched)->close();
                // Returning true consumes the key, so nothing else handles an Escape that has
                // already closed the window.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void closeOnEscape(QWidget *window)
{
    window->installEventFilter(new EscapeCloses(window));
}

} // namespace Form
