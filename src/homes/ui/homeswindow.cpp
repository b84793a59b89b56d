#include "homes/ui/homeswindow.h"

#include "homes/ui/homemessages.h"
#include "widgets/commandbutton.h"
#include "widgets/messageboxes.h"
#include "widgets/rowtable.h"
#include "widgets/storeretry.h"
#include "widgets/windowframe.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace Homes;

namespace {

const QString caption = QStringLiteral("Обекти");

constexpr QAbstractItemView::EditTriggers editTriggers
    = QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;

// A home's name cell holds its folder as stored (the folder cell shows it for reading) and
// whether the home is new since the list was read, its folder following its name.
constexpr int folderRole = Qt::UserRole;
constexpr int newRole = Qt::UserRole + 1;
// On the folder's cell: what stands in the way of the home's files, as the status line says it
// (a folder not made yet is said only in the cell's tip).
constexpr int folderProblemRole = Qt::UserRole + 2;

const QString dataFolderItself = QStringLiteral(".");

QString shownFolder(const QString &folder)
{
    return folder == dataFolderItself ? HomeMessages::dataFolderShown() : folder;
}

bool sameName(const QString &one, const QString &other)
{
    return one.compare(other, Qt::CaseInsensitive) == 0;
}

} // namespace

HomesWindow::HomesWindow(const QString &dataFolder, const QString &currentHome, QWidget *parent)
    : QWidget(parent)
    , m_dataFolder(dataFolder)
    , m_current(currentHome)
    , m_document(HomeListDocument::fileIn(dataFolder))
{
    Form::setUpWindow(this, QStringLiteral("Obekti"), caption, true);
    Form::closeOnEscape(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    build();
    m_document.load();
    showList();
    resize(760, 420);
    m_table->setFocus();
}

HomesWindow::~HomesWindow()
{
    disconnect(m_table, nullptr, this, nullptr);
}

void HomesWindow::build()
{
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("tblObekti"));
    m_table->setAccessibleName(QStringLiteral("Таблица на обектите"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Име"), QStringLiteral("ИТН"),
                                        QStringLiteral("Клиентски номер"), QStringLiteral("Адрес"),
                                        QStringLiteral("Папка")});
    Form::setUpRowTable(m_table, 8);
    // Each command acts on one home.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(editTriggers);
    QHeaderView *header = m_table->horizontalHeader();
    header->setStretchLastSection(false);
    for (const int column : {int(Name), int(MeteringPoint), int(CustomerNumber), int(Folder)})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(Address, QHeaderView::Stretch);
    connect(m_table, &QTableWidget::itemChanged, this, &HomesWindow::itemChanged);
    connect(m_table, &QTableWidget::currentCellChanged, this, &HomesWindow::updateButtons);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblSastoyanie"));
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_status->setAccessibleName(QStringLiteral("Състояние на файла с обектите"));

    const auto button = [this](const QString &text, const char *name, const QString &accessible) {
        return Form::commandButton(this, text, name, accessible);
    };
    m_add = button(QStringLiteral("Добави"), "cmdDobavi", QStringLiteral("Добави обект"));
    m_remove = button(QStringLiteral("Премахни"), "cmdPremahni", QStringLiteral("Премахни избрания обект от списъка"));
    m_choose = button(QStringLiteral("Избери"), "cmdIzberi", QStringLiteral("Направи избрания обект текущ"));
    m_save = button(QStringLiteral("Запиши"), "cmdZapishi", QStringLiteral("Запиши обектите"));
    connect(m_add, &QPushButton::clicked, this, &HomesWindow::addHome);
    connect(m_remove, &QPushButton::clicked, this, &HomesWindow::removeHome);
    connect(m_choose, &QPushButton::clicked, this, &HomesWindow::chooseHome);
    connect(m_save, &QPushButton::clicked, this, &HomesWindow::store);
    m_storing = new StoreRetry(m_save, [this](const HomeListDocument::StoreResult &result) { storeFinished(result); });
    connect(m_storing, &StoreRetry::waitingChanged, this, &HomesWindow::lockEditing);

    auto *note = new QLabel(QStringLiteral("Всеки обект има свои сметки, цени и проверки на фактури, в своя папка "
                                           "до архива. „Избери“ прави избрания обект текущ."),
                            this);
    note->setObjectName(QStringLiteral("lblPoyasnenie"));
    note->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    buttons->addWidget(m_choose);
    buttons->addWidget(m_save);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);

    setTabOrder(m_table, m_add);
    setTabOrder(m_add, m_remove);
    setTabOrder(m_remove, m_choose);
    setTabOrder(m_choose, m_save);
}

void HomesWindow::showList()
{
    m_filling = true;
    m_table->setRowCount(0);
    // A file that cannot be read shows nothing, so that nothing is stored over it.
    if (!m_document.unreadable().failed()) {
        const QList<Home> homes = HomeListDocument::withDataFolder(m_document.list());
        for (const Home &home : homes)
            appendRow(home, false);
    }
    m_filling = false;
    m_modified = false;
    markCurrent();
    const int current = rowNamed(m_current);
    if (current >= 0)
        m_table->setCurrentCell(current, Name);
    else if (m_table->rowCount() > 0)
        m_table->setCurrentCell(0, Name);
    updateButtons();
    showStatus();
}

void HomesWindow::appendRow(const Home &home, bool isNew)
{
    const bool filling = m_filling;
    m_filling = true;
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    auto *name = new QTableWidgetItem(home.name);
    name->setData(folderRole, home.folder);
    name->setData(newRole, isNew);
    m_table->setItem(row, Name, name);
    m_table->setItem(row, MeteringPoint, new QTableWidgetItem(home.meteringPoint));
    m_table->setItem(row, CustomerNumber, new QTableWidgetItem(home.customerNumber));
    m_table->setItem(row, Address, new QTableWidgetItem(home.address));
    auto *folder = new QTableWidgetItem(shownFolder(home.folder));
    folder->setFlags(folder->flags() & ~Qt::ItemIsEditable);
    if (!isNew) {
        const FolderState state = folderStateOf(m_dataFolder, home);
        folder->setToolTip(HomeMessages::folderState(home.name, state));
        if (state.cause != FolderCause::None && state.cause != FolderCause::Missing)
            folder->setData(folderProblemRole, folder->toolTip());
    }
    m_table->setItem(row, Folder, folder);
    m_filling = filling;
}

QString HomesWindow::text(int row, int column) const
{
    const QTableWidgetItem *cell = m_table->item(row, column);
    return cell ? cell->text() : QString();
}

QString HomesWindow::folderOf(int row) const
{
    const QTableWidgetItem *cell = m_table->item(row, Name);
    return cell ? cell->data(folderRole).toString() : QString();
}

int HomesWindow::rowNamed(const QString &name) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (sameName(text(row, Name).trimmed(), name.trimmed()))
            return row;
    }
    return -1;
}

void HomesWindow::markCurrent()
{
    const bool filling = m_filling;
    m_filling = true;
    const int current = rowNamed(m_current);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            QTableWidgetItem *cell = m_table->item(row, column);
            QFont font = m_table->font();
            font.setBold(row == current);
            cell->setFont(font);
        }
    }
    m_filling = filling;
}

QList<TypedHome> HomesWindow::typedHomes() const
{
    QList<TypedHome> typed;
    typed.reserve(m_table->rowCount());
    for (int row = 0; row < m_table->rowCount(); ++row) {
        typed.append({text(row, Name), folderOf(row), text(row, MeteringPoint), text(row, CustomerNumber),
                      text(row, Address)});
    }
    return typed;
}

void HomesWindow::itemChanged(QTableWidgetItem *item)
{
    if (m_filling)
        return;
    m_modified = true;
    if (item->column() == Name) {
        // The current home renamed is still the current one.
        if (item->font().bold())
            m_current = item->text().trimmed();
        // A new home's folder follows its name until the list is stored; a stored home's stays.
        if (item->data(newRole).toBool()) {
            QList<Home> others;
            for (int row = 0; row < m_table->rowCount(); ++row) {
                if (row != item->row())
                    others.append({text(row, Name), folderOf(row), {}, {}, {}, 0});
            }
            const QString folder = newHomeFolder(item->text().trimmed(), others);
            m_filling = true;
            item->setData(folderRole, folder);
            m_table->item(item->row(), Folder)->setText(shownFolder(folder));
            m_filling = false;
        }
    }
    showStatus();
}

void HomesWindow::addHome()
{
    const QString base = QStringLiteral("Нов обект");
    QString name = base;
    for (int n = 2; rowNamed(name) >= 0; ++n)
        name = base + QStringLiteral(" %1").arg(n);
    QList<Home> homes;
    for (int row = 0; row < m_table->rowCount(); ++row)
        homes.append({text(row, Name), folderOf(row), {}, {}, {}, 0});
    appendRow({name, newHomeFolder(name, homes), {}, {}, {}, 0}, true);
    m_modified = true;
    markCurrent();
    const int row = m_table->rowCount() - 1;
    m_table->setCurrentCell(row, Name);
    m_table->setFocus();
    m_table->editItem(m_table->item(row, Name));
    showStatus();
}

void HomesWindow::removeHome()
{
    const int row = m_table->currentRow();
    if (row < 0 || folderOf(row) == dataFolderItself)
        return;
    // The program works on the current home's files: it stays until another is chosen.
    if (row == rowNamed(m_current)) {
        Form::showMessage(this, caption,
                          QStringLiteral("С обект „%1“ се работи в момента и не може да бъде премахнат: "
                                         "изберете първо друг обект.")
                              .arg(m_current),
                          Form::Icon::Information);
        return;
    }
    Home home;
    home.folder = folderOf(row);
    const QString path = QDir::toNativeSeparators(homeFolderPath(m_dataFolder, home));
    if (!Form::askYesNo(this, caption,
                        QStringLiteral("Да бъде ли премахнат обект „%1“ от списъка? Файловете му остават в %2.")
                            .arg(text(row, Name).trimmed(), path),
                        Form::Answer::No))
        return;
    m_table->removeRow(row);
    m_modified = true;
    m_table->setFocus();
    updateButtons();
    showStatus();
}

void HomesWindow::chooseHome()
{
    const int row = m_table->currentRow();
    if (row < 0 || m_storing->isWaiting())
        return;
    m_toChoose = text(row, Name).trimmed();
    if (!m_modified) {
        emitChosen();
        return;
    }
    // Chosen once stored: at once, or when the store that waits for another copy is done.
    if (!store() && !m_storing->isWaiting())
        m_toChoose.clear();
}

void HomesWindow::emitChosen()
{
    const QString name = std::exchange(m_toChoose, QString());
    const QList<Home> homes = HomeListDocument::withDataFolder(m_document.list());
    const auto found = std::find_if(homes.cbegin(), homes.cend(), [&](const Home &home) { return sameName(home.name, name); });
    if (found == homes.cend())
        return;
    m_current = found->name;
    markCurrent();
    emit chosen(*found);
}

void HomesWindow::setCurrentHome(const QString &name)
{
    m_current = name;
    markCurrent();
}

bool HomesWindow::store()
{
    if (m_storing->isWaiting() || m_document.unreadable().failed())
        return false;
    const QList<TypedHome> typed = typedHomes();
    TypedHomes read = readTypedHomes(typed);
    if (read.problems.isEmpty())
        read.problems = foldersSharedOnDisk(m_dataFolder, read.homes);
    if (!read.problems.isEmpty()) {
        showRefusal(read, typed);
        return false;
    }
    const std::optional<HomeListDocument::StoreResult> result = m_storing->start(
        m_document.lockTimeout(), [this, homes = read.homes] { return m_document.tryStore(homes); });
    return result && storeFinished(*result);
}

void HomesWindow::showRefusal(const TypedHomes &read, const QList<TypedHome> &typed)
{
    Form::showProblems(this, caption, QStringLiteral("Обектите не са записани."), read.problems.size(),
                       [&read](qsizetype i) { return HomeMessages::homeProblem(read.problems[i]); });

    // The cursor goes to the refused cell.
    const HomeProblem &first = read.problems.constFirst();
    int column = Name;
    switch (first.cause) {
    case HomeCause::FolderOutside:
    case HomeCause::FolderSeparator:
    case HomeCause::SameFolder:
    case HomeCause::SameFolderOnDisk:
    case HomeCause::FolderDevice:
        column = Folder;
        break;
    case HomeCause::DetailSeparator:
        column = typed[first.row].meteringPoint.contains(u';') ? MeteringPoint : CustomerNumber;
        break;
    default:
        break;
    }
    m_table->setCurrentCell(int(first.row), column);
    m_table->setFocus();
}

bool HomesWindow::storeFinished(const HomeListDocument::StoreResult &result)
{
    if (!result.ok) {
        m_toChoose.clear();
        m_closeWhenStored = false;
        Form::showMessage(this, caption, HomeMessages::homeListNotStored(m_document.filePath(), result),
                          Form::Icon::Error);
        return false;
    }
    if (result.backedUp) {
        const QString told = result.changedMeanwhile
                                 ? HomeMessages::homeListMerged(result.backupPath, m_document.othersKept(),
                                                               m_document.othersReplaced())
                             : result.recoded     ? HomeMessages::homeListRecoded(result.backupPath)
                             : result.reformatted ? HomeMessages::homeListReformatted(result.backupPath)
                                                  : HomeMessages::homeListSupersededDropped(result.backupPath);
        Form::showMessage(this, caption, told, Form::Icon::Information);
    }
    const int row = m_table->currentRow();
    const QString selected = row >= 0 ? text(row, Name).trimmed() : QString();
    showList();
    if (const int again = rowNamed(selected); again >= 0)
        m_table->setCurrentCell(again, Name);
    emit stored();
    if (!m_toChoose.isEmpty())
        emitChosen();
    if (std::exchange(m_closeWhenStored, false))
        close();
    return true;
}

void HomesWindow::lockEditing(bool locked)
{
    // The homes being stored are the ones shown: nothing is typed, added or removed meanwhile.
    m_locked = locked;
    m_table->setEditTriggers(locked ? QAbstractItemView::NoEditTriggers : editTriggers);
    updateButtons();
}

void HomesWindow::updateButtons()
{
    const bool editable = !m_locked && !m_document.unreadable().failed();
    const int row = m_table->currentRow();
    m_add->setEnabled(editable);
    // The data folder's own home stays in the list.
    m_remove->setEnabled(editable && row >= 0 && folderOf(row) != dataFolderItself);
    m_choose->setEnabled(editable && row >= 0);
    if (!m_storing->isRunning())
        m_save->setEnabled(!m_document.unreadable().failed());
}

void HomesWindow::showStatus()
{
    if (m_document.unreadable().failed()) {
        m_status->setText(HomeMessages::homeListUnreadable(m_document.filePath(), m_document.unreadable()));
        return;
    }
    QString status = QStringLiteral("Обекти: %1.").arg(m_table->rowCount());
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem *folder = m_table->item(row, Folder);
        const QString problem = folder ? folder->data(folderProblemRole).toString() : QString();
        if (!problem.isEmpty())
            status += u' ' + problem;
    }
    if (m_modified)
        status += QStringLiteral(" Има незаписани промени.");
    m_status->setText(status);
}

void HomesWindow::closeEvent(QCloseEvent *event)
{
    // A store that waits for another copy waits for the answer too: given up, it writes
    // nothing; kept, the window goes once it is stored.
    m_storing->hold();
    if (m_modified) {
        switch (Form::askYesNoCancel(this, caption, QStringLiteral("Да бъдат ли записани промените в обектите?"))) {
        case Form::Answer::Yes:
            // The store goes on, the one that waits or a new one.
            m_storing->release();
            if (m_storing->isWaiting()) {
                m_closeWhenStored = true;
                event->ignore();
                return;
            }
            if (!store()) {
                event->ignore();
                return;
            }
            break;
        case Form::Answer::No:
            break;
        case Form::Answer::Cancel:
            m_storing->release();
            event->ignore();
            return;
        }
    }
    m_storing->abandon();
    event->accept();
}
