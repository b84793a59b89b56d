/*
 * Lays out the table of homes over a HomeTableModel, the four command buttons, and a
 * KeptListEditor that runs stores and shows the file's status line. Edits go through the model
 * into its EditedHomes, and the window reads that state to enable buttons and word the status. A
 * store first checks the typed homes, then hands the document's tryStore to the editor, which may
 * finish at once or only after another copy lets go of the lock. Meanwhile lockChanged freezes
 * editing, and stored reloads the model. The home "Избери" asks for waits in m_toChoose, so it can
 * still be emitted when the store finishes later.
 */
#include "homes/ui/homeswindow.h"

#include "homes/ui/homemessages.h"
#include "homes/ui/hometablemodel.h"
#include "widgets/commandbutton.h"
#include "widgets/messageboxes.h"
#include "widgets/keptlisteditor.h"
#include "widgets/rowtable.h"
#include "widgets/windowframe.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

using namespace Homes;

namespace {

const QString caption = QStringLiteral("Обекти");

// Editing starts on typing, a double-click or the platform's edit key; lockEditing swaps these for
// none and back.
constexpr QAbstractItemView::EditTriggers editTriggers
    = QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed;

} // namespace

HomesWindow::HomesWindow(const QString &dataFolder, const QString &currentHome, QWidget *parent)
    : QWidget(parent)
    , m_model(new HomeTableModel(dataFolder, currentHome, this))
{
    Form::setUpWindow(this, QStringLiteral("Obekti"), caption, true);
    Form::closeOnEscape(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    build();
    // Loaded only after build, so showList finds the table, the buttons and the editor already
    // made.
    m_model->load();
    showList();
    resize(760, 420);
    m_table->setFocus();
}

HomesWindow::~HomesWindow()
{
    // The model's and the selection's signals are cut before the members go, so teardown cannot
    // call showStatus or updateButtons on a half-destroyed window.
    disconnect(m_model, nullptr, this, nullptr);
    disconnect(m_table->selectionModel(), nullptr, this, nullptr);
}

bool HomesWindow::isModified() const
{
    return m_model->homes().isModified();
}

const QString &HomesWindow::currentHome() const
{
    return m_model->homes().current();
}

void HomesWindow::build()
{
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblObekti"));
    m_table->setAccessibleName(QStringLiteral("Таблица на обектите"));
    m_table->setModel(m_model);
    // The focus frame of the windows over models comes with the row table's delegate.
    Form::setUpRowTable(m_table, 8);
    // Each command acts on one home.
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(editTriggers);
    QHeaderView *header = m_table->horizontalHeader();
    header->setStretchLastSection(false);
    // The text columns fit their contents, and the address takes whatever width is left.
    for (const int column : {int(HomeTableModel::Name), int(HomeTableModel::MeteringPoint),
                             int(HomeTableModel::CustomerNumber), int(HomeTableModel::Folder)})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(HomeTableModel::Address, QHeaderView::Stretch);
    // Any cell change rewrites the status line, which lists the folder problems row by row.
    connect(m_model, &HomeTableModel::dataChanged, this, &HomesWindow::showStatus);
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this, &HomesWindow::updateButtons);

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
    const HomeListDocument &document = m_model->document();
    // The message makers hold a reference to the model's document and read its path and merge
    // results only when a store reports.
    m_editor = new KeptListEditor(
        this, m_save, caption,
        {.notStored =
             [&document](const auto &result) { return HomeMessages::homeListNotStored(document.filePath(), result); },
         .merged =
             [&document](const auto &result) {
                 // othersKept and othersReplaced are taken from the document at the moment the
                 // merge is reported.
                 return HomeMessages::homeListMerged(result.backupPath, document.othersKept(),
                                                     document.othersReplaced());
             },
         .recoded = HomeMessages::homeListRecoded,
         .reformatted = HomeMessages::homeListReformatted,
         .supersededDropped = HomeMessages::homeListSupersededDropped});
    QLabel *status = m_editor->statusLine(QStringLiteral("Състояние на файла с обектите"));
    connect(m_editor, &KeptListEditor::lockChanged, this, &HomesWindow::lockEditing);
    connect(m_editor, &KeptListEditor::stored, this, &HomesWindow::showStored);
    // A failed store drops a pending choice, so a later store does not switch homes unasked.
    connect(m_editor, &KeptListEditor::notStored, this, [this] { m_toChoose.clear(); });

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
    layout->addWidget(status);
    layout->addLayout(buttons);

    setTabOrder(m_table, m_add);
    setTabOrder(m_add, m_remove);
    setTabOrder(m_remove, m_choose);
    setTabOrder(m_choose, m_save);
}

// The homes as the model was just filled: the current one selected, else the first.
void HomesWindow::showList()
{
    // currentRow is -1 where the current home is not in the list, so the first row is selected
    // instead; an empty list selects nothing.
    const qsizetype current = m_model->homes().currentRow();
    if (current >= 0)
        setCurrentCell(current, HomeTableModel::Name);
    else if (m_model->rowCount() > 0)
        setCurrentCell(0, HomeTableModel::Name);
    updateButtons();
    showStatus();
}

int HomesWindow::currentRow() const
{
    return m_table->currentIndex().row();
}

void HomesWindow::setCurrentCell(qsizetype row, int column)
{
    m_table->setCurrentIndex(m_model->index(int(row), column));
}

void HomesWindow::addHome()
{
    // The new row is selected and its name is opened for editing at once.
    const int row = m_model->addHome();
    setCurrentCell(row, HomeTableModel::Name);
    m_table->setFocus();
    m_table->edit(m_model->index(row, HomeTableModel::Name));
    showStatus();
}

void HomesWindow::removeHome()
{
    const EditedHomes &homes = m_model->homes();
    const int row = currentRow();
    switch (homes.removal(row)) {
    case EditedHomes::Removal::NoHome:
    // updateButtons disables Remove for these two, so nothing is said here.
    case EditedHomes::Removal::DataFolderHome:
        return;
    case EditedHomes::Removal::CurrentHome:
        // The program works on the current home's files: it stays until another is chosen.
        Form::showMessage(this, caption,
                          QStringLiteral("С обект „%1“ се работи в момента и не може да бъде премахнат: "
                                         "изберете първо друг обект.")
                              .arg(homes.current()),
                          Form::Icon::Information);
        return;
    case EditedHomes::Removal::Allowed:
        break;
    }
    // The answer defaults to No, and the question names the folder, in native separators, where
    // the home's files stay.
    if (!Form::askYesNo(this, caption,
                        QStringLiteral("Да бъде ли премахнат обект „%1“ от списъка? Файловете му остават в %2.")
                            .arg(homes.text(row, EditedHomes::Name).trimmed(),
                                 QDir::toNativeSeparators(homes.folderPath(row))),
                        Form::Answer::No))
        return;
    m_model->removeHome(row);
    m_table->setFocus();
    updateButtons();
    showStatus();
}

void HomesWindow::chooseHome()
{
    const int row = currentRow();
    // While a store waits, a second choice is ignored and does not replace the first.
    if (row < 0 || m_editor->isWaiting())
        return;
    // The name is taken as typed and trimmed before any store, so a home renamed in this edit is
    // chosen by its new name.
    m_toChoose = m_model->homes().text(row, EditedHomes::Name).trimmed();
    if (!isModified()) {
        emitChosen();
        return;
    }
    // Chosen once stored: at once, or when the store that waits for another copy is done.
    if (!store() && !m_editor->isWaiting())
        m_toChoose.clear();
}

void HomesWindow::emitChosen()
{
    // std::exchange empties m_toChoose before choose runs, so one choice emits chosen at most
    // once, and a name the model does not give back emits nothing.
    if (const std::optional<Home> home = m_model->choose(std::exchange(m_toChoose, QString())))
        emit chosen(*home);
}

void HomesWindow::setCurrentHome(const QString &name)
{
    m_model->setCurrentHome(name);
}

bool HomesWindow::store()
{
    // An unreadable file is never written over, and a store that is already waiting is not started
    // again.
    if (m_editor->isWaiting() || m_model->homes().isUnreadable())
        return false;
    const TypedHomes read = m_model->homes().toStore();
    if (!read.problems.isEmpty()) {
        showRefusal(read);
        return false;
    }
    return m_editor->store(m_model->document().lockTimeout(),
                           [this, homes = read.homes] { return m_model->document().tryStore(homes); });
}

void HomesWindow::showRefusal(const TypedHomes &read)
{
    Form::showProblems(this, caption, QStringLiteral("Обектите не са записани."), read.problems.size(),
                       [&read](qsizetype i) { return HomeMessages::homeProblem(read.problems[i]); });
    // The cursor goes to the refused cell.
    const HomeProblem &first = read.problems.constFirst();
    // Only the first problem gets the cursor, while the message lists all of them; fieldOf gives
    // the column of the refused field.
    setCurrentCell(first.row, m_model->homes().fieldOf(first));
    m_table->setFocus();
}

// The homes as stored, the one selected before still selected.
void HomesWindow::showStored()
{
    const int row = currentRow();
    // The selection is kept by name and found again after the reset, because the reloaded rows
    // need not match the old ones.
    const QString selected = row >= 0 ? m_model->homes().text(row, EditedHomes::Name).trimmed() : QString();
    m_model->reset();
    showList();
    // A name that is gone, or an empty one, leaves showList's choice in place: the current home,
    // else the first row.
    if (const qsizetype again = m_model->homes().rowNamed(selected); again >= 0)
        setCurrentCell(again, HomeTableModel::Name);
    // stored goes out before chosen, so listeners see the written list before the switch.
    emit stored();
    if (!m_toChoose.isEmpty())
        emitChosen();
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
    const EditedHomes &homes = m_model->homes();
    const bool editable = !m_locked && !homes.isUnreadable();
    const EditedHomes::Removal removal = homes.removal(currentRow());
    m_add->setEnabled(editable);
    // The data folder's own home stays in the list.
    m_remove->setEnabled(editable && removal != EditedHomes::Removal::NoHome
                         && removal != EditedHomes::Removal::DataFolderHome);
    // Choosing needs a selected row.
    m_choose->setEnabled(editable && currentRow() >= 0);
    // While the editor runs a store it sets Save's state; otherwise Save follows only whether the
    // file could be read, not m_locked.
    if (!m_editor->isRunning())
        m_save->setEnabled(!homes.isUnreadable());
}

void HomesWindow::showStatus()
{
    const EditedHomes &homes = m_model->homes();
    if (homes.isUnreadable()) {
        const HomeListDocument &document = m_model->document();
        m_editor->showUnreadable(HomeMessages::homeListUnreadable(document.filePath(), document.unreadable()));
        return;
    }
    // For example, three homes where one folder is taken by something that is not a folder give
    // "Обекти: 3." followed by that home's sentence.
    QString status = QStringLiteral("Обекти: %1.").arg(homes.size());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (const QString problem = m_model->folderProblem(row); !problem.isEmpty())
            status += u' ' + problem;
    }
    m_editor->showStatus(status, {}, homes.isModified());
}

void HomesWindow::closeEvent(QCloseEvent *event)
{
    // The close is accepted only when mayCloseStoring agrees; any store it asks for goes through
    // store(), with the same checks as "Запиши".
    if (m_editor->mayCloseStoring(isModified(), QStringLiteral("Да бъдат ли записани промените в обектите?"),
                                  [this] { return store(); }))
        event->accept();
    else
        event->ignore();
}
