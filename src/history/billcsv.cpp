/*
 * Turns bill archives into CSV bytes for a spreadsheet. One table of columns gives each header and
 * a function that makes the field from a bill, its derived figures and the locale. A template
 * walks that table once for the header row and once for each bill, joins the fields with
 * semicolons and quotes them through csvField. The two toCsv overloads differ only in where the
 * bills come from and in the leading field: there is none for one archive, and there is the home's
 * name for several homes in date order. saveCsv hands the bytes to StoredFile::writeUserFile.
 */
#include "history/billcsv.h"

#include "core/numerictext.h"
#include "core/storedfile.h"

#include <utility>

namespace History {

namespace {

// A missing value becomes an empty field, so every row keeps its column count.
QString number(std::optional<double> value, const QLocale &locale)
{
    return value ? NumericText::write(*value, locale) : QString();
}

// Rounded to a fixed count of decimals with no group separator; in a locale with a decimal comma,
// 1234.567 at two decimals gives "1234,57" with nothing between the thousands.
QString fixed(std::optional<double> value, int decimals, const QLocale &locale)
{
    if (!value)
        return QString();
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(*value, 'f', decimals);
}

// A bill's kWh, or the mark of a meter change in their place.
QString kwh(const Bill &bill, std::optional<double> value, const QLocale &locale)
{
    // The mark takes the place of all three kWh columns of such a bill, since kwh() and totalKwh()
    // give nothing for it anyway.
    return bill.meterChanged() ? meterChangeMark() : number(value, locale);
}

} // namespace

QString csvField(const QString &text)
{
    // Other fields are wrapped in quotes with each inner quote doubled, so a"b;c becomes "a""b;c".
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString csvText(const QString &text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Only the first character is checked; "=SUM(A1)" becomes '=SUM(A1) without quotes, while
    // "=a;b" gets both the apostrophe and the quotes.
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return csvField(u'\'' + text);
    return csvField(text);
}

namespace {

// What a field of a row is made from.
struct Cells
{
    // Only references: a Cells lives for one row, inside the loop iteration that holds the bill
    // and figures it points to.
    const Bill &bill;
    const Derived &derived;
    const QLocale &locale;

    // value gives the bill's figure in its own currency; euro gives it converted to euro where
    // needed, rounded to cents.
    QString value(Value which) const { return number(bill.value(which), locale); }
    QString euro(Value which) const { return fixed(bill.euro(which), 2, locale); }
};

// Each column once: its header and its field.
struct Column
{
    QString header;
    // A plain function pointer, so each column's lambda has to capture nothing.
    QString (*field)(const Cells &);
};

const QList<Column> &columns()
{
    // Built once on first use; this order is the column order of every row, the header included,
    // so a column added here shows in both.
    static const QList<Column> table{
        {QStringLiteral("Дата"), [](const Cells &c) { return c.bill.date.toString(Qt::ISODate); }},
        {QStringLiteral("Дневна ново"), [](const Cells &c) { return c.value(Value::DayNew); }},
        {QStringLiteral("Дневна старо"), [](const Cells &c) { return c.value(Value::DayOld); }},
        {QStringLiteral("Нощна ново"), [](const Cells &c) { return c.value(Value::NightNew); }},
        {QStringLiteral("Нощна старо"), [](const Cells &c) { return c.value(Value::NightOld); }},
        {QStringLiteral("Дневна кВтч"), [](const Cells &c) { return kwh(c.bill, c.bill.kwh(Money::Zone::Day), c.locale); }},
        {QStringLiteral("Нощна кВтч"), [](const Cells &c) { return kwh(c.bill, c.bill.kwh(Money::Zone::Night), c.locale); }},
        {QStringLiteral("Общо кВтч"), [](const Cells &c) { return kwh(c.bill, c.bill.totalKwh(), c.locale); }},
        {QStringLiteral("Ед. цена дневна"), [](const Cells &c) { return c.value(Value::DayPrice); }},
        {QStringLiteral("Ед. цена нощна"), [](const Cells &c) { return c.value(Value::NightPrice); }},
        {QStringLiteral("Нач. такса дневна кВтч"), [](const Cells &c) { return c.value(Value::DayChargeKwh); }},
        {QStringLiteral("Нач. такса дневна ед. цена"), [](const Cells &c) { return c.value(Value::DayChargePrice); }},
        {QStringLiteral("Нач. такса нощна кВтч"), [](const Cells &c) { return c.value(Value::NightChargeKwh); }},
        {QStringLiteral("Нач. такса нощна ед. цена"), [](const Cells &c) { return c.value(Value::NightChargePrice); }},
        {QStringLiteral("Валута"),
         [](const Cells &c) {
             // Any currency other than Lev is written as euro.
             return c.bill.currency == Money::Currency::Lev ? QStringLiteral("лв.") : QStringLiteral("евро");
         }},
        {QStringLiteral("Цена с ДДС"), [](const Cells &c) { return c.value(Value::PriceWithVat); }},
        {QStringLiteral("Платено"), [](const Cells &c) { return c.value(Value::Paid); }},
        {QStringLiteral("Разлика"), [](const Cells &c) { return c.value(Value::Difference); }},
        {QStringLiteral("Цена с ДДС (евро)"), [](const Cells &c) { return c.euro(Value::PriceWithVat); }},
        {QStringLiteral("Платено (евро)"), [](const Cells &c) { return c.euro(Value::Paid); }},
        {QStringLiteral("Разлика (евро)"), [](const Cells &c) { return c.euro(Value::Difference); }},
        {QStringLiteral("Дни"),
         [](const Cells &c) { return c.derived.days ? QString::number(*c.derived.days) : QString(); }},
        {QStringLiteral("кВтч на ден"), [](const Cells &c) { return fixed(c.derived.totalPerDay, 2, c.locale); }},
        {QStringLiteral("Промяна спрямо предходната (%)"),
         [](const Cells &c) { return fixed(c.derived.changeFromPrevious, 1, c.locale); }},
        {QStringLiteral("Промяна спрямо година по-рано (%)"),
         [](const Cells &c) { return fixed(c.derived.changeFromYearBefore, 1, c.locale); }},
        {QStringLiteral("Нощен дял (%)"), [](const Cells &c) { return fixed(c.derived.nightShare, 1, c.locale); }},
    };
    return table;
}

} // namespace

namespace {

// The rows of the export: the header, then each bill as billAt gives it (a bill, its figures),
// each after the fields of first (a header, then one for each bill; none when it is null).
template <typename BillAt, typename First>
QByteArray csvText(qsizetype count, BillAt billAt, First first, const QLocale &locale)
{
    QString text;
    // About 200 characters a row plus room for the header, to spare reallocations; 1000 bills
    // reserve 200600.
    text.reserve(count * 200 + 600);
    const auto row = [&text](const QString &lead, auto field) {
        text += lead;
        // An empty lead (one archive) means no separator before the first column; a home's name as
        // lead is followed by one.
        bool separate = !lead.isEmpty();
        for (const Column &column : columns()) {
            if (separate)
                text += u';';
            separate = true;
            text += csvField(field(column));
        }
        text += QStringLiteral("\r\n");
    };
    // first(-1) gives the header row's lead, the index before any bill.
    row(first(-1), [](const Column &column) { return column.header; });
    for (qsizetype i = 0; i < count; ++i) {
        // billAt returns the bill and its figures by value, so the references in Cells stay valid
        // for this iteration.
        const auto [bill, derived] = billAt(i);
        const Cells cells{bill, derived, locale};
        row(first(i), [&cells](const Column &column) { return column.field(cells); });
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

QByteArray toCsv(const Bills &archive, const QLocale &locale)
{
    // Bills go in the archive's own order, and derivedAt compares each with the one before it
    // there.
    return csvText(
        archive.bills.size(), [&archive](qsizetype i) { return std::pair(archive.bills[i], archive.derivedAt(i)); },
        [](qsizetype) { return QString(); }, locale);
}

QByteArray toCsv(const QList<HomeBills> &homes, const QLocale &locale)
{
    // Each entry names a home and a bill index within it, so a bill's derived figures still come
    // from its own home's archive rather than from the merged order.
    const QList<HomeBill> order = inDateOrder(homes);
    const auto billAt = [&homes, &order](qsizetype i) {
        const Bills &archive = homes[order[i].home].archive;
        return std::pair(archive.bills[order[i].bill], archive.derivedAt(order[i].bill));
    };
    const auto home = [&homes, &order](qsizetype i) {
        // The header's lead is the column name; a home's name goes through csvText, so a name such
        // as "=x" cannot become a formula.
        return csvText(i < 0 ? QStringLiteral("Обект") : homes[order[i].home].name);
    };
    return csvText(order.size(), billAt, home, locale);
}

FileProblem saveCsv(const QString &path, const Bills &archive, const QLocale &locale, const QStringList &keptFiles)
{
    return StoredFile::writeUserFile(path, toCsv(archive, locale), keptFiles);
}

FileProblem saveCsv(const QString &path, const QList<HomeBills> &homes, const QLocale &locale,
                    const QStringList &keptFiles)
{
    return StoredFile::writeUserFile(path, toCsv(homes, locale), keptFiles);
}

} // namespace History
