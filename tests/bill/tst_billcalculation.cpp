/*
 * Drives BillModel directly, with no window, to check the bill arithmetic and how results behave
 * when inputs cannot be read. Each test builds a fresh model and calls load(). It then sets the
 * check options, fills fields through type() and runs calculate(). Finally it compares chosen
 * texts with expect(), or compares whole snapshots taken before and after. Every slot runs under
 * the Bulgarian locale set in init(), so numbers are typed and expected with a comma as the
 * decimal sign. Several tests check that a run which cannot work a value out leaves the earlier
 * texts in place rather than clearing them.
 */
#include "bill/billmodel.h"
#include "fieldtexts.h"

#include <QTest>

namespace {

// Maps each field's objectName to its current text, so that one comparison of two snapshots covers
// inputs and results alike.
Texts snapshot(BillModel &bill)
{
    Texts texts;
    for (Field *f : bill.fields())
        texts[f->objectName()] = f->text();
    return texts;
}

// Shared readings and unit prices: day 950 new and 750 old, night 560 new and 460 old, day price
// 0,2 and night price 0,1, all with the Bulgarian comma.
const Texts readings = {{"D1", "950"}, {"D2", "750"}, {"N1", "560"}, {"N2", "460"},
                        {"CD1", "0,2"}, {"CN1", "0,1"}};

} // namespace

class BillCalculationTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every slot. The default locale decides how the model reads and writes numbers,
    // so "0,2" reads as two tenths and results come out with commas.
    void init() { QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)); }

    void initialState();
    void calculates_data();
    void calculates();
    void repeatedRunsGiveTheSameTexts();
    void differenceFollowsPaidAmount();
    void emptyInitialStateChangesNothing();
    void unreadableReadingKeepsEveryOutput_data();
    void unreadableReadingKeepsEveryOutput();
    void automaticCalculationDoesNotDrift();
    void unreadableInitialChargeKeepsOldPrice();
    void overflowLeavesTargetsAlone();
    void switchingChargeOffRestoresZero();
    void automaticCalculationFollowsEveryInput();
    void unreadableInputsAndTheirResultsStandMarked_data();
    void unreadableInputsAndTheirResultsStandMarked();
};

// A freshly loaded model has both charge costs at "0" and the six charge fields disabled. Every
// input is unlocked, D3, Res and Text2 are locked, and no option is checked.
void BillCalculationTest::initialState()
{
    BillModel bill;
    bill.load();
    QCOMPARE(bill.CB2.text(), QStringLiteral("0"));
    QCOMPARE(bill.CBN2.text(), QStringLiteral("0"));
    for (Field *f : {&bill.bonus, &bill.CB1, &bill.CB2, &bill.bonusN, &bill.CBN1, &bill.CBN2})
        QVERIFY2(!f->isEnabled(), qPrintable(f->objectName()));
    for (Field *f : bill.inputs())
        QVERIFY2(!f->isLocked(), qPrintable(f->objectName()));
    QVERIFY(bill.D3.isLocked() && bill.Res.isLocked() && bill.Text2.isLocked());
    for (CheckOption *o : bill.options())
        QVERIFY(!o->isChecked());
}

void BillCalculationTest::calculates_data()
{
    QTest::addColumn<bool>("dayCharge");
    QTest::addColumn<bool>("nightCharge");
    QTest::addColumn<Texts>("input");
    QTest::addColumn<Texts>("output");

    // Traced: D3 = 950 - 750 = 200, N3 = 560 - 460 = 100, Res_kv = 300. CD2 = 200 × 0,2 = 40 and
    // CN2 = 100 × 0,1 = 10, so Res_dds = 50. The expected Res and DDS fit Res = 50 / 1,2 and DDS =
    // 50 - Res.
    QTest::newRow("no initial charges")
        << false << false << readings
        << Texts{{"D3", "200"}, {"N3", "100"}, {"Res_kv", "300"}, {"CD2", "40"}, {"CN2", "10"},
                 {"Res_dds", "50"}, {"Res", "41,6666666666667"}, {"DDS", "8,3333333333333"}, {"CB2", "0"}, {"CBN2", "0"}};

    // A day charge of 50 units at 0,1 gives CB2 = 5 and D3 = 200 - 50 = 150. Then CD2 = 30,
    // Res_dds = 30 + 10 + 5 = 45 and Res = 45 / 1,2 = 37,5. Res_kv stays 300, so the total counts
    // the readings before the deduction.
    Texts withDay = readings;
    withDay.add({{"bonus", "50"}, {"CB1", "0,1"}});
    QTest::newRow("day initial charge")
        << true << false << withDay
        << Texts{{"Res_kv", "300"}, {"D3", "150"}, {"CB2", "5"}, {"CD2", "30"}, {"CN2", "10"},
                 {"Res_dds", "45"}, {"Res", "37,5"}, {"DDS", "7,5"}};

    // Adding a night charge of 20 at 0,05 gives CBN2 = 1, N3 = 100 - 20 = 80 and CN2 = 8. Res_dds
    // becomes 30 + 8 + 5 + 1 = 44.
    Texts withBoth = withDay;
    withBoth.add({{"bonusN", "20"}, {"CBN1", "0,05"}});
    QTest::newRow("both initial charges")
        << true << true << withBoth
        << Texts{{"Res_kv", "300"}, {"D3", "150"}, {"N3", "80"}, {"CBN2", "1"}, {"CN2", "8"},
                 {"Res_dds", "44"}, {"Res", "36,6666666666667"}, {"DDS", "7,3333333333333"}};

    // Readings that go backwards are not rejected: the differences -50 and -100 flow through every
    // result, down to Res_dds = -10 - 10 = -20.
    QTest::newRow("old reading above new")
        << false << false
        << Texts{{"D1", "700"}, {"D2", "750"}, {"N1", "460"}, {"N2", "560"}, {"CD1", "0,2"}, {"CN1", "0,1"}}
        << Texts{{"D3", "-50"}, {"N3", "-100"}, {"Res_kv", "-150"}, {"CD2", "-10"}, {"CN2", "-10"},
                 {"Res_dds", "-20"}, {"Res", "-16,6666666666667"}, {"DDS", "-3,3333333333333"}};

    // Results are written to 15 significant digits, so 0,3 - 0,1 comes out as "0,2" with no binary
    // rounding showing. Res = 0,533333333333333 / 1,2 also keeps 15 digits.
    QTest::newRow("fractions written to 15 digits")
        << false << false
        << Texts{{"D1", "0,3"}, {"D2", "0,1"}, {"N1", "1"}, {"N2", "0"}, {"CD1", "1"}, {"CN1", "0,333333333333333"}}
        << Texts{{"D3", "0,2"}, {"CN2", "0,333333333333333"}, {"Res_dds", "0,533333333333333"},
                 {"Res", "0,444444444444444"}, {"DDS", "0,088888888888889"}};
}

// The options are set before typing because each charge's fields stay disabled while its option is
// off.
void BillCalculationTest::calculates()
{
    QFETCH(bool, dayCharge);
    QFETCH(bool, nightCharge);
    QFETCH(Texts, input);
    QFETCH(Texts, output);
    BillModel bill;
    bill.load();
    bill.CheckB.setChecked(dayCharge);
    bill.CheckBN.setChecked(nightCharge);
    type(bill, input);
    bill.calculate();
    QVERIFY(expect(bill, output));
}

// A second run on unchanged inputs must not take the 50-unit deduction again; D3 has to stay 150
// rather than fall to 100.
void BillCalculationTest::repeatedRunsGiveTheSameTexts()
{
    BillModel bill;
    bill.load();
    bill.CheckB.setChecked(true);
    type(bill, readings);
    type(bill, {{"bonus", "50"}, {"CB1", "0,1"}});
    bill.calculate();
    const Texts first = snapshot(bill);
    bill.calculate();
    QCOMPARE(snapshot(bill), first);
}

// Text2 is the paid amount less Res_dds, and only while DIFFERENCE is checked: 60 - 50 = 10. An
// empty paid amount, or the option switched off, leaves the last Text2 standing.
void BillCalculationTest::differenceFollowsPaidAmount()
{
    BillModel bill;
    bill.load();
    type(bill, readings);
    bill.Text1.setText(QStringLiteral("60"));
    bill.calculate();
    QCOMPARE(bill.Text2.text(), QString()); // not asked for yet

    bill.DIFFERENCE.setChecked(true);
    bill.calculate();
    QCOMPARE(bill.Text2.text(), QStringLiteral("10"));

    bill.Text1.setText(QString());
    bill.calculate();
    QCOMPARE(bill.Text2.text(), QStringLiteral("10"));

    bill.Text1.setText(QStringLiteral("45,5"));
    bill.DIFFERENCE.setChecked(false);
    bill.calculate();
    QCOMPARE(bill.Text2.text(), QStringLiteral("10"));
}

// With every field as load() leaves it, a run changes no text, even one asked to find the
// difference.
void BillCalculationTest::emptyInitialStateChangesNothing()
{
    BillModel bill;
    bill.load();
    const Texts before = snapshot(bill);
    bill.DIFFERENCE.setChecked(true);
    bill.calculate();
    QCOMPARE(snapshot(bill), before);
}

// Each row empties one reading on the side whose initial charge is on, so the deduction that side
// already took is what is at stake.
void BillCalculationTest::unreadableReadingKeepsEveryOutput_data()
{
    QTest::addColumn<bool>("night");
    QTest::addColumn<QString>("emptied");
    QTest::newRow("day, new reading") << false << "D1";
    QTest::newRow("day, old reading") << false << "D2";
    QTest::newRow("night, new reading") << true << "N1";
    QTest::newRow("night, old reading") << true << "N2";
}

void BillCalculationTest::unreadableReadingKeepsEveryOutput()
{
    QFETCH(bool, night);
    QFETCH(QString, emptied);
    BillModel bill;
    bill.load();
    (night ? bill.CheckBN : bill.CheckB).setChecked(true);
    bill.DIFFERENCE.setChecked(true);
    type(bill, readings);
    type(bill, night ? Texts{{"bonusN", "50"}, {"CBN1", "0,1"}, {"Text1", "60"}}
                     : Texts{{"bonus", "50"}, {"CB1", "0,1"}, {"Text1", "60"}});
    bill.calculate();
    // Night side traced: N3 = 100 - 50 = 50, CN2 = 50 × 0,1 = 5 and CBN2 = 5, so Res_dds = 40 + 5
    // + 5 = 50. The day side matches the day-charge row.
    QVERIFY(expect(bill, night ? Texts{{"N3", "50"}, {"Res_kv", "300"}, {"CN2", "5"}, {"Res_dds", "50"}}
                               : Texts{{"D3", "150"}, {"Res_kv", "300"}, {"CD2", "30"}, {"Res_dds", "45"}}));
    field(bill, emptied).setText(QString());
    const Texts before = snapshot(bill);

    // Three runs in a row show that a run unable to read a reading changes nothing, not even by
    // deducting again.
    for (int run = 1; run <= 3; ++run) {
        bill.calculate();
        QCOMPARE(snapshot(bill), before);
    }

    // Readable again, the consumption is rebuilt and reduced once.
    field(bill, emptied).setText(readings.at(emptied));
    bill.calculate();
    QVERIFY(expect(bill, night ? Texts{{"N3", "50"}, {"Res_kv", "300"}, {"Res_dds", "50"}}
                               : Texts{{"D3", "150"}, {"Res_kv", "300"}, {"Res_dds", "45"}}));
}

void BillCalculationTest::automaticCalculationDoesNotDrift()
{
    BillModel bill;
    bill.load();
    bill.CheckB.setChecked(true);
    type(bill, readings);
    type(bill, {{"bonus", "50"}, {"CB1", "0,1"}});
    bill.calculate();
    // Once Automat is checked, setting an input's text runs the calculation by itself.
    bill.Automat.setChecked(true);
    bill.D1.setText(QString()); // recalculates at once
    const Texts before = snapshot(bill);
    // D1 is empty now, so D3 keeps the 150 worked out before.
    QCOMPARE(before.at(QStringLiteral("D3")), QStringLiteral("150"));
    // Retyping the unit price recalculates at every keystroke; back at the same texts, the
    // outputs are the same too.
    for (const char *text : {"0", "0,", "0,1"})
        bill.CB1.setText(QString::fromLatin1(text));
    // Each step ("0", then "0,", then "0,1") runs a calculation, yet none may move D3 further from
    // 150.
    QCOMPARE(snapshot(bill), before);
}

void BillCalculationTest::unreadableInitialChargeKeepsOldPrice()
{
    BillModel bill;
    bill.load();
    type(bill, readings);
    bill.DIFFERENCE.setChecked(true);
    bill.Text1.setText(QStringLiteral("60"));
    bill.calculate();
    QCOMPARE(bill.Res_dds.text(), QStringLiteral("50"));

    bill.CheckB.setChecked(true); // cost field empty until a charge is worked out
    QCOMPARE(bill.CB2.text(), QString());
    bill.bonus.setText(QStringLiteral("50"));
    bill.Text1.setText(QStringLiteral("70"));
    // CB1 is still empty, so CB2 cannot be worked out. D3 and CD2 still take the 50-unit
    // deduction, but Res_dds keeps 50 and Text2 becomes 70 - 50 = 20.
    bill.calculate();
    // CD2 now counts the deduction, but the price keeps its old text for want of CB2.
    QVERIFY(expect(bill, {{"D3", "150"}, {"CD2", "30"}, {"CB2", ""}, {"Res_dds", "50"}, {"Res", "41,6666666666667"},
                          {"DDS", "8,3333333333333"}, {"Text2", "20"}}));
}

void BillCalculationTest::overflowLeavesTargetsAlone()
{
    BillModel bill;
    bill.load();
    type(bill, readings);
    bill.calculate();
    // 1,7E+308 - (-1,7E+308) exceeds the largest double, so the expected texts are those from the
    // run before.
    type(bill, {{"D1", "1,7E+308"}, {"D2", "-1,7E+308"}});
    bill.calculate();
    QVERIFY(expect(bill, {{"D3", "200"}, {"Res_kv", "300"}, {"Res_dds", "50"}}));

    // The total passes through N3 - D3, which overflows although N3 + D3 would not.
    type(bill, {{"D1", "1,7E+308"}, {"D2", "0"}, {"N1", "-1,7E+308"}, {"N2", "0"}});
    bill.calculate();
    QVERIFY(expect(bill, {{"D3", "1,7E+308"}, {"N3", "-1,7E+308"}, {"Res_kv", "300"}}));
}

void BillCalculationTest::switchingChargeOffRestoresZero()
{
    BillModel bill;
    bill.load();
    bill.CheckBN.setChecked(true);
    // Switching the night charge on enables its three fields and empties CBN2 until a charge is
    // worked out.
    QVERIFY(bill.bonusN.isEnabled() && bill.CBN1.isEnabled() && bill.CBN2.isEnabled());
    QCOMPARE(bill.CBN2.text(), QString());
    type(bill, readings);
    type(bill, {{"bonusN", "40"}, {"CBN1", "0,1"}});
    bill.calculate();
    // 100 - 40 = 60.
    QCOMPARE(bill.N3.text(), QStringLiteral("60"));

    bill.CheckBN.setChecked(false);
    QCOMPARE(bill.CBN2.text(), QStringLiteral("0"));
    QVERIFY(!bill.bonusN.isEnabled() && !bill.CBN1.isEnabled() && !bill.CBN2.isEnabled());
    QCOMPARE(bill.bonusN.text(), QStringLiteral("40"));
    QCOMPARE(bill.N3.text(), QStringLiteral("60")); // stays reduced until the next calculation
    bill.calculate();
    // With the charge off, the next run takes no deduction: 560 - 460 = 100.
    QCOMPARE(bill.N3.text(), QStringLiteral("100"));
}

void BillCalculationTest::automaticCalculationFollowsEveryInput()
{
    BillModel bill;
    bill.load();
    type(bill, readings);
    QCOMPARE(bill.D3.text(), QString());

    bill.Automat.setChecked(true);
    QCOMPARE(bill.D3.text(), QString()); // switching it on calculates nothing
    bill.D1.setText(QStringLiteral("951"));
    // 951 - 750 = 201, so CD2 = 40,2 and Res_dds = 40,2 + 10 = 50,2.
    QCOMPARE(bill.D3.text(), QStringLiteral("201"));
    QCOMPARE(bill.Res_dds.text(), QStringLiteral("50,2"));

    bill.CheckB.setChecked(true); // the switch itself runs no calculation
    QCOMPARE(bill.D3.text(), QStringLiteral("201"));
    bill.bonus.setText(QStringLiteral("1"));
    // Typing into bonus runs the calculation: D3 = 201 - 1 = 200.
    QCOMPARE(bill.D3.text(), QStringLiteral("200"));

    bill.Automat.setChecked(false);
    bill.D1.setText(QStringLiteral("960"));
    // With Automat off again, changing D1 leaves D3 until calculate() is called.
    QCOMPARE(bill.D3.text(), QStringLiteral("200"));
}

void BillCalculationTest::unreadableInputsAndTheirResultsStandMarked_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("standing"); // of the field typed into
    QTest::addColumn<QStringList>("notCurrent"); // the results left from the run before, in results() order

    // Each row gives the field, the text typed into it, the standing expected for that field (kept
    // as an int), and the names of results expected to stand NotCurrent after the run.
    const auto standing = [](Field::Standing s) { return int(s); };
    const auto names = [](const char *list) { return QString::fromLatin1(list).split(u' ', Qt::SkipEmptyParts); };
    QTest::newRow("a day price with a point") << "CD1" << "0.2" << standing(Field::Standing::OtherDecimalSign)
                                              << names("CD2 Res_dds Res DDS Text2");
    QTest::newRow("a word for the night price") << "CN1" << "нула" << standing(Field::Standing::NotANumber)
                                                << names("CN2 Res_dds Res DDS Text2");
    QTest::newRow("a reading with a point") << "D1" << "950.5" << standing(Field::Standing::OtherDecimalSign)
                                            << names("D3 CD2 Res_kv Res_dds Res DDS Text2");
    // An emptied field itself stands Fine, yet the results that depend on it cannot be worked out.
    QTest::newRow("a reading emptied") << "D2" << "" << standing(Field::Standing::Fine)
                                       << names("D3 CD2 Res_kv Res_dds Res DDS Text2");
    QTest::newRow("the initial quantity") << "bonus" << "5O" << standing(Field::Standing::NotANumber)
                                          << names("D3 CD2 CB2 Res_dds Res DDS Text2");
    // The paid amount feeds only Text2, so only Text2 is left over from the earlier run.
    QTest::newRow("the amount paid") << "Text1" << "60.5" << standing(Field::Standing::OtherDecimalSign)
                                     << names("Text2");
    // A readable price leaves no result marked.
    QTest::newRow("a price that reads") << "CD1" << "0,25" << standing(Field::Standing::Fine) << names("");
}

// An input that cannot be read stands marked as soon as it is typed; the results the
// calculation then could not work out again stand as not current until a run works them out.
void BillCalculationTest::unreadableInputsAndTheirResultsStandMarked()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, standing);
    QFETCH(QStringList, notCurrent);
    BillModel bill;
    bill.load();
    bill.CheckB.setChecked(true);
    bill.DIFFERENCE.setChecked(true);
    type(bill, readings);
    type(bill, Texts{{"bonus", "50"}, {"CB1", "0,1"}, {"Text1", "60"}});
    // A full run first, so every field stands Fine and the snapshot holds current results.
    bill.calculate();
    const Texts before = snapshot(bill);
    for (Field *f : bill.fields())
        QVERIFY2(f->standing() == Field::Standing::Fine, qPrintable(f->objectName()));

    // Here `field` names the fetched string, so the global field() helper is reached through ::.
    // `kept` saves the good text for restoring it later.
    const QString kept = ::field(bill, field).text();
    ::field(bill, field).setText(typed);
    // The standing is set by setText alone, before any calculate().
    QCOMPARE(int(::field(bill, field).standing()), standing);
    bill.calculate();
    QStringList stale;
    for (Field *result : bill.results()) {
        if (result->standing() == Field::Standing::NotCurrent)
            stale << result->objectName();
    }
    QCOMPARE(stale, notCurrent);
    // Put right, every mark goes with the next calculation.
    ::field(bill, field).setText(kept);
    QCOMPARE(::field(bill, field).standing(), Field::Standing::Fine);
    bill.calculate();
    // Restoring the text and running once brings back exactly the snapshot texts.
    QCOMPARE(snapshot(bill), before);
    for (Field *f : bill.fields())
        QVERIFY2(f->standing() == Field::Standing::Fine, qPrintable(f->objectName()));
}

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(BillCalculationTest)
#include "tst_billcalculation.moc"
