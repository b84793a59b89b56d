/*
 * Locates, reads and writes the one-line file naming the current home, and picks a home from an
 * asked name, the remembered one or the first. Names match after the wanted name is trimmed and
 * both sides are case-folded.
 */
#include "homes/currenthome.h"

#include "core/boundedread.h"
#include "core/linetext.h"
#include "core/storedfile.h"

#include <QDir>

namespace Homes::CurrentHome {

namespace {

// Only the wanted name is trimmed, so a home whose stored name has blanks around it never matches;
// a blank wanted name gives -1.
qsizetype named(const QList<Home> &homes, const QString &name)
{
    const QString wanted = name.trimmed().toCaseFolded();
    if (wanted.isEmpty())
        return -1;
    for (qsizetype i = 0; i < homes.size(); ++i) {
        if (homes[i].name.toCaseFolded() == wanted)
            return i;
    }
    return -1;
}

} // namespace

QString fileIn(const QString &dataFolder)
{
    return QDir::cleanPath(QDir(dataFolder).filePath(QStringLiteral("Obekt.txt")));
}

QString remembered(const QString &filePath)
{
    const FileRead read = readRegularFile(filePath, maximumFileSize);
    if (!read.exists || read.problem.failed())
        return {};
    const LineText::Decoded text = LineText::decode(read.bytes);
    // Only the first line's content is returned; any later lines are ignored.
    return LineText::content(LineText::lines(text.text).constFirst()).toString();
}

FileProblem remember(const QString &filePath, const QString &name)
{
    const QByteArray bytes = name.toUtf8() + "\r\n";
    const FileRead read = readRegularFile(filePath, maximumFileSize);
    // Because the bytes are compared first, choosing the same home again writes nothing; any
    // difference, LF instead of CR LF included, rewrites the whole file.
    if (read.exists && !read.problem.failed() && read.bytes == bytes)
        return {};
    return StoredFile::writeAtomically(filePath, bytes);
}

Choice choose(const QList<Home> &homes, const QString &remembered, const QString &asked)
{
    Choice choice;
    // A blank asked name counts as not asked, so askedUnknown stays false. Example: asked "X"
    // matches nothing and the remembered name matches row 2, giving index 2 with askedUnknown
    // true.
    if (!asked.trimmed().isEmpty()) {
        choice.index = named(homes, asked);
        choice.askedUnknown = choice.index < 0;
    }
    if (choice.index < 0)
        choice.index = named(homes, remembered);
    if (choice.index < 0 && !homes.isEmpty())
        choice.index = 0;
    return choice;
}

} // namespace Homes::CurrentHome
