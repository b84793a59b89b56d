#include "app/startup.h"

#include "app/splashwindow.h"
#include "widgets/windowlifetime.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace Startup {

void installBulgarianTranslations(QApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("qtbase_bg"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        delete translator;
}

void showSplash()
{
    Windows::show<SplashWindow>();
}

} // namespace Startup
