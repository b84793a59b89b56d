/*
 * Builds the price list window, loads the document into the period model and keeps the component
 * table, buttons and status line in step with it. Moving the current period row makes
 * showComponents point the component model at that period. Edits reported by the period model mark
 * the window modified. store checks the typed rows with readTypedRows and hands the write to
 * KeptListEditor: its lockChanged signal freezes editing while a store waits, and its stored
 * signal reloads the list. A refused store moves the cursor to the cell of the first problem.
 */
#include "invoice/ui/pricelistwindow.h"

#include "core/numerictext.h"
#include "invoice/ui/invoicemessages.h"
#include "invoice/ui/pricelistdialogs.h"
#include "invoice/ui/pricelistviews.h"
#include "widgets/commandbutton.h"
#include "widgets/messageboxes.h"
#include "widgets/keptlisteditor.h"
#include "widgets/rowtable.h"
#include "widgets/windowframe.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

using namespace Invoice;
using Money::Zone;

namespace {

const QString caption = QStringLiteral("Цени на тока");

// Each column wide enough for its header and the widest text it holds.
void fitColumns(QTableView *table, std::initializer_list<std::pair<int, QString>> widest)
{
    // Example: a sample text 60 pixels wide under a 70-pixel header gives a section of 98, the 28
    // being room for margins.
    const QFontMetrics metrics(table->font());
    for (const auto &[column, text] : widest) {
        const QString header = table->model()->headerData(column, Qt::Horizontal).toString();
        table->horizontalHeader()->resizeSection(
            column, std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(header)) + 28);
    }
}

// The rows selected in the table, or the current one if asked and none is.
QList<int> selectedRows(const QTableView *table, bool orCurrent)
{
    QList<int> rows;
    const QModelIndexList selected = table->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows << index.row();
    // The current row counts only when nothing is selected, so a selection always wins over the
    // cursor.
    if (rows.isEmpty() && orCurrent && table->currentIndex().isValid())
        rows << table->currentIndex().row();
    return rows;
}

} // namespace

PriceListWindow::PriceListWindow(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_document(path)
{
    Form::setUpWindow(this, QStringLiteral("Ceni"), caption, true);
    Form::closeOnEscape(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // build must come before load and showList: they fill the models and the status line that
    // build creates.
    build();
    m_document.load();
    showList();
    resize(760, 580);
    m_table->setFocus();
}

PriceListWindow::~PriceListWindow()
{
    // The models and the selection model are children destroyed by QWidget's destructor, after
    // m_document and the other members are already gone, so their signals are cut here first.
    disconnect(m_periods, nullptr, this, nullptr);
    disconnect(m_components, nullptr, this, nullptr);
    disconnect(m_table->selectionModel(), nullptr, this, nullptr);
}

void PriceListWindow::build()
{
    buildTables();
    buildButtons();
    // m_editor is created in buildButtons, so the status line can only be asked for after that
    // call.
    m_status = m_editor->statusLine(QStringLiteral("Състояние на файла с цените"));
    auto *note = new QLabel(QStringLiteral("Цените са за 1 кВтч, с или без ДДС според колоната „ДДС“, както ги "
                                           "отпечатва доставчикът; в лева за ред от преди 01.01.2026 и в евро от тази "
                                           "дата нататък. Датата е във вида ДД.ММ.ГГГГ."),
                            this);
    note->setObjectName(QStringLiteral("lblPoyasnenie"));
    note->setWordWrap(true);

    auto *componentButtons = new QVBoxLayout;
    componentButtons->addWidget(m_addComponent);
    componentButtons->addWidget(m_removeComponent);
    componentButtons->addStretch(1);
    auto *components = new QHBoxLayout;
    components->addWidget(m_componentTable, 1);
    components->addLayout(componentButtons);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addWidget(m_regulated);
    buttons->addStretch(1);
    buttons->addWidget(m_unrecognised);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_table, 3);
    layout->addLayout(components, 2);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    // Focus goes from the tables to the component buttons, then to the row buttons, in the order
    // they are laid out.
    setTabOrder(m_table, m_componentTable);
    setTabOrder(m_componentTable, m_addComponent);
    setTabOrder(m_addComponent, m_removeComponent);
    setTabOrder(m_removeComponent, m_add);
    setTabOrder(m_add, m_remove);
    setTabOrder(m_remove, m_regulated);
    setTabOrder(m_regulated, m_unrecognised);
    setTabOrder(m_unrecognised, m_save);
}

void PriceListWindow::buildTables()
{
    m_periods = new PricePeriodModel(this);
    // The component model reads and edits the periods through the period model, so it is created
    // second.
    m_components = new PriceComponentModel(m_periods, this);

    // The table only reports which row's note is long; the dialog and the write back belong to
    // editLongNote.
    m_table = new PeriodTable(this, [this](int row) { editLongNote(row); });
    m_table->setObjectName(QStringLiteral("tblCeni"));
    m_table->setAccessibleName(QStringLiteral("Таблица на цените"));
    m_table->setModel(m_periods);
    Form::setUpRowTable(m_table, 8);
    m_table->setEditTriggers(PeriodTable::typingTriggers);
    // Vat here is PricePeriodModel::Vat, brought in by the class's using enum.
    m_table->setItemDelegateForColumn(Vat, new VatDelegate(m_table));
    // Each pair gives a sample text standing for the widest value the column is expected to hold.
    fitColumns(m_table, {{int(From), QStringLiteral("00.00.00000")},
                         {int(Day), QStringLiteral("0,000000")},
                         {int(Night), QStringLiteral("0,000000")},
                         {int(Vat), PricePeriodModel::vatText(false) + QStringLiteral("00")}, // and the list's arrow
                         {int(Currency), QStringLiteral("Валута")}});
    m_table->horizontalHeader()->setStretchLastSection(true);
    // The current row, not the selection, drives the component table, so arrows or Tab into
    // another period switch its components.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PriceListWindow::showComponents);

    m_componentTable = new QTableView(this);
    m_componentTable->setObjectName(QStringLiteral("tblKomponenti"));
    m_componentTable->setAccessibleName(QStringLiteral("Компоненти на избрания период"));
    m_componentTable->setModel(m_components);
    Form::setUpRowTable(m_componentTable, 8);
    m_componentTable->setEditTriggers(PeriodTable::typingTriggers);
    fitColumns(m_componentTable, {{int(ComponentDay), QStringLiteral("0,000000")},
                                  {int(ComponentNight), QStringLiteral("0,000000")}});
    m_componentTable->horizontalHeader()->setSectionResizeMode(ComponentName, QHeaderView::Stretch);

    connect(m_periods, &PricePeriodModel::edited, this, &PriceListWindow::edited);
    // Inserting, removing or resetting components can change whether a component can be removed.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(m_components, signal, this, &PriceListWindow::enableComponentButtons);
    connect(m_components, &QAbstractItemModel::modelReset, this, &PriceListWindow::enableComponentButtons);
}

void PriceListWindow::buildButtons()
{
    const auto button = [this](const QString &text, const char *name, const QString &accessible) {
        return Form::commandButton(this, text, name, accessible);
    };
    m_add = button(QStringLiteral("Добави"), "cmdDobavi", QStringLiteral("Добави ред с днешна дата"));
    m_remove = button(QStringLiteral("Изтрий"), "cmdIztrii", QStringLiteral("Изтрий избраните редове"));
    m_regulated = button(QStringLiteral("Регулирани цени..."), "cmdRegulirani",
                         QStringLiteral("Добави регулираните цени на района"));
    m_save = button(QStringLiteral("Запиши"), "cmdZapishi", QStringLiteral("Запиши цените"));
    m_addComponent = button(QStringLiteral("Добави компонент"), "cmdDobaviKomponent",
                            QStringLiteral("Добави компонент към избрания период"));
    m_removeComponent = button(QStringLiteral("Изтрий компонент"), "cmdIztriiKomponent",
                               QStringLiteral("Изтрий избраните компоненти"));
    connect(m_add, &QPushButton::clicked, this, &PriceListWindow::addRow);
    connect(m_remove, &QPushButton::clicked, this, &PriceListWindow::removeSelectedRows);
    connect(m_regulated, &QPushButton::clicked, this, &PriceListWindow::addRegulated);
    connect(m_save, &QPushButton::clicked, this, &PriceListWindow::store);
    connect(m_addComponent, &QPushButton::clicked, this, &PriceListWindow::addComponent);
    connect(m_removeComponent, &QPushButton::clicked, this, &PriceListWindow::removeSelectedComponents);

    // Captured by value in notStored, so the message never reads through the window.
    const QString &path = m_document.filePath();
    m_editor = new KeptListEditor(
        this, m_save, caption,
        {.notStored = [path](const auto &result) { return InvoiceMessages::priceListNotStored(path, result); },
         .merged =
             [this](const auto &result) {
                 // The kept and replaced counts are read from the document when the message is
                 // built, after the store.
                 return InvoiceMessages::priceListMerged(result.backupPath, m_document.othersKept(),
                                                         m_document.othersReplaced());
             },
         .recoded = InvoiceMessages::priceListRecoded,
         .reformatted = InvoiceMessages::priceListReformatted,
         .supersededDropped = InvoiceMessages::priceListSupersededDropped});
    m_unrecognised = m_editor->unrecognisedButton(
        QStringLiteral("Тези редове на файла с цените не са разпознати като цени и не се "
                       "използват. При записване остават във файла, преди цените."),
        [this] { return m_document.list().unrecognised(); });
    connect(m_editor, &KeptListEditor::lockChanged, this, &PriceListWindow::lockEditing);
    // After a write the list is reloaded from the document, which also clears the modified flag.
    connect(m_editor, &KeptListEditor::stored, this, [this] {
        showList();
        emit stored();
    });
}

void PriceListWindow::showList()
{
    m_periods->load(m_document.list().rows);
    // Loading emits no edited, so the flag is cleared here.
    m_modified = false;
    // The date, which every period has typed, rather than a sum never typed.
    if (m_periods->rowCount() > 0)
        m_table->setCurrentIndex(m_periods->index(0, From));
    // Called directly as well as from the selection signal, because setting the same current row
    // again emits no currentRowChanged.
    showComponents();
    showStatus();
}

void PriceListWindow::showComponents()
{
    // -1 when there is no current index, which show takes as no period.
    const int period = m_table->currentIndex().row();
    // Skips a period already shown, so the component cursor stays put.
    if (period == m_components->period())
        return;
    m_components->show(period);
    if (m_components->rowCount() > 0)
        m_componentTable->setCurrentIndex(m_components->index(0, ComponentName));
}

void PriceListWindow::enableComponentButtons()
{
    // Both buttons need a period shown and no store waiting; removing also needs at least one
    // component.
    const bool editable = m_components->period() >= 0 && !m_locked;
    m_addComponent->setEnabled(editable);
    m_removeComponent->setEnabled(editable && m_components->rowCount() > 0);
}

void PriceListWindow::editLongNote(int row)
{
    const QModelIndex note = m_periods->index(row, Note);
    // The edit role gives the whole note, not the shortened display text, so the dialog starts
    // from the full text.
    const std::optional<QString> typed = askNote(this, note.data(Qt::EditRole).toString());
    m_table->setFocus();
    // Without a value nothing is written and the note stays as it was.
    if (typed)
        m_periods->setData(note, *typed);
}

void PriceListWindow::edited()
{
    m_modified = true;
    showStatus();
}

void PriceListWindow::addComponent()
{
    if (m_components->period() < 0)
        return;
    m_components->addComponent();
    m_componentTable->clearSelection();
    // The new component is the last row, so the cursor goes there with nothing else selected.
    m_componentTable->setCurrentIndex(m_components->index(m_components->rowCount() - 1, ComponentName));
    m_componentTable->setFocus();
}

void PriceListWindow::removeSelectedComponents()
{
    // With no selection the current component alone is removed.
    const QList<int> rows = selectedRows(m_componentTable, true);
    if (m_components->period() < 0 || rows.isEmpty())
        return;
    m_components->removeComponents(rows);
    m_componentTable->setFocus();
}

void PriceListWindow::addRow()
{
    // addPeriod returns the row where the period was placed, which need not be 0.
    const int row = m_periods->addPeriod(QDate::currentDate());
    m_table->clearSelection();
    // The new period's date is typed first, over today's, in the editor opened for it; its
    // prices are its components' below.
    m_table->setCurrentIndex(m_periods->index(row, From));
    m_table->setFocus();
    // The public overload kept by using: it reaches PeriodTable::edit with AllEditTriggers and
    // opens the date editor at once.
    m_table->edit(m_periods->index(row, From));
}

void PriceListWindow::addRegulated()
{
    const std::optional<Area> area = askRegulatedArea(this);
    if (!area)
        return;
    QList<QDate> held;
    // Dates come from the rows as typed, so unsaved added or changed periods count as held.
    for (const TypedRow &row : m_periods->periods().typedRows())
        held << row.from;
    const RegulatedTaking taking = takeRegulated(*area, held, QDate::currentDate());
    // addRead places each period by date and returns its row; the cursor ends on the last one
    // added.
    for (const PriceRow &row : taking.added)
        m_table->setCurrentIndex(m_periods->index(m_periods->addRead(row), From));
    // showStatus rewrites the status line first, so the summary of what was taken can be put in
    // front of it.
    showStatus();
    m_status->setText(InvoiceMessages::regulatedTaken(taking) + u' ' + m_status->text());
    m_table->setFocus();
}

void PriceListWindow::removeSelectedRows()
{
    QList<int> rows;
    // Unlike components, periods are removed only when selected; a current row alone removes
    // nothing.
    const QModelIndexList selected = m_table->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows << index.row();
    if (rows.isEmpty())
        return;
    const QString question = rows.size() == 1 ? QStringLiteral("Да бъде ли изтрит избраният ред?")
                                              : QStringLiteral("Да бъдат ли изтрити избраните %1 реда?").arg(rows.size());
    // No is the default answer, so Enter keeps the rows.
    if (!Form::askYesNo(this, caption, question, Form::Answer::No))
        return;
    m_periods->removePeriods(rows);
}

bool PriceListWindow::store()
{
    // While a store waits for the lock, another press stores nothing and returns false.
    if (m_editor->isWaiting())
        return false;
    // The typed rows are checked before any write; one problem refuses the whole store.
    const TypedRows read = readTypedRows(m_periods->periods().typedRows());
    if (!read.problems.isEmpty()) {
        showRefusal(read);
        return false;
    }
    // The checked rows are copied into the lambda, so a store that runs later from the event loop
    // writes the rows checked now.
    return m_editor->store(m_document.lockTimeout(), [this, rows = read.rows] { return m_document.tryStore(rows); });
}

void PriceListWindow::showRefusal(const TypedRows &read)
{
    // A one-line period's price problems name no component: its row names it.
    Form::showProblems(this, caption, QStringLiteral("Цените не са записани."), read.problems.size(),
                       [&read](qsizetype i) { return InvoiceMessages::rowProblem(read.problems[i]); });

    // The cursor goes to the refused cell, the period's component among its components.
    const RefusedPlace place = m_periods->periods().refusedPlace(read.problems.constFirst());
    const int row = int(place.period);
    // Day and Night are adjacent in both tables, so the zone adds 0 or 1 to the Day column, e.g.
    // Night is Day + 1.
    const int zoneColumn = place.zone == Zone::Day ? 0 : 1;
    if (!place.inComponents) {
        // A one-line period's problem is shown in its own row: the price cell of the zone, or the
        // date when no price is at fault.
        m_table->setCurrentIndex(m_periods->index(row, place.price ? Day + zoneColumn : From));
        m_table->setFocus();
        return;
    }
    // Setting the period row first makes showComponents show that period's components, so the
    // component index below refers to them.
    m_table->setCurrentIndex(m_periods->index(row, From));
    // A negative component leaves the component cursor where it is; focus still moves to the
    // component table.
    if (place.component >= 0) {
        m_componentTable->setCurrentIndex(m_components->index(
            int(place.component), place.price ? ComponentDay + zoneColumn : ComponentName));
    }
    m_componentTable->setFocus();
}

void PriceListWindow::lockEditing(bool locked)
{
    // The rows being stored are the ones shown: nothing is typed, added or removed meanwhile.
    m_locked = locked;
    const QAbstractItemView::EditTriggers triggers = locked ? QAbstractItemView::NoEditTriggers
                                                            : PeriodTable::typingTriggers;
    // Both tables lose their typing triggers, which also stops PeriodTable opening the note
    // dialog.
    m_table->setEditTriggers(triggers);
    m_componentTable->setEditTriggers(triggers);
    m_add->setEnabled(!locked);
    m_remove->setEnabled(!locked);
    m_regulated->setEnabled(!locked);
    // enableComponentButtons reads m_locked, so it is set before this call.
    enableComponentButtons();
}

void PriceListWindow::showStatus()
{
    // When the file could not be read, its message replaces the whole status and no counts are
    // shown.
    if (m_document.unreadable().failed()) {
        m_editor->showUnreadable(InvoiceMessages::priceListUnreadable(m_document.filePath(), m_document.unreadable()));
        return;
    }
    const PriceList &list = m_document.list();
    const QString superseded = list.superseded.isEmpty() ? QString()
                                                         : InvoiceMessages::supersededRows(list.superseded.size());
    // The row count comes from the model, so it includes periods added but not yet stored.
    m_editor->showStatus(QStringLiteral("Редове: %1.").arg(m_periods->rowCount()),
                         {.unrecognised = list.unrecognised().size(),
                          .superseded = superseded,
                          .readAsCp1251 = list.readAsCp1251},
                         m_modified);
}

void PriceListWindow::closeEvent(QCloseEvent *event)
{
    // Only m_modified decides whether the user is asked before closing.
    if (m_editor->mayCloseDiscarding(
            m_modified, QStringLiteral("Промените в цените не са записани. Да се затвори ли прозорецът без тях?")))
        event->accept();
    else
        event->ignore();
}
