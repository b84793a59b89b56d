/*
 * Builds the check as HTML from the facts alone, lays it into a text document whose lines table
 * repeats its header row on each page, and prints that to A4 PDF bytes held in memory. html writes
 * the home, the period, the readings and any meter change or self readings, then the lines table
 * through CheckLineCells so its cells match the window's, then the totals, the invoice total and
 * its agreement, the differing lines, the rules and the day made. render calls document, which
 * calls html.
 */
#include "invoice/ui/checkpdf.h"

#include "invoice/linecomparison.h"
#include "invoice/ui/checklinecells.h"
#include "invoice/ui/invoicemessages.h"
#include "widgets/currencysign.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace CheckPdf {

namespace {

using Money::Decimal;

// Every text taken from the data goes through here, since the table and paragraphs are HTML.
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
    // A reading not given prints as a dash.
    return value ? QString::number(*value) : QStringLiteral("—");
}

// The lines as the window's table shows them: the same columns, the same texts, in a smaller
// type so that every column fits between the margins of a portrait page.
QString linesTable(const Facts &facts, const Invoice::LineComparison &comparison)
{
    QString table = QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\" "
                                   "style=\"font-size: 7pt\"><thead><tr>");
    // One header cell per column, in the Column enum's order.
    for (int column = 0; column < CheckLineCells::ColumnCount; ++column)
        table += QStringLiteral("<th>%1</th>").arg(escaped(CheckLineCells::header(column)));
    table += QStringLiteral("</tr></thead>");
    const QList<Invoice::CheckLine> &lines = facts.check.lines;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        table += QStringLiteral("<tr>");
        for (int column = 0; column < CheckLineCells::ColumnCount; ++column) {
            table += CheckLineCells::alignedRight(column) ? QStringLiteral("<td align=\"right\">")
                                                         : QStringLiteral("<td>");
            // onInvoice.value gives an empty string past its end, so fewer typed amounts than
            // lines leave the rest blank; comparison.lines is indexed directly, so it needs an
            // entry for every line.
            table += escaped(CheckLineCells::text(lines[row], facts.onInvoice.value(row), comparison.lines[row], column,
                                                  facts.decimalPoint))
                     + QStringLiteral("</td>");
        }
        table += QStringLiteral("</tr>");
    }
    return table + QStringLiteral("</table>");
}

// The home's name and details, one to a line, each only where it is there.
QString homeText(const Home &home)
{
    QStringList lines;
    // Values are trimmed, and one that is blank after trimming drops its whole line.
    const auto add = [&lines](const QString &caption, const QString &value) {
        if (!value.trimmed().isEmpty())
            lines << QStringLiteral("%1: %2").arg(caption, escaped(value.trimmed()));
    };
    add(QStringLiteral("Обект"), home.name);
    add(QStringLiteral("ИТН"), home.meteringPoint);
    add(QStringLiteral("Клиентски номер"), home.customerNumber);
    add(QStringLiteral("Адрес"), home.address);
    // With nothing to show, no empty paragraph is written.
    return lines.isEmpty() ? QString() : QStringLiteral("<p>%1</p>").arg(lines.join(QStringLiteral("<br>")));
}

} // namespace

QString html(const Facts &facts)
{
    const Invoice::Check &check = facts.check;
    const QChar point = facts.decimalPoint;
    // Totals are shown in euro with two decimals, whatever the lines' currency.
    const auto euro = [point](Decimal value) {
        return CurrencySign::after(value.toString(point, 2), Money::Currency::Euro);
    };

    QString text;
    text += QStringLiteral("<h2>Проверка на фактура за електроенергия</h2>");
    text += homeText(facts.home);
    // %2 appears twice, so the last day shows both as the period's end and as the new reading's
    // date; the chained arg calls fill %1 and %2, then %3 with the days, then %4.
    text += QStringLiteral("<p>Период: от %1 до %2 включително, %3 дни (старо показание към %4, ново към %2).")
                .arg(InvoiceMessages::dateText(check.first), InvoiceMessages::dateText(check.last))
                .arg(check.days)
                .arg(InvoiceMessages::dateText(facts.input.from));
    text += QStringLiteral("<br>Показания: дневна %1 → %2, нощна %3 → %4.")
                .arg(reading(facts.input.day.oldReading), reading(facts.input.day.newReading),
                     reading(facts.input.night.oldReading), reading(facts.input.night.newReading));
    if (check.meterChange)
        text += QStringLiteral("<br>") + InvoiceMessages::meterChangedOn(*check.meterChange);
    for (const Invoice::SelfReading &self : facts.input.selfReadings) {
        // A self reading with neither zone's reading is left out.
        if (self.day || self.night)
            text += QStringLiteral("<br>Самоотчет към %1: дневна %2, нощна %3.")
                        .arg(InvoiceMessages::dateText(self.date), reading(self.day), reading(self.night));
    }
    text += QStringLiteral("</p>");
    // Worked out here from the typed amounts rather than taken from the model, so the document
    // depends on the facts alone.
    const Invoice::LineComparison comparison = Invoice::compareLines(check.lines, facts.onInvoice);
    text += linesTable(facts, comparison);

    text += QStringLiteral("<p>Общо: %1 кВтч (дневна %2, нощна %3).<br>"
                           "Данъчна основа: %4<br>ДДС: %5<br>Цена с ДДС: <b>%6</b>")
                .arg(check.totalKwh)
                .arg(check.dayKwh)
                .arg(check.nightKwh)
                .arg(euro(check.taxableValue), euro(check.vat), euro(check.priceWithVat));
    // The invoice's total and the difference appear only when a total was entered.
    if (facts.input.invoiceTotal)
        text += QStringLiteral("<br>Сума по фактура: %1<br>Разлика: <b>%2</b>")
                    .arg(CurrencySign::after(facts.input.invoiceTotal->toString(point, 2), check.invoiceCurrency),
                         escaped(InvoiceMessages::agreement(check, point)));
    const QString differing = InvoiceMessages::differingLines(check.lines, comparison.differingLines());
    if (!differing.isEmpty())
        text += QStringLiteral("<br>Редове: <b>%1</b>").arg(escaped(differing));
    text += QStringLiteral("</p>");
    text += QStringLiteral("<p><small>Правила: %1</small></p>").arg(escaped(InvoiceMessages::checkRules()));
    text += QStringLiteral("<p><small>Изготвено на %1 с програмата Smetka по въведените показания и цени. "
                           "Това не е документ на доставчика.</small></p>")
                .arg(InvoiceMessages::dateText(facts.made));
    return text;
}

std::unique_ptr<QTextDocument> document(const Facts &facts)
{
    auto document = std::make_unique<QTextDocument>();
    // The default font the text is drawn in; the lines table's 7pt size is set in its own style.
    QFont font(fontFamily());
    font.setPointSizeF(10);
    document->setDefaultFont(font);
    document->setHtml(html(facts));
    // The lines' header row heads every page the table runs onto.
    for (QTextFrame *frame : document->rootFrame()->childFrames()) {
        // Each table among the root frame's direct children gets a header row; html writes only
        // the lines table.
        if (auto *table = qobject_cast<QTextTable *>(frame)) {
            QTextTableFormat format = table->format();
            format.setHeaderRowCount(1);
            table->setFormat(format);
        }
    }
    return document;
}

QByteArray render(const Facts &facts)
{
    const std::unique_ptr<QTextDocument> printed = document(facts);

    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer lives in its own block so that it is gone before the buffer closes and the bytes
    // are returned.
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(InvoiceMessages::checkTitle());
        writer.setCreator(QStringLiteral("Smetka"));
        // QTextDocument::print keeps margins of 2 cm of its own; the page adds none.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Millimeter));
        // At 300 dots per inch.
        writer.setResolution(300);
        printed->print(&writer);
    }
    buffer.close();
    return bytes;
}

} // namespace CheckPdf
