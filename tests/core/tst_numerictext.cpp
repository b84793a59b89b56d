/*
 * Qt Test cases for NumericText, Field and Guarded. They check reading and writing numbers in the
 * default QLocale, which init() sets to Bulgarian before every test function, so a comma is the
 * decimal sign unless a test switches locale. Each data function feeds rows to the test function
 * of the same name: read gives an empty optional for anything it refuses, the written texts have
 * at most 15 significant digits and switch to exponent notation outside a range, and readingOf
 * tells why a text is no number. Further cases check that writing follows QLocale rather than the
 * C library's numeric locale, that Field emits textChanged only for a different text, and that
 * Guarded::assign leaves its target untouched when an operand is unreadable or any step overflows.
 */
#include "core/field.h"
#include "core/guardedassignment.h"
#include "core/numerictext.h"

#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <limits>
#include <string_view>

class NumericTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so a locale one test sets (C, English) never carries over
    // into the next.
    void init() { QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)); }
    // Puts the process default back to C once all tests have run.
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    void readsBulgarianText_data();
    void readsBulgarianText();
    void rejects_data();
    void rejects();
    void writes_data();
    void writes();
    void writtenNumbersReadBack_data();
    void writtenNumbersReadBack();
    void cLocaleFallsBackToBulgarian();
    void decimalPointLocale();
    void saysWhyATextIsNoNumber_data();
    void saysWhyATextIsNoNumber();
    void readsGroupsOfThree_data();
    void readsGroupsOfThree();
    void writesWhateverTheCLibraryLocale();
    void fieldNotifiesOnlyRealChanges();
    void guardedAssignmentSkipsUnreadableOperand();
    void guardedAssignmentSkipsOverflow_data();
    void guardedAssignmentSkipsOverflow();
    void guardedAssignmentAppendsUnit();
};

void NumericTextTest::readsBulgarianText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "950" << 950.0;
    QTest::newRow("comma") << "0,12" << 0.12;
    QTest::newRow("blanks around") << "  12,5 " << 12.5;
    QTest::newRow("negative") << "-3,25" << -3.25;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("exponent upper") << "1E+15" << 1e15;
    QTest::newRow("exponent lower") << "2,5e-3" << 0.0025;
    QTest::newRow("leading zero written by user") << "05" << 5.0;
    // U+00A0 is a no-break space; it is accepted between groups of three digits.
    QTest::newRow("grouping") << QStringLiteral("12\u00a0345,5") << 12345.5;
    // The largest double cut to 15 digits is still finite, so it reads, unlike 1E+309 among the
    // refused rows.
    QTest::newRow("largest double") << "1,79769313486231E+308" << 1.79769313486231e308;
}

void NumericTextTest::readsBulgarianText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> read = NumericText::read(text);
    QVERIFY(read.has_value());
    QCOMPARE(*read, value);
}

void NumericTextTest::rejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing letter") << "12a";
    // Under the Bulgarian locale a point is neither the decimal sign nor a group separator, so the
    // text is refused.
    QTest::newRow("point is not the separator") << "0.12";
    QTest::newRow("two separators") << "1,2,3";
    // Non-finite spellings are refused in every form; read only ever yields finite numbers.
    QTest::newRow("nan") << "nan";
    QTest::newRow("NaN") << "NaN";
    QTest::newRow("inf") << "inf";
    QTest::newRow("negative infinity") << "-inf";
    QTest::newRow("infinity") << "Infinity";
    // Past the largest double (about 1,8E+308) the value overflows; read refuses it instead of
    // giving infinity.
    QTest::newRow("overflow") << "1E+309";
    QTest::newRow("negative overflow") << "-1E+400";
    QTest::newRow("lone sign") << "-";
    QTest::newRow("lone separator") << ",";
}

void NumericTextTest::rejects()
{
    QFETCH(QString, text);
    QVERIFY(!NumericText::read(text).has_value());
}

void NumericTextTest::writes_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 200.0 << "200";
    QTest::newRow("half") << 12.5 << "12,5";
    QTest::newRow("fraction below one") << 0.6 << "0,6";
    // As a double, 0.1 + 0.2 is 0.30000000000000004; at 15 significant digits that rounds to 0,3.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0,3";
    // Two thirds rounded to 15 significant digits: the sixteenth digit is a 6, so the last written
    // 6 becomes 7.
    QTest::newRow("two thirds") << 2.0 / 3.0 << "0,666666666666667";
    QTest::newRow("negative") << -40.5 << "-40,5";
    // Negative zero is written without a sign.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("15 digits") << 123456789012345.0 << "123456789012345";
    // 1e15 has 16 digits, one more than the 15-digit row above, so it gets an exponent.
    QTest::newRow("exponent from 1E+15") << 1e15 << "1E+15";
    QTest::newRow("big mantissa") << 1.5e20 << "1,5E+20";
    // The exponent is written with at least two digits: E-05, not E-5.
    QTest::newRow("exponent below 1E-4") << 1e-5 << "1E-05";
    QTest::newRow("at 1E-4 no exponent") << 1e-4 << "0,0001";
    QTest::newRow("huge") << 1.79769313486231e308 << "1,79769313486231E+308";
    // Rounding 1,7976931348623157E+308 to 15 digits would give 1,79769313486232E+308, which is
    // above the largest double and would not read back; the row expects the last digit cut to 1
    // instead.
    QTest::newRow("largest double stays readable") << 1.7976931348623157e308 << "1,79769313486231E+308";
    QTest::newRow("most negative double") << -1.7976931348623157e308 << "-1,79769313486231E+308";
    // Write puts in no group separators, though read accepts them.
    QTest::newRow("no grouping") << 1234567.25 << "1234567,25";
}

void NumericTextTest::writes()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumericText::write(value), text);
}

void NumericTextTest::writtenNumbersReadBack_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("small") << 1.25e-7;
    QTest::newRow("large") << -9.87654321e200;
    QTest::newRow("price") << 45.678;
}

void NumericTextTest::writtenNumbersReadBack()
{
    QFETCH(double, value);
    const std::optional<double> back = NumericText::read(NumericText::write(value));
    QVERIFY(back.has_value());
    // A relative tolerance of 1e-14 allows for the digits past the fifteenth that write drops. For
    // 1/3 the written 0,333333333333333 is off by about 3,3e-16, a relative error near 1e-15.
    QVERIFY(qAbs(*back - value) <= qAbs(value) * 1e-14);
}

void NumericTextTest::cLocaleFallsBackToBulgarian()
{
    // Under the C locale both directions fall back to the Bulgarian comma, so a point is refused.
    QLocale::setDefault(QLocale::c());
    QCOMPARE(NumericText::read(u"0,12"), std::optional<double>(0.12));
    QVERIFY(!NumericText::read(u"0.12").has_value());
    QCOMPARE(NumericText::write(0.5), QStringLiteral("0,5"));
}

void NumericTextTest::decimalPointLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(NumericText::read(u"0.12"), std::optional<double>(0.12));
    // In US English the comma is the group separator, so 1,000.5 reads as 1000.5.
    QCOMPARE(NumericText::read(u"1,000.5"), std::optional<double>(1000.5));
    QCOMPARE(NumericText::write(12.5), QStringLiteral("12.5"));
    QCOMPARE(NumericText::write(1234567.0), QStringLiteral("1234567"));
}

void NumericTextTest::readsGroupsOfThree_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("value");
    const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // An empty optional marks a row whose text must be refused; QCOMPARE compares the optionals
    // whole.
    const std::optional<double> unreadable;
    // Keeps each row on one line: name, locale, text and expected value.
    const auto row = [](const char *name, const QLocale &locale, const QString &text, std::optional<double> value) {
        QTest::newRow(name) << locale << text << value;
    };
    row("bg blank thousand", bulgarian, QStringLiteral("1 000"), 1000.0);
    row("bg blank million", bulgarian, QStringLiteral("1 000 000"), 1e6);
    row("bg blank with fraction", bulgarian, QStringLiteral("12 345,5"), 12345.5);
    row("bg no-break space", bulgarian, QStringLiteral("1\u00a0000"), 1000.0);
    // U+202F, a narrow no-break space, also separates groups.
    row("bg narrow no-break space", bulgarian, QStringLiteral("1\u202f000,25"), 1000.25);
    // Different blank characters may be mixed within one number.
    row("bg mixed blanks", bulgarian, QStringLiteral("-1 234\u00a0567"), -1234567.0);
    // An exponent may follow a grouped whole part: 1 000 times 10^3 gives 1e6.
    row("bg grouped with exponent", bulgarian, QStringLiteral("1 000E+3"), 1e6);
    row("bg blanks around grouping", bulgarian, QStringLiteral("  2 500 "), 2500.0);
    // The refused rows spell out the grouping rules: every group after the first has exactly three
    // digits, the first has at most three, separators stand alone, groups never appear after the
    // decimal sign, and no blank follows the sign.
    row("bg group of two", bulgarian, QStringLiteral("1 00"), unreadable);
    row("bg group of two after three", bulgarian, QStringLiteral("10 00"), unreadable);
    row("bg first group of four", bulgarian, QStringLiteral("1000 000"), unreadable);
    row("bg two blanks", bulgarian, QStringLiteral("1  000"), unreadable);
    row("bg group in fraction", bulgarian, QStringLiteral("0,123 456"), unreadable);
    row("bg blank after sign", bulgarian, QStringLiteral("- 1 000"), unreadable);
    row("bg point is no group separator", bulgarian, QStringLiteral("1.000"), unreadable);
    row("en comma thousand", english, QStringLiteral("1,000"), 1000.0);
    row("en comma with fraction", english, QStringLiteral("12,345.5"), 12345.5);
    // Blanks group digits in English too, besides the locale's own comma.
    row("en blank thousand", english, QStringLiteral("1 000"), 1000.0);
    row("en no-break space million", english, QStringLiteral("1\u00a0000\u00a0000"), 1e6);
    row("en narrow no-break space", english, QStringLiteral("1\u202f000.5"), 1000.5);
    row("en comma group of two", english, QStringLiteral("1,00"), unreadable);
    row("en comma group of two after three", english, QStringLiteral("10,00"), unreadable);
    row("en blank group of two", english, QStringLiteral("10 00"), unreadable);
    // A group separator after the decimal sign is refused in English as well.
    row("en comma in fraction", english, QStringLiteral("0.123,456"), unreadable);
}

void NumericTextTest::readsGroupsOfThree()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, value);
    QCOMPARE(NumericText::read(text, locale), value);
}

namespace {

// A C library locale with a decimal comma: one the machine has, or Bulgarian built into `folder`
// from the locale sources of Debian's "locales" package.
bool setDecimalCommaCLocale(const QString &folder)
{
    // Sets the process-wide C locale and checks its decimal point. std::setlocale returns null for
    // a name it does not know, and then the && stops before localeconv is called.
    const auto decimalComma = [](const char *name) {
        return std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point == std::string_view(",");
    };
    // The last name is the Windows C runtime's.
    for (const char *name : {"bg_BG.UTF-8", "bg_BG.utf8", "de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8",
                             "Bulgarian_Bulgaria.1251"}) {
        // The first name that works stays set, and the caller relies on that locale being active.
        if (decimalComma(name))
            return true;
    }
    // Without localedef no locale can be built, so the caller will skip the test.
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        return false;
    // QProcess::execute returns the exit code, or a negative value when localedef cannot start or
    // crashes; any of these but 0 ends the attempt.
    const int exit = QProcess::execute(localedef, {QStringLiteral("-i"), QStringLiteral("bg_BG"), QStringLiteral("-f"),
                                                   QStringLiteral("UTF-8"), folder + QStringLiteral("/bg_BG.UTF-8")});
    if (exit != 0)
        return false;
    // LOCPATH makes the C library look in the folder for locale data, so the freshly built
    // bg_BG.UTF-8 can be set.
    qputenv("LOCPATH", QFile::encodeName(folder));
    return decimalComma("bg_BG.UTF-8");
}

} // namespace

void NumericTextTest::writesWhateverTheCLibraryLocale()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Copied at once, because the string std::setlocale returns may be overwritten by the next
    // call.
    const QByteArray before = std::setlocale(LC_ALL, nullptr);
    const bool set = setDecimalCommaCLocale(folder.path());
    // Restores the C locale and clears LOCPATH when the function leaves, whether through QSKIP, a
    // failed QCOMPARE or the end.
    const auto restore = qScopeGuard([&before] {
        std::setlocale(LC_ALL, before.constData());
        qunsetenv("LOCPATH");
    });
    if (!set)
        QSKIP("no C library locale with a decimal comma here, and none could be built");

    // The default QLocale is still Bulgarian here, so these commas alone do not show which locale
    // write follows; the last two lines settle that.
    QCOMPARE(NumericText::write(12.5), QStringLiteral("12,5"));
    QCOMPARE(NumericText::write(2.0 / 3.0), QStringLiteral("0,666666666666667"));
    QCOMPARE(NumericText::write(1.7976931348623157e308), QStringLiteral("1,79769313486231E+308"));
    // The largest double, written with a comma-decimal C locale active, still reads back.
    QVERIFY(NumericText::read(NumericText::write(1.7976931348623157e308)).has_value());
    QCOMPARE(NumericText::write(-1e-5), QStringLiteral("-1E-05"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // With the C library still on a decimal comma, an English QLocale gives a point, so write
    // follows QLocale.
    QCOMPARE(NumericText::write(12.5), QStringLiteral("12.5"));
}

void NumericTextTest::fieldNotifiesOnlyRealChanges()
{
    Field field(QStringLiteral("D1"));
    QSignalSpy spy(&field, &Field::textChanged);
    field.setText(QStringLiteral("12"));
    field.setText(QStringLiteral("12"));
    // Setting the same text twice emits only once.
    QCOMPARE(spy.count(), 1);
    field.setText(QStringLiteral("13"));
    QCOMPARE(spy.count(), 2);
    // The signal's first argument carries the new text.
    QCOMPARE(spy.last().first().toString(), QStringLiteral("13"));
}

void NumericTextTest::guardedAssignmentSkipsUnreadableOperand()
{
    Field a(QStringLiteral("a")), b(QStringLiteral("b")), target(QStringLiteral("t"));
    target.setText(QStringLiteral("old"));
    a.setText(QStringLiteral("5"));
    const auto difference = [](Guarded::Number x, Guarded::Number y) { return x - y; };
    // b was never given a text, so its operand is unreadable; assign returns false and does not
    // touch the target.
    QVERIFY(!Guarded::assign(target, difference, a, b));
    QCOMPARE(target.text(), QStringLiteral("old"));
    b.setText(QStringLiteral("1,5"));
    QVERIFY(Guarded::assign(target, difference, a, b));
    // 5 − 1,5 = 3,5, written back with the Bulgarian comma.
    QCOMPARE(target.text(), QStringLiteral("3,5"));
}

void NumericTextTest::guardedAssignmentSkipsOverflow_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // 1 / (a × b): the product overflows, yet the quotient alone would be a finite 0.
    QTest::newRow("hidden by a later step") << "1E+200" << "1E+200";
    // 1E-200 × 1E-200 = 1E-400 is below the smallest double and becomes 0, so 1 / 0 is infinite.
    QTest::newRow("division by underflow") << "1E-200" << "1E-200";
}

void NumericTextTest::guardedAssignmentSkipsOverflow()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    Field x(QStringLiteral("x")), y(QStringLiteral("y")), target(QStringLiteral("t"));
    x.setText(a);
    y.setText(b);
    target.setText(QStringLiteral("kept"));
    const bool done = Guarded::assign(
        target, [](Guarded::Number p, Guarded::Number q) { return Guarded::Number(1) / (p * q); }, x, y);
    QVERIFY(!done);
    QCOMPARE(target.text(), QStringLiteral("kept"));
}

void NumericTextTest::guardedAssignmentAppendsUnit()
{
    Field price(QStringLiteral("price")), target(QStringLiteral("t"));
    price.setText(QStringLiteral("3"));
    QVERIFY(Guarded::assignWithUnit(target, u" €", [](Guarded::Number p) { return p * 0.2; }, price));
    // 3 × 0.2 is 0.6000000000000001 as a double and is written as 0,6. The unit string, with its
    // leading space, follows the number.
    QCOMPARE(target.text(), QStringLiteral("0,6 €"));
}

void NumericTextTest::saysWhyATextIsNoNumber_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("reading");
    const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const int readable = int(NumericText::Reading::Readable);
    const int otherSign = int(NumericText::Reading::OtherDecimalSign);
    const int notANumber = int(NumericText::Reading::NotANumber);
    QTest::newRow("a comma here") << bulgarian << "0,2" << readable;
    // A text of blanks only counts as Readable, though read itself refuses it.
    QTest::newRow("nothing typed yet") << bulgarian << "  " << readable;
    // A point where the locale expects a comma is told apart as OtherDecimalSign.
    QTest::newRow("a point where the comma is the sign") << bulgarian << "0.2" << otherSign;
    QTest::newRow("a point and blanks") << bulgarian << " 12.5 " << otherSign;
    QTest::newRow("a comma where the point is the sign") << english << "0,25" << otherSign;
    // In English, a comma followed by exactly three digits is grouping, so it reads. 0,25 above
    // has two digits and so counts as the other decimal sign.
    QTest::newRow("a group of three there") << english << "1,000" << readable;
    // More than one point, or a point beside the locale's own comma, is NotANumber rather than
    // OtherDecimalSign.
    QTest::newRow("two points") << bulgarian << "1.000.5" << notANumber;
    QTest::newRow("a point beside a comma") << bulgarian << "1.000,5" << notANumber;
    QTest::newRow("a word") << bulgarian << "нула" << notANumber;
    // A Latin letter O in place of a zero makes the text NotANumber.
    QTest::newRow("a letter O for a zero") << bulgarian << "5O" << notANumber;
}

void NumericTextTest::saysWhyATextIsNoNumber()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(int, reading);
    // The enum is compared as int because the data column holds ints.
    QCOMPARE(int(NumericText::readingOf(text, locale)), reading);
}

QTEST_GUILESS_MAIN(NumericTextTest)
#include "tst_numerictext.moc"
