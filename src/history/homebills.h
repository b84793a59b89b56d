#pragma once

#include "history/billhistory.h"

#include <QList>
#include <QString>

// The bills of several homes side by side: each home keeps its own archive, and the figures
// that compare one bill with another (History::Derived) are worked out within a home's own
// bills, never across homes.
namespace History {

// A home whose archive the history reads: its name in the list of homes and its Archiv.txt.
struct HomeArchive
{
    QString name;
    QString path;
};

// A home's archive as it was read; an archive that could not be read has no bills and the reason.
struct HomeBills
{
    QString name;
    Bills archive;
    FileProblem problem;
};

// One bill among several homes': the home's place in the list and the bill's in its archive.
struct HomeBill
{
    int home = 0;
    qsizetype bill = 0;
};

// Every bill of the homes in date order; bills of one date in the order of the homes.
QList<HomeBill> inDateOrder(const QList<HomeBills> &homes);

// Each home's totals over the same two spans: the twelve months up to the newest bill of any of
// the homes, and the twelve months before those.
struct HomeTotals
{
    Totals lastTwelveMonths;
    Totals twelveMonthsBefore;
};
QList<HomeTotals> totalsOfHomes(const QList<HomeBills> &homes);

// The totals of two homes together: their kWh, euro, monthly averages and bills added up.
Totals operator+(const Totals &a, const Totals &b);

} // namespace History
