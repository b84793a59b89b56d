#include "homes/homelist.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

namespace Homes {

namespace {

constexpr char16_t separator = u';';
const QString folderOfHomes = QStringLiteral("Обекти");
const QString dataFolderItself = QStringLiteral(".");
constexpr int detailFields = 3; // the metering point, the customer number, the address

using LineText::content;

// The text on one line: line breaks become blanks, and blanks around it go.
QString oneLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return content(line).toString();
}

bool startsWithDrive(const QString &path)
{
    return path.size() >= 2 && path[1] == u':' && path[0].unicode() < 0x80 && path[0].isLetter();
}

bool absolute(const QString &folder)
{
    return folder.startsWith(u'/') || startsWithDrive(folder) || QDir::isAbsolutePath(folder);
}

bool climbsOut(const QString &clean)
{
    return clean == QLatin1String("..") || clean.startsWith(QLatin1String("../"));
}

enum class Climbing { Refused, WithinDataFolder };

// The folder relative to the data folder, "/" between names, cleaned ("." for the data folder
// itself), without blanks around it: none if it is empty or absolute (a "/", "\" or a drive
// letter at its start) or climbs out of the data folder. Cleaning may bare blanks or a "/" at
// an end, so it goes on until nothing changes, and a file's line holds the folder as it is.
std::optional<QString> normalFolder(QStringView text, Climbing climbing)
{
    QString folder = text.toString();
    while (true) {
        QString next = content(folder).toString();
        next.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (next.isEmpty() || absolute(next))
            return std::nullopt;
        if (climbing == Climbing::Refused && next.split(u'/').contains(QLatin1String("..")))
            return std::nullopt;
        next = QDir::cleanPath(next);
        if (next.isEmpty())
            next = dataFolderItself;
        if (climbsOut(next))
            return std::nullopt;
        if (next == folder)
            return next;
        folder = next;
    }
}

// The folder of a line of the file: no ".." among its names.
std::optional<QString> fileFolder(QStringView text)
{
    return normalFolder(text, Climbing::Refused);
}

// A typed folder: inside the data folder once cleaned.
std::optional<QString> typedFolder(const QString &text)
{
    return normalFolder(text, Climbing::WithinDataFolder);
}

QString key(const QString &text)
{
    return text.toCaseFolded();
}

std::optional<Home> readHome(QStringView line)
{
    // The name, the folder, the details; the address takes the rest of the line, ";" and all.
    const QList<QStringView> fields = LineText::fields(line, 2 + detailFields);
    if (fields.size() < 2)
        return std::nullopt;
    Home home;
    home.name = content(fields[0]).toString();
    if (home.name.isEmpty() || home.name.size() > longestName)
        return std::nullopt;
    const std::optional<QString> folder = fileFolder(fields[1]);
    if (!folder)
        return std::nullopt;
    home.folder = *folder;
    const auto detail = [&](qsizetype at) { return at < fields.size() ? content(fields[at]).toString() : QString(); };
    home.meteringPoint = detail(2);
    home.customerNumber = detail(3);
    home.address = detail(4);
    return home;
}

QString lineOf(const Home &home)
{
    QStringList fields{oneLine(home.name), oneLine(home.folder), oneLine(home.meteringPoint),
                       oneLine(home.customerNumber), oneLine(home.address)};
    while (fields.size() > 2 && fields.constLast().isEmpty())
        fields.removeLast();
    return fields.join(separator);
}

// The characters no file name may hold on Windows or Linux, and the file's own separator.
bool forbiddenInName(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || QStringView(u"<>:\"/\\|?*;").contains(c);
}

// A name Windows keeps for a device, with an extension or without, letter case aside: CON,
// PRN, AUX, NUL, CONIN$, CONOUT$, and COM and LPT with 1 to 9 or a superscript ¹, ² or ³.
bool reservedOnWindows(const QString &name)
{
    const QString base = name.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices{QStringLiteral("CON"),   QStringLiteral("PRN"),    QStringLiteral("AUX"),
                                     QStringLiteral("NUL"),   QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (devices.contains(base))
        return true;
    if (base.size() != 4 || !(base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return false;
    const QChar number = base[3];
    return (number >= u'1' && number <= u'9') || number == u'\u00B9' || number == u'\u00B2' || number == u'\u00B3';
}

// Whether a name of the folder, a cleaned relative one, is kept for a device on Windows.
bool namesADevice(const QString &folder)
{
    const QStringList names = folder.split(u'/');
    return std::any_of(names.cbegin(), names.cend(), [](const QString &name) { return reservedOnWindows(name); });
}

// At most `most` characters, a pair of surrogates never split, and no dot or blank at the end.
QString fitted(const QString &name, qsizetype most)
{
    QString fit = name.left(most);
    if (!fit.isEmpty() && fit.back().isHighSurrogate())
        fit.chop(1);
    for (qsizetype i = fit.size() - 1; i >= 0 && (fit[i] == u'.' || LineText::isBlank(fit[i])); --i)
        fit[i] = u'_';
    return fit;
}

} // namespace

QString homeListName()
{
    return QStringLiteral("Obekti.txt");
}

HomeList parseHomeList(QByteArrayView bytes)
{
    HomeList list;
    // The homes in the order of the file, each set aside where a later line of its name or of
    // its folder takes its place.
    struct Read
    {
        Home home;
        QString text;
        bool superseded = false;
    };
    QList<Read> read;
    QHash<QString, qsizetype> byName;
    QHash<QString, qsizetype> byFolder;
    const auto readHomeLine = [&](QStringView line, int number) {
        std::optional<Home> home = readHome(line);
        if (!home)
            return false;
        home->line = number;
        for (const qsizetype earlier : {byName.value(key(home->name), -1), byFolder.value(key(home->folder), -1)}) {
            if (earlier < 0 || read[earlier].superseded)
                continue;
            read[earlier].superseded = true;
            byName.remove(key(read[earlier].home.name));
            byFolder.remove(key(read[earlier].home.folder));
        }
        byName.insert(key(home->name), read.size());
        byFolder.insert(key(home->folder), read.size());
        read.append({*home, line.toString()});
        return true;
    };
    list.readAsCp1251 = LineText::readLines(bytes, list.kept, readHomeLine);
    for (const Read &line : std::as_const(read)) {
        if (line.superseded)
            list.superseded.append({line.home.line, line.text, false});
        else
            list.homes.append(line.home);
    }
    return list;
}

QByteArray serialiseHomeList(const HomeList &list)
{
    const QLatin1String lineEnd("\r\n");
    QString text;
    for (const KeptLine &line : list.kept)
        text += line.text + lineEnd;
    for (const Home &home : list.homes)
        text += lineOf(home) + lineEnd;
    return LineText::encode(text);
}

QString newHomeFolder(const QString &name, const QList<Home> &homes)
{
    QString base = oneLine(name);
    for (QChar &c : base) {
        if (forbiddenInName(c))
            c = u'_';
    }
    if (base.isEmpty())
        base = QStringLiteral("_");
    if (reservedOnWindows(base))
        base.prepend(u'_');
    QSet<QString> taken;
    for (const Home &home : homes)
        taken.insert(key(QDir::cleanPath(home.folder)));

    const QString prefix = folderOfHomes + u'/';
    QString folder = prefix + fitted(base, longestName);
    for (int n = 2; taken.contains(key(folder)); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        folder = prefix + fitted(base, longestName - suffix.size()) + suffix;
    }
    return folder;
}

bool insideDataFolder(const QString &dataFolder, const QString &folder)
{
    const std::optional<QString> relative = typedFolder(folder);
    if (!relative)
        return false;
    // Joined to the data folder and cleaned, it stays there.
    const QString base = QDir::cleanPath(dataFolder);
    const QString joined = QDir::cleanPath(base + u'/' + *relative);
    return joined == base || joined.startsWith(base.endsWith(u'/') ? base : base + u'/');
}

QString homeFolderPath(const QString &dataFolder, const Home &home)
{
    return QDir::cleanPath(QDir(dataFolder).absoluteFilePath(home.folder));
}

HomeFiles filesOf(const QString &dataFolder, const Home &home)
{
    const QDir folder(homeFolderPath(dataFolder, home));
    return {folder.filePath(QStringLiteral("Archiv.txt")), folder.filePath(QStringLiteral("Ceni.txt"))};
}

FolderState folderStateOf(const QString &dataFolder, const Home &home)
{
    const QString folder = homeFolderPath(dataFolder, home);
    const QFileInfo info(folder);
    const auto state = [](FolderCause cause, const QString &path) {
        return FolderState{cause, QDir::toNativeSeparators(path)};
    };
    if (namesADevice(home.folder))
        return state(FolderCause::DeviceName, folder);
    if (!info.exists()) {
        // The first store makes the folder with its parents, unless one of those is no folder.
        QString above = info.absolutePath();
        while (!QFileInfo::exists(above) && QFileInfo(above).absolutePath() != above)
            above = QFileInfo(above).absolutePath();
        const QFileInfo parent(above);
        if (parent.exists() && !parent.isDir())
            return state(FolderCause::NotAFolder, above);
        return state(FolderCause::Missing, folder);
    }
    if (!info.isDir())
        return state(FolderCause::NotAFolder, folder);
    if (!QDir(folder).isReadable())
        return state(FolderCause::Unreadable, folder);
    const HomeFiles files = filesOf(dataFolder, home);
    for (const QString &path : {files.archive, files.priceList}) {
        const QFileInfo file(path);
        if (!file.exists())
            continue;
        if (!file.isFile())
            return state(FolderCause::FileNotRegular, path);
        if (!file.isReadable())
            return state(FolderCause::Unreadable, path);
    }
    return {};
}

TypedHomes readTypedHomes(const QList<TypedHome> &typed)
{
    TypedHomes result;
    QHash<QString, qsizetype> rowOfName;
    QHash<QString, qsizetype> rowOfFolder;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        const TypedHome &given = typed[i];
        Home home;
        home.name = oneLine(given.name);
        home.meteringPoint = oneLine(given.meteringPoint);
        home.customerNumber = oneLine(given.customerNumber);
        home.address = oneLine(given.address);
        const auto refuse = [&](HomeCause cause, qsizetype other = -1) { result.problems.append({cause, i, other}); };

        if (home.name.isEmpty()) {
            refuse(HomeCause::NameMissing);
        } else if (home.name.size() > longestName) {
            refuse(HomeCause::NameTooLong);
        } else if (home.name.contains(separator)) {
            refuse(HomeCause::NameSeparator);
        } else if (home.name.startsWith(u'#')) {
            refuse(HomeCause::NameComment);
        } else {
            const auto first = rowOfName.constFind(key(home.name));
            if (first != rowOfName.cend())
                refuse(HomeCause::SameName, *first);
            else
                rowOfName.insert(key(home.name), i);
        }

        const QString folderText = oneLine(given.folder);
        const std::optional<QString> folder = typedFolder(folderText);
        if (folderText.contains(separator)) {
            refuse(HomeCause::FolderSeparator);
        } else if (!folder) {
            refuse(HomeCause::FolderOutside);
        } else if (namesADevice(*folder)) {
            refuse(HomeCause::FolderDevice);
        } else {
            home.folder = *folder;
            const auto first = rowOfFolder.constFind(key(home.folder));
            if (first != rowOfFolder.cend())
                refuse(HomeCause::SameFolder, *first);
            else
                rowOfFolder.insert(key(home.folder), i);
        }

        if (home.meteringPoint.contains(separator) || home.customerNumber.contains(separator))
            refuse(HomeCause::DetailSeparator);
        result.homes.append(home);
    }
    if (!result.problems.isEmpty())
        result.homes.clear();
    return result;
}

namespace {

// Two homes alike as the file would hold them.
bool sameHome(const Home &a, const Home &b)
{
    return lineOf(a) == lineOf(b);
}

QHash<QString, qsizetype> byName(const QList<Home> &homes)
{
    QHash<QString, qsizetype> map;
    for (qsizetype i = 0; i < homes.size(); ++i)
        map.insert(key(homes[i].name), i);
    return map;
}

} // namespace

MergedHomes mergeHomes(const QList<Home> &read, const QList<Home> &edited, const QList<Home> &onDisk)
{
    const QHash<QString, qsizetype> before = byName(read);
    const QHash<QString, qsizetype> mine = byName(edited);
    const QHash<QString, qsizetype> theirs = byName(onDisk);
    MergedHomes merged;
    // The folders of the homes merged so far, and first of those this copy added or changed:
    // a home of the other's never takes one of them.
    QSet<QString> folders;
    const auto untouched = [&](const Home &home) {
        const qsizetype wasRead = before.value(key(home.name), -1);
        return wasRead >= 0 && sameHome(read[wasRead], home);
    };
    for (const Home &home : edited) {
        if (!untouched(home))
            folders.insert(key(home.folder));
    }
    const auto take = [&](const Home &home) {
        merged.homes.append(home);
        folders.insert(key(home.folder));
    };
    // The other's home of this name, if it has one; noted where it differs from the one read.
    // False when the other has no home of the name, or its folder is taken.
    const auto takeTheirs = [&](const QString &name, const Home *readHome) {
        const qsizetype their = theirs.value(name, -1);
        if (their < 0 || folders.contains(key(onDisk[their].folder)))
            return false;
        take(onDisk[their]);
        if (!readHome || !sameHome(*readHome, onDisk[their]))
            merged.others.append(onDisk[their].name);
        return true;
    };

    // This copy's homes first, in its order; the other's version of one untouched here, or
    // this one where the other moved it onto a folder taken here.
    for (const Home &home : edited) {
        if (!untouched(home)) {
            take(home);
            continue;
        }
        const bool theirsTaken = takeTheirs(key(home.name), &read[before.value(key(home.name))]);
        if (!theirsTaken && theirs.contains(key(home.name)) && !folders.contains(key(home.folder)))
            take(home);
    }
    // Then those of the other's that this copy does not hold: added there, or removed here
    // but changed there.
    for (const Home &home : onDisk) {
        const QString name = key(home.name);
        if (mine.contains(name))
            continue;
        const qsizetype wasRead = before.value(name, -1);
        if (wasRead < 0 || !sameHome(read[wasRead], home))
            takeTheirs(name, wasRead < 0 ? nullptr : &read[wasRead]);
    }
    // What the other added or changed and the merge could not take: this copy's home of the
    // name, or of the folder, stands in its place (the other's is in the backup).
    QSet<QString> taken;
    for (const Home &home : std::as_const(merged.homes))
        taken.insert(lineOf(home));
    for (const Home &home : onDisk) {
        const qsizetype wasRead = before.value(key(home.name), -1);
        const bool changedThere = wasRead < 0 || !sameHome(read[wasRead], home);
        if (changedThere && !taken.contains(lineOf(home)))
            merged.replaced.append(home.name);
    }
    return merged;
}

QList<HomeProblem> foldersSharedOnDisk(const QString &dataFolder, const QList<Home> &homes)
{
    QList<HomeProblem> problems;
    QHash<QString, qsizetype> rowOf; // by the folder's path with every link followed
    const QString data = QFileInfo(dataFolder).canonicalFilePath();
    if (!data.isEmpty())
        rowOf.insert(data, -1);
    for (qsizetype i = 0; i < homes.size(); ++i) {
        const QString path = homeFolderPath(dataFolder, homes[i]);
        const QString real = QFileInfo(path).canonicalFilePath();
        if (real.isEmpty())
            continue; // not made yet
        const auto first = rowOf.constFind(real);
        if (first == rowOf.cend()) {
            rowOf.insert(real, i);
            continue;
        }
        // The data folder's own home is the data folder, which is no link.
        if (*first == -1 && QDir::cleanPath(path) == QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath()))
            rowOf.insert(real, i);
        else
            problems.append({HomeCause::SameFolderOnDisk, i, *first});
    }
    return problems;
}

} // namespace Homes
