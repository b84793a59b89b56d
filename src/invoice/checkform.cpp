/*
 * Turns the check's typed form into the check's input and the first problem in it, and fills the
 * form from the archive. read() runs the fields through one ReadingReader in the form's order, so
 * the first unreadable field is the problem kept. checkInvoice then weighs that problem against
 * the core check's own. CheckFields holds the fields the window is bound to, reports every edit as
 * changed(), and writes a PeriodFill into them, leaving a field untouched wherever the fill has no
 * value.
 */
#include "invoice/checkform.h"

#include "core/daytext.h"
#include "invoice/linecomparison.h"

#include <QRegularExpression>

namespace Invoice {

namespace {

using Money::Zone;

// Why a typed reading is none (readReading gave no value).
CheckCause causeOf(const QString &text)
{
    // A text that fails to parse but is digits only, optionally grouped by threes with spaces,
    // counts as too large; anything else counts as not a number.
    const std::optional<Money::Decimal> number = Money::Decimal::parse(text);
    if (!number) {
        // Digits only, grouped by threes or not, are a whole number too large to be worked out exactly.
        static const QRegularExpression digits(QStringLiteral("^\\s*\\+?([0-9]+|[0-9]{1,3}(\\s[0-9]{3})+)\\s*$"));
        return digits.match(text).hasMatch() ? CheckCause::ReadingTooLarge : CheckCause::ReadingNotANumber;
    }
    // A text that parses but gave no reading is below zero ("-3"), or else, being 0 or more, not
    // whole.
    return number->isNegative() ? CheckCause::ReadingBelowZero : CheckCause::ReadingNotWhole;
}

// Reads the form's readings in its order and keeps the first problem among them.
class ReadingReader
{
public:
    explicit ReadingReader(std::optional<CheckProblem> &problem) : m_problem(problem) {}

    std::optional<qint64> operator()(const QString &text, Zone zone, Reading which, QDate date = {})
    {
        // A blank field is no reading and no problem; the check says a reading is missing only
        // where it needs one.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        if (const std::optional<qint64> value = readReading(text))
            return value;
        // Only the first unreadable field is recorded, so the order read() calls the reader in is
        // the order problems rank in; later fields still read to nothing.
        if (!m_problem)
            m_problem = CheckProblem{causeOf(text), zone, which, date};
        return std::nullopt;
    }

private:
    std::optional<CheckProblem> &m_problem;
};

// A date typed in the form's shape, of a day 1 to 31 of a month 1 to 12, that the calendar lacks
// (29.02.2025, 31.04.2026): a problem of its own, never taken for a missing date.
std::optional<CheckProblem> dateProblem(const QString &text, DateField field)
{
    // Text outside this shape, an empty field included, gives no problem here and reads as no
    // date, which the check reports as missing. Example: "31.04.2026" fits the shape,
    // DayText::read finds no such day, and the cause is DateDoesNotExist with the text trimmed.
    static const QRegularExpression shape(QStringLiteral("^\\s*(0?[1-9]|[12][0-9]|3[01])\\.(0?[1-9]|1[0-2])\\.[0-9]{4}\\s*$"));
    if (!shape.match(text).hasMatch() || DayText::read(text).isValid())
        return std::nullopt;
    CheckProblem problem{CheckCause::DateDoesNotExist};
    problem.dateField = field;
    problem.typed = text.trimmed();
    return problem;
}

} // namespace

CheckForm::Read CheckForm::read() const
{
    Read result;
    CheckInput &input = result.input;
    // The date problems below are set before any reading is read, so a nonexistent "От" or "До"
    // outranks every unreadable reading.
    ReadingReader reading(result.problem);
    input.from = DayText::read(from);
    input.to = DayText::read(to);
    result.problem = dateProblem(from, DateField::From);
    if (!result.problem)
        result.problem = dateProblem(to, DateField::To);
    // Day before night, old before new, as the form shows them.
    input.day = {reading(dayOld, Zone::Day, Reading::Old), reading(dayNew, Zone::Day, Reading::New)};
    input.night = {reading(nightOld, Zone::Night, Reading::Old),
                   reading(nightNew, Zone::Night, Reading::New)};
    for (const TypedSelfReading &self : selfReadings) {
        const std::optional<qint64> day = reading(self.day, Zone::Day, Reading::Self, self.date);
        const std::optional<qint64> night = reading(self.night, Zone::Night, Reading::Self, self.date);
        // A self-reading day with both fields blank or unreadable is left out; one with either is
        // kept, the other as none.
        if (day || night)
            input.selfReadings.append({self.date, day, night});
    }
    // The change's fields are read only while it is ticked; its date's problem is taken only if no
    // earlier field gave one.
    if (meterChanged) {
        MeterChange change;
        change.date = DayText::read(meterDate);
        if (!result.problem)
            result.problem = dateProblem(meterDate, DateField::MeterChange);
        change.day = {reading(dayFinal, Zone::Day, Reading::MeterFinal),
                      reading(dayFirst, Zone::Day, Reading::MeterFirst)};
        change.night = {reading(nightFinal, Zone::Night, Reading::MeterFinal),
                        reading(nightFirst, Zone::Night, Reading::MeterFirst)};
        input.meterChange = change;
    }
    if (!invoiceTotal.trimmed().isEmpty()) {
        // With no readable "До" date, today's date picks the currency, so the typed total can
        // still be read.
        const Money::Currency currency = invoiceCurrencyOf(input.to.isValid() ? input.to : QDate::currentDate());
        // As a line's amount is typed: the currency's sign after the number, or none.
        input.invoiceTotal = readTypedAmount(invoiceTotal, currency);
        result.invoiceTotalNotANumber = !input.invoiceTotal;
    }
    return result;
}

CheckResult checkInvoice(const PriceList &prices, const CheckForm::Read &form)
{
    // The core check sees an unreadable field as absent, so its cause is less exact than the
    // form's, which replaces it unless the core found a date missing. An empty "От" with "abc" as
    // the day's old reading stays MissingDate; "31.04.2026" as "От" reads as no date, yet
    // DateDoesNotExist is reported.
    CheckResult result = checkInvoice(prices, form.input);
    // A missing date is said before a field that cannot be read, but a date typed that does not
    // exist is that date's own cause.
    if (form.problem && (result.ok || result.problem.cause != CheckCause::MissingDate ||
                         form.problem->cause == CheckCause::DateDoesNotExist)) {
        result.ok = false;
        result.problem = *form.problem;
    }
    return result;
}

PeriodFill periodFromArchive(const std::optional<ArchivedReadings> &newest,
                             const std::optional<ArchivedReadings> &previous, std::optional<qint64> formDayNew,
                             std::optional<qint64> formNightNew, bool formHasOld)
{
    PeriodFill fill;
    if (!newest)
        return fill;
    // Optional equality: form 12345 and none against bill 12345 and 6789 is not the newest bill,
    // so the check is of the period since that bill.
    const bool formIsTheNewest = (!formDayNew && !formNightNew)
                                 || (formDayNew == newest->dayNew && formNightNew == newest->nightNew);
    if (!formIsTheNewest) {
        fill.from = newest->date;
        // Old readings the user typed are kept; a bill lacking a new reading leaves that field
        // untouched.
        if (!formHasOld) {
            fill.dayOld = newest->dayNew;
            fill.nightOld = newest->nightNew;
        }
        return fill;
    }
    fill.to = newest->date;
    fill.dayNew = newest->dayNew;
    fill.nightNew = newest->nightNew;
    if (previous)
        fill.from = previous->date;
    // Where there is no previous bill or it lacks the reading, the newest bill's own old reading
    // is used, which may also be none.
    fill.dayOld = previous && previous->dayNew ? previous->dayNew : newest->dayOld;
    fill.nightOld = previous && previous->nightNew ? previous->nightNew : newest->nightOld;
    return fill;
}

CheckFields::CheckFields(QObject *parent)
    : QObject(parent)
{
    // The self-reading fields are connected when setSelfReadingDays makes them.
    for (Field *field : {&OtData, &DoData, &DStaro, &DNovo, &NStaro, &NNovo, &SmyanaData, &SmyanaDStar, &SmyanaDNov,
                         &SmyanaNStar, &SmyanaNNov, &Faktura})
        connect(field, &Field::textChanged, this, &CheckFields::changed);
    connect(&chkSmyana, &CheckOption::clicked, this, &CheckFields::changed);
}

CheckForm CheckFields::form() const
{
    CheckForm typed;
    typed.from = OtData.text();
    typed.to = DoData.text();
    typed.dayOld = DStaro.text();
    typed.dayNew = DNovo.text();
    typed.nightOld = NStaro.text();
    typed.nightNew = NNovo.text();
    for (const SelfReadingFields &self : m_selfReadings)
        typed.selfReadings.append({self.date, self.day->text(), self.night->text()});
    typed.meterChanged = chkSmyana.isChecked();
    typed.meterDate = SmyanaData.text();
    typed.dayFinal = SmyanaDStar.text();
    typed.dayFirst = SmyanaDNov.text();
    typed.nightFinal = SmyanaNStar.text();
    typed.nightFirst = SmyanaNNov.text();
    typed.invoiceTotal = Faktura.text();
    return typed;
}

void CheckFields::setReadings(const QString &dayOld, const QString &dayNew, const QString &nightOld,
                              const QString &nightNew)
{
    PeriodFill readings;
    // An empty, unreadable or negative text gives none, and fill leaves that field as it is.
    readings.dayOld = readReading(dayOld);
    readings.dayNew = readReading(dayNew);
    readings.nightOld = readReading(nightOld);
    readings.nightNew = readReading(nightNew);
    fill(readings);
}

void CheckFields::fill(const PeriodFill &fill)
{
    if (fill.from)
        OtData.setText(DayText::of(*fill.from));
    if (fill.to)
        DoData.setText(DayText::of(*fill.to));
    const std::pair<Field *, const std::optional<qint64> *> readings[] = {
        {&DStaro, &fill.dayOld}, {&DNovo, &fill.dayNew}, {&NStaro, &fill.nightOld}, {&NNovo, &fill.nightNew}};
    for (const auto &[field, value] : readings) {
        if (*value)
            field->setText(QString::number(**value));
    }
    // Runs after the readings, so clearNew empties the new readings even where the fill also gives
    // them.
    if (fill.clearNew) {
        DNovo.setText(QString());
        NNovo.setText(QString());
    }
}

void CheckFields::setSelfReadingDays(const QList<QDate> &days)
{
    // The shown list is rebuilt in the days' order, while m_kept is only added to, so a day's
    // fields and their text come back with the day.
    m_selfReadings.clear();
    for (const QDate &date : days) {
        auto kept = m_kept.find(date);
        if (kept == m_kept.end()) {
            const QString day = date.toString(Qt::ISODate);
            // Parented to this object and named after the ISO date, such as
            // "SamootchetD2026-07-15".
            SelfReadingFields self{date, new Field(QStringLiteral("SamootchetD") + day, this),
                                   new Field(QStringLiteral("SamootchetN") + day, this)};
            connect(self.day, &Field::textChanged, this, &CheckFields::changed);
            connect(self.night, &Field::textChanged, this, &CheckFields::changed);
            kept = m_kept.insert(date, self);
        }
        m_selfReadings << *kept;
    }
}

PeriodFill newPeriodFromLast(const ArchivedReadings &newest, QDate today)
{
    PeriodFill fill;
    fill.from = newest.date;
    fill.to = today;
    fill.dayOld = newest.dayNew;
    fill.nightOld = newest.nightNew;
    fill.clearNew = true;
    return fill;
}

} // namespace Invoice
