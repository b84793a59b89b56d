#include "app/shell.h"

#include "app/splashwindow.h"
#include "appliance/ui/appliancewindow.h"
#include "archive/billsummary.h"
#include "archive/ui/savewindow.h"
#include "bill/ui/calcwindow.h"
#include "core/appfolder.h"
#include "help/ui/helpwindow.h"
#include "history/ui/historywindow.h"
#include "history/ui/nextbillcommand.h"
#include "invoice/ui/invoicecheckwindow.h"
#include "invoice/ui/pricelistwindow.h"
#include "widgets/windowlifetime.h"

#include <utility>

namespace {

// Shows the window of this kind, made with arguments when none is loaded; setUp runs on a
// window made now, not on one only brought to the front.
template <typename Window, typename SetUp, typename... Arguments>
Window *show(SetUp setUp, Arguments &&...arguments)
{
    const bool made = !Windows::find<Window>();
    Window *window = Windows::show<Window>(std::forward<Arguments>(arguments)...);
    if (made)
        setUp(window);
    return window;
}

// Discards the window of this kind, if one is loaded.
template <typename Window>
void discard()
{
    delete Windows::instance<Window>().data();
}

} // namespace

Shell::Files Shell::installedFiles()
{
    return {AppFolder::archiveFile(), AppFolder::priceListFile(), AppFolder::helpDocument()};
}

Shell::Shell(Files files, QObject *parent)
    : QObject(parent)
    , m_files(std::move(files))
    , m_archive(m_files.archive)
{
}

Shell::~Shell()
{
    discard<SplashWindow>();
    discard<SaveWindow>();
    discard<HistoryWindow>();
    discard<PriceListWindow>();
    discard<InvoiceCheckWindow>();
    discard<ApplianceWindow>();
    discard<HelpWindow>();
    discard<CalcWindow>();
}

SplashWindow *Shell::start()
{
    return show<SplashWindow>([this](SplashWindow *splash) {
        connect(splash, &SplashWindow::done, this, &Shell::showMain);
    });
}

CalcWindow *Shell::showMain()
{
    return show<CalcWindow>([this](CalcWindow *main) {
        connect(main, &CalcWindow::saveAsked, this, [this, main] { openSave(main); });
        connect(main, &CalcWindow::historyAsked, this, &Shell::openHistory);
        connect(main, &CalcWindow::nextBillAsked, this, [this, main] { startNextBill(main); });
        connect(main, &CalcWindow::priceListAsked, this, &Shell::openPriceList);
        connect(main, &CalcWindow::invoiceCheckAsked, this, [this, main] { openInvoiceCheck(main); });
        connect(main, &CalcWindow::applianceAsked, this, &Shell::openAppliance);
        connect(main, &CalcWindow::helpAsked, this, &Shell::openHelp);
    });
}

void Shell::openSave(CalcWindow *main)
{
    Windows::show<SaveWindow>(m_archive)->setSummary(ArchiveEntries::billSummary(main->bill()));
}

void Shell::openHistory()
{
    Windows::show<HistoryWindow>(m_archive, m_files.priceList);
}

void Shell::startNextBill(CalcWindow *main)
{
    History::startNextBillFromArchive(main, main->bill(), m_archive, m_files.priceList,
                                      [main] { main->focusFirstReading(); });
}

void Shell::openPriceList()
{
    show<PriceListWindow>(
        [this](PriceListWindow *prices) {
            connect(prices, &PriceListWindow::stored, this, [] {
                if (InvoiceCheckWindow *check = Windows::find<InvoiceCheckWindow>())
                    check->reloadPrices();
            });
        },
        m_files.priceList);
}

void Shell::openInvoiceCheck(CalcWindow *main)
{
    // A check opened afresh starts from the readings on the main form; one already open keeps its own.
    show<InvoiceCheckWindow>(
        [main](InvoiceCheckWindow *check) {
            const BillModel &bill = main->bill();
            check->setReadings(bill.D2.text(), bill.D1.text(), bill.N2.text(), bill.N1.text());
        },
        m_archive, m_files.priceList);
}

void Shell::openAppliance()
{
    Windows::show<ApplianceWindow>();
}

void Shell::openHelp()
{
    Windows::show<HelpWindow>(m_files.helpDocument);
}
