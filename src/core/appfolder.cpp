#include "core/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppFolder {

namespace {

const QString archiveName = QStringLiteral("Archiv.txt");
const QString helpName = QStringLiteral("Ruvek.RTF");
const QString priceListName = QStringLiteral("Ceni.txt");
const QString installedMarker = QStringLiteral("installed.txt");

Locations portable(const QString &programFolder)
{
    const QDir folder(programFolder);
    return {false, QDir::cleanPath(folder.filePath(archiveName)),
            QDir::cleanPath(folder.filePath(helpName))};
}

// The user's data folder for this program. The XDG base directory rules say that a relative
// XDG_DATA_HOME is invalid and to be ignored; Qt takes it as it is, which would put the archive
// under whatever folder the program was started from. So the default, ~/.local/share, stands
// in for it.
QString userDataFolder()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isRelativePath(xdg) && !QStandardPaths::isTestModeEnabled()) {
        const QString generic = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        const QString below = data.startsWith(generic) ? data.mid(generic.size()) : QString();
        data = QDir::cleanPath(QDir::homePath() + QStringLiteral("/.local/share") + below);
    }
#endif
    return data;
}

Locations current()
{
    return locate(path());
}

} // namespace

Locations locate(const QString &programFolder)
{
    const QDir folder(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()));
    const auto inUserData = [] { return QDir::cleanPath(QDir(userDataFolder()).filePath(archiveName)); };

    if (QFileInfo(folder.filePath(installedMarker)).isFile())
        return {true, inUserData(), QDir::cleanPath(folder.filePath(helpName))};

    const QString installedHelp = QDir::cleanPath(
        folder.filePath(QStringLiteral("../share/smetka/") + helpName));
    const bool installed = folder.dirName() == QLatin1String("bin")
                           && !QFileInfo::exists(folder.filePath(helpName))
                           && QFileInfo::exists(installedHelp);
    if (!installed)
        return portable(folder.path());
    return {true, inUserData(), installedHelp};
}

QString path()
{
    return QCoreApplication::applicationDirPath();
}

bool isInstalled()
{
    return current().installed;
}

QString archiveFile()
{
    return current().archiveFile;
}

QString helpDocument()
{
    return current().helpDocument;
}

QString priceListFile()
{
    return QDir::cleanPath(QFileInfo(archiveFile()).dir().filePath(priceListName));
}

} // namespace AppFolder
