/*
 * Tests ApplianceModel without any widgets: watts to kilowatts, minutes and hours converted into
 * each other according to Check1, and calculate() filling the energy field Text3 and the price
 * field Res. init makes the Bulgarian locale the default before every test, so a comma is the
 * decimal separator in every text. typeKeys imitates keystrokes and minutesFor gives the minutes
 * expected for an hours text. settle sets a whole hours text at once and checks that the exchange
 * between the two time fields comes to rest. The later tests use settle on awkward texts and on
 * values across the whole double range, both pasted whole and typed a key at a time.
 */
#include "appliance/appliancemodel.h"
#include "core/numerictext.h"
#include "fieldtexts.h"

#include <QSignalSpy>
#include <QTest>

#include <cmath>

// Registers the enum with the meta-type system so that it can serve as a data column in
// swapMovesTheInputOnly_data and be read back with QFETCH.
Q_DECLARE_METATYPE(Field::Background)

namespace {

// As the window's line edit does: each key appends to whatever the field holds by then.
void typeKeys(Field &target, const QString &keys)
{
    // Each setText sees the text as it stands after the previous key, including any rewrite the
    // model made. With "05" and the check set, "0" is set first, then "05", which the model
    // rewrites to "5".
    for (const QChar key : keys)
        target.setText(target.text() + key);
}

// The written form of hours * 60, or nothing where the hours cannot be read or overflow.
std::optional<QString> minutesFor(const QString &hours)
{
    const std::optional<double> value = NumericText::read(hours);
    // A readable value can still fail here once multiplied: "3E307" reads as 3e307, and times 60
    // it exceeds the largest double and becomes infinite, so no minutes are expected.
    if (!value || !std::isfinite(*value * 60))
        return std::nullopt;
    return NumericText::write(*value * 60);
}

// Sets the hours with the check set. The minutes then match the hours, or stay put where the
// hours give none; the hours are the sixtieth of the minutes once the minutes moved, and stay
// as typed otherwise; and the minutes changed at most twice.
void settle(ApplianceModel &appliance, const QString &typed, int *minutesChangeCount)
{
    // Kept so that, when the hours give no minutes, the expected minutes are exactly what the
    // field held before.
    const QString minutesBefore = appliance.Text2.text();
    // Counts every change of the minutes caused by the single setText on the hours below,
    // including changes made by rewriting the hours.
    QSignalSpy minutesChanges(&appliance.Text2, &Field::textChanged);
    appliance.Conv2.setText(typed);
    *minutesChangeCount = int(minutesChanges.count());
    QCOMPARE(appliance.Text2.text(), minutesFor(appliance.Conv2.text()).value_or(minutesBefore));
    // With no change to the minutes the typed hours must stand untouched; otherwise the hours must
    // be the written form of the minutes divided by 60, whatever was typed.
    if (minutesChanges.isEmpty()) {
        QCOMPARE(appliance.Conv2.text(), typed);
    } else {
        const std::optional<double> read = NumericText::read(appliance.Text2.text());
        QVERIFY(read);
        QCOMPARE(appliance.Conv2.text(), NumericText::write(*read / 60));
    }
    // The typed text is printed on failure, so the offending row or magnitude is named.
    QVERIFY2(minutesChanges.count() <= 2, qPrintable(typed));
}

// Worked example: 2000 W gives 2 kW, 90 minutes give 1,5 hours, 2 x 1,5 = 3 kWh, and 3 x 0,2 = 0,6
// €.
const Texts example = {{"Text1", "2000"}, {"Text2", "90"}, {"Cena", "0,2"}};

} // namespace

class ApplianceModelTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, and before every data row of one.
    void init() { QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)); }

    void initialState();
    void calculates_data();
    void calculates();
    void nothingIsCalculatedWhileTyping();
    void unreadablePowerKeepsKilowatts_data();
    void unreadablePowerKeepsKilowatts();
    void minutesGiveHoursWhateverTheCheck_data();
    void minutesGiveHoursWhateverTheCheck();
    void hoursGiveMinutesOnlyWhenChecked();
    void failedStepsKeepTheirTargets_data();
    void failedStepsKeepTheirTargets();
    void swapMovesTheInputOnly_data();
    void swapMovesTheInputOnly();
    void typingHoursRewritesThem_data();
    void typingHoursRewritesThem();
    void exchangeSettlesOnNastyInput_data();
    void exchangeSettlesOnNastyInput();
    void exchangeSettlesAtEveryMagnitude();
};

void ApplianceModelTest::initialState()
{
    ApplianceModel appliance;
    // Every field starts empty and enabled.
    for (Field *f : appliance.fields())
        QVERIFY2(f->text().isEmpty() && f->isEnabled(), qPrintable(f->objectName()));
    // Both converted fields start locked and shaded like a button; Text3 and Res start locked too,
    // but their background is left to the window test.
    for (Field *f : {&appliance.Conv1, &appliance.Conv2}) {
        QVERIFY2(f->isLocked(), qPrintable(f->objectName()));
        QCOMPARE(f->background(), Field::Background::ButtonFace);
    }
    QVERIFY(appliance.Text3.isLocked());
    QVERIFY(appliance.Res.isLocked());
    for (Field *f : {&appliance.Text1, &appliance.Text2, &appliance.Cena}) {
        QVERIFY2(!f->isLocked(), qPrintable(f->objectName()));
        QCOMPARE(f->background(), Field::Background::Window);
    }
    QVERIFY(!appliance.Check1.isChecked());
}

void ApplianceModelTest::calculates_data()
{
    QTest::addColumn<bool>("hours");
    QTest::addColumn<Texts>("input");
    QTest::addColumn<Texts>("output");

    QTest::newRow("2000 W for 90 minutes at 0,2")
        << false << example
        << Texts{{"Conv1", "2"}, {"Conv2", "1,5"}, {"Text3", "3"}, {"Res", "0,6 €"}};
    // Hours mode: 1500 W is 1,5 kW, 2 hours are 120 minutes, 1,5 x 2 = 3 kWh, and 3 x 0,25 = 0,75
    // €.
    QTest::newRow("1500 W for 2 hours typed as hours at 0,25")
        << true << Texts{{"Text1", "1500"}, {"Conv2", "2"}, {"Cena", "0,25"}}
        << Texts{{"Conv1", "1,5"}, {"Text2", "120"}, {"Text3", "3"}, {"Res", "0,75 €"}};
    // 20 minutes are a third of an hour, written to 15 significant digits; 0,1 kW times that gives
    // the energy, and the price expected is the product as written, not rounded to 0,01.
    QTest::newRow("third of an hour written to 15 digits")
        << false << Texts{{"Text1", "100"}, {"Text2", "20"}, {"Cena", "0,3"}}
        << Texts{{"Conv1", "0,1"}, {"Conv2", "0,333333333333333"}, {"Text3", "0,0333333333333333"},
                 {"Res", "0,00999999999999999 €"}};
    // Blanks before or after a number do not stop it from being read.
    QTest::newRow("blanks around the numbers")
        << false << Texts{{"Text1", " 60 "}, {"Text2", " 30"}, {"Cena", "0,5 "}}
        << Texts{{"Conv1", "0,06"}, {"Conv2", "0,5"}, {"Text3", "0,03"}, {"Res", "0,015 €"}};
    // Small results are expected in exponent form: 0,001 W is 1E-06 kW, 0,6 minutes are 0,01
    // hours, the energy is 1E-08 and the price 2E-08 €.
    QTest::newRow("tiny energy in exponent form")
        << false << Texts{{"Text1", "0,001"}, {"Text2", "0,6"}, {"Cena", "2"}}
        << Texts{{"Conv1", "1E-06"}, {"Conv2", "0,01"}, {"Text3", "1E-08"}, {"Res", "2E-08 €"}};
    // The sign carries through: -0,5 kW for 2 hours gives -1 kWh and -0,2 €.
    QTest::newRow("negative power")
        << false << Texts{{"Text1", "-500"}, {"Text2", "120"}, {"Cena", "0,2"}}
        << Texts{{"Conv1", "-0,5"}, {"Conv2", "2"}, {"Text3", "-1"}, {"Res", "-0,2 €"}};
}

void ApplianceModelTest::calculates()
{
    QFETCH(bool, hours);
    QFETCH(Texts, input);
    QFETCH(Texts, output);

    ApplianceModel appliance;
    // The check is set before typing, so in the hours row the Conv2 text is the input and the
    // minutes follow it.
    appliance.Check1.setChecked(hours);
    type(appliance, input);
    appliance.calculate();
    QVERIFY(expect(appliance, output));

    // Its own results read back to the same texts, so running it again changes nothing.
    appliance.calculate();
    QVERIFY(expect(appliance, output));
}

void ApplianceModelTest::nothingIsCalculatedWhileTyping()
{
    ApplianceModel appliance;
    // The spies catch any change at all while typing, not only a non-empty text left at the end.
    QSignalSpy energy(&appliance.Text3, &Field::textChanged);
    QSignalSpy price(&appliance.Res, &Field::textChanged);
    type(appliance, example);
    appliance.Check1.setChecked(true);
    // With the check set, 3 hours give 180 minutes, while the kilowatts from 2000 W stay at 2.
    appliance.Conv2.setText(QStringLiteral("3"));
    QCOMPARE(appliance.Conv1.text(), QStringLiteral("2"));
    QCOMPARE(appliance.Text2.text(), QStringLiteral("180"));
    QCOMPARE(energy.count(), 0);
    QCOMPARE(price.count(), 0);
    QVERIFY(appliance.Text3.text().isEmpty());
    QVERIFY(appliance.Res.text().isEmpty());
}

void ApplianceModelTest::unreadablePowerKeepsKilowatts_data()
{
    QTest::addColumn<QString>("power");

    QTest::newRow("cleared") << QString();
    QTest::newRow("blanks only") << QStringLiteral("   ");
    QTest::newRow("letters") << QStringLiteral("2000W");
    // The locale's separator is the comma, so a point makes the text unreadable.
    QTest::newRow("point instead of comma") << QStringLiteral("2.5");
    QTest::newRow("beyond the double range") << QStringLiteral("1E999");
}

void ApplianceModelTest::unreadablePowerKeepsKilowatts()
{
    QFETCH(QString, power);

    ApplianceModel appliance;
    // A known kilowatt value first, so that keeping it is visible after the unreadable power is
    // set.
    appliance.Text1.setText(QStringLiteral("2500"));
    QCOMPARE(appliance.Conv1.text(), QStringLiteral("2,5"));
    appliance.Text1.setText(power);
    QCOMPARE(appliance.Text1.text(), power);
    QCOMPARE(appliance.Conv1.text(), QStringLiteral("2,5"));
}

void ApplianceModelTest::minutesGiveHoursWhateverTheCheck_data()
{
    QTest::addColumn<bool>("hours");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("expectedHours");

    // 45 minutes give 0,75 hours; 1 minute gives 1/60, written to 15 significant digits with the
    // last digit rounded up.
    QTest::newRow("minutes input, 45 minutes") << false << QStringLiteral("45") << QStringLiteral("0,75");
    QTest::newRow("minutes input, 1 minute") << false << QStringLiteral("1") << QStringLiteral("0,0166666666666667");
    QTest::newRow("hours input, 45 minutes") << true << QStringLiteral("45") << QStringLiteral("0,75");
    QTest::newRow("hours input, 600 minutes") << true << QStringLiteral("600") << QStringLiteral("10");
}

void ApplianceModelTest::minutesGiveHoursWhateverTheCheck()
{
    QFETCH(bool, hours);
    QFETCH(QString, minutes);
    QFETCH(QString, expectedHours);

    ApplianceModel appliance;
    appliance.Check1.setChecked(hours);
    appliance.Text2.setText(minutes);
    QCOMPARE(appliance.Conv2.text(), expectedHours);
    // Converting the minutes never writes them back: they stay as typed.
    QCOMPARE(appliance.Text2.text(), minutes);
}

void ApplianceModelTest::hoursGiveMinutesOnlyWhenChecked()
{
    ApplianceModel appliance;
    appliance.Text2.setText(QStringLiteral("30"));
    QCOMPARE(appliance.Conv2.text(), QStringLiteral("0,5"));

    // Unchecked, hours are not an input, so setting them leaves the minutes at 30.
    appliance.Conv2.setText(QStringLiteral("2"));
    QCOMPARE(appliance.Text2.text(), QStringLiteral("30"));

    // Setting the check alone converts nothing.
    appliance.Check1.setChecked(true);
    QCOMPARE(appliance.Text2.text(), QStringLiteral("30"));
    appliance.Conv2.setText(QStringLiteral("2,5"));
    // 2,5 hours give 150 minutes; 150 / 60 writes as 2,5 again, so the hours stay as typed.
    QCOMPARE(appliance.Text2.text(), QStringLiteral("150"));
    QCOMPARE(appliance.Conv2.text(), QStringLiteral("2,5"));
}

void ApplianceModelTest::failedStepsKeepTheirTargets_data()
{
    QTest::addColumn<Texts>("change");
    QTest::addColumn<Texts>("output");

    // Each row starts from the calculated example: Text3 "3", Res "0,6 €".
    QTest::newRow("unreadable hours: energy kept, price from the old energy")
        << Texts{{"Conv2", "час"}, {"Cena", "0,5"}} << Texts{{"Text3", "3"}, {"Res", "1,5 €"}};
    QTest::newRow("cleared price: price kept with its unit")
        << Texts{{"Cena", ""}} << Texts{{"Text3", "3"}, {"Res", "0,6 €"}};
    // 1000 W gives 1 kW, and with 1,5 hours the energy is 1,5, while the unreadable price leaves
    // Res unchanged.
    QTest::newRow("price in letters: price kept with its unit")
        << Texts{{"Text1", "1000"}, {"Cena", "лев"}} << Texts{{"Text3", "1,5"}, {"Res", "0,6 €"}};
    // 1E308 W is 1E305 kW, and times 1E300 hours the energy overflows, so Text3 keeps 3 and the
    // price is 3 x 1 = 3 €.
    QTest::newRow("energy overflows: energy kept, price from the old energy")
        << Texts{{"Text1", "1E308"}, {"Conv2", "1E300"}, {"Cena", "1"}} << Texts{{"Text3", "3"}, {"Res", "3 €"}};
    // 3 kWh times 1E308 overflows, so the price is kept.
    QTest::newRow("price overflows: price kept with its unit")
        << Texts{{"Cena", "1E308"}} << Texts{{"Text3", "3"}, {"Res", "0,6 €"}};
    QTest::newRow("both fail: both kept")
        << Texts{{"Conv2", ""}, {"Cena", ""}} << Texts{{"Text3", "3"}, {"Res", "0,6 €"}};
}

void ApplianceModelTest::failedStepsKeepTheirTargets()
{
    QFETCH(Texts, change);
    QFETCH(Texts, output);

    ApplianceModel appliance;
    type(appliance, example);
    appliance.calculate();
    // The starting point every row relies on.
    QVERIFY(expect(appliance, {{"Text3", "3"}, {"Res", "0,6 €"}}));

    // Hours are typed only with the check set, as the window allows.
    appliance.Check1.setChecked(true);
    type(appliance, change);
    appliance.calculate();
    QVERIFY(expect(appliance, output));
}

void ApplianceModelTest::swapMovesTheInputOnly_data()
{
    QTest::addColumn<bool>("hours");
    QTest::addColumn<bool>("minutesLocked");
    QTest::addColumn<Field::Background>("minutesBackground");
    QTest::addColumn<bool>("hoursLocked");
    QTest::addColumn<Field::Background>("hoursBackground");

    QTest::newRow("checked: hours typed, minutes follow")
        << true << true << Field::Background::ButtonFace << false << Field::Background::Window;
    QTest::newRow("unchecked again: minutes typed, hours follow")
        << false << false << Field::Background::Window << true << Field::Background::ButtonFace;
}

void ApplianceModelTest::swapMovesTheInputOnly()
{
    QFETCH(bool, hours);
    QFETCH(bool, minutesLocked);
    QFETCH(Field::Background, minutesBackground);
    QFETCH(bool, hoursLocked);
    QFETCH(Field::Background, hoursBackground);

    ApplianceModel appliance;
    type(appliance, example);
    appliance.calculate();
    // The model starts unchecked, so for the unchecked row the check is set first; otherwise the
    // toggle below would not change its state.
    if (!hours)
        appliance.Check1.setChecked(true);
    // Texts that do not match each other, so that any rewrite would show.
    appliance.Text2.setText(QStringLiteral("90"));
    appliance.Conv2.setText(QStringLiteral("1,5"));
    // A snapshot of every field's text, keyed by object name, to prove the toggle rewrites none of
    // them.
    std::map<QString, QString> before;
    for (Field *f : appliance.fields())
        before[f->objectName()] = f->text();
    // The toggle below must emit clicked exactly once.
    QSignalSpy clicks(&appliance.Check1, &CheckOption::clicked);

    appliance.Check1.setChecked(hours);

    QCOMPARE(clicks.count(), 1);
    QCOMPARE(appliance.Text2.isLocked(), minutesLocked);
    QCOMPARE(appliance.Text2.background(), minutesBackground);
    QCOMPARE(appliance.Conv2.isLocked(), hoursLocked);
    QCOMPARE(appliance.Conv2.background(), hoursBackground);
    // The kilowatts field stays locked whichever time field is the input.
    QVERIFY(appliance.Conv1.isLocked());
    QCOMPARE(appliance.Conv1.background(), Field::Background::ButtonFace);
    for (Field *f : appliance.fields())
        QCOMPARE(f->text(), before[f->objectName()]);
}

void ApplianceModelTest::typingHoursRewritesThem_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("hours");
    QTest::addColumn<QString>("minutes");

    QTest::newRow("05 becomes 5") << QStringLiteral("05") << QStringLiteral("5") << QStringLiteral("300");
    // After "1,5" the minutes are 90; "1,50" also reads as 1,5, so the minutes do not change and
    // the hours are not rewritten.
    QTest::newRow("1,50 stays: the minutes did not change")
        << QStringLiteral("1,50") << QStringLiteral("1,50") << QStringLiteral("90");
    QTest::newRow("0,25 stays") << QStringLiteral("0,25") << QStringLiteral("0,25") << QStringLiteral("15");
    // 1E-3 hours give 0,06 minutes, and the hours are rewritten as 0,06 / 60, which writes as
    // 0,001.
    QTest::newRow("1E-3 becomes 0,001") << QStringLiteral("1E-3") << QStringLiteral("0,001") << QStringLiteral("0,06");
}

void ApplianceModelTest::typingHoursRewritesThem()
{
    QFETCH(QString, keys);
    QFETCH(QString, hours);
    QFETCH(QString, minutes);

    ApplianceModel appliance;
    appliance.Check1.setChecked(true);
    typeKeys(appliance.Conv2, keys);
    QCOMPARE(appliance.Conv2.text(), hours);
    QCOMPARE(appliance.Text2.text(), minutes);
}

void ApplianceModelTest::exchangeSettlesOnNastyInput_data()
{
    QTest::addColumn<QString>("keys");
    // How many times the minutes change when the whole text is set at once: 0 where no minutes
    // come from the hours, 2 where the rewritten hours give minutes once more.
    QTest::addColumn<int>("minutesChangesWhenPasted");

    QTest::newRow("subnormal 1E-320") << QStringLiteral("1E-320") << 1;
    QTest::newRow("smallest subnormal") << QStringLiteral("4,94065645841247E-324") << 1;
    QTest::newRow("subnormal needing a second round") << QStringLiteral("9,78956016279133E-309") << 2;
    QTest::newRow("smallest normal") << QStringLiteral("2,2250738585072E-308") << 1;
    QTest::newRow("below the subnormals") << QStringLiteral("1E-400") << 0;
    // Readable, but times 60 it overflows, so the minutes stay put.
    QTest::newRow("largest double, minutes overflow") << QStringLiteral("1,79769313486232E308") << 0;
    QTest::newRow("overflow once times 60") << QStringLiteral("3E307") << 0;
    QTest::newRow("beyond the double range") << QStringLiteral("1E400") << 0;
    QTest::newRow("30 digits, second round") << QStringLiteral("123456789012345678901234567890") << 2;
    QTest::newRow("17 digits, second round") << QStringLiteral("0,12345678901234567") << 2;
    QTest::newRow("15 nines") << QStringLiteral("9,99999999999999") << 1;
    QTest::newRow("just below 6") << QStringLiteral("5,99999999999999") << 1;
    QTest::newRow("a third to 20 digits") << QStringLiteral("0,33333333333333333333") << 1;
    QTest::newRow("minus zero") << QStringLiteral("-0") << 1;
    QTest::newRow("negative, written back as typed") << QStringLiteral("-7,77777777777777") << 1;
    QTest::newRow("leading zeros") << QStringLiteral("000000000001") << 1;
    QTest::newRow("separator first") << QStringLiteral(",5") << 1;
    QTest::newRow("letters and digits") << QStringLiteral("1a2b3") << 0;
    QTest::newRow("two separators") << QStringLiteral("1,2,3") << 0;
    QTest::newRow("double sign") << QStringLiteral("--1") << 0;
}

// Each text goes through settle twice: set whole, with the number of minute changes compared, and
// then a key at a time, with only settle's own rules checked at every prefix.
void ApplianceModelTest::exchangeSettlesOnNastyInput()
{
    QFETCH(QString, keys);
    QFETCH(int, minutesChangesWhenPasted);

    ApplianceModel pasted;
    pasted.Check1.setChecked(true);
    int minutesChanges = 0;
    settle(pasted, keys, &minutesChanges);
    // A failed QCOMPARE inside settle returns only from settle, so the test has to stop here by
    // itself.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(minutesChanges, minutesChangesWhenPasted);

    ApplianceModel typed;
    typed.Check1.setChecked(true);
    for (const QChar key : keys) {
        // Each key is appended to the hours as they stand after the last settle, rewrites
        // included, as typing would leave them.
        settle(typed, typed.Conv2.text() + key, &minutesChanges);
        if (QTest::currentTestFailed())
            return;
    }
}

void ApplianceModelTest::exchangeSettlesAtEveryMagnitude()
{
    // Hours from the smallest subnormal up to overflow, with mantissas spread over each decade.
    const double mantissas[] = {1, 1.23456789012345, 1.66666666666667, 2.2250738585072, 3.14159265358979,
                                4.94065645841247, 5.99999999999999, 6, 7.41305414250622, 8.71289385048908,
                                9.78956016279133, 9.99999999999999};
    int cases = 0;
    // 633 exponents times 12 mantissas give 7596 products; those that underflow to zero or
    // overflow are skipped, and the count below requires that more than 7000 remain.
    for (int exponent = -324; exponent <= 308; ++exponent) {
        for (const double mantissa : mantissas) {
            const double value = mantissa * std::pow(10.0, exponent);
            if (value == 0 || !std::isfinite(value))
                continue;
            ApplianceModel appliance;
            appliance.Check1.setChecked(true);
            int minutesChanges = 0;
            // The value is given as text through NumericText::write, the way the field would hold
            // it.
            settle(appliance, NumericText::write(value), &minutesChanges);
            if (QTest::currentTestFailed())
                return;
            ++cases;
        }
    }
    QVERIFY(cases > 7000);
}

QTEST_GUILESS_MAIN(ApplianceModelTest)
#include "tst_appliancemodel.moc"
