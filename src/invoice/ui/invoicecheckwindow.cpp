/*
 * Builds the check window and keeps its check current. Every change of a bound field reaches
 * recalculate through CheckFields::changed. recalculate redraws the self-readings, reads the form,
 * runs checkInvoice with the prices held, and shows either the lines and totals or the refusal.
 * Prices are applied once from the constructor, and later through PriceListAccess::loaded only
 * where they differ. An ArchiveLoader's loaded signal fills the period unless a date was typed
 * first. The PDF is written through BackgroundWrite from a copy of the facts, and closeEvent waits
 * for it.
 */
#include "invoice/ui/invoicecheckwindow.h"

#include "archive/archiveaccess.h"
#include "core/daytext.h"
#include "core/numerictext.h"
#include "core/storedfile.h"
#include "history/archiveloader.h"
#include "invoice/ui/checklabels.h"
#include "invoice/ui/checklinesmodel.h"
#include "invoice/ui/checklinesview.h"
#include "invoice/ui/checkresultspanel.h"
#include "invoice/ui/invoicemessages.h"
#include "invoice/ui/selfreadingspanel.h"
#include "widgets/backgroundwrite.h"
#include "widgets/currencysign.h"
#include "widgets/exportdialog.h"
#include "widgets/fieldbinding.h"
#include "widgets/filemessages.h"
#include "widgets/messageboxes.h"
#include "widgets/windowframe.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Invoice;
using CheckLabels::addLabelled;

namespace {

// Shown as the placeholder of the From and To fields and of the meter change date.
const QString datePattern = QStringLiteral("ДД.ММ.ГГГГ");

QChar decimalPoint()
{
    // The first QChar of the user locale's decimal point; every number the window shows, and the
    // PDF's facts, use it.
    return NumericText::userLocale().decimalPoint().at(0);
}

// The PDF button's caption, and its caption while the PDF is being written.
QString pdfCaption()
{
    return QStringLiteral("Запиши като PDF...");
}

QString writingPdfCaption()
{
    return QStringLiteral("Записвам PDF...");
}

} // namespace

InvoiceCheckWindow::InvoiceCheckWindow(const ArchiveAccess &archive, PriceListAccess &prices, QWidget *parent)
    : QWidget(parent)
    , m_archivePath(archive.path())
    , m_priceList(prices)
{
    Form::setUpWindow(this, QStringLiteral("Proverka"), InvoiceMessages::checkTitle(), true);
    Form::closeOnEscape(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildReadings());
    // The panel gets the bound fields and the height of the first reading field, so its rows
    // match; this needs buildReadings to have filled m_readings first.
    m_selfReadings = new SelfReadingsPanel(m_fields, m_readings.first()->sizeHint().height(), this);
    layout->addWidget(m_selfReadings);
    buildMeterChange(layout);
    layout->addLayout(buildInvoiceTotal());
    m_results = new CheckResultsPanel(this);
    layout->addWidget(m_results, 1);
    // Amounts typed into the table change only the difference text, so they go to showDifference,
    // not to a full recalculate.
    connect(m_results->lines(), &CheckLinesModel::typedAmountsChanged, this, &InvoiceCheckWindow::showDifference);
    layout->addLayout(buildButtons());
    connect(&m_fields, &CheckFields::changed, this, &InvoiceCheckWindow::recalculate);

    // To starts as today, before the prices are applied.
    m_fields.DoData.setText(InvoiceMessages::dateText(QDate::currentDate()));
    reloadPrices();
    // An outside change only starts a load; its result arrives through loaded and is applied with
    // always false, so a read that brings the same rows and the same problem text leaves the check
    // as it is.
    connect(&m_priceList, &PriceListAccess::changed, this, [this] { m_priceList.load(); });
    connect(&m_priceList, &PriceListAccess::loaded, this,
            [this](const PriceListRead &read) { showPrices(read, false); });

    // The period starts where the newest bill of the archive ended, unless typed first.
    m_archive = new History::ArchiveLoader(archive.path(), this);
    connect(m_archive, &History::ArchiveLoader::loaded, this, &InvoiceCheckWindow::archiveRead);
    // The result arrives later through loaded, handled by archiveRead.
    m_archive->load();
    resize(860, 820);
    // Focus starts in the From field.
    m_readings.first()->setFocus();
}

InvoiceCheckWindow::~InvoiceCheckWindow()
{
    // The archive is read whole for its newest bill, which in an archive of tens of megabytes
    // takes a second; a window closed meanwhile leaves the reader to end by itself. The program
    // holds it until then, and waits for it only if it ends first.
    if (m_archive->isLoading()) {
        // Disconnecting keeps archiveRead from running on a destroyed window. Reparenting to the
        // application keeps the loader from being deleted as the window's child, and it deletes
        // itself once loaded. A loader that has already finished stays a child and goes with the
        // window.
        m_archive->disconnect(this);
        m_archive->setParent(QCoreApplication::instance());
        connect(m_archive, &History::ArchiveLoader::loaded, m_archive, &QObject::deleteLater);
    }
}

bool InvoiceCheckWindow::isLoadingArchive() const
{
    return m_archive->isLoading();
}

// A control bound to its field, named as the field is.
QLineEdit *InvoiceCheckWindow::field(Field &bound, const QString &accessibleName, QWidget *parent)
{
    // The control takes the field's object name, and FieldBinding::bind keeps the two in step.
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(bound.objectName());
    edit->setAccessibleName(accessibleName);
    FieldBinding::bind(edit, &bound);
    return edit;
}

QGroupBox *InvoiceCheckWindow::buildReadings()
{
    auto *readings = new QGroupBox(QStringLiteral("Период и показания"), this);
    // The order matters: indices 0 and 1 are the dates, 3 is the day's new reading (focused by
    // startNewPeriod), and the grid places each one by its index.
    m_readings = {field(m_fields.OtData, QStringLiteral("От, дата на старото показание"), readings),
                  field(m_fields.DoData, QStringLiteral("До, дата на новото показание"), readings),
                  field(m_fields.DStaro, QStringLiteral("Дневна, старо показание"), readings),
                  field(m_fields.DNovo, QStringLiteral("Дневна, ново показание"), readings),
                  field(m_fields.NStaro, QStringLiteral("Нощна, старо показание"), readings),
                  field(m_fields.NNovo, QStringLiteral("Нощна, ново показание"), readings)};
    for (QLineEdit *date : {m_readings[0], m_readings[1]}) {
        date->setPlaceholderText(datePattern);
        // textEdited fires only on the user's own edits, not on setText, so fills from the archive
        // or the new-period button do not set m_fromTyped.
        connect(date, &QLineEdit::textEdited, this, [this] { m_fromTyped = true; });
    }
    auto *grid = new QGridLayout(readings);
    const QString captions[] = {QStringLiteral("&От (дата на старото показание):"),
                                QStringLiteral("&До (дата на новото показание):"), QStringLiteral("Дневна, старо:"),
                                QStringLiteral("Дневна, ново:"), QStringLiteral("Нощна, старо:"),
                                QStringLiteral("Нощна, ново:")};
    // Row at/2, column at%2*2: for example, at 3 goes to row 1, column 2, beside the day's old
    // reading at 2, which goes to row 1, column 0.
    for (int at = 0; at < 6; ++at)
        addLabelled(grid, at / 2, at % 2 * 2, captions[at], m_readings[at]);
    // For an invoice whose bill is not archived yet: the period since the newest bill.
    m_newPeriod = new QPushButton(QStringLiteral("&Нов период от последния запис"), readings);
    m_newPeriod->setObjectName(QStringLiteral("cmdNovPeriod"));
    m_newPeriod->setAccessibleName(QStringLiteral("Нов период от последния запис"));
    m_newPeriod->setToolTip(QStringLiteral("„От“ и старите показания от последния запис на архива, „До“ днес"));
    m_newPeriod->setAutoDefault(false);
    // Stays disabled until archiveRead finds at least one bill.
    m_newPeriod->setEnabled(false);
    connect(m_newPeriod, &QPushButton::clicked, this, &InvoiceCheckWindow::startNewPeriod);
    // Its caption whole, with a button's margins, whatever room the fields would take.
    m_newPeriod->setMinimumWidth(m_newPeriod->fontMetrics().horizontalAdvance(m_newPeriod->accessibleName())
                                 + 8 * std::max(4, style()->pixelMetric(QStyle::PM_ButtonMargin)));
    // Column 4, to the right of the two caption/field pairs in columns 0 to 3.
    grid->addWidget(m_newPeriod, 0, 4);
    return readings;
}

void InvoiceCheckWindow::buildMeterChange(QBoxLayout *window)
{
    m_meterChanged = new QCheckBox(QStringLiteral("Сменен електромер"), this);
    // The checkbox takes chkSmyana's object name and is bound to it like the line edits.
    m_meterChanged->setObjectName(m_fields.chkSmyana.objectName());
    m_meterChanged->setAccessibleName(m_meterChanged->text());
    FieldBinding::bind(m_meterChanged, &m_fields.chkSmyana);
    m_meterFields = new QWidget(this);
    m_meterEdits = {
        field(m_fields.SmyanaData, QStringLiteral("Дата на смяната на електромера"), m_meterFields),
        field(m_fields.SmyanaDStar, QStringLiteral("Дневна, последно показание на стария електромер"), m_meterFields),
        field(m_fields.SmyanaDNov, QStringLiteral("Дневна, първо показание на новия електромер"), m_meterFields),
        field(m_fields.SmyanaNStar, QStringLiteral("Нощна, последно показание на стария електромер"), m_meterFields),
        field(m_fields.SmyanaNNov, QStringLiteral("Нощна, първо показание на новия електромер"), m_meterFields)};
    m_meterEdits.first()->setPlaceholderText(datePattern);
    auto *grid = new QGridLayout(m_meterFields);
    // The 20 px left margin indents the meter fields under their checkbox.
    grid->setContentsMargins(20, 0, 0, 0);
    addLabelled(grid, 0, 0, QStringLiteral("Дата на смяната:"), m_meterEdits[0]);
    addLabelled(grid, 1, 0, QStringLiteral("Дневна, последно на стария:"), m_meterEdits[1]);
    addLabelled(grid, 1, 2, QStringLiteral("първо на новия:"), m_meterEdits[2]);
    addLabelled(grid, 2, 0, QStringLiteral("Нощна, последно на стария:"), m_meterEdits[3]);
    addLabelled(grid, 2, 2, QStringLiteral("първо на новия:"), m_meterEdits[4]);
    // Disabled at first; CheckOption::clicked passes its state to setEnabled from then on.
    m_meterFields->setEnabled(false);
    connect(&m_fields.chkSmyana, &CheckOption::clicked, m_meterFields, &QWidget::setEnabled);
    window->addWidget(m_meterChanged);
    window->addWidget(m_meterFields);
}

QLayout *InvoiceCheckWindow::buildInvoiceTotal()
{
    // The caption and accessible name start empty; showInvoiceCurrency fills them.
    m_invoice = field(m_fields.Faktura, QString(), this);
    m_invoiceLabel = CheckLabels::labelFor(QString(), m_invoice, this);
    // As wide as its wider caption, so that the field stays put when the currency changes.
    showInvoiceCurrency(Money::Currency::Lev);
    const int levaWidth = m_invoiceLabel->sizeHint().width();
    showInvoiceCurrency(Money::Currency::Euro);
    m_invoiceLabel->setMinimumWidth(std::max(levaWidth, m_invoiceLabel->sizeHint().width()));
    auto *row = new QHBoxLayout;
    row->addWidget(m_invoiceLabel);
    row->addWidget(m_invoice);
    row->addStretch(1);
    return row;
}

// A period that ended before the euro was invoiced in leva: its total is typed in leva.
void InvoiceCheckWindow::showInvoiceCurrency(Money::Currency currency)
{
    // The flag only picks the accessible name; the caption takes the sign from CurrencySign.
    const bool leva = currency == Money::Currency::Lev;
    m_invoiceLabel->setText(QStringLiteral("Сума по &фактура (%1 с ДДС):").arg(CurrencySign::of(currency)));
    m_invoice->setAccessibleName(leva ? QStringLiteral("Сума по фактура, в лева с ДДС")
                                      : QStringLiteral("Сума по фактура, в евро с ДДС"));
}

QLayout *InvoiceCheckWindow::buildButtons()
{
    m_pdf = new QPushButton(this);
    m_pdf->setObjectName(QStringLiteral("cmdPdf"));
    m_pdf->setAccessibleName(QStringLiteral("Запиши като PDF"));
    m_pdf->setAutoDefault(false);
    // BackgroundWrite switches the button between the two captions and holds the write under way.
    m_pdfWrite = new BackgroundWrite(m_pdf, pdfCaption(), writingPdfCaption());
    connect(m_pdf, &QPushButton::clicked, this, &InvoiceCheckWindow::chooseAndWritePdf);
    // written brings the path and the problem to pdfFinished.
    connect(m_pdfWrite, &BackgroundWrite::written, this, &InvoiceCheckWindow::pdfFinished);
    // Where the PDF went, once written.
    m_written = new QLabel(this);
    m_written->setObjectName(QStringLiteral("lblZapisano"));
    m_written->setAccessibleName(QStringLiteral("Къде е записан PDF файлът"));
    m_written->setWordWrap(true);
    // Selectable so that the path can be copied.
    m_written->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_written, 1);
    buttons->addWidget(m_pdf);
    return buttons;
}

void InvoiceCheckWindow::setReadings(const QString &dayOld, const QString &dayNew, const QString &nightOld,
                                     const QString &nightNew)
{
    m_fields.setReadings(dayOld, dayNew, nightOld, nightNew);
}

namespace {

bool samePrices(const PriceList &a, const PriceList &b)
{
    // The four-iterator std::equal returns false for lists of different lengths. Each pair of rows
    // is compared only by from, withVat and components.
    return std::equal(a.rows.cbegin(), a.rows.cend(), b.rows.cbegin(), b.rows.cend(),
                      [](const PriceRow &x, const PriceRow &y) {
                          return x.from == y.from && x.withVat == y.withVat && x.components == y.components;
                      });
}

} // namespace

void InvoiceCheckWindow::reloadPrices()
{
    // always is true: an explicit reload recalculates even with prices unchanged.
    showPrices(m_priceList.read(), true);
    // A read of an outside change still under way may have read the file before this: its
    // result is dropped for a read after.
    if (m_priceList.isLoading())
        m_priceList.load();
}

void InvoiceCheckWindow::showPrices(const PriceListRead &read, bool always)
{
    // Empty when the read succeeded, so a read that fails after one that succeeded counts as a
    // change.
    const QString said =
        read.problem.failed() ? InvoiceMessages::priceListUnreadable(m_priceList.path(), read.problem) : QString();
    // Skipped only when not forced and both the problem text and every row are as before.
    if (!always && said == m_pricesProblem && samePrices(read.list, m_prices))
        return;
    m_prices = read.list;
    m_pricesProblem = said;
    // The check is worked out again with the new prices and the same typed fields.
    recalculate();
}

namespace {

ArchivedReadings readingsOf(const History::Bill &bill)
{
    // A reading is kept only when present, between 0 and largestReading, and whole: 1234.0 gives
    // 1234, while 1234.5 or -1 gives nullopt.
    const auto whole = [&bill](History::Value value) -> std::optional<qint64> {
        const std::optional<double> read = bill.value(value);
        if (!read || *read < 0 || *read > double(largestReading) || *read != std::floor(*read))
            return std::nullopt;
        return qint64(*read);
    };
    return {bill.date, whole(History::Value::DayOld), whole(History::Value::DayNew), whole(History::Value::NightOld),
            whole(History::Value::NightNew)};
}

} // namespace

// The period follows the archive: the newest bill's, or the one since it (periodFromArchive).
void InvoiceCheckWindow::archiveRead(const History::ReadResult &read)
{
    const History::BillList &bills = read.archive.bills;
    // An empty archive leaves the button disabled and the period untouched.
    if (bills.isEmpty())
        return;
    m_newest = readingsOf(bills.last());
    // With a single bill, m_previous stays unset.
    if (bills.size() > 1)
        m_previous = readingsOf(bills[bills.size() - 2]);
    m_newPeriod->setEnabled(true);
    // A date the user typed before the archive arrived is kept; the newest bill is still stored
    // for the button.
    if (m_fromTyped)
        return;
    // Whether either old reading field reads as a reading; it goes to periodFromArchive with the
    // two new readings read.
    const bool hasOld = readReading(m_fields.DStaro.text()) || readReading(m_fields.NStaro.text());
    m_fields.fill(periodFromArchive(m_newest, m_previous, readReading(m_fields.DNovo.text()),
                                    readReading(m_fields.NNovo.text()), hasOld));
}

void InvoiceCheckWindow::startNewPeriod()
{
    // Does nothing until a bill has been read; the button is disabled until then as well.
    if (!m_newest)
        return;
    m_fromTyped = true; // chosen: a later read of the archive leaves it
    m_fields.fill(newPeriodFromLast(*m_newest, QDate::currentDate()));
    m_readings[3]->setFocus(); // the day's new reading
}

// A self-reading for each day the period is divided on, none with a meter change.
void InvoiceCheckWindow::showSelfReadings()
{
    // With a meter change the division is empty, so there are no self-reading rows.
    const bool meterChanged = m_fields.chkSmyana.isChecked();
    const Division division = meterChanged ? Division{}
                                           : divideWithinBounds(m_prices, DayText::read(m_fields.OtData.text()),
                                                                DayText::read(m_fields.DoData.text()));
    // The Tab chain is rebuilt only when showDivision returns true, because the panel's fields are
    // part of it.
    if (m_selfReadings->showDivision(division, meterChanged))
        chainTabOrder();
}

void InvoiceCheckWindow::chainTabOrder()
{
    // Readings, the new-period button, self-readings, the meter change, the invoice total, the
    // results and the PDF button.
    QList<QWidget *> order{m_readings.cbegin(), m_readings.cend()};
    order << m_newPeriod << m_selfReadings->fieldsInOrder() << m_meterChanged;
    order << QList<QWidget *>{m_meterEdits.cbegin(), m_meterEdits.cend()} << m_invoice << m_results->controlsInOrder()
          << m_pdf;
    // Each control is chained to the one before it: order[0] to order[1], then order[1] to
    // order[2], and so on.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// On every change of a field: the self-readings for the dates typed, then the check of the form.
void InvoiceCheckWindow::recalculate()
{
    // m_pdf is set by buildButtons, so a change signalled before the window is built returns here.
    if (!m_pdf)
        return; // still being built
    showSelfReadings();
    // Kept for showDifference, which reads invoiceTotalNotANumber, and for the PDF's input.
    m_typed = m_fields.form().read();
    const QDate to = m_typed.input.to;
    // The invoice currency follows the To date, or today while To is not a valid date.
    showInvoiceCurrency(invoiceCurrencyOf(to.isValid() ? to : QDate::currentDate()));
    m_result = checkInvoice(m_prices, m_typed);
    if (!m_result.ok) {
        QString text = InvoiceMessages::checkProblem(m_result.problem);
        // A missing first-day price while the price list could not be read shows the read problem
        // instead, since the prices held may be empty or stale.
        if (m_result.problem.cause == CheckCause::NoPriceOnFirstDay && !m_pricesProblem.isEmpty())
            text = m_pricesProblem;
        m_results->showRefusal(text);
    } else {
        m_results->showCheck(m_result.check, decimalPoint());
        showDifference();
    }
    // The PDF button is available only while the check succeeds.
    showPdfButton();
}

// The supplier's total against the check, and the lines whose typed amounts differ.
void InvoiceCheckWindow::showDifference()
{
    // Called from recalculate and whenever typed amounts change; with no check the panel already
    // shows the refusal.
    if (m_result.ok)
        m_results->showDifference(m_result.check, m_typed.invoiceTotalNotANumber, decimalPoint());
}

void InvoiceCheckWindow::chooseAndWritePdf()
{
    if (!m_result.ok)
        return;
    // The default name carries the check's last day in ISO form, yyyy-MM-dd.
    const QString name = QStringLiteral("proverka-%1.pdf").arg(m_result.check.last.toString(Qt::ISODate));
    const QString path = Form::chooseSaveFile(this, QStringLiteral("dlgPdf"), QStringLiteral("Запиши като PDF"), name,
                                              QStringLiteral("Документи PDF (*.pdf);;Всички файлове (*)"),
                                              QStringLiteral("pdf"));
    // An empty path from the dialog writes nothing.
    if (!path.isEmpty())
        writePdf(path);
}

bool InvoiceCheckWindow::writePdf(const QString &path)
{
    // Refused without a check or while another write is under way; the button is also unavailable
    // in the first case.
    if (!m_result.ok || m_pdfWrite->isWriting())
        return false;
    // The facts are gathered here, from the form and the lines; the worker has only its copy.
    CheckPdf::Facts facts;
    facts.input = m_typed.input;
    facts.check = m_result.check;
    facts.onInvoice = m_results->lines()->typedAmounts();
    facts.home = m_home;
    facts.made = QDate::currentDate();
    facts.decimalPoint = decimalPoint();
    // Neither the archive nor the price list, by any name that leads there.
    const QStringList kept = QStringList{m_archivePath, m_priceList.path()} + m_otherKeptFiles;
    // The lambda captures facts, path and kept by value, so the worker reads no window state. It
    // renders and writes in one step, and its result comes back through written.
    return m_pdfWrite->start(path, [facts = std::move(facts), path, kept] {
        return StoredFile::writeUserFile(path, CheckPdf::render(facts), kept);
    });
}

bool InvoiceCheckWindow::isWritingPdf() const
{
    return m_pdfWrite->isWriting();
}

void InvoiceCheckWindow::pdfFinished(const QString &path, const FileProblem &problem)
{
    // On success the label shows where the file went; on failure an error box names the path and
    // the reason. pdfWritten is emitted in both cases.
    const bool ok = !problem.failed();
    if (ok)
        m_written->setText(FileMessages::writtenTo(path));
    else
        Form::showMessage(this, InvoiceMessages::checkTitle(), InvoiceMessages::pdfNotWritten(path, problem),
                          Form::Icon::Error);
    emit pdfWritten(ok);
}

void InvoiceCheckWindow::showPdfButton()
{
    m_pdfWrite->setAvailable(m_result.ok);
}

void InvoiceCheckWindow::closeEvent(QCloseEvent *event)
{
    // The window goes once the PDF under way is written, never leaving half a file.
    m_pdfWrite->finish();
    QWidget::closeEvent(event);
}
