/*
 * Checks History::startNextBill, which fills a BillModel for the next bill from the last archived
 * one and returns whether prices were converted from leva and which values are missing. Each last
 * bill is built the way the archive stores one: a BillModel's field texts are summarised, wrapped
 * in a dated archive entry and read back with History::parse, so the tests go through the same
 * text the application writes. Results are compared as one "name=text" string over every field
 * plus the two charge switches, so a failure shows any field the fill touched or left alone.
 */
#include "archive/billsummary.h"
#include "bill/billmodel.h"
#include "history/nextbill.h"

#include <QTest>

namespace {

// The last bill of an archive holding one entry of `date` (day, month, year) with these field texts.
History::Bill lastBill(std::initializer_list<std::pair<const char *, QString>> texts,
                       const QStringList &date = {QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2025")})
{
    // Only fields named in texts get a text; a name that matches no field's objectName is passed
    // over without a word.
    BillModel archived;
    for (const auto &[name, text] : texts) {
        for (Field *field : archived.fields()) {
            if (field->objectName() == QLatin1String(name))
                field->setText(text);
        }
    }
    // Summary and entry come from the archive's own functions, so parse reads the stored format
    // rather than hand-written text.
    const History::Bills archive = History::parse(ArchiveEntries::archiveEntry(
        date[0], date[1], date[2], ArchiveEntries::billSummary(archived)));
    // Anything but exactly one bill stops the whole run through qFatal, since every row built on
    // it would test the wrong input.
    if (archive.bills.size() != 1)
        qFatal("the entry was not read");
    return archive.bills.first();
}

// "name=text" for every field, in the model's order, and the two switches.
QString state(BillModel &model)
{
    QStringList parts;
    for (Field *field : model.fields())
        parts << field->objectName() + u'=' + field->text();
    // Each switch prints as 0 or 1, so the expected strings end in CheckB=0 or 1 and CheckBN=0 or
    // 1.
    parts << QStringLiteral("CheckB=%1").arg(model.CheckB.isChecked())
          << QStringLiteral("CheckBN=%1").arg(model.CheckBN.isChecked());
    return parts.join(u' ');
}

} // namespace

class NextBillTest : public QObject
{
    Q_OBJECT

private slots:
    // Set again before each test function, so numbers use a decimal comma: the last bill's CN1 of
    // "0.1" is expected back as "0,1".
    void init() { QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)); }
    void fills_data();
    void fills();
    void pricesFollowTheNewBillsCurrency_data();
    void pricesFollowTheNewBillsCurrency();
    void chargesOnOnlyWhereThePriceTookThemIn_data();
    void chargesOnOnlyWhereThePriceTookThemIn();
};

void NextBillTest::fills_data()
{
    // Columns are the last bill, whether both charge switches are on in the form beforehand, the
    // expected state() after filling, and the values startNextBill should report as missing.
    QTest::addColumn<History::Bill>("last");
    QTest::addColumn<bool>("chargesOnBefore");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<History::Value>>("missing");

    // D1 and N1 are this bill's newest readings; the expected rows show them moved into D2 and N2
    // with D1 and N1 emptied, while Res_kv and Text1 do not come over.
    const History::Bill plain = lastBill({{"D1", QStringLiteral("1020")}, {"D2", QStringLiteral("950")},
                                          {"N1", QStringLiteral("610")}, {"N2", QStringLiteral("560")},
                                          {"CD1", QStringLiteral("0,25")}, {"CN1", QStringLiteral("0.1")},
                                          {"Res_kv", QStringLiteral("120")}, {"Text1", QStringLiteral("20")}});
    // The form holds 5 in every field beforehand, so each empty text in the expectation is a field
    // startNextBill cleared; bonus=7 with an empty CB1 shows the form's charge quantity kept and
    // its charge price of 9 dropped when the last bill had no charge.
    QTest::newRow("readings and prices, no charges")
        << plain << false
        << QStringLiteral("D1= D2=1020 D3= N1= N2=610 N3= CD1=0,25 CN1=0,1 CD2= CN2= bonus=7 CB1= CB2=0 "
                          "bonusN=7 CBN1= CBN2=0 Res_kv= Res_dds= Res= DDS= Text1= Text2= CheckB=0 CheckBN=0")
        << QList<History::Value>{};
    // Same bill with both switches on beforehand: CB2 and CBN2 still hold 5 here, yet the
    // expectation has them at 0 and both switches off, so switching a charge off also writes 0
    // into CB2 and CBN2.
    QTest::newRow("charges switched off where the last bill had none")
        << plain << true
        << QStringLiteral("D1= D2=1020 D3= N1= N2=610 N3= CD1=0,25 CN1=0,1 CD2= CN2= bonus=7 CB1= CB2=0 "
                          "bonusN=7 CBN1= CBN2=0 Res_kv= Res_dds= Res= DDS= Text1= Text2= CheckB=0 CheckBN=0")
        << QList<History::Value>{};
    // Day charge: quantity 30 and price 0,15 turn CheckB on and leave CB2 empty. Night charge: a
    // bonusN of 0 keeps the form's 7 and CheckBN off, though its price 0,05 comes over. CD1 and
    // CN1 are absent, so both prices are listed as missing and their fields emptied.
    QTest::newRow("day charge on, night charge priced but of nought kWh")
        << lastBill({{"D1", QStringLiteral("1020")}, {"N1", QStringLiteral("610")}, {"bonus", QStringLiteral("30")},
                     {"CB1", QStringLiteral("0,15")}, {"bonusN", QStringLiteral("0")},
                     {"CBN1", QStringLiteral("0,05")}})
        << false
        << QStringLiteral("D1= D2=1020 D3= N1= N2=610 N3= CD1= CN1= CD2= CN2= bonus=30 CB1=0,15 CB2= "
                          "bonusN=7 CBN1=0,05 CBN2=0 Res_kv= Res_dds= Res= DDS= Text1= Text2= CheckB=1 CheckBN=0")
        << QList<History::Value>{History::Value::DayPrice, History::Value::NightPrice};
    // The form's older readings never stand in for ones the bill lacks; a negative charge is
    // no charge, and a negative price no price.
    QTest::newRow("no readings, a negative charge and price")
        << lastBill({{"CD1", QStringLiteral("0,25")}, {"CN1", QStringLiteral("-0,1")}, {"bonus", QStringLiteral("-5")},
                     {"CB1", QStringLiteral("0,15")}})
        << false
        << QStringLiteral("D1= D2= D3= N1= N2= N3= CD1=0,25 CN1= CD2= CN2= bonus=7 CB1=0,15 CB2=0 "
                          "bonusN=7 CBN1= CBN2=0 Res_kv= Res_dds= Res= DDS= Text1= Text2= CheckB=0 CheckBN=0")
        << QList<History::Value>{History::Value::DayNew, History::Value::NightNew, History::Value::NightPrice};
}

void NextBillTest::fills()
{
    QFETCH(History::Bill, last);
    QFETCH(bool, chargesOnBefore);
    QFETCH(QString, expected);
    QFETCH(QList<History::Value>, missing);

    BillModel model;
    model.load();
    // The form first gets a known old state, 5 everywhere, charge quantities 7, charge prices 9,
    // so the expected string tells which fields startNextBill overwrote.
    for (Field *field : model.fields())
        field->setText(QStringLiteral("5"));
    model.CheckB.setChecked(chargesOnBefore);
    model.CheckBN.setChecked(chargesOnBefore);
    model.bonus.setText(QStringLiteral("7"));
    model.bonusN.setText(QStringLiteral("7"));
    model.CB1.setText(QStringLiteral("9"));
    model.CBN1.setText(QStringLiteral("9"));
    // With charges on, CB2 and CBN2 keep 5, which the switched-off row needs to show them
    // rewritten to 0.
    if (!chargesOnBefore) {
        model.CB2.setText(QStringLiteral("0"));
        model.CBN2.setText(QStringLiteral("0"));
    }

    // Dated in the last bill's currency: its prices stay as it wrote them.
    QCOMPARE(History::startNextBill(model, last, QDate(2025, 3, 20)).missing, missing);
    QCOMPARE(state(model), expected);
}

void NextBillTest::pricesFollowTheNewBillsCurrency_data()
{
    // Each row pairs a last bill with the date startNextBill is given, the four prices expected
    // afterwards and whether convertedFromLeva should be set.
    QTest::addColumn<History::Bill>("last");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("prices"); // CD1, CN1, CB1, CBN1
    QTest::addColumn<bool>("converted");

    // Day, month and year as lastBill takes them; the leva bill falls in the same year as the
    // first row's new bill.
    const QStringList december{QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("2025")};
    const History::Bill leva = lastBill({{"D1", QStringLiteral("1600")}, {"N1", QStringLiteral("800")},
                                         {"CD1", QStringLiteral("0,27")}, {"CN1", QStringLiteral("0,16")},
                                         {"bonus", QStringLiteral("30")}, {"CB1", QStringLiteral("0,15")},
                                         {"bonusN", QStringLiteral("10")}, {"CBN1", QStringLiteral("0,05")}},
                                        december);
    // 0,27 лв. is 0,138048... €, 0,16 лв. 0,081807... €, 0,15 лв. 0,076694... €, 0,05 лв. 0,025564... €.
    QTest::newRow("leva bill, a bill of 2025") << leva << QDate(2025, 12, 31) << QStringLiteral("0,27 0,16 0,15 0,05")
                                               << false;
    // Converted prices are the euro amounts in the comment above rounded to five decimals:
    // 0,138048... becomes 0,13805 and 0,025564... becomes 0,02556.
    QTest::newRow("leva bill, a bill of 2026")
        << leva << QDate(2026, 1, 1) << QStringLiteral("0,13805 0,08181 0,07669 0,02556") << true;
    // A later year still converts, from the same leva prices and to the same figures.
    QTest::newRow("leva bill, a bill of 2027")
        << leva << QDate(2027, 2, 1) << QStringLiteral("0,13805 0,08181 0,07669 0,02556") << true;
    // Already dated in the new bill's year, so nothing converts; it has no CBN1, so the joined
    // prices end in an empty fourth part after a trailing space, and missing stays empty all the
    // same.
    const History::Bill euro = lastBill({{"D1", QStringLiteral("1600")}, {"N1", QStringLiteral("800")},
                                         {"CD1", QStringLiteral("0,138")}, {"CN1", QStringLiteral("0,08")},
                                         {"bonus", QStringLiteral("30")}, {"CB1", QStringLiteral("0,07")}},
                                        {QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("2026")});
    QTest::newRow("euro bill, a bill of 2026") << euro << QDate(2026, 3, 1) << QStringLiteral("0,138 0,08 0,07 ")
                                               << false;
}

void NextBillTest::pricesFollowTheNewBillsCurrency()
{
    QFETCH(History::Bill, last);
    QFETCH(QDate, today);
    QFETCH(QString, prices);
    QFETCH(bool, converted);

    BillModel model;
    model.load();
    const History::NextBill next = History::startNextBill(model, last, today);
    // The four prices are compared as one string, so a wrong one shows beside the others.
    QCOMPARE(QStringList({model.CD1.text(), model.CN1.text(), model.CB1.text(), model.CBN1.text()}).join(u' '), prices);
    QCOMPARE(next.convertedFromLeva, converted);
    QCOMPARE(next.missing, QList<History::Value>{});
}

void NextBillTest::chargesOnOnlyWhereThePriceTookThemIn_data()
{
    QTest::addColumn<bool>("dayOn");
    QTest::addColumn<bool>("nightOn");
    QTest::addColumn<bool>("readings"); // else only the kWh and the price tell
    // Eight rows: each on/off pair of the two charges, once with the meter readings kept in the
    // archived bill and once with them cleared.
    for (const bool readings : {true, false}) {
        for (const bool dayOn : {false, true}) {
            for (const bool nightOn : {false, true}) {
                QTest::addRow("day %s, night %s, %s", dayOn ? "on" : "off", nightOn ? "on" : "off",
                              readings ? "by the kWh" : "by the price")
                    << dayOn << nightOn << readings;
            }
        }
    }
}

// A bill worked out with each charge on or off lists both charges' quantities and prices
// alike; the next bill switches on only those its price took in, and carries the others'
// quantity and price switched off.
void NextBillTest::chargesOnOnlyWhereThePriceTookThemIn()
{
    QFETCH(bool, dayOn);
    QFETCH(bool, nightOn);
    QFETCH(bool, readings);
    BillModel worked;
    worked.load();
    worked.CheckB.setChecked(dayOn);
    worked.CheckBN.setChecked(nightOn);
    // Every row works out the same readings, prices and charge figures; only the two switches
    // differ, so the summary lists both charges' quantities and prices in every row.
    for (const auto &[field, text] : {std::pair{&worked.D1, "1200"}, std::pair{&worked.D2, "950"},
                                      std::pair{&worked.N1, "610"}, std::pair{&worked.N2, "560"},
                                      std::pair{&worked.CD1, "0,25"}, std::pair{&worked.CN1, "0,1"},
                                      std::pair{&worked.bonus, "30"}, std::pair{&worked.CB1, "0,15"},
                                      std::pair{&worked.bonusN, "10"}, std::pair{&worked.CBN1, "0,05"}})
        field->setText(QString::fromLatin1(text));
    worked.calculate();
    // A non-empty Res_dds shows calculate produced a result before the summary is taken.
    QVERIFY(!worked.Res_dds.text().isEmpty());
    // Cleared after calculating, so the stored bill keeps its computed figures but no readings,
    // and startNextBill must tell the charges apart from the kWh and price alone.
    if (!readings) {
        for (Field *reading : {&worked.D1, &worked.D2, &worked.N1, &worked.N2})
            reading->setText(QString());
    }
    const History::Bills archive = History::parse(ArchiveEntries::archiveEntry(
        QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2025"), ArchiveEntries::billSummary(worked)));
    QCOMPARE(archive.bills.size(), 1);

    BillModel next;
    next.load();
    // The returned NextBill is not needed; the switches and carried texts are read straight from
    // the form.
    History::startNextBill(next, archive.bills.first(), QDate(2025, 3, 20));
    QCOMPARE(next.CheckB.isChecked(), dayOn);
    QCOMPARE(next.CheckBN.isChecked(), nightOn);
    // Quantities and prices come over in every row, including those whose switch stays off.
    QCOMPARE(next.bonus.text(), QStringLiteral("30"));
    QCOMPARE(next.CB1.text(), QStringLiteral("0,15"));
    QCOMPARE(next.bonusN.text(), QStringLiteral("10"));
    QCOMPARE(next.CBN1.text(), QStringLiteral("0,05"));
}

// QTEST_GUILESS_MAIN starts a QCoreApplication, which these models run under.
QTEST_GUILESS_MAIN(NextBillTest)
#include "tst_nextbill.moc"
