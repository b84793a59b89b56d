#include "core/appfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppFolder {

namespace {

const QString archiveName = QStringLiteral("Archiv.txt");
const QString helpName = QStringLiteral("Ruvek.RTF");

QString &overridden()
{
    static QString folder;
    return folder;
}

Locations portable(const QString &programFolder)
{
    const QDir folder(programFolder);
    return {false, QDir::cleanPath(folder.filePath(archiveName)),
            QDir::cleanPath(folder.filePath(helpName))};
}

Locations current()
{
    return overridden().isEmpty() ? locate(path()) : portable(overridden());
}

} // namespace

Locations locate(const QString &programFolder)
{
    const QDir folder(QDir::cleanPath(QFileInfo(programFolder).absoluteFilePath()));
    const QString installedHelp = QDir::cleanPath(
        folder.filePath(QStringLiteral("../share/smetka/") + helpName));
    const bool installed = folder.dirName() == QLatin1String("bin")
                           && !QFileInfo::exists(folder.filePath(helpName))
                           && QFileInfo::exists(installedHelp);
    if (!installed)
        return portable(folder.path());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return {true, QDir::cleanPath(QDir(data).filePath(archiveName)), installedHelp};
}

QString path()
{
    return overridden().isEmpty() ? QCoreApplication::applicationDirPath() : overridden();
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

void setPathForTesting(const QString &folder)
{
    overridden() = folder;
}

} // namespace AppFolder
