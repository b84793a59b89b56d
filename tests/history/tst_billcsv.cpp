/*
 * Tests the CSV export of the bill history. The entry helper fills a BillModel by field name and
 * turns it into an archive entry. History::parse reads a text of such entries, joined by blank
 * lines, into bills, and History::toCsv writes them in a given locale as UTF-8 with a byte-order
 * mark. readCsv reads the result back so that tests can check individual fields. The tests cover
 * exact bytes, locale decimals, quoting, protection against formulas, a large export, a meter
 * change, and an export of several homes.
 */
#include "archive/billsummary.h"
#include "bill/billmodel.h"
#include "history/billcsv.h"

#include <QTest>

namespace {

// Sets each named field's text on a fresh BillModel. A name that matches no field is ignored, and
// fields not named keep the model's own defaults.
QString entry(const QString &day, const QString &month, const QString &year,
              std::initializer_list<std::pair<const char *, QString>> texts)
{
    BillModel bill;
    for (const auto &[name, text] : texts) {
        for (Field *field : bill.fields()) {
            if (field->objectName() == QLatin1String(name))
                field->setText(text);
        }
    }
    return ArchiveEntries::archiveEntry(day, month, year, ArchiveEntries::billSummary(bill));
}

// RFC 4180 records: fields between ";", quoted ones with doubled quotes, CR LF ends.
QList<QStringList> readCsv(const QString &text)
{
    // A small state machine. Inside quotes, a doubled quote gives one quote and a single quote
    // ends the quoting. Outside quotes, ";" ends a field and CR LF ends a record, while a lone CR
    // or LF is kept as text. Text after the last CR LF is not returned as a record.
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

} // namespace

class BillCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void exactBytesOfASmallExport();
    void decimalSeparatorOfTheLocale();
    void quotesFields_data();
    void quotesFields();
    void largeExportReadsBack();
    void meterChangeIsMarkedInTheKwhFields();
    void homesExportLeadsEachRowWithItsHome();
    void textNeverStartsAFormula_data();
    void textNeverStartsAFormula();
    void homeNamedAsAFormulaIsText();
};

void BillCsvTest::exactBytesOfASmallExport()
{
    const QString text = entry(QStringLiteral("05"), QStringLiteral("12"), QStringLiteral("2025"),
                               {{"D1", QStringLiteral("950")}, {"D2", QStringLiteral("750")},
                                {"N1", QStringLiteral("560")}, {"N2", QStringLiteral("460")},
                                {"CD1", QStringLiteral("0,2")}, {"CN1", QStringLiteral("0,1")},
                                {"Res_kv", QStringLiteral("300")}, {"Res_dds", QStringLiteral("50")},
                                {"Text1", QStringLiteral("50")}, {"Text2", QStringLiteral("0")}})
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("04"), QStringLiteral("1"), QStringLiteral("2026"),
                                 {{"D1", QStringLiteral("1250")}, {"D2", QStringLiteral("950")},
                                  {"N1", QStringLiteral("560")}, {"N2", QStringLiteral("560")},
                                  {"bonus", QStringLiteral("30")}, {"CB1", QStringLiteral("0,15")},
                                  {"Res_kv", QStringLiteral("300")}, {"Res_dds", QStringLiteral("30,5")}});
    // In the first entry, kWh are 950 − 750 = 200 by day and 560 − 460 = 100 by night, 300 in all,
    // so the night share is 100 / 300 = 33,3 %. The 50 leva are 50 / 1,95583 = 25,56 euro. The
    // second entry, dated 2026, is in euro. It comes 30 days after the first, giving 300 / 30 =
    // 10,00 kWh a day and a change of 0,0 % with an equal total.
    const QByteArray csv = History::toCsv(History::parse(text), QLocale(QLocale::Bulgarian, QLocale::Bulgaria));

    // The three bytes are the UTF-8 byte-order mark. Lines end in CR LF, including the last.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
                                + QStringLiteral(
                                      "Дата;Дневна ново;Дневна старо;Нощна ново;Нощна старо;Дневна кВтч;Нощна кВтч;"
                                      "Общо кВтч;Ед. цена дневна;Ед. цена нощна;Нач. такса дневна кВтч;"
                                      "Нач. такса дневна ед. цена;Нач. такса нощна кВтч;Нач. такса нощна ед. цена;"
                                      "Валута;Цена с ДДС;Платено;Разлика;Цена с ДДС (евро);Платено (евро);"
                                      "Разлика (евро);Дни;кВтч на ден;Промяна спрямо предходната (%);"
                                      "Промяна спрямо година по-рано (%);Нощен дял (%)\r\n"
                                      "2025-12-05;950;750;560;460;200;100;300;0,2;0,1;;;;;лв.;50;50;0;25,56;25,56;"
                                      "0,00;;;;;33,3\r\n"
                                      "2026-01-04;1250;950;560;560;300;0;300;;;30;0,15;;;евро;30,5;;;30,50;;;30;"
                                      "10,00;0,0;;0,0\r\n")
                                      .toUtf8();
    QCOMPARE(csv, expected);
}

void BillCsvTest::decimalSeparatorOfTheLocale()
{
    const QString text = entry(QStringLiteral("05"), QStringLiteral("12"), QStringLiteral("2025"),
                               {{"CD1", QStringLiteral("0,25")}, {"Res_dds", QStringLiteral("1234,5")}});
    const QList<QStringList> english =
        readCsv(QString::fromUtf8(History::toCsv(History::parse(text), QLocale(QLocale::English)).sliced(3)));
    QCOMPARE(english.size(), 2);
    QCOMPARE(english[1][8], QStringLiteral("0.25"));
    QCOMPARE(english[1][15], QStringLiteral("1234.5"));
    QCOMPARE(english[1][18], QStringLiteral("631.19"));
}

void BillCsvTest::quotesFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");

    QTest::newRow("plain") << QStringLiteral("Дата") << QStringLiteral("Дата");
    // A field with a separator, a quote or a line end is quoted, with any inner quote doubled.
    // Other fields, the empty one included, are written as they are.
    QTest::newRow("separator") << QStringLiteral("a;b") << QStringLiteral("\"a;b\"");
    QTest::newRow("quote") << QStringLiteral("a\"b") << QStringLiteral("\"a\"\"b\"");
    QTest::newRow("line end") << QStringLiteral("a\r\nb") << QStringLiteral("\"a\r\nb\"");
    QTest::newRow("empty") << QString() << QString();
}

void BillCsvTest::quotesFields()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(History::csvField(field), written);
    // Reading each written form back must give the one original field.
    QCOMPARE(readCsv(written + QStringLiteral("\r\n")), QList<QStringList>{{field}});
}

void BillCsvTest::textNeverStartsAFormula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << QStringLiteral("Вила") << QStringLiteral("Вила");
    // A leading =, +, -, @ or tab gets an apostrophe in front. When the result also holds ";", it
    // is quoted as well. The same characters later in the text are left alone.
    QTest::newRow("equals") << QStringLiteral("=1+2") << QStringLiteral("'=1+2");
    QTest::newRow("plus") << QStringLiteral("+359 88") << QStringLiteral("'+359 88");
    QTest::newRow("minus") << QStringLiteral("-1") << QStringLiteral("'-1");
    QTest::newRow("at") << QStringLiteral("@SUM(A1)") << QStringLiteral("'@SUM(A1)");
    QTest::newRow("tab") << QStringLiteral("\t=1") << QStringLiteral("'\t=1");
    QTest::newRow("formula with a separator") << QStringLiteral("=a;b") << QStringLiteral("\"'=a;b\"");
    QTest::newRow("inside") << QStringLiteral("Вила =1") << QStringLiteral("Вила =1");
    QTest::newRow("empty") << QString() << QString();
}

void BillCsvTest::textNeverStartsAFormula()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(History::csvText(text), written);
}

// A home named as a formula is exported as its name.
void BillCsvTest::homeNamedAsAFormulaIsText()
{
    // The same single bill is used for both homes, so there are three records: the header and one
    // row per home. The home's name, the first field, is written through the same formula guard as
    // other text.
    const History::Bills bills = History::parse(entry(QStringLiteral("05"), QStringLiteral("1"), QStringLiteral("2026"),
                                                      {{"D1", QStringLiteral("950")}, {"D2", QStringLiteral("750")}}));
    const QByteArray csv = History::toCsv(QList<History::HomeBills>{{QStringLiteral("=1+2"), bills, {}},
                                                                    {QStringLiteral("Вила"), bills, {}}},
                                          QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
    const QList<QStringList> records = readCsv(QString::fromUtf8(csv.sliced(3)));
    QCOMPARE(records.size(), 3);
    QCOMPARE(records[1].first(), QStringLiteral("'=1+2"));
}

void BillCsvTest::largeExportReadsBack()
{
    QString text;
    constexpr int count = 5000;
    const QDate start(2020, 1, 1);
    // One entry a day for 5000 days from 2020-01-01. Since 2020 has 366 days, days 0 to 2190 fall
    // before 2026 and are in leva, and the rest are in euro. Each has 1000 + i − (990 + i) = 10
    // kWh by day and a price of i + 0,5.
    for (int i = 0; i < count; ++i) {
        const QDate date = start.addDays(i);
        text += QStringLiteral("\r\n\r\n")
                + entry(QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')), QString::number(date.month()),
                        QString::number(date.year()),
                        {{"D1", QString::number(1000 + i)}, {"D2", QString::number(990 + i)},
                         {"Res_dds", QStringLiteral("%1,5").arg(i)}});
    }
    const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
    const QByteArray csv = History::toCsv(History::parse(text), bulgarian);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = readCsv(QString::fromUtf8(csv.sliced(3)));
    QCOMPARE(records.size(), count + 1);
    const qsizetype columns = records[0].size();
    QCOMPARE(columns, 26);
    for (int i = 0; i < count; ++i) {
        const QStringList &record = records[i + 1];
        const double price = i + 0.5;
        const bool leva = start.addDays(i).year() < 2026;
        // Fields are checked one by one, and the first bad row fails with the whole row joined by
        // "|". The euro column is compared as a number against Money::levaToEuro of the price for
        // leva rows, and against the price itself for euro rows.
        if (record.size() != columns || record[0] != start.addDays(i).toString(Qt::ISODate)
            || record[5] != QStringLiteral("10") || record[15] != bulgarian.toString(price)
            || record[14] != (leva ? QStringLiteral("лв.") : QStringLiteral("евро"))
            || bulgarian.toDouble(record[18]) != (leva ? Money::levaToEuro(price) : price))
            QFAIL(qPrintable(QStringLiteral("row %1 reads back as %2").arg(i).arg(record.join(u'|'))));
    }
}

void BillCsvTest::meterChangeIsMarkedInTheKwhFields()
{
    // The second entry's day reading, 40, is below the old 950, so the meter went back. Its total
    // is 40 − 950 + (600 − 560) = −870 kWh.
    const QString text = entry(QStringLiteral("05"), QStringLiteral("1"), QStringLiteral("2026"),
                               {{"D1", QStringLiteral("950")}, {"D2", QStringLiteral("750")},
                                {"N1", QStringLiteral("560")}, {"N2", QStringLiteral("460")},
                                {"Res_kv", QStringLiteral("300")}, {"Res_dds", QStringLiteral("50")}})
                         + QStringLiteral("\r\n\r\n")
                         + entry(QStringLiteral("04"), QStringLiteral("2"), QStringLiteral("2026"),
                                 {{"D1", QStringLiteral("40")}, {"D2", QStringLiteral("950")},
                                  {"N1", QStringLiteral("600")}, {"N2", QStringLiteral("560")},
                                  {"Res_kv", QStringLiteral("-870")}, {"Res_dds", QStringLiteral("30")}});
    const QList<QStringList> rows = readCsv(
        QString::fromUtf8(History::toCsv(History::parse(text), QLocale(QLocale::Bulgarian, QLocale::Bulgaria)).sliced(3)));
    QCOMPARE(rows.size(), 3);
    const QString mark = QStringLiteral("смяна на електромер");
    // Readings and prices as they were; the kWh, the per-day figure and the comparisons are left out.
    QCOMPARE(rows[2].mid(0, 8), (QStringList{QStringLiteral("2026-02-04"), QStringLiteral("40"), QStringLiteral("950"),
                                             QStringLiteral("600"), QStringLiteral("560"), mark, mark, mark}));
    QCOMPARE(rows[2][15], QStringLiteral("30"));
    QCOMPARE(rows[2][18], QStringLiteral("30,00"));
    // Column 21 is the day count, 30 from 5 January to 4 February. The four figures after it stay
    // empty, while the first row's total of 300 is unaffected.
    QCOMPARE(rows[2][21], QStringLiteral("30"));
    QCOMPARE(rows[2].mid(22), (QStringList{QString(), QString(), QString(), QString()}));
    QCOMPARE(rows[1][7], QStringLiteral("300"));
}

void BillCsvTest::homesExportLeadsEachRowWithItsHome()
{
    const auto bill = [](const char *day, const char *month, const char *year, const char *dayNew, const char *dayOld) {
        return entry(QString::fromLatin1(day), QString::fromLatin1(month), QString::fromLatin1(year),
                     {{"D1", QString::fromLatin1(dayNew)}, {"D2", QString::fromLatin1(dayOld)},
                      {"Res_dds", QStringLiteral("40")}});
    };
    const History::Bills flat =
        History::parse(QString(bill("05", "12", "2025", "950", "750") + QStringLiteral("\r\n\r\n")
                               + bill("04", "1", "2026", "1250", "950")));
    // The villa has one bill, and its name contains the separator, so it must be quoted.
    const History::Bills villa = History::parse(bill("20", "12", "2025", "400", "100"));
    const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria);
    const QString villaName = QStringLiteral("Вила; стара");
    const QByteArray csv = History::toCsv(QList<History::HomeBills>{{QStringLiteral("Апартамент"), flat, {}},
                                                                    {villaName, villa, {}}},
                                          bulgarian);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"));
    const QList<QStringList> records = readCsv(QString::fromUtf8(csv.sliced(3)));
    const QList<QStringList> flatRecords = readCsv(QString::fromUtf8(History::toCsv(flat, bulgarian).sliced(3)));
    const QList<QStringList> villaRecords = readCsv(QString::fromUtf8(History::toCsv(villa, bulgarian).sliced(3)));
    // In date order, each row the home's own export's with the home in front: the flat's bill of
    // 4 January comes 30 days after its own of 5 December, not 15 after the villa's.
    QCOMPARE(records.size(), 4);
    QCOMPARE(records[0], QStringList{QStringLiteral("Обект")} + flatRecords[0]);
    QCOMPARE(records[1], QStringList{QStringLiteral("Апартамент")} + flatRecords[1]);
    QCOMPARE(records[2], QStringList{villaName} + villaRecords[1]);
    QCOMPARE(records[3], QStringList{QStringLiteral("Апартамент")} + flatRecords[2]);
    QVERIFY(records[3].contains(QStringLiteral("30")));
    // In the raw bytes, the villa's row starts after a CR LF with its name in quotes, followed by
    // the date in ISO form.
    QVERIFY(csv.contains(QByteArray("\r\n\"" + villaName.toUtf8() + "\";2025-12-20;")));
}

QTEST_GUILESS_MAIN(BillCsvTest)
#include "tst_billcsv.moc"
