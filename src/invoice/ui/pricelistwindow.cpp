#include "invoice/ui/pricelistwindow.h"

#include "core/numerictext.h"
#include "invoice/ui/invoicemessages.h"
#include "invoice/ui/pricelistdialogs.h"
#include "widgets/commandbutton.h"
#include "widgets/currencysign.h"
#include "widgets/messageboxes.h"
#include "widgets/rowtable.h"
#include "widgets/storeretry.h"
#include "widgets/windowframe.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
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

const QString withVatText = QStringLiteral("с ДДС");
const QString withoutVatText = QStringLiteral("без ДДС");
// The component of a new period when there is none to carry forward.
const QString energyComponent = QStringLiteral("Електрическа енергия");

// A period's date cell holds the key of its components.
constexpr int periodKeyRole = Qt::UserRole;

// A period whose prices are typed in the period table: one component without a name.
bool typedInPlace(const QList<TypedComponent> &components)
{
    return components.size() == 1 && components.constFirst().name.trimmed().isEmpty();
}

// The sum of the components' prices as typed; none while one of them is no price, or without
// components.
std::optional<Decimal> typedSum(const QList<TypedComponent> &components, Zone zone)
{
    if (components.isEmpty())
        return std::nullopt;
    std::optional<Decimal> sum = Decimal();
    for (const TypedComponent &component : components) {
        const std::optional<Decimal> price = Decimal::parse(zone == Zone::Day ? component.day : component.night);
        if (!price)
            return std::nullopt;
        sum = sum->plus(*price);
        if (!sum)
            return std::nullopt;
    }
    return sum;
}

// "с ДДС" or "без ДДС", chosen from a list.
class VatDelegate : public Form::RowDelegate
{
public:
    using Form::RowDelegate::RowDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *box = new QComboBox(parent);
        box->addItems({withVatText, withoutVatText});
        box->setAccessibleName(QStringLiteral("ДДС"));
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentIndex(index.data().toString() == withVatText ? 0 : 1);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        model->setData(index, static_cast<QComboBox *>(editor)->currentText());
    }
};

// A note cell holds the whole note under this role and shows it on one line, cut short when it
// is long: laying out and eliding a note of a megabyte at every paint would hold the window up.
constexpr int noteRole = Qt::UserRole + 1;
// The longest note shown whole and edited in its cell; a longer one is edited in a dialog.
constexpr qsizetype shortNote = 200;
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
    Form::closeOnEscape(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    build();
    m_document.load();
    showList();
    resize(760, 580);
    m_table->setFocus();
}

PriceListWindow::~PriceListWindow()
{
    disconnect(m_table, nullptr, this, nullptr);
    disconnect(m_componentTable, nullptr, this, nullptr);
}

namespace {

// Each column wide enough for its header and the widest text it holds.
void fitColumns(QTableWidget *table, std::initializer_list<std::pair<int, QString>> widest)
{
    const QFontMetrics metrics(table->font());
    for (const auto &[column, text] : widest) {
        table->horizontalHeader()->resizeSection(
            column, std::max(metrics.horizontalAdvance(text),
                             metrics.horizontalAdvance(table->horizontalHeaderItem(column)->text()))
                        + 28);
    }
}

} // namespace

void PriceListWindow::build()
{
    buildTables();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblSastoyanie"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setAccessibleName(QStringLiteral("Състояние на файла с цените"));
    auto *note = new QLabel(QStringLiteral("Цените са за 1 кВтч, с или без ДДС според колоната „ДДС“, както ги "
                                           "отпечатва доставчикът; в лева за ред от преди 01.01.2026 и в евро от тази "
                                           "дата нататък. Датата е във вида ДД.ММ.ГГГГ."),
                            this);
    note->setObjectName(QStringLiteral("lblPoyasnenie"));
    note->setWordWrap(true);
    buildButtons();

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
    m_table = new PriceTable(this, [this](int row) { editLongNote(row); });
    m_table->setObjectName(QStringLiteral("tblCeni"));
    m_table->setAccessibleName(QStringLiteral("Таблица на цените"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("В сила от"), QStringLiteral("Дневна"), QStringLiteral("Нощна"),
                                        QStringLiteral("ДДС"), QStringLiteral("Валута"), QStringLiteral("Бележка")});
    Form::setUpRowTable(m_table, 8);
    m_table->setEditTriggers(editTriggers);
    m_table->setItemDelegateForColumn(Vat, new VatDelegate(m_table));
    fitColumns(m_table, {{int(From), QStringLiteral("00.00.00000")},
                         {int(Day), QStringLiteral("0,000000")},
                         {int(Night), QStringLiteral("0,000000")},
                         {int(Vat), withoutVatText + QStringLiteral("00")}, // and the list's arrow
                         {int(Currency), QStringLiteral("Валута")}});
    m_table->horizontalHeader()->setStretchLastSection(true);
    connect(m_table, &QTableWidget::itemChanged, this, &PriceListWindow::itemChanged);
    connect(m_table, &QTableWidget::currentCellChanged, this, &PriceListWindow::showComponents);

    m_componentTable = new QTableWidget(0, ComponentColumnCount, this);
    m_componentTable->setObjectName(QStringLiteral("tblKomponenti"));
    m_componentTable->setAccessibleName(QStringLiteral("Компоненти на избрания период"));
    m_componentTable->setHorizontalHeaderLabels(
        {QStringLiteral("Компонент"), QStringLiteral("Дневна"), QStringLiteral("Нощна")});
    Form::setUpRowTable(m_componentTable, 8);
    m_componentTable->setEditTriggers(editTriggers);
    fitColumns(m_componentTable, {{int(ComponentDay), QStringLiteral("0,000000")},
                                  {int(ComponentNight), QStringLiteral("0,000000")}});
    m_componentTable->horizontalHeader()->setSectionResizeMode(ComponentName, QHeaderView::Stretch);
    connect(m_componentTable, &QTableWidget::itemChanged, this, &PriceListWindow::componentChanged);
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
    m_unrecognised = button(QStringLiteral("Неразпознати редове..."), "cmdNerazpoznati",
                            QStringLiteral("Неразпознати редове"));
    m_addComponent = button(QStringLiteral("Добави компонент"), "cmdDobaviKomponent",
                            QStringLiteral("Добави компонент към избрания период"));
    m_removeComponent = button(QStringLiteral("Изтрий компонент"), "cmdIztriiKomponent",
                               QStringLiteral("Изтрий избраните компоненти"));
    connect(m_add, &QPushButton::clicked, this, &PriceListWindow::addRow);
    connect(m_remove, &QPushButton::clicked, this, &PriceListWindow::removeSelectedRows);
    connect(m_regulated, &QPushButton::clicked, this, &PriceListWindow::addRegulated);
    connect(m_save, &QPushButton::clicked, this, &PriceListWindow::store);
    connect(m_unrecognised, &QPushButton::clicked, this, &PriceListWindow::showUnrecognised);
    connect(m_addComponent, &QPushButton::clicked, this, &PriceListWindow::addComponent);
    connect(m_removeComponent, &QPushButton::clicked, this, &PriceListWindow::removeSelectedComponents);
    m_storing = new StoreRetry(m_save, [this](const PriceListDocument::StoreResult &result) { storeFinished(result); });
    connect(m_storing, &StoreRetry::waitingChanged, this, &PriceListWindow::lockEditing);
}

QString PriceListWindow::priceText(Decimal price) const
{
    return price.toString(NumericText::userLocale().decimalPoint().at(0));
}

QList<TypedComponent> PriceListWindow::typedComponents(const PriceRow &row) const
{
    QList<TypedComponent> components;
    for (const PriceComponent &component : row.components)
        components.append({component.name, priceText(component.day), priceText(component.night), component.note});
    return components;
}

void PriceListWindow::showList()
{
    m_filling = true;
    const QList<PriceRow> &rows = m_document.list().rows;
    m_table->setRowCount(0);
    m_components.clear();
    m_shownKey = -1;
    m_table->setRowCount(int(rows.size()));
    // Newest first; the file keeps them oldest first.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const PriceRow &row = rows[rows.size() - 1 - i];
        insertRow(int(i), row.from, typedComponents(row), row.withVat, row.note());
    }
    m_filling = false;
    m_modified = false;
    if (m_table->rowCount() > 0)
        m_table->setCurrentCell(0, Day);
    showComponents();
    showStatus();
}

void PriceListWindow::insertRow(int at, QDate from, const QList<TypedComponent> &components, bool withVat,
                                const QString &note)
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
    const int key = m_nextKey++;
    m_components.insert(key, components);
    QTableWidgetItem *date = item(InvoiceMessages::dateText(from), true);
    date->setData(periodKeyRole, key);
    m_table->setItem(at, From, date);
    m_table->setItem(at, Day, item(QString(), true));
    m_table->setItem(at, Night, item(QString(), true));
    m_table->setItem(at, Vat, item(withVat ? withVatText : withoutVatText, true));
    m_table->setItem(at, Currency, item(from.isValid() ? CurrencySign::of(Money::currencyOn(from)) : QString(),
                                        false));
    QTableWidgetItem *noteCell = item(QString(), true);
    m_table->setItem(at, Note, noteCell);
    setNote(noteCell, note);
    for (const int column : {int(Day), int(Night)})
        m_table->item(at, column)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showSums(at);
    m_filling = filling;
}

int PriceListWindow::periodKey(int row) const
{
    const QTableWidgetItem *date = m_table->item(row, From);
    return date ? date->data(periodKeyRole).toInt() : -1;
}

int PriceListWindow::rowOfPeriod(int key) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (periodKey(row) == key)
            return row;
    }
    return -1;
}

void PriceListWindow::showSums(int row)
{
    const QList<TypedComponent> components = m_components.value(periodKey(row));
    const bool inPlace = typedInPlace(components);
    const bool filling = m_filling;
    m_filling = true;
    for (const Zone zone : {Zone::Day, Zone::Night}) {
        QTableWidgetItem *cell = m_table->item(row, zone == Zone::Day ? Day : Night);
        if (!cell)
            continue;
        QString text;
        if (inPlace) {
            text = zone == Zone::Day ? components.constFirst().day : components.constFirst().night;
        } else if (const std::optional<Decimal> sum = typedSum(components, zone)) {
            text = priceText(*sum);
        }
        cell->setText(text);
        cell->setFlags(inPlace ? cell->flags() | Qt::ItemIsEditable : cell->flags() & ~Qt::ItemIsEditable);
    }
    m_filling = filling;
}

void PriceListWindow::showComponents()
{
    const int key = m_table->currentRow() >= 0 ? periodKey(m_table->currentRow()) : -1;
    const bool sameRows = key == m_shownKey && m_componentTable->rowCount() == m_components.value(key).size();
    const int current = sameRows ? m_componentTable->currentRow() : 0;
    const int currentColumn = sameRows ? std::max(m_componentTable->currentColumn(), 0) : 0;
    m_shownKey = key;
    const bool filling = m_filling;
    m_filling = true;
    const QList<TypedComponent> components = m_components.value(key);
    m_componentTable->setRowCount(0);
    m_componentTable->setRowCount(int(components.size()));
    for (int row = 0; row < components.size(); ++row) {
        const TypedComponent &component = components[row];
        m_componentTable->setItem(row, ComponentName, new QTableWidgetItem(component.name));
        for (const auto &[column, text] : {std::pair{int(ComponentDay), component.day},
                                           std::pair{int(ComponentNight), component.night}}) {
            auto *cell = new QTableWidgetItem(text);
            cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_componentTable->setItem(row, column, cell);
        }
    }
    if (!components.isEmpty())
        m_componentTable->setCurrentCell(std::min(current, int(components.size()) - 1), currentColumn);
    m_filling = filling;
    const bool editable = key >= 0 && !m_locked;
    m_addComponent->setEnabled(editable);
    m_removeComponent->setEnabled(editable && !components.isEmpty());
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
    edited();
}

void PriceListWindow::edited()
{
    m_modified = true;
    showStatus();
}

void PriceListWindow::itemChanged(QTableWidgetItem *item)
{
    if (m_filling)
        return;
    m_modified = true;
    switch (item->column()) {
    case Note:
        // Typed into the cell: the whole note is the text typed.
        setNote(item, item->text());
        break;
    case Day:
    case Night: {
        // A one-line period's prices are its component's.
        QList<TypedComponent> &components = m_components[periodKey(item->row())];
        if (typedInPlace(components)) {
            (item->column() == Day ? components.first().day : components.first().night) = item->text();
            if (periodKey(item->row()) == m_shownKey)
                showComponents();
        }
        break;
    }
    case From: {
        // The currency follows the date as typed.
        const QDate from = typedDate(item->text());
        if (QTableWidgetItem *currency = m_table->item(item->row(), Currency)) {
            m_filling = true;
            currency->setText(from.isValid() ? CurrencySign::of(Money::currencyOn(from)) : QString());
            m_filling = false;
        }
        break;
    }
    default:
        break;
    }
    showStatus();
}

void PriceListWindow::componentChanged(QTableWidgetItem *item)
{
    if (m_filling || !m_components.contains(m_shownKey))
        return;
    QList<TypedComponent> &components = m_components[m_shownKey];
    if (item->row() >= components.size())
        return;
    TypedComponent &component = components[item->row()];
    (item->column() == ComponentName  ? component.name
     : item->column() == ComponentDay ? component.day
                                      : component.night)
        = item->text();
    const int row = rowOfPeriod(m_shownKey);
    if (row >= 0)
        showSums(row);
    edited();
}

void PriceListWindow::addComponent()
{
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    const int key = periodKey(row);
    m_components[key].append(TypedComponent{});
    showSums(row);
    showComponents();
    m_componentTable->clearSelection();
    m_componentTable->setCurrentCell(m_componentTable->rowCount() - 1, ComponentName);
    m_componentTable->setFocus();
    edited();
}

void PriceListWindow::removeSelectedComponents()
{
    const int row = m_table->currentRow();
    if (row < 0 || !m_components.contains(m_shownKey))
        return;
    QList<int> rows;
    const QModelIndexList selected = m_componentTable->selectionModel()->selectedRows();
    for (const QModelIndex &index : selected)
        rows << index.row();
    if (rows.isEmpty() && m_componentTable->currentRow() >= 0)
        rows << m_componentTable->currentRow();
    if (rows.isEmpty())
        return;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    QList<TypedComponent> &components = m_components[m_shownKey];
    for (const int at : rows)
        components.removeAt(at);
    // The period's note, shown in its row, is its first component's: with the first component
    // gone it stays the period's, and the next component's own note, unseen till now, joins it.
    QTableWidgetItem *note = m_table->item(row, Note);
    if (rows.constLast() == 0 && note && !components.isEmpty()) {
        const QString periodNote = note->data(noteRole).toString().trimmed();
        const QString own = components.constFirst().note.trimmed();
        if (!own.isEmpty() && own != periodNote)
            setNote(note, periodNote.isEmpty() ? own : periodNote + QStringLiteral("; ") + own);
    }
    showSums(row);
    showComponents();
    m_componentTable->setFocus();
    edited();
}

QList<TypedRow> PriceListWindow::typedRows() const
{
    QList<TypedRow> typed;
    typed.reserve(m_table->rowCount());
    const auto text = [this](int row, int column) {
        const QTableWidgetItem *cell = m_table->item(row, column);
        return cell ? cell->text() : QString();
    };
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QList<TypedComponent> components = m_components.value(periodKey(row));
        // The period's note is the first component's.
        if (!components.isEmpty()) {
            const QTableWidgetItem *note = m_table->item(row, Note);
            components.first().note = note ? note->data(noteRole).toString() : QString();
        }
        typed.append({typedDate(text(row, From)), components, text(row, Vat) == withVatText});
    }
    return typed;
}

void PriceListWindow::addRow()
{
    const QDate today = QDate::currentDate();
    // The newest period of the table as it stands, its prices carried forward as far as they
    // can be read, its components' names at least.
    const QList<TypedRow> typed = typedRows();
    const TypedRow *newest = nullptr;
    for (const TypedRow &row : typed) {
        if (row.from.isValid() && (!newest || row.from > newest->from))
            newest = &row;
    }
    QList<TypedComponent> components;
    bool withVat = false;
    if (newest && !newest->components.isEmpty()) {
        withVat = newest->withVat;
        PriceRow read;
        read.from = newest->from;
        read.withVat = newest->withVat;
        for (const TypedComponent &component : newest->components) {
            components.append({component.name.trimmed(), QString(), QString(), QString()});
            const std::optional<Decimal> day = Decimal::parse(component.day);
            const std::optional<Decimal> night = Decimal::parse(component.night);
            if (day && night)
                read.components.append({component.name.trimmed(), *day, *night, QString()});
        }
        if (read.components.size() == components.size()) {
            if (const std::optional<PriceRow> carried = carriedForward(read, today)) {
                for (qsizetype i = 0; i < components.size(); ++i) {
                    components[i].day = priceText(carried->components[i].day);
                    components[i].night = priceText(carried->components[i].night);
                }
            }
        }
    } else {
        components.append({energyComponent, QString(), QString(), QString()});
    }
    m_table->insertRow(0);
    insertRow(0, today, components, withVat, QString());
    m_modified = true;
    m_table->clearSelection();
    // The new period's date is typed first, over today's, in the editor opened for it; its
    // prices are its components' below.
    m_table->setCurrentCell(0, From);
    m_table->setFocus();
    m_table->editItem(m_table->item(0, From));
    showStatus();
}

void PriceListWindow::addRegulated()
{
    const std::optional<Area> area = askRegulatedArea(this);
    if (!area)
        return;
    QList<QDate> held;
    for (const TypedRow &row : typedRows())
        held << row.from;
    const RegulatedTaking taking = takeRegulated(*area, held, QDate::currentDate());
    for (const PriceRow &row : taking.added) {
        // Newest first: before the first period typed older.
        int at = 0;
        for (; at < m_table->rowCount(); ++at) {
            const QDate typed = typedDate(m_table->item(at, From)->text());
            if (typed.isValid() && typed < row.from)
                break;
        }
        m_table->insertRow(at);
        insertRow(at, row.from, typedComponents(row), row.withVat, row.note());
        m_table->setCurrentCell(at, Day);
    }
    if (!taking.added.isEmpty())
        m_modified = true;
    showComponents();
    showStatus();
    m_status->setText(InvoiceMessages::regulatedTaken(taking) + u' ' + m_status->text());
    m_table->setFocus();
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
    if (!Form::askYesNo(this, caption, question, Form::Answer::No))
        return;
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) {
        m_components.remove(periodKey(row));
        m_table->removeRow(row);
    }
    showComponents();
    edited();
}

bool PriceListWindow::store()
{
    if (m_storing->isWaiting())
        return false;
    const QList<TypedRow> typed = typedRows();
    const TypedRows read = readTypedRows(typed);
    if (!read.problems.isEmpty()) {
        showRefusal(read, typed);
        return false;
    }
    const std::optional<PriceListDocument::StoreResult> result = m_storing->start(
        m_document.lockTimeout(), [this, rows = read.rows] { return m_document.tryStore(rows); });
    return result && storeFinished(*result);
}

void PriceListWindow::showRefusal(const TypedRows &read, const QList<TypedRow> &typed)
{
    // A one-line period's price problems name no component: its row names it.
    Form::showProblems(this, caption, QStringLiteral("Цените не са записани."), read.problems.size(),
                       [&read](qsizetype i) { return InvoiceMessages::rowProblem(read.problems[i]); });

    // The cursor goes to the refused cell, the period's component among its components.
    const RowProblem &first = read.problems.constFirst();
    const bool price = first.cause == RowCause::PriceNotANumber || first.cause == RowCause::PriceBelowZero;
    const int row = int(first.row);
    const bool ofPeriod = first.cause == RowCause::SameDate || first.cause == RowCause::DateOutOfRange;
    if (ofPeriod || (price && typedInPlace(typed[row].components))) {
        m_table->setCurrentCell(row, price ? (first.zone == Zone::Day ? Day : Night) : From);
        m_table->setFocus();
        return;
    }
    m_table->setCurrentCell(row, From);
    if (first.component >= 0) {
        m_componentTable->setCurrentCell(int(first.component), price ? (first.zone == Zone::Day ? ComponentDay
                                                                                               : ComponentNight)
                                                                     : ComponentName);
    }
    m_componentTable->setFocus();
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
                                 ? InvoiceMessages::priceListMerged(result.backupPath, m_document.othersKept(),
                                                                   m_document.othersReplaced())
                             : result.recoded     ? InvoiceMessages::priceListRecoded(result.backupPath)
                             : result.reformatted ? InvoiceMessages::priceListReformatted(result.backupPath)
                                                  : InvoiceMessages::priceListSupersededDropped(result.backupPath);
        Form::showMessage(this, caption, told, Form::Icon::Information);
    }
    showList();
    emit stored();
    return true;
}

void PriceListWindow::lockEditing(bool locked)
{
    // The rows being stored are the ones shown: nothing is typed, added or removed meanwhile.
    m_locked = locked;
    m_table->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : editTriggers);
    m_componentTable->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : editTriggers);
    m_add->setEnabled(!locked);
    m_remove->setEnabled(!locked);
    m_regulated->setEnabled(!locked);
    showComponents();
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
    // A store that waits for another copy waits for the answer too: given up, it writes nothing.
    m_storing->hold();
    if (m_modified
        && !Form::askYesNo(this, caption,
                           QStringLiteral("Промените в цените не са записани. Да се затвори ли прозорецът без тях?"),
                           Form::Answer::No)) {
        m_storing->release();
        event->ignore();
        return;
    }
    m_storing->abandon();
    event->accept();
}
