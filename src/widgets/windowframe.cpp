#include "widgets/windowframe.h"

#include "widgets/pictures.h"

#include <QFont>
#include <QIcon>
#include <QString>
#include <QWidget>

namespace Form {

QFont dialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
                      QStringLiteral("Arial Narrow"), font.family()});
    font.setPixelSize(11);
    return font;
}

void setUpWindow(QWidget *window, const QString &name, const QString &caption, bool minimiseBox)
{
    window->setFont(dialogFont());
    window->setObjectName(name);
    window->setWindowTitle(caption);
    window->setWindowIcon(programIcon());
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (minimiseBox)
        flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
}

} // namespace Form
