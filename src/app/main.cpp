#include "app/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Smetka"));
    Startup::installBulgarianTranslations(app);
    Startup::showSplash();
    return QApplication::exec();
}
