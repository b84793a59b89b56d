#pragma once

#include "core/fileproblem.h"
#include "core/keptfile.h"

#include <QString>

// The sentences every hand-edited kept list (the price list, the list of homes) says about its
// file, worded here once with the list's own noun: "цените", "обектите". The lists' message
// modules put them under their own names, adding what only their list says.
namespace KeptListMessages {

// The file could not be read; it stays as it is.
QString unreadable(const QString &noun, const QString &path, const FileProblem &problem);
// A store that failed, for any cause but those a list words itself.
QString notStored(const QString &noun, const QString &path, const KeptFile::StoreResult &result);
// A store that kept what another copy had written meanwhile.
QString backedUp(const QString &noun, const QString &backupPath);
// After backedUp: the rows another copy wrote meanwhile that the store kept, listed; rows
// names them ("Редовете", "Обектите"), removed says what this copy did ("изтрити").
QString othersKept(const QString &rows, const QString &removed, const QString &listed);
// After backedUp: the rows changed in both copies, lead naming them ("Редът от 01.07.2026 е
// променен").
QString bothChanged(const QString &lead);
// The store dropped the lines set aside for a later line with the same repeated (e.g.
// "повторена дата"); the file as it was is at backupPath.
QString supersededDropped(const QString &noun, const QString &repeated, const QString &backupPath);
// The first store of a file written by hand in another form.
QString reformatted(const QString &noun, const QString &backupPath);
// The file read partly or wholly as Windows-1251 was kept before it was written in UTF-8.
QString recoded(const QString &noun, const QString &backupPath);

} // namespace KeptListMessages
