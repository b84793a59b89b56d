#include "archive/billsummary.h"
#include "bill/billmodel.h"
#include "history/nextbill.h"

#include <QTest>

namespace {

// The last bill of an archive holding one entry with these field texts.
History::Bill lastBill(std::initializer_list<std::pair<const char *, QString>> texts)
{
    BillModel archived;
    for (const auto &[name, text] : texts) {
        for (Field *field : archived.fields()) {
            if (field->objectName() == QLatin1String(name))
                field->setText(text);
        }
    }
    const History::Bills archive = History::parse(ArchiveEntries::archiveEntry(
        QStringLiteral("05"), QStringLiteral("3"), QStringLiteral("2025"), ArchiveEntries::billSummary(archived)));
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
    parts << QStringLiteral("CheckB=%1").arg(model.CheckB.isChecked())
          << QStringLiteral("CheckBN=%1").arg(model.CheckBN.isChecked());
    return parts.join(u' ');
}

} // namespace

class NextBillTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria)); }
    void fills_data();
    void fills();
};

void NextBillTest::fills_data()
{
    QTest::addColumn<History::Bill>("last");
    QTest::addColumn<bool>("chargesOnBefore");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QList<History::Value>>("missing");

    const History::Bill plain = lastBill({{"D1", QStringLiteral("1020")}, {"D2", QStringLiteral("950")},
                                          {"N1", QStringLiteral("610")}, {"N2", QStringLiteral("560")},
                                          {"CD1", QStringLiteral("0,25")}, {"CN1", QStringLiteral("0.1")},
                                          {"Res_kv", QStringLiteral("120")}, {"Text1", QStringLiteral("20")}});
    QTest::newRow("readings and prices, no charges")
        << plain << false
        << QStringLiteral("D1= D2=1020 D3= N1= N2=610 N3= CD1=0,25 CN1=0,1 CD2= CN2= bonus=7 CB1= CB2=0 "
                          "bonusN=7 CBN1= CBN2=0 Res_kv= Res_dds= Res= DDS= Text1= Text2= CheckB=0 CheckBN=0")
        << QList<History::Value>{};
    QTest::newRow("charges switched off where the last bill had none")
        << plain << true
        << QStringLiteral("D1= D2=1020 D3= N1= N2=610 N3= CD1=0,25 CN1=0,1 CD2= CN2= bonus=7 CB1= CB2=0 "
                          "bonusN=7 CBN1= CBN2=0 Res_kv= Res_dds= Res= DDS= Text1= Text2= CheckB=0 CheckBN=0")
        << QList<History::Value>{};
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
    for (Field *field : model.fields())
        field->setText(QStringLiteral("5"));
    model.CheckB.setChecked(chargesOnBefore);
    model.CheckBN.setChecked(chargesOnBefore);
    model.bonus.setText(QStringLiteral("7"));
    model.bonusN.setText(QStringLiteral("7"));
    model.CB1.setText(QStringLiteral("9"));
    model.CBN1.setText(QStringLiteral("9"));
    if (!chargesOnBefore) {
        model.CB2.setText(QStringLiteral("0"));
        model.CBN2.setText(QStringLiteral("0"));
    }

    QCOMPARE(History::startNextBill(model, last), missing);
    QCOMPARE(state(model), expected);
}

QTEST_GUILESS_MAIN(NextBillTest)
#include "tst_nextbill.moc"
