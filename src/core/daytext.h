#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

// Days as every window shows them and reads them when typed: 01.07.2026 shown, and 1.7.2026
// read as well. One owner, so that the check, the price list, the history and the messages
// never write or read a day two ways.
namespace DayText {

// "01.07.2026".
QString of(QDate day);
// A day typed as d.M.yyyy, blanks around it left out; an invalid date when it is no day of the
// calendar.
QDate read(QStringView typed);

} // namespace DayText
