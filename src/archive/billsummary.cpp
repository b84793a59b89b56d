/*
 * Turns a bill into the text of one archive entry. billSummary pairs each archive value with the
 * bill field that holds it, then writes each value's fixed label followed by that field's text.
 * archiveEntry frames such a summary with a date in front and a row of asterisks behind.
 */
#include "archive/billsummary.h"

#include "archive/archiveentries.h"
#include "bill/billmodel.h"

#include <iterator>
#include <utility>

namespace ArchiveEntries {

QString billSummary(const BillModel &bill)
{
    using ArchiveEntries::Value;
    // Each value's field, in the order of the archive's fixed texts.
    const std::pair<Value, const Field *> fields[] = {
        {Value::DayNew, &bill.D1},          {Value::DayOld, &bill.D2},
        {Value::NightNew, &bill.N1},        {Value::NightOld, &bill.N2},
        {Value::DayKwh, &bill.D3},          {Value::DayPrice, &bill.CD1},
        {Value::NightKwh, &bill.N3},        {Value::NightPrice, &bill.CN1},
        {Value::DayChargeKwh, &bill.bonus}, {Value::DayChargePrice, &bill.CB1},
        {Value::NightChargeKwh, &bill.bonusN}, {Value::NightChargePrice, &bill.CBN1},
        {Value::TotalKwh, &bill.Res_kv},    {Value::PriceWithVat, &bill.Res_dds},
        {Value::Difference, &bill.Text2},   {Value::Paid, &bill.Text1},
    };
    // The table must name exactly as many values as the archive defines, so adding a value without
    // a field, or a field without a value, stops the build.
    static_assert(std::size(fields) == ArchiveEntries::valueCount);
    QString summary;
    for (const auto &[value, field] : fields) {
        summary += ArchiveEntries::writtenLabel(value);
        summary += field->text();
    }
    return summary;
}

QString archiveEntry(const QString &day, const QString &month, const QString &year, const QString &summary)
{
    // The day and month are parted by one blank and the month and year by two, so d, m, y and S
    // give "d m  y | S **********".
    return day + u' ' + month + QStringLiteral("  ") + year + QStringLiteral(" | ") + summary
           + QStringLiteral(" **********");
}

} // namespace ArchiveEntries
