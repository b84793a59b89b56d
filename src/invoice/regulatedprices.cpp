#include "invoice/regulatedprices.h"

#include <QFile>

namespace Invoice {

namespace {

QString resourceOf(Area area)
{
    switch (area) {
    case Area::West:
        return QStringLiteral(":/invoice/regulated/zapadna.txt");
    case Area::SouthEast:
        return QStringLiteral(":/invoice/regulated/yugoiztochna.txt");
    case Area::NorthEast:
        return QStringLiteral(":/invoice/regulated/severoiztochna.txt");
    }
    return {};
}

} // namespace

QString areaName(Area area)
{
    switch (area) {
    case Area::West:
        return QStringLiteral("Западна България (София, Плевен, Благоевград)");
    case Area::SouthEast:
        return QStringLiteral("Югоизточна България (Пловдив, Стара Загора, Бургас)");
    case Area::NorthEast:
        return QStringLiteral("Североизточна България (Варна, Русе, Велико Търново)");
    }
    return {};
}

PriceList regulatedPrices(Area area)
{
    // Built into the program: it opens unless the build left the resource out, which the
    // tests of every area would show.
    QFile file(resourceOf(area));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parsePriceList(file.readAll());
}

RegulatedTaking takeRegulated(Area area, const QList<QDate> &held, QDate today)
{
    RegulatedTaking taking;
    const PriceList builtIn = regulatedPrices(area);
    for (const PriceRow &row : builtIn.rows) {
        if (held.contains(row.from))
            taking.left.append(row.from);
        else
            taking.added.append(row);
    }
    if (const PriceRow *newest = builtIn.newest()) {
        taking.newest = newest->from;
        taking.mayBeOutdated = today > newest->from.addYears(1);
    }
    return taking;
}

} // namespace Invoice
