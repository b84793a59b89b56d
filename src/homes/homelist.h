#pragma once

#include "core/linetext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The household's homes, each with a meter of its own (a flat and a villa), as kept in
// Obekti.txt in the data folder, one home a line, lines starting with "#" as comments:
//   Апартамент;.;32Z1400000123456;3000123456;София, ул. Шипка 6; вх. А
//   Вила;Обекти/Вила
// (the name, the home's folder relative to the data folder, "." for the data folder itself,
// then optionally its metering point (ИТН), its customer number and its address, which runs to
// the end of the line and may hold ";"). Each home's folder holds its own Archiv.txt and
// Ceni.txt. Bytes in, bytes out: reading and storing the file is HomeListDocument's.
namespace Homes {

// The file's name, in the data folder.
QString homeListName();

// A home's name: 1 to 80 characters, no ";", not starting with "#".
inline constexpr qsizetype longestName = 80;

struct Home
{
    QString name;
    QString folder; // relative to the data folder, cleaned, "/" between names; "." for the data folder
    QString meteringPoint;  // ИТН, may be empty
    QString customerNumber; // may be empty
    QString address;        // may be empty
    int line = 0; // in the file, from 1; 0 for one from elsewhere

    bool operator==(const Home &) const = default;
};

using KeptLine = LineText::KeptLine;

struct HomeList
{
    QList<Home> homes; // in the order of the file, names and folders unique (letter case aside)
    QList<KeptLine> kept; // comments and lines not understood, in the order of the file
    // Homes set aside for a later line of the same name or the same folder (letter case
    // aside), in the order of the file: a store drops these.
    QList<KeptLine> superseded;
    bool readAsCp1251 = false; // some line, or all of them, were no UTF-8

    bool operator==(const HomeList &) const = default;
};

// Reads the file's bytes: UTF-8, with or without a byte-order mark, each line that is not valid
// UTF-8 read as Windows-1251; line ends CR LF, LF or CR. Blanks around the fields go, and "\"
// in a folder stands for "/". A line that is no home (no folder field, an empty name or one
// over longestName characters, a folder that is empty, absolute or holds ".." as one of its
// names) is kept as not understood. A home sets aside an earlier one of its name or of its
// folder. Blank lines are dropped.
HomeList parseHomeList(QByteArrayView bytes);

// UTF-8 without a byte-order mark (unless the first kept line begins with one), CR LF line
// ends: the comments and the lines not understood first, in their order, then the homes in
// theirs, empty details at the end of a line left out and line breaks in details made blanks.
// Superseded lines are not written.
QByteArray serialiseHomeList(const HomeList &list);

// The folder for a new home of this name: "Обекти/<name>" with every character a file name
// cannot hold on Windows or Linux (<>:"/\|?*;, control characters, dots and blanks at the
// end) made "_", a name Windows reserves for a device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1
// to LPT9, letter case aside, with an extension or without) preceded by "_", at most
// longestName characters, and " (2)", " (3)", ... added to keep it apart from the homes'
// folders (letter case aside).
QString newHomeFolder(const QString &name, const QList<Home> &homes);

// Whether folder names the data folder (".") or a folder inside it once cleaned: relative
// (no "/" or drive letter at its start, "\" read as "/") and never climbing out with "..".
bool insideDataFolder(const QString &dataFolder, const QString &folder);
// The home's folder, absolute and cleaned.
QString homeFolderPath(const QString &dataFolder, const Home &home);

// The files each home keeps in its folder.
struct HomeFiles
{
    QString archive;   // <folder>/Archiv.txt
    QString priceList; // <folder>/Ceni.txt
};
HomeFiles filesOf(const QString &dataFolder, const Home &home);

// What stands in the way of a home's files, looked at without reading them.
enum class FolderCause {
    None,
    Missing,        // the folder is not there yet; the first store makes it
    NotAFolder,     // something else stands where the folder should
    Unreadable,     // the folder, or a file in it, cannot be read
    FileNotRegular, // Archiv.txt or Ceni.txt is a folder, a pipe or a device
    DeviceName,     // a name on its way is one Windows keeps for a device (CON, NUL, COM1...)
};
struct FolderState
{
    FolderCause cause = FolderCause::None;
    QString path; // the folder or the file concerned, in the system's own form
};
FolderState folderStateOf(const QString &dataFolder, const Home &home);

// The homes as the window holds them while they are edited.
struct TypedHome
{
    QString name;
    QString folder;
    QString meteringPoint;
    QString customerNumber;
    QString address;
};

enum class HomeCause {
    NameMissing,
    NameTooLong,     // over longestName characters
    NameSeparator,   // holds ";"
    NameComment,     // starts with "#", which would make the line a comment
    SameName,        // `otherRow` has the name too, letter case aside
    FolderOutside,   // empty, absolute, or leading out of the data folder
    FolderSeparator, // holds ";"
    SameFolder,      // `otherRow` has the folder too, letter case aside, once cleaned
    DetailSeparator, // the metering point or the customer number holds ";"
    SameFolderOnDisk, // the folder is, through a link, `otherRow`'s (-1: the data folder)
    FolderDevice,     // a name of the folder is one Windows keeps for a device (CON, NUL, COM1...)
};

// Rows are counted from 0 in the order they were given.
struct HomeProblem
{
    HomeCause cause = HomeCause::NameMissing;
    qsizetype row = 0;
    qsizetype otherRow = -1;

    bool operator==(const HomeProblem &) const = default;
};

struct TypedHomes
{
    QList<Home> homes; // in the order given, when there are no problems
    QList<HomeProblem> problems; // by row, in the order of the checks above
};

// The typed homes as homes of the list, or every problem that keeps them from being stored.
// Blanks around each field go, line breaks become blanks, and folders are cleaned.
TypedHomes readTypedHomes(const QList<TypedHome> &typed);

// The homes whose folders, as they stand on disk, are one folder under two names: a link to
// the data folder or to another home's folder, which would have two homes write one archive
// and one price list. Folders not made yet are apart from every other.
QList<HomeProblem> foldersSharedOnDisk(const QString &dataFolder, const QList<Home> &homes);

// The homes of a store when another copy wrote the file after this one read it, merged by
// name (letter case aside): `read` is what this copy read, `edited` what it stores, `onDisk`
// what the other wrote. A home this copy neither added, changed nor removed takes the other's
// version (or none, if the other removed it); a home this copy added or changed takes this
// copy's; a home this copy removed stays removed only if the other left it as this copy read
// it. The order is this copy's, then the homes only the other has, in the other's order. A
// home of the other's is left out where a home this copy added or changed, or one merged
// before it, has its folder; one untouched here then stays as it was read, if its folder is free.
struct MergedHomes
{
    QList<Home> homes;
    QStringList others; // the names whose home is the other copy's, where it differs from the one read
    QStringList replaced; // the names of homes changed in both copies, kept as this copy has them
};
MergedHomes mergeHomes(const QList<Home> &read, const QList<Home> &edited, const QList<Home> &onDisk);

} // namespace Homes
