#include "invoice/checkform.h"

namespace Invoice {

namespace {

using Money::Zone;

// Reads the form's readings in its order and keeps the first problem among them.
class ReadingReader
{
public:
    explicit ReadingReader(std::optional<CheckProblem> &problem) : m_problem(problem) {}

    std::optional<qint64> operator()(const QString &text, Zone zone, Reading which, QDate date = {})
    {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        const std::optional<Money::Decimal> number = Money::Decimal::parse(text);
        std::optional<CheckCause> cause;
        if (!number)
            cause = CheckCause::ReadingNotANumber;
        else if (number->isNegative())
            cause = CheckCause::ReadingBelowZero;
        else if (!number->whole())
            cause = CheckCause::ReadingNotWhole;
        if (!cause)
            return number->whole();
        if (!m_problem)
            m_problem = CheckProblem{*cause, zone, which, date};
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

CheckForm::Reading CheckForm::read() const
{
    Reading result;
    CheckInput &input = result.input;
    ReadingReader reading(result.problem);
    input.from = readFormDate(from);
    input.to = readFormDate(to);
    input.day = {reading(dayOld, Zone::Day, Invoice::Reading::Old), reading(dayNew, Zone::Day, Invoice::Reading::New)};
    input.night = {reading(nightOld, Zone::Night, Invoice::Reading::Old),
                   reading(nightNew, Zone::Night, Invoice::Reading::New)};
    for (const TypedSelfReading &self : selfReadings) {
        const std::optional<qint64> day = reading(self.day, Zone::Day, Invoice::Reading::Self, self.date);
        const std::optional<qint64> night = reading(self.night, Zone::Night, Invoice::Reading::Self, self.date);
        if (day || night)
            input.selfReadings.append({self.date, day, night});
    }
    if (meterChanged) {
        MeterChange change;
        change.date = readFormDate(meterDate);
        change.day = {reading(dayFinal, Zone::Day, Invoice::Reading::MeterFinal),
                      reading(dayFirst, Zone::Day, Invoice::Reading::MeterFirst)};
        change.night = {reading(nightFinal, Zone::Night, Invoice::Reading::MeterFinal),
                        reading(nightFirst, Zone::Night, Invoice::Reading::MeterFirst)};
        input.meterChange = change;
    }
    if (!invoiceTotal.trimmed().isEmpty()) {
        input.invoiceTotal = Money::Decimal::parse(invoiceTotal);
        result.invoiceTotalNotANumber = !input.invoiceTotal;
    }
    return result;
}

CheckResult checkInvoice(const PriceList &prices, const CheckForm::Reading &form)
{
    CheckResult result = checkInvoice(prices, form.input);
    if (form.problem && (result.ok || result.problem.cause != CheckCause::MissingDate)) {
        result.ok = false;
        result.problem = *form.problem;
    }
    return result;
}

} // namespace Invoice
