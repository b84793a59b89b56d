#pragma once

#include "core/keptlistdocument.h"
#include "homes/homelist.h"

#include <QString>
#include <QStringList>

// Obekti.txt as the window of homes holds it: a KeptListDocument (read through the guarded
// read, stored as every kept file is with Obekti.bak as its backup, the comments and the lines
// not understood kept, a file read as Windows-1251 backed up by the first store), whose homes
// another copy wrote meanwhile are merged in by name (mergeHomes).
namespace Homes {

// What Obekti.txt holds, for the document.
struct HomeListFormat
{
    using List = HomeList;
    using Row = Home;
    using Key = QString;
    struct Merged
    {
        QList<Home> rows;
        QStringList others;
        QStringList replaced;
    };
    static List parse(QByteArrayView bytes) { return parseHomeList(bytes); }
    static QByteArray serialise(const List &list) { return serialiseHomeList(list); }
    static QList<Row> &rows(List &list) { return list.homes; }
    static Merged merge(const QList<Row> &read, const QList<Row> &edited, const QList<Row> &onDisk)
    {
        MergedHomes merged = mergeHomes(read, edited, onDisk);
        return {std::move(merged.homes), std::move(merged.others), std::move(merged.replaced)};
    }
};

// store(homes), tryStore(homes); othersKept(): the names of the homes the last store took from
// another copy.
class HomeListDocument : public KeptListDocument<HomeListFormat>
{
public:
    // A home a line is a few hundred bytes at most: far above any household's list, and low
    // enough that no runaway file is read whole.
    static constexpr qint64 maximumFileSize = qint64{1024} * 1024;

    explicit HomeListDocument(QString filePath)
        : KeptListDocument(std::move(filePath), maximumFileSize)
    {
    }

    // Obekti.txt in the data folder.
    static QString fileIn(const QString &dataFolder);

    // The homes to offer: those of the list, and when none of them is the data folder itself
    // ("."), that folder first under the name dataFolderHomeName() (" (2)", " (3)", ... added
    // should a home of the list have the name, letter case aside). It is written to the file
    // only once the user stores the list.
    static QList<Home> withDataFolder(const HomeList &list);
    static QString dataFolderHomeName(); // "Основен обект"
};

} // namespace Homes
