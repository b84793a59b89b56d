/*
 * Puts Qt's Bulgarian translation in front of the application. It looks in Qt's translations path
 * first and, on Windows, in a translations folder beside the program.
 */
#include "app/startup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Startup {

void installBulgarianTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    bool loaded = translator->load(QStringLiteral("qtbase_bg"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
#ifdef Q_OS_WIN
    // The portable folder keeps Qt's translations beside the program.
    if (!loaded)
        loaded = translator->load(QStringLiteral("qtbase_bg"),
                                  QCoreApplication::applicationDirPath() + QStringLiteral("/translations"));
#endif
    // A translator that loaded nothing is deleted instead of being installed.
    if (loaded)
        QApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace Startup
