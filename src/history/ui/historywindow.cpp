#include "history/ui/historywindow.h"

#include "core/numerictext.h"
#include "history/billcsv.h"
#include "history/ui/billchart.h"
#include "history/ui/historymessages.h"
#include "widgets/currencysign.h"
#include "widgets/exportdialog.h"
#include "widgets/messageboxes.h"
#include "widgets/rowtable.h"
#include "widgets/windowframe.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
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
    : QWidget(parent)
    , m_path(access.path())
    , m_priceListPath(std::move(priceListPath))
    , m_loader(access.newLoader(this))
{
    Form::setUpWindow(this, QStringLiteral("Istoria"), QStringLiteral("История на сметките"), true);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    m_sorted.setSourceModel(&m_bills);
    build();
    resize(980, 660);

    m_changed.setSingleShot(true);
    m_changed.setInterval(100);
    connect(&m_changed, &QTimer::timeout, this, &HistoryWindow::checkForChange);
    m_slow.setSingleShot(true);
    m_slow.setInterval(100);
    connect(&m_slow, &QTimer::timeout, this, [this] {
        if (m_loader->isLoading())
            m_status->setText(QStringLiteral("Зареждане..."));
    });
    connect(m_loader, &History::ArchiveLoader::loaded, this, &HistoryWindow::showArchive);
    // A store by this program shows at once; the watch below is for changes made outside it.
    connect(&access, &History::ArchiveAccess::changed, this, &HistoryWindow::reload);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_changed, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_changed, qOverload<>(&QTimer::start));
    reload();
    m_table->setFocus();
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
    // Widths from the headers and a wide cell of each column, never from measuring every row.
    QHeaderView *header = m_table->horizontalHeader();
    header->setHighlightSections(false);
    const QFontMetrics metrics(font());
    for (int column = 0; column < BillTableModel::ColumnCount; ++column) {
        const QString caption = m_bills.headerData(column, Qt::Horizontal).toString();
        header->resizeSection(column, std::max(metrics.horizontalAdvance(caption) + 28,
                                               metrics.horizontalAdvance(BillTableModel::widthSample(column)) + 16));
    }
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
    m_totals->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_totals->setAccessibleName(QStringLiteral("Общо за последните дванадесет месеца"));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblSastoyanie"));
    m_status->setWordWrap(true);
    m_status->setAccessibleName(QStringLiteral("Състояние на архива"));

    auto *refresh = new QPushButton(QStringLiteral("Обнови"), this);
    refresh->setObjectName(QStringLiteral("cmdObnovi"));
    refresh->setAccessibleName(refresh->text());
    auto *exportButton = new QPushButton(QStringLiteral("Запиши като CSV..."), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    exportButton->setAccessibleName(QStringLiteral("Запиши като CSV"));
    m_unrecognised = new QPushButton(QStringLiteral("Неразпознати редове..."), this);
    m_unrecognised->setObjectName(QStringLiteral("cmdNerazpoznati"));
    m_unrecognised->setAccessibleName(QStringLiteral("Неразпознати редове"));
    for (QPushButton *button : {refresh, exportButton, m_unrecognised})
        button->setAutoDefault(false);
    connect(refresh, &QPushButton::clicked, this, &HistoryWindow::reload);
    connect(exportButton, &QPushButton::clicked, this, &HistoryWindow::chooseExport);
    connect(m_unrecognised, &QPushButton::clicked, this, &HistoryWindow::showUnrecognised);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_unrecognised);
    buttons->addWidget(refresh);
    buttons->addWidget(exportButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_totals);
    layout->addLayout(buttons);

    setTabOrder(m_table, m_chart);
    setTabOrder(m_chart, refresh);
    setTabOrder(refresh, exportButton);
    setTabOrder(exportButton, m_unrecognised);
}

void HistoryWindow::reload()
{
    m_seen = NativeFile::status(m_path);
    m_loader->load();
    if (!m_slow.isActive())
        m_slow.start();
}

void HistoryWindow::showArchive(const History::ReadResult &read)
{
    m_slow.stop();
    // The bill in view stays chosen when it is still there; otherwise the newest.
    const QModelIndex chosen = m_sorted.mapToSource(m_table->currentIndex());
    const QDate chosenDate = chosen.isValid() ? m_bills.archive().bills.dateAt(chosen.row()) : QDate();

    m_problem = read.problem;
    m_bills.setArchive(read.archive);
    watch();

    const History::BillList &bills = m_bills.archive().bills;
    int row = int(bills.size()) - 1;
    if (chosenDate.isValid()) {
        for (qsizetype i = bills.size() - 1; i >= 0; --i) {
            if (bills.dateAt(i) == chosenDate) {
                row = int(i);
                break;
            }
        }
    }
    if (row >= 0) {
        const QModelIndex index = m_sorted.mapFromSource(m_bills.index(row, 0));
        m_table->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                              | QItemSelectionModel::Rows);
        m_table->scrollTo(index);
    }
    showTotals();
    emit loaded();
}

void HistoryWindow::watch()
{
    // A file replaced by renaming drops out of the watch, so it is watched afresh each time;
    // the folder tells when the file comes or goes.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!m_watcher.directories().contains(folder) && QFileInfo(folder).isDir())
        m_watcher.addPath(folder);
    if (!m_watcher.files().contains(m_path) && QFileInfo(m_path).isFile())
        m_watcher.addPath(m_path);
}

void HistoryWindow::checkForChange()
{
    // Other files come and go in the folder: only a change of the archive itself is read.
    const NativeFile::Status now = NativeFile::status(m_path);
    const bool same = now.kind == m_seen.kind && now.result.error == m_seen.result.error && now.size == m_seen.size
                      && now.modified == m_seen.modified && now.device == m_seen.device
                      && now.fileId == m_seen.fileId;
    if (!same)
        reload();
}

void HistoryWindow::showTotals()
{
    const History::Bills &archive = m_bills.archive();
    m_totals->setText(QStringLiteral("Последните 12 месеца: %1. Същите 12 месеца година по-рано: %2.")
                          .arg(totalsText(archive.lastTwelveMonths()), totalsText(archive.twelveMonthsBefore())));

    const qsizetype unrecognised = archive.unrecognisedCount;
    QString status = QStringLiteral("Сметки в архива: %1.").arg(archive.bills.size());
    if (unrecognised > 0)
        status += QStringLiteral(" Неразпознати редове: %1.").arg(unrecognised);
    if (archive.utf8)
        status += u' ' + HistoryMessages::readAsUtf8();
    if (m_problem.failed())
        status = HistoryMessages::readFailed(m_path, m_problem);
    m_status->setText(status);
    m_unrecognised->setEnabled(unrecognised > 0);
}

void HistoryWindow::showUnrecognised()
{
    const History::Bills &archive = m_bills.archive();
    // A plain text view lays out only what it shows; each line is kept short by the reader.
    QString lines;
    for (const History::Unrecognised &each : archive.unrecognised) {
        lines += QStringLiteral("ред %1: %2").arg(each.line).arg(each.text);
        if (each.omitted > 0)
            lines += QStringLiteral("… (още %1 знака)").arg(each.omitted);
        lines += u'\n';
    }
    lines.chop(1);
    QString note = QStringLiteral("Тези редове на архива не са записи на сметки и не влизат в историята. "
                                  "Архивът остава непроменен.");
    if (archive.unrecognisedCount > archive.unrecognised.size())
        note += QStringLiteral(" Показани са първите %1 от %2 реда.")
                    .arg(archive.unrecognised.size())
                    .arg(archive.unrecognisedCount);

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
    // The archive and the files kept beside it are never the target, whatever name leads there.
    const FileProblem problem = History::saveCsv(path, m_bills.archive(), NumericText::userLocale(),
                                                 {m_path, m_priceListPath});
    if (!problem.failed())
        return true;
    Form::showMessage(this, QStringLiteral("Грешка"), HistoryMessages::exportFailed(path, problem), Form::Icon::Error);
    return false;
}
