/*
 * Holds the list of homes as it is being edited: one row per home with the typed fields, whether
 * it is new, its folder's state and its name as stored. load reads the list document and reset
 * rebuilds the rows from it, dropping edits; setText, add and remove change rows and mark the list
 * modified, and toStore checks the typed rows, then their folders on disk. The current home is
 * kept by name in m_current, which renames and choose keep up to date.
 */
#include "homes/editedhomes.h"

#include <algorithm>
#include <utility>

namespace Homes {

namespace {

// A folder of "." stands for the data folder itself; removal refuses such a home.
const QString dataFolderItself = QStringLiteral(".");

// Names compare trimmed and case-insensitively, so "Дом " and "дом" are the same name.
bool sameName(const QString &one, const QString &other)
{
    return one.trimmed().compare(other.trimmed(), Qt::CaseInsensitive) == 0;
}

// Maps a column to the TypedHome member that holds it; Folder and the FieldCount end marker both
// fall through to folder.
QString TypedHome::*member(EditedHomes::Field field)
{
    switch (field) {
    case EditedHomes::Name:
        return &TypedHome::name;
    case EditedHomes::MeteringPoint:
        return &TypedHome::meteringPoint;
    case EditedHomes::CustomerNumber:
        return &TypedHome::customerNumber;
    case EditedHomes::Address:
        return &TypedHome::address;
    case EditedHomes::Folder:
    case EditedHomes::FieldCount:
        break;
    }
    return &TypedHome::folder;
}

} // namespace

EditedHomes::EditedHomes(QString dataFolder, QString current)
    : m_dataFolder(std::move(dataFolder))
    , m_current(std::move(current))
    , m_document(HomeListDocument::fileIn(m_dataFolder))
{
}

FileProblem EditedHomes::load()
{
    FileProblem problem = m_document.load();
    reset();
    return problem;
}

void EditedHomes::reset()
{
    m_homes.clear();
    m_modified = false;
    // With an unreadable list there are no rows at all.
    if (isUnreadable())
        return;
    const QList<Home> homes = HomeListDocument::withDataFolder(m_document.list());
    m_homes.reserve(homes.size());
    for (const Home &home : homes) {
        // Rows read from the file are not new, so renaming them leaves their folders; the last
        // member keeps the name as stored.
        m_homes.append({{home.name, home.folder, home.meteringPoint, home.customerNumber, home.address},
                        false,
                        folderStateOf(m_dataFolder, home),
                        home.name});
    }
}

QString EditedHomes::text(qsizetype row, Field field) const
{
    return m_homes.at(row).typed.*member(field);
}

bool EditedHomes::setText(qsizetype row, Field field, const QString &text)
{
    Edited &home = m_homes[row];
    QString &typed = home.typed.*member(field);
    // The folder is never set through here, and an unchanged text neither marks the list modified
    // nor touches m_current.
    if (field == Folder || typed == text)
        return false;
    // The current home renamed is still the current one.
    if (field == Name && row == currentRow())
        m_current = text.trimmed();
    typed = text;
    m_modified = true;
    // A new home's folder follows its name until the list is stored; a stored home's stays.
    if (field == Name && home.isNew)
        home.typed.folder = newHomeFolder(text.trimmed(), namesAndFolders(row));
    return true;
}

qsizetype EditedHomes::rowNamed(const QString &name) const
{
    const auto found = std::find_if(m_homes.cbegin(), m_homes.cend(),
                                    [&name](const Edited &home) { return sameName(home.typed.name, name); });
    return found == m_homes.cend() ? -1 : found - m_homes.cbegin();
}

// The homes but the one at `except` (-1: all of them), by name and folder: what a new home's
// folder is kept apart from.
QList<Home> EditedHomes::namesAndFolders(qsizetype except) const
{
    QList<Home> homes;
    for (qsizetype row = 0; row < m_homes.size(); ++row) {
        // Only name and folder are filled; the other fields stay empty as nothing here reads them.
        if (row != except)
            homes.append({m_homes[row].typed.name, m_homes[row].typed.folder, {}, {}, {}, 0});
    }
    return homes;
}

qsizetype EditedHomes::add()
{
    const QString base = QStringLiteral("Нов обект");
    QString name = base;
    // Example: with "Нов обект" and "Нов обект 2" taken, n reaches 3 and the name is "Нов обект
    // 3"; taken is judged trimmed and case-insensitively.
    for (int n = 2; rowNamed(name) >= 0; ++n)
        name = base + QStringLiteral(" %1").arg(n);
    m_homes.append({{name, newHomeFolder(name, namesAndFolders(-1)), {}, {}, {}}, true, {}, {}});
    m_modified = true;
    return m_homes.size() - 1;
}

EditedHomes::Removal EditedHomes::removal(qsizetype row) const
{
    if (row < 0 || row >= m_homes.size())
        return Removal::NoHome;
    // The data-folder check comes first, so that home reports DataFolderHome even when it is also
    // the current one.
    if (m_homes[row].typed.folder == dataFolderItself)
        return Removal::DataFolderHome;
    if (row == currentRow())
        return Removal::CurrentHome;
    return Removal::Allowed;
}

QString EditedHomes::folderPath(qsizetype row) const
{
    Home home;
    home.folder = m_homes.at(row).typed.folder;
    return homeFolderPath(m_dataFolder, home);
}

void EditedHomes::remove(qsizetype row)
{
    // remove does no checking of its own; removal gives the reasons a row may not go.
    m_homes.removeAt(row);
    m_modified = true;
}

QList<TypedHome> EditedHomes::typed() const
{
    QList<TypedHome> typed;
    typed.reserve(m_homes.size());
    for (const Edited &home : m_homes)
        typed.append(home.typed);
    return typed;
}

TypedHomes EditedHomes::toStore() const
{
    // The disk check runs only when the typed rows have no problems, so folder clashes on disk are
    // reported once the other problems are gone.
    TypedHomes read = readTypedHomes(typed());
    if (read.problems.isEmpty())
        read.problems = foldersSharedOnDisk(m_dataFolder, read.homes);
    return read;
}

EditedHomes::Field EditedHomes::fieldOf(const HomeProblem &problem) const
{
    switch (problem.cause) {
    case HomeCause::FolderOutside:
    case HomeCause::FolderSeparator:
    case HomeCause::SameFolder:
    case HomeCause::SameFolderOnDisk:
    case HomeCause::FolderDevice:
        return Folder;
    case HomeCause::DetailSeparator:
        // A separator in the metering point is put on that field; otherwise on the customer
        // number, even when both hold one.
        return m_homes.at(problem.row).typed.meteringPoint.contains(u';') ? MeteringPoint : CustomerNumber;
    case HomeCause::NameMissing:
    case HomeCause::NameTooLong:
    case HomeCause::NameSeparator:
    case HomeCause::NameComment:
    case HomeCause::SameName:
        break;
    }
    // Every name cause lands here, on the Name field.
    return Name;
}

// Looks in the stored list, not in the edited rows, so a home added or renamed but not yet stored
// cannot be chosen; the match ignores case but not blanks.
std::optional<Home> EditedHomes::choose(const QString &name)
{
    const QList<Home> homes = HomeListDocument::withDataFolder(m_document.list());
    const auto found = std::find_if(homes.cbegin(), homes.cend(), [&name](const Home &home) {
        return home.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (found == homes.cend())
        return std::nullopt;
    // m_current takes the name as stored, not as asked.
    m_current = found->name;
    return *found;
}

} // namespace Homes
