#pragma once

#include "history/billhistory.h"
#include "history/nextbill.h"

#include <QList>
#include <QString>

// The history's sentences to the user, made from the reasons its reader and export return.
namespace HistoryMessages {

// The archive file could not be read.
QString readFailed(const QString &path, const FileProblem &problem);
// The archive was written in UTF-8 and read as such.
QString readAsUtf8();
// The export could not be written.
QString exportFailed(const QString &path, const FileProblem &problem);
// "Нова сметка от последния запис" left these fields empty: the newest bill lacked them.
QString nextBillLacks(const QList<History::Value> &missing);
// Where "Нова сметка от последния запис" took the unit prices from, and whether it converted
// them from leva.
QString nextBillPrices(const History::PriceOrigin &origin);
// The archive holds no bill to start from.
QString noBillToStartFrom();

} // namespace HistoryMessages
