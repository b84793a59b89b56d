#include "invoice/ui/pricelistwindow.h"

#include "core/numerictext.h"
#include "invoice/ui/invoicemessages.h"
#include "widgets/currencysign.h"
#include "widgets/messageboxes.h"
#include "widgets/rowtable.h"
#include "widgets/storeretry.h"
#include "widgets/windowframe.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

using namespace Invoice;
using Money::Decimal;
using Money::Zone;

namespace {

const QString caption = QStringLiteral("Цени на тока");

constexpr QAbstractItemView::EditTriggers editTriggers
    = QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;

QDate typedDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QStringLiteral("d.M.yyyy"));
}

// A note cell holds the whole note under this role and shows it on one line, cut short when it
// is long: laying out and eliding a note of a megabyte at every paint would hold the window up.
constexpr int noteRole = Qt::UserRole + 1;
// The longest note shown whole and edited in its cell; a longer one is edited in a dialog.
constexpr qsizetype shortNote = 200;
// The longest note the dialog wraps to its width.
constexpr qsizetype longestWrapped = 20'000;
// The longest tooltip: its text is laid out whole each time it shows.
constexpr qsizetype longestTooltip = 2000;

bool isLong(const QString &note)
{
    return note.size() > shortNote || note.contains(u'\n') || note.contains(u'\r');
}

QString oneLineStart(const QString &note, qsizetype length)
{
    QString start = note.left(length);
    start.replace(u'\r', u' ').replace(u'\n', u' ');
    return start;
}

QString shownNote(const QString &note)
{
    return isLong(note) ? oneLineStart(note, shortNote) + QStringLiteral("…") : note;
}

QString noteTooltip(const QString &note)
{
    return note.size() > longestTooltip ? note.left(longestTooltip) + QStringLiteral("…") : note;
}

// Asks for the note in a dialog: "Бележка", its text over the whole of it, "ОК" and "Отказ".
std::optional<QString> askNote(QWidget *parent, const QString &note)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("Belezhka"));
    dialog.setWindowTitle(QStringLiteral("Бележка"));
    auto *text = new QPlainTextEdit(&dialog);
    text->setObjectName(QStringLiteral("txtBelezhka"));
    text->setAccessibleName(QStringLiteral("Бележка"));
    // Wrapping lays a line out whole, which takes seconds for a note of a megabyte.
    if (note.size() > longestWrapped)
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setPlainText(note);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("ОК"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отказ"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    dialog.resize(560, 320);
    text->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return text->toPlainText();
}

} // namespace

// The price table, whose long notes are edited in a dialog whatever starts the edit.
class PriceTable : public QTableWidget
{
public:
    PriceTable(QWidget *parent, std::function<void(int)> editLongNote)
        : QTableWidget(0, PriceListWindow::ColumnCount, parent)
        , m_editLongNote(std::move(editLongNote))
    {
    }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        const bool asked = trigger == AllEditTriggers || (editTriggers() & trigger);
        if (asked && index.column() == PriceListWindow::Note && isLong(index.data(noteRole).toString())) {
            m_editLongNote(index.row());
            return true;
        }
        return QTableWidget::edit(index, trigger, event);
    }

private:
    std::function<void(int)> m_editLongNote;
};

PriceListWindow::PriceListWindow(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_document(path)
{
    Form::setUpWindow(this, QStringLiteral("Ceni"), caption, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    build();
    m_document.load();
    showList();
    resize(720, 460);
    m_table->setFocus();
}

PriceListWindow::~PriceListWindow()
{
    disconnect(m_table, nullptr, this, nullptr);
}

void PriceListWindow::build()
{
    m_table = new PriceTable(this, [this](int row) { editLongNote(row); });
    m_table->setObjectName(QStringLiteral("tblCeni"));
    m_table->setAccessibleName(QStringLiteral("Таблица на цените"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("В сила от"), QStringLiteral("Дневна"), QStringLiteral("Нощна"),
                                        QStringLiteral("Валута"), QStringLiteral("Бележка")});
    Form::setUpRowTable(m_table, 8);
    m_table->setEditTriggers(editTriggers);
    const QFontMetrics metrics(font());
    QHeaderView *header = m_table->horizontalHeader();
    for (const auto &[column, widest] : {std::pair{int(From), QStringLiteral("00.00.00000")},
                                         std::pair{int(Day), QStringLiteral("0,000000")},
                                         std::pair{int(Night), QStringLiteral("0,000000")},
                                         std::pair{int(Currency), QStringLiteral("Валута")}}) {
        header->resizeSection(column, std::max(metrics.horizontalAdvance(widest),
                                               metrics.horizontalAdvance(m_table->horizontalHeaderItem(column)->text()))
                                          + 28);
    }
    header->setStretchLastSection(true);
    connect(m_table, &QTableWidget::itemChanged, this, &PriceListWindow::itemChanged);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblSastoyanie"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setAccessibleName(QStringLiteral("Състояние на файла с цените"));

    const auto button = [this](const QString &text, const char *name, const QString &accessible) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(accessible);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *add = m_add
        = button(QStringLiteral("Добави"), "cmdDobavi", QStringLiteral("Добави ред с днешна дата"));
    QPushButton *remove = m_remove
        = button(QStringLiteral("Изтрий"), "cmdIztrii", QStringLiteral("Изтрий избраните редове"));
    QPushButton *save = button(QStringLiteral("Запиши"), "cmdZapishi", QStringLiteral("Запиши цените"));
    m_unrecognised = button(QStringLiteral("Неразпознати редове..."), "cmdNerazpoznati",
                            QStringLiteral("Неразпознати редове"));
    connect(add, &QPushButton::clicked, this, &PriceListWindow::addRow);
    connect(remove, &QPushButton::clicked, this, &PriceListWindow::removeSelectedRows);
    connect(save, &QPushButton::clicked, this, &PriceListWindow::store);
    connect(m_unrecognised, &QPushButton::clicked, this, &PriceListWindow::showUnrecognised);
    m_storing = new StoreRetry(save, [this](const PriceListDocument::StoreResult &result) { storeFinished(result); });
    connect(m_storing, &StoreRetry::waitingChanged, this, &PriceListWindow::lockEditing);

    auto *note = new QLabel(QStringLiteral("Цените са за 1 кВтч с ДДС, в лева за ред от преди 01.01.2026 и в евро от "
                                           "тази дата нататък. Датата е във вида ДД.ММ.ГГГГ."),
                            this);
    note->setObjectName(QStringLiteral("lblPoyasnenie"));
    note->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(m_unrecognised);
    buttons->addWidget(save);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    setTabOrder(m_table, add);
    setTabOrder(add, remove);
    setTabOrder(remove, m_unrecognised);
    setTabOrder(m_unrecognised, save);
}

QString PriceListWindow::priceText(Decimal price) const
{
    return price.toString(NumericText::userLocale().decimalPoint().at(0));
}

void PriceListWindow::showList()
{
    m_filling = true;
    const QList<PriceRow> &rows = m_document.list().rows;
    m_table->setRowCount(0);
    m_table->setRowCount(int(rows.size()));
    // Newest first; the file keeps them oldest first.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PriceRow &row = rows[rows.size() - 1 - i];
        m_filling = true;
        insertRow(int(i), row.from, priceText(row.price(Zone::Day).value_or(Decimal())),
                  priceText(row.price(Zone::Night).value_or(Decimal())), row.note());
    }
    m_filling = false;
    m_modified = false;
    if (m_table->rowCount() > 0)
        m_table->setCurrentCell(0, Day);
    showStatus();
}

void PriceListWindow::insertRow(int at, QDate from, const QString &day, const QString &night, const QString &note)
{
    const bool filling = m_filling;
    m_filling = true;
    if (at >= m_table->rowCount())
        m_table->insertRow(at);
    const auto item = [](const QString &text, bool editable) {
        auto *cell = new QTableWidgetItem(text);
        if (!editable)
            cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        return cell;
    };
    m_table->setItem(at, From, item(InvoiceMessages::dateText(from), true));
    m_table->setItem(at, Day, item(day, true));
    m_table->setItem(at, Night, item(night, true));
    m_table->setItem(at, Currency, item(from.isValid() ? CurrencySign::of(Money::currencyOn(from)) : QString(),
                                        false));
    QTableWidgetItem *noteCell = item(QString(), true);
    m_table->setItem(at, Note, noteCell);
    setNote(noteCell, note);
    for (const int column : {int(Day), int(Night)})
        m_table->item(at, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_filling = filling;
}

void PriceListWindow::setNote(QTableWidgetItem *item, const QString &note)
{
    const bool filling = m_filling;
    m_filling = true;
    item->setData(noteRole, note);
    item->setText(shownNote(note));
    item->setToolTip(noteTooltip(note));
    m_filling = filling;
}

void PriceListWindow::editLongNote(int row)
{
    QTableWidgetItem *item = m_table->item(row, Note);
    if (!item)
        return;
    const std::optional<QString> note = askNote(this, item->data(noteRole).toString());
    m_table->setFocus();
    if (!note || *note == item->data(noteRole).toString())
        return;
    setNote(item, *note);
    m_modified = true;
    showStatus();
}

void PriceListWindow::itemChanged(QTableWidgetItem *item)
{
    if (m_filling)
        return;
    m_modified = true;
    if (item->column() == Note) {
        // Typed into the cell: the whole note is the text typed.
        setNote(item, item->text());
        return;
    }
    if (item->column() != From)
        return;
    // The currency follows the date as typed.
    const QDate from = typedDate(item->text());
    QTableWidgetItem *currency = m_table->item(item->row(), Currency);
    if (!currency)
        return;
    m_filling = true;
    currency->setText(from.isValid() ? CurrencySign::of(Money::currencyOn(from)) : QString());
    m_filling = false;
}

QList<TypedRow> PriceListWindow::typedRows() const
{
    QList<TypedRow> typed;
    typed.reserve(m_table->rowCount());
    const auto text = [this](int row, int column) {
        const QTableWidgetItem *cell = m_table->item(row, column);
        return cell ? cell->text() : QString();
    };
    const auto note = [this](int row) {
        const QTableWidgetItem *cell = m_table->item(row, Note);
        return cell ? cell->data(noteRole).toString() : QString();
    };
    for (int row = 0; row < m_table->rowCount(); ++row)
        typed.append({typedDate(text(row, From)), {{QString(), text(row, Day), text(row, Night), note(row)}}, true});
    return typed;
}

void PriceListWindow::addRow()
{
    const QDate today = QDate::currentDate();
    // The newest row of the table as it stands, as far as its prices can be read.
    const QList<TypedRow> typed = typedRows();
    const TypedRow *newest = nullptr;
    for (const TypedRow &row : typed) {
        if (row.from.isValid() && (!newest || row.from > newest->from))
            newest = &row;
    }
    QString day;
    QString night;
    if (newest) {
        const std::optional<Decimal> dayPrice = Decimal::parse(newest->components.value(0).day);
        const std::optional<Decimal> nightPrice = Decimal::parse(newest->components.value(0).night);
        if (dayPrice && nightPrice) {
            if (const std::optional<PriceRow> carried
                = carriedForward(PriceRow::oneLine(newest->from, *dayPrice, *nightPrice), today)) {
                day = priceText(carried->components.constFirst().day);
                night = priceText(carried->components.constFirst().night);
            }
        }
    }
    m_table->insertRow(0);
    insertRow(0, today, day, night, QString());
    m_modified = true;
    m_table->clearSelection();
    m_table->setCurrentCell(0, Day);
    m_table->setFocus();
    showStatus();
}

void PriceListWindow::removeSelectedRows()
{
    QList<int> rows;
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows << index.row();
    if (rows.isEmpty())
        return;
    const QString question = rows.size() == 1 ? QStringLiteral("Да бъде ли изтрит избраният ред?")
                                              : QStringLiteral("Да бъдат ли изтрити избраните %1 реда?").arg(rows.size());
    if (!Form::askYesNo(this, caption, question))
        return;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows)
        m_table->removeRow(row);
    m_modified = true;
    showStatus();
}

bool PriceListWindow::store()
{
    if (m_storing->isWaiting())
        return false;
    const TypedRows read = readTypedRows(typedRows());
    if (!read.problems.isEmpty()) {
        QStringList lines;
        for (const RowProblem &problem : read.problems.mid(0, 10))
            lines << InvoiceMessages::rowProblem(problem);
        if (read.problems.size() > 10)
            lines << QStringLiteral("… и още %1.").arg(read.problems.size() - 10);
        Form::showMessage(this, caption, QStringLiteral("Цените не са записани.\n") + lines.join(u'\n'),
                          Form::Icon::Error);
        const RowProblem &first = read.problems.constFirst();
        const int column = first.cause == RowCause::PriceNotANumber || first.cause == RowCause::PriceBelowZero
                               ? (first.zone == Zone::Day ? Day : Night)
                               : From;
        m_table->setCurrentCell(int(first.row), column);
        m_table->setFocus();
        return false;
    }
    const std::optional<PriceListDocument::StoreResult> result = m_storing->start(
        m_document.lockTimeout(), [this, rows = read.rows] { return m_document.tryStore(rows); });
    return result && storeFinished(*result);
}

bool PriceListWindow::storeFinished(const PriceListDocument::StoreResult &result)
{
    if (!result.ok) {
        Form::showMessage(this, caption, InvoiceMessages::priceListNotStored(m_document.filePath(), result),
                          Form::Icon::Error);
        return false;
    }
    if (result.backedUp) {
        const QString told = result.changedMeanwhile
                                 ? InvoiceMessages::priceListMerged(result.backupPath, m_document.othersKept())
                             : result.recoded ? InvoiceMessages::priceListRecoded(result.backupPath)
                                              : InvoiceMessages::priceListBackedUp(result.backupPath);
        Form::showMessage(this, caption, told, Form::Icon::Information);
    }
    showList();
    emit stored();
    return true;
}

void PriceListWindow::lockEditing(bool locked)
{
    // The rows being stored are the ones shown: nothing is typed, added or removed meanwhile.
    m_table->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : editTriggers);
    m_add->setEnabled(!locked);
    m_remove->setEnabled(!locked);
}

void PriceListWindow::showStatus()
{
    if (m_document.unreadable().failed()) {
        m_status->setText(InvoiceMessages::priceListUnreadable(m_document.filePath(), m_document.unreadable()));
        m_unrecognised->setEnabled(false);
        return;
    }
    const qsizetype unrecognised = m_document.list().unrecognised().size();
    QString status = QStringLiteral("Редове: %1.").arg(m_table->rowCount());
    if (unrecognised > 0)
        status += QStringLiteral(" Неразпознати редове във файла: %1 (остават във файла при записване).").arg(unrecognised);
    if (!m_document.list().superseded.isEmpty())
        status += u' ' + InvoiceMessages::supersededRows(m_document.list().superseded.size());
    if (m_document.list().readAsCp1251)
        status += QStringLiteral(" Редове от файла са прочетени в кодировка Windows-1251 и ще бъдат записани в UTF-8.");
    if (m_modified)
        status += QStringLiteral(" Има незаписани промени.");
    m_status->setText(status);
    m_unrecognised->setEnabled(unrecognised > 0);
}

void PriceListWindow::showUnrecognised()
{
    QString lines;
    for (const KeptLine &line : m_document.list().unrecognised())
        lines += QStringLiteral("ред %1: %2\n").arg(line.line).arg(line.text);
    lines.chop(1);

    Form::showLines(this, QStringLiteral("Неразпознати редове"),
                    QStringLiteral("Тези редове на файла с цените не са разпознати като цени и не се "
                                   "използват. При записване остават във файла, преди цените."),
                    lines);
}

void PriceListWindow::closeEvent(QCloseEvent *event)
{
    if (m_modified
        && !Form::askYesNo(this, caption,
                           QStringLiteral("Промените в цените не са записани. Да се затвори ли прозорецът без тях?"))) {
        event->ignore();
        return;
    }
    event->accept();
}
