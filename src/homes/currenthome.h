#pragma once

#include "core/fileproblem.h"
#include "homes/homelist.h"

#include <QList>
#include <QString>

// The home the program works on, remembered between runs by its name in Obekt.txt in the data
// folder: one line, UTF-8.
namespace Homes::CurrentHome {

// The file is a name and a line end: anything larger is no file of ours.
inline constexpr qint64 maximumFileSize = 4096;

// Obekt.txt in the data folder.
QString fileIn(const QString &dataFolder);

// The name the file remembers, blanks around it left out; empty when the file is missing,
// cannot be read through the guarded read, or holds no name.
QString remembered(const QString &filePath);

// Writes the name as the file's one line (UTF-8, CR LF), atomically, unless the file holds it
// already: choosing the same home again writes nothing.
FileProblem remember(const QString &filePath, const QString &name);

struct Choice
{
    qsizetype index = -1; // in the homes; -1 only when there are none
    bool askedUnknown = false; // a name was asked for (--obekt NAME) and no home has it
};

// The home named `asked` (letter case aside) if there is one; else the one named `remembered`
// if there is one; else the first.
Choice choose(const QList<Home> &homes, const QString &remembered, const QString &asked);

} // namespace Homes::CurrentHome
