#include "app/shell.h"
#include "app/startinghome.h"
#include "app/startup.h"
#include "widgets/themestyle.h"

#include <QApplication>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <commctrl.h>
#endif

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // The common controls (version 6, as the manifest asks) are prepared first; the program
    // does not depend on the result, so it is not looked at.
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_USEREX_CLASSES};
    static_cast<void>(::InitCommonControlsEx(&controls));
#endif
    QApplication app(argc, argv);
    ThemeStyle::install();
    QApplication::setApplicationName(QStringLiteral("Smetka"));
    QApplication::setApplicationVersion(QStringLiteral(SMETKA_VERSION));
    // Wayland takes the window icon from the desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(SMETKA_APP_ID));
    Startup::installBulgarianTranslations(app);
    const StartingHome::Start home
        = StartingHome::choose(Shell::installedFiles(), StartingHome::askedHome(QApplication::arguments()));
    Shell shell(home.files);
    shell.setCurrentHome(home.current);
    shell.setHomeName(home.homeName);
    shell.setStartNotice(home.notice);
    // The program ends when the user ends it, with the main window, whatever else is open.
    QObject::connect(&shell, &Shell::ended, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    shell.start();
    return QApplication::exec();
}
