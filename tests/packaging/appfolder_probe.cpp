// Prints where AppFolder puts the files for this copy of the program, as main() names it.

#include "core/appfolder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Smetka"));
    QTextStream out(stdout);
    out << "installed=" << (AppFolder::isInstalled() ? 1 : 0) << '\n'
        << "archive=" << AppFolder::archiveFile() << '\n'
        << "help=" << AppFolder::helpDocument() << '\n';
    return 0;
}
