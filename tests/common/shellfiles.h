#pragma once

// The program's files in a folder of the test's own, as a portable copy keeps them beside
// itself, for a Shell the test makes.
#include "app/shell.h"

#include <QDir>

inline Shell::Files shellFilesIn(const QString &folder)
{
    const QDir dir(folder);
    return {dir.filePath(QStringLiteral("Archiv.txt")), dir.filePath(QStringLiteral("Ceni.txt")),
            dir.filePath(QStringLiteral("Ruvek.RTF")), folder};
}
