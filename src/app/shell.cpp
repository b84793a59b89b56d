/*
 * Owns the program's windows, at most one of each kind, held as QPointers in a tuple. show<Window>
 * either finds a window or makes it through Windows::show; on a window made now it keeps the
 * window's own title, adds the home's name and runs a set-up that connects the window's signals
 * back to the shell. The household's signals do three things: they rename every open window,
 * replace the archive and price-list accesses, and pass the home list to an open check and
 * history. Closing goes through closeAll, which only hides windows until every one has agreed. The
 * flow starts with start(): the splash's done opens the main window, whose close event ends the
 * program.
 */
#include "app/shell.h"

#include "app/splashwindow.h"
#include "appliance/ui/appliancewindow.h"
#include "archive/billsummary.h"
#include "archive/ui/savewindow.h"
#include "bill/ui/calcwindow.h"
#include "core/appfolder.h"
#include "help/ui/helpwindow.h"
#include "homes/ui/homeswindow.h"
#include "history/ui/historywindow.h"
#include "history/ui/nextbillcommand.h"
#include "invoice/ui/invoicecheckwindow.h"
#include "invoice/ui/pricelistwindow.h"
#include "widgets/messageboxes.h"
#include "widgets/windowlifetime.h"

#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <type_traits>
#include <utility>

Shell::Files Shell::installedFiles()
{
    // The data folder given here is the archive's own folder.
    const QString archive = AppFolder::archiveFile();
    return {archive, AppFolder::priceListFile(), AppFolder::helpDocument(), QFileInfo(archive).absolutePath()};
}

// m_archive and m_prices read m_household.files(), so m_household must be declared before them, as
// it is. An empty dataFolder falls back to the archive's folder.
Shell::Shell(Files files, QObject *parent)
    : QObject(parent)
    , m_helpDocument(std::move(files.helpDocument))
    , m_household(files.dataFolder.isEmpty() ? QFileInfo(files.archive).absolutePath() : files.dataFolder,
                  {files.archive, files.priceList})
    , m_archive(std::make_unique<ArchiveAccess>(m_household.files().archive))
    , m_prices(std::make_unique<Invoice::PriceListAccess>(m_household.files().priceList))
{
    // These three connections are the only way the household's changes reach the windows and the
    // accesses.
    connect(&m_household, &Homes::Household::homeNameChanged, this, &Shell::nameTheWindows);
    connect(&m_household, &Homes::Household::currentChanged, this, &Shell::currentHomeChanged);
    connect(&m_household, &Homes::Household::listChanged, this, &Shell::homesListed);
}

Shell::~Shell()
{
    // A null QPointer gives a null data(), and deleting null does nothing. The destructor body
    // runs before the members go, so every window is gone before the accesses it was given are
    // destroyed.
    std::apply([](auto &...windows) { (delete windows.data(), ...); }, m_windows);
}

namespace {

const QString homeSeparator = QStringLiteral(" — ");

// A window's title as its window gives it, without the home a shell added.
QString ownTitle(const QWidget *window)
{
    // The property is empty on a window that show() did not make.
    return window->property("smetkaOwnTitle").toString();
}

void noSetUp(QWidget *) {}

} // namespace

// Shows the window of this kind, made with arguments when none is loaded; setUp runs on a
// window made now, not on one only brought to the front.
template <typename Window, typename SetUp, typename... Arguments>
Window *Shell::show(SetUp setUp, Arguments &&...arguments)
{
    // The tuple's slot for this kind; Windows::show fills it when it makes the window.
    QPointer<Window> &window = owned<Window>();
    // This is read before Windows::show, which would load the window and make it look found.
    const bool made = !Windows::find(window);
    Window *shown = Windows::show(window, std::forward<Arguments>(arguments)...);
    if (made) {
        // The own title is kept before nameTheHome changes it, so a rename never stacks homes.
        // Example: own title "T" on home "A" shows "T — A"; renamed to "B" it shows "T — B", not
        // "T — A — B".
        shown->setProperty("smetkaOwnTitle", shown->windowTitle());
        nameTheHome(shown);
        setUp(shown);
    }
    return shown;
}

Shell::Files Shell::files() const
{
    const Homes::HomeFiles &home = m_household.files();
    return {home.archive, home.priceList, m_helpDocument, m_household.dataFolder()};
}

void Shell::nameTheHome(QWidget *window) const
{
    const QString title = ownTitle(window);
    if (title.isEmpty())
        return; // the splash has none
    const QString &home = m_household.homeName();
    // With one home the name is empty and the window keeps its own title.
    window->setWindowTitle(home.isEmpty() ? title : title + homeSeparator + home);
}

void Shell::nameTheWindows()
{
    const auto rename = [this](auto &window) {
        if (QWidget *shown = Windows::find(window))
            nameTheHome(shown);
    };
    // The fold visits every window kind in the tuple; kinds not loaded are skipped by the find.
    std::apply([&rename](auto &...windows) { (rename(windows), ...); }, m_windows);
}

SplashWindow *Shell::start()
{
    return show<SplashWindow>([this](SplashWindow *splash) {
        connect(splash, &SplashWindow::done, this, &Shell::showMain);
    });
}

CalcWindow *Shell::showMain()
{
    // These connections are made only when a main window is made, so bringing it forward again
    // does not connect them twice.
    return show<CalcWindow>([this](CalcWindow *main) {
        connect(main, &CalcWindow::saveAsked, this, [this, main] { openSave(main); });
        connect(main, &CalcWindow::historyAsked, this, &Shell::showHistory);
        connect(main, &CalcWindow::nextBillAsked, this, [this, main] { startNextBill(main); });
        connect(main, &CalcWindow::priceListAsked, this, &Shell::showPriceList);
        connect(main, &CalcWindow::invoiceCheckAsked, this, [this, main] { showInvoiceCheck(main); });
        connect(main, &CalcWindow::applianceAsked, this, &Shell::showAppliance);
        connect(main, &CalcWindow::helpAsked, this, &Shell::showHelp);
        connect(main, &CalcWindow::homesAsked, this, &Shell::showHomes);
        // The filter lets the shell see the main window's close before the window acts on it.
        main->installEventFilter(this);
        if (!m_startNotice.isEmpty()) {
            // Once the window stands on the screen, and only on its first showing.
            QTimer::singleShot(0, main, [main, notice = std::exchange(m_startNotice, QString())] {
                Form::showMessage(main, main->windowTitle(), notice, Form::Icon::Information);
            });
        }
    });
}

bool Shell::closeOthers()
{
    QList<QWidget *> open;
    const auto collect = [&open](auto &window) {
        // The main window is left out by its type at compile time; the others are collected only
        // when loaded.
        if constexpr (!std::is_same_v<std::decay_t<decltype(window)>, QPointer<CalcWindow>>) {
            if (QWidget *shown = Windows::find(window))
                open << shown;
        }
    };
    std::apply([&collect](auto &...windows) { (collect(windows), ...); }, m_windows);
    return closeAll(open);
}

bool Shell::closeHomeWindows()
{
    // find gives null for a kind not loaded, and closeAll skips nulls.
    return closeAll({find<SaveWindow>(), find<HistoryWindow>(), find<PriceListWindow>(), find<InvoiceCheckWindow>()});
}

// Each window is asked as it closes, but only hidden until all have agreed: one the user
// keeps brings back the others as they were, and nothing closes.
bool Shell::closeAll(const QList<QWidget *> &open)
{
    QList<QWidget *> hidden;
    for (QWidget *window : open) {
        if (!window)
            continue;
        // With WA_DeleteOnClose off, a window that agrees to close is only hidden and can still be
        // shown again. The attribute is turned back on at once so any later close deletes it.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        const bool closed = window->close();
        window->setAttribute(Qt::WA_DeleteOnClose);
        if (!closed) {
            // Every window hidden so far comes back, and the ones after the refusing window are
            // never asked.
            for (QWidget *back : std::as_const(hidden))
                back->show();
            return false;
        }
        hidden << window;
    }
    // Deletion waits for the event loop and happens only once every window has agreed.
    for (QWidget *window : std::as_const(hidden))
        window->deleteLater();
    return true;
}

bool Shell::switchHome(const Homes::Home &home)
{
    // The home already worked on: its windows stay, with what is typed in them.
    if (m_household.isWorkedOn(home))
        return true;
    // If the user keeps a window, the household stays on the old home.
    if (!closeHomeWindows())
        return false;
    m_household.switchTo(home);
    return true;
}

void Shell::currentHomeChanged()
{
    // The old accesses move to m_retired instead of being destroyed. Each unique_ptr converts to
    // unique_ptr<QObject>. Windows made from now on get the new accesses through *m_archive and
    // *m_prices.
    m_retired.push_back(std::move(m_archive));
    m_retired.push_back(std::move(m_prices));
    m_archive = std::make_unique<ArchiveAccess>(m_household.files().archive);
    m_prices = std::make_unique<Invoice::PriceListAccess>(m_household.files().priceList);
}

void Shell::homesListed(const QList<Homes::Home> &homes)
{
    const QStringList kept = m_household.keptFiles(homes);
    // Only windows open now are updated; ones made later read the list in their own set-up.
    if (InvoiceCheckWindow *check = find<InvoiceCheckWindow>()) {
        check->setHome(currentHomeDetails(homes));
        check->setOtherKeptFiles(kept);
    }
    if (HistoryWindow *history = find<HistoryWindow>())
        history->setOtherKeptFiles(kept);
}

CheckPdf::Home Shell::currentHomeDetails(const QList<Homes::Home> &homes) const
{
    const Homes::Home home = m_household.currentIn(homes);
    // The name comes from homeName, which is empty with one home; the other details come from the
    // current home's entry in the list.
    return {m_household.homeName(), home.meteringPoint, home.customerNumber, home.address};
}

bool Shell::eventFilter(QObject *watched, QEvent *event)
{
    // Any other event, or any other watched object, goes on as usual.
    if (event->type() != QEvent::Close || watched != find<CalcWindow>())
        return QObject::eventFilter(watched, event);
    if (!closeOthers()) {
        // The ignored event keeps the main window open, and returning true stops it there.
        event->ignore();
        return true;
    }
    // main connects ended to quit with a queued connection, and returning false lets the main
    // window finish its own close.
    emit ended();
    return false;
}

SaveWindow *Shell::showSave()
{
    // A window made now works on the current home's archive access.
    return show<SaveWindow>(noSetUp, *m_archive);
}

void Shell::openSave(CalcWindow *main)
{
    // The summary is set on every call, also on an archive window that was already open.
    showSave()->setSummary(ArchiveEntries::billSummary(main->bill()));
}

HistoryWindow *Shell::showHistory()
{
    const QString &prices = m_household.files().priceList;
    // An open history is only brought forward, so the home list is not read again.
    if (find<HistoryWindow>())
        return show<HistoryWindow>(noSetUp, *m_archive, prices);
    const QList<Homes::Home> listed = m_household.homes();
    const HistoryHomes homes = historyHomes(listed);
    return show<HistoryWindow>(
        [kept = m_household.keptFiles(listed)](HistoryWindow *history) { history->setOtherKeptFiles(kept); },
        *m_archive, prices, homes.homes, homes.current);
}

// Every home's archive when the list holds more than one home, and which is the current home's
// (by its name, or its archive); otherwise none, and the history shows the current home alone.
Shell::HistoryHomes Shell::historyHomes(const QList<Homes::Home> &homes) const
{
    const qsizetype current = m_household.indexOfCurrent(homes);
    // Fewer than two homes, or a current home not found, gives an empty list with current 0.
    if (homes.size() < 2 || current < 0)
        return {};
    HistoryHomes archives;
    archives.current = int(current);
    for (const Homes::Home &home : homes)
        archives.homes.append({home.name, Homes::filesOf(dataFolder(), home).archive});
    return archives;
}

void Shell::startNextBill(CalcWindow *main)
{
    // The callback given here puts the focus on the main form's first reading.
    History::startNextBillFromArchive(main, main->bill(), *m_archive, m_household.files().priceList,
                                      [main] { main->focusFirstReading(); });
}

PriceListWindow *Shell::showPriceList()
{
    return show<PriceListWindow>(
        [this](PriceListWindow *prices) {
            // Connected only on the window made now, so each store reaches an open check once.
            connect(prices, &PriceListWindow::stored, this, [this] {
                if (InvoiceCheckWindow *check = find<InvoiceCheckWindow>())
                    check->reloadPrices();
            });
        },
        m_household.files().priceList);
}

InvoiceCheckWindow *Shell::showInvoiceCheck(CalcWindow *readingsFrom)
{
    // A check opened afresh starts from the readings on the main form; one already open keeps its own.
    return show<InvoiceCheckWindow>(
        [this, readingsFrom](InvoiceCheckWindow *check) {
            const QList<Homes::Home> homes = m_household.homes();
            check->setHome(currentHomeDetails(homes));
            check->setOtherKeptFiles(m_household.keptFiles(homes));
            // Opened with no main window given, the check keeps its fields as made, apart from the
            // home.
            if (!readingsFrom)
                return;
            const BillModel &bill = readingsFrom->bill();
            check->setReadings(bill.D2.text(), bill.D1.text(), bill.N2.text(), bill.N1.text());
        },
        *m_archive, *m_prices);
}

ApplianceWindow *Shell::showAppliance()
{
    return show<ApplianceWindow>(noSetUp);
}

HomesWindow *Shell::showHomes()
{
    return show<HomesWindow>(
        [this](HomesWindow *homes) {
            // A window the user kept on the old home keeps the old home, marked as the current one.
            connect(homes, &HomesWindow::chosen, this, [this, homes](const Homes::Home &home) {
                // On a refusal, the homes window is set back to the home still worked on.
                if (!switchHome(home))
                    homes->setCurrentHome(currentHome());
            });
            // A home renamed, added or removed: the titles follow, and the current home renamed
            // is remembered by its new name.
            connect(homes, &HomesWindow::stored, this, [this, homes] { m_household.listStored(homes->currentHome()); });
        },
        dataFolder(), currentHome());
}

HelpWindow *Shell::showHelp()
{
    return show<HelpWindow>(noSetUp, m_helpDocument);
}
