/*
 * Turns the values the list of homes reports into Bulgarian sentences for the window of homes. The
 * messages about the whole file pass one fixed noun to KeptListMessages, which holds the wording
 * every kept list shares. homeListMerged adds to the backup sentence the homes kept from the other
 * copy and those this copy replaced. homeProblem and folderState word each cause of a row or a
 * folder here, showing rows counted from 1.
 */
#include "homes/ui/homemessages.h"

#include "widgets/keptlistmessages.h"

namespace HomeMessages {

namespace {

// The list's noun in the sentences every kept list says.
const QString noun = QStringLiteral("обектите");

} // namespace

QString homeListUnreadable(const QString &path, const FileProblem &problem)
{
    return KeptListMessages::unreadable(noun, path, problem);
}

QString homeListNotStored(const QString &path, const Homes::HomeListDocument::StoreResult &result)
{
    return KeptListMessages::notStored(noun, path, result);
}

QString homeListSupersededDropped(const QString &backupPath)
{
    // The reason given for the dropped lines is a repeated name or folder.
    return KeptListMessages::supersededDropped(noun, QStringLiteral("повторено име или папка"), backupPath);
}

QString homeListBackedUp(const QString &backupPath)
{
    return KeptListMessages::backedUp(noun, backupPath);
}

QString homeListMerged(const QString &backupPath, const QStringList &othersKept, const QStringList &replaced)
{
    // The result starts from the backup sentence, and each further part is appended only when it
    // has names, so with both lists empty it equals homeListBackedUp.
    QString text = homeListBackedUp(backupPath);
    if (!othersKept.isEmpty())
        text += KeptListMessages::othersKept(QStringLiteral("Обектите"), QStringLiteral("премахнати"),
                                             othersKept.join(QStringLiteral(", ")));
    if (!replaced.isEmpty()) {
        QStringList names;
        for (const QString &name : replaced)
            names << QStringLiteral("„%1“").arg(name);
        // One replaced name takes the singular sentence, and two or more take the plural.
        text += KeptListMessages::bothChanged((replaced.size() == 1 ? QStringLiteral("Обектът %1 е променен")
                                                                    : QStringLiteral("Обектите %1 са променени"))
                                                  .arg(names.join(QStringLiteral(", "))));
    }
    return text;
}

QString homeListReformatted(const QString &backupPath)
{
    return KeptListMessages::reformatted(noun, backupPath);
}

QString homeListRecoded(const QString &backupPath)
{
    return KeptListMessages::recoded(noun, backupPath);
}

QString homeProblem(const Homes::HomeProblem &problem)
{
    // problem.row counts from 0, so row 0 is shown as "Ред 1".
    QString row = QStringLiteral("Ред %1: ").arg(problem.row + 1);
    switch (problem.cause) {
    case Homes::HomeCause::NameMissing:
        return row + QStringLiteral("името липсва.");
    case Homes::HomeCause::NameTooLong:
        return row + QStringLiteral("името е по-дълго от %1 знака.").arg(Homes::longestName);
    case Homes::HomeCause::NameSeparator:
        return row + QStringLiteral("името не може да съдържа „;“.");
    case Homes::HomeCause::NameComment:
        return row + QStringLiteral("името не може да започва с „#“.");
    case Homes::HomeCause::SameName:
        // otherRow counts from 0 as well and is shifted by one in the same way.
        return row + QStringLiteral("името е същото като на ред %1.").arg(problem.otherRow + 1);
    case Homes::HomeCause::FolderOutside:
        return row + QStringLiteral("папката е извън папката с данните.");
    case Homes::HomeCause::FolderSeparator:
        return row + QStringLiteral("папката не може да съдържа „;“.");
    case Homes::HomeCause::SameFolder:
        return row + QStringLiteral("папката е същата като на ред %1.").arg(problem.otherRow + 1);
    case Homes::HomeCause::FolderDevice:
        return row + QStringLiteral("в папката има име, запазено в Windows за устройство (като CON, NUL или COM1).");
    case Homes::HomeCause::SameFolderOnDisk:
        // A negative otherRow means the folder leads to the data folder itself and not to another
        // row's folder.
        return problem.otherRow < 0
                   ? row + QStringLiteral("папката е връзка към папката с данните; всеки обект има своя папка.")
                   : row + QStringLiteral("папката е връзка към папката на ред %1; всеки обект има своя папка.")
                               .arg(problem.otherRow + 1);
    case Homes::HomeCause::DetailSeparator:
        return row + QStringLiteral("ИТН и клиентският номер не могат да съдържат „;“.");
    }
    // A cause value outside the cases above gets only the row prefix.
    return row;
}

QString folderState(const QString &name, const Homes::FolderState &state)
{
    const QString home = QStringLiteral("„%1“: ").arg(name);
    switch (state.cause) {
    // None falls through to the empty string below, which the table takes as nothing to say about
    // the folder.
    case Homes::FolderCause::None:
        break;
    case Homes::FolderCause::Missing:
        // A missing folder is not an error: the sentence says it will be made at the first write.
        return home + QStringLiteral("папката %1 още я няма; ще бъде създадена при първото записване в нея.")
                          .arg(state.path);
    case Homes::FolderCause::NotAFolder:
        return home + QStringLiteral("на мястото на папката %1 има нещо, което не е папка; сметките и цените "
                                     "на обекта не могат да бъдат записани.")
                          .arg(state.path);
    case Homes::FolderCause::Unreadable:
        return home + QStringLiteral("няма право за четене на %1.").arg(state.path);
    case Homes::FolderCause::DeviceName:
        return home + QStringLiteral("в папката %1 има име, запазено в Windows за устройство (като CON, NUL или "
                                     "COM1); сметките и цените на обекта не могат да бъдат записани.")
                          .arg(state.path);
    case Homes::FolderCause::FileNotRegular:
        // Unlike the other causes, this names a file within the home and says it is skipped when
        // read.
        return home + QStringLiteral("%1 не е обикновен файл и няма да бъде прочетен.").arg(state.path);
    }
    return {};
}

QString dataFolderShown()
{
    // Stands in the folder column for the data folder's own home, whose folder is ".".
    return QStringLiteral("(папката с данните)");
}

} // namespace HomeMessages
