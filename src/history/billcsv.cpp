#include "history/billcsv.h"

#include "core/numerictext.h"
#include "core/storedfile.h"

namespace History {

namespace {

QString number(std::optional<double> value, const QLocale &locale)
{
    return value ? NumericText::write(*value, locale) : QString();
}

QString fixed(std::optional<double> value, int decimals, const QLocale &locale)
{
    if (!value)
        return QString();
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(*value, 'f', decimals);
}

// A bill's kWh, or the mark of a meter change in their place.
QString kwh(const Bill &bill, std::optional<double> value, const QLocale &locale)
{
    return bill.meterChanged() ? meterChangeMark() : number(value, locale);
}

} // namespace

QString csvField(const QString &text)
{
    if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray toCsv(const Archive &archive, const QLocale &locale)
{
    static const QStringList header = {
        QStringLiteral("Дата"),
        QStringLiteral("Дневна ново"),
        QStringLiteral("Дневна старо"),
        QStringLiteral("Нощна ново"),
        QStringLiteral("Нощна старо"),
        QStringLiteral("Дневна кВтч"),
        QStringLiteral("Нощна кВтч"),
        QStringLiteral("Общо кВтч"),
        QStringLiteral("Ед. цена дневна"),
        QStringLiteral("Ед. цена нощна"),
        QStringLiteral("Нач. такса дневна кВтч"),
        QStringLiteral("Нач. такса дневна ед. цена"),
        QStringLiteral("Нач. такса нощна кВтч"),
        QStringLiteral("Нач. такса нощна ед. цена"),
        QStringLiteral("Валута"),
        QStringLiteral("Цена с ДДС"),
        QStringLiteral("Платено"),
        QStringLiteral("Разлика"),
        QStringLiteral("Цена с ДДС (евро)"),
        QStringLiteral("Платено (евро)"),
        QStringLiteral("Разлика (евро)"),
        QStringLiteral("Дни"),
        QStringLiteral("кВтч на ден"),
        QStringLiteral("Промяна спрямо предходната (%)"),
        QStringLiteral("Промяна спрямо година по-рано (%)"),
        QStringLiteral("Нощен дял (%)"),
    };

    QString text;
    text.reserve(archive.bills.size() * 200 + 600);
    const auto row = [&text](const QStringList &fields) {
        bool first = true;
        for (const QString &field : fields) {
            if (!first)
                text += u';';
            first = false;
            text += csvField(field);
        }
        text += QStringLiteral("\r\n");
    };
    row(header);
    for (qsizetype i = 0; i < archive.bills.size(); ++i) {
        const Bill bill = archive.bills[i];
        const Derived derived = archive.derivedAt(i);
        row({
            bill.date.toString(Qt::ISODate),
            number(bill.value(Value::DayNew), locale),
            number(bill.value(Value::DayOld), locale),
            number(bill.value(Value::NightNew), locale),
            number(bill.value(Value::NightOld), locale),
            kwh(bill, bill.dayKwh(), locale),
            kwh(bill, bill.nightKwh(), locale),
            kwh(bill, bill.totalKwh(), locale),
            number(bill.value(Value::DayPrice), locale),
            number(bill.value(Value::NightPrice), locale),
            number(bill.value(Value::DayChargeKwh), locale),
            number(bill.value(Value::DayChargePrice), locale),
            number(bill.value(Value::NightChargeKwh), locale),
            number(bill.value(Value::NightChargePrice), locale),
            bill.currency == Currency::Lev ? QStringLiteral("лв.") : QStringLiteral("евро"),
            number(bill.value(Value::PriceWithVat), locale),
            number(bill.value(Value::Paid), locale),
            number(bill.value(Value::Difference), locale),
            fixed(bill.euro(Value::PriceWithVat), 2, locale),
            fixed(bill.euro(Value::Paid), 2, locale),
            fixed(bill.euro(Value::Difference), 2, locale),
            derived.days ? QString::number(*derived.days) : QString(),
            fixed(derived.totalPerDay, 2, locale),
            fixed(derived.changeFromPrevious, 1, locale),
            fixed(derived.changeFromYearBefore, 1, locale),
            fixed(derived.nightShare, 1, locale),
        });
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

FileProblem saveCsv(const QString &path, const Archive &archive, const QLocale &locale, const QStringList &keptFiles)
{
    return StoredFile::writeUserFile(path, toCsv(archive, locale), keptFiles);
}

} // namespace History
