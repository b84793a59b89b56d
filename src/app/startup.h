#pragma once

class QApplication;

namespace Startup {

// Bulgarian texts in Qt's own dialogs and context menus, whatever the system language.
void installBulgarianTranslations(QApplication &app);

} // namespace Startup
