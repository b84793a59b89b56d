#pragma once

#include "core/fileproblem.h"
#include "homes/homelist.h"
#include "homes/homelistdocument.h"

#include <QString>
#include <QStringList>

// The sentences of the window of homes, made from the values the list of homes returns: each
// cause worded here once.
namespace HomeMessages {

// Obekti.txt could not be read; it stays as it is.
QString homeListUnreadable(const QString &path, const FileProblem &problem);
// A store that failed.
QString homeListNotStored(const QString &path, const Homes::HomeListDocument::StoreResult &result);
// A store that kept what another copy had written meanwhile, naming the homes it took from it.
QString homeListBackedUp(const QString &backupPath);
// The backup, the other copy's homes kept, and those of its changes that this copy's replaced.
QString homeListMerged(const QString &backupPath, const QStringList &othersKept, const QStringList &replaced);
// The store dropped the lines set aside for a later line of their name or folder; the file as
// it was is at backupPath.
QString homeListSupersededDropped(const QString &backupPath);
// The first store of a file written by hand in another form (line ends, blanks, order).
QString homeListReformatted(const QString &backupPath);
// The file read partly or wholly as Windows-1251 was kept before it was written in UTF-8.
QString homeListRecoded(const QString &backupPath);
// A typed home that keeps the list from being stored; rows are counted from 1 as shown.
QString homeProblem(const Homes::HomeProblem &problem);
// What stands in the way of a home's files, after its name; empty where nothing does.
QString folderState(const QString &name, const Homes::FolderState &state);
// The folder shown for the data folder's own home (".").
QString dataFolderShown(); // "(папката с данните)"

} // namespace HomeMessages
