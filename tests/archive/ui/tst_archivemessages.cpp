/*
 * Checks that ArchiveMessages and FileMessages turn each FileProblem cause and each failed store
 * step into whole Bulgarian sentences. Data rows pair a Cause and an errno value with the expected
 * wording. FileMessages::reason must match it exactly, and the storeFailed text only has to
 * contain it. Neither storeFailed nor loadFailed may leave Latin letters outside quoted paths.
 * Expected texts use forward slashes and go through shown(), so one table holds on every platform.
 * Further slots fix how each store step frames the reason, how a lock holder is named and the
 * notices after a successful store.
 */
#include "archive/ui/archivemessages.h"
#include "widgets/filemessages.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <cerrno>

using Cause = ArchiveDocument::Cause;
using Step = ArchiveDocument::Step;

namespace {

// The one path every problem and message here is built for; rows that quote a folder or lock also
// use it, so the expected texts quote this same path.
const QString archive = QStringLiteral("/home/u/Smetka/Archiv.txt");

// The expected text as this platform shows it: paths with its own separators.
QString shown(QString text)
{
    // Only the folder prefix is converted, so sibling files such as "/home/u/Smetka/Archiv.bak"
    // become native too, while the quotes and words around them stay as they are; on Unix the text
    // comes back unchanged.
    return text.replace(QStringLiteral("/home/u/Smetka/"), QDir::toNativeSeparators(QStringLiteral("/home/u/Smetka/")));
}

// Builds a StoreResult that stopped at the given step, with the problem's size limit always set to
// maximumFileSize, which is the limit the TooLarge wording quotes.
ArchiveDocument::StoreResult failed(Step step, Cause cause, int error = 0, const QString &path = archive)
{
    ArchiveDocument::StoreResult result;
    result.failedStep = step;
    // Same field order as the problems built directly in everyCauseInBulgarian: cause, path,
    // errno, size limit.
    result.problem = {cause, path, error, ArchiveDocument::maximumFileSize};
    return result;
}

// Latin letters other than the "MB" of sizes: a fragment of the system's English texts.
bool hasEnglish(const QString &text)
{
    QString withoutPaths = text;
    // Quoted paths are removed first, because a path is made of Latin letters; "[^“]*" stops at
    // the first closing quote, so two quoted paths in one text are removed one by one.
    withoutPaths.remove(QRegularExpression(QStringLiteral("„[^“]*“")));
    withoutPaths.remove(QStringLiteral("MB"));
    // Only ASCII letters count; Cyrillic falls outside A-Za-z. For example, "файлът е твърде голям
    // (допустимият размер е до 256 MB)" has nothing left once "MB" is removed.
    return withoutPaths.contains(QRegularExpression(QStringLiteral("[A-Za-z]")));
}

} // namespace

class ArchiveMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyCauseInBulgarian_data();
    void everyCauseInBulgarian();
    void messageOfEachStep_data();
    void messageOfEachStep();
    void lockHolderIsNamed();
    void backupNotices();
};

// One row per Cause. Cause::System appears four times, because for it the errno value picks the
// wording: ENOTDIR, EIO and EFBIG each have their own, and EDOM stands for every other number.
void ArchiveMessagesTest::everyCauseInBulgarian_data()
{
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("words");
    QTest::newRow("folder") << Cause::Folder << 0 << "на мястото на файла има папка";
    QTest::newRow("pipe or device") << Cause::NotRegular << 0
                                    << "това не е обикновен файл, а канал, устройство или друг специален файл";
    QTest::newRow("too large") << Cause::TooLarge << 0 << "файлът е твърде голям (допустимият размер е до 256 MB)";
    QTest::newRow("link loop") << Cause::LinkLoop << ELOOP << "твърде много символни връзки";
    // The wording names a folder, yet the row passes the archive's path, so the text quotes
    // whatever path the problem carries.
    QTest::newRow("no access to the folder") << Cause::NoAccess << EACCES << "няма достъп до папката „/home/u/Smetka/Archiv.txt“";
    QTest::newRow("no permission to read") << Cause::NoReadPermission << EACCES << "няма право за четене на файла";
    QTest::newRow("no permission to write") << Cause::NoWritePermission << EACCES << "няма право за запис";
    QTest::newRow("name too long") << Cause::NameTooLong << ENAMETOOLONG << "името на файла или пътят до него е твърде дълъг";
    QTest::newRow("own file") << Cause::OwnFile << 0
                              << "това е файл, който програмата пази (архивът, негово резервно копие, файл за "
                                 "заключване или временен файл), и не може да бъде заменен; изберете друго име";
    QTest::newRow("unusable lock") << Cause::LockUnusable << EACCES
                                   << "файлът за заключване „/home/u/Smetka/Archiv.txt“ не може да бъде прочетен или "
                                      "премахнат, или е папка или връзка. Той може да е на друг потребител, който "
                                      "записва в момента; ако никое копие на програмата не записва, изтрийте го и "
                                      "опитайте отново";
    QTest::newRow("no space") << Cause::NoSpace << ENOSPC << "няма свободно място на диска";
    QTest::newRow("read-only file") << Cause::ReadOnlyFile << 0 << "файлът е само за четене";
    QTest::newRow("read-only folder") << Cause::ReadOnlyFolder << EROFS
                                      << "папката „/home/u/Smetka/Archiv.txt“ е само за четене";
    QTest::newRow("locked, lock being written") << Cause::Locked << 0
                                                << "в момента файлът се записва от друго копие на програмата (заключен е "
                                                   "с файла „/home/u/Smetka/Archiv.txt“)";
    QTest::newRow("not a folder") << Cause::System << ENOTDIR << "„/home/u/Smetka/Archiv.txt“ не е папка";
    QTest::newRow("input/output error") << Cause::System << EIO << "входно-изходна грешка на диска";
    QTest::newRow("file size limit") << Cause::System << EFBIG << "файлът надхвърля допустимия размер";
    // The fallback prints the errno number itself, which differs between platforms, so the
    // expected text is built with arg(EDOM) instead of a literal number.
    QTest::newRow("any other") << Cause::System << EDOM << QStringLiteral("системна грешка номер %1").arg(EDOM);
}

void ArchiveMessagesTest::everyCauseInBulgarian()
{
    QFETCH(Cause, cause);
    QFETCH(int, error);
    QFETCH(QString, words);
    // The reason alone must match word for word, with the path in native separators.
    const QString reason = FileMessages::reason({cause, archive, error, ArchiveDocument::maximumFileSize});
    QCOMPARE(reason, shown(words));
    // Inside a store message only containment is checked, since the sentence around the reason
    // depends on the step; messageOfEachStep fixes those frames.
    const QString message = ArchiveMessages::storeFailed(archive, failed(Step::Writing, cause, error));
    QVERIFY2(message.contains(shown(words)), qPrintable(message));
    QVERIFY2(!hasEnglish(message), qPrintable(message));
    QVERIFY2(!hasEnglish(ArchiveMessages::loadFailed(archive, {cause, archive, error, ArchiveDocument::maximumFileSize})),
             qPrintable(message));
}

// The expected texts show each step's frame. At UnreadableAtLoading the reason sits in parentheses
// and the reader is told to reopen the window. At Checking and BackingUp it follows a colon. At
// Writing it is followed by a paragraph saying the text stays and the store can be tried again.
void ArchiveMessagesTest::messageOfEachStep_data()
{
    QTest::addColumn<ArchiveDocument::StoreResult>("result");
    QTest::addColumn<QString>("message");
    QTest::newRow("unreadable when the window opened")
        << failed(Step::UnreadableAtLoading, Cause::Folder)
        << "Архивът не е записан: файлът „/home/u/Smetka/Archiv.txt“ не можа да бъде прочетен при отварянето на "
           "прозореца (на мястото на файла има папка), а съдържанието му не е показано, затова не се презаписва.\n\n"
           "Затворете прозореца и го отворете отново, когато файлът може да бъде прочетен.";
    QTest::newRow("unreadable when checked")
        << failed(Step::Checking, Cause::NoAccess, EACCES)
        << "Архивът не е записан: файлът „/home/u/Smetka/Archiv.txt“ не може да бъде прочетен, "
           "за да се провери дали е бил променян: няма достъп до папката „/home/u/Smetka/Archiv.txt“.";
    // At BackingUp the message names both files: the archive whose previous content could not be
    // kept, and backupPath, where it was to be kept.
    ArchiveDocument::StoreResult backup = failed(Step::BackingUp, Cause::NoSpace, ENOSPC);
    backup.backupPath = QStringLiteral("/home/u/Smetka/Archiv.bak");
    QTest::newRow("backup") << backup
                            << "Архивът не е записан: предишното съдържание на файла „/home/u/Smetka/Archiv.txt“ "
                               "не може да бъде запазено във файла „/home/u/Smetka/Archiv.bak“: "
                               "няма свободно място на диска.";
    QTest::newRow("write") << failed(Step::Writing, Cause::ReadOnlyFile)
                           << "Архивът не може да бъде записан във файла „/home/u/Smetka/Archiv.txt“: "
                              "файлът е само за четене.\n\n"
                              "Текстът остава в прозореца и записът може да бъде опитан отново.";
    // A write that failed after a backup of a file changed meanwhile: the changed-meanwhile
    // sentence follows the retry line after a single newline, not a blank line.
    ArchiveDocument::StoreResult afterBackup = failed(Step::Writing, Cause::NoSpace, ENOSPC);
    afterBackup.backedUp = true;
    afterBackup.changedMeanwhile = true;
    afterBackup.backupPath = QStringLiteral("/home/u/Smetka/Archiv.bak");
    QTest::newRow("write after a backup")
        << afterBackup
        << "Архивът не може да бъде записан във файла „/home/u/Smetka/Archiv.txt“: няма свободно място на диска.\n\n"
           "Текстът остава в прозореца и записът може да бъде опитан отново.\n"
           "Файлът „/home/u/Smetka/Archiv.txt“ е бил променен, след като прозорецът го прочете (може би от друго "
           "копие на програмата). Предишното му съдържание е запазено във файла „/home/u/Smetka/Archiv.bak“.";
}

void ArchiveMessagesTest::messageOfEachStep()
{
    QFETCH(ArchiveDocument::StoreResult, result);
    QFETCH(QString, message);
    QCOMPARE(ArchiveMessages::storeFailed(archive, result), shown(message));
}

// With processId and host filled in, the Locked reason names the process and computer and quotes
// the lock file twice. The Locked row above has neither, and its text only names the lock file.
void ArchiveMessagesTest::lockHolderIsNamed()
{
    FileProblem locked(Cause::Locked, QStringLiteral("/home/u/Smetka/Archiv.txt.lock"));
    locked.processId = 4321;
    locked.host = QStringLiteral("kuhnya");
    QCOMPARE(FileMessages::reason(locked),
             shown(QStringLiteral("в момента файлът се записва от друго копие на програмата (процес 4321 на компютъра "
                                  "„kuhnya“, според файла „/home/u/Smetka/Archiv.txt.lock“). Ако това копие вече не "
                                  "работи, изтрийте файла „/home/u/Smetka/Archiv.txt.lock“ и опитайте отново")));
}

// Three notices after a successful store, chosen by flags. backedUp alone reports text the window
// did not show, recoded reports the encoding change, and changedMeanwhile reports a change by
// someone else. Each one ends with the same sentence naming backupPath.
void ArchiveMessagesTest::backupNotices()
{
    ArchiveDocument::StoreResult result;
    result.ok = true;
    result.backedUp = true;
    result.backupPath = QStringLiteral("/home/u/Smetka/Archiv.1.bak");
    QCOMPARE(ArchiveMessages::backupNotice(archive, result),
             shown(QStringLiteral("Файлът „/home/u/Smetka/Archiv.txt“ съдържаше и текст, който прозорецът не показа. "
                            "Предишното му съдържание е запазено във файла „/home/u/Smetka/Archiv.1.bak“.")));
    result.recoded = true;
    QCOMPARE(ArchiveMessages::backupNotice(archive, result),
             shown(QStringLiteral("Файлът „/home/u/Smetka/Archiv.txt“ беше в кодировка UTF-8 и вече е записан в "
                                  "Windows-1251, кодировката на архива. Предишното му съдържание е запазено във файла "
                                  "„/home/u/Smetka/Archiv.1.bak“.")));
    // recoded is cleared so that changedMeanwhile alone decides the third text.
    result.recoded = false;
    result.changedMeanwhile = true;
    QCOMPARE(ArchiveMessages::backupNotice(archive, result),
             shown(QStringLiteral("Файлът „/home/u/Smetka/Archiv.txt“ е бил променен, след като прозорецът го прочете "
                            "(може би от друго копие на програмата). "
                            "Предишното му съдържание е запазено във файла „/home/u/Smetka/Archiv.1.bak“.")));
    // loadFailed adds a second paragraph saying the archive is shown empty and will not be written
    // over this file.
    QCOMPARE(ArchiveMessages::loadFailed(archive, {Cause::TooLarge, archive, 0, ArchiveDocument::maximumFileSize}),
             shown(QStringLiteral("Файлът „/home/u/Smetka/Archiv.txt“ не може да бъде прочетен: файлът е твърде голям "
                            "(допустимият размер е до 256 MB).\n\n"
                            "Архивът е показан празен и няма да бъде записан върху този файл.")));
}

// The message texts need no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(ArchiveMessagesTest)
#include "tst_archivemessages.moc"
