#pragma once

#include "history/billhistory.h"
#include "history/homebills.h"

#include <QList>
#include <QString>

// What the history says under its table: the totals of the last twelve months against the
// twelve before, and the state of the archives read (how many bills, lines not understood, a
// file that could not be read).
namespace HistoryTotals {

struct Texts
{
    QString totals;
    QString status;
    qsizetype unrecognised = 0; // lines of the archives that are no bill
};

// One home's archive, read from path (or why it could not be), and its totals.
Texts ofHome(const History::HomeBills &home, const History::HomeTotals &totals, const QString &path);
// Several homes', each over the same twelve months (paths by their place in the list of homes):
// a line each, its archive's reason where it was not read, and a line of their sum.
Texts ofHomes(const QList<History::HomeBills> &homes, const QList<History::HomeTotals> &totals,
              const QList<History::HomeArchive> &archives);

} // namespace HistoryTotals
