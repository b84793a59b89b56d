/*
 * Locates Obekti.txt in a data folder and builds the homes to offer, putting the data folder's own
 * home first whenever no listed home has the folder ".".
 */
#include "homes/homelistdocument.h"

#include <QDir>

#include <algorithm>

namespace Homes {

QString HomeListDocument::fileIn(const QString &dataFolder)
{
    return QDir::cleanPath(QDir(dataFolder).filePath(homeListName()));
}

QString HomeListDocument::dataFolderHomeName()
{
    return QStringLiteral("Основен обект");
}

QList<Home> HomeListDocument::withDataFolder(const HomeList &list)
{
    QList<Home> homes = list.homes;
    const auto isDataFolder = [](const Home &home) { return home.folder == QLatin1String("."); };
    if (std::any_of(homes.cbegin(), homes.cend(), isDataFolder))
        return homes;
    const auto named = [&](const QString &name) {
        return std::any_of(homes.cbegin(), homes.cend(),
                           [&](const Home &home) { return home.name.toCaseFolded() == name.toCaseFolded(); });
    };
    QString name = dataFolderHomeName();
    // If homes named "Основен обект" and "Основен обект (2)" exist (letter case aside), the loop
    // ends at "Основен обект (3)".
    for (int n = 2; named(name); ++n)
        name = dataFolderHomeName() + QStringLiteral(" (%1)").arg(n);
    Home home;
    home.name = name;
    home.folder = QStringLiteral(".");
    // Its line stays 0, as a home from elsewhere would be.
    homes.prepend(home);
    return homes;
}

} // namespace Homes
