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

namespace {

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
    const bool fresh = !Windows::find<SplashWindow>();
    SplashWindow *splash = Windows::show<SplashWindow>();
    if (fresh)
        connect(splash, &SplashWindow::done, this, &Shell::showMain);
    return splash;
}

CalcWindow *Shell::showMain()
{
    const bool fresh = !Windows::find<CalcWindow>();
    CalcWindow *main = Windows::show<CalcWindow>();
    if (!fresh)
        return main;
    connect(main, &CalcWindow::saveAsked, this, [this, main] { openSave(main); });
    connect(main, &CalcWindow::historyAsked, this, &Shell::openHistory);
    connect(main, &CalcWindow::nextBillAsked, this, [this, main] { startNextBill(main); });
    connect(main, &CalcWindow::priceListAsked, this, &Shell::openPriceList);
    connect(main, &CalcWindow::invoiceCheckAsked, this, [this, main] { openInvoiceCheck(main); });
    connect(main, &CalcWindow::applianceAsked, this, &Shell::openAppliance);
    connect(main, &CalcWindow::helpAsked, this, &Shell::openHelp);
    return main;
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
    const bool fresh = !Windows::find<PriceListWindow>();
    PriceListWindow *prices = Windows::show<PriceListWindow>(m_files.priceList);
    if (fresh) {
        connect(prices, &PriceListWindow::stored, this, [] {
            if (InvoiceCheckWindow *check = Windows::find<InvoiceCheckWindow>())
                check->reloadPrices();
        });
    }
}

void Shell::openInvoiceCheck(CalcWindow *main)
{
    // A check opened afresh starts from the readings on the main form; one already open keeps its own.
    const bool fresh = !Windows::find<InvoiceCheckWindow>();
    InvoiceCheckWindow *check = Windows::show<InvoiceCheckWindow>(m_archive, m_files.priceList);
    if (fresh) {
        const BillModel &bill = main->bill();
        check->setReadings(bill.D2.text(), bill.D1.text(), bill.N2.text(), bill.N1.text());
    }
}

void Shell::openAppliance()
{
    Windows::show<ApplianceWindow>();
}

void Shell::openHelp()
{
    Windows::show<HelpWindow>(m_files.helpDocument);
}
