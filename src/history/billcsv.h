#pragma once

#include "history/billhistory.h"

#include <QByteArray>
#include <QLocale>

// The bills as a spreadsheet reads them: UTF-8 with a byte order mark (so Excel and
// LibreOffice Calc take the Cyrillic right), ";" between fields, the locale's decimal
// separator, ISO dates, one header row, fields quoted as RFC 4180 has it, CR LF line ends.
namespace History {

QByteArray toCsv(const Archive &archive, const QLocale &locale);

// Writes the export atomically: the file is replaced only once it is complete. Gives the
// reason of a failure in Bulgarian, or nothing.
QString saveCsv(const QString &path, const Archive &archive, const QLocale &locale);

// One field, quoted when it holds the separator, a quote or a line end.
QString csvField(const QString &text);

} // namespace History
