/*
 * Keeps the current home's name, files and title name, and reads the list of homes again from the
 * data folder each time it is asked, without holding it. switchTo and listStored change which home
 * is current and store its name in the data folder. Both then go through listRead, which sets the
 * title name and emits listChanged with the homes just read. The constructor takes the current
 * home's files as given and leaves m_current empty until setCurrent or a switch sets it.
 */
#include "homes/household.h"

#include "homes/currenthome.h"
#include "homes/homelistdocument.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace Homes {

Household::Household(QString dataFolder, HomeFiles files, QObject *parent)
    : QObject(parent)
    , m_dataFolder(std::move(dataFolder))
    , m_files(std::move(files))
{
}

void Household::setHomeName(const QString &name)
{
    // Only a real change emits homeNameChanged, so reading the list again with the same current
    // home redraws no titles.
    if (name == m_homeName)
        return;
    m_homeName = name;
    emit homeNameChanged(m_homeName);
}

QList<Home> Household::homes() const
{
    HomeListDocument list(HomeListDocument::fileIn(m_dataFolder));
    // A list that cannot be read leaves the data folder the one home; the start and the window
    // of homes say why.
    static_cast<void>(list.load());
    return HomeListDocument::withDataFolder(list.list());
}

Home Household::currentIn(const QList<Home> &homes) const
{
    // Matches by name only, so the first listed home with that name wins.
    const auto found = std::find_if(homes.cbegin(), homes.cend(), [this](const Home &home) { return home.name == m_current; });
    if (found != homes.cend())
        return *found;
    // An unlisted current home comes back as a Home with only its name set and every other detail
    // at its default.
    Home named;
    named.name = m_current;
    return named;
}

qsizetype Household::indexOfCurrent(const QList<Home> &homes) const
{
    // Both paths are made absolute and cleaned before they are compared, so a relative path and
    // its absolute form match; links on disk are not followed.
    const auto plain = [](const QString &path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); };
    const QString archive = plain(m_files.archive);
    for (qsizetype i = 0; i < homes.size(); ++i) {
        // The archive test still finds a home whose listed name differs from m_current, as long as
        // its folder gives the same archive path.
        if (homes[i].name == m_current || plain(filesOf(m_dataFolder, homes[i]).archive) == archive)
            return i;
    }
    return -1;
}

QStringList Household::keptFiles(const QList<Home> &homes) const
{
    // The list file and the remembered-home file come first, then two files for each home: three
    // homes give 2 + 6 = 8 paths.
    QStringList files{HomeListDocument::fileIn(m_dataFolder), CurrentHome::fileIn(m_dataFolder)};
    for (const Home &home : homes) {
        const HomeFiles kept = filesOf(m_dataFolder, home);
        files << kept.archive << kept.priceList;
    }
    return files;
}

bool Household::isWorkedOn(const Home &home) const
{
    const HomeFiles files = filesOf(m_dataFolder, home);
    // All three must agree, so a home of the same name whose folder now gives other files does not
    // count as worked on.
    return home.name == m_current && files.archive == m_files.archive && files.priceList == m_files.priceList;
}

void Household::switchTo(const Home &home)
{
    // The files and the name change before currentChanged, so listeners already see the new home
    // when the signal reaches them.
    m_files = filesOf(m_dataFolder, home);
    m_current = home.name;
    remember(m_current);
    emit currentChanged();
    readList();
}

void Household::listStored(const QString &name)
{
    const QList<Home> listed = homes();
    const bool inList = std::any_of(listed.cbegin(), listed.cend(), [&name](const Home &home) { return home.name == name; });
    // A name missing from the list, or the one already current, leaves both m_current and the
    // remembered name as they were.
    if (inList && name != m_current) {
        m_current = name;
        remember(m_current);
    }
    listRead(listed);
}

void Household::readList()
{
    listRead(homes());
}

void Household::listRead(const QList<Home> &homes)
{
    // Two or more homes put m_current in the titles; one home or none gives an empty name.
    setHomeName(homes.size() > 1 ? m_current : QString());
    emit listChanged(homes);
}

void Household::remember(const QString &name) const
{
    // Not remembered (a read-only data folder): this run works on the home all the same.
    static_cast<void>(CurrentHome::remember(CurrentHome::fileIn(m_dataFolder), name));
}

} // namespace Homes
