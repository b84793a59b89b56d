#include "invoice/ui/invoicecheckwindow.h"

#include "core/numerictext.h"
#include "core/storedfile.h"
#include "history/archiveaccess.h"
#include "history/archiveloader.h"
#include "invoice/pricelistdocument.h"
#include "invoice/ui/checkpdf.h"
#include "invoice/ui/invoicemessages.h"
#include "widgets/exportdialog.h"
#include "widgets/messageboxes.h"
#include "widgets/windowframe.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Invoice;

namespace {

const QString caption = QStringLiteral("Проверка на фактура");

QDate typedDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
}

QChar decimalPoint()
{
    return NumericText::userLocale().decimalPoint().at(0);
}

QString euro(Decimal value)
{
    return value.toString(decimalPoint(), 2);
}

enum ResultColumn { Zone, First, Last, Days, Kwh, Price, Amount, InEuro, ResultColumns };

} // namespace

InvoiceCheckWindow::InvoiceCheckWindow(const History::ArchiveAccess &archive, QString priceListPath, QWidget *parent)
    : QWidget(parent)
    , m_archivePath(archive.path())
    , m_priceListPath(std::move(priceListPath))
{
    Form::setUpWindow(this, QStringLiteral("Proverka"), caption, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    build();
    m_to->setText(InvoiceMessages::dateText(QDate::currentDate()));
    reloadPrices();

    // The period starts where the newest bill of the archive ended, unless typed first.
    m_archive = archive.newLoader(this);
    connect(m_archive, &History::ArchiveLoader::loaded, this, &InvoiceCheckWindow::archiveRead);
    m_archive->load();
    resize(860, 820);
    m_from->setFocus();
}

bool InvoiceCheckWindow::isLoadingArchive() const
{
    return m_archive->isLoading();
}

QLineEdit *InvoiceCheckWindow::field(const char *name, const QString &accessibleName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    connect(edit, &QLineEdit::textChanged, this, &InvoiceCheckWindow::recalculate);
    return edit;
}

void InvoiceCheckWindow::build()
{
    const auto caption = [this](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    const QString datePattern = QStringLiteral("ДД.ММ.ГГГГ");

    // The period and the readings.
    m_from = field("OtData", QStringLiteral("От, дата на старото показание"));
    m_to = field("DoData", QStringLiteral("До, дата на новото показание"));
    m_from->setPlaceholderText(datePattern);
    m_to->setPlaceholderText(datePattern);
    connect(m_from, &QLineEdit::textEdited, this, [this] { m_fromTyped = true; });
    m_dayOld = field("DStaro", QStringLiteral("Дневна, старо показание"));
    m_dayNew = field("DNovo", QStringLiteral("Дневна, ново показание"));
    m_nightOld = field("NStaro", QStringLiteral("Нощна, старо показание"));
    m_nightNew = field("NNovo", QStringLiteral("Нощна, ново показание"));
    auto *readings = new QGroupBox(QStringLiteral("Период и показания"), this);
    auto *readingsGrid = new QGridLayout(readings);
    readingsGrid->addWidget(caption(QStringLiteral("&От (дата на старото показание):"), m_from), 0, 0);
    readingsGrid->addWidget(m_from, 0, 1);
    readingsGrid->addWidget(caption(QStringLiteral("&До (дата на новото показание):"), m_to), 0, 2);
    readingsGrid->addWidget(m_to, 0, 3);
    readingsGrid->addWidget(caption(QStringLiteral("Дневна, старо:"), m_dayOld), 1, 0);
    readingsGrid->addWidget(m_dayOld, 1, 1);
    readingsGrid->addWidget(caption(QStringLiteral("Дневна, ново:"), m_dayNew), 1, 2);
    readingsGrid->addWidget(m_dayNew, 1, 3);
    readingsGrid->addWidget(caption(QStringLiteral("Нощна, старо:"), m_nightOld), 2, 0);
    readingsGrid->addWidget(m_nightOld, 2, 1);
    readingsGrid->addWidget(caption(QStringLiteral("Нощна, ново:"), m_nightNew), 2, 2);
    readingsGrid->addWidget(m_nightNew, 2, 3);

    // A self-reading for each day the period is divided on; filled in when the dates are known.
    m_selfGroup = new QGroupBox(QStringLiteral("Самоотчет (по желание)"), this);
    m_selfGroup->setObjectName(QStringLiteral("grpSamootchet"));
    m_selfGrid = new QGridLayout(m_selfGroup);
    m_selfNone = new QLabel(m_selfGroup);
    m_selfNone->setWordWrap(true);
    m_selfGrid->addWidget(m_selfNone, 0, 0, 1, 5);

    // A meter change.
    m_meterChanged = new QCheckBox(QStringLiteral("Сменен електромер"), this);
    m_meterChanged->setObjectName(QStringLiteral("chkSmyana"));
    m_meterChanged->setAccessibleName(m_meterChanged->text());
    m_meterFields = new QWidget(this);
    m_meterDate = field("SmyanaData", QStringLiteral("Дата на смяната на електромера"));
    m_meterDate->setPlaceholderText(datePattern);
    m_dayFinal = field("SmyanaDStar", QStringLiteral("Дневна, последно показание на стария електромер"));
    m_dayFirst = field("SmyanaDNov", QStringLiteral("Дневна, първо показание на новия електромер"));
    m_nightFinal = field("SmyanaNStar", QStringLiteral("Нощна, последно показание на стария електромер"));
    m_nightFirst = field("SmyanaNNov", QStringLiteral("Нощна, първо показание на новия електромер"));
    for (QLineEdit *edit : {m_meterDate, m_dayFinal, m_dayFirst, m_nightFinal, m_nightFirst})
        edit->setParent(m_meterFields);
    auto *meterGrid = new QGridLayout(m_meterFields);
    meterGrid->setContentsMargins(20, 0, 0, 0);
    meterGrid->addWidget(caption(QStringLiteral("Дата на смяната:"), m_meterDate), 0, 0);
    meterGrid->addWidget(m_meterDate, 0, 1);
    meterGrid->addWidget(caption(QStringLiteral("Дневна, последно на стария:"), m_dayFinal), 1, 0);
    meterGrid->addWidget(m_dayFinal, 1, 1);
    meterGrid->addWidget(caption(QStringLiteral("първо на новия:"), m_dayFirst), 1, 2);
    meterGrid->addWidget(m_dayFirst, 1, 3);
    meterGrid->addWidget(caption(QStringLiteral("Нощна, последно на стария:"), m_nightFinal), 2, 0);
    meterGrid->addWidget(m_nightFinal, 2, 1);
    meterGrid->addWidget(caption(QStringLiteral("първо на новия:"), m_nightFirst), 2, 2);
    meterGrid->addWidget(m_nightFirst, 2, 3);
    m_meterFields->setEnabled(false);
    connect(m_meterChanged, &QCheckBox::toggled, this, [this](bool on) {
        m_meterFields->setEnabled(on);
        rebuildSelfReadings();
        recalculate();
    });

    m_invoice = field("Faktura", QStringLiteral("Сума по фактура, в евро с ДДС"));
    auto *invoiceRow = new QHBoxLayout;
    invoiceRow->addWidget(caption(QStringLiteral("Сума по &фактура (€ с ДДС):"), m_invoice));
    invoiceRow->addWidget(m_invoice);
    invoiceRow->addStretch(1);

    // The result: the lines, or why there are none.
    m_period = new QLabel(this);
    m_period->setObjectName(QStringLiteral("lblPeriod"));
    m_period->setAccessibleName(QStringLiteral("Период на проверката"));
    m_period->setWordWrap(true);
    m_table = new QTableWidget(0, ResultColumns, this);
    m_table->setObjectName(QStringLiteral("tblProverka"));
    m_table->setAccessibleName(QStringLiteral("Редове на проверката"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Зона"), QStringLiteral("От"), QStringLiteral("До"),
                                        QStringLiteral("Дни"), QStringLiteral("кВтч"), QStringLiteral("Цена за кВтч"),
                                        QStringLiteral("Сума"), QStringLiteral("Сума в €")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTabKeyNavigation(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_refusal = new QLabel(this);
    m_refusal->setObjectName(QStringLiteral("lblOtkaz"));
    m_refusal->setAccessibleName(QStringLiteral("Защо няма проверка"));
    m_refusal->setWordWrap(true);
    m_refusal->setAlignment(Qt::AlignCenter);
    m_refusal->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_refusal->setFocusPolicy(Qt::StrongFocus);
    m_refusal->setMargin(12);
    m_resultStack = new QStackedWidget(this);
    m_resultStack->addWidget(m_table);
    m_resultStack->addWidget(m_refusal);

    const auto locked = [this](const char *name, const QString &accessible) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(accessible);
        edit->setReadOnly(true);
        edit->setAlignment(Qt::AlignRight);
        return edit;
    };
    m_totalKwh = locked("SumaKvt", QStringLiteral("Общо кВтч"));
    m_priceWithVat = locked("SumaDDS", QStringLiteral("Цена с ДДС, евро"));
    m_taxable = locked("Danachna", QStringLiteral("Данъчна основа, евро"));
    m_vat = locked("DDS", QStringLiteral("ДДС, евро"));
    m_difference = locked("Razlika", QStringLiteral("Разлика с фактурата"));
    m_difference->setAlignment(Qt::AlignLeft);
    auto *totals = new QGridLayout;
    totals->addWidget(caption(QStringLiteral("Общо кВтч:"), m_totalKwh), 0, 0);
    totals->addWidget(m_totalKwh, 0, 1);
    totals->addWidget(caption(QStringLiteral("Цена с ДДС (€):"), m_priceWithVat), 0, 2);
    totals->addWidget(m_priceWithVat, 0, 3);
    totals->addWidget(caption(QStringLiteral("Данъчна основа (€):"), m_taxable), 1, 0);
    totals->addWidget(m_taxable, 1, 1);
    totals->addWidget(caption(QStringLiteral("ДДС (€):"), m_vat), 1, 2);
    totals->addWidget(m_vat, 1, 3);
    totals->addWidget(caption(QStringLiteral("Разлика:"), m_difference), 2, 0);
    totals->addWidget(m_difference, 2, 1, 1, 3);

    m_pdf = new QPushButton(QStringLiteral("Запиши като PDF..."), this);
    m_pdf->setObjectName(QStringLiteral("cmdPdf"));
    m_pdf->setAccessibleName(QStringLiteral("Запиши като PDF"));
    m_pdf->setAutoDefault(false);
    connect(m_pdf, &QPushButton::clicked, this, &InvoiceCheckWindow::chooseAndWritePdf);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_pdf);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(readings);
    layout->addWidget(m_selfGroup);
    layout->addWidget(m_meterChanged);
    layout->addWidget(m_meterFields);
    layout->addLayout(invoiceRow);
    layout->addWidget(m_period);
    layout->addWidget(m_resultStack, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);

    connect(m_from, &QLineEdit::textChanged, this, &InvoiceCheckWindow::rebuildSelfReadings);
    connect(m_to, &QLineEdit::textChanged, this, &InvoiceCheckWindow::rebuildSelfReadings);
}

void InvoiceCheckWindow::setReadings(const QString &dayOld, const QString &dayNew, const QString &nightOld,
                                     const QString &nightNew)
{
    const std::pair<QLineEdit *, const QString *> readings[] = {
        {m_dayOld, &dayOld}, {m_dayNew, &dayNew}, {m_nightOld, &nightOld}, {m_nightNew, &nightNew}};
    for (const auto &[edit, text] : readings) {
        if (const std::optional<qint64> value = readReading(*text))
            edit->setText(QString::number(*value));
    }
}

void InvoiceCheckWindow::reloadPrices()
{
    PriceListDocument document(m_priceListPath);
    const FileProblem problem = document.load();
    m_prices = document.list();
    m_pricesProblem = problem.failed() ? InvoiceMessages::priceListUnreadable(document.filePath(), problem) : QString();
    rebuildSelfReadings();
    recalculate();
}

void InvoiceCheckWindow::archiveRead(const History::ReadResult &read)
{
    if (m_fromTyped || read.archive.bills.isEmpty())
        return;
    m_from->setText(InvoiceMessages::dateText(read.archive.bills.dateAt(read.archive.bills.size() - 1)));
}

void InvoiceCheckWindow::rebuildSelfReadings()
{
    const QList<QDate> days = m_meterChanged->isChecked()
                                  ? QList<QDate>()
                                  : divisionDays(m_prices, typedDate(m_from->text()), typedDate(m_to->text()));
    QList<QDate> shown;
    for (const SelfRow &row : std::as_const(m_selfRows))
        shown << row.date;
    if (shown == days && !m_selfRows.isEmpty())
        return;

    for (const SelfRow &row : std::as_const(m_selfRows)) {
        m_selfTexts[row.date] = {row.day->text(), row.night->text()};
        delete row.label;
        delete row.day;
        delete row.night;
    }
    m_selfRows.clear();
    if (m_meterChanged->isChecked())
        m_selfNone->setText(QStringLiteral("Със смяна на електромер самоотчет не се взема."));
    else
        m_selfNone->setText(QStringLiteral("В периода няма смяна на цената, затова няма самоотчет."));
    m_selfNone->setVisible(days.isEmpty());

    int number = 0;
    for (const QDate &date : days) {
        ++number;
        SelfRow row;
        row.date = date;
        const QString when = InvoiceMessages::dateText(date);
        row.label = new QLabel(QStringLiteral("Самоотчет към %1:").arg(when), m_selfGroup);
        row.day = new QLineEdit(m_selfGroup);
        row.day->setObjectName(QStringLiteral("SamootchetD%1").arg(number));
        row.day->setAccessibleName(QStringLiteral("Самоотчет към %1, дневна").arg(when));
        row.night = new QLineEdit(m_selfGroup);
        row.night->setObjectName(QStringLiteral("SamootchetN%1").arg(number));
        row.night->setAccessibleName(QStringLiteral("Самоотчет към %1, нощна").arg(when));
        const auto kept = m_selfTexts.value(date);
        row.day->setText(kept.first);
        row.night->setText(kept.second);
        row.day->setPlaceholderText(QStringLiteral("дневна"));
        row.night->setPlaceholderText(QStringLiteral("нощна"));
        m_selfGrid->addWidget(row.label, number, 0);
        m_selfGrid->addWidget(row.day, number, 1);
        m_selfGrid->addWidget(row.night, number, 2);
        connect(row.day, &QLineEdit::textChanged, this, &InvoiceCheckWindow::recalculate);
        connect(row.night, &QLineEdit::textChanged, this, &InvoiceCheckWindow::recalculate);
        row.label->setBuddy(row.day);
        // Shown at once, not on the next turn of the event loop, so the tab order holds them now.
        for (QWidget *widget : {static_cast<QWidget *>(row.label), static_cast<QWidget *>(row.day),
                                static_cast<QWidget *>(row.night)})
            widget->setVisible(true);
        m_selfRows.append(row);
    }
    chainTabOrder();
}

void InvoiceCheckWindow::chainTabOrder()
{
    QList<QWidget *> order{m_from, m_to, m_dayOld, m_dayNew, m_nightOld, m_nightNew};
    for (const SelfRow &row : std::as_const(m_selfRows))
        order << row.day << row.night;
    order << m_meterChanged << m_meterDate << m_dayFinal << m_dayFirst << m_nightFinal << m_nightFirst << m_invoice
          << m_table << m_refusal << m_totalKwh << m_priceWithVat << m_taxable << m_vat << m_difference << m_pdf;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

std::optional<CheckProblem> InvoiceCheckWindow::readInput(CheckInput &input) const
{
    input.from = typedDate(m_from->text());
    input.to = typedDate(m_to->text());
    // A reading typed but no whole number of 0 or more is refused as such, not as missing.
    std::optional<CheckProblem> problem;
    const auto reading = [&problem](const QLineEdit *edit, Invoice::Zone zone, Reading which,
                                    QDate date = {}) -> std::optional<qint64> {
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            return std::nullopt;
        const std::optional<qint64> value = readReading(text);
        if (!value && !problem)
            problem = CheckProblem{CheckCause::ReadingBelowZero, zone, which, date};
        return value;
    };
    input.day = {reading(m_dayOld, Invoice::Zone::Day, Reading::Old), reading(m_dayNew, Invoice::Zone::Day, Reading::New)};
    input.night = {reading(m_nightOld, Invoice::Zone::Night, Reading::Old),
                   reading(m_nightNew, Invoice::Zone::Night, Reading::New)};
    for (const SelfRow &row : m_selfRows) {
        const std::optional<qint64> day = reading(row.day, Invoice::Zone::Day, Reading::Self, row.date);
        const std::optional<qint64> night = reading(row.night, Invoice::Zone::Night, Reading::Self, row.date);
        if (day || night)
            input.selfReadings.append({row.date, day, night});
    }
    if (m_meterChanged->isChecked()) {
        MeterChange change;
        change.date = typedDate(m_meterDate->text());
        change.day = {reading(m_dayFinal, Invoice::Zone::Day, Reading::MeterFinal),
                      reading(m_dayFirst, Invoice::Zone::Day, Reading::MeterFirst)};
        change.night = {reading(m_nightFinal, Invoice::Zone::Night, Reading::MeterFinal),
                        reading(m_nightFirst, Invoice::Zone::Night, Reading::MeterFirst)};
        input.meterChange = change;
    }
    if (!m_invoice->text().trimmed().isEmpty())
        input.invoiceTotal = Decimal::parse(m_invoice->text());
    return problem;
}

void InvoiceCheckWindow::recalculate()
{
    if (!m_pdf)
        return; // still being built
    CheckInput input;
    const std::optional<CheckProblem> typed = readInput(input);
    m_result = checkInvoice(m_prices, input);
    if (typed && (m_result.ok || m_result.problem.cause != CheckCause::MissingDate)) {
        m_result.ok = false;
        m_result.problem = *typed;
    }
    if (!m_result.ok) {
        QString text = InvoiceMessages::checkProblem(m_result.problem);
        if (m_result.problem.cause == CheckCause::NoPriceOnFirstDay && !m_pricesProblem.isEmpty())
            text = m_pricesProblem;
        showRefusal(text);
        return;
    }
    showResult();
    if (!m_invoice->text().trimmed().isEmpty() && !input.invoiceTotal)
        m_difference->setText(QStringLiteral("сумата по фактура не е число"));
}

void InvoiceCheckWindow::showRefusal(const QString &text)
{
    m_refusal->setText(text);
    m_resultStack->setCurrentWidget(m_refusal);
    m_period->clear();
    m_table->setRowCount(0);
    for (QLineEdit *edit : {m_totalKwh, m_priceWithVat, m_taxable, m_vat, m_difference})
        edit->clear();
    m_pdf->setEnabled(false);
}

void InvoiceCheckWindow::showResult()
{
    const Check &check = m_result.check;
    const QChar point = decimalPoint();
    QString period = QStringLiteral("Период: %1 – %2, %3 дни.")
                         .arg(InvoiceMessages::dateText(check.first), InvoiceMessages::dateText(check.last))
                         .arg(check.days);
    if (check.meterChange)
        period += QStringLiteral(" Сменен електромер на %1.").arg(InvoiceMessages::dateText(*check.meterChange));
    m_period->setText(period);

    m_table->setRowCount(int(check.lines.size()));
    for (int row = 0; row < check.lines.size(); ++row) {
        const CheckLine &line = check.lines[row];
        const bool leva = line.currency == Invoice::Currency::Lev;
        const QString sign = InvoiceMessages::currencySign(line.currency);
        const QString cells[ResultColumns] = {
            InvoiceMessages::zoneName(line.zone),
            InvoiceMessages::dateText(line.first),
            InvoiceMessages::dateText(line.last),
            QString::number(line.days),
            QString::number(line.kwh),
            line.price.toString(point) + u' ' + sign,
            line.amount.toString(point, 2) + u' ' + sign,
            leva ? euro(line.euro) + QStringLiteral(" €") : QString(),
        };
        for (int column = 0; column < ResultColumns; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            if (column >= Days)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
    }
    m_resultStack->setCurrentWidget(m_table);
    m_totalKwh->setText(QString::number(check.totalKwh));
    m_priceWithVat->setText(euro(check.priceWithVat));
    m_taxable->setText(euro(check.taxableValue));
    m_vat->setText(euro(check.vat));
    m_difference->setText(InvoiceMessages::agreement(check, point));
    m_pdf->setEnabled(true);
}

void InvoiceCheckWindow::chooseAndWritePdf()
{
    if (!m_result.ok)
        return;
    const QString name = QStringLiteral("proverka-%1.pdf").arg(m_result.check.last.toString(Qt::ISODate));
    const QString path = Form::chooseSaveFile(this, QStringLiteral("dlgPdf"), QStringLiteral("Запиши като PDF"), name,
                                              QStringLiteral("Документи PDF (*.pdf);;Всички файлове (*)"),
                                              QStringLiteral("pdf"));
    if (!path.isEmpty())
        writePdf(path);
}

bool InvoiceCheckWindow::writePdf(const QString &path)
{
    if (!m_result.ok)
        return false;
    CheckPdf::Facts facts;
    readInput(facts.input);
    facts.check = m_result.check;
    facts.agreement = m_difference->text();
    facts.made = QDate::currentDate();
    facts.decimalPoint = decimalPoint();
    // Neither the archive nor the price list, by any name that leads there.
    const FileProblem problem = StoredFile::writeUserFile(path, CheckPdf::render(facts),
                                                          {m_archivePath, m_priceListPath});
    if (!problem.failed())
        return true;
    Form::showMessage(this, caption, InvoiceMessages::pdfNotWritten(path, problem), Form::Icon::Error);
    return false;
}
