// The help's list of messages quotes each message word for word: every message is made here as
// the windows make it, with "…" for a name, a path or a cause, and looked for in the help. Numbers
// and dates stand as "…" on both sides, so the help may give an example where the message has one.

#include "archive/ui/archivemessages.h"
#include "help/rtfreader.h"
#include "history/ui/historymessages.h"
#include "homes/ui/homemessages.h"
#include "invoice/ui/invoicemessages.h"
#include "widgets/filemessages.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

using Invoice::CheckCause;
using Invoice::Reading;
using Invoice::RowCause;
using Homes::FolderCause;
using Homes::HomeCause;

namespace {

// A data-driven QTest case checks that the help quotes the program's messages.
// helpQuotesTheMessage_data builds one row per message by calling the message builders with "…" in
// place of each name and path, and trims a message made of several parts down to the piece the
// help quotes on its own. helpQuotesTheMessage then normalises both the row and the help's plain
// text, and looks for the one inside the other. The helpers above the class build the argument
// structs those builders take, fixing every field the wording depends on. The help is read and
// normalised once, when the first row runs, and all rows share it.
const QString blank = QStringLiteral("…");

// A cause worded as every window words it, blanked out of the message.
const FileProblem noWrite(FileCause::NoWritePermission, blank);

QString helpText()
{
    // The macro is pasted in front of the literal, so the help is read from the source tree rather
    // than from a built resource.
    QFile file(QStringLiteral(SMETKA_SOURCE_DIR "/src/resources/Ruvek.RTF"));
    // An empty help makes the "Съобщения" check below fail for every row. That gives one clear
    // cause instead of a wall of "not in the help" lines.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QTextDocument document;
    // The plain text, not the RTF markup, is what gets compared. Paragraph breaks in it are folded
    // into single blanks by normalised.
    Rtf::read(file.readAll(), &document);
    return document.toPlainText();
}

// Digits (with the points, commas and blanks between them) as one "…", every run of blanks as
// one blank.
QString normalised(QString text)
{
    // The match must start and end with a digit. "01.07.2026" and "4 194 304" each become one "…",
    // while the full stop ending a sentence such as "row 2." stays, giving "row ….". No-break
    // spaces count as part of a number because they can group its digits.
    static const QRegularExpression number(QStringLiteral("\\d(?:[\\d.,\\x{00a0} ]*\\d)?"));
    // This pattern folds line breaks from the help's paragraphs into single blanks, so that a
    // wrapped quote can still match.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    text.replace(number, blank);
    text.replace(blanks, QStringLiteral(" "));
    // Trimming drops blanks at either end. A piece that ends in ": " is therefore looked for as
    // ending in ":".
    return text.trimmed();
}

// The default problem is noWrite, whose reason text row() replaces with "…". The backup path is
// "…" too, so every store-failure message carries only blanks where the help has them.
KeptFile::StoreResult failedAt(KeptFile::Step step, FileProblem problem = noWrite)
{
    KeptFile::StoreResult result;
    result.failedStep = step;
    result.problem = std::move(problem);
    result.backupPath = blank;
    return result;
}

// The two flags pick which notice backupNotice words. The backup itself always counts as made, at
// path "…".
KeptFile::StoreResult backedUp(bool changedMeanwhile, bool recoded)
{
    KeptFile::StoreResult result;
    result.ok = true;
    result.backedUp = true;
    result.backupPath = blank;
    result.changedMeanwhile = changedMeanwhile;
    result.recoded = recoded;
    return result;
}

// The zone is always Day. The typed text "29.02.2025" normalises to "…" like any date. The date
// stays null unless a case needs one; for NoPriceOnFirstDay the three rows differ only in date, so
// the date alone picks the wording that is checked.
Invoice::CheckProblem problem(CheckCause cause, Reading reading = Reading::Old, QDate date = {})
{
    Invoice::CheckProblem problem;
    problem.cause = cause;
    problem.zone = Money::Zone::Day;
    problem.reading = reading;
    problem.date = date;
    problem.typed = QStringLiteral("29.02.2025");
    return problem;
}

// Row 2, other row 0 and other component 0 normalise to "…", so only the cause and the given
// component affect the text.
QString rowProblem(RowCause cause, qsizetype component)
{
    Invoice::RowProblem problem;
    problem.cause = cause;
    problem.row = 2;
    problem.otherRow = 0;
    problem.component = component;
    problem.otherComponent = 0;
    return InvoiceMessages::rowProblem(problem);
}

// Row 2 is fixed. otherRow is passed as -1 for causes that name no second row and 0 for those that
// do.
QString homeProblem(HomeCause cause, qsizetype otherRow)
{
    return HomeMessages::homeProblem({cause, 2, otherRow});
}

// What follows a message's first `from`: the part the help quotes on its own.
QString after(const QString &text, const QString &from)
{
    // Example: after("A. B. C", ". ") gives "B. C". When `from` is absent the whole text is
    // returned, so the row checks the full message and fails if the help quotes only a piece of
    // it.
    const qsizetype at = text.indexOf(from);
    return at < 0 ? text : text.mid(at + from.size());
}

} // namespace

// QTest calls helpQuotesTheMessage once for each row added by helpQuotesTheMessage_data.
class HelpMessagesTest : public QObject
{
    Q_OBJECT

private slots:
    void helpQuotesTheMessage_data();
    void helpQuotesTheMessage();
};

void HelpMessagesTest::helpQuotesTheMessage_data()
{
    QTest::addColumn<QString>("message");
    // This is the cause text the messages embed for noWrite. Replacing it with "…" in every row
    // matches the help, which writes a cause as "…".
    const QString reason = FileMessages::reason(noWrite);
    // The text is taken by value so that replace can change it in place before it becomes the row.
    const auto row = [&](const char *name, QString text) {
        QTest::newRow(name) << text.replace(reason, blank);
    };
    // One fixed date serves wherever a builder needs a date. Its digits normalise to "…" like any
    // date.
    const QDate day(2026, 7, 1);

    row("archive unreadable", ArchiveMessages::loadFailed(blank, noWrite));
    row("archive unreadable at loading", ArchiveMessages::storeFailed(blank, failedAt(KeptFile::Step::UnreadableAtLoading)));
    row("archive not checked", ArchiveMessages::storeFailed(blank, failedAt(KeptFile::Step::Checking)));
    row("archive not backed up", ArchiveMessages::storeFailed(blank, failedAt(KeptFile::Step::BackingUp)));
    row("archive not written", ArchiveMessages::storeFailed(blank, failedAt(KeptFile::Step::Writing)));
    row("archive changed meanwhile", ArchiveMessages::backupNotice(blank, backedUp(true, false)));
    // The help quotes the other two causes by their first sentence, the backup's following.
    row("archive held text not shown", ArchiveMessages::backupNotice(blank, backedUp(false, false)).section(u'.', 0, 0) + u'.');
    row("archive recoded", ArchiveMessages::backupNotice(blank, backedUp(false, true)).section(u'.', 0, 0) + u'.');
    row("archive close unstored", ArchiveMessages::closeUnstored());
    row("archive close while waiting", ArchiveMessages::closeWhileWaiting());

    row("history unreadable", HistoryMessages::readFailed(blank, noWrite));
    row("history read as UTF-8", HistoryMessages::readAsUtf8());
    row("export failed", HistoryMessages::exportFailed(blank, noWrite));
    row("written to", FileMessages::writtenTo(blank));
    // The help names the missing value generically, so the value's own wording is blanked as well.
    row("next bill lacks", HistoryMessages::nextBillLacks({History::Value::DayNew}).replace(
                               QStringLiteral("новото дневно показание"), blank));
    row("next bill prices from the list", HistoryMessages::nextBillPrices({day, day, true, true}));
    row("next bill prices from the archive", HistoryMessages::nextBillPrices({{}, day, false, false}));
    row("next bill without a bill", HistoryMessages::noBillToStartFrom());

    row("price list unreadable", InvoiceMessages::priceListUnreadable(blank, noWrite));
    row("prices unreadable at loading",
        InvoiceMessages::priceListNotStored(blank, failedAt(KeptFile::Step::UnreadableAtLoading)));
    row("prices not written", InvoiceMessages::priceListNotStored(blank, failedAt(KeptFile::Step::Writing)));
    // The size 4 * 1024 * 1024 = 4194304 also ends up as "…". The help may therefore give any
    // number in its place.
    row("prices too large",
        InvoiceMessages::priceListNotStored(
            blank, failedAt(KeptFile::Step::Writing, FileProblem(FileCause::TooLarge, blank, 0, 4 * 1024 * 1024))));
    row("prices backed up", InvoiceMessages::priceListBackedUp(blank));
    // The merged message starts with the backed-up notice, which is its own row. Cutting it off
    // leaves the sentence this row checks.
    row("prices kept from the other copy",
        after(InvoiceMessages::priceListMerged(blank, {day}, {}), InvoiceMessages::priceListBackedUp(blank)));
    row("prices changed in both copies",
        after(InvoiceMessages::priceListMerged(blank, {}, {day}), InvoiceMessages::priceListBackedUp(blank)));
    row("prices reformatted", InvoiceMessages::priceListReformatted(blank));
    row("prices recoded", InvoiceMessages::priceListRecoded(blank));
    row("prices superseded", InvoiceMessages::supersededRows(2));
    row("prices superseded dropped", InvoiceMessages::priceListSupersededDropped(blank));
    const QString rowPrefix = QStringLiteral(": ");
    for (const auto &[name, cause] : std::initializer_list<std::pair<const char *, RowCause>>{
             {"row: same date", RowCause::SameDate},
             {"row: date out of range", RowCause::DateOutOfRange},
             {"row: price not a number", RowCause::PriceNotANumber},
             {"row: price below zero", RowCause::PriceBelowZero},
             {"row: no component", RowCause::NoComponent},
             {"row: component name missing", RowCause::ComponentNameMissing},
             {"row: component name too long", RowCause::ComponentNameTooLong},
             {"row: component name separator", RowCause::ComponentNameSeparator},
             {"row: component name a number", RowCause::ComponentNameNumber},
             {"row: same component", RowCause::SameComponent}})
        row(name, after(rowProblem(cause, 1), rowPrefix));
    // section keeps the text before the first ": ". After the ": " is added back, trimming leaves
    // the quoted prefix ending in ":".
    row("row and component", rowProblem(RowCause::NoComponent, 1).section(rowPrefix, 0, 0) + rowPrefix);
    Invoice::RegulatedTaking taking;
    taking.added = {Invoice::PriceRow{}};
    taking.added.first().from = day;
    row("regulated added", InvoiceMessages::regulatedTaken(taking));
    // Setting these fields gives a message of three sentences, split on ". ": the added rows, the
    // rows left, and the outdated warning.
    taking.left = {day};
    taking.newest = day;
    taking.mayBeOutdated = true;
    const QString taken = InvoiceMessages::regulatedTaken(taking);
    // Skipping the first ". " and cutting at the next keeps only the second sentence, with its
    // full stop restored.
    row("regulated left", after(taken, QStringLiteral(". ")).section(QStringLiteral(". "), 0, 0) + u'.');
    row("regulated may be outdated", after(after(taken, QStringLiteral(". ")), QStringLiteral(". ")));
    // An empty taking selects the nothing-added wording.
    row("regulated nothing added", InvoiceMessages::regulatedTaken({}));

    row("no self-reading with a meter change", InvoiceMessages::noSelfReading(true));
    row("no self-reading without a change of price", InvoiceMessages::noSelfReading(false));
    row("invoice total not a number", InvoiceMessages::invoiceTotalNotANumber());
    row("pdf not written", InvoiceMessages::pdfNotWritten(blank, noWrite));
    // For two causes the help quotes only the part after this reading's name; for the two "повече.
    // " causes, only the part after that sentence end. In both cases the text before the cut is
    // dropped.
    const QString reading = QStringLiteral("Старото дневно показание");
    const std::initializer_list<std::pair<const char *, QString>> checks{
        {"check: missing date", InvoiceMessages::checkProblem(problem(CheckCause::MissingDate))},
        {"check: no such day", InvoiceMessages::checkProblem(problem(CheckCause::DateDoesNotExist))},
        {"check: period not forward", InvoiceMessages::checkProblem(problem(CheckCause::PeriodNotForward))},
        {"check: period too long", InvoiceMessages::checkProblem(problem(CheckCause::PeriodTooLong))},
        {"check: too many divisions", InvoiceMessages::checkProblem(problem(CheckCause::TooManyDivisions))},
        {"check: missing reading", InvoiceMessages::checkProblem(problem(CheckCause::MissingReading))},
        {"check: reading below zero",
         after(InvoiceMessages::checkProblem(problem(CheckCause::ReadingBelowZero)), reading)},
        {"check: reading not a number",
         after(InvoiceMessages::checkProblem(problem(CheckCause::ReadingNotANumber)), QStringLiteral("повече. "))},
        {"check: reading not whole",
         after(InvoiceMessages::checkProblem(problem(CheckCause::ReadingNotWhole)), QStringLiteral("повече. "))},
        {"check: reading too large",
         after(InvoiceMessages::checkProblem(problem(CheckCause::ReadingTooLarge)), reading)},
        {"check: new below old", InvoiceMessages::checkProblem(problem(CheckCause::NewBelowOld))},
        {"check: no meter change date", InvoiceMessages::checkProblem(problem(CheckCause::MeterChangeOutsidePeriod))},
        {"check: meter change outside",
         InvoiceMessages::checkProblem(problem(CheckCause::MeterChangeOutsidePeriod, Reading::Old, day))},
        {"check: old meter's last reading",
         InvoiceMessages::checkProblem(problem(CheckCause::MeterReadingsOutOfOrder, Reading::MeterFinal))},
        {"check: new meter's readings",
         InvoiceMessages::checkProblem(problem(CheckCause::MeterReadingsOutOfOrder, Reading::New))},
        {"check: self-reading with meter change",
         InvoiceMessages::checkProblem(problem(CheckCause::SelfReadingWithMeterChange))},
        {"check: self-reading not at a change",
         InvoiceMessages::checkProblem(problem(CheckCause::SelfReadingNotAtChange, Reading::Old, day))},
        {"check: self-reading out of range",
         InvoiceMessages::checkProblem(problem(CheckCause::SelfReadingOutOfRange, Reading::Old, day))},
        {"check: no price before the list",
         InvoiceMessages::checkProblem(problem(CheckCause::NoPriceOnFirstDay, Reading::Old, QDate(1999, 1, 1)))},
        {"check: no price in leva",
         InvoiceMessages::checkProblem(problem(CheckCause::NoPriceOnFirstDay, Reading::Old, QDate(2025, 3, 1)))},
        {"check: no price in euro", InvoiceMessages::checkProblem(problem(CheckCause::NoPriceOnFirstDay, Reading::Old, day))},
        {"check: too large", InvoiceMessages::checkProblem(problem(CheckCause::TooLarge))},
    };
    // A plain list feeds the rows, because each entry's message is built with its own arguments.
    for (const auto &[name, text] : checks)
        row(name, text);

    row("homes unreadable", HomeMessages::homeListUnreadable(blank, noWrite));
    row("homes unreadable at loading",
        HomeMessages::homeListNotStored(blank, failedAt(KeptFile::Step::UnreadableAtLoading)));
    row("homes not written", HomeMessages::homeListNotStored(blank, failedAt(KeptFile::Step::Writing)));
    row("homes backed up", HomeMessages::homeListBackedUp(blank));
    row("homes kept from the other copy",
        after(HomeMessages::homeListMerged(blank, {blank}, {}), HomeMessages::homeListBackedUp(blank)));
    row("homes changed in both copies",
        after(HomeMessages::homeListMerged(blank, {}, {blank}), HomeMessages::homeListBackedUp(blank)));
    row("homes reformatted", HomeMessages::homeListReformatted(blank));
    row("homes recoded", HomeMessages::homeListRecoded(blank));
    row("homes superseded dropped", HomeMessages::homeListSupersededDropped(blank));
    // The two SameFolderOnDisk rows differ only in other row: -1 gives the data-folder wording, 0
    // gives the other-home wording.
    for (const auto &[name, cause, other] : std::initializer_list<std::tuple<const char *, HomeCause, qsizetype>>{
             {"home: name missing", HomeCause::NameMissing, -1},
             {"home: name too long", HomeCause::NameTooLong, -1},
             {"home: name separator", HomeCause::NameSeparator, -1},
             {"home: name comment", HomeCause::NameComment, -1},
             {"home: same name", HomeCause::SameName, 0},
             {"home: folder outside", HomeCause::FolderOutside, -1},
             {"home: folder separator", HomeCause::FolderSeparator, -1},
             {"home: same folder", HomeCause::SameFolder, 0},
             {"home: detail separator", HomeCause::DetailSeparator, -1},
             {"home: folder the data folder", HomeCause::SameFolderOnDisk, -1},
             {"home: folder another home's", HomeCause::SameFolderOnDisk, 0},
             {"home: folder a device", HomeCause::FolderDevice, -1}})
        row(name, after(homeProblem(cause, other), rowPrefix));
    row("home row", homeProblem(HomeCause::NameMissing, -1).section(rowPrefix, 0, 0) + rowPrefix);
    row("folder missing", HomeMessages::folderState(blank, {FolderCause::Missing, blank}));
    // These messages begin with the quoted folder name, blanked to "…", and a colon. after cuts
    // this off, so only the cause is looked for.
    const QString home = QStringLiteral("„…“: ");
    for (const auto &[name, cause] : std::initializer_list<std::pair<const char *, FolderCause>>{
             {"folder not a folder", FolderCause::NotAFolder},
             {"folder unreadable", FolderCause::Unreadable},
             {"folder a device", FolderCause::DeviceName},
             {"folder's file not regular", FolderCause::FileNotRegular}})
        row(name, after(HomeMessages::folderState(blank, {cause, blank}), home));
}

void HelpMessagesTest::helpQuotesTheMessage()
{
    // Being static, this reads and normalises the help once for all rows. A missing or wrong file
    // shows up as the "Съобщения" check failing.
    static const QString help = normalised(helpText());
    QVERIFY(help.contains(QStringLiteral("Съобщения")));
    QFETCH(QString, message);
    const QString quoted = normalised(message);
    // An empty quote would be found in any help, so it would pass without checking anything.
    QVERIFY(!quoted.isEmpty());
    // The failure prints the normalised text, "…" included, which is the exact string sought in
    // the help.
    QVERIFY2(help.contains(quoted), qPrintable(QStringLiteral("not in the help: ") + quoted));
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(HelpMessagesTest)
#include "tst_helpmessages.moc"
