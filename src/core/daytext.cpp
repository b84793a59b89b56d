/*
 * Shows a day with two-digit day and month, and reads typed text, trimmed, as d.M.yyyy.
 */
#include "core/daytext.h"

namespace DayText {

QString of(QDate day)
{
    return day.toString(QStringLiteral("dd.MM.yyyy"));
}

QDate read(QStringView typed)
{
    return QDate::fromString(typed.trimmed().toString(), QStringLiteral("d.M.yyyy"));
}

} // namespace DayText
