/*
 * Builds the Bulgarian sentences the kept lists share, each by filling a fixed template with the
 * list's noun, quoted paths and reasons from FileMessages. The noun is used as given inside a
 * sentence and through capitalised() where it opens one. othersKept() and bothChanged() begin with
 * a space because they are appended after backedUp()'s sentence.
 */
#include "widgets/keptlistmessages.h"

#include "widgets/filemessages.h"

namespace KeptListMessages {

namespace {

// The noun at the start of a sentence: "Цените".
QString capitalised(const QString &noun)
{
    // Upper-cases only the first character: "цените" becomes "Цените"; an empty noun stays empty.
    return noun.left(1).toUpper() + noun.mid(1);
}

} // namespace

QString unreadable(const QString &noun, const QString &path, const FileProblem &problem)
{
    // The multi-argument arg() fills %1 to %4 in one pass, so a path or reason that contains "%"
    // is not substituted again.
    return QStringLiteral("%1 в %2 не могат да бъдат прочетени: %3. Файлът остава непроменен и "
                          "%4 не могат да бъдат записани, докато това не се поправи.")
        .arg(capitalised(noun), FileMessages::quoted(path), FileMessages::reason(problem), noun);
}

QString notStored(const QString &noun, const QString &path, const KeptFile::StoreResult &result)
{
    // A file that could not be read when opened gets its own wording, since the store would not
    // overwrite it; every other failed step shares the sentence below.
    if (result.failedStep == KeptFile::Step::UnreadableAtLoading)
        return QStringLiteral("%1 не са записани: файлът %2 не можа да бъде прочетен при отварянето (%3), "
                              "затова не се презаписва.")
            .arg(capitalised(noun), FileMessages::quoted(path), FileMessages::reason(result.problem));
    return QStringLiteral("%1 не са записани във файла %2: %3. Файлът е такъв, какъвто беше.")
        .arg(capitalised(noun), FileMessages::quoted(path), FileMessages::reason(result.problem));
}

QString backedUp(const QString &noun, const QString &backupPath)
{
    return QStringLiteral("Файлът с %1 е бил променен, след като беше прочетен. Предишното му "
                          "съдържание е запазено във файла %2.")
        .arg(noun, FileMessages::quoted(backupPath));
}

QString othersKept(const QString &rows, const QString &removed, const QString &listed)
{
    return QStringLiteral(" %1, които другото копие междувременно записа, а тук не са променени (или са "
                          "%2 тук, но там са променени), са запазени в неговия вид: %3.")
        .arg(rows, removed, listed);
}

QString bothChanged(const QString &lead)
{
    // The lead comes first so it names the rows; the leading space separates it from the sentence
    // before.
    return u' ' + lead
           + QStringLiteral(" и в двете копия: записани са вашите промени, а тези на другото копие са само в "
                            "запазеното предишно съдържание.");
}

QString supersededDropped(const QString &noun, const QString &repeated, const QString &backupPath)
{
    return QStringLiteral("Редовете с %1, които не важат, отпаднаха от файла с %2. Предишното му "
                          "съдържание е запазено във файла %3.")
        .arg(repeated, noun, FileMessages::quoted(backupPath));
}

QString reformatted(const QString &noun, const QString &backupPath)
{
    return QStringLiteral("Файлът с %1 беше писан на ръка в друг вид и вече е записан във вида на програмата. "
                          "Файлът, какъвто беше, е запазен като %2.")
        .arg(noun, FileMessages::quoted(backupPath));
}

QString recoded(const QString &noun, const QString &backupPath)
{
    return QStringLiteral("Редове от файла с %1 бяха в кодировка Windows-1251 и вече са записани в UTF-8. "
                          "Файлът, какъвто беше, е запазен като %2.")
        .arg(noun, FileMessages::quoted(backupPath));
}

} // namespace KeptListMessages
