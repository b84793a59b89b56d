#pragma once

#include <QString>

// Where the program keeps its two files. A copy that runs from its own folder ("portable":
// the build folder, an unpacked folder) keeps the archive and the help document beside the
// program. An installed copy (its folder is <prefix>/bin, <prefix>/share/smetka holds the help
// document and none lies beside the program) reads the help from there and keeps the archive
// in the user's data folder (QStandardPaths::AppDataLocation).
namespace AppFolder {

struct Locations
{
    bool installed = false;
    QString archiveFile;
    QString helpDocument;
};

// The rule above for a program in programFolder; it only looks, creating nothing.
Locations locate(const QString &programFolder);

// The folder that holds the program.
QString path();
bool isInstalled();

// Only looks: the installed copy's data folder is created by the first store of the archive.
QString archiveFile();
QString helpDocument();

// Tests keep both files in a folder of their own, as a portable copy does.
void setPathForTesting(const QString &folder);

} // namespace AppFolder
