/*
 * Merges several homes' archives for the views that show them together. inDateOrder lists every
 * bill as a (home, bill) pair and sorts the pairs by date. totalsOfHomes first finds the newest
 * bill of any home, then measures each home over the same two twelve-month spans ending there.
 * operator+ adds two homes' totals field by field.
 */
#include "history/homebills.h"

#include <algorithm>

namespace History {

QList<HomeBill> inDateOrder(const QList<HomeBills> &homes)
{
    QList<HomeBill> order;
    qsizetype count = 0;
    for (const HomeBills &home : homes)
        count += home.archive.bills.size();
    order.reserve(count);
    // Home and bill indexes are collected before sorting, so the stable sort starts from home
    // order and, within a home, archive order.
    for (int home = 0; home < homes.size(); ++home) {
        for (qsizetype bill = 0; bill < homes[home].archive.bills.size(); ++bill)
            order.append({home, bill});
    }
    // Stable: bills of one date stay in the order of the homes, and of one home as they stand.
    std::stable_sort(order.begin(), order.end(), [&homes](const HomeBill &a, const HomeBill &b) {
        return homes[a.home].archive.bills.dateAt(a.bill) < homes[b.home].archive.bills.dateAt(b.bill);
    });
    return order;
}

QList<HomeTotals> totalsOfHomes(const QList<HomeBills> &homes)
{
    QDate newest;
    for (const HomeBills &home : homes) {
        const BillList &bills = home.archive.bills;
        if (!bills.isEmpty() && (!newest.isValid() || bills.last().date > newest))
            newest = bills.last().date;
    }
    QList<HomeTotals> totals;
    for (const HomeBills &home : homes) {
        // With no bill in any home there is no span to measure. Each home then gets zeroed totals,
        // and the list still holds one entry per home, so its indexes match the homes'.
        if (!newest.isValid()) {
            totals.append(HomeTotals{});
            continue;
        }
        // totalsBetween takes (after, upTo). For example, a newest bill of 15.03.2025 gives the
        // spans 15.03.2024–15.03.2025 and 15.03.2023–15.03.2024, the same for every home.
        totals.append({home.archive.totalsBetween(newest.addMonths(-12), newest),
                       home.archive.totalsBetween(newest.addMonths(-24), newest.addMonths(-12))});
    }
    return totals;
}

Totals operator+(const Totals &a, const Totals &b)
{
    return {a.kwh + b.kwh, a.euro + b.euro, a.kwhPerMonth + b.kwhPerMonth, a.euroPerMonth + b.euroPerMonth,
            a.bills + b.bills};
}

} // namespace History
