#include "invoice/checkform.h"

namespace Invoice {

namespace {

using Money::Zone;

// Why a typed reading is none (readReading gave no value).
CheckCause causeOf(const QString &text)
{
    const std::optional<Money::Decimal> number = Money::Decimal::parse(text);
    if (!number)
        return CheckCause::ReadingNotANumber;
    return number->isNegative() ? CheckCause::ReadingBelowZero : CheckCause::ReadingNotWhole;
}

// Reads the form's readings in its order and keeps the first problem among them.
class ReadingReader
{
public:
    explicit ReadingReader(std::optional<CheckProblem> &problem) : m_problem(problem) {}

    std::optional<qint64> operator()(const QString &text, Zone zone, Reading which, QDate date = {})
    {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        if (const std::optional<qint64> value = readReading(text))
            return value;
        if (!m_problem)
            m_problem = CheckProblem{causeOf(text), zone, which, date};
        return std::nullopt;
    }

private:
    std::optional<CheckProblem> &m_problem;
};

} // namespace

QDate readFormDate(QStringView text)
{
    return QDate::fromString(text.trimmed().toString(), QStringLiteral("d.M.yyyy"));
}

CheckForm::Read CheckForm::read() const
{
    Read result;
    CheckInput &input = result.input;
    ReadingReader reading(result.problem);
    input.from = readFormDate(from);
    input.to = readFormDate(to);
    input.day = {reading(dayOld, Zone::Day, Reading::Old), reading(dayNew, Zone::Day, Reading::New)};
    input.night = {reading(nightOld, Zone::Night, Reading::Old),
                   reading(nightNew, Zone::Night, Reading::New)};
    for (const TypedSelfReading &self : selfReadings) {
        const std::optional<qint64> day = reading(self.day, Zone::Day, Reading::Self, self.date);
        const std::optional<qint64> night = reading(self.night, Zone::Night, Reading::Self, self.date);
        if (day || night)
            input.selfReadings.append({self.date, day, night});
    }
    if (meterChanged) {
        MeterChange change;
        change.date = readFormDate(meterDate);
        change.day = {reading(dayFinal, Zone::Day, Reading::MeterFinal),
                      reading(dayFirst, Zone::Day, Reading::MeterFirst)};
        change.night = {reading(nightFinal, Zone::Night, Reading::MeterFinal),
                        reading(nightFirst, Zone::Night, Reading::MeterFirst)};
        input.meterChange = change;
    }
    if (!invoiceTotal.trimmed().isEmpty()) {
        input.invoiceTotal = Money::Decimal::parse(invoiceTotal);
        result.invoiceTotalNotANumber = !input.invoiceTotal;
    }
    return result;
}

CheckResult checkInvoice(const PriceList &prices, const CheckForm::Read &form)
{
    CheckResult result = checkInvoice(prices, form.input);
    if (form.problem && (result.ok || result.problem.cause != CheckCause::MissingDate)) {
        result.ok = false;
        result.problem = *form.problem;
    }
    return result;
}

} // namespace Invoice
