#include "invoice/ui/checkpdf.h"

#include "invoice/ui/invoicemessages.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

namespace CheckPdf {

namespace {

using Invoice::Decimal;

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A font whose glyphs the PDF embeds: DejaVu Sans where the package list installs it, a
// system font of Windows there.
QString fontFamily()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Arial");
#else
    return QStringLiteral("DejaVu Sans");
#endif
}

QString reading(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QStringLiteral("—");
}

} // namespace

QString rulesText()
{
    return QStringLiteral(
        "Периодът започва в деня след старото показание и завършва в деня на новото, двата включени "
        "(10.06–10.07 са 30 дни). Цена, в сила от дата Д, се прилага от ден Д нататък, затова периодът се "
        "разделя на всяка дата на промяна на цената и винаги на 01.01.2026, когато левът беше заменен с "
        "евро. Без самоотчет кВтч на всяка зона се разпределят между частите пропорционално на дните, "
        "закръглени кумулативно до цели кВтч (половинките нагоре), така че частите дават точно "
        "потреблението на зоната; самоотчет към датата на разделяне разделя зоната по показанията. Всеки "
        "ред е кВтч × цената с ДДС, закръглен до стотинка или цент; ред по цена в лева се превръща в евро "
        "по 1,95583 лв. за 1 € и се закръгля до цент. Цената с ДДС е сборът на редовете в евро, данъчната "
        "основа е този сбор ÷ 1,2, закръглен до цент, а ДДС е разликата. Закръгляването е върху точните "
        "десетични стойности.");
}

QByteArray render(const Facts &facts)
{
    const Invoice::Check &check = facts.check;
    const QChar point = facts.decimalPoint;
    const auto money = [point](Decimal value, Invoice::Currency currency) {
        return value.toString(point, 2) + u' ' + InvoiceMessages::currencySign(currency);
    };

    QString html;
    html += QStringLiteral("<h2>Проверка на фактура за електроенергия</h2>");
    html += QStringLiteral("<p>Период: от %1 до %2 включително, %3 дни (старо показание към %4, ново към %2).")
                .arg(InvoiceMessages::dateText(check.first), InvoiceMessages::dateText(check.last))
                .arg(check.days)
                .arg(InvoiceMessages::dateText(facts.input.from));
    html += QStringLiteral("<br>Показания: дневна %1 → %2, нощна %3 → %4.")
                .arg(reading(facts.input.day.oldReading), reading(facts.input.day.newReading),
                     reading(facts.input.night.oldReading), reading(facts.input.night.newReading));
    if (check.meterChange)
        html += QStringLiteral("<br>Сменен електромер на %1.").arg(InvoiceMessages::dateText(*check.meterChange));
    for (const Invoice::SelfReading &self : facts.input.selfReadings) {
        if (self.day || self.night)
            html += QStringLiteral("<br>Самоотчет към %1: дневна %2, нощна %3.")
                        .arg(InvoiceMessages::dateText(self.date), reading(self.day), reading(self.night));
    }
    html += QStringLiteral("</p>");

    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\">"
                           "<tr><th>Зона</th><th>От</th><th>До</th><th>Дни</th><th>кВтч</th>"
                           "<th>Цена за кВтч</th><th>Сума</th><th>Сума в €</th></tr>");
    for (const Invoice::CheckLine &line : check.lines) {
        const bool leva = line.currency == Invoice::Currency::Lev;
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td align=\"right\">%4</td>"
                               "<td align=\"right\">%5</td><td align=\"right\">%6</td><td align=\"right\">%7</td>"
                               "<td align=\"right\">%8</td></tr>")
                    .arg(InvoiceMessages::zoneName(line.zone), InvoiceMessages::dateText(line.first),
                         InvoiceMessages::dateText(line.last))
                    .arg(line.days)
                    .arg(line.kwh)
                    .arg(line.price.toString(point) + u' ' + InvoiceMessages::currencySign(line.currency),
                         money(line.amount, line.currency),
                         leva ? money(line.euro, Invoice::Currency::Euro) : QString());
    }
    html += QStringLiteral("</table>");

    html += QStringLiteral("<p>Общо: %1 кВтч (дневна %2, нощна %3).<br>"
                           "Цена с ДДС: <b>%4</b><br>Данъчна основа: %5<br>ДДС: %6")
                .arg(check.totalKwh)
                .arg(check.dayKwh)
                .arg(check.nightKwh)
                .arg(money(check.priceWithVat, Invoice::Currency::Euro),
                     money(check.taxableValue, Invoice::Currency::Euro), money(check.vat, Invoice::Currency::Euro));
    if (facts.input.invoiceTotal)
        html += QStringLiteral("<br>Сума по фактура: %1<br>Разлика: <b>%2</b>")
                    .arg(money(*facts.input.invoiceTotal, Invoice::Currency::Euro), escaped(facts.agreement));
    html += QStringLiteral("</p>");
    html += QStringLiteral("<p><small>Правила: %1</small></p>").arg(escaped(rulesText()));
    html += QStringLiteral("<p><small>Изготвено на %1 с програмата Smetka по въведените показания и цени. "
                           "Това не е документ на доставчика.</small></p>")
                .arg(InvoiceMessages::dateText(facts.made));

    QTextDocument document;
    QFont font(fontFamily());
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setHtml(html);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QStringLiteral("Проверка на фактура"));
        writer.setCreator(QStringLiteral("Smetka"));
        // QTextDocument::print keeps margins of 2 cm of its own; the page adds none.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        writer.setResolution(300);
        document.print(&writer);
    }
    buffer.close();
    return bytes;
}

} // namespace CheckPdf
