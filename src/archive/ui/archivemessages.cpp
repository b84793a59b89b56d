/*
 * Builds the Bulgarian texts the archive window shows when the archive cannot be read or stored,
 * when a store kept a backup, and when closing would drop unstored text. Paths are shown with the
 * platform's separators, and every reason comes from FileMessages::reason. storeFailed and
 * backupNotice choose their wording from the step, flags and backup path that a StoreResult
 * carries.
 */
#include "archive/ui/archivemessages.h"

#include "widgets/filemessages.h"

#include <QDir>

namespace ArchiveMessages {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString reason(const ArchiveDocument::Problem &problem)
{
    return FileMessages::reason(problem);
}

} // namespace

QString loadFailed(const QString &archivePath, const ArchiveDocument::Problem &problem)
{
    return QStringLiteral("Файлът „%1“ не може да бъде прочетен: %2.\n\n"
                          "Архивът е показан празен и няма да бъде записан върху този файл.")
        .arg(shown(archivePath), reason(problem));
}

QString storeFailed(const QString &archivePath, const ArchiveDocument::StoreResult &result)
{
    const QString file = shown(archivePath);
    // A failure before anything is written gets its own sentence and returns at once. Writing and
    // None fall through to the general text, which says the text can be stored again.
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
    // A write that failed after the old file was backed up adds the backup notice, so the user
    // learns where the previous content went.
    if (result.backedUp)
        text += QStringLiteral("\n") + backupNotice(archivePath, result);
    return text;
}

QString backupNotice(const QString &archivePath, const ArchiveDocument::StoreResult &result)
{
    // Recoding is checked first: a file found in UTF-8 is reported by its encoding, whatever
    // changedMeanwhile holds.
    if (result.recoded)
        return QStringLiteral("Файлът „%1“ беше в кодировка UTF-8 и вече е записан в Windows-1251, кодировката на "
                              "архива. Предишното му съдържание е запазено във файла „%2“.")
            .arg(shown(archivePath), shown(result.backupPath));
    const QString why = result.changedMeanwhile
                            ? QStringLiteral("Файлът „%1“ е бил променен, след като прозорецът го прочете "
                                             "(може би от друго копие на програмата).")
                            : QStringLiteral("Файлът „%1“ съдържаше и текст, който прозорецът не показа.");
    // The first sentence takes the archive path and the second the backup path, each filled in by
    // its own arg call.
    return why.arg(shown(archivePath))
           + QStringLiteral(" Предишното му съдържание е запазено във файла „%1“.").arg(shown(result.backupPath));
}

QString closeUnstored()
{
    return QStringLiteral("Добавеният текст не е записан в архива. Да се затвори ли прозорецът без него?");
}

QString closeWhileWaiting()
{
    return QStringLiteral("Архивът още не е записан: чака другото копие на програмата да освободи файла. "
                          "Да се затвори ли прозорецът без записване?");
}

} // namespace ArchiveMessages
