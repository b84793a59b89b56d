#include "invoice/ui/invoicecheckwindow.h"

#include "core/numerictext.h"
#include "core/storedfile.h"
#include "history/archiveaccess.h"
#include "history/archiveloader.h"
#include "invoice/pricelistdocument.h"
#include "invoice/ui/checklinesmodel.h"
#include "invoice/ui/checkpdf.h"
#include "invoice/ui/invoicemessages.h"
#include "widgets/currencysign.h"
#include "widgets/filemessages.h"
#include "widgets/exportdialog.h"
#include "widgets/messageboxes.h"
#include "widgets/rowtable.h"
#include "widgets/windowframe.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <cmath>

using namespace Invoice;

namespace {

const QString datePattern = QStringLiteral("ДД.ММ.ГГГГ");

// The self-readings shown at once in their scroll area, which has this room whether there are
// self-readings or not, and the lines of the result table that always stay in view.
constexpr int selfReadingsInView = 3;
constexpr int resultLinesInView = 4;

QChar decimalPoint()
{
    return NumericText::userLocale().decimalPoint().at(0);
}

QString euro(Money::Decimal value)
{
    return value.toString(decimalPoint(), 2);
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

// Ends the typing of a line's amount on Tab, Shift+Tab and Enter, and tells which way to go on.
class TypedAmountDelegate : public Form::RowDelegate
{
public:
    TypedAmountDelegate(std::function<void(int)> moved, QObject *parent)
        : Form::RowDelegate(parent)
        , m_moved(std::move(moved))
    {
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                m_moved(key == Qt::Key_Backtab ? -1 : 1);
                return true;
            }
        }
        return Form::RowDelegate::eventFilter(object, event);
    }

private:
    std::function<void(int)> m_moved;
};

// "Цена с ДДС (€):" from "Цена с ДДС (%1):".
QString withEuroSign(const QString &caption)
{
    return caption.arg(CurrencySign::of(Money::Currency::Euro));
}

} // namespace

InvoiceCheckWindow::InvoiceCheckWindow(const History::ArchiveAccess &archive, QString priceListPath, QWidget *parent)
    : QWidget(parent)
    , m_archivePath(archive.path())
    , m_priceListPath(std::move(priceListPath))
{
    Form::setUpWindow(this, QStringLiteral("Proverka"), InvoiceMessages::checkTitle(), true);
    Form::closeOnEscape(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    build();
    m_to->setText(InvoiceMessages::dateText(QDate::currentDate()));
    reloadPrices();
    m_pricesChanged.setSingleShot(true);
    m_pricesChanged.setInterval(100);
    connect(&m_pricesChanged, &QTimer::timeout, this, &InvoiceCheckWindow::followPrices);
    connect(&m_pricesWatcher, &QFileSystemWatcher::fileChanged, &m_pricesChanged, qOverload<>(&QTimer::start));
    connect(&m_pricesWatcher, &QFileSystemWatcher::directoryChanged, &m_pricesChanged, qOverload<>(&QTimer::start));

    // The period starts where the newest bill of the archive ended, unless typed first.
    m_archive = archive.newLoader(this);
    connect(m_archive, &History::ArchiveLoader::loaded, this, &InvoiceCheckWindow::archiveRead);
    m_archive->load();
    resize(860, 820);
    m_from->setFocus();
}

InvoiceCheckWindow::~InvoiceCheckWindow()
{
    if (m_pdfWriter) {
        m_pdfWriter->wait();
        delete m_pdfWriter;
    }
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

QLineEdit *InvoiceCheckWindow::resultField(const char *name, const QString &accessibleName)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QLabel *InvoiceCheckWindow::labelFor(const QString &text, QWidget *buddy)
{
    auto *label = new QLabel(text, this);
    label->setBuddy(buddy);
    return label;
}

void InvoiceCheckWindow::addLabelled(QGridLayout *grid, int row, int column, const QString &text, QWidget *buddy)
{
    grid->addWidget(labelFor(text, buddy), row, column);
    grid->addWidget(buddy, row, column + 1);
}

void InvoiceCheckWindow::build()
{
    QGroupBox *readings = buildReadings();
    QGroupBox *selfReadings = buildSelfReadings();
    buildMeterChange();
    QLayout *invoiceTotal = buildInvoiceTotal();
    QWidget *result = buildResult();
    QLayout *totals = buildTotals();
    QLayout *buttons = buildButtons();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(readings);
    layout->addWidget(selfReadings);
    layout->addWidget(m_meterChanged);
    layout->addWidget(m_meterFields);
    layout->addLayout(invoiceTotal);
    layout->addWidget(m_period);
    layout->addWidget(result, 1);
    layout->addLayout(totals);
    layout->addLayout(buttons);

    // After each field's own recalculation, so the dates first count with the days shown.
    connect(m_from, &QLineEdit::textChanged, this, &InvoiceCheckWindow::rebuildSelfReadings);
    connect(m_to, &QLineEdit::textChanged, this, &InvoiceCheckWindow::rebuildSelfReadings);
}

QGroupBox *InvoiceCheckWindow::buildReadings()
{
    m_from = field("OtData", QStringLiteral("От, дата на старото показание"));
    m_to = field("DoData", QStringLiteral("До, дата на новото показание"));
    m_from->setPlaceholderText(datePattern);
    m_to->setPlaceholderText(datePattern);
    connect(m_from, &QLineEdit::textEdited, this, [this] { m_fromTyped = true; });
    connect(m_to, &QLineEdit::textEdited, this, [this] { m_fromTyped = true; });
    m_dayOld = field("DStaro", QStringLiteral("Дневна, старо показание"));
    m_dayNew = field("DNovo", QStringLiteral("Дневна, ново показание"));
    m_nightOld = field("NStaro", QStringLiteral("Нощна, старо показание"));
    m_nightNew = field("NNovo", QStringLiteral("Нощна, ново показание"));
    auto *readings = new QGroupBox(QStringLiteral("Период и показания"), this);
    auto *grid = new QGridLayout(readings);
    addLabelled(grid, 0, 0, QStringLiteral("&От (дата на старото показание):"), m_from);
    addLabelled(grid, 0, 2, QStringLiteral("&До (дата на новото показание):"), m_to);
    addLabelled(grid, 1, 0, QStringLiteral("Дневна, старо:"), m_dayOld);
    addLabelled(grid, 1, 2, QStringLiteral("Дневна, ново:"), m_dayNew);
    addLabelled(grid, 2, 0, QStringLiteral("Нощна, старо:"), m_nightOld);
    addLabelled(grid, 2, 2, QStringLiteral("Нощна, ново:"), m_nightNew);
    // For an invoice whose bill is not archived yet: the period since the newest bill.
    m_newPeriod = new QPushButton(QStringLiteral("&Нов период от последния запис"), readings);
    m_newPeriod->setObjectName(QStringLiteral("cmdNovPeriod"));
    m_newPeriod->setAccessibleName(QStringLiteral("Нов период от последния запис"));
    m_newPeriod->setToolTip(QStringLiteral("„От“ и старите показания от последния запис на архива, „До“ днес"));
    m_newPeriod->setAutoDefault(false);
    m_newPeriod->setEnabled(false);
    connect(m_newPeriod, &QPushButton::clicked, this, &InvoiceCheckWindow::startNewPeriod);
    // Its caption whole, with a button's margins, whatever room the fields would take.
    m_newPeriod->setMinimumWidth(m_newPeriod->fontMetrics().horizontalAdvance(m_newPeriod->accessibleName())
                                 + 8 * std::max(4, style()->pixelMetric(QStyle::PM_ButtonMargin)));
    grid->addWidget(m_newPeriod, 0, 4);
    return readings;
}

// A self-reading for each day the period is divided on; filled in when the dates are known.
// They scroll in an area of their own, of one height whether there are any or not, so that
// nothing below moves while the dates are typed and the result keeps its room.
QGroupBox *InvoiceCheckWindow::buildSelfReadings()
{
    m_selfGroup = new QGroupBox(QStringLiteral("Самоотчет (по желание)"), this);
    m_selfGroup->setObjectName(QStringLiteral("grpSamootchet"));
    auto *layout = new QVBoxLayout(m_selfGroup);
    m_selfStack = new QStackedWidget(m_selfGroup);
    m_selfNone = new QLabel(m_selfStack);
    m_selfNone->setObjectName(QStringLiteral("lblBezSamootchet"));
    m_selfNone->setWordWrap(true);
    m_selfNone->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_selfScroll = new QScrollArea(m_selfStack);
    m_selfScroll->setObjectName(QStringLiteral("scrSamootchet"));
    m_selfScroll->setAccessibleName(QStringLiteral("Самоотчети"));
    m_selfScroll->setWidgetResizable(true);
    m_selfScroll->setFrameShape(QFrame::NoFrame);
    m_selfScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_selfScroll->setFocusPolicy(Qt::NoFocus); // Tab goes to its fields, and scrolls them into view
    m_selfStack->addWidget(m_selfNone);
    m_selfStack->addWidget(m_selfScroll);
    // The rows are line edits laid out as the readings' are.
    const int spacing = std::max(0, style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing));
    m_selfStack->setFixedHeight(selfReadingsInView * m_from->sizeHint().height() + (selfReadingsInView - 1) * spacing);
    layout->addWidget(m_selfStack);
    return m_selfGroup;
}

void InvoiceCheckWindow::buildMeterChange()
{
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
    auto *grid = new QGridLayout(m_meterFields);
    grid->setContentsMargins(20, 0, 0, 0);
    addLabelled(grid, 0, 0, QStringLiteral("Дата на смяната:"), m_meterDate);
    addLabelled(grid, 1, 0, QStringLiteral("Дневна, последно на стария:"), m_dayFinal);
    addLabelled(grid, 1, 2, QStringLiteral("първо на новия:"), m_dayFirst);
    addLabelled(grid, 2, 0, QStringLiteral("Нощна, последно на стария:"), m_nightFinal);
    addLabelled(grid, 2, 2, QStringLiteral("първо на новия:"), m_nightFirst);
    m_meterFields->setEnabled(false);
    connect(m_meterChanged, &QCheckBox::toggled, this, [this](bool on) {
        m_meterFields->setEnabled(on);
        rebuildSelfReadings();
        recalculate();
    });
}

QLayout *InvoiceCheckWindow::buildInvoiceTotal()
{
    m_invoice = field("Faktura", QString());
    m_invoiceLabel = labelFor(QString(), m_invoice);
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
    const bool leva = currency == Money::Currency::Lev;
    m_invoiceLabel->setText(QStringLiteral("Сума по &фактура (%1 с ДДС):").arg(CurrencySign::of(currency)));
    m_invoice->setAccessibleName(leva ? QStringLiteral("Сума по фактура, в лева с ДДС")
                                      : QStringLiteral("Сума по фактура, в евро с ДДС"));
}

// The result: the lines, or why there are none.
QWidget *InvoiceCheckWindow::buildResult()
{
    m_period = new QLabel(this);
    m_period->setObjectName(QStringLiteral("lblPeriod"));
    m_period->setAccessibleName(QStringLiteral("Период на проверката"));
    m_period->setWordWrap(true);
    m_lines = new CheckLinesModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblProverka"));
    m_table->setAccessibleName(QStringLiteral("Редове на проверката"));
    m_table->setModel(m_lines);
    // Only "По фактура" can be edited: the amounts as the invoice prints them.
    m_table->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked
                             | QAbstractItemView::EditKeyPressed);
    connect(m_lines, &CheckLinesModel::typedAmountsChanged, this, [this] {
        showDifference();
        sizeColumns({CheckLinesModel::OnInvoice, CheckLinesModel::Difference});
    });
    // Several amounts pasted at once go into "По фактура" from the current line down.
    auto *paste = new QShortcut(QKeySequence::Paste, m_table, nullptr, nullptr, Qt::WidgetShortcut);
    connect(paste, &QShortcut::activated, this, [this] {
        const int row = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : 0;
        const int typed = m_lines->pasteAmounts(row, QGuiApplication::clipboard()->text());
        if (typed > 0)
            m_table->setCurrentIndex(m_lines->index(row + typed - 1, CheckLinesModel::OnInvoice));
    });
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTabKeyNavigation(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    // The keyboard types amounts: the current cell is always a line's "По фактура", and Tab or
    // Enter in one goes on to the next line's, Shift+Tab to the line before.
    auto *amounts = new TypedAmountDelegate([this](int step) { moveTypedAmount(step); }, m_table);
    m_table->setItemDelegate(amounts);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid() && current.column() != CheckLinesModel::OnInvoice)
            m_table->setCurrentIndex(current.siblingAtColumn(CheckLinesModel::OnInvoice));
    });
    // Sized by sizeColumns as the lines come: fitting every column to its contents by itself
    // the header would measure each of hundreds of cells on every keystroke.
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->horizontalHeader()->setSectionResizeMode(CheckLinesModel::Component, QHeaderView::Stretch);
    m_table->setMinimumHeight(m_table->horizontalHeader()->sizeHint().height() +
                              resultLinesInView * m_table->verticalHeader()->defaultSectionSize() +
                              2 * m_table->frameWidth());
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
    return m_resultStack;
}

// From one line's typed amount to the next (step 1) or the one before (-1), its editor open;
// Tab past the last line leaves the table, as it leaves every table.
void InvoiceCheckWindow::moveTypedAmount(int step)
{
    const int row = m_table->currentIndex().row() + step;
    if (row < 0 || row >= m_lines->rowCount()) {
        m_table->setFocus();
        if (step > 0)
            focusNextChild();
        return;
    }
    const QModelIndex next = m_lines->index(row, CheckLinesModel::OnInvoice);
    m_table->setCurrentIndex(next);
    m_table->edit(next);
}

QLayout *InvoiceCheckWindow::buildTotals()
{
    m_totalKwh = resultField("SumaKvt", QStringLiteral("Общо кВтч"));
    m_priceWithVat = resultField("SumaDDS", QStringLiteral("Цена с ДДС, евро"));
    m_taxable = resultField("Danachna", QStringLiteral("Данъчна основа, евро"));
    m_vat = resultField("DDS", QStringLiteral("ДДС, евро"));
    m_difference = resultField("Razlika", QStringLiteral("Разлика с фактурата"));
    m_difference->setAlignment(Qt::AlignLeft);
    auto *totals = new QGridLayout;
    addLabelled(totals, 0, 0, QStringLiteral("Общо кВтч:"), m_totalKwh);
    addLabelled(totals, 0, 2, withEuroSign(QStringLiteral("Цена с ДДС (%1):")), m_priceWithVat);
    addLabelled(totals, 1, 0, withEuroSign(QStringLiteral("Данъчна основа (%1):")), m_taxable);
    addLabelled(totals, 1, 2, withEuroSign(QStringLiteral("ДДС (%1):")), m_vat);
    totals->addWidget(labelFor(QStringLiteral("Разлика:"), m_difference), 2, 0);
    totals->addWidget(m_difference, 2, 1, 1, 3);
    return totals;
}

QLayout *InvoiceCheckWindow::buildButtons()
{
    m_pdf = new QPushButton(writingPdfCaption(), this);
    m_pdf->setObjectName(QStringLiteral("cmdPdf"));
    m_pdf->setAccessibleName(QStringLiteral("Запиши като PDF"));
    m_pdf->setAutoDefault(false);
    // As wide as its wider caption, so that it stays put while the PDF is written.
    const int writingWidth = m_pdf->sizeHint().width();
    m_pdf->setText(pdfCaption());
    m_pdf->setMinimumWidth(std::max(writingWidth, m_pdf->sizeHint().width()));
    connect(m_pdf, &QPushButton::clicked, this, &InvoiceCheckWindow::chooseAndWritePdf);
    // Where the PDF went, once written.
    m_written = new QLabel(this);
    m_written->setObjectName(QStringLiteral("lblZapisano"));
    m_written->setAccessibleName(QStringLiteral("Къде е записан PDF файлът"));
    m_written->setWordWrap(true);
    m_written->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_written, 1);
    buttons->addWidget(m_pdf);
    return buttons;
}

void InvoiceCheckWindow::setReadings(const QString &dayOld, const QString &dayNew, const QString &nightOld,
                                     const QString &nightNew)
{
    const std::pair<QLineEdit *, const QString *> typed[] = {
        {m_dayOld, &dayOld}, {m_dayNew, &dayNew}, {m_nightOld, &nightOld}, {m_nightNew, &nightNew}};
    for (const auto &[edit, text] : typed) {
        if (const std::optional<qint64> value = readReading(*text))
            edit->setText(QString::number(*value));
    }
}

namespace {

bool samePrices(const PriceList &a, const PriceList &b)
{
    return std::equal(a.rows.cbegin(), a.rows.cend(), b.rows.cbegin(), b.rows.cend(),
                      [](const PriceRow &x, const PriceRow &y) {
                          return x.from == y.from && x.withVat == y.withVat && x.components == y.components;
                      });
}

} // namespace

void InvoiceCheckWindow::reloadPrices()
{
    readPrices(true);
}

void InvoiceCheckWindow::followPrices()
{
    readPrices(false);
}

void InvoiceCheckWindow::readPrices(bool always)
{
    PriceListDocument document(m_priceListPath);
    const FileProblem problem = document.load();
    const QString said = problem.failed() ? InvoiceMessages::priceListUnreadable(document.filePath(), problem) : QString();
    watchPrices();
    if (!always && said == m_pricesProblem && samePrices(document.list(), m_prices))
        return;
    m_prices = document.list();
    m_pricesProblem = said;
    rebuildSelfReadings();
    recalculate();
}

void InvoiceCheckWindow::watchPrices()
{
    // A file replaced by renaming drops out of the watch, so it is watched afresh each time;
    // the folder tells when the file comes or goes.
    const QString folder = QFileInfo(m_priceListPath).absolutePath();
    if (!m_pricesWatcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_pricesWatcher.addPath(folder);
    if (!m_pricesWatcher.files().contains(m_priceListPath) && QFileInfo(m_priceListPath).isFile())
        m_pricesWatcher.addPath(m_priceListPath);
}

namespace {

ArchivedReadings readingsOf(const History::Bill &bill)
{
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
    if (bills.isEmpty())
        return;
    m_newest = readingsOf(bills.last());
    if (bills.size() > 1)
        m_previous = readingsOf(bills[bills.size() - 2]);
    m_newPeriod->setEnabled(true);
    if (m_fromTyped)
        return;
    const bool hasOld = readReading(m_dayOld->text()) || readReading(m_nightOld->text());
    fillPeriod(periodFromArchive(m_newest, m_previous, readReading(m_dayNew->text()), readReading(m_nightNew->text()),
                                 hasOld));
}

void InvoiceCheckWindow::startNewPeriod()
{
    if (!m_newest)
        return;
    m_fromTyped = true; // chosen: a later read of the archive leaves it
    fillPeriod(newPeriodFromLast(*m_newest, QDate::currentDate()));
    m_dayNew->setFocus();
}

void InvoiceCheckWindow::fillPeriod(const PeriodFill &fill)
{
    if (fill.from)
        m_from->setText(InvoiceMessages::dateText(*fill.from));
    if (fill.to)
        m_to->setText(InvoiceMessages::dateText(*fill.to));
    const std::pair<QLineEdit *, const std::optional<qint64> *> readings[] = {
        {m_dayOld, &fill.dayOld}, {m_dayNew, &fill.dayNew}, {m_nightOld, &fill.nightOld}, {m_nightNew, &fill.nightNew}};
    for (const auto &[edit, value] : readings) {
        if (*value)
            edit->setText(QString::number(**value));
    }
    if (fill.clearNew) {
        m_dayNew->clear();
        m_nightNew->clear();
    }
}

Division InvoiceCheckWindow::selfReadingDays() const
{
    if (m_meterChanged->isChecked())
        return {};
    return divideWithinBounds(m_prices, readFormDate(m_from->text()), readFormDate(m_to->text()));
}

// The rows are made on a widget not yet shown, so no row lays the others out again, and the
// widget then takes the old one's place in the scroll area at once: the work grows with the
// number of rows, never with its square.
void InvoiceCheckWindow::rebuildSelfReadings()
{
    const Division division = selfReadingDays();
    const QList<QDate> &days = division.days;
    QList<QDate> shown;
    for (const SelfRow &row : std::as_const(m_selfRows))
        shown << row.date;
    if (shown == days && !m_selfRows.isEmpty())
        return;

    for (const SelfRow &row : std::as_const(m_selfRows))
        m_selfTexts[row.date] = {row.day->text(), row.night->text()};
    m_selfRows.clear();
    m_selfNone->setText(division.beyondBounds ? InvoiceMessages::checkProblem(*division.beyondBounds)
                                              : InvoiceMessages::noSelfReading(m_meterChanged->isChecked()));

    auto *rows = new QWidget;
    auto *grid = new QGridLayout(rows);
    grid->setContentsMargins(0, 0, 0, 0);
    int number = 0;
    for (const QDate &date : days)
        addSelfReading(grid, date, ++number);
    m_selfScroll->setWidget(rows); // the rows shown before go with their widget
    if (days.isEmpty()) {
        m_selfStack->setCurrentWidget(m_selfNone);
    } else {
        m_selfScroll->setMinimumWidth(rows->minimumSizeHint().width() +
                                      m_selfScroll->verticalScrollBar()->sizeHint().width());
        m_selfStack->setCurrentWidget(m_selfScroll);
    }
    chainTabOrder();
}

void InvoiceCheckWindow::addSelfReading(QGridLayout *grid, QDate date, int number)
{
    QWidget *rows = grid->parentWidget();
    SelfRow row;
    row.date = date;
    const QString when = InvoiceMessages::dateText(date);
    row.label = new QLabel(QStringLiteral("Самоотчет към %1:").arg(when), rows);
    row.day = new QLineEdit(rows);
    row.day->setObjectName(QStringLiteral("SamootchetD%1").arg(number));
    row.day->setAccessibleName(QStringLiteral("Самоотчет към %1, дневна").arg(when));
    row.night = new QLineEdit(rows);
    row.night->setObjectName(QStringLiteral("SamootchetN%1").arg(number));
    row.night->setAccessibleName(QStringLiteral("Самоотчет към %1, нощна").arg(when));
    const auto kept = m_selfTexts.value(date);
    row.day->setText(kept.first);
    row.night->setText(kept.second);
    row.day->setPlaceholderText(QStringLiteral("дневна"));
    row.night->setPlaceholderText(QStringLiteral("нощна"));
    grid->addWidget(row.label, number - 1, 0);
    grid->addWidget(row.day, number - 1, 1);
    grid->addWidget(row.night, number - 1, 2);
    connect(row.day, &QLineEdit::textChanged, this, &InvoiceCheckWindow::recalculate);
    connect(row.night, &QLineEdit::textChanged, this, &InvoiceCheckWindow::recalculate);
    row.label->setBuddy(row.day);
    m_selfRows.append(row);
}

void InvoiceCheckWindow::chainTabOrder()
{
    QList<QWidget *> order{m_from, m_to, m_dayOld, m_dayNew, m_nightOld, m_nightNew, m_newPeriod};
    for (const SelfRow &row : std::as_const(m_selfRows))
        order << row.day << row.night;
    order << m_meterChanged << m_meterDate << m_dayFinal << m_dayFirst << m_nightFinal << m_nightFirst << m_invoice
          << m_table << m_refusal << m_totalKwh << m_priceWithVat << m_taxable << m_vat << m_difference << m_pdf;
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

CheckForm InvoiceCheckWindow::form() const
{
    CheckForm typed;
    typed.from = m_from->text();
    typed.to = m_to->text();
    typed.dayOld = m_dayOld->text();
    typed.dayNew = m_dayNew->text();
    typed.nightOld = m_nightOld->text();
    typed.nightNew = m_nightNew->text();
    for (const SelfRow &row : m_selfRows)
        typed.selfReadings.append({row.date, row.day->text(), row.night->text()});
    typed.meterChanged = m_meterChanged->isChecked();
    typed.meterDate = m_meterDate->text();
    typed.dayFinal = m_dayFinal->text();
    typed.dayFirst = m_dayFirst->text();
    typed.nightFinal = m_nightFinal->text();
    typed.nightFirst = m_nightFirst->text();
    typed.invoiceTotal = m_invoice->text();
    return typed;
}

void InvoiceCheckWindow::recalculate()
{
    if (!m_pdf)
        return; // still being built
    m_typed = form().read();
    const QDate to = m_typed.input.to;
    showInvoiceCurrency(invoiceCurrencyOf(to.isValid() ? to : QDate::currentDate()));
    m_result = checkInvoice(m_prices, m_typed);
    if (!m_result.ok) {
        QString text = InvoiceMessages::checkProblem(m_result.problem);
        if (m_result.problem.cause == CheckCause::NoPriceOnFirstDay && !m_pricesProblem.isEmpty())
            text = m_pricesProblem;
        showRefusal(text);
        return;
    }
    showResult();
}

void InvoiceCheckWindow::showRefusal(const QString &text)
{
    m_refusal->setText(text);
    m_resultStack->setCurrentWidget(m_refusal);
    m_period->clear();
    m_lines->clear();
    for (QLineEdit *edit : {m_totalKwh, m_priceWithVat, m_taxable, m_vat, m_difference})
        edit->clear();
    showPdfButton();
}

void InvoiceCheckWindow::showResult()
{
    const Check &check = m_result.check;
    m_period->setText(InvoiceMessages::checkPeriod(check));
    m_lines->setLines(check.lines, decimalPoint());
    sizeAllColumns();
    m_resultStack->setCurrentWidget(m_table);
    m_totalKwh->setText(QString::number(check.totalKwh));
    m_priceWithVat->setText(euro(check.priceWithVat));
    m_taxable->setText(euro(check.taxableValue));
    m_vat->setText(euro(check.vat));
    showDifference();
    showPdfButton();
}

void InvoiceCheckWindow::sizeAllColumns()
{
    sizeColumns({CheckLinesModel::ZoneName, CheckLinesModel::First, CheckLinesModel::Last, CheckLinesModel::Days,
                 CheckLinesModel::Kwh, CheckLinesModel::Price, CheckLinesModel::Amount, CheckLinesModel::InEuro,
                 CheckLinesModel::OnInvoice, CheckLinesModel::Difference});
}

// As the header would size them to their contents: the wider of the header's own size and the
// widest cell's, measured by the table's delegate, with a pixel for the grid.
void InvoiceCheckWindow::sizeColumns(std::initializer_list<int> columns)
{
    m_table->ensurePolished();
    QHeaderView *header = m_table->horizontalHeader();
    const int grid = m_table->showGrid() ? 1 : 0;
    for (const int column : columns) {
        int width = header->sectionSizeHint(column);
        for (const int row : m_lines->sampleRows(column))
            width = std::max(width, m_table->sizeHintForIndex(m_lines->index(row, column)).width() + grid);
        header->resizeSection(column, width);
    }
}

void InvoiceCheckWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (m_table && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        sizeAllColumns();
}

// The supplier's total against the check, and the lines whose typed amounts differ.
void InvoiceCheckWindow::showDifference()
{
    if (!m_result.ok)
        return;
    QStringList parts;
    if (m_typed.invoiceTotalNotANumber)
        parts << InvoiceMessages::invoiceTotalNotANumber();
    else
        parts << InvoiceMessages::agreement(m_result.check, decimalPoint());
    parts << InvoiceMessages::differingLines(m_lines->lines(), m_lines->differingRows());
    parts.removeAll(QString());
    m_difference->setText(parts.join(QStringLiteral("; ")));
    m_difference->setToolTip(m_difference->text());
    m_difference->setCursorPosition(0);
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
    if (!m_result.ok || m_pdfWriter)
        return false;
    // The facts are gathered here, from the form and the lines; the worker has only its copy.
    CheckPdf::Facts facts;
    facts.input = m_typed.input;
    facts.check = m_result.check;
    for (int row = 0; row < m_lines->rowCount(); ++row)
        facts.onInvoice << m_lines->typedAmount(row);
    facts.home = m_home;
    facts.made = QDate::currentDate();
    facts.decimalPoint = decimalPoint();
    // Neither the archive nor the price list, by any name that leads there.
    const QStringList kept = QStringList{m_archivePath, m_priceListPath} + m_otherKeptFiles;
    m_pdfPath = path;
    m_pdfProblem = std::make_shared<FileProblem>();
    m_pdfWriter = QThread::create([facts = std::move(facts), path, kept, problem = m_pdfProblem] {
        *problem = StoredFile::writeUserFile(path, CheckPdf::render(facts), kept);
    });
    m_pdfWriter->setObjectName(QStringLiteral("check PDF writer"));
    connect(m_pdfWriter, &QThread::finished, this, &InvoiceCheckWindow::pdfFinished);
    showPdfButton();
    m_pdfWriter->start();
    return true;
}

void InvoiceCheckWindow::pdfFinished()
{
    // A close that waited for the writer has finished it already; the signal of that writer,
    // coming after, is no news of the one under way now.
    if (!m_pdfWriter || !m_pdfWriter->isFinished())
        return;
    m_pdfWriter->wait();
    delete m_pdfWriter;
    m_pdfWriter = nullptr;
    const std::shared_ptr<FileProblem> problem = std::move(m_pdfProblem);
    showPdfButton();
    const bool ok = !problem->failed();
    if (ok)
        m_written->setText(FileMessages::writtenTo(m_pdfPath));
    else
        Form::showMessage(this, InvoiceMessages::checkTitle(), InvoiceMessages::pdfNotWritten(m_pdfPath, *problem),
                          Form::Icon::Error);
    emit pdfWritten(ok);
}

void InvoiceCheckWindow::showPdfButton()
{
    m_pdf->setText(m_pdfWriter ? writingPdfCaption() : pdfCaption());
    m_pdf->setEnabled(m_result.ok && !m_pdfWriter);
}

void InvoiceCheckWindow::closeEvent(QCloseEvent *event)
{
    // The window goes once the PDF under way is written, never leaving half a file.
    if (m_pdfWriter) {
        m_pdfWriter->wait();
        pdfFinished();
    }
    QWidget::closeEvent(event);
}
