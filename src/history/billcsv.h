#pragma once

#include "history/billhistory.h"
#include "history/homebills.h"

#include <QByteArray>
#include <QLocale>
#include <QStringList>

// The bills as a spreadsheet reads them: UTF-8 with a byte order mark (so Excel and
// LibreOffice Calc take the Cyrillic right), ";" between fields, the locale's decimal
// separator, ISO dates, one header row, fields quoted as RFC 4180 has it, CR LF line ends.
namespace History {

QByteArray toCsv(const Bills &archive, const QLocale &locale);
// Several homes' bills in date order, each row led by its home's name (the column "Обект").
QByteArray toCsv(const QList<HomeBills> &homes, const QLocale &locale);

// Writes the export as a file the user chose (StoredFile::writeUserFile): never over one of
// the keptFiles or their companions, and replaced only once it is complete.
FileProblem saveCsv(const QString &path, const Bills &archive, const QLocale &locale, const QStringList &keptFiles);
FileProblem saveCsv(const QString &path, const QList<HomeBills> &homes, const QLocale &locale,
                    const QStringList &keptFiles);

// One field, quoted when it holds the separator, a quote or a line end.
QString csvField(const QString &text);
// A field of free text, such as a home's name, as csvField writes it; one that a spreadsheet
// would take for a formula (starting with "=", "+", "-", "@", a tab or a carriage return)
// gets a "'" before it, so that it is shown as the text it is and never worked out.
QString csvText(const QString &text);

} // namespace History
