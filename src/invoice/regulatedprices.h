#pragma once

#include "invoice/pricelist.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// The regulated prices of a household on two rates, as the energy regulator (КЕВР) decides them:
// the energy, the transmission network's access and transfer, and the distribution network's,
// which differ by distribution area. They are kept in the program as data, one file per area
// in the price list's own line format (src/invoice/regulated/*.txt, a Qt resource), read by
// parsePriceList like Ceni.txt: the next decision is its lines added to each file. They start
// with the euro, on 1 January 2026.
namespace Invoice {

// The distribution areas, each with its own network prices.
enum class Area { West, SouthEast, NorthEast };
inline constexpr std::array<Area, 3> areas{Area::West, Area::SouthEast, Area::NorthEast};

// As the user chooses it, with towns to know it by: "Западна България (София, Плевен, Благоевград)".
QString areaName(Area area);

// The area's periods, without VAT, each period's note its decision.
PriceList regulatedPrices(Area area);

// What taking an area's regulated prices into a list does.
struct RegulatedTaking
{
    QList<PriceRow> added; // the periods of dates the list did not hold, oldest first
    QList<QDate> left;     // the dates the list held already, left as they are, oldest first
    QDate newest;          // the date of the newest period built in
    bool mayBeOutdated = false; // the newest is more than a year old today: there may be newer
};

// The area's periods whose dates are not among `held`, and the dates that are; `today` judges
// whether the newest may have been followed by another decision.
RegulatedTaking takeRegulated(Area area, const QList<QDate> &held, QDate today);

} // namespace Invoice
