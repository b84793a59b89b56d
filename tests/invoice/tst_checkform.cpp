/*
 * Exercises the path from typed text to a check. A CheckForm holds the window's fields as raw
 * strings. Its read() turns them into a CheckInput, at most one CheckProblem and a flag for an
 * unreadable invoice total, and checkInvoice then decides which problem is reported. The helpers
 * textField() and typed() let each data row change single fields of the juneToJuly() form by name.
 * Other slots cover periodFromArchive and newPeriodFromLast through describe()'s one-line text of
 * a PeriodFill. The rest cover CheckFields, whose named controls, changed signal and per-day
 * self-reading rows feed form().
 */
#include "invoice/checkform.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace Invoice;
using Money::Zone;

// QTest data columns can only hold types known to the meta-type system; the data-driven slots
// below fetch these four by type.
Q_DECLARE_METATYPE(Invoice::CheckCause)
Q_DECLARE_METATYPE(Invoice::Reading)
Q_DECLARE_METATYPE(Money::Zone)
Q_DECLARE_METATYPE(std::optional<Money::Decimal>)

namespace {

// The first worked example as typed: 10.06.2026 to 10.07.2026, day 1000 → 1300, night 500 → 650.
CheckForm juneToJuly()
{
    CheckForm form;
    form.from = QStringLiteral("10.06.2026");
    form.to = QStringLiteral("10.07.2026");
    form.dayOld = QStringLiteral("1000");
    form.dayNew = QStringLiteral("1300");
    form.nightOld = QStringLiteral("500");
    form.nightNew = QStringLiteral("650");
    // One empty self-reading entry, dated 01.07.2026 (the day the example's price changes), gives
    // selfDay= and selfNight= settings an entry to write into. Left empty, read() drops it, as the
    // last check of readsTheTypedTexts shows.
    form.selfReadings = {{QDate(2026, 7, 1), QString(), QString()}};
    return form;
}

// Returns a pointer to the CheckForm data member a setting names, which callers apply to a form
// with .*; the keys are the member names themselves, so rows and loops address fields by plain
// text.
QString CheckForm::*textField(const QString &name)
{
    // Built once, on the first call, and shared by every later lookup.
    static const QHash<QString, QString CheckForm::*> fields{
        {QStringLiteral("dayOld"), &CheckForm::dayOld},         {QStringLiteral("dayNew"), &CheckForm::dayNew},
        {QStringLiteral("nightOld"), &CheckForm::nightOld},     {QStringLiteral("nightNew"), &CheckForm::nightNew},
        {QStringLiteral("dayFinal"), &CheckForm::dayFinal},     {QStringLiteral("dayFirst"), &CheckForm::dayFirst},
        {QStringLiteral("nightFinal"), &CheckForm::nightFinal}, {QStringLiteral("nightFirst"), &CheckForm::nightFirst},
        {QStringLiteral("from"), &CheckForm::from},             {QStringLiteral("invoiceTotal"), &CheckForm::invoiceTotal},
        {QStringLiteral("to"), &CheckForm::to},                 {QStringLiteral("meterDate"), &CheckForm::meterDate}};
    // An unknown name aborts the whole run with qFatal, so a misspelt setting in a row cannot go
    // unnoticed or reach the .* with no member to apply.
    if (!fields.contains(name))
        qFatal("no field %s", qPrintable(name));
    return fields.value(name);
}

// Sets fields by name ("dayOld=хиляда"); "selfDay=" and "selfNight=" the self-reading of 01.07.2026.
CheckForm typed(CheckForm form, const QStringList &settings)
{
    // Settings are applied in the order given, so a later one for the same field overwrites an
    // earlier one.
    for (const QString &setting : settings) {
        // Section 0 is the text before the first '='. Section 1 onward is everything after it, '='
        // included, so "invoiceTotal=a=b" types "a=b". A setting with no '=' has the whole string
        // as its name.
        const QString name = setting.section(u'=', 0, 0);
        const QString text = setting.section(u'=', 1);
        // selfDay and selfNight write entry 0, so the form passed in must already carry a
        // self-reading entry, as juneToJuly()'s does.
        if (name == u"selfDay")
            form.selfReadings[0].day = text;
        else if (name == u"selfNight")
            form.selfReadings[0].night = text;
        else if (name == u"meterChanged")
            form.meterChanged = true;
        else
            form.*textField(name) = text;
    }
    // The form was taken by value, so the caller's base form is left as it was and each row starts
    // from the same example.
    return form;
}

} // namespace

// Each slot checks one behaviour; a slot with a _data twin runs once per newRow, and QFETCH reads
// that row's columns by name and type.
class CheckFormTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheTypedTexts();
    void periodFollowsTheArchive_data();
    void periodFollowsTheArchive();
    void newPeriodStartsAtTheNewestBill();
    void meterFieldsCountOnlyWhenTicked();
    void refusesAReadingNamingFieldAndCause_data();
    void refusesAReadingNamingFieldAndCause();
    void emptyFieldsAreMissingNotRefused();
    void missingDatesAreSaidBeforeATypedReading();
    void anInvoiceTotalThatIsNoNumberLeavesTheCheck();
    void aDateNoCalendarHasIsItsOwnCause_data();
    void aDateNoCalendarHasIsItsOwnCause();
    void readsTheSupplierTotalWithTheEuroSign_data();
    void readsTheSupplierTotalWithTheEuroSign();
    void fieldsAreReadAsTheFormsTexts_data();
    void fieldsAreReadAsTheFormsTexts();
    void selfReadingsStayWithTheirDays();
    void fieldsAreFilledFromTheArchiveAndTheMainWindow();
};

void CheckFormTest::readsTheTypedTexts()
{
    // The blanks around and inside " 1 300 " are dropped before reading, and "55,30" is read with
    // a comma as the decimal mark.
    const CheckForm::Read read =
        typed(juneToJuly(), {QStringLiteral("dayNew= 1 300 "), QStringLiteral("selfNight=590"),
                             QStringLiteral("invoiceTotal=55,30")})
            .read();
    QVERIFY(!read.problem);
    QCOMPARE(read.input.from, QDate(2026, 6, 10));
    QCOMPARE(read.input.to, QDate(2026, 7, 10));
    QCOMPARE(read.input.day.oldReading, std::optional<qint64>(1000));
    QCOMPARE(read.input.day.newReading, std::optional<qint64>(1300));
    QCOMPARE(read.input.night.oldReading, std::optional<qint64>(500));
    QCOMPARE(read.input.night.newReading, std::optional<qint64>(650));
    QCOMPARE(read.input.selfReadings.size(), 1);
    QCOMPARE(read.input.selfReadings[0].date, QDate(2026, 7, 1));
    // selfDay was left empty, so only the night of that self-reading is known; a zone left empty
    // reads as nullopt, not as zero.
    QCOMPARE(read.input.selfReadings[0].day, std::nullopt);
    QCOMPARE(read.input.selfReadings[0].night, std::optional<qint64>(590));
    QVERIFY(!read.input.meterChange);
    // Money::Decimal counts millionths, so 55,30 is 55 300 000 of them.
    QCOMPARE(read.input.invoiceTotal, std::optional(Money::Decimal::fromMillionths(55'300'000)));
    QVERIFY(!read.invoiceTotalNotANumber);

    // A self-reading with neither zone typed is no self-reading.
    QVERIFY(juneToJuly().read().input.selfReadings.isEmpty());
}

void CheckFormTest::meterFieldsCountOnlyWhenTicked()
{
    CheckForm form = juneToJuly();
    form.meterDate = QStringLiteral("20.6.2026");
    form.dayFinal = QStringLiteral("1100");
    form.dayFirst = QStringLiteral("0");
    form.nightFinal = QStringLiteral("560");
    form.nightFirst = QStringLiteral("x");
    // With the box unticked the meter fields are not read at all: the "x" typed as nightFirst
    // raises no problem and no meterChange is built.
    const CheckForm::Read unticked = form.read();
    QVERIFY(!unticked.problem);
    QVERIFY(!unticked.input.meterChange);

    // Ticked, the same texts are read. Whatever reads goes into the MeterChange, including the
    // date "20.6.2026" with a one-digit month. The unreadable first night reading becomes the
    // problem, named by zone and by Reading::MeterFirst.
    form.meterChanged = true;
    const CheckForm::Read ticked = form.read();
    QVERIFY(ticked.input.meterChange);
    QCOMPARE(ticked.input.meterChange->date, QDate(2026, 6, 20));
    QCOMPARE(ticked.input.meterChange->day.finalReading, std::optional<qint64>(1100));
    QCOMPARE(ticked.input.meterChange->day.firstReading, std::optional<qint64>(0));
    QCOMPARE(ticked.input.meterChange->night.finalReading, std::optional<qint64>(560));
    QVERIFY(ticked.problem);
    QCOMPARE(ticked.problem->cause, CheckCause::ReadingNotANumber);
    QCOMPARE(ticked.problem->zone, Zone::Night);
    QCOMPARE(ticked.problem->reading, Reading::MeterFirst);
}

// Each row types its settings over the worked example and names the one problem read() must
// report. The date column stays null except for a self-reading, whose problem carries the day of
// its entry.
void CheckFormTest::refusesAReadingNamingFieldAndCause_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<CheckCause>("cause");
    QTest::addColumn<Zone>("zone");
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<QDate>("date");

    QTest::newRow("a word") << QStringList{QStringLiteral("dayOld=хиляда")} << CheckCause::ReadingNotANumber
                            << Zone::Day << Reading::Old << QDate();
    // Exponent notation is refused although "1e3" names a whole number.
    QTest::newRow("an exponent") << QStringList{QStringLiteral("nightNew=1e3")} << CheckCause::ReadingNotANumber
                                 << Zone::Night << Reading::New << QDate();
    // "1 30 0" is refused, while " 1 300 " reads as 1300, so blanks between digits are not simply
    // dropped.
    QTest::newRow("groups of two") << QStringList{QStringLiteral("dayNew=1 30 0")} << CheckCause::ReadingNotANumber
                                   << Zone::Day << Reading::New << QDate();
    QTest::newRow("below zero") << QStringList{QStringLiteral("nightOld=-5")} << CheckCause::ReadingBelowZero
                                << Zone::Night << Reading::Old << QDate();
    QTest::newRow("a fraction") << QStringList{QStringLiteral("nightNew=650,5")} << CheckCause::ReadingNotWhole
                                << Zone::Night << Reading::New << QDate();
    // "-0,5" is both below zero and not whole; the row expects below zero, so the sign is judged
    // before wholeness.
    QTest::newRow("a fraction below zero") << QStringList{QStringLiteral("dayNew=-0,5")}
                                           << CheckCause::ReadingBelowZero << Zone::Day << Reading::New << QDate();
    // The largest qint64 is refused as too large rather than read, and so is 10^12 typed with
    // blanks between its groups.
    QTest::newRow("beyond exact, at the largest integer")
        << QStringList{QStringLiteral("dayOld=9223372036854775807")} << CheckCause::ReadingTooLarge << Zone::Day
        << Reading::Old << QDate();
    QTest::newRow("beyond exact, grouped") << QStringList{QStringLiteral("nightNew=1 000 000 000 000")}
                                           << CheckCause::ReadingTooLarge << Zone::Night << Reading::New << QDate();
    // Zone and kind alone would not tell two self-readings apart, so the problem also names the
    // entry's day, 01.07.2026.
    QTest::newRow("a self-reading") << QStringList{QStringLiteral("selfNight=пет")} << CheckCause::ReadingNotANumber
                                    << Zone::Night << Reading::Self << QDate(2026, 7, 1);
    // Both fields are bad, and the day's new reading is reported although it was set second: the
    // form's order of fields decides, not the order of typing.
    QTest::newRow("the first in the form's order")
        << QStringList{QStringLiteral("nightNew=x"), QStringLiteral("dayNew=-1")} << CheckCause::ReadingBelowZero
        << Zone::Day << Reading::New << QDate();
    // With the meter change ticked, the 1,5 typed as the old day reading is reported before the
    // bad final reading, so the period's readings are read before the meter's.
    QTest::newRow("the readings before the meter change")
        << QStringList{QStringLiteral("meterChanged"), QStringLiteral("dayFinal=x"), QStringLiteral("dayOld=1,5")}
        << CheckCause::ReadingNotWhole << Zone::Day << Reading::Old << QDate();
}

void CheckFormTest::refusesAReadingNamingFieldAndCause()
{
    QFETCH(QStringList, settings);
    QFETCH(CheckCause, cause);
    QFETCH(Zone, zone);
    QFETCH(Reading, reading);
    QFETCH(QDate, date);
    const CheckForm::Read read = typed(juneToJuly(), settings).read();
    QVERIFY(read.problem);
    QCOMPARE(read.problem->cause, cause);
    QCOMPARE(read.problem->zone, zone);
    QCOMPARE(read.problem->reading, reading);
    QCOMPARE(read.problem->date, date);
    // The check is refused for it, though the readings it could read are complete.
    const CheckResult result = checkInvoice(PriceList(), read);
    QVERIFY(!result.ok);
    // With an empty PriceList the check could otherwise only fail for want of a price; getting the
    // read problem back shows that checkInvoice reports the form's problem before it looks up any
    // price.
    QCOMPARE(result.problem, *read.problem);
}

void CheckFormTest::emptyFieldsAreMissingNotRefused()
{
    // A field holding only blanks counts as empty. Reading raises no problem and the reading is
    // nullopt; the refusal comes later, from checkInvoice, as a missing reading.
    const CheckForm::Read read = typed(juneToJuly(), {QStringLiteral("dayOld=  ")}).read();
    QVERIFY(!read.problem);
    QCOMPARE(read.input.day.oldReading, std::nullopt);
    QCOMPARE(checkInvoice(PriceList(), read).problem.cause, CheckCause::MissingReading);
}

void CheckFormTest::missingDatesAreSaidBeforeATypedReading()
{
    // "10.6." has no year, so "from" reads as no date at all rather than as a bad one.
    const CheckForm::Read read =
        typed(juneToJuly(), {QStringLiteral("from=10.6."), QStringLiteral("dayOld=хиляда")}).read();
    // read() still records the word that is no number, but checkInvoice names the missing date
    // first.
    QCOMPARE(read.problem->cause, CheckCause::ReadingNotANumber);
    QCOMPARE(checkInvoice(PriceList(), read).problem.cause, CheckCause::MissingDate);
}

void CheckFormTest::anInvoiceTotalThatIsNoNumberLeavesTheCheck()
{
    // The worked example's prices, so the check has figures to compute.
    const PriceList prices = parsePriceList("2026-01-01;0,14;0,08\n2026-07-01;0,15;0,085\n");
    // A total followed by anything but the euro sign is not read: the flag is set, no problem is
    // raised and invoiceTotal stays empty.
    const CheckForm::Read read = typed(juneToJuly(), {QStringLiteral("invoiceTotal=55,30 лв")}).read();
    QVERIFY(read.invoiceTotalNotANumber);
    QVERIFY(!read.problem);
    QCOMPARE(read.input.invoiceTotal, std::nullopt);
    const CheckResult result = checkInvoice(prices, read);
    QVERIFY(result.ok);
    // The check still goes through on its own figures, the worked example's 55,25; only the
    // comparison with the invoice is dropped.
    QCOMPARE(result.check.priceWithVat, Money::Decimal::fromMillionths(55'250'000));
    QCOMPARE(result.check.agreement, Agreement::NoInvoiceTotal);
}

void CheckFormTest::aDateNoCalendarHasIsItsOwnCause_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<CheckCause>("cause");
    // field holds a DateField cast to int and is cast back for the comparison below.
    QTest::addColumn<int>("field"); // DateField
    QTest::addColumn<QString>("typed");

    // 29.02.2025 is well formed but no calendar has it, unlike day 32 below. The problem keeps the
    // text as typed.
    QTest::newRow("29 February 2025") << QStringList{QStringLiteral("from=29.02.2025")} << CheckCause::DateDoesNotExist
                                      << int(DateField::From) << QStringLiteral("29.02.2025");
    // Blanks around the date are trimmed from the reported text, and this cause is the one
    // reported although a reading is no number too.
    QTest::newRow("31 April, with a reading no number")
        << QStringList{QStringLiteral("to= 31.4.2026 "), QStringLiteral("dayOld=хиляда")}
        << CheckCause::DateDoesNotExist << int(DateField::To) << QStringLiteral("31.4.2026");
    QTest::newRow("the meter change's")
        << QStringList{QStringLiteral("meterChanged"), QStringLiteral("meterDate=30.02.2026")}
        << CheckCause::DateDoesNotExist << int(DateField::MeterChange) << QStringLiteral("30.02.2026");
    // Every meter reading is valid (final 1100 and 560 above the old 1000 and 500, first 0 below
    // the new 50 and 90), so only the blank meter date is left to fail. It is reported as outside
    // the period, with no typed text.
    QTest::newRow("the meter change's, missing")
        << QStringList{QStringLiteral("meterChanged"), QStringLiteral("dayFinal=1100"), QStringLiteral("dayFirst=0"),
                       QStringLiteral("nightFinal=560"), QStringLiteral("nightFirst=0"), QStringLiteral("dayNew=50"),
                       QStringLiteral("nightNew=90")}
        << CheckCause::MeterChangeOutsidePeriod << int(DateField::From) << QString();
    // No day 32 in any month: not a date at all, so the dates are asked for.
    QTest::newRow("day 32") << QStringList{QStringLiteral("from=32.06.2026")} << CheckCause::MissingDate
                            << int(DateField::From) << QString();
}

void CheckFormTest::aDateNoCalendarHasIsItsOwnCause()
{
    QFETCH(QStringList, settings);
    QFETCH(CheckCause, cause);
    QFETCH(int, field);
    QFETCH(QString, typed);
    // ::typed reaches the helper, because the QFETCH above declared a local QString of the same
    // name that hides it.
    const CheckResult result = checkInvoice(PriceList(), ::typed(juneToJuly(), settings).read());
    QVERIFY(!result.ok);
    QCOMPARE(result.problem.cause, cause);
    QCOMPARE(int(result.problem.dateField), field);
    QCOMPARE(result.problem.typed, typed);
}

void CheckFormTest::readsTheSupplierTotalWithTheEuroSign_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Money::Decimal>>("total");
    // Seven euro in millionths; every row either reads exactly this or reads nothing.
    const std::optional<Money::Decimal> seven = Money::Decimal::fromMillionths(7'000'000);
    QTest::newRow("bare") << QStringLiteral("7,00") << seven;
    QTest::newRow("the sign after a blank") << QStringLiteral("7,00 €") << seven;
    QTest::newRow("the sign close") << QStringLiteral(" 7,00€ ") << seven;
    // Only the euro sign is accepted, once and after the number, with or without a blank. Another
    // currency, the sign alone, the sign twice or the sign first all leave the total unread.
    QTest::newRow("leva, not the check's currency") << QStringLiteral("7,00 лв.") << std::optional<Money::Decimal>();
    QTest::newRow("the sign alone") << QStringLiteral("€") << std::optional<Money::Decimal>();
    QTest::newRow("the sign twice") << QStringLiteral("7,00 € €") << std::optional<Money::Decimal>();
    QTest::newRow("the sign before") << QStringLiteral("€ 7,00") << std::optional<Money::Decimal>();
}

void CheckFormTest::readsTheSupplierTotalWithTheEuroSign()
{
    QFETCH(QString, text);
    QFETCH(std::optional<Money::Decimal>, total);
    const CheckForm::Read read = typed(juneToJuly(), {QStringLiteral("invoiceTotal=") + text}).read();
    QCOMPARE(read.input.invoiceTotal, total);
    // In every row the flag is set exactly when the text gave no total.
    QCOMPARE(read.invoiceTotalNotANumber, !total);
}

namespace {

// "from to | dayOld dayNew nightOld nightNew" of a fill, "-" where it leaves a field as it is.
QString describe(const PeriodFill &fill)
{
    // An absent date or reading prints as "-", the mark for a field the fill leaves alone.
    const auto date = [](const std::optional<QDate> &d) { return d ? d->toString(Qt::ISODate) : QStringLiteral("-"); };
    const auto number = [](const std::optional<qint64> &n) { return n ? QString::number(*n) : QStringLiteral("-"); };
    // clearNew adds a third part, so a fill that empties the new readings is told apart from one
    // that only leaves them alone.
    return QStringLiteral("%1 %2 | %3 %4 %5 %6%7")
        .arg(date(fill.from), date(fill.to), number(fill.dayOld), number(fill.dayNew), number(fill.nightOld),
             number(fill.nightNew), fill.clearNew ? QStringLiteral(" | cleared") : QString());
}

// Two archived bills in a row, as date, day old, day new, night old, night new, judging by the
// fills expected below; march starts from february's new readings, 1300 and 650.
const ArchivedReadings february{QDate(2026, 2, 10), 1000, 1300, 500, 650};
const ArchivedReadings march{QDate(2026, 3, 10), 1300, 1550, 650, 760};

} // namespace

// Registered before the first data function that adds columns of these types.
Q_DECLARE_METATYPE(std::optional<Invoice::ArchivedReadings>)
Q_DECLARE_METATYPE(std::optional<qint64>)

void CheckFormTest::periodFollowsTheArchive_data()
{
    // formDayNew and formNightNew are the new readings already in the form, and formHasOld tells
    // whether old readings are typed. fill is the describe() text expected from periodFromArchive.
    QTest::addColumn<std::optional<ArchivedReadings>>("newest");
    QTest::addColumn<std::optional<ArchivedReadings>>("previous");
    QTest::addColumn<std::optional<qint64>>("formDayNew");
    QTest::addColumn<std::optional<qint64>>("formNightNew");
    QTest::addColumn<bool>("formHasOld");
    QTest::addColumn<QString>("fill");

    const std::optional<qint64> none;
    // With no archived bill every field is left as it is.
    QTest::newRow("no bill") << std::optional<ArchivedReadings>() << std::optional<ArchivedReadings>() << none
                             << none << false << QStringLiteral("- - | - - - -");
    // Opened right after the newest bill was archived: its own period, worked out at once.
    QTest::newRow("the newest bill, nothing typed") << std::optional(march) << std::optional(february) << none
                                                    << none << false
                                                    << QStringLiteral("2026-02-10 2026-03-10 | 1300 1550 650 760");
    // The form's new readings equal the newest bill's, 1550 and 760, so the form is taken as that
    // bill's own period and the fill is the same as with nothing typed.
    QTest::newRow("the newest bill, the main window's readings")
        << std::optional(march) << std::optional(february) << std::optional<qint64>(1550)
        << std::optional<qint64>(760) << true << QStringLiteral("2026-02-10 2026-03-10 | 1300 1550 650 760");
    // Without a previous bill there is no start date, so "from" is left alone while the rest is
    // still filled.
    QTest::newRow("one bill only") << std::optional(march) << std::optional<ArchivedReadings>() << none << none
                                   << false << QStringLiteral("- 2026-03-10 | 1300 1550 650 760");
    // A bill worked out but not archived yet: the period since the newest bill, "До" as it is.
    QTest::newRow("a bill not archived yet") << std::optional(march) << std::optional(february)
                                             << std::optional<qint64>(1800) << std::optional<qint64>(850) << false
                                             << QStringLiteral("2026-03-10 - | 1550 - 760 -");
    // Old readings already typed are kept, and only the start date moves to the newest bill's.
    QTest::newRow("not archived yet, old readings typed") << std::optional(march) << std::optional(february)
                                                          << std::optional<qint64>(1800)
                                                          << std::optional<qint64>(850) << true
                                                          << QStringLiteral("2026-03-10 - | - - - -");
}

void CheckFormTest::periodFollowsTheArchive()
{
    QFETCH(std::optional<ArchivedReadings>, newest);
    QFETCH(std::optional<ArchivedReadings>, previous);
    QFETCH(std::optional<qint64>, formDayNew);
    QFETCH(std::optional<qint64>, formNightNew);
    QFETCH(bool, formHasOld);
    QFETCH(QString, fill);
    QCOMPARE(describe(periodFromArchive(newest, previous, formDayNew, formNightNew, formHasOld)), fill);
}

void CheckFormTest::newPeriodStartsAtTheNewestBill()
{
    // The new period starts on the bill's date and ends on the given day. The bill's new readings
    // become the old ones, and the new ones are marked to be emptied.
    QCOMPARE(describe(newPeriodFromLast(march, QDate(2026, 4, 9))),
             QStringLiteral("2026-03-10 2026-04-09 | 1550 - 760 - | cleared"));
}

void CheckFormTest::fieldsAreReadAsTheFormsTexts_data()
{
    QTest::addColumn<QString>("field"); // as the window's control is named
    QTest::addColumn<QString>("form");  // the form's text it is read as
    // Each control's object name paired with the CheckForm member its text is read into; the row
    // takes the control's name.
    const std::pair<const char *, const char *> pairs[] = {
        {"OtData", "from"},          {"DoData", "to"},          {"DStaro", "dayOld"},
        {"DNovo", "dayNew"},         {"NStaro", "nightOld"},    {"NNovo", "nightNew"},
        {"SmyanaData", "meterDate"}, {"SmyanaDStar", "dayFinal"}, {"SmyanaDNov", "dayFirst"},
        {"SmyanaNStar", "nightFinal"}, {"SmyanaNNov", "nightFirst"}, {"Faktura", "invoiceTotal"}};
    for (const auto &[field, form] : pairs)
        QTest::newRow(field) << QString::fromLatin1(field) << QString::fromLatin1(form);
}

void CheckFormTest::fieldsAreReadAsTheFormsTexts()
{
    QFETCH(QString, field);
    QFETCH(QString, form);
    CheckFields fields;
    // The twelve text controls. The row's control is found by the objectName it reports, not by
    // the member it sits in, so a control named wrongly fails here.
    const QList<Field *> all{&fields.OtData,      &fields.DoData,     &fields.DStaro,      &fields.DNovo,
                             &fields.NStaro,      &fields.NNovo,      &fields.SmyanaData,  &fields.SmyanaDStar,
                             &fields.SmyanaDNov,  &fields.SmyanaNStar, &fields.SmyanaNNov, &fields.Faktura};
    const auto named = std::find_if(all.cbegin(), all.cend(), [&field](Field *f) { return f->objectName() == field; });
    QVERIFY(named != all.cend());
    // The spy counts every emission of changed from here on.
    QSignalSpy changed(&fields, &CheckFields::changed);
    (*named)->setText(QStringLiteral("12"));
    QCOMPARE(changed.count(), 1);
    (*named)->setText(QStringLiteral("12"));
    QCOMPARE(changed.count(), 1); // the same text again is no change
    // That field's text, and no other.
    const CheckForm read = fields.form();
    // Every other member must stay an empty QString, so a control that writes into the wrong
    // member, or into two, fails.
    for (const char *each : {"from", "to", "dayOld", "dayNew", "nightOld", "nightNew", "meterDate", "dayFinal",
                             "dayFirst", "nightFinal", "nightFirst", "invoiceTotal"}) {
        const QString name = QString::fromLatin1(each);
        QCOMPARE(read.*textField(name), name == form ? QStringLiteral("12") : QString());
    }
    QVERIFY(!read.meterChanged);
    // The check box is the only control outside the twelve; ticking it also signals a change and
    // sets meterChanged.
    fields.chkSmyana.setChecked(true);
    QCOMPARE(changed.count(), 2);
    QVERIFY(fields.form().meterChanged);
}

void CheckFormTest::selfReadingsStayWithTheirDays()
{
    CheckFields fields;
    QSignalSpy changed(&fields, &CheckFields::changed);
    const QDate july(2026, 7, 1), august(2026, 8, 1);
    fields.setSelfReadingDays({july, august});
    // Setting the days rebuilds the rows without counting as a change, since nothing was typed.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(fields.selfReadings().size(), 2);
    // selfReadings() hands out each row's controls by index, in the order the days were given.
    fields.selfReadings()[0].day->setText(QStringLiteral("1200"));
    fields.selfReadings()[1].night->setText(QStringLiteral("610"));
    // One change for each edited text.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(fields.form().selfReadings.size(), 2);
    QCOMPARE(fields.form().selfReadings[0].day, QStringLiteral("1200"));

    // The period changed: July's day is no longer one it is divided on, August's is the first.
    fields.setSelfReadingDays({august});
    CheckForm form = fields.form();
    QCOMPARE(form.selfReadings.size(), 1);
    QCOMPARE(form.selfReadings[0].date, august);
    // August's row kept its own night text and its day is still empty: texts follow their date,
    // not their row's position.
    QCOMPARE(form.selfReadings[0].day, QString());
    QCOMPARE(form.selfReadings[0].night, QStringLiteral("610"));

    // Back again, July's reading is there as it was typed.
    fields.setSelfReadingDays({july, august});
    form = fields.form();
    QCOMPARE(form.selfReadings.size(), 2);
    QCOMPARE(form.selfReadings[0].date, july);
    QCOMPARE(form.selfReadings[0].day, QStringLiteral("1200"));
    QCOMPARE(form.selfReadings[1].night, QStringLiteral("610"));
    // An empty list of days removes every row, and form() then carries no self-readings.
    fields.setSelfReadingDays({});
    QVERIFY(fields.form().selfReadings.isEmpty());
}

void CheckFormTest::fieldsAreFilledFromTheArchiveAndTheMainWindow()
{
    CheckFields fields;
    // The main window's readings where they are whole numbers of 0 or more.
    fields.NNovo.setText(QStringLiteral("650"));
    // The arguments are day old, day new, night old, night new, as the checks below read them; "1
    // 000" is stored without its blank.
    fields.setReadings(QStringLiteral("1 000"), QStringLiteral("1300"), QStringLiteral("-5"), QStringLiteral("шест"));
    QCOMPARE(fields.DStaro.text(), QStringLiteral("1000"));
    QCOMPARE(fields.DNovo.text(), QStringLiteral("1300"));
    // A reading below zero or no number at all leaves its control as it was: NStaro stays empty
    // and NNovo keeps the 650 set before.
    QCOMPARE(fields.NStaro.text(), QString());
    QCOMPARE(fields.NNovo.text(), QStringLiteral("650"));

    // "Нов период от последния запис": from the newest bill, the new readings emptied.
    fields.fill(newPeriodFromLast(march, QDate(2026, 4, 9)));
    // Dates are written as dd.MM.yyyy, the shape the form's own date texts use elsewhere in these
    // tests.
    QCOMPARE(fields.OtData.text(), QStringLiteral("10.03.2026"));
    QCOMPARE(fields.DoData.text(), QStringLiteral("09.04.2026"));
    QCOMPARE(fields.DStaro.text(), QStringLiteral("1550"));
    QCOMPARE(fields.NStaro.text(), QStringLiteral("760"));
    // The new readings are emptied although setReadings had just filled them with 1300 and 650.
    QCOMPARE(fields.DNovo.text(), QString());
    QCOMPARE(fields.NNovo.text(), QString());
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, which the QObject-based CheckFields
// and QSignalSpy work within; the class is declared in this .cpp, so its moc output is included
// below.
QTEST_GUILESS_MAIN(CheckFormTest)
#include "tst_checkform.moc"
