/*
 * Shows the bill history in a window: a chart above a sortable table, the totals and the archive's
 * state below them, and buttons to reload, export to CSV and list the unrecognised lines.
 * ShownArchives reads the archives on a worker thread and signals ready. showArchive then puts the
 * prepared contents into the BillTableModel, which BillSortModel orders for both the table and the
 * chart, and keeps the current bill chosen when it is still there. With more than one home, a
 * combo box chooses one home or all of them. An export runs in a BackgroundWrite with its own copy
 * of the bills shown, and closing waits for it.
 */
#include "history/ui/historywindow.h"

#include "core/numerictext.h"
#include "history/billcsv.h"
#include "history/ui/billchart.h"
#include "history/ui/historymessages.h"
#include "history/ui/historytotals.h"
#include "history/ui/shownarchives.h"
#include "widgets/backgroundwrite.h"
#include "widgets/commandbutton.h"
#include "widgets/exportdialog.h"
#include "widgets/filemessages.h"
#include "widgets/messageboxes.h"
#include "widgets/rowtable.h"
#include "widgets/windowframe.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The text of the combo box's last entry, after every home's name; choose maps it to -1.
const QString allHomes = QStringLiteral("Всички обекти");

} // namespace

// Delegates with no list of homes and a current of 0.
HistoryWindow::HistoryWindow(const ArchiveAccess &access, QString priceListPath, QWidget *parent)
    : HistoryWindow(access, std::move(priceListPath), {}, 0, parent)
{
}

HistoryWindow::HistoryWindow(const ArchiveAccess &access, QString priceListPath,
                             QList<History::HomeArchive> homes, int current, QWidget *parent)
    : QWidget(parent)
    , m_priceListPath(std::move(priceListPath))
{
    Form::setUpWindow(this, QStringLiteral("Istoria"), QStringLiteral("История на сметките"), true);
    Form::closeOnEscape(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // The proxy needs its source before ShownArchives receives it and before build attaches the
    // table and the chart to it.
    m_sorted.setSourceModel(&m_bills);
    // Created before build, because build asks it for the homes to decide whether a choice box is
    // needed.
    m_archives = new ShownArchives(access, std::move(homes), current, m_sorted, this);
    build();
    resize(980, 660);

    connect(m_archives, &ShownArchives::ready, this, &HistoryWindow::showArchive);
    connect(m_archives, &ShownArchives::slow, this, [this] { m_status->setText(QStringLiteral("Зареждане...")); });
    // Called only after the connections above, so that the ready signal reaches showArchive.
    reload();
    m_table->setFocus();
}

HistoryWindow::~HistoryWindow()
{
    // The reads go before the table's order they were made for; an export under way is
    // waited for by its writer.
    delete m_archives;
}

void HistoryWindow::build()
{
    m_chart = new BillChart(this);
    m_chart->setObjectName(QStringLiteral("grafika"));

    m_table = new BillTable(this);
    m_table->setObjectName(QStringLiteral("tblSmetki"));
    m_table->setAccessibleName(QStringLiteral("Таблица на сметките"));
    m_table->setModel(&m_sorted);
    Form::setUpRowTable(m_table, 6);
    m_table->setSortingEnabled(true);
    // Sorting by the proxy puts the newest bill first from the start.
    m_table->sortByColumn(BillTableModel::Date, Qt::DescendingOrder);
    QHeaderView *header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    sizeColumns();
    header->setStretchLastSection(true);
    // The chart shows the table's rows and shares its selection.
    m_chart->setModel(&m_sorted);
    m_chart->setSelectionModel(m_table->selectionModel());

    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("razdelitel"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_chart);
    splitter->addWidget(m_table);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    m_totals = new QLabel(this);
    m_totals->setObjectName(QStringLiteral("lblObshto"));
    m_totals->setWordWrap(true);
    m_totals->setTextFormat(Qt::PlainText);
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_totals->setAccessibleName(QStringLiteral("Общо за последните дванадесет месеца"));

    auto *layout = new QVBoxLayout(this);
    // The choice box exists only with more than one home; later code tests m_choice for the
    // single-home case.
    if (m_archives->homes().size() > 1)
        layout->addLayout(buildChoice());
    layout->addWidget(splitter, 1);
    layout->addWidget(m_totals);
    layout->addLayout(buildButtons());

    if (m_choice)
        setTabOrder(m_choice, m_table);
    setTabOrder(m_table, m_chart);
}

// The state of the archive and the buttons under the table, reached after the chart.
QLayout *HistoryWindow::buildButtons()
{
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblSastoyanie"));
    m_status->setWordWrap(true);
    m_status->setAccessibleName(QStringLiteral("Състояние на архива"));

    QPushButton *refresh = Form::commandButton(this, QStringLiteral("Обнови"), "cmdObnovi", QStringLiteral("Обнови"));
    QPushButton *exportButton =
        Form::commandButton(this, QString(), "cmdExport", QStringLiteral("Запиши като CSV"));
    // BackgroundWrite takes over the export button and gives it one caption while idle and another
    // while writing.
    m_export = new BackgroundWrite(exportButton, QStringLiteral("Запиши като CSV..."), QStringLiteral("Записвам CSV..."));
    connect(m_export, &BackgroundWrite::written, this, &HistoryWindow::exportFinished);
    m_unrecognised = Form::commandButton(this, QStringLiteral("Неразпознати редове..."), "cmdNerazpoznati",
                                         QStringLiteral("Неразпознати редове"));
    connect(refresh, &QPushButton::clicked, this, &HistoryWindow::reload);
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::chooseExport);
    connect(m_unrecognised, &QPushButton::clicked, this, &HistoryWindow::showUnrecognised);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_unrecognised);
    buttons->addWidget(refresh);
    buttons->addWidget(exportButton);

    // The tab order continues from the chart to the buttons under the table.
    setTabOrder(m_chart, refresh);
    setTabOrder(refresh, exportButton);
    setTabOrder(exportButton, m_unrecognised);
    return buttons;
}

// Widths from the headers and a wide cell of each column, never from measuring every row.
void HistoryWindow::sizeColumns()
{
    QHeaderView *header = m_table->horizontalHeader();
    const QFontMetrics metrics(font());
    for (int column = 0; column < BillTableModel::ColumnCount; ++column) {
        const QString caption = m_bills.headerData(column, Qt::Horizontal).toString();
        // Each column takes the wider of its caption plus 28 and its sample plus 16. For example,
        // a caption of 60 px and a sample of 70 px give max(88, 86) = 88. HomeColumn is left to
        // sizeHomeColumn.
        header->resizeSection(column, std::max(metrics.horizontalAdvance(caption) + 28,
                                               metrics.horizontalAdvance(BillTableModel::widthSample(column)) + 16));
    }
}

// The home's name stands first, as wide as the longest name.
void HistoryWindow::sizeHomeColumn()
{
    QHeaderView *header = m_table->horizontalHeader();
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(QStringLiteral("Обект")) + 28;
    for (const History::HomeArchive &home : m_archives->homes())
        width = std::max(width, metrics.horizontalAdvance(home.name) + 16);
    header->resizeSection(BillTableModel::HomeColumn, width);
    // Moves the logical HomeColumn to visual position 0. This is called only when the model starts
    // showing homes, so it is done once per switch.
    header->moveSection(header->visualIndex(BillTableModel::HomeColumn), 0);
}

QLayout *HistoryWindow::buildChoice()
{
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("cboObekt"));
    m_choice->setAccessibleName(QStringLiteral("Обект"));
    for (const History::HomeArchive &home : m_archives->homes())
        m_choice->addItem(home.name);
    m_choice->addItem(allHomes);
    // The index is set before connecting currentIndexChanged, so building the box does not trigger
    // choose.
    m_choice->setCurrentIndex(m_archives->current());
    m_choice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(m_choice, &QComboBox::currentIndexChanged, this, &HistoryWindow::choose);

    auto *label = new QLabel(QStringLiteral("&Обект:"), this);
    label->setObjectName(QStringLiteral("lblObekt"));
    label->setAccessibleName(QStringLiteral("Обект"));
    label->setBuddy(m_choice);

    auto *row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_choice);
    row->addStretch(1);
    return row;
}

bool HistoryWindow::isLoading() const
{
    return m_archives->isLoading();
}

void HistoryWindow::reload()
{
    m_archives->reload();
}

// Combo index i below the number of homes shows home i; the final entry gives -1. For example,
// with 3 homes index 3 becomes -1.
void HistoryWindow::choose()
{
    // The last choice, after the homes, is all of them.
    m_archives->show(m_choice->currentIndex() < m_archives->homes().size() ? m_choice->currentIndex() : -1);
}

// Puts the contents made ready on a worker thread in place: a reset of the model, which comes
// sorted, and the texts under the table.
void HistoryWindow::showArchive()
{
    // Without a choice box, the archives' own current home stands for the choice.
    const int choice = m_choice ? m_choice->currentIndex() : m_archives->current();
    // The bill in view stays chosen when it is still there; otherwise the newest.
    const QModelIndex chosen = m_sorted.mapToSource(m_table->currentIndex());
    // Read before setContents replaces the rows. The selection is kept only when the same choice
    // is presented again, so switching homes moves to the newest bill.
    const bool kept = chosen.isValid() && choice == m_presented;
    const History::HomeBill chosenBill = kept ? m_bills.billAt(chosen.row()) : History::HomeBill{};
    const QDate chosenDate = kept ? m_bills.dateAt(chosen.row()) : QDate();
    m_presented = choice;

    BillTableModel::Contents contents = m_archives->takeContents();
    QHeaderView *header = m_table->horizontalHeader();
    if (contents.showsHomes) {
        // True only on a switch from one home to several, so the home column is sized and moved to
        // the front once.
        const bool added = !m_bills.showsHomes();
        m_bills.setContents(std::move(contents));
        if (added)
            sizeHomeColumn();
    } else {
        // The home's column goes back to the end, where the model takes it away, and no longer
        // sorts the table.
        if (m_bills.showsHomes()) {
            // If the table is sorted by the home column, it is re-sorted by date first, before
            // that column goes away.
            if (header->sortIndicatorSection() == BillTableModel::HomeColumn)
                m_table->sortByColumn(BillTableModel::Date, Qt::DescendingOrder);
            header->moveSection(header->visualIndex(BillTableModel::HomeColumn), BillTableModel::HomeColumn);
        }
        m_bills.setContents(std::move(contents));
    }
    // Runs after setContents so that rowOf searches the new rows. An empty HomeBill and an invalid
    // date fall through to the newest.
    chooseRow(chosenBill.home, chosenDate);
    showTotals();
    emit loaded();
}

void HistoryWindow::chooseRow(int home, QDate date)
{
    // rowOf gives the last row of that date. On -1 the model's last row is taken, which is the
    // newest because the model is ordered oldest first. In an empty model both are -1 and nothing
    // is chosen.
    int row = date.isValid() ? m_bills.rowOf(home, date) : -1;
    if (row < 0)
        row = m_bills.rowCount() - 1; // the newest
    if (row < 0)
        return;
    // The table shows the proxy's order, so the model row is mapped before it is selected and
    // scrolled to.
    const QModelIndex index = m_sorted.mapFromSource(m_bills.index(row, 0));
    m_table->selectionModel()->setCurrentIndex(index,
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(index);
}

void HistoryWindow::showTotals()
{
    const QList<History::HomeArchive> &homes = m_archives->homes();
    // totals().value(0) yields default totals when the list is empty.
    const HistoryTotals::Texts texts =
        m_bills.showsHomes() ? HistoryTotals::ofHomes(m_bills.homes(), m_bills.totals(), homes)
                             : HistoryTotals::ofHome(m_bills.homes().first(), m_bills.totals().value(0),
                                                     homes[std::clamp(m_presented, 0, int(homes.size()) - 1)].path);
    m_totals->setText(texts.totals);
    m_status->setText(texts.status);
    m_unrecognised->setEnabled(texts.unrecognised > 0);
}

void HistoryWindow::showUnrecognised()
{
    // A plain text view lays out only what it shows; each line is kept short by the reader.
    // With several homes each line names its home.
    QString lines;
    // shown counts the lines the reader kept; count is its total. The note mentions the difference
    // only when count exceeds shown.
    qsizetype shown = 0;
    qsizetype count = 0;
    for (const History::HomeBills &home : m_bills.homes()) {
        const QString lead = m_bills.showsHomes() ? home.name + QStringLiteral(", ") : QString();
        for (const History::Unrecognised &each : home.archive.unrecognised) {
            lines += lead + QStringLiteral("ред %1: %2").arg(each.line).arg(each.text);
            // A long line was cut by the reader; the number of characters left out is added after
            // it.
            if (each.omitted > 0)
                lines += QStringLiteral("… (още %1 знака)").arg(each.omitted);
            lines += u'\n';
        }
        shown += home.archive.unrecognised.size();
        count += home.archive.unrecognisedCount;
    }
    // Removes the final newline; on an empty string it changes nothing.
    lines.chop(1);
    QString note = QStringLiteral("Тези редове на архива не са записи на сметки и не влизат в историята. "
                                  "Архивът остава непроменен.");
    if (count > shown)
        note += QStringLiteral(" Показани са първите %1 от %2 реда.").arg(shown).arg(count);

    Form::showLines(this, QStringLiteral("Неразпознати редове"), note, lines);
}

void HistoryWindow::chooseExport()
{
    const QString path = Form::chooseSaveFile(this, QStringLiteral("dlgExport"), QStringLiteral("Запиши като CSV"),
                                              QStringLiteral("smetki.csv"),
                                              QStringLiteral("Таблици CSV (*.csv);;Всички файлове (*)"),
                                              QStringLiteral("csv"));
    // An empty path means the dialog was cancelled.
    if (!path.isEmpty())
        exportTo(path);
}

bool HistoryWindow::isExporting() const
{
    return m_export->isWriting();
}

bool HistoryWindow::exportTo(const QString &path)
{
    // The archive and the files kept beside it are never the target, whatever name leads there.
    QStringList kept = QStringList{m_priceListPath} + m_otherKeptFiles;
    // Every home's archive is protected, not only the one on view.
    for (const History::HomeArchive &home : m_archives->homes())
        kept << home.path;
    // The worker shares the bills shown, which nothing changes: a read meanwhile gives the
    // window bills of its own.
    return m_export->start(path, [homes = m_bills.homes(), all = m_bills.showsHomes(), path, kept,
                                  locale = NumericText::userLocale()] {
        // With all homes shown, every home is saved with its name. Otherwise only the first home's
        // archive is saved.
        return all ? History::saveCsv(path, homes, locale, kept)
                   : History::saveCsv(path, homes.first().archive, locale, kept);
    });
}

void HistoryWindow::exportFinished(const QString &path, const FileProblem &problem)
{
    // Success is reported in the status line and a failure in a message box; exported is emitted
    // with the outcome either way.
    const bool ok = !problem.failed();
    if (ok)
        m_status->setText(FileMessages::writtenTo(path));
    else
        Form::showMessage(this, QStringLiteral("Грешка"), HistoryMessages::exportFailed(path, problem),
                          Form::Icon::Error);
    emit exported(ok);
}

void HistoryWindow::closeEvent(QCloseEvent *event)
{
    // The window goes once the export under way is written, never leaving half a file.
    m_export->finish();
    QWidget::closeEvent(event);
}
