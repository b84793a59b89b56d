/*
 * Draws the bills of a table model as stacked day and night kWh bars with a euro price line,
 * always in date order whatever the table's sort. sortByDate fills two cached maps, m_rows (place
 * to row) and m_places (row to place), which stay until invalidate drops them. layout() builds the
 * Layout lazily from the viewport size and m_end, the place just after the last shown bar, where
 * -1 means the window ends at the newest bill. The painting methods only read that cached layout.
 * Scrolling changes m_end and drops the layout, while model changes drop both caches.
 */
#include "history/ui/billchart.h"

#include "core/numerictext.h"
#include "history/ui/billtablemodel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A bar's slot is between 14 and 56 pixels wide. The narrow bound decides how many bills fit, and
// the wide one keeps a few bills from spreading over the whole width.
constexpr int minimumSlot = 14;
constexpr int maximumSlot = 56;
// Both axes split into four equal steps, so roundUp picks maxima that divide into four round
// steps.
constexpr int gridLines = 4;

// Shown in place of the chart, and as its accessible description, while the model has no bills.
const QString emptyText = QStringLiteral(
    "В архива още няма сметки. Сметка влиза в него от главния прозорец: „Запиши“, после в прозореца "
    "„Записване“ – дата, „Добави текст“ и „ЗАПИШИ“.");

// Steps of 1, 2, 2.5 or 5 times a power of ten, so the axis reads in round numbers.
double roundUp(double value)
{
    // With nothing to scale, an axis of 1 keeps yOf from dividing by zero.
    if (value <= 0)
        return 1;
    // For example, 730: 730/4 = 182.5, whose floor of log10 is 2, so power is 100. Step 1 gives
    // 400, which is below 730, and step 2 gives 800, so the axis tops at 800 with lines at 200,
    // 400 and 600.
    const double power = std::pow(10.0, std::floor(std::log10(value / gridLines)));
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (step * power * gridLines >= value)
            return step * power * gridLines;
    }
    return 10 * power * gridLines;
}

QString axisNumber(double value)
{
    // The user's decimal sign without grouping and at most six significant digits, so the numbers
    // fit the margin sized on "00000,0".
    QLocale locale = NumericText::userLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 6);
}

// Blends the RGB channels linearly: a share of 0 gives a, 1 gives b. The result is opaque.
QColor mix(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

// The number behind a cell; none where the bill has none (the model sorts those first).
std::optional<double> number(const QModelIndex &row, int column)
{
    // A non-finite sort key counts as no number. Day and night then draw as 0, and a missing price
    // breaks the price line.
    const double value = row.siblingAtColumn(column).data(BillTableModel::SortRole).toDouble();
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

// Built from the palette on each paint, so a change of theme shows on the next repaint.
struct BillChart::Colours
{
    explicit Colours(const QPalette &palette)
        : text(palette.color(QPalette::Text))
        , grid(mix(palette.color(QPalette::Base), text, 0.15))
        , day(palette.color(QPalette::Highlight))
        , night(mix(day, text, 0.45))
        , price(palette.color(QPalette::LinkVisited))
        , selected(mix(palette.color(QPalette::Base), day, 0.2))
    {
    }

    // A home's day colour: the first home's is the theme's, each other's a hue far from those
    // before it (the golden angle round the colour wheel), as saturated and bright.
    QColor homeDay(int home) const
    {
        if (home == 0)
            return day;
        // Qt gives -1 as the hue of a grey, which is taken as hue 0 here.
        const float hue = std::max(0.0F, day.hsvHueF());
        // 0.381966 of a turn is the golden angle. From hue 0.6, home 1 gets 0.981966 and home 2
        // gets 0.363932.
        const float turned = float(std::fmod(hue + home * 0.381966, 1.0));
        // Lower bounds on saturation and brightness keep the hues apart even when the theme's
        // highlight is grey or dark.
        return QColor::fromHsvF(turned, std::max(0.5F, day.hsvSaturationF()), std::max(0.45F, day.valueF()));
    }
    QColor homeNight(int home) const { return mix(homeDay(home), text, 0.45); }
    // With several homes, each price line in its home's colour, darkened towards the text.
    QColor homePrice(int home, bool severalHomes) const
    {
        // One home keeps the palette's price colour, the one the right axis numbers use.
        return severalHomes ? mix(homeDay(home), text, 0.3) : price;
    }

    QColor text;
    QColor grid;
    QColor day;
    QColor night;
    QColor price;
    QColor selected; // behind the bar of a selected bill
};

BillChart::BillChart(QWidget *parent)
    : QAbstractItemView(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Scroll bars are off because scrolling moves m_end, through the wheel, the cursor keys and
    // scrollTo.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    viewport()->setBackgroundRole(QPalette::Base);
    setAccessibleName(QStringLiteral("Графика на сметките"));
    // Replaced by reset and currentChanged once the model is known.
    setAccessibleDescription(emptyText);
}

void BillChart::setModel(QAbstractItemModel *model)
{
    // Drops the previous model's connections first, so a replaced model no longer invalidates this
    // chart.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelWatch))
        disconnect(connection);
    QAbstractItemView::setModel(model);
    // A new sort of the table moves its rows; the bars keep to date order.
    const auto changed = [this] { invalidate(); };
    // Inserted rows and changed data reach the overrides further down; these three signals have no
    // override of their own here.
    m_modelWatch = {connect(this->model(), &QAbstractItemModel::layoutChanged, this, changed),
                    connect(this->model(), &QAbstractItemModel::rowsRemoved, this, changed),
                    connect(this->model(), &QAbstractItemModel::rowsMoved, this, changed)};
}

QSize BillChart::sizeHint() const
{
    return {720, 260};
}

QSize BillChart::minimumSizeHint() const
{
    return {240, 140};
}

int BillChart::billCount() const
{
    // Fills m_rows if needed, so the count is that of the place order, not a separate row count.
    sortByDate();
    return int(m_rows->size());
}

void BillChart::invalidate()
{
    // m_end is kept, so the window stays at the same place after a change, as long as it still
    // fits.
    m_rows.reset();
    m_layout.reset();
    viewport()->update();
}

void BillChart::sortByDate() const
{
    // Cached until invalidate.
    if (m_rows)
        return;
    // The table's own sorting model knows each bill's place in date order (its row of the
    // bills' model) without the chart asking every row.
    if (const auto *sorted = qobject_cast<const BillSortModel *>(model()); sorted && !rootIndex().isValid()) {
        m_rows.emplace(sorted->rowsOfSource());
        m_places = sorted->sourceRows();
        return;
    }
    // Fallback: asks every row's column 0 for its PlaceRole. Sorting the (place, row) pairs keeps
    // rows with an equal place in row order. For places 5, 2, 9 in rows 0, 1, 2, m_rows becomes 1,
    // 0, 2, and m_places becomes 1, 0, 2.
    const int rows = model()->rowCount(rootIndex());
    QList<std::pair<qint64, int>> keyed;
    keyed.reserve(rows);
    for (int row = 0; row < rows; ++row)
        keyed.append({model()->index(row, 0, rootIndex()).data(BillTableModel::PlaceRole).toLongLong(), row});
    std::sort(keyed.begin(), keyed.end());
    m_rows.emplace(rows);
    m_places.resize(rows);
    for (int place = 0; place < rows; ++place) {
        (*m_rows)[place] = keyed[place].second;
        m_places[keyed[place].second] = place;
    }
}

QModelIndex BillChart::indexAtPlace(int place) const
{
    // Always the Date column, the index that selection, current and scrolling use for a bill.
    // Needs m_rows filled.
    return model()->index(m_rows->at(place), BillTableModel::Date, rootIndex());
}

const BillChart::Layout &BillChart::layout() const
{
    // sortByDate must come first, since computeLayout reads m_rows.
    if (!m_layout) {
        sortByDate();
        m_layout = computeLayout();
    }
    return *m_layout;
}

QRect BillChart::Layout::slotAt(int offset) const
{
    // Each edge is rounded from the fractional slot width, so neighbouring slots neither overlap
    // nor leave gaps. With a slot of 10.5, offset 0 covers pixels 0–10 and offset 1 covers 11–20
    // from the plot's left.
    const int left = plot.left() + int(std::lround(offset * slot));
    const int right = plot.left() + int(std::lround((offset + 1) * slot));
    return QRect(QPoint(left, plot.top()), QPoint(right - 1, plot.bottom()));
}

BillChart::Layout BillChart::computeLayout() const
{
    const QFontMetrics metrics(font());
    const int line = metrics.lineSpacing();
    // The same margin on both sides: kWh numbers on the left, euro on the right.
    const int axis = metrics.horizontalAdvance(QStringLiteral("00000,0")) + 10;
    const QRect area = viewport()->rect();
    Layout l;
    // The top leaves two lines, for the current bill's description and the legend. The bottom
    // leaves one line, for the dates.
    l.plot = area.adjusted(axis, 2 * line + 8, -axis, -(line + 10));
    const int count = int(m_rows->size());
    // With no bills, or a viewport narrower than both margins, the layout has no bars, and
    // painting and hit testing show and find nothing.
    if (count == 0 || l.plot.width() <= 0)
        return l;
    // As many bills as fit at the narrowest slot, at least one. For example, a plot 500 wide holds
    // 35, and 20 bills show all 20.
    const int shown = std::min(count, std::max(1, l.plot.width() / minimumSlot));
    // The window is kept full: with 100 bills and 35 shown, an m_end of 10 is clamped to 35, so
    // first is 0, while an m_end of 80 gives first 45.
    l.first = (m_end < 0 ? count : std::clamp(m_end, shown, count)) - shown;
    // Bars fill the width evenly up to 56 pixels. For example, 20 bars in 500 pixels get 25 each,
    // while 5 bars get 56 each and leave the right side empty.
    l.slot = std::min(double(maximumSlot), double(l.plot.width()) / shown);
    // A date wider than its bar stands upright under it, and only every so many bars.
    l.dateWidth = metrics.horizontalAdvance(QStringLiteral("00.00.00")) + 6;
    l.uprightDates = l.slot < l.dateWidth;
    // The plot's bottom rises by the date's width, so the rotated dates fit beneath it.
    if (l.uprightDates)
        l.plot.setBottom(area.height() - l.dateWidth - 6);
    // An upright date needs about a line of width. With a line of 16 and slots of 5, ceil(14/5) is
    // 3, so every third bar gets a date.
    const int labelEvery = l.uprightDates ? std::max(1, int(std::ceil((line - 2) / l.slot))) : 1;

    struct Figures
    {
        double day;
        double night;
        std::optional<double> euro;
    };
    QList<Figures> figures;
    figures.reserve(shown);
    double maxKwh = 0;
    double maxEuro = 0;
    for (int place = l.first; place < l.first + shown; ++place) {
        const QModelIndex row = indexAtPlace(place);
        // Negative or missing kWh count as 0, so a stack never goes below the base. The price
        // stays optional, so a missing one breaks the line.
        const Figures f{std::max(0.0, number(row, BillTableModel::DayKwh).value_or(0)),
                        std::max(0.0, number(row, BillTableModel::NightKwh).value_or(0)),
                        number(row, BillTableModel::PriceInEuro)};
        maxKwh = std::max(maxKwh, f.day + f.night);
        maxEuro = std::max(maxEuro, f.euro.value_or(0));
        figures.append(f);
    }
    // The maxima come only from the bars shown, so the scales change as the window scrolls.
    l.maxKwh = roundUp(maxKwh);
    l.maxEuro = roundUp(maxEuro);
    // The homes' names, where the model shows several.
    if (model()->columnCount(rootIndex()) > BillTableModel::HomeColumn)
        l.homes = model()->headerData(BillTableModel::HomeColumn, Qt::Horizontal, BillTableModel::HomeNamesRole)
                      .toStringList();

    const QRect plot = l.plot;
    // Maps 0 to the row just under the plot and max to its top row, since a QRect's bottom is top
    // + height − 1.
    const auto yOf = [&plot](double value, double max) { return plot.bottom() + 1 - value / max * plot.height(); };
    // Each bar is 70% of its slot, at least 2 pixels, and centred in it.
    const double barWidth = std::max(2.0, l.slot * 0.7);
    l.bars.reserve(shown);
    for (int i = 0; i < shown; ++i) {
        const int place = l.first + i;
        Bar bar;
        bar.row = m_rows->at(place);
        // Chooses the bar's colours and its price line.
        bar.home = indexAtPlace(place).data(BillTableModel::HomeRole).toInt();
        bar.slot = l.slotAt(i);
        const double barLeft = bar.slot.left() + (l.slot - barWidth) / 2;
        const double dayTop = yOf(figures[i].day, l.maxKwh);
        const double nightTop = yOf(figures[i].day + figures[i].night, l.maxKwh);
        bar.day = QRectF(barLeft, dayTop, barWidth, plot.bottom() + 1 - dayTop);
        // Night is stacked on top of day.
        bar.night = QRectF(barLeft, nightTop, barWidth, dayTop - nightTop);
        if (figures[i].euro)
            bar.price = QPointF(barLeft + barWidth / 2, yOf(*figures[i].euro, l.maxEuro));
        // Counted from the newest bar shown, so the rightmost bar always has its date.
        if ((l.first + shown - 1 - place) % labelEvery == 0) {
            const QModelIndex date = indexAtPlace(place);
            // The Date column's sort key is read as a Julian day.
            bar.date = QDate::fromJulianDay(qint64(date.data(BillTableModel::SortRole).toDouble()))
                           .toString(QStringLiteral("dd.MM.yy"));
        }
        l.bars.append(bar);
    }
    // Bills of several homes on one date: the date once, under the first of them.
    QString written;
    // Places keep bills of one date together, so a date equal to the last one written belongs to
    // another home's bill of that day and is cleared.
    for (Bar &bar : l.bars) {
        if (bar.date.isEmpty())
            continue;
        if (bar.date == written)
            bar.date.clear();
        else
            written = bar.date;
    }
    return l;
}

QRect BillChart::visualRect(const QModelIndex &index) const
{
    const Layout &l = layout();
    // Rejects another model's index, a row beyond the cached places and an empty layout. A bill
    // outside the window gets a slot outside the plot.
    if (!index.isValid() || index.model() != model() || index.row() >= m_places.size() || l.slot <= 0)
        return {};
    return l.slotAt(m_places[index.row()] - l.first);
}

QModelIndex BillChart::indexAt(const QPoint &point) const
{
    const Layout &l = layout();
    // Only points between the plot's top and the base line hit a bill.
    if (l.bars.isEmpty() || point.y() < l.plot.top() || point.y() > l.plot.bottom() + 1)
        return {};
    // Bars run left to right, so a binary search finds the first slot reaching the point. The
    // check below rejects points left of every slot.
    const auto bar = std::partition_point(l.bars.cbegin(), l.bars.cend(),
                                          [&point](const Bar &b) { return b.slot.right() < point.x(); });
    if (bar == l.bars.cend() || bar->slot.left() > point.x())
        return {};
    return model()->index(bar->row, BillTableModel::Date, rootIndex());
}

bool BillChart::isIndexHidden(const QModelIndex &) const
{
    return false;
}

int BillChart::horizontalOffset() const
{
    // The pixel offset of the first bill shown, as if every bill were laid out at the current slot
    // width.
    return int(std::lround(layout().first * layout().slot));
}

int BillChart::verticalOffset() const
{
    return 0;
}

void BillChart::scrollTo(const QModelIndex &index, ScrollHint)
{
    const Layout &l = layout();
    const int shown = int(l.bars.size());
    if (!index.isValid() || index.model() != model() || index.row() >= m_places.size() || shown == 0)
        return;
    // Moves only as far as needed. With 30 shown from place 50, place 40 gives m_end 70 (first
    // 40), and place 90 gives m_end 91 (first 61).
    const int place = m_places[index.row()];
    if (place >= l.first && place < l.first + shown)
        return;
    m_end = place < l.first ? place + shown : place + 1;
    // Reaching the newest bill is stored as -1, so the window keeps ending at the newest bill when
    // bills are added.
    if (m_end >= billCount())
        m_end = -1;
    m_layout.reset();
    viewport()->update();
}

void BillChart::scrollBy(int bills)
{
    const Layout &l = layout();
    const int shown = int(l.bars.size());
    if (shown == 0)
        return;
    // The clamp keeps a full window. With 100 bills and 30 shown from 70, three bills back gives
    // m_end 97, so first is 67.
    m_end = std::clamp(l.first + shown + bills, shown, billCount());
    if (m_end == billCount())
        m_end = -1;
    m_layout.reset();
    viewport()->update();
}

QModelIndex BillChart::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = billCount();
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a chosen bill every key starts from the newest, Home from the oldest.
    const int from = current.isValid() ? m_places[current.row()] : count - 1;
    int to = from;
    switch (cursorAction) {
    case MoveLeft:
        // Without a current bill, Left selects the newest bill itself rather than the one before
        // it.
        to = current.isValid() ? std::max(0, from - 1) : from;
        break;
    case MoveRight:
        to = std::min(count - 1, from + 1);
        break;
    case MoveHome:
        to = 0;
        break;
    case MoveEnd:
        to = count - 1;
        break;
    default:
        break;
    }
    // Other actions leave to equal to from: with a current bill nothing changes, and without one
    // the newest bill is chosen.
    return to == from && current.isValid() ? current : indexAtPlace(to);
}

void BillChart::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    // The bars the rectangle touches; a press or a drag beside every bar changes nothing.
    const QRect area = rect.normalized();
    QItemSelection selection;
    for (const Bar &bar : layout().bars) {
        if (bar.slot.left() <= area.right() && bar.slot.right() >= area.left()) {
            const QModelIndex index = model()->index(bar.row, BillTableModel::Date, rootIndex());
            selection.select(index, index);
        }
    }
    if (!selection.isEmpty())
        selectionModel()->select(selection, command);
}

QItemSelectionModel::SelectionFlags BillChart::selectionCommand(const QModelIndex &index, const QEvent *event) const
{
    // A click beside every bar leaves the selection as it is.
    if (!index.isValid())
        return QItemSelectionModel::NoUpdate;
    // A click on a bar is handled as in any view.
    return QAbstractItemView::selectionCommand(index, event);
}

QRegion BillChart::visualRegionForSelection(const QItemSelection &selection) const
{
    // Only bars in the window count; selected bills scrolled out of view add nothing.
    QRegion region;
    for (const Bar &bar : layout().bars) {
        if (selection.contains(model()->index(bar.row, 0, rootIndex())))
            region += bar.slot;
    }
    return region;
}

QString BillChart::describe(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model())
        return QString();
    // The cells' display text, so the figures read as the table shows them. A column the model
    // lacks gives an empty string.
    const auto cell = [&index](int column) { return index.siblingAtColumn(column).data().toString(); };
    QStringList parts;
    const auto add = [&parts](const QString &label, const QString &text, const QString &unit = QString()) {
        if (!text.isEmpty())
            parts << label + text + unit;
    };
    // A bill whose meter was changed shows the mark instead of its kWh figures.
    if (cell(BillTableModel::DayKwh) == History::meterChangeMark()) {
        add(QString(), History::meterChangeMark());
    } else {
        add(QStringLiteral("дневна "), cell(BillTableModel::DayKwh), QStringLiteral(" кВтч"));
        add(QStringLiteral("нощна "), cell(BillTableModel::NightKwh), QStringLiteral(" кВтч"));
        add(QStringLiteral("общо "), cell(BillTableModel::TotalKwh), QStringLiteral(" кВтч"));
    }
    add(QStringLiteral("на ден "), cell(BillTableModel::KwhPerDay), QStringLiteral(" кВтч"));
    // A bill in leva gives its own price too.
    QString price = cell(BillTableModel::PriceInEuro);
    const QString ownPrice = cell(BillTableModel::Price);
    // The two texts differ only for a bill not in euro, which then reads as the euro price
    // followed by its own price in brackets.
    if (!price.isEmpty() && ownPrice != price)
        price += QStringLiteral(" (") + ownPrice + u')';
    add(QStringLiteral("цена "), price);
    // With several homes the bill's home comes first: "Вила, 20.02.2025: ...".
    const QString home = cell(BillTableModel::HomeColumn);
    const QString lead = home.isEmpty() ? QString() : home + QStringLiteral(", ");
    return lead + cell(BillTableModel::Date) + QStringLiteral(": ")
           + (parts.isEmpty() ? QStringLiteral("без данни") : parts.join(QStringLiteral(", ")));
}

void BillChart::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const Colours colours(palette());
    // The empty text depends on the bill count, not the layout, so a viewport too narrow for bars
    // shows nothing rather than that text.
    if (billCount() == 0) {
        painter.setPen(colours.text);
        painter.drawText(viewport()->rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                         emptyText);
        return;
    }
    if (layout().bars.isEmpty())
        return;
    // The order sets the stacking: grid and axes under the bars, and the price line over them.
    paintAxes(painter, colours);
    paintBars(painter, colours);
    paintPriceLine(painter, colours);
    paintDates(painter, colours);
    paintLegend(painter, colours);
}

// The grid, both axes' numbers and units, and the base line.
void BillChart::paintAxes(QPainter &painter, const Colours &colours) const
{
    const Layout &l = layout();
    const QRect &plot = l.plot;
    const int line = fontMetrics().lineSpacing();
    const int width = viewport()->width();
    for (int step = 0; step <= gridLines; ++step) {
        // Step 0 falls on the base line where yOf puts zero, and step 4 on the plot's top.
        const int y = int(std::lround(plot.bottom() + 1 - double(step) / gridLines * plot.height()));
        painter.setPen(colours.grid);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(colours.text);
        painter.drawText(QRect(0, y - line / 2, plot.left() - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                         axisNumber(l.maxKwh * step / gridLines));
        painter.setPen(colours.price);
        painter.drawText(QRect(plot.right() + 4, y - line / 2, width - plot.right() - 4, line),
                         Qt::AlignLeft | Qt::AlignVCenter, axisNumber(l.maxEuro * step / gridLines));
    }
    painter.setPen(colours.text);
    painter.drawText(QRect(0, plot.top() - line - 4, plot.left() - 4, line), Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral("кВтч"));
    // One pixel under the plot, the row yOf gives to zero.
    painter.drawLine(plot.bottomLeft() + QPoint(0, 1), plot.bottomRight() + QPoint(0, 1));
    painter.setPen(colours.price);
    painter.drawText(QRect(plot.right() + 4, plot.top() - line - 4, width, line), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("евро"));
}

// The stacked bars; a selected bill's slot is shaded and the current bill's bar framed.
void BillChart::paintBars(QPainter &painter, const Colours &colours) const
{
    // Compared by row, as bar.row holds the model row.
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    for (const Bar &bar : layout().bars) {
        // Shading goes first, so the bar is drawn over it.
        if (selectionModel() && selectionModel()->isRowSelected(bar.row, rootIndex()))
            painter.fillRect(bar.slot, colours.selected);
        painter.fillRect(bar.day, colours.homeDay(bar.home));
        painter.fillRect(bar.night, colours.homeNight(bar.home));
        if (bar.row == current) {
            painter.setPen(QPen(colours.text, 2));
            painter.setBrush(Qt::NoBrush);
            // Frames the whole stack, day and night together.
            painter.drawRect(bar.day.united(bar.night));
        }
    }
}

// The price in euro, a line for each home, broken where a bill has none.
void BillChart::paintPriceLine(QPainter &painter, const Colours &colours) const
{
    const Layout &l = layout();
    // At least one pass, for home 0 when the model names no homes.
    const int homes = std::max<int>(1, int(l.homes.size()));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    for (int home = 0; home < homes; ++home) {
        QPainterPath path;
        bool open = false;
        for (const Bar &bar : l.bars) {
            if (bar.home != home)
                continue;
            // open tells whether this home's previous bar had a price. A bar without one breaks
            // the line, and the next price starts a new piece with moveTo. Bars of other homes are
            // skipped without breaking it.
            if (bar.price && open)
                path.lineTo(*bar.price);
            else if (bar.price)
                path.moveTo(*bar.price);
            open = bar.price.has_value();
        }
        painter.setPen(QPen(colours.homePrice(home, l.homes.size() > 1), 2));
        painter.drawPath(path);
    }
    painter.restore();
}

void BillChart::paintDates(QPainter &painter, const Colours &colours) const
{
    const Layout &l = layout();
    const int line = fontMetrics().lineSpacing();
    painter.setPen(colours.text);
    for (const Bar &bar : l.bars) {
        if (bar.date.isEmpty())
            continue;
        const int centre = int(bar.day.center().x());
        if (l.uprightDates) {
            painter.save();
            painter.translate(centre, l.plot.bottom() + 4);
            painter.rotate(-90);
            // Turned a quarter to the left, the rectangle runs down from the anchor; right
            // alignment ends the date just under the plot, and it reads upwards.
            painter.drawText(QRect(-l.dateWidth, -line / 2, l.dateWidth, line), Qt::AlignRight | Qt::AlignVCenter,
                             bar.date);
            painter.restore();
        } else {
            painter.drawText(QRect(centre - l.dateWidth / 2, l.plot.bottom() + 4, l.dateWidth, line),
                             Qt::AlignCenter, bar.date);
        }
    }
}

// What each colour stands for, and the figures of the current bill above it all.
void BillChart::paintLegend(QPainter &painter, const Colours &colours) const
{
    const QRect &plot = layout().plot;
    const QFontMetrics metrics = fontMetrics();
    const int line = metrics.lineSpacing();
    const int width = viewport()->width();
    int x = plot.left();
    const int legendY = 4 + line;
    // Draws a box or a short line, then the caption, and moves x past both.
    const auto entry = [&](const QColor &colour, const QString &caption, bool isLine) {
        if (isLine)
            painter.fillRect(QRect(x, legendY + line / 2 - 1, 14, 3), colour);
        else
            painter.fillRect(QRect(x, legendY + 2, 12, line - 4), colour);
        painter.setPen(colours.text);
        painter.drawText(QRect(x + 18, legendY, width, line), Qt::AlignLeft | Qt::AlignVCenter, caption);
        x += 18 + metrics.horizontalAdvance(caption) + 16;
    };
    const QStringList &homes = layout().homes;
    if (homes.size() > 1) {
        // Each home: a swatch of its day and night colours, a piece of its price line, its name.
        for (int home = 0; home < homes.size(); ++home) {
            painter.fillRect(QRect(x, legendY + 2, 6, line - 4), colours.homeDay(home));
            painter.fillRect(QRect(x + 6, legendY + 2, 6, line - 4), colours.homeNight(home));
            painter.fillRect(QRect(x + 14, legendY + line / 2 - 1, 12, 3), colours.homePrice(home, true));
            painter.setPen(colours.text);
            painter.drawText(QRect(x + 30, legendY, width, line), Qt::AlignLeft | Qt::AlignVCenter, homes[home]);
            x += 30 + metrics.horizontalAdvance(homes[home]) + 16;
        }
        painter.setPen(colours.text);
        painter.drawText(QRect(x, legendY, width - x, line), Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("стълб: дневна и нощна кВтч; линия: цена с ДДС, евро"));
    } else {
        entry(colours.day, QStringLiteral("дневна кВтч"), false);
        entry(colours.night, QStringLiteral("нощна кВтч"), false);
        entry(colours.price, QStringLiteral("цена с ДДС, евро"), true);
    }
    // The current bill's figures go on the top line, cut to the viewport's width.
    if (currentIndex().isValid()) {
        painter.setPen(colours.text);
        painter.drawText(QRect(plot.left(), 2, width - plot.left(), line), Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(describe(currentIndex()), Qt::ElideRight, width - plot.left() - 4));
    }
}

bool BillChart::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // Passing the bar's rect hides the tip once the pointer leaves that bill.
        if (index.isValid())
            QToolTip::showText(help->globalPos(), describe(index), viewport(), visualRect(index));
        else
            QToolTip::hideText();
        // Tool tips are handled here whether or not a bar was hit.
        return true;
    }
    return QAbstractItemView::viewportEvent(event);
}

void BillChart::wheelEvent(QWheelEvent *event)
{
    // A turn towards the user goes forward in time, three bills a notch.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        scrollBy(-3 * steps);
    // Accepted even when nothing moved, so the wheel stays with the chart.
    event->accept();
}

void BillChart::reset()
{
    QAbstractItemView::reset();
    // New model contents put the window back at the newest bill.
    m_end = -1;
    invalidate();
    // The description follows the model: the empty text, or the current bill's figures.
    setAccessibleDescription(billCount() == 0 ? emptyText : describe(currentIndex()));
}

void BillChart::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
    // Changed cells may change dates or figures, so both the order and the layout are rebuilt.
    invalidate();
}

void BillChart::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    invalidate();
}

void BillChart::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Scrolls the current bill into view (while shown).
    QAbstractItemView::currentChanged(current, previous);
    setAccessibleDescription(billCount() == 0 ? emptyText : describe(current));
    viewport()->update();
}

void BillChart::updateGeometries()
{
    QAbstractItemView::updateGeometries();
    // A new size changes the slots and how many bills fit; the place order stays cached.
    m_layout.reset();
}
