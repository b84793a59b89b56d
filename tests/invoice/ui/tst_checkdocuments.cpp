#include "help/rtfreader.h"
#include "invoice/invoicecheck.h"
#include "invoice/ui/invoicemessages.h"
#include "checkperiods.h"
#include "testfiles.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

#include <algorithm>

// The help document and docs/invoice-check.md work the invoice check's examples through by
// hand; these tests work the same examples through the code and find its figures there, in
// order, so a change of the rules or of a document that leaves them apart fails here.

using namespace Invoice;

namespace {

struct Example
{
    QByteArray prices;
    CheckInput input;
    bool withKwhAndPrices = false; // the documents give each line's kWh and price too
};

// The worked examples, in the order the documents give them: three with prices with VAT, then
// two with prices without VAT in components.
QList<Example> workedExamples()
{
    const QByteArray prices2026("2026-01-01;0,14;0,08\n2026-07-01;0,15;0,085\n");
    const CheckInput juneToJuly = period(QDate(2026, 6, 10), QDate(2026, 7, 10), 1000, 1300, 500, 650);
    CheckInput withInvoice = juneToJuly;
    withInvoice.invoiceTotal = Money::Decimal::parse(u"55,30");
    CheckInput withSelfReading = juneToJuly;
    withSelfReading.selfReadings = {{QDate(2026, 7, 1), 1210, 590}};
    return {
        {prices2026, withInvoice, true},
        {prices2026, withSelfReading, false},
        {"2025-07-01;0,27;0,16\n2026-01-01;0,14;0,08\n2026-01-11;0,15;0,085\n",
         period(QDate(2025, 12, 21), QDate(2026, 1, 21), 2000, 2100, 1000, 1050), false},
        {componentPrices2026(), juneToJuly, false},
        {componentPrices2026(), withSelfReading, false},
    };
}

// The figures of a check as the documents write them: each line's amount (and its euro where
// it is in leva), then the price with VAT, the taxable value and the VAT; for prices without
// VAT the taxable value, the VAT and the price with VAT, as the invoice prints them.
QStringList figures(const Check &check, bool withKwhAndPrices)
{
    QStringList list;
    for (const CheckLine &line : check.lines) {
        if (withKwhAndPrices)
            list << QString::number(line.kwh) << line.price.toString(u',');
        list << line.amount.toString(u',', 2);
        if (line.currency == Money::Currency::Lev)
            list << line.euro.toString(u',', 2);
    }
    const auto money = [](Money::Decimal value) { return value.toString(u',', 2); };
    const bool withoutVat = std::any_of(check.lines.cbegin(), check.lines.cend(),
                                        [](const CheckLine &line) { return !line.withVat; });
    if (withoutVat)
        list << money(check.taxableValue) << money(check.vat) << money(check.priceWithVat);
    else
        list << money(check.priceWithVat) << money(check.taxableValue) << money(check.vat);
    return list;
}

QStringList numbersIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("\\d+(?:,\\d+)?"));
    QStringList numbers;
    for (const QRegularExpressionMatch &match : number.globalMatch(text))
        numbers << match.captured();
    return numbers;
}

// Where `wanted` stand in `numbers` in this order from `from` on: the place after the last,
// or -1 with the first that is missing in `missing`.
qsizetype findInOrder(const QStringList &numbers, qsizetype from, const QStringList &wanted, QString &missing)
{
    for (const QString &figure : wanted) {
        from = numbers.indexOf(figure, from);
        if (from < 0) {
            missing = figure;
            return -1;
        }
        ++from;
    }
    return from;
}

// The part of `text` from the last `start` (a heading comes after the contents that name it)
// up to the `end` after it, which must both be there.
QString section(const QString &text, const QString &start, const QString &end)
{
    const qsizetype first = text.lastIndexOf(start);
    const qsizetype last = text.indexOf(end, first);
    if (first < 0 || last < 0)
        return QStringLiteral("<section %1 … %2 not found>").arg(start, end);
    return text.sliced(first, last - first);
}

QString helpDocumentText()
{
    QTextDocument document;
    Rtf::read(readAll(QStringLiteral(SMETKA_SOURCE_DIR "/src/resources/Ruvek.RTF")), &document);
    return section(document.toPlainText(), QStringLiteral("7. Цени на тока"), QStringLiteral("8. Съобщения"));
}

QString checkPageText()
{
    return section(QString::fromUtf8(readAll(QStringLiteral(SMETKA_SOURCE_DIR "/docs/invoice-check.md"))),
                   QStringLiteral("**The rules.**"), QStringLiteral("The help document gives the same."))
        .simplified();
}

} // namespace

class CheckDocumentsTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExamplesHaveTheCodesFigures_data();
    void workedExamplesHaveTheCodesFigures();
    void rulesHaveTheCodesConstants_data();
    void rulesHaveTheCodesConstants();
};

void CheckDocumentsTest::workedExamplesHaveTheCodesFigures_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("the help document") << helpDocumentText();
    QTest::newRow("docs/invoice-check.md") << checkPageText();
}

void CheckDocumentsTest::workedExamplesHaveTheCodesFigures()
{
    QFETCH(QString, text);
    const QStringList numbers = numbersIn(text);
    qsizetype at = 0;
    int number = 0;
    for (const Example &example : workedExamples()) {
        ++number;
        const CheckResult result = checkInvoice(parsePriceList(example.prices), example.input);
        QVERIFY2(result.ok, qPrintable(InvoiceMessages::checkProblem(result.problem)));
        QString missing;
        at = findInOrder(numbers, at, figures(result.check, example.withKwhAndPrices), missing);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("example %1: %2 is not where the code puts it in: %3")
                                         .arg(number)
                                         .arg(missing, text)));
    }
    const CheckResult first = checkInvoice(parsePriceList(workedExamples()[0].prices), workedExamples()[0].input);
    const QString agreement = InvoiceMessages::agreement(first.check, u',');
    QCOMPARE(agreement.isEmpty(), false);
    QVERIFY2(text.contains(agreement), qPrintable(agreement));
}

void CheckDocumentsTest::rulesHaveTheCodesConstants_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("the help document") << helpDocumentText();
    QTest::newRow("docs/invoice-check.md") << checkPageText();
    QTest::newRow("the PDF's paragraph") << InvoiceMessages::checkRules();
}

void CheckDocumentsTest::rulesHaveTheCodesConstants()
{
    QFETCH(QString, text);
    const QStringList numbers = numbersIn(text);
    QVERIFY2(numbers.contains(Money::levaPerEuro.toString(u',')), qPrintable(text));
    QVERIFY2(numbers.contains(Money::withVat.toString(u',')), qPrintable(text));
    // The example of the period: from the day after the old reading to the day of the new.
    const QDate oldReading(2026, 6, 10);
    const CheckResult result = checkInvoice(parsePriceList("2026-01-01;0,14;0,08\n"),
                                            period(oldReading, QDate(2026, 7, 10), 0, 0, 0, 0));
    QVERIFY(result.ok);
    const QString span = QStringLiteral("%1–%2").arg(oldReading.toString(u"dd.MM"), result.check.last.toString(u"dd.MM"));
    QVERIFY2(text.contains(span), qPrintable(span));
    QVERIFY2(numbersIn(text.sliced(text.indexOf(span) + span.size())).value(0) == QString::number(result.check.days),
             qPrintable(text));
}

QTEST_MAIN(CheckDocumentsTest)
#include "tst_checkdocuments.moc"
