#include "history/ui/historywindow.h"

#include "core/numerictext.h"
#include "history/billcsv.h"
#include "history/ui/billchart.h"
#include "history/ui/historymessages.h"
#include "widgets/commandbutton.h"
#include "widgets/currencysign.h"
#include "widgets/exportdialog.h"
#include "widgets/filemessages.h"
#include "widgets/messageboxes.h"
#include "widgets/rowtable.h"
#include "widgets/windowframe.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString whole(double value)
{
    return NumericText::userLocale().toString(value, 'f', 0);
}

QString euro(double value)
{
    return CurrencySign::after(NumericText::userLocale().toString(value, 'f', 2), Money::Currency::Euro);
}

QString totalsText(const History::Totals &totals)
{
    if (totals.bills == 0)
        return QStringLiteral("няма сметки");
    return QStringLiteral("%1 кВтч, %2 (средно %3 кВтч и %4 на месец)")
        .arg(whole(totals.kwh), euro(totals.euro), whole(totals.kwhPerMonth), euro(totals.euroPerMonth));
}

QString twoYearsText(const History::Totals &last, const History::Totals &before)
{
    return QStringLiteral("Последните 12 месеца: %1. Същите 12 месеца година по-рано: %2.")
        .arg(totalsText(last), totalsText(before));
}

bool unchanged(const NativeFile::Status &a, const NativeFile::Status &b)
{
    return a.kind == b.kind && a.result.error == b.result.error && a.size == b.size && a.modified == b.modified
           && a.device == b.device && a.fileId == b.fileId;
}

const QString allHomes = QStringLiteral("Всички обекти");

// The export button's caption, and its caption while the export is being written.
QString exportCaption()
{
    return QStringLiteral("Запиши като CSV...");
}

QString exportingCaption()
{
    return QStringLiteral("Записвам CSV...");
}

} // namespace

QString BillTable::selectedRowsText() const
{
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    QString text;
    const int columns = model()->columnCount();
    for (const QModelIndex &row : rows) {
        QStringList cells;
        for (int column = 0; column < columns; ++column) {
            const int logical = horizontalHeader()->logicalIndex(column);
            cells << model()->index(row.row(), logical).data().toString();
        }
        text += cells.join(u'\t') + u'\n';
    }
    return text;
}

void BillTable::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedRowsText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

HistoryWindow::HistoryWindow(const History::ArchiveAccess &access, QString priceListPath, QWidget *parent)
    : HistoryWindow(access, std::move(priceListPath), {}, 0, parent)
{
}

HistoryWindow::HistoryWindow(const History::ArchiveAccess &access, QString priceListPath,
                             QList<History::HomeArchive> homes, int current, QWidget *parent)
    : QWidget(parent)
    , m_homes(std::move(homes))
    , m_current(current)
    , m_priceListPath(std::move(priceListPath))
{
    Form::setUpWindow(this, QStringLiteral("Istoria"), QStringLiteral("История на сметките"), true);
    Form::closeOnEscape(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    if (m_homes.size() < 2 || m_current < 0 || m_current >= m_homes.size()) {
        m_homes = {{QString(), access.path()}};
        m_current = 0;
    }
    m_homes[m_current].path = access.path();
    for (int home = 0; home < m_homes.size(); ++home) {
        History::ArchiveLoader *loader = home == m_current ? access.newLoader(this)
                                                           : new History::ArchiveLoader(m_homes[home].path, this);
        connect(loader, &History::ArchiveLoader::loaded, this,
                [this, home](const History::ReadResult &read) { readOf(home, read); });
        m_loaders << loader;
    }
    m_reads.resize(m_homes.size());
    m_seen.resize(m_homes.size());
    m_sorted.setSourceModel(&m_bills);
    build();
    resize(980, 660);

    m_changed.setSingleShot(true);
    m_changed.setInterval(100);
    connect(&m_changed, &QTimer::timeout, this, &HistoryWindow::checkForChange);
    m_slow.setSingleShot(true);
    m_slow.setInterval(100);
    connect(&m_slow, &QTimer::timeout, this, [this] {
        if (isLoading())
            m_status->setText(QStringLiteral("Зареждане..."));
    });
    // A store by this program shows at once; the watch below is for changes made outside it.
    connect(&access, &History::ArchiveAccess::changed, this, &HistoryWindow::reload);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_changed, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_changed, qOverload<>(&QTimer::start));
    reload();
    m_table->setFocus();
}

HistoryWindow::~HistoryWindow()
{
    if (m_exporting) {
        m_exporting->wait();
        delete m_exporting;
    }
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
    if (m_homes.size() > 1)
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
    m_export = Form::commandButton(this, exportingCaption(), "cmdExport", QStringLiteral("Запиши като CSV"));
    // As wide as its wider caption, so that it stays put while the export is written.
    const int exportingWidth = m_export->sizeHint().width();
    m_export->setText(exportCaption());
    m_export->setMinimumWidth(std::max(exportingWidth, m_export->sizeHint().width()));
    m_unrecognised = Form::commandButton(this, QStringLiteral("Неразпознати редове..."), "cmdNerazpoznati",
                                         QStringLiteral("Неразпознати редове"));
    connect(refresh, &QPushButton::clicked, this, &HistoryWindow::reload);
    connect(m_export, &QPushButton::clicked, this, &HistoryWindow::chooseExport);
    connect(m_unrecognised, &QPushButton::clicked, this, &HistoryWindow::showUnrecognised);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_unrecognised);
    buttons->addWidget(refresh);
    buttons->addWidget(m_export);

    setTabOrder(m_chart, refresh);
    setTabOrder(refresh, m_export);
    setTabOrder(m_export, m_unrecognised);
    return buttons;
}

// Widths from the headers and a wide cell of each column, never from measuring every row.
void HistoryWindow::sizeColumns()
{
    QHeaderView *header = m_table->horizontalHeader();
    const QFontMetrics metrics(font());
    for (int column = 0; column < BillTableModel::ColumnCount; ++column) {
        const QString caption = m_bills.headerData(column, Qt::Horizontal).toString();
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
    for (const History::HomeArchive &home : std::as_const(m_homes))
        width = std::max(width, metrics.horizontalAdvance(home.name) + 16);
    header->resizeSection(BillTableModel::HomeColumn, width);
    header->moveSection(header->visualIndex(BillTableModel::HomeColumn), 0);
}

QLayout *HistoryWindow::buildChoice()
{
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("cboObekt"));
    m_choice->setAccessibleName(QStringLiteral("Обект"));
    for (const History::HomeArchive &home : std::as_const(m_homes))
        m_choice->addItem(home.name);
    m_choice->addItem(allHomes);
    m_choice->setCurrentIndex(m_current);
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

bool HistoryWindow::showsAllHomes() const
{
    return m_choice && m_choice->currentIndex() == m_homes.size();
}

QList<int> HistoryWindow::shownHomes() const
{
    if (!showsAllHomes())
        return {m_choice ? m_choice->currentIndex() : m_current};
    QList<int> homes;
    for (int home = 0; home < m_homes.size(); ++home)
        homes << home;
    return homes;
}

bool HistoryWindow::isLoading() const
{
    const QList<int> homes = shownHomes();
    return std::any_of(homes.begin(), homes.end(), [this](int home) { return m_loaders[home]->isLoading(); });
}

void HistoryWindow::choose()
{
    // Only the archives shown are watched.
    const QStringList files = m_watcher.files();
    const QStringList folders = m_watcher.directories();
    if (!files.isEmpty())
        m_watcher.removePaths(files);
    if (!folders.isEmpty())
        m_watcher.removePaths(folders);
    reload();
}

void HistoryWindow::reload()
{
    for (const int home : shownHomes()) {
        m_seen[home] = NativeFile::status(m_homes[home].path);
        m_loaders[home]->load();
    }
    if (!m_slow.isActive())
        m_slow.start();
}

void HistoryWindow::readOf(int home, const History::ReadResult &read)
{
    m_reads[home] = read;
    // Shown once every archive shown is read; a home no longer chosen waits for its turn.
    if (shownHomes().contains(home) && !isLoading())
        showArchive();
}

void HistoryWindow::showArchive()
{
    m_slow.stop();
    const int choice = m_choice ? m_choice->currentIndex() : m_current;
    // The bill in view stays chosen when it is still there; otherwise the newest.
    const QModelIndex chosen = m_sorted.mapToSource(m_table->currentIndex());
    const bool kept = chosen.isValid() && choice == m_presented;
    const History::HomeBill chosenBill = kept ? m_bills.billAt(chosen.row()) : History::HomeBill{};
    const QDate chosenDate = kept ? m_bills.dateAt(chosen.row()) : QDate();
    m_presented = choice;

    QHeaderView *header = m_table->horizontalHeader();
    if (showsAllHomes()) {
        QList<History::HomeBills> homes;
        for (int home = 0; home < m_homes.size(); ++home)
            homes.append({m_homes[home].name, std::move(m_reads[home].archive), m_reads[home].problem});
        const bool added = !m_bills.showsHomes();
        m_problem = {};
        m_bills.setHomes(std::move(homes));
        if (added)
            sizeHomeColumn();
    } else {
        // The home's column goes back to the end, where the model takes it away, and no longer
        // sorts the table.
        if (m_bills.showsHomes()) {
            if (header->sortIndicatorSection() == BillTableModel::HomeColumn)
                m_table->sortByColumn(BillTableModel::Date, Qt::DescendingOrder);
            header->moveSection(header->visualIndex(BillTableModel::HomeColumn), BillTableModel::HomeColumn);
        }
        m_problem = m_reads[choice].problem;
        m_bills.setArchive(std::move(m_reads[choice].archive));
    }
    watch();
    chooseRow(chosenBill.home, chosenDate);
    showTotals();
    emit loaded();
}

void HistoryWindow::chooseRow(int home, QDate date)
{
    int row = date.isValid() ? m_bills.rowOf(home, date) : -1;
    if (row < 0)
        row = m_bills.rowCount() - 1; // the newest
    if (row < 0)
        return;
    const QModelIndex index = m_sorted.mapFromSource(m_bills.index(row, 0));
    m_table->selectionModel()->setCurrentIndex(index,
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_table->scrollTo(index);
}

void HistoryWindow::watch()
{
    // A file replaced by renaming drops out of the watch, so it is watched afresh each time;
    // the folder tells when the file comes or goes.
    for (const int home : shownHomes()) {
        const QString &path = m_homes[home].path;
        const QString folder = QFileInfo(path).absolutePath();
        if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
            m_watcher.addPath(folder);
        if (!m_watcher.files().contains(path) && QFileInfo(path).isFile())
            m_watcher.addPath(path);
    }
}

void HistoryWindow::checkForChange()
{
    // Other files come and go in the folders: only a change of an archive shown is read.
    const QList<int> homes = shownHomes();
    if (std::any_of(homes.begin(), homes.end(),
                    [this](int home) { return !unchanged(NativeFile::status(m_homes[home].path), m_seen[home]); }))
        reload();
}

void HistoryWindow::showTotals()
{
    if (m_bills.showsHomes()) {
        showHomesTotals();
        return;
    }
    const History::Bills &archive = m_bills.archive();
    m_totals->setText(twoYearsText(archive.lastTwelveMonths(), archive.twelveMonthsBefore()));

    const qsizetype unrecognised = archive.unrecognisedCount;
    QString status = QStringLiteral("Сметки в архива: %1.").arg(archive.bills.size());
    if (unrecognised > 0)
        status += QStringLiteral(" Неразпознати редове: %1.").arg(unrecognised);
    if (archive.utf8)
        status += u' ' + HistoryMessages::readAsUtf8();
    if (m_problem.failed())
        status = HistoryMessages::readFailed(m_homes[m_presented].path, m_problem);
    m_status->setText(status);
    m_unrecognised->setEnabled(unrecognised > 0);
}

// A line for each home over the same twelve months, its archive's reason where it was not read,
// and a line of their sum.
void HistoryWindow::showHomesTotals()
{
    const QList<History::HomeBills> &homes = m_bills.homes();
    const QList<History::HomeTotals> totals = History::totalsOfHomes(homes);
    QStringList lines;
    History::HomeTotals sum;
    qsizetype bills = 0;
    qsizetype unrecognised = 0;
    for (int home = 0; home < homes.size(); ++home) {
        bills += homes[home].archive.bills.size();
        unrecognised += homes[home].archive.unrecognisedCount;
        if (homes[home].problem.failed()) {
            lines << homes[home].name + QStringLiteral(": ")
                         + HistoryMessages::readFailed(m_homes[home].path, homes[home].problem);
            continue;
        }
        lines << homes[home].name + QStringLiteral(": ")
                     + twoYearsText(totals[home].lastTwelveMonths, totals[home].twelveMonthsBefore);
        sum.lastTwelveMonths = sum.lastTwelveMonths + totals[home].lastTwelveMonths;
        sum.twelveMonthsBefore = sum.twelveMonthsBefore + totals[home].twelveMonthsBefore;
    }
    lines << QStringLiteral("Общо: ") + twoYearsText(sum.lastTwelveMonths, sum.twelveMonthsBefore);
    m_totals->setText(lines.join(u'\n'));

    QString status = QStringLiteral("Сметки в архивите: %1.").arg(bills);
    if (unrecognised > 0)
        status += QStringLiteral(" Неразпознати редове: %1.").arg(unrecognised);
    m_status->setText(status);
    m_unrecognised->setEnabled(unrecognised > 0);
}

void HistoryWindow::showUnrecognised()
{
    // A plain text view lays out only what it shows; each line is kept short by the reader.
    // With several homes each line names its home.
    QString lines;
    qsizetype shown = 0;
    qsizetype count = 0;
    for (const History::HomeBills &home : m_bills.homes()) {
        const QString lead = m_bills.showsHomes() ? home.name + QStringLiteral(", ") : QString();
        for (const History::Unrecognised &each : home.archive.unrecognised) {
            lines += lead + QStringLiteral("ред %1: %2").arg(each.line).arg(each.text);
            if (each.omitted > 0)
                lines += QStringLiteral("… (още %1 знака)").arg(each.omitted);
            lines += u'\n';
        }
        shown += home.archive.unrecognised.size();
        count += home.archive.unrecognisedCount;
    }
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
    if (!path.isEmpty())
        exportTo(path);
}

bool HistoryWindow::exportTo(const QString &path)
{
    if (m_exporting)
        return false;
    // The archive and the files kept beside it are never the target, whatever name leads there.
    QStringList kept = QStringList{m_priceListPath} + m_otherKeptFiles;
    for (const History::HomeArchive &home : std::as_const(m_homes))
        kept << home.path;
    // The worker shares the bills shown, which nothing changes: a read meanwhile gives the
    // window bills of its own.
    m_exportPath = path;
    m_exportProblem = std::make_shared<FileProblem>();
    m_exporting = QThread::create([homes = m_bills.homes(), all = m_bills.showsHomes(), path, kept,
                                   locale = NumericText::userLocale(), problem = m_exportProblem] {
        *problem = all ? History::saveCsv(path, homes, locale, kept)
                       : History::saveCsv(path, homes.first().archive, locale, kept);
    });
    m_exporting->setObjectName(QStringLiteral("history exporter"));
    connect(m_exporting, &QThread::finished, this, &HistoryWindow::exportFinished);
    showExportButton();
    m_exporting->start();
    return true;
}

void HistoryWindow::exportFinished()
{
    // A close that waited for the export has finished it already; the signal of that worker,
    // coming after, is no news of the one under way now.
    if (!m_exporting || !m_exporting->isFinished())
        return;
    m_exporting->wait();
    delete m_exporting;
    m_exporting = nullptr;
    const std::shared_ptr<FileProblem> problem = std::move(m_exportProblem);
    showExportButton();
    const bool ok = !problem->failed();
    if (ok)
        m_status->setText(FileMessages::writtenTo(m_exportPath));
    else
        Form::showMessage(this, QStringLiteral("Грешка"), HistoryMessages::exportFailed(m_exportPath, *problem),
                          Form::Icon::Error);
    emit exported(ok);
}

void HistoryWindow::showExportButton()
{
    m_export->setText(m_exporting ? exportingCaption() : exportCaption());
    m_export->setEnabled(!m_exporting);
}

void HistoryWindow::closeEvent(QCloseEvent *event)
{
    // The window goes once the export under way is written, never leaving half a file.
    if (m_exporting) {
        m_exporting->wait();
        exportFinished();
    }
    QWidget::closeEvent(event);
}
