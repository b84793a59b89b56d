/*
 * Keeps the price periods as the window edits them, newest first, with dates and prices as text.
 * load() fills them from the rows through typedPeriod(), printing prices with the user's decimal
 * point. Setters change one field and report whether it differed. carriedPeriod() and placeOf()
 * make and place a new period. typedRows() hands the periods to readTypedRows, whose problems
 * refusedPlace() maps back to a cell.
 */
#include "invoice/pricelistedit.h"

#include "core/daytext.h"

using Money::Decimal;
using Money::Zone;

namespace Invoice {

namespace {

// The component of a new period when there is none to carry forward.
const QString energyComponent = QStringLiteral("Електрическа енергия");

// The writable reference lets setters change the day or night text in place.
QString &priceOf(TypedComponent &component, Zone zone)
{
    return zone == Zone::Day ? component.day : component.night;
}

const QString &priceOf(const TypedComponent &component, Zone zone)
{
    return zone == Zone::Day ? component.day : component.night;
}

// Replaces `text` with `typed`; whether it was different.
bool change(QString &text, const QString &typed)
{
    // Equal text counts as no change, so each setter's result tells whether the period differs
    // now.
    if (text == typed)
        return false;
    text = typed;
    return true;
}

} // namespace

bool EditedPeriod::isOneLine() const
{
    // A name of blanks only counts as none, as readTypedRows trims names before it decides.
    return components.size() == 1 && components.constFirst().name.trimmed().isEmpty();
}

QDate EditedPeriod::date() const
{
    return DayText::read(from);
}

std::optional<Decimal> EditedPeriod::sum(Zone zone) const
{
    if (components.isEmpty())
        return std::nullopt;
    // Starts from zero. An unreadable price, or a sum plus() cannot give, ends with none, so a
    // partial sum is never shown. For example, "0,09410" and "0,05380" give 0,14790, while
    // "0,09410" and "x" give none.
    std::optional<Decimal> sum = Decimal();
    for (const TypedComponent &component : components) {
        const std::optional<Decimal> price = Decimal::parse(priceOf(component, zone));
        if (!price)
            return std::nullopt;
        sum = sum->plus(*price);
        if (!sum)
            return std::nullopt;
    }
    return sum;
}

PriceListEdit::PriceListEdit(QChar decimalPoint)
    : m_decimalPoint(decimalPoint)
{
}

void PriceListEdit::load(const QList<PriceRow> &rows)
{
    m_periods.clear();
    m_periods.reserve(rows.size());
    // Rows come oldest first, and walking them backwards gives the newest-first order edited here.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        m_periods.append(typedPeriod(*row));
}

QString PriceListEdit::priceText(Decimal price) const
{
    return price.toString(m_decimalPoint);
}

QString PriceListEdit::priceShown(qsizetype at, Zone zone) const
{
    const EditedPeriod &shown = m_periods[at];
    // A one-line period shows its price exactly as typed, even text that is no number. A period
    // with components shows their sum printed anew.
    if (shown.isOneLine())
        return priceOf(shown.components.constFirst(), zone);
    const std::optional<Decimal> sum = shown.sum(zone);
    return sum ? priceText(*sum) : QString();
}

bool PriceListEdit::setDate(qsizetype at, const QString &typed)
{
    return change(m_periods[at].from, typed);
}

bool PriceListEdit::setPrice(qsizetype at, Zone zone, const QString &typed)
{
    EditedPeriod &edited = m_periods[at];
    // A period with named components has no price of its own, so nothing changes and false is
    // returned.
    return edited.isOneLine() && change(priceOf(edited.components.first(), zone), typed);
}

bool PriceListEdit::setWithVat(qsizetype at, bool withVat)
{
    if (m_periods[at].withVat == withVat)
        return false;
    m_periods[at].withVat = withVat;
    return true;
}

bool PriceListEdit::setNote(qsizetype at, const QString &note)
{
    return change(m_periods[at].note, note);
}

bool PriceListEdit::setComponent(qsizetype at, qsizetype component, Field field, const QString &typed)
{
    TypedComponent &edited = m_periods[at].components[component];
    return change(field == Field::Name  ? edited.name
                  : field == Field::Day ? edited.day
                                        : edited.night,
                  typed);
}

EditedPeriod PriceListEdit::carriedPeriod(QDate today) const
{
    EditedPeriod next;
    next.from = DayText::of(today);
    const EditedPeriod *newest = nullptr;
    // Chosen by date, not by place, since a date may be retyped after the period was placed. A
    // date that does not read is passed over.
    for (const EditedPeriod &period : m_periods) {
        if (period.date().isValid() && (!newest || period.date() > newest->date()))
            newest = &period;
    }
    if (!newest || newest->components.isEmpty()) {
        next.components.append({energyComponent, QString(), QString(), QString()});
        return next;
    }
    next.withVat = newest->withVat;
    // Rebuilt as a row so that carriedForward can convert the prices into the currency of `today`.
    PriceRow read;
    read.from = newest->date();
    read.withVat = newest->withVat;
    for (const TypedComponent &component : newest->components) {
        next.components.append({component.name.trimmed(), QString(), QString(), QString()});
        const std::optional<Decimal> day = Decimal::parse(component.day);
        const std::optional<Decimal> night = Decimal::parse(component.night);
        if (day && night)
            read.components.append({component.name.trimmed(), *day, *night, QString()});
    }
    // If some component's prices do not read, only the names carry forward. The carried prices are
    // matched to the new components by index, which needs one for each.
    if (read.components.size() != next.components.size())
        return next;
    if (const std::optional<PriceRow> carried = carriedForward(read, today)) {
        for (qsizetype i = 0; i < next.components.size(); ++i) {
            next.components[i].day = priceText(carried->components[i].day);
            next.components[i].night = priceText(carried->components[i].night);
        }
    }
    return next;
}

EditedPeriod PriceListEdit::typedPeriod(const PriceRow &row) const
{
    EditedPeriod typed;
    // Prices are printed with the user's decimal point, and the period's note is taken from its
    // first component.
    typed.from = DayText::of(row.from);
    typed.withVat = row.withVat;
    typed.note = row.note();
    for (const PriceComponent &component : row.components)
        typed.components.append({component.name, priceText(component.day), priceText(component.night), component.note});
    return typed;
}

qsizetype PriceListEdit::placeOf(QDate from) const
{
    // Periods dated the same day or later are skipped, and so are dates that do not read. For
    // example, with 2026-07-01 and 2026-01-01 typed, a period of 2026-03-01 goes at 1. A date
    // older than all gives size().
    qsizetype at = 0;
    for (; at < m_periods.size(); ++at) {
        const QDate typed = m_periods[at].date();
        if (typed.isValid() && typed < from)
            break;
    }
    return at;
}

void PriceListEdit::insert(qsizetype at, const EditedPeriod &period)
{
    m_periods.insert(at, period);
}

void PriceListEdit::remove(qsizetype at)
{
    m_periods.removeAt(at);
}

void PriceListEdit::addComponent(qsizetype at)
{
    m_periods[at].components.append(TypedComponent{});
}

void PriceListEdit::removeComponent(qsizetype at, qsizetype component)
{
    EditedPeriod &edited = m_periods[at];
    edited.components.removeAt(component);
    // Only removing the first component moves the note the period rests on. The next component's
    // own note, unseen till now, is joined with "; " so typedRows does not overwrite it. For
    // example, "Решение Ц-26" and "ново" give "Решение Ц-26; ново".
    if (component != 0 || edited.components.isEmpty())
        return;
    const QString periodNote = edited.note.trimmed();
    const QString own = edited.components.constFirst().note.trimmed();
    if (!own.isEmpty() && own != periodNote)
        edited.note = periodNote.isEmpty() ? own : periodNote + QStringLiteral("; ") + own;
}

QList<TypedRow> PriceListEdit::typedRows() const
{
    QList<TypedRow> typed;
    typed.reserve(m_periods.size());
    for (const EditedPeriod &period : m_periods) {
        QList<TypedComponent> components = period.components;
        // The period's note replaces the first component's own note, since a row keeps the
        // period's note there.
        if (!components.isEmpty())
            components.first().note = period.note;
        // A date text that does not read gives an invalid date, which readTypedRows refuses as out
        // of range.
        typed.append({period.date(), components, period.withVat});
    }
    return typed;
}

RefusedPlace PriceListEdit::refusedPlace(const RowProblem &problem) const
{
    RefusedPlace place;
    place.period = problem.row;
    place.price = problem.cause == RowCause::PriceNotANumber || problem.cause == RowCause::PriceBelowZero;
    place.zone = problem.zone;
    // A date is the period's, and so are a one-line period's prices, which name no component.
    const bool ofPeriod = problem.cause == RowCause::SameDate || problem.cause == RowCause::DateOutOfRange;
    // A date problem, and a price problem of a one-line period, point at the period's row. Other
    // problems point into the components, at problem.component.
    place.inComponents = !ofPeriod && !(place.price && m_periods[problem.row].isOneLine());
    place.component = place.inComponents ? problem.component : -1;
    return place;
}

} // namespace Invoice
