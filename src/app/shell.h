#pragma once

// The application shell: it makes the windows with the files each needs, owns them, and
// decides which window each command of the main window opens. The household (the homes, the
// current one and its files) is its Homes::Household: the shell passes what that tells on to
// the windows it made. No window looks a file up for itself or opens another window.

#include "archive/archiveaccess.h"
#include "history/homebills.h"
#include "homes/household.h"
#include "invoice/pricelistaccess.h"
#include "invoice/ui/checkpdf.h"
#include "widgets/windowlifetime.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <tuple>
#include <vector>

class ApplianceWindow;
class CalcWindow;
class HelpWindow;
class HistoryWindow;
class HomesWindow;
class InvoiceCheckWindow;
class PriceListWindow;
class SaveWindow;
class SplashWindow;

class Shell : public QObject
{
    Q_OBJECT

public:
    struct Files
    {
        QString archive;
        QString priceList;
        QString helpDocument;
        // The folder of Obekti.txt, which holds the homes' folders; empty: the archive's folder.
        QString dataFolder;
    };
    // Where this copy of the program keeps them (AppFolder's rule).
    static Files installedFiles();

    explicit Shell(Files files, QObject *parent = nullptr);
    // Closes and discards the windows it opened: they work on its files.
    ~Shell() override;
    Shell(const Shell &) = delete;
    Shell &operator=(const Shell &) = delete;

    // The start-up procedure: the splash, whose click opens the main window.
    SplashWindow *start();

    // Each window of this shell, made with the shell's files when it is not there and
    // otherwise brought to the front as it is.
    CalcWindow *showMain();
    // The archive window; the main window's command also gives it the bill's summary.
    SaveWindow *showSave();
    HistoryWindow *showHistory();
    // Its stores reach an open invoice check.
    PriceListWindow *showPriceList();
    // A check made now starts from the readings on readingsFrom's form, when it is given.
    InvoiceCheckWindow *showInvoiceCheck(CalcWindow *readingsFrom = nullptr);
    ApplianceWindow *showAppliance();
    HelpWindow *showHelp();
    // The list of homes; choosing one there switches to it.
    HomesWindow *showHomes();

    // This shell's window of the kind when it is loaded and not yet unloaded, otherwise null.
    template <typename Window>
    Window *find() const
    {
        return Windows::find(std::get<QPointer<Window>>(m_windows));
    }

    // Closes every window but the main one, each asking first when it holds something not
    // stored; false, with every window still open, when the user kept one.
    bool closeOthers();
    // Closes the windows that work on the home's files (the archive, the history, the price
    // list, the check), asking as above.
    bool closeHomeWindows();

    // The current home's archive and price list, the help document and the data folder.
    Files files() const;

    // The home the files belong to, where the household keeps more than one: every window's
    // title then ends with " — <name>". Empty (one home): the titles stay as they are.
    void setHomeName(const QString &name) { m_household.setHomeName(name); }
    const QString &homeName() const { return m_household.homeName(); }
    // Said over the main window when it first shows (a home asked for that is not in the list).
    void setStartNotice(const QString &text) { m_startNotice = text; }
    // The home the files belong to, by its name in the list of homes.
    void setCurrentHome(const QString &name) { m_household.setCurrent(name); }
    const QString &currentHome() const { return m_household.current(); }
    const QString &dataFolder() const { return m_household.dataFolder(); }
    // Works on that home's files from now on, and remembers it for the next start: the windows
    // on the old home's files are closed first, each asking where something is not stored.
    // False, with nothing changed, when the user kept one of them.
    bool switchHome(const Homes::Home &home);
    // Names the current home in the titles when the list holds more than one home, and gives
    // an open invoice check the home's details as the list holds them now.
    void nameHomeIfSeveral() { m_household.readList(); }
    ArchiveAccess &archive() { return *m_archive; }

signals:
    // The user ended the program: every window is closed.
    void ended();

protected:
    // Closing the main window ends the program: the other windows are closed first.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename Window>
    QPointer<Window> &owned()
    {
        return std::get<QPointer<Window>>(m_windows);
    }
    template <typename Window, typename SetUp, typename... Arguments>
    Window *show(SetUp setUp, Arguments &&...arguments);

    void openSave(CalcWindow *main);
    void startNextBill(CalcWindow *main);
    void nameTheHome(QWidget *window) const;
    // What the household tells, passed on to the windows: the titles, the current home's
    // archive, and the home's details and the kept files in the check and the history.
    void nameTheWindows();
    void currentHomeChanged();
    void homesListed(const QList<Homes::Home> &homes);
    // The current home as a check's PDF names it: its name where the titles carry it.
    CheckPdf::Home currentHomeDetails(const QList<Homes::Home> &homes) const;
    struct HistoryHomes
    {
        QList<History::HomeArchive> homes;
        int current = 0;
    };
    HistoryHomes historyHomes(const QList<Homes::Home> &homes) const;
    bool closeAll(const QList<QWidget *> &open);

    QString m_helpDocument;
    Homes::Household m_household;
    QString m_startNotice;
    // The current home's kept files, each through its one access.
    std::unique_ptr<ArchiveAccess> m_archive;
    std::unique_ptr<Invoice::PriceListAccess> m_prices;
    // The accesses of homes switched away from: a window closed on the switch may still hold
    // one until it is gone, so they last as long as the shell.
    std::vector<std::unique_ptr<QObject>> m_retired;
    // Its windows, each at most once; a window deletes itself when closed, and its pointer
    // turns null, so the next show makes it afresh. Discarded in this order with the shell.
    std::tuple<QPointer<SplashWindow>, QPointer<SaveWindow>, QPointer<HistoryWindow>, QPointer<PriceListWindow>,
               QPointer<InvoiceCheckWindow>, QPointer<HomesWindow>, QPointer<ApplianceWindow>, QPointer<HelpWindow>,
               QPointer<CalcWindow>>
        m_windows;
};
