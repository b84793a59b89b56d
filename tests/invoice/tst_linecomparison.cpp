/*
 * Checks three functions of the invoice comparison: readTypedAmount turns a typed text into an
 * optional amount in a given currency, compareLine sets one CheckLine against its typed text and
 * gives a LineGap, and compareLines does the same for a list and names the lines that differ. The
 * LineGap parts read here are typed, difference (the typed amount less the line's, absent when
 * nothing could be read), tooLarge, differenceText with a chosen decimal sign, and differs. The
 * data-driven slots get one row per case from their _data function.
 */
#include "invoice/linecomparison.h"

#include <QTest>

// The amounts typed from the invoice against the check's lines: how a typed text is read, by
// how much it differs, and which lines differ.

using namespace Invoice;
using namespace Qt::StringLiterals;
using Money::Currency;
using Money::Decimal;

// These declarations let QTest's data columns and QFETCH carry the currency and the optional
// amount as column types.
Q_DECLARE_METATYPE(Money::Currency)
Q_DECLARE_METATYPE(std::optional<Money::Decimal>)

namespace {

// Builds a check line for June 2026 from an amount in millionths, so 10'000'000 is 10,00; the euro
// field is a copy of the amount, even on a leva line.
CheckLine lineOf(qint64 amountMillionths, Currency currency = Currency::Euro)
{
    CheckLine line;
    line.first = QDate(2026, 6, 1);
    line.last = QDate(2026, 6, 30);
    line.currency = currency;
    line.amount = Decimal::fromMillionths(amountMillionths);
    line.euro = line.amount;
    return line;
}

} // namespace

class LineComparisonTest : public QObject
{
    Q_OBJECT

private slots:
    void typedAmountIsReadAsTheInvoicePrintsIt_data();
    void typedAmountIsReadAsTheInvoicePrintsIt();
    void lineDiffersByMoreThanACent_data();
    void lineDiffersByMoreThanACent();
    void linesThatDifferAreNamedInOrder();
};

void LineComparisonTest::typedAmountIsReadAsTheInvoicePrintsIt_data()
{
    QTest::addColumn<Currency>("currency");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<Decimal>>("amount");
    // Expected amounts are in millionths: 19'670'000 is 19,67, and 1'019'670'000 is 1 019,67 with
    // its group blank dropped.
    const auto amount = [](qint64 millionths) { return std::optional(Decimal::fromMillionths(millionths)); };
    QTest::newRow("euro, the sign after a blank") << Currency::Euro << u"19,67 €"_s << amount(19'670'000);
    QTest::newRow("euro, the sign without a blank") << Currency::Euro << u"19,67€"_s << amount(19'670'000);
    QTest::newRow("euro, a number alone") << Currency::Euro << u"19.67"_s << amount(19'670'000);
    QTest::newRow("blanks around") << Currency::Euro << u"  19,67 € "_s << amount(19'670'000);
    QTest::newRow("grouped by threes") << Currency::Euro << u"1 019,67 €"_s << amount(1'019'670'000);
    QTest::newRow("leva") << Currency::Lev << u"27,00 лв."_s << amount(27'000'000);
    QTest::newRow("leva without the point") << Currency::Lev << u"27,00 лв"_s << amount(27'000'000);
    QTest::newRow("leva in capitals") << Currency::Lev << u"27,00 ЛВ."_s << amount(27'000'000);
    QTest::newRow("below zero") << Currency::Euro << u"-1,50 €"_s << amount(-1'500'000);
    // A sign that belongs to the other currency gives no amount at all, as do a sign alone, a sign
    // written before the number, and words.
    QTest::newRow("leva on a euro line") << Currency::Euro << u"27,00 лв."_s << std::optional<Decimal>();
    QTest::newRow("the euro on a leva line") << Currency::Lev << u"27,00 €"_s << std::optional<Decimal>();
    QTest::newRow("the sign alone") << Currency::Euro << u"€"_s << std::optional<Decimal>();
    QTest::newRow("the sign before") << Currency::Euro << u"€ 19,67"_s << std::optional<Decimal>();
    QTest::newRow("words") << Currency::Euro << u"сто"_s << std::optional<Decimal>();
}

void LineComparisonTest::typedAmountIsReadAsTheInvoicePrintsIt()
{
    QFETCH(Currency, currency);
    QFETCH(QString, typed);
    QFETCH(std::optional<Decimal>, amount);
    QCOMPARE(readTypedAmount(typed, currency), amount);
    // A line compares what was read with its own amount.
    const LineGap gap = compareLine(lineOf(10'000'000, currency), typed);
    // Every row's text holds more than blanks, so the line counts as typed even where nothing
    // could be read.
    QVERIFY(gap.typed);
    // The difference is the read amount less the line's 10,00, so 19,67 € gives 9,67; where
    // reading failed, the difference is empty too.
    QCOMPARE(gap.difference, amount ? amount->minus(Decimal::fromMillionths(10'000'000)) : std::nullopt);
}

void LineComparisonTest::lineDiffersByMoreThanACent_data()
{
    // The difference text has two decimals and a sign unless it rounds to zero; differs holds for
    // a gap of more than one cent and for non-blank text that gives no number, while blank text
    // never differs.
    QTest::addColumn<Currency>("currency");
    QTest::addColumn<qint64>("line"); // the line's amount, in millionths
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("tooLarge");
    QTest::addColumn<QString>("difference");
    QTest::addColumn<bool>("differs");
    const qint64 euro = 26'870'000; // 26,87 €
    QTest::newRow("nothing typed") << Currency::Euro << euro << QString() << false << false << QString() << false;
    QTest::newRow("blanks alone") << Currency::Euro << euro << u"   "_s << false << false << QString() << false;
    QTest::newRow("the same") << Currency::Euro << euro << u"26,87 €"_s << true << false << u"0,00"_s << false;
    QTest::newRow("a cent more") << Currency::Euro << euro << u"26,88"_s << true << false << u"+0,01"_s << false;
    QTest::newRow("a cent less") << Currency::Euro << euro << u"26,86"_s << true << false << u"-0,01"_s << false;
    QTest::newRow("three cents more") << Currency::Euro << euro << u"26,90"_s << true << false << u"+0,03"_s << true;
    QTest::newRow("less") << Currency::Euro << euro << u"26,00 €"_s << true << false << u"-0,87"_s << true;
    // 26,881 less 26,87 is 0,011: shown rounded as +0,01, yet it differs, so the cent limit is
    // tested on the exact gap, not on the text.
    QTest::newRow("a cent and a fraction more") << Currency::Euro << euro << u"26,881"_s << true << false << u"+0,01"_s
                                                << true;
    // 26,866 is 0,004 below and rounds to 0,00, which is printed without a sign.
    QTest::newRow("less by a fraction of a cent, shown without a sign")
        << Currency::Euro << euro << u"26,866"_s << true << false << u"0,00"_s << false;
    QTest::newRow("more by a fraction of a cent, shown without a sign")
        << Currency::Euro << euro << u"26,874"_s << true << false << u"0,00"_s << false;
    // 26,865 is 0,005 below: the text rounds it away from zero to -0,01, and being no more than a
    // cent it does not differ.
    QTest::newRow("half a cent less rounds to a cent") << Currency::Euro << euro << u"26,865"_s << true << false
                                                       << u"-0,01"_s << false;
    QTest::newRow("leva") << Currency::Lev << qint64(27'000'000) << u"27,00 лв."_s << true << false << u"0,00"_s
                          << false;
    QTest::newRow("leva, more") << Currency::Lev << qint64(27'000'000) << u"28 лв"_s << true << false << u"+1,00"_s
                                << true;
    QTest::newRow("another currency's sign") << Currency::Euro << euro << u"26,87 лв."_s << false << false << QString()
                                             << true;
    QTest::newRow("words") << Currency::Euro << euro << u"сто"_s << false << false << QString() << true;
    // Thirteen digits are refused as too large, leaving no difference, and the line still differs;
    // the twelve-digit row below is still read.
    QTest::newRow("too large") << Currency::Euro << euro << u"1000000000000"_s << false << true << QString() << true;
    QTest::newRow("too large, grouped, with its sign")
        << Currency::Euro << euro << u"1 000 000 000 000,00 €"_s << false << true << QString() << true;
    QTest::newRow("too large, below zero") << Currency::Euro << euro << u"-1000000000000"_s << false << true
                                           << QString() << true;
    QTest::newRow("twelve digits are a number") << Currency::Euro << qint64(0) << u"999999999999"_s << true << false
                                                << u"+999999999999,00"_s << true;
    // Fourteen digits followed by a letter are not a number at all, so tooLarge stays false.
    QTest::newRow("digits among letters are no number") << Currency::Euro << euro << u"12345678901234x"_s << false
                                                        << false << QString() << true;
}

void LineComparisonTest::lineDiffersByMoreThanACent()
{
    QFETCH(Currency, currency);
    QFETCH(qint64, line);
    QFETCH(QString, typed);
    QFETCH(bool, read);
    QFETCH(bool, tooLarge);
    QFETCH(QString, difference);
    QFETCH(bool, differs);
    const LineGap gap = compareLine(lineOf(line, currency), typed);
    // typed depends only on whether the text is blank once trimmed, not on whether it could be
    // read.
    QCOMPARE(gap.typed, !typed.trimmed().isEmpty());
    QCOMPARE(gap.difference.has_value(), read);
    QCOMPARE(gap.tooLarge, tooLarge);
    // differenceText takes the decimal sign to print with; it gives an empty QString when there is
    // no difference.
    QCOMPARE(gap.differenceText(u','), difference);
    QCOMPARE(gap.differs(), differs);
}

void LineComparisonTest::linesThatDifferAreNamedInOrder()
{
    // Five lines, the fourth in leva, against four texts, so the fifth line has no text to
    // compare.
    const QList<CheckLine> lines{lineOf(10'000'000), lineOf(20'000'000), lineOf(30'000'000),
                                 lineOf(40'000'000, Currency::Lev), lineOf(50'000'000)};
    // Typed for the first four: the same, more, no number, the same in leva; the fifth has none.
    const QList<QString> typed{u"10,00"_s, u"20,50 €"_s, u"тридесет"_s, u"40 лв."_s};
    const LineComparison comparison = compareLines(lines, typed);
    QCOMPARE(comparison.lines.size(), lines.size());
    QCOMPARE(comparison.differingLines(), QList<int>({1, 2}));
    QCOMPARE(comparison.lines[1].differenceText(u'.'), u"+0.50"_s);
    QVERIFY(!comparison.lines[4].typed);
    // Each line as it compares alone.
    for (qsizetype at = 0; at < typed.size(); ++at)
        QCOMPARE(comparison.lines[at].difference, compareLine(lines[at], typed[at]).difference);

    // With no lines the result is empty whatever was typed; with no texts every line is untyped
    // and none differs.
    QVERIFY(compareLines({}, typed).lines.isEmpty());
    QVERIFY(compareLines(lines, {}).differingLines().isEmpty());
}

QTEST_MAIN(LineComparisonTest)
#include "tst_linecomparison.moc"
