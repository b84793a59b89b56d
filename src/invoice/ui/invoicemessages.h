#pragma once

#include "core/fileproblem.h"
#include "invoice/invoicecheck.h"
#include "invoice/pricelist.h"
#include "invoice/pricelistdocument.h"

#include <QDate>
#include <QString>

// The sentences of the price list and the invoice check, made from the values their models
// return: each cause worded here once.
namespace InvoiceMessages {

QString dateText(QDate date); // 01.07.2026
QString currencySign(Invoice::Currency currency); // "лв." or "€"
QString zoneName(Invoice::Zone zone); // "дневна" or "нощна"

// Ceni.txt could not be read; it stays as it is.
QString priceListUnreadable(const QString &path, const FileProblem &problem);
// A store that failed, or kept what someone else had written meanwhile.
QString priceListNotStored(const QString &path, const Invoice::PriceListDocument::StoreResult &result);
QString priceListBackedUp(const QString &backupPath);
// A typed row that keeps the list from being stored; rows are counted from 1 as shown.
QString rowProblem(const Invoice::RowProblem &problem);

// Why there is no check.
QString checkProblem(const Invoice::CheckProblem &problem);
// The supplier's total against the check: "фактурата е с 0,05 € повече".
QString agreement(const Invoice::Check &check, QChar decimalPoint);
// The PDF could not be written.
QString pdfNotWritten(const QString &path, const FileProblem &problem);

} // namespace InvoiceMessages
