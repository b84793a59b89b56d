/*
 * Implements safe storing: writeAtomically creates a temporary file exclusively beside the target,
 * gives it the target's permissions, fills, syncs and closes it through fill, renames it over the
 * target and syncs the folder. writeBackup creates numbered backups the same exclusive way, and
 * removeLeftovers and isKeptFile recognise the kept file's related names through isTemporaryName,
 * isBackupName and the lock suffix. Every create or write failure goes through writeProblem, which
 * blames the folder where the folder is the cause. writeUserFile runs its checks in a fixed order
 * before handing the resolved path to writeAtomically.
 */
#include "core/storedfile.h"

#include "core/boundedread.h"
#include "core/nativefile.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <limits>

namespace StoredFile {

namespace {

// writeAtomically builds temporary names with this marker and isTemporaryName matches on it, so
// changing it stops removeLeftovers from finding temporaries already on disk.
const QString temporaryMarker = QStringLiteral(".smetka-tmp-");
// Counted in UTF-16 units of the file name alone, not the whole path.
constexpr qsizetype longestName = 255;
// isTemporaryName requires exactly this many characters after the marker, so creating and
// recognising a temporary both depend on it.
constexpr int randomLetters = 12;

using NativeFile::nameCase;

// Case is folded or not as NativeFile::nameCase says, so names compare the way the file system
// treats them.
bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, nameCase) == 0;
}

// Twelve characters from a 62-character table (26 upper, 26 lower, 10 digits); bounded(62) never
// reaches the terminating null.
QString randomPart()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString part;
    for (int i = 0; i < randomLetters; ++i)
        part += QLatin1Char(letters[QRandomGenerator::global()->bounded(62)]);
    return part;
}

// The cause of a failure to create or write a file in the folder.
FileProblem writeProblem(const QString &path, const QString &folder, const NativeFile::Result &failure)
{
    // Permission or read-only-filesystem errors may come from the folder rather than the file, so
    // folderProblem is asked first; when the folder shows no fault, the file's own cause is
    // reported.
    if (failure.error == EACCES || failure.error == EPERM || failure.error == EROFS) {
        if (FileProblem inFolder = folderProblem(folder); inFolder.failed())
            return inFolder;
    }
    return problemFrom(path, failure, FileAccess::Write);
}

// Bytes held whole, as one piece.
Pieces whole(const QByteArray &bytes)
{
    // The lambda holds bytes by reference, so the Pieces must be used before bytes goes; both
    // callers use it within the same call. One piece, so write's answer has nothing to stop.
    return [&bytes](const Write &write) { write(bytes); };
}

// Writes the pieces to an open new file, syncs and closes it.
NativeFile::Result fill(NativeFile::Handle &file, const Pieces &pieces)
{
    NativeFile::Result written;
    pieces([&](QByteArrayView piece) {
        // Nothing more once a write failed, even from pieces that do not stop when told.
        if (!written.failed())
            written = NativeFile::writeAll(file.get(), piece);
        return !written.failed();
    });
    // Order matters: the data is synced to disk before close, and the close result is returned, so
    // an error only reported at close still counts as a failure.
    if (written.failed())
        return written;
    if (const NativeFile::Result synced = NativeFile::sync(file.get()); synced.failed())
        return synced;
    return file.close();
}

// The folder as the system resolves it, and the name in it.
struct Resolved
{
    QString folder;
    QString name;
};

// Links are followed first (falling back to path itself when they loop), then the folder is made
// canonical; canonicalFilePath is empty for a folder that does not exist, so the cleaned absolute
// path stands in.
Resolved resolved(const QString &path)
{
    const QString final = finalPath(path);
    const QFileInfo info(final.isEmpty() ? path : final);
    const QString canonical = QFileInfo(info.absolutePath()).canonicalFilePath();
    return {canonical.isEmpty() ? QDir::cleanPath(info.absolutePath()) : canonical, info.fileName()};
}

// The kept file itself, its lock (the same suffix lockPath adds), its backups and its temporaries.
bool isRelatedName(const QString &fileName, const QString &name)
{
    return sameName(name, fileName) || sameName(name, fileName + QStringLiteral(".lock"))
           || isBackupName(fileName, name) || isTemporaryName(fileName, name);
}

} // namespace

QString lockPath(const QString &file)
{
    return file + QStringLiteral(".lock");
}

// For "Archiv.txt" the prefix is ".Archiv.txt.smetka-tmp-", 23 characters, so the name must be
// exactly 35; the size test comes before slicing, so the slice never runs past the name.
bool isTemporaryName(const QString &fileName, const QString &name)
{
    const QString prefix = u'.' + fileName + temporaryMarker;
    if (name.size() != prefix.size() + randomLetters || !name.startsWith(prefix, nameCase))
        return false;
    for (const QChar c : QStringView(name).sliced(prefix.size())) {
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// completeBaseName drops only the last suffix: "Archiv.txt" gives "Archiv", so "Archiv.bak" (empty
// middle) and "Archiv.12.bak" (middle ".12") match, while "Archiv..bak" (middle ".") does not.
bool isBackupName(const QString &fileName, const QString &name)
{
    const QString base = QFileInfo(fileName).completeBaseName();
    const QString suffix = QStringLiteral(".bak");
    if (!name.startsWith(base, nameCase) || !name.endsWith(suffix, nameCase))
        return false;
    const QStringView middle = QStringView(name).sliced(base.size(), name.size() - base.size() - suffix.size());
    if (middle.isEmpty())
        return true;
    if (middle.size() < 2 || middle.front() != u'.')
        return false;
    for (const QChar c : middle.sliced(1)) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// At most 40 links are followed; a longer chain or a cycle gives an empty result, which
// writeUserFile reports as LinkLoop. A dangling link yields the path it points to, since a missing
// target is no link.
QString finalPath(const QString &path)
{
    QString current = path;
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return QString();
}

// Checks in order: existence, being a folder, permission to enter, permission to write. A missing
// folder without a reported error is treated as ENOENT.
FileProblem folderProblem(const QString &folder)
{
    const NativeFile::Status status = NativeFile::status(folder);
    if (status.kind == NativeFile::Kind::Missing) {
        const NativeFile::Result failure = status.result.failed() ? status.result : NativeFile::Result{ENOENT};
        if (failure.error == EACCES || failure.error == EPERM)
            return {FileCause::NoAccess, folder, failure};
        return problemFrom(folder, failure, FileAccess::Write);
    }
    if (status.kind != NativeFile::Kind::Folder)
        return {FileCause::System, folder, ENOTDIR};
    if (!NativeFile::mayEnter(folder))
        return {FileCause::NoAccess, folder, EACCES};
    if (!NativeFile::mayWrite(folder))
        return {FileCause::ReadOnlyFolder, folder, EACCES};
    return {};
}

// A missing path is never read-only: the store creates it.
bool isReadOnly(const QString &path)
{
    const NativeFile::Status status = NativeFile::status(path);
    if (status.kind == NativeFile::Kind::Missing)
        return false;
    return status.writeForbidden || !NativeFile::mayWrite(path);
}

FileProblem writeAtomically(const QString &path, const QByteArray &bytes, bool named)
{
    return writeAtomically(path, whole(bytes), named);
}

// For "/d/Archiv.txt" the temporary is "/d/.Archiv.txt.smetka-tmp-" plus twelve random characters,
// or "/d/.smetka-tmp-" plus twelve when named is false. Only EEXIST leads to another try, up to
// 100.
FileProblem writeAtomically(const QString &path, const Pieces &pieces, bool named)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const QString stem = QDir(folder).filePath((named ? u'.' + info.fileName() : QString()) + temporaryMarker);
    QString temporary;
    NativeFile::Handle file;
    for (int attempt = 0; attempt < 100 && !file.valid(); ++attempt) {
        temporary = stem + randomPart();
        const NativeFile::Result created = NativeFile::createExclusive(temporary, file);
        if (created.failed() && created.error != EEXIST)
            return writeProblem(path, folder, created);
    }
    if (!file.valid())
        return writeProblem(path, folder, {EEXIST});

    // Permissions are copied before any content is written, and the rename happens only after fill
    // has synced and closed the file.
    NativeFile::Result error = NativeFile::takePermissions(file.get(), path);
    if (!error.failed())
        error = fill(file, pieces);
    if (!error.failed())
        error = NativeFile::replace(temporary, path);
    if (error.failed()) {
        // A disk that filled up is not always reported as such (Wine says "invalid argument"
        // for the short write); asked before the partial file goes and frees its space.
        if (error.error != ENOSPC && NativeFile::diskFull(folder))
            error = {ENOSPC};
        // The handle is released before the temporary is removed, since a failure can come before
        // fill closed it.
        file.reset();
        NativeFile::remove(temporary);
        return writeProblem(path, folder, error);
    }
    // Makes the rename itself durable; its result is not checked, as the new file is already in
    // place.
    NativeFile::syncFolder(folder);
    return {};
}

// Tries "Archiv.bak", then "Archiv.1.bak", "Archiv.2.bak" and so on, moving on only on EEXIST; any
// other error ends the search. A backup that fails while filled is removed.
Backup writeBackup(const QString &file, const QByteArray &bytes)
{
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    const QString base = info.completeBaseName();
    for (int number = 0;; ++number) {
        const QString name = number == 0 ? base + QStringLiteral(".bak")
                                         : QStringLiteral("%1.%2.bak").arg(base).arg(number);
        const QString path = QDir(folder).filePath(name);
        NativeFile::Handle backup;
        if (const NativeFile::Result created = NativeFile::createExclusive(path, backup); created.failed()) {
            if (created.error == EEXIST)
                continue;
            return {path, writeProblem(path, folder, created)};
        }
        if (const NativeFile::Result error = fill(backup, whole(bytes)); error.failed()) {
            NativeFile::remove(path);
            return {path, writeProblem(path, folder, error)};
        }
        NativeFile::syncFolder(folder);
        return {path, {}};
    }
}

// The folder's file list is read whole and each entry tested; only entries that linkStatus reports
// as regular files are removed.
void removeLeftovers(const QString &file)
{
    const QFileInfo info(file);
    const QDir folder(info.absolutePath());
    // Every name, picked out by isTemporaryName: a name filter would match through a regular
    // expression, and one used on a worker thread, where the archive window stores, keeps the
    // process from ending under Wine.
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!isTemporaryName(info.fileName(), name))
            continue;
        const QString path = folder.filePath(name);
        if (NativeFile::linkStatus(path).kind == NativeFile::Kind::Regular)
            NativeFile::remove(path);
    }
}

// First by name: a related name in the same resolved folder, or in a folder that is the same
// object, matches even before it exists ("/d/Archiv.3.bak" against kept "/d/Archiv.txt"). Then by
// identity: an existing target matches any related file it shares an identity with, which catches
// hard links under other names.
bool isKeptFile(const QString &keptFile, const QString &target)
{
    const Resolved kept = resolved(keptFile);
    const Resolved chosen = resolved(target);
    if (isRelatedName(kept.name, chosen.name)) {
        if (sameName(kept.folder, chosen.folder))
            return true;
        // Another path to the same folder (a bind mount, a share of it): the same folder by
        // identity, so a kept file is found there even before it exists.
        const NativeFile::Status keptFolder = NativeFile::status(kept.folder);
        const NativeFile::Status chosenFolder = NativeFile::status(chosen.folder);
        if (keptFolder.kind == NativeFile::Kind::Folder && chosenFolder.kind == NativeFile::Kind::Folder &&
            NativeFile::sameFile(keptFolder, chosenFolder))
            return true;
    }

    const NativeFile::Status chosenStatus = NativeFile::status(target);
    // A target that does not exist shares no identity with any file.
    if (chosenStatus.kind == NativeFile::Kind::Missing)
        return false;
    const QDir folder(kept.folder);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (isRelatedName(kept.name, name) && NativeFile::sameFile(NativeFile::status(folder.filePath(name)), chosenStatus))
            return true;
    }
    return false;
}

FileProblem writeUserFile(const QString &path, const QByteArray &bytes, const QStringList &keptFiles)
{
    // Longer names no file system takes; Windows reports them as a bad path, not as too long.
    if (QFileInfo(path).fileName().size() > longestName)
        return {FileCause::NameTooLong, path, ENAMETOOLONG};
    const QString final = finalPath(path);
    if (final.isEmpty())
        return {FileCause::LinkLoop, path, ELOOP};
    const NativeFile::Status status = NativeFile::status(final);
    // A missing file without an error is a new name and is allowed; an access error means the
    // folder cannot be searched, so the folder is reported.
    if (status.kind == NativeFile::Kind::Missing && status.result.failed()) {
        if (status.result.error == EACCES || status.result.error == EPERM)
            return {FileCause::NoAccess, QFileInfo(final).absolutePath(), status.result};
        return problemFrom(path, status.result, FileAccess::Write);
    }
    if (FileProblem kind = kindProblem(path, status, std::numeric_limits<qint64>::max()); kind.failed())
        return kind;
    // final is compared, so a link pointing at a kept file is caught too.
    for (const QString &kept : keptFiles) {
        if (isKeptFile(kept, final))
            return {FileCause::OwnFile, path};
    }
    // Only an existing regular file has permissions to check; a new name has none yet.
    if (status.kind == NativeFile::Kind::Regular && isReadOnly(final))
        return {FileCause::ReadOnlyFile, path};
    if (FileProblem inFolder = folderProblem(QFileInfo(final).absolutePath()); inFolder.failed())
        return inFolder;
    // named is false so the temporary name stays short: a user's name near longestName plus the
    // marker would exceed it.
    return writeAtomically(final, bytes, false);
}

} // namespace StoredFile
