#pragma once

#include <QString>

// Where the program keeps its two files, decided by AppFolder::locate alone.
//
// A copy that runs from its own folder ("portable": the build folder, the unzipped Windows
// folder, any folder holding the program and Ruvek.RTF) keeps the archive and the help
// document beside the program.
//
// An installed copy reads the help from its installation and keeps the archive (and the
// backups and the lock file beside it) in the user's data folder,
// QStandardPaths::AppDataLocation: ~/.local/share/Smetka on Linux, %APPDATA%\Smetka on
// Windows. A copy is installed when either
//   - the file installed.txt lies beside the program: the Windows installer puts it there and
//     the uninstaller removes it, the zip never carries it; the help is the one beside the
//     program. Deleting the file makes that folder portable again.
//   - or the program's folder is <prefix>/bin, <prefix>/share/smetka holds the help document
//     and none lies beside the program (cmake --install, the Debian package).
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
// The price list, Ceni.txt, beside the archive wherever the archive is kept.
QString priceListFile();

} // namespace AppFolder
