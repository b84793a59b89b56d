/*
 * Tests PriceListEdit, the text model of price periods that the window edits. Rows from
 * parsePriceList are loaded newest first, and each period holds its date, VAT flag, note and
 * components as typed text. The setters take typed text and return whether anything changed.
 * typedRows() gives the periods back as typed rows. readTypedRows() turns those into PriceRows
 * plus problems, and refusedPlace() maps each problem to the period, component and price cell it
 * came from.
 */
#include "invoice/pricelistedit.h"

#include <QTest>

// The price list as the window edits it, without the window: what a new period carries
// forward, a one-line period's prices typed in its row, the sums, the notes kept when a first
// component goes, the place a store's refusal names, and a period read and left alone read
// back as it was.

using namespace Invoice;
using Money::Zone;
using namespace Qt::StringLiterals;

// Registers RowCause for use as a data column.
Q_DECLARE_METATYPE(Invoice::RowCause)

namespace {

QByteArray utf8(const QString &text)
{
    return text.toUtf8();
}

// Only the parsed rows are loaded; kept lines are not part of the edit.
PriceListEdit editing(const QByteArray &file)
{
    PriceListEdit edit;
    edit.load(parsePriceList(file).rows);
    return edit;
}

// The components as "name day night", to compare whole.
QStringList describe(const QList<TypedComponent> &components)
{
    // Fields are joined with single spaces. An empty name gives a leading space and empty prices
    // give trailing spaces, as in " 0,27 0,16" and "Пренос  ".
    QStringList texts;
    for (const TypedComponent &component : components)
        texts << QStringList{component.name, component.day, component.night}.join(u' ');
    return texts;
}

// Two periods with two components each, without VAT. Only some component lines carry a note.
const QByteArray twoComponentPeriods
    = utf8(QStringLiteral("2026-01-01;Електрическа енергия;0,0896;0,0512;без ДДС;Ц-1\r\n"
                          "2026-01-01;Пренос;0,0162;0,0162;без ДДС;по тарифата\r\n"
                          "2026-07-01;Електрическа енергия;0,0941;0,0538;без ДДС\r\n"
                          "2026-07-01;Пренос;0,0162;0,0162;без ДДС\r\n"));

} // namespace

class PriceListEditTest : public QObject
{
    Q_OBJECT

private slots:
    void periodsLeftAloneReadBackAsRead_data();
    void periodsLeftAloneReadBackAsRead();
    void newPeriodCarriesTheNewestForward_data();
    void newPeriodCarriesTheNewestForward();
    void oneLinePeriodIsTypedInItsRowUntilNamed();
    void sumsFollowTheComponents_data();
    void sumsFollowTheComponents();
    void removingTheFirstComponentKeepsEveryNote_data();
    void removingTheFirstComponentKeepsEveryNote();
    void refusalNamesTheRowAndTheComponent_data();
    void refusalNamesTheRowAndTheComponent();
    void readPeriodsGoAmongTheOthersByDate();
};

void PriceListEditTest::periodsLeftAloneReadBackAsRead_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("one-line periods") << utf8(QStringLiteral("2025-07-01;0,27;0,16;Ц-25\r\n2026-03-01;0,14;0,08\r\n"));
    QTest::newRow("components without VAT, notes on later lines") << twoComponentPeriods;
    QTest::newRow("components with VAT, six decimals")
        << utf8(QStringLiteral("2026-07-01;Електрическа енергия;0,112925;0,06456;с ДДС\r\n"
                               "2026-07-01;Пренос през мрежата;0,01944;0,01944;с ДДС;Ц-26\r\n"));
}

void PriceListEditTest::periodsLeftAloneReadBackAsRead()
{
    QFETCH(QByteArray, file);
    const PriceList list = parsePriceList(file);
    PriceListEdit edit;
    edit.load(list.rows);
    // The edit holds one period per row. Rows are oldest first, so the newest lands at index zero.
    QCOMPARE(edit.size(), list.rows.size());
    // Newest first.
    QCOMPARE(edit.period(0).date(), list.rows.constLast().from);
    // Reading the untouched text back must give no problems and the same rows.
    const TypedRows read = readTypedRows(edit.typedRows());
    QVERIFY(read.problems.isEmpty());
    QCOMPARE(read.rows.size(), list.rows.size());
    for (qsizetype i = 0; i < read.rows.size(); ++i) {
        QCOMPARE(read.rows[i].from, list.rows[i].from);
        QCOMPARE(read.rows[i].withVat, list.rows[i].withVat);
        QCOMPARE(read.rows[i].components, list.rows[i].components);
    }
    PriceList stored = list;
    stored.rows = read.rows;
    // Serialising the read-back rows reproduces the file byte for byte, so number text such as six
    // decimals survives an edit that changed nothing.
    QCOMPARE(serialisePriceList(stored), file);
}

void PriceListEditTest::newPeriodCarriesTheNewestForward_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QDate>("today");
    // A null string skips the typing; an empty one would not.
    QTest::addColumn<QString>("typedDay"); // over the newest period's first component's, unless null
    QTest::addColumn<QStringList>("carried");
    QTest::addColumn<bool>("withVat");
    QTest::newRow("euro to euro, every component")
        << twoComponentPeriods << QDate(2026, 9, 1) << QString()
        << QStringList{QStringLiteral("Електрическа енергия 0,0941 0,0538"), QStringLiteral("Пренос 0,0162 0,0162")}
        << false;
    // From the same one-line row, a later today gives prices converted to five decimals, while
    // "leva to leva" keeps them as they were.
    QTest::newRow("leva to euro, converted to 5 decimals")
        << QByteArray("2025-07-01;0,27;0,16;x\r\n") << QDate(2026, 2, 1) << QString()
        << QStringList{QStringLiteral(" 0,13805 0,08181")} << true;
    QTest::newRow("leva to leva, as they were")
        << QByteArray("2025-07-01;0,27;0,16\r\n") << QDate(2025, 8, 1) << QString()
        << QStringList{QStringLiteral(" 0,27 0,16")} << true;
    // When the newest first component's day price is not a number, only the component names carry
    // forward.
    QTest::newRow("a price no number: the names alone")
        << twoComponentPeriods << QDate(2026, 9, 1) << QStringLiteral("две")
        << QStringList{QStringLiteral("Електрическа енергия  "), QStringLiteral("Пренос  ")} << false;
    // With no period at all, a single unpriced energy component is offered.
    QTest::newRow("no period: the energy without prices")
        << QByteArray() << QDate(2026, 9, 1) << QString() << QStringList{QStringLiteral("Електрическа енергия  ")}
        << false;
}

void PriceListEditTest::newPeriodCarriesTheNewestForward()
{
    QFETCH(QByteArray, file);
    QFETCH(QDate, today);
    QFETCH(QString, typedDay);
    QFETCH(QStringList, carried);
    QFETCH(bool, withVat);
    PriceListEdit edit = editing(file);
    // setComponent returns true only when the text differs from what was there.
    if (!typedDay.isNull())
        QVERIFY(edit.setComponent(0, 0, PriceListEdit::Field::Day, typedDay));
    // The newest by date, wherever it stands.
    if (edit.size() > 0)
        edit.insert(edit.size(), edit.typedPeriod(PriceRow::oneLine(QDate(2001, 1, 1), {}, {})));
    const EditedPeriod next = edit.carriedPeriod(today);
    QCOMPARE(next.date(), today);
    QCOMPARE(describe(next.components), carried);
    QCOMPARE(next.withVat, withVat);
    // Notes belong to the period they were written for and are never carried.
    QVERIFY(next.note.isEmpty());
    for (const TypedComponent &component : next.components)
        QVERIFY(component.note.isEmpty());
}

void PriceListEditTest::oneLinePeriodIsTypedInItsRowUntilNamed()
{
    // A file row without component names loads as a one-line period.
    PriceListEdit edit = editing("2026-01-01;0,14;0,08\r\n");
    QVERIFY(edit.period(0).isOneLine());
    QVERIFY(edit.setPrice(0, Zone::Day, QStringLiteral("0,15")));
    // Typing the same text again reports no change.
    QVERIFY(!edit.setPrice(0, Zone::Day, QStringLiteral("0,15"))); // nothing changed
    QCOMPARE(edit.period(0).components.constFirst().day, QStringLiteral("0,15"));
    // The day price lives in the single component, and the row shows it as typed.
    QCOMPARE(edit.priceShown(0, Zone::Day), QStringLiteral("0,15"));
    // A price typed in the row is shown as typed, no number or not.
    QVERIFY(edit.setPrice(0, Zone::Night, QStringLiteral("осем")));
    QCOMPARE(edit.priceShown(0, Zone::Night), QStringLiteral("осем"));
    QVERIFY(edit.setPrice(0, Zone::Night, QStringLiteral("0,08")));

    // Without VAT it stays typed in its row, but is stored only once its component is named.
    QVERIFY(edit.setWithVat(0, false));
    QVERIFY(edit.period(0).isOneLine());
    const TypedRows unnamed = readTypedRows(edit.typedRows());
    QCOMPARE(unnamed.problems.size(), 1);
    // The one problem reported is the missing component name.
    QCOMPARE(unnamed.problems.constFirst().cause, RowCause::ComponentNameMissing);

    QVERIFY(edit.setComponent(0, 0, PriceListEdit::Field::Name, QStringLiteral("Електрическа енергия")));
    QVERIFY(!edit.period(0).isOneLine());
    // Once the component is named, a price typed into the period's row is refused, and the
    // component's price is left as it was.
    QVERIFY(!edit.setPrice(0, Zone::Day, QStringLiteral("0,2")));
    QCOMPARE(edit.period(0).components.constFirst().day, QStringLiteral("0,15"));
    const TypedRows named = readTypedRows(edit.typedRows());
    QVERIFY(named.problems.isEmpty());
    QVERIFY(!named.rows.constFirst().isOneLine());

    // Back with VAT and without a name, it is one-line again; a second component ends that.
    QVERIFY(edit.setWithVat(0, true));
    QVERIFY(edit.setComponent(0, 0, PriceListEdit::Field::Name, QString()));
    QVERIFY(edit.period(0).isOneLine());
    QVERIFY(readTypedRows(edit.typedRows()).rows.constFirst().isOneLine());
    edit.addComponent(0);
    QVERIFY(!edit.period(0).isOneLine());
    // With two components, the row shows the sum, and the new component has no price to sum.
    QCOMPARE(edit.priceShown(0, Zone::Day), QString()); // the new component has no price yet
}

void PriceListEditTest::sumsFollowTheComponents_data()
{
    QTest::addColumn<QStringList>("days");
    QTest::addColumn<QString>("sum");
    // The sum is shown only when every component has a price that parses. An empty price, text
    // that is not a number, or no component at all shows nothing.
    QTest::newRow("four components") << QStringList{u"0,0941"_s, u"0,0162"_s, u"0,0087"_s, u"0,0095"_s} << QStringLiteral("0,1285");
    QTest::newRow("six decimals") << QStringList{u"0,000001"_s, u"0,1"_s} << QStringLiteral("0,100001");
    // A point is accepted on input, but the sum is written with a comma.
    QTest::newRow("a point typed") << QStringList{u"0.02"_s, u"0,01"_s} << QStringLiteral("0,03");
    QTest::newRow("a price no number") << QStringList{u"0,0941"_s, u"две"_s} << QString();
    QTest::newRow("a price missing") << QStringList{u"0,0941"_s, u""_s} << QString();
    QTest::newRow("no component") << QStringList{} << QString();
}

void PriceListEditTest::sumsFollowTheComponents()
{
    QFETCH(QStringList, days);
    QFETCH(QString, sum);
    PriceListEdit edit;
    EditedPeriod period;
    // The date is set as typed text in day.month.year form, as the window shows it.
    period.from = QStringLiteral("01.07.2026");
    for (const QString &day : days)
        period.components.append({QStringLiteral("К%1").arg(period.components.size()), day, day, {}});
    edit.insert(0, period);
    QCOMPARE(edit.priceShown(0, Zone::Day), sum);
    QCOMPARE(edit.priceShown(0, Zone::Night), sum);
    // sum is an optional that is empty exactly when nothing is shown.
    QCOMPARE(edit.period(0).sum(Zone::Day).has_value(), !sum.isEmpty());
}

void PriceListEditTest::removingTheFirstComponentKeepsEveryNote_data()
{
    QTest::addColumn<QString>("periodNote");
    QTest::addColumn<QString>("nextNote");
    QTest::addColumn<QString>("kept");
    // The two notes are joined with "; ".
    QTest::newRow("both") << QStringLiteral("Ц-1") << QStringLiteral("по тарифата")
                          << QStringLiteral("Ц-1; по тарифата");
    QTest::newRow("the next one's alone") << QString() << QStringLiteral("по тарифата") << QStringLiteral("по тарифата");
    QTest::newRow("the next one without") << QStringLiteral("Ц-1") << QString() << QStringLiteral("Ц-1");
    // A note equal to the period's once blanks are trimmed is not repeated.
    QTest::newRow("the same note") << QStringLiteral("Ц-1") << QStringLiteral(" Ц-1 ") << QStringLiteral("Ц-1");
}

void PriceListEditTest::removingTheFirstComponentKeepsEveryNote()
{
    QFETCH(QString, periodNote);
    QFETCH(QString, nextNote);
    QFETCH(QString, kept);
    PriceRow row;
    row.from = QDate(2026, 1, 1);
    row.withVat = false;
    row.components = {{QStringLiteral("Енергия"), {}, {}, periodNote},
                      {QStringLiteral("Пренос"), {}, {}, nextNote},
                      {QStringLiteral("Достъп"), {}, {}, QStringLiteral("свой")}};
    PriceListEdit edit;
    edit.load({row});
    // A later component goes: the notes stay as they were.
    edit.removeComponent(0, 2);
    QCOMPARE(edit.period(0).note, periodNote);
    edit.removeComponent(0, 0);
    // The first component's note was the period's. Removing it merges in the next component's
    // note.
    QCOMPARE(edit.period(0).note, kept);
    const QList<TypedRow> typed = edit.typedRows();
    QCOMPARE(typed.constFirst().components.size(), 1);
    // That merged note is written on the component that now comes first.
    QCOMPARE(typed.constFirst().components.constFirst().note, kept);
    // The last one gone, the period keeps its note for a component added after.
    edit.removeComponent(0, 0);
    edit.addComponent(0);
    // With no component left, the period still holds its note and gives it to the next component
    // added.
    QCOMPARE(edit.typedRows().constFirst().components.constFirst().note, kept);
}

void PriceListEditTest::refusalNamesTheRowAndTheComponent_data()
{
    QTest::addColumn<QByteArray>("file");
    // The zone is an int so that Zone need not be registered as a metatype.
    QTest::addColumn<int>("field"); // the field of component 1 of the older period typed over, -1 its date
    QTest::addColumn<QString>("typed");
    QTest::addColumn<RowCause>("cause");
    QTest::addColumn<bool>("inComponents");
    QTest::addColumn<int>("component");
    QTest::addColumn<bool>("price");
    QTest::addColumn<int>("zone");
    // Two one-line periods, so prices are typed in the period's row, not in a component.
    const QByteArray oneLine = "2026-01-01;0,14;0,08\r\n2026-07-01;0,15;0,085\r\n";
    QTest::newRow("same date") << twoComponentPeriods << -1 << QStringLiteral("01.07.2026") << RowCause::SameDate
                               << false << -1 << false << int(Zone::Day);
    QTest::newRow("no date") << twoComponentPeriods << -1 << QString() << RowCause::DateOutOfRange << false << -1
                             << false << int(Zone::Day);
    QTest::newRow("a one-line period's night price")
        << oneLine << int(PriceListEdit::Field::Night) << QStringLiteral("-1") << RowCause::PriceBelowZero << false
        << -1 << true << int(Zone::Night);
    QTest::newRow("a component's day price")
        << twoComponentPeriods << int(PriceListEdit::Field::Day) << QStringLiteral("две") << RowCause::PriceNotANumber
        << true << 1 << true << int(Zone::Day);
    QTest::newRow("a component's name")
        << twoComponentPeriods << int(PriceListEdit::Field::Name) << QStringLiteral("a;b")
        << RowCause::ComponentNameSeparator << true << 1 << false << int(Zone::Day);
}

void PriceListEditTest::refusalNamesTheRowAndTheComponent()
{
    QFETCH(QByteArray, file);
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(RowCause, cause);
    QFETCH(bool, inComponents);
    QFETCH(int, component);
    QFETCH(bool, price);
    QFETCH(int, zone);
    PriceListEdit edit = editing(file);
    // Period 1 is the older one, because the edit holds periods newest first.
    if (field < 0)
        QVERIFY(edit.setDate(1, typed));
    else if (edit.period(1).isOneLine())
        QVERIFY(edit.setPrice(1, field == int(PriceListEdit::Field::Day) ? Zone::Day : Zone::Night, typed));
    else
        QVERIFY(edit.setComponent(1, 1, PriceListEdit::Field(field), typed));
    const TypedRows read = readTypedRows(edit.typedRows());
    // Each bad edit yields exactly one problem.
    QCOMPARE(read.problems.size(), 1);
    QCOMPARE(read.problems.constFirst().cause, cause);
    const RefusedPlace place = edit.refusedPlace(read.problems.constFirst());
    QCOMPARE(place.period, 1);
    QCOMPARE(place.inComponents, inComponents);
    // Problems outside the components report component -1.
    QCOMPARE(place.component, component);
    QCOMPARE(place.price, price);
    // The zone is meaningful only for a price, so it is checked only then.
    if (price)
        QCOMPARE(int(place.zone), zone);
}

void PriceListEditTest::readPeriodsGoAmongTheOthersByDate()
{
    PriceListEdit edit = editing(twoComponentPeriods);
    // placeOf gives the index a period of that date would take among the newest-first periods: 0
    // above both, 1 between them, 2 below both.
    QCOMPARE(edit.placeOf(QDate(2027, 1, 1)), 0);
    QCOMPARE(edit.placeOf(QDate(2026, 3, 1)), 1);
    QCOMPARE(edit.placeOf(QDate(2025, 1, 1)), 2);
    // A date not typed yet is passed over: the period goes before the next one older.
    QVERIFY(edit.setDate(0, QStringLiteral("утре")));
    QCOMPARE(edit.placeOf(QDate(2026, 3, 1)), 1);
    QCOMPARE(edit.placeOf(QDate(2025, 1, 1)), 2);
    // typedPeriod turns a row into the period's typed text: the date as day.month.year, the note,
    // and one line.
    const EditedPeriod read = edit.typedPeriod(PriceRow::oneLine(QDate(2026, 3, 1), {}, {}, QStringLiteral("Ц")));
    QCOMPARE(read.from, QStringLiteral("01.03.2026"));
    QCOMPARE(read.note, QStringLiteral("Ц"));
    QVERIFY(read.isOneLine());
}

// Runs without an application object, since none of these tests needs one.
QTEST_APPLESS_MAIN(PriceListEditTest)
#include "tst_pricelistedit.moc"
