#include "invoice/regulatedprices.h"

#include <QFile>
#include <QStringView>

#include <algorithm>

namespace Invoice {

namespace {

// Each area's name and the resource of its prices.
struct AreaFile
{
    Area area;
    QStringView name;
    QStringView resource;
};

constexpr std::array<AreaFile, areas.size()> areaFiles{{
    {Area::West, u"Западна България (София, Плевен, Благоевград)", u":/invoice/regulated/zapadna.txt"},
    {Area::SouthEast, u"Югоизточна България (Пловдив, Стара Загора, Бургас)", u":/invoice/regulated/yugoiztochna.txt"},
    {Area::NorthEast, u"Североизточна България (Варна, Русе, Велико Търново)",
     u":/invoice/regulated/severoiztochna.txt"},
}};

const AreaFile &fileOf(Area area)
{
    return *std::find_if(areaFiles.cbegin(), areaFiles.cend(), [area](const AreaFile &file) { return file.area == area; });
}

} // namespace

QString areaName(Area area)
{
    return fileOf(area).name.toString();
}

PriceList regulatedPrices(Area area)
{
    // Built into the program: it opens unless the build left the resource out, which the
    // tests of every area would show.
    QFile file(fileOf(area).resource.toString());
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
