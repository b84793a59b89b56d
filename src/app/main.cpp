#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Smetka"));
    QApplication::setApplicationVersion(QStringLiteral(SMETKA_VERSION));
    // Wayland takes the window icon from the desktop entry of this name.
    QGuiApplication::setDesktopFileName(QStringLiteral(SMETKA_APP_ID));
    Startup::installBulgarianTranslations(app);
    Startup::showSplash();
    return QApplication::exec();
}
