#pragma once

#include "app/shell.h"

#include <QString>

// The home a run of the program starts on, where the household keeps more than one (Obekti.txt
// in the data folder): the one asked for on the command line (--obekt NAME), else the one
// chosen last (Obekt.txt), else the first. A household with one home, the data folder itself,
// works on the files it always had, under the titles it always had.
namespace StartingHome {

struct Start
{
    Shell::Files files;
    QString current;  // the home's name in the list
    QString homeName; // empty with one home: no title names it
    QString notice;   // said over the main window: the home asked for is not in the list
};

// `installed` are the files of the data folder itself (Shell::installedFiles()).
Start choose(const Shell::Files &installed, const QString &asked);

// The name after --obekt or -o among the program's arguments, empty when none is given.
QString askedHome(const QStringList &arguments);

} // namespace StartingHome
