/*
 * Checks how a BillModel becomes archive text and how that text reads back.
 * ArchiveEntries::billSummary lays the bill's field texts between fixed labels, and archiveEntry
 * adds the date in front and a row of asterisks after. ArchiveEntries::read parses Windows-1251
 * bytes and hands each Entry to a Sink. init sets the Bulgarian locale before every test, and the
 * calculated example enters its rates with decimal commas. The last test closes the loop by
 * writing a distinct number into each field and finding it again at its own index.
 */
#include "archive/archiveentries.h"
#include "archive/billsummary.h"
#include "bill/billmodel.h"
#include "core/cp1251.h"

#include <QTest>

class BillSummaryTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test, so each one starts under the same default locale.
    void init() { QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)); }

    void emptyBillGivesTheFixedTextsAlone();
    void billExampleAfterCalculation();
    void fieldTextsGoInUnchanged();
    void entry_data();
    void entry();
    void everyValueReadsBackUnderItsOwnLabel();
};

void BillSummaryTest::emptyBillGivesTheFixedTextsAlone()
{
    // A bill that was never loaded or calculated still yields every label, with nothing where the
    // values go.
    BillModel bill;
    QCOMPARE(ArchiveEntries::billSummary(bill),
             QStringLiteral("  дневна-н.   дневна-ст.  --  нощна-н.   нощна-ст.  --  разлика-дн.  X   разлика-нощ.  X  --  "
                            "Нач.такса-дн.  X  Нач.такса-нощ.  X  --Общо квтч.:    Цена с ДДС : --Разлика:  Платено: "));
}

void BillSummaryTest::billExampleAfterCalculation()
{
    BillModel bill;
    bill.load();
    bill.D1.setText(QStringLiteral("950"));
    bill.D2.setText(QStringLiteral("750"));
    bill.N1.setText(QStringLiteral("560"));
    bill.N2.setText(QStringLiteral("460"));
    bill.CD1.setText(QStringLiteral("0,2"));
    bill.CN1.setText(QStringLiteral("0,1"));
    // calculate gives the day difference 950 - 750 = 200 and the night difference 560 - 460 = 100,
    // for a total of 300. The price is 200 × 0,2 + 100 × 0,1 = 50.
    bill.calculate();
    QCOMPARE(ArchiveEntries::billSummary(bill),
             QStringLiteral("  дневна-н. 950  дневна-ст. 750 --  нощна-н. 560  нощна-ст. 460 --  разлика-дн. 200 X 0,2  "
                            "разлика-нощ. 100 X 0,1 --  Нач.такса-дн.  X  Нач.такса-нощ.  X  --Общо квтч.:  300  "
                            "Цена с ДДС :50 --Разлика:  Платено: "));
}

void BillSummaryTest::fieldTextsGoInUnchanged()
{
    // Each field has its own text, so a misplaced field shows by name; costs and the split
    // into taxable value and VAT stay out.
    BillModel bill;
    // Each field's text is its own name in angle brackets, so the output shows which field landed
    // in which slot.
    for (Field *field : bill.fields())
        field->setText(QLatin1Char('<') + field->objectName() + QLatin1Char('>'));
    // The blanks and the quote appear in the summary as typed; no trimming or quote replacement
    // happens at this stage.
    bill.D1.setText(QStringLiteral(" 9\"5 "));
    QCOMPARE(ArchiveEntries::billSummary(bill),
             QStringLiteral("  дневна-н.  9\"5   дневна-ст. <D2> --  нощна-н. <N1>  нощна-ст. <N2> --  разлика-дн. <D3> X <CD1>  "
                            "разлика-нощ. <N3> X <CN1> --  Нач.такса-дн. <bonus> X <CB1> Нач.такса-нощ. <bonusN> X <CBN1> "
                            "--Общо квтч.:  <Res_kv>  Цена с ДДС :<Res_dds> --Разлика: <Text2> Платено: <Text1>"));
}

void BillSummaryTest::entry_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("entry");

    // An entry is day, blank, month, two blanks, year, " | ", the summary, then " **********".
    QTest::newRow("fifth of March") << "05" << "3" << "2024" << "  дневна-н. 950"
                                    << "05 3  2024 |   дневна-н. 950 **********";
    QTest::newRow("two-digit month") << "31" << "12" << "1999" << "S" << "31 12  1999 | S **********";
    // The year is taken as typed, without any check.
    QTest::newRow("year as typed, letters too") << "01" << "1" << "г.24" << "S" << "01 1  г.24 | S **********";
    QTest::newRow("empty summary") << "05" << "3" << "2024" << "" << "05 3  2024 |  **********";
}

void BillSummaryTest::entry()
{
    QFETCH(QString, day);
    QFETCH(QString, month);
    QFETCH(QString, year);
    QFETCH(QString, summary);
    QFETCH(QString, entry);
    QCOMPARE(ArchiveEntries::archiveEntry(day, month, year, summary), entry);
}

namespace {

// Collects the parsed entries and counts the parts read could not recognise.
struct Entries : ArchiveEntries::Sink
{
    QList<ArchiveEntries::Entry> read;
    int others = 0;
    void entry(const ArchiveEntries::Entry &entry) override { read << entry; }
    void unrecognised(int, QByteArrayView) override { ++others; }
};

} // namespace

void BillSummaryTest::everyValueReadsBackUnderItsOwnLabel()
{
    // The one table of fixed texts writes and reads: a distinct number in every field comes
    // back as the value of that field, with or without the blanks a hand edit may lose.
    BillModel bill;
    // The order of the labels in the summary, which the test expects to be the index order of
    // Entry::values.
    const QStringList order{QStringLiteral("D1"), QStringLiteral("D2"), QStringLiteral("N1"), QStringLiteral("N2"),
                            QStringLiteral("D3"), QStringLiteral("CD1"), QStringLiteral("N3"), QStringLiteral("CN1"),
                            QStringLiteral("bonus"), QStringLiteral("CB1"), QStringLiteral("bonusN"), QStringLiteral("CBN1"),
                            QStringLiteral("Res_kv"), QStringLiteral("Res_dds"), QStringLiteral("Text2"), QStringLiteral("Text1")};
    for (Field *field : bill.fields()) {
        const qsizetype at = order.indexOf(field->objectName());
        // Fields left out of the list keep their empty text.
        if (at >= 0)
            field->setText(QString::number(101 + at));
    }
    const QString summary = ArchiveEntries::billSummary(bill);
    // The second pass strips every space, so read must find the labels without relying on blanks.
    for (const QString &written : {summary, QString(summary).remove(u' ')}) {
        const QString text = ArchiveEntries::archiveEntry(QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2024"), written);
        Entries entries;
        // read works on bytes, so the entry is first encoded in Windows-1251.
        ArchiveEntries::read(Cp1251::encode(text), entries);
        QCOMPARE(entries.read.size(), 1);
        QCOMPARE(entries.others, 0);
        // The field at position i of order holds 101 + i, so a value shifted by one slot fails
        // here.
        for (int i = 0; i < ArchiveEntries::valueCount; ++i)
            QCOMPARE(entries.read.first().values[i], double(101 + i));
    }
}

QTEST_APPLESS_MAIN(BillSummaryTest)
#include "tst_billsummary.moc"
