#include "archive/ui/archivemessages.h"

#include <QDir>

#include <cerrno>

namespace ArchiveMessages {

namespace {

using Cause = ArchiveDocument::Cause;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The system's errors that have no cause of their own, in words.
QString systemError(const ArchiveDocument::Problem &problem)
{
    switch (problem.systemError) {
    case ENOTDIR:
        return QStringLiteral("„%1“ не е папка").arg(shown(problem.path));
    case ENOENT:
        return QStringLiteral("папката не съществува");
    case EIO:
        return QStringLiteral("входно-изходна грешка на диска");
    case EFBIG:
        return QStringLiteral("файлът надхвърля допустимия размер");
    case ENAMETOOLONG:
        return QStringLiteral("пътят до файла е твърде дълъг");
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

} // namespace

QString reason(const ArchiveDocument::Problem &problem)
{
    switch (problem.cause) {
    case Cause::None:
        return {};
    case Cause::Folder:
        return QStringLiteral("на мястото на файла има папка");
    case Cause::NotRegular:
        return QStringLiteral("това не е обикновен файл, а канал, устройство или друг специален файл");
    case Cause::TooLarge:
        return QStringLiteral("файлът е твърде голям (архивът може да бъде до %1 MB)")
            .arg(ArchiveDocument::maximumFileSize / (qint64{1024} * 1024));
    case Cause::LinkLoop:
        return QStringLiteral("твърде много символни връзки");
    case Cause::NoAccess:
        return QStringLiteral("няма права за достъп");
    case Cause::NoSpace:
        return QStringLiteral("няма свободно място на диска");
    case Cause::ReadOnlyFile:
        return QStringLiteral("файлът е само за четене");
    case Cause::ReadOnlyFolder:
        return QStringLiteral("папката „%1“ е само за четене").arg(shown(problem.path));
    case Cause::Locked:
        return QStringLiteral("в момента файлът се записва от друго копие на програмата");
    case Cause::System:
        return systemError(problem);
    }
    return systemError(problem);
}

QString loadFailed(const QString &archivePath, const ArchiveDocument::Problem &problem)
{
    return QStringLiteral("Файлът „%1“ не може да бъде прочетен: %2.\n\n"
                          "Архивът е показан празен и няма да бъде записан върху този файл.")
        .arg(shown(archivePath), reason(problem));
}

QString storeFailed(const QString &archivePath, const ArchiveDocument::StoreResult &result)
{
    const QString file = shown(archivePath);
    switch (result.failedStep) {
    case ArchiveDocument::Step::UnreadableAtLoading:
        return QStringLiteral("Архивът не е записан: файлът „%1“ не можа да бъде прочетен при отварянето на "
                              "прозореца (%2), а съдържанието му не е показано, затова не се презаписва.\n\n"
                              "Затворете прозореца и го отворете отново, когато файлът може да бъде прочетен.")
            .arg(file, reason(result.problem));
    case ArchiveDocument::Step::Checking:
        return QStringLiteral("Архивът не е записан: файлът „%1“ не може да бъде прочетен, "
                              "за да се провери дали е бил променян: %2.")
            .arg(file, reason(result.problem));
    case ArchiveDocument::Step::BackingUp:
        return QStringLiteral("Архивът не е записан: предишното съдържание на файла „%1“ "
                              "не може да бъде запазено във файла „%2“: %3.")
            .arg(file, shown(result.backupPath), reason(result.problem));
    case ArchiveDocument::Step::Writing:
    case ArchiveDocument::Step::None:
        break;
    }
    QString text = QStringLiteral("Архивът не може да бъде записан във файла „%1“: %2.\n\n"
                                  "Текстът остава в прозореца и записът може да бъде опитан отново.")
                       .arg(file, reason(result.problem));
    if (result.backedUp)
        text += QStringLiteral("\n") + backupNotice(archivePath, result);
    return text;
}

QString backupNotice(const QString &archivePath, const ArchiveDocument::StoreResult &result)
{
    const QString why = result.changedMeanwhile
                            ? QStringLiteral("Файлът „%1“ е бил променен, след като прозорецът го прочете "
                                             "(може би от друго копие на програмата).")
                            : QStringLiteral("Файлът „%1“ съдържаше и текст, който прозорецът не показа.");
    return why.arg(shown(archivePath))
           + QStringLiteral(" Предишното му съдържание е запазено във файла „%1“.").arg(shown(result.backupPath));
}

} // namespace ArchiveMessages
