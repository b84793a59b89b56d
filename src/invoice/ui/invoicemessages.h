#pragma once

#include "core/fileproblem.h"
#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"
#include "invoice/pricelistdocument.h"
#include "invoice/regulatedprices.h"

#include <QDate>
#include <QList>
#include <QString>

// The sentences of the price list and the invoice check, made from the values their models
// return: each cause worded here once.
namespace InvoiceMessages {

QString dateText(QDate date); // 01.07.2026
QString zoneName(Money::Zone zone); // "дневна" or "нощна"

// Ceni.txt could not be read; it stays as it is.
QString priceListUnreadable(const QString &path, const FileProblem &problem);
// A store that failed, or kept what someone else had written meanwhile.
QString priceListNotStored(const QString &path, const Invoice::PriceListDocument::StoreResult &result);
QString priceListBackedUp(const QString &backupPath);
// The same, with the dates of the rows another copy wrote meanwhile that the store kept.
// The backup, the other copy's rows kept, and those of its changes that this copy's replaced.
QString priceListMerged(const QString &backupPath, const QList<QDate> &othersKept, const QList<QDate> &replaced);
// The file read partly or wholly as Windows-1251 was kept before it was written in UTF-8.
QString priceListRecoded(const QString &backupPath);
// The first store of a file written by hand in another form (line ends, number forms, order).
QString priceListReformatted(const QString &backupPath);
// Under the table: rows of the file set aside for a later row of their date.
QString supersededRows(qsizetype count);
// The store dropped the rows set aside for a later row of their date; the file as it was is
// at backupPath.
QString priceListSupersededDropped(const QString &backupPath);
// A typed row that keeps the list from being stored; rows and components are counted from 1 as
// shown, the component named where the problem has one (not -1).
QString rowProblem(const Invoice::RowProblem &problem);
// In the status line once an area's regulated prices were taken: the dates added and those
// left as the list had them; where the newest built in is over a year old, that there may be
// newer prices, to be typed in.
QString regulatedTaken(const Invoice::RegulatedTaking &taking);

// The check's window title, which its PDF carries too.
QString checkTitle();
// The rules of the check in one paragraph, for the PDF; the help document and
// docs/invoice-check.md state the same rules with worked examples.
QString checkRules();
// Why there is no check.
QString checkProblem(const Invoice::CheckProblem &problem);
// Under the readings: why no self-reading is asked for.
QString noSelfReading(bool meterChanged);
// Above the lines: "Период: 11.06.2026 – 10.07.2026, 30 дни.", with the meter change.
QString checkPeriod(const Invoice::Check &check);
QString meterChangedOn(QDate date); // "Сменен електромер на 20.06.2026."
// In place of the difference: the supplier's total is no number.
QString invoiceTotalNotANumber();
// The supplier's total against the check: "фактурата е с 0,05 € повече".
QString agreement(const Invoice::Check &check, QChar decimalPoint);
// The lines whose amount as typed from the invoice differs from the check's, by their row
// from 1: "различава се ред 3: Пренос през електроразпределителната мрежа, нощна, 01.07–10.07".
QString differingLines(const QList<Invoice::CheckLine> &lines, const QList<int> &rows);
// The PDF could not be written.
QString pdfNotWritten(const QString &path, const FileProblem &problem);

} // namespace InvoiceMessages
