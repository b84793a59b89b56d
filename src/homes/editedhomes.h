#pragma once

#include "homes/homelist.h"
#include "homes/homelistdocument.h"

#include <QList>
#include <QString>

#include <optional>

// The list of homes as the window "Обекти" edits it: the homes of Obekti.txt (the data
// folder's own first where the list leaves it out), each with its fields as typed, and the
// rules of editing them. A home added is named "Нов обект" (made unique) and its folder
// follows its name until the list is stored; a stored home's folder stays whatever it is
// renamed to. The data folder's own home and the current home cannot be removed; renaming the
// current home renames the current one. Nothing is written here but through the document.
namespace Homes {

class EditedHomes
{
public:
    // A home's fields, in the order the window's table shows them.
    enum Field { Name, MeteringPoint, CustomerNumber, Address, Folder, FieldCount };

    struct Edited
    {
        TypedHome typed;
        // Added since the list was read: its folder follows its name, and nothing on disk is
        // looked at for it yet.
        bool isNew = false;
        // What stands in the way of the home's files, as the list was read; said under the
        // name the home had then.
        FolderState folderState;
        QString nameRead;
    };

    enum class Removal {
        Allowed,
        NoHome,         // no row there
        DataFolderHome, // the data folder's own home stays in the list
        CurrentHome,    // the program works on its files: another is chosen first
    };

    // The list kept in dataFolder; `current` names the home the program works on.
    EditedHomes(QString dataFolder, QString current);

    // Reads the list of homes: a file that cannot be read offers no home, so that nothing is
    // stored over it.
    FileProblem load();
    // The homes as the document holds them now (after a store), nothing changed.
    void reset();

    const QString &dataFolder() const { return m_dataFolder; }
    HomeListDocument &document() { return m_document; }
    const HomeListDocument &document() const { return m_document; }
    // The list could not be read: nothing is edited or stored.
    bool isUnreadable() const { return m_document.unreadable().failed(); }
    bool isModified() const { return m_modified; }

    qsizetype size() const { return m_homes.size(); }
    const Edited &at(qsizetype row) const { return m_homes.at(row); }
    QString text(qsizetype row, Field field) const;
    // Types text into the field (the folder is never typed). Returns whether it changed
    // anything: the same text again leaves the list unmodified.
    bool setText(qsizetype row, Field field, const QString &text);
    // The row whose name is `name` (blanks around either and letter case aside), -1 if none.
    qsizetype rowNamed(const QString &name) const;

    // The current home's name as the list now has it.
    const QString &current() const { return m_current; }
    qsizetype currentRow() const { return rowNamed(m_current); }
    void setCurrent(const QString &name) { m_current = name; }

    // Adds "Нов обект" (" 2", " 3", ... added to keep it apart, letter case aside) at the end,
    // with its folder; returns its row.
    qsizetype add();
    Removal removal(qsizetype row) const;
    // The folder whose files stay when the home leaves the list.
    QString folderPath(qsizetype row) const;
    // Takes the home out of the list, whatever removal() says; its folder and files stay.
    void remove(qsizetype row);

    // The homes as typed, in their rows, for the document.
    QList<TypedHome> typed() const;
    // The homes to store, or every problem that keeps them from it: first what is typed, then,
    // once that passes, two folders that are one on disk.
    TypedHomes toStore() const;
    // The field a problem is about, where the cursor goes.
    Field fieldOf(const HomeProblem &problem) const;

    // Makes the home of that name in the stored list the current one and returns it as
    // stored; nothing where the stored list has no such home.
    std::optional<Home> choose(const QString &name);

private:
    QList<Home> namesAndFolders(qsizetype except) const;

    QString m_dataFolder;
    QString m_current;
    HomeListDocument m_document;
    QList<Edited> m_homes;
    bool m_modified = false;
};

} // namespace Homes
