/*
 * Turns a FileProblem into a Bulgarian phrase. reason switches on the cause and passes lock
 * conflicts to lockHolder. System failures go to systemError, as does any cause value outside the
 * switch. systemError words a few errno values and otherwise gives the bare number. Every path in
 * a message goes through quoted.
 */
#include "widgets/filemessages.h"

#include <QDir>

#include <cerrno>

namespace FileMessages {

namespace {

// The system's errors that have no cause of their own, in words.
QString systemError(const FileProblem &problem)
{
    // The errno constants come from <cerrno>. An error of 0 means none was recorded, so it is
    // worded as an unknown cause rather than as a number.
    switch (problem.systemError) {
    case ENOTDIR:
        return QStringLiteral("%1 не е папка").arg(quoted(problem.path));
    case ENOENT:
        return QStringLiteral("папката не съществува");
    case EIO:
        return QStringLiteral("входно-изходна грешка на диска");
    case EFBIG:
        return QStringLiteral("файлът надхвърля допустимия размер");
    // Running out of files for the process and for the whole system read the same.
    case EMFILE:
    case ENFILE:
        return QStringLiteral("отворени са твърде много файлове");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файлът е зает");
    case ENOMEM:
        return QStringLiteral("няма достатъчно памет");
    case EXDEV:
        return QStringLiteral("файлът е на друг диск");
    case 0:
        return QStringLiteral("неизвестна причина");
    default:
        return QStringLiteral("системна грешка номер %1").arg(problem.systemError);
    }
}

QString lockHolder(const FileProblem &problem)
{
    // Without a positive process id from the lock file, only the lock file's path can be named.
    if (problem.processId <= 0)
        return QStringLiteral("в момента файлът се записва от друго копие на програмата (заключен е с файла %1)")
            .arg(quoted(problem.path));
    // The host part is left out when the host is empty, so the sentence reads the same apart from
    // the missing computer name.
    const QString where = problem.host.isEmpty() ? QString()
                                                 : QStringLiteral(" на компютъра „%1“").arg(problem.host);
    // The first arg fills %1 with the process id. The two-argument arg then fills %2 with the host
    // part and both %3 markers with the quoted path.
    return QStringLiteral("в момента файлът се записва от друго копие на програмата (процес %1%2, според файла "
                          "%3). Ако това копие вече не работи, изтрийте файла %3 и опитайте отново")
        .arg(problem.processId)
        .arg(where, quoted(problem.path));
}

} // namespace

QString quoted(const QString &path)
{
    // Converts separators for the platform: on Windows, C:/a/b.pdf becomes „C:\a\b.pdf“.
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(path));
}

QString writtenTo(const QString &path)
{
    return QStringLiteral("Записано в %1.").arg(quoted(path));
}

QString reason(const FileProblem &problem)
{
    switch (problem.cause) {
    case FileCause::None:
        return {};
    case FileCause::Folder:
        return QStringLiteral("на мястото на файла има папка");
    case FileCause::NotRegular:
        return QStringLiteral("това не е обикновен файл, а канал, устройство или друг специален файл");
    case FileCause::TooLarge:
        // Limits of 1048576 bytes or more are shown in whole MB, smaller ones in whole KB, both
        // rounded down. For example, 5242880 gives "5 MB" and 524288 gives "512 KB".
        return QStringLiteral("файлът е твърде голям (допустимият размер е до %1)")
            .arg(problem.sizeLimit >= qint64{1024} * 1024
                     ? QStringLiteral("%1 MB").arg(problem.sizeLimit / (qint64{1024} * 1024))
                     : QStringLiteral("%1 KB").arg(problem.sizeLimit / 1024));
    case FileCause::LinkLoop:
        return QStringLiteral("твърде много символни връзки");
    case FileCause::NoAccess:
        return QStringLiteral("няма достъп до папката %1").arg(quoted(problem.path));
    case FileCause::NoReadPermission:
        return QStringLiteral("няма право за четене на файла");
    case FileCause::NoWritePermission:
        return QStringLiteral("няма право за запис");
    case FileCause::NoSpace:
        return QStringLiteral("няма свободно място на диска");
    case FileCause::ReadOnlyFile:
        return QStringLiteral("файлът е само за четене");
    case FileCause::ReadOnlyFolder:
        return QStringLiteral("папката %1 е само за четене").arg(quoted(problem.path));
    case FileCause::NameTooLong:
        return QStringLiteral("името на файла или пътят до него е твърде дълъг");
    case FileCause::Locked:
        return lockHolder(problem);
    case FileCause::LockUnusable:
        return QStringLiteral("файлът за заключване %1 не може да бъде прочетен или премахнат, или е папка или "
                              "връзка. Той може да е на друг потребител, който записва в момента; ако никое копие "
                              "на програмата не записва, изтрийте го и опитайте отново")
            .arg(quoted(problem.path));
    case FileCause::OwnFile:
        return QStringLiteral("това е файл, който програмата пази (архивът, негово резервно копие, файл за "
                              "заключване или временен файл), и не може да бъде заменен; изберете друго име");
    case FileCause::System:
        return systemError(problem);
    }
    // Reached only for a cause value outside the listed enumerators, which is then worded from its
    // system error.
    return systemError(problem);
}

} // namespace FileMessages
