#pragma once

#include "homes/homelist.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The household the program works for: its homes as Obekti.txt in the data folder lists them,
// the current home (the one whose archive and price list the program works on, remembered in
// Obekt.txt), the name the windows' titles end with, and the files the program keeps. It tells
// whoever listens when the current home changes and when the list was read again; the shell
// passes that on to the windows it made. Nothing here closes a window: the shell closes those
// on the old home's files before it switches.
namespace Homes {

class Household : public QObject
{
    Q_OBJECT

public:
    // The homes listed in dataFolder, the program working on `files` (the current home's).
    Household(QString dataFolder, HomeFiles files, QObject *parent = nullptr);

    const QString &dataFolder() const { return m_dataFolder; }
    // The current home's archive and price list.
    const HomeFiles &files() const { return m_files; }

    // The current home by its name in the list.
    const QString &current() const { return m_current; }
    // The home the start chose, by its name: the files are already its own, and nothing is
    // remembered.
    void setCurrent(const QString &name) { m_current = name; }
    // The name the titles end with, the current home's where the list holds more than one;
    // empty with one home, whose titles stay as they always were.
    const QString &homeName() const { return m_homeName; }
    void setHomeName(const QString &name);

    // The homes of the list as the file holds them now, the data folder's own first where the
    // list leaves it out.
    QList<Home> homes() const;
    // The current home among them with its details; only its name where it is not listed.
    Home currentIn(const QList<Home> &homes) const;
    // Where the current home stands among them: by its name, or else by its archive; -1 if
    // neither.
    qsizetype indexOfCurrent(const QList<Home> &homes) const;
    // Every file the program keeps for these homes: the list itself, the remembered home, each
    // home's archive and prices. No export is written over one of them.
    QStringList keptFiles(const QList<Home> &homes) const;

    // Whether the program works on that home already: its name and its files.
    bool isWorkedOn(const Home &home) const;
    // Works on that home's files from now on and remembers it for the next start (a data folder
    // that cannot be written only leaves it unremembered): currentChanged(), then the list is
    // read again.
    void switchTo(const Home &home);
    // The list was stored: the current home goes by the name the list now has for it
    // (`name`, as the window of homes kept it through a rename) and is remembered so, then the
    // list is read again.
    void listStored(const QString &name);
    // Reads the list again: the titles name the current home where there is more than one,
    // and listChanged() gives the homes as read.
    void readList();

signals:
    // The current home is another, with files of its own.
    void currentChanged();
    // The name the titles end with changed.
    void homeNameChanged(const QString &name);
    // The list was read again; every window that shows a home's details or guards the kept
    // files takes them from here.
    void listChanged(const QList<Homes::Home> &homes);

private:
    void remember(const QString &name) const;
    void listRead(const QList<Home> &homes);

    QString m_dataFolder;
    HomeFiles m_files;
    QString m_current;
    QString m_homeName;
};

} // namespace Homes
