#pragma once

#include "gui/MainWindow.h"
#include "gui/ProgramIcons.h"
#include "app/PortfolioTreeSource.h"
#include "gui/ProgressDialog.h"
#include "internet/prices/PriceUpdater.h"
#include "records/PortfolioUsers.h"
#include "records/RecordsFile.h"
#include "records/elements/XMLPortfolios.h"

#include "app/tray/NotificationArea.h"
#include "app/tray/TrayToolTip.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Korvel {

class AdvertStrip;
class AdvertThread;
class DateTextField;
class InvestmentTree;
class KorvelInternet;
class ProgramUpdater;
class SharePortfolioUser;
class Thread;
class TotalCapTreeItem;
class WindowFocus;
class PortfolioCommands;
struct UpdateService;
class XMLSharePortfolio;
struct ReportPeriod;

// The one application window: the menus, the main tool bar with the view-date
// group, the tab book with the portfolio tree and the watchlist tree (each
// beside the switcher that shows its items' panels), the advertisement area
// and the online button of the status line.
//
// The constructor builds the whole window, reads settings and starts the
// advertisement and program-update threads, but loads no records; create()
// does the start-up behind a progress dialog. The geometry comes from "Gui
// Settings"; once the start-up is done, every move and resize is stored there
// and the window is kept large enough for its tool bar.
//
// The shutdown runs once, from the Exit command, the close button, a request
// to end the program or the destructor: it stops the worker threads, saves
// everything and ends the event loop. Records are saved only once they were
// loaded, and only after the user agreed when they failed to load; a save
// that fails keeps the records (or the price cache) marked unsaved and, at the
// end, asks the user before the program ends without them.
//
// The class is large and split by concern across files named after it:
//   KorvelWindow.cpp          construction, geometry and onResize
//   KorvelWindowMenus.cpp     menus, main tool bar and status button
//   KorvelWindowViewDate.cpp  the view-date buttons
//   KorvelWindowStartup.cpp   create(), the start-up, the shutdown and the idle update
//   KorvelWindowRecords.cpp   loading and saving the records, rebuilding the views
//   KorvelWindowOnline.cpp    the online button
//   KorvelWindowTransactions.cpp  the transaction commands and their portfolio choice
//   KorvelWindowImportExport.cpp  importing and exporting portfolios
//   KorvelWindowReports.cpp   the report commands
//   KorvelWindowTools.cpp     the window's other commands: tabs, new items, wizard,
//                             options, prices, updates, help, feedback, About
//   KorvelWindowCommands.cpp  the advertisements' commands
//   KorvelWindowTray.cpp      the notification-area icon, its menu and its tip
// Every command handler is virtual, so a test window can watch which command
// a menu entry, button or key reaches.
class KorvelWindow : public MainWindow,
                     public ProgressDialog::HasLengthyFunctions,
                     public SystemTray::Watcher,
                     public PriceUpdater::PricesObserver
{
    FXDECLARE(KorvelWindow)

public:
    // Fixed numbers: menus, buttons, the tray and the tables know them.
    enum {
        ID_TRAY_ABOUT = MainWindow::ID_LAST, // 63
        ID_RESTORE,                          // 64
        ID_TABBOOK,                          // 65
        ID_NEW_PORTFOLIO,                    // 66
        ID_NEW_WATCHLIST,                    // 67
        ID_SAVE,                             // 68
        ID_WIZARD,                           // 69
        ID_IMPORT,                           // 70
        ID_EXPORT,                           // 71
        ID_BUY,                              // 72
        ID_SELL,                             // 73
        ID_DIVIDEND,                         // 74
        ID_INTEREST,                         // 75
        ID_DEPOSIT,                          // 76
        ID_WITHDRAW,                         // 77
        ID_REPORT_LAST_MONTH,                // 78
        ID_REPORT_LAST_FQ,                   // 79
        ID_REPORT_LAST_CQ,                   // 80
        ID_REPORT_LAST_FY,                   // 81
        ID_REPORT_LAST_CY,                   // 82
        ID_REPORT_CUSTOM,                    // 83
        ID_CHECK_UPDATES,                    // 84
        ID_REFRESH_PRICES,                   // 85
        ID_SETTINGS,                         // 86
        ID_FAQ,                              // 87
        ID_FEEDBACK = 92,
        ID_ABOUT,                            // 93
        ID_ADVERT1 = 95,
        ID_ADVERT2,                          // 96
        ID_STATUS,                           // 97
        ID_DATE_FIELD,                       // 98, no handler: the field acts on its own clicks
        ID_FORWARD_DAY,                      // 99
        ID_FORWARD_WEEK,                     // 100
        ID_BACK_DAY,                         // 101
        ID_BACK_WEEK,                        // 102
        ID_FORWARD_AT_TODAY,                 // 103, no handler: nothing lies after today
        ID_LAST
    };
    static_assert(ID_TRAY_ABOUT == 63 && ID_FAQ == 87 && ID_LAST == 104, "the command numbers are fixed");

    explicit KorvelWindow(FX::FXApp* app);
    ~KorvelWindow() override;

    void create() override;
    String windowTitle() const override;
    void shutdown() override;

    // Rebuilds the views after the records or the view date changed; a full
    // rebuild reloads the portfolio items and the watchlists as well, and
    // selects again the item that was current, or its nearest surviving
    // ancestor. Callers hold the main mutex.
    virtual void refreshViews(bool full);
    // The price service's background updater; null while there is none.
    virtual Thread* priceUpdater();
    // The root of the portfolio tree; null until the start-up has made it.
    TotalCapTreeItem* totalCapItem() const;
    // The portfolios in the order the portfolio tree shows them.
    std::vector<SharePortfolioUser*> portfoliosInTreeOrder() const;
    void updateGui() override;

    // Whether the records in memory may hold what the records file does not:
    // set when a save of them failed, or when the user's No after a load
    // problem held back a change; cleared when a save succeeds.
    bool recordsChanged() const { return m_recordsChanged; }
    bool isShutdownDone() const { return m_shutdownDone; }
    // Saves what memory holds without the toolkit or X: the display has gone.
    void saveWithoutDisplay();

    // The buy command with the code filled in, as a watchlist's row asks for it.
    void buyShares(const String& code);

    // The notification-area icon (KorvelWindowTray.cpp).
    void minimiseToTray() override;
    void showTrayBalloonOnce(const String& text, const String& title, const String& key, int kind) override;
    NotificationArea& notificationArea() { return *m_tray; }
    void trayLeftClick() override;
    void trayRightClick() override;
    void trayDoubleClick() override;
    void currentPriceChanged(const String& code, double price) override;
    void pricesUpdated() override;
    void historyArrived(const String& code) override;
    void requestedRefreshFailed(const String& code, const String& failure) override;
    void requestedRefreshCannotPrice(const String& code) override;
    bool wantsPriceOf(const String& code) const override;

    long onClose(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onResize(FX::FXObject* sender, FX::FXSelector sel, void* data);

    long onSave(FX::FXObject* sender, FX::FXSelector sel, void* data) override;
    virtual long onAbout(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onRestore(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onTabBook(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // Tab and the page keys move the focus round the window (WindowFocus).
    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onNewPortfolio(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onNewWatchlist(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onWizard(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onImport(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onExport(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onBuy(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onSell(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onDividends(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onInterest(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onDepositCash(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onWithdrawCash(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onReportLastMonth(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onReportLastFQ(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onReportLastCQ(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onReportLastFY(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onReportLastCY(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onReportCustom(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onCheckUpdates(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onRefreshPrices(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onSettings(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onFAQ(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onFeedback(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onClickAd1(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onClickAd2(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onChangeStatus(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onForwardViewDate(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onFForwardViewDate(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onBackViewDate(FX::FXObject* sender, FX::FXSelector sel, void* data);
    virtual long onBBackViewDate(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // The window's widgets; the toolkit's parents own them.
    FX::FXMenuPane* m_fileMenu = nullptr;
    FX::FXMenuPane* m_portfoliosMenu = nullptr;
    FX::FXMenuPane* m_reportsMenu = nullptr;
    FX::FXMenuPane* m_toolsMenu = nullptr;
    FX::FXMenuPane* m_helpMenu = nullptr;
    FX::FXToolBar* m_toolBar = nullptr;
    FX::FXTabBook* m_tabBook = nullptr;
    InvestmentTree* m_portfolioTree = nullptr;
    FX::FXSplitter* m_portfolioSplitter = nullptr;
    InvestmentTree* m_watchlistTree = nullptr;
    std::unique_ptr<PortfolioTreeSource> m_portfolioSource;
    std::unique_ptr<WatchlistRootTreeItem> m_watchlistRoot;
    FX::FXSplitter* m_watchlistSplitter = nullptr;
    DateTextField* m_dateField = nullptr;
    FX::FXButton* m_forwardWeekButton = nullptr;
    FX::FXButton* m_forwardDayButton = nullptr;
    // Holds the advertisement strip.
    FX::FXHorizontalFrame* m_advertFrame = nullptr;
    FX::FXButton* m_statusButton = nullptr;
    FX::FXButton* m_priceUpdateButton = nullptr;
    FX::FXButton* m_backWeekButton = nullptr;
    bool m_startupDone = false;
    bool m_inResize = false;
    XMLPortfolios m_portfolios;
    PortfolioUsers m_portfolioUsers;
    std::unique_ptr<FX::FXFont> m_tabFont;
    bool m_loadProblem = false;
    // After a load problem, the user's answer whether these records may be
    // saved over the file; none until it is asked.
    std::optional<bool> m_overwriteAnswer;
    // The advertisements and the two threads the window starts itself; the
    // threads are stopped and gone after the shutdown.
    std::unique_ptr<AdvertStrip> m_adverts;
    std::unique_ptr<AdvertThread> m_advertThread;
    std::unique_ptr<ProgramUpdater> m_programUpdater;
    // Shows the tool tips of the tool bar; it goes with the window, whose font it uses.
    FX::FXToolTip* m_toolTip = nullptr;
    std::unique_ptr<WindowFocus> m_windowFocus;

    std::unique_ptr<FX::FXIcon> m_trayIcon;
    std::unique_ptr<FX::FXIcon> m_icon;
    std::unique_ptr<FX::FXIcon> m_miniIcon;
    // The pictures the window shows and lends to the parts below it.
    std::unique_ptr<ProgramIcons> m_icons;

protected:
    KorvelWindow() = default;

    // The transaction commands' portfolio (KorvelWindowTransactions.cpp): the
    // user's choice among several, in the order of their names' code units;
    // the only one without asking; null after Cancel. Throws without any
    // portfolio, and when the chosen one has no item in the tree.
    PortfolioCommands* choosePortfolio(const String& prompt);
    XMLSharePortfolio* choosePortfolioRecord(const String& prompt);
    // The portfolio tree's item of the record; null when it has none.
    virtual PortfolioCommands* portfolioItemFor(const XMLSharePortfolio* record);
    // Where the update check asks, and how long the window waits for the
    // answers at most (KorvelWindowTools.cpp).
    virtual UpdateService updateService() const;
    virtual std::chrono::milliseconds updateCheckTimeLimit() const;

    void createMenus();

    // The price service's new connection, proven by a test search; true when
    // it is online. Runs in quiet mode, with the main mutex held.
    virtual bool reconnectPriceService();
    // How long a failed reconnection's text stays on the status button.
    virtual std::chrono::milliseconds reconnectionFailureShown() const;

    // The start-up and shutdown steps, each run inside its progress dialog.
    static void startupTrampoline(ProgressDialog::HasLengthyFunctions* owner, void* argument, ProgressDialog* dialog);
    static void shutdownTrampoline(ProgressDialog::HasLengthyFunctions* owner, void* argument,
                                   ProgressDialog* dialog);
    virtual void startup(void* argument, ProgressDialog* dialog);
    void startSideServices(ProgressDialog* dialog);
    void shutdownWork(void* argument, ProgressDialog* dialog);

    // Reads the records file into m_portfolios and m_portfolioUsers; a
    // failure, or values the bookkeeping cannot take, is shown and sets
    // m_loadProblem. A request to end that comes meanwhile leaves the records
    // unloaded.
    void loadPortfolios();
    void reportInvalidValues();
    // Sets m_loadProblem; the first time, notes the records as they stand.
    void noteLoadProblem();
    // Whether the records differ from what they were when m_loadProblem was
    // first set, as far as that is known; false while it is not set.
    bool recordsChangedSinceLoadProblem();
    // Whether a request to end has come, served yet or not: a start-up step
    // sees it at once, before the event loop has run its command.
    bool endRequestWaiting() const;
    // Writes the records file with its backup, then every changed capital
    // record. False when the records file was not written.
    bool savePortfolios();
    // After a load problem: whether the user lets the records be saved over
    // the file that did not load whole.
    bool mayOverwriteRecordsFile();
    // The records file, made when missing, told of a load problem.
    RecordsFile& recordsFileForSave();
    void tellOfSave(const RecordsFile::Saved& saved);
    bool recordsMayBeWrittenUnasked() const;

    // The items of the two trees, made from m_portfolioUsers: at start-up
    // (advancing the progress dialog by one per portfolio), after the
    // portfolios changed (the portfolio items again), and the watchlists'.
    virtual void buildTreeItems(ProgressDialog* dialog);
    virtual void rebuildPortfolioItems();
    virtual void rebuildWatchlistItems();
    virtual void refreshWatchlistItems();

private:
    // The name the window's handlers report a failure under.
    static constexpr const char* className = "KorvelWindow";

    // The colour of a tab's page: the named colour tinted with strength 100.
    static FX::FXColor pageColour(const char* colourName);

    void readGeometry();
    void placeOnScreen();
    bool rememberMaximised();
    void storeGeometry(int x, int y, int width, int height);
    int minimumWidth() const;
    void buildStatusButton();
    void answerFailedRefresh(const String& code, const String& failure);
    // Whether the user treats the code as delisted, one code at a time.
    void askWhetherDelisted(const String& code);
    // What a task of the user's refresh asks of the price service, when it still lives.
    void askForUsersRefresh(const std::function<void(KorvelInternet&)>& ask);
    void buildToolBar();
    void buildTabBook();
    void buildPage(const String& caption, FX::FXIcon* tabIcon, FX::FXColor colour, InvestmentTree*& tree,
                   FX::FXSplitter*& splitter, unsigned split);

    std::vector<TrayPortfolioDay> trayPortfolioDays();
    // Builds on the daily records that stopped for closes the price updater
    // was asked for, and shows what they changed.
    void buildAwaitedDays();
    // Builds the daily records of every portfolio, or of those that await
    // closes, up to today from the prices held, as work nobody asked for,
    // and refreshes the tree's items when a day was built: whether one was.
    bool buildDaysFromHeldPrices(bool awaitedOnly);
    // The user's Refresh Prices, and going online: the closes whose requests
    // failed are asked for again, and the days valued without them built
    // again as they come. Called online only.
    void askFailedClosesAgain();
    // At a start, on going online and at Refresh Prices: the days of the
    // daily records that stand in for closes, in this run or an earlier one,
    // are built again where the closes are held now, and the closes not held
    // are asked of the price updater, whose answers have their days built.
    void askStandInClosesAgain();

    void startWorkers();
    // Stops the advertisement and program-update threads and waits for them
    // with the main mutex released.
    void stopWorkers();
    void deleteMenus();
    void endPriceService();
    KorvelInternet* renewPriceService();
    // The status button's settled look: tip, help text and icon.
    void showOnlineState(bool online);
    // The shutdown gives up when a failed save leaves records or prices
    // unsaved and the user chooses to keep working; the window then resumes
    // what the shutdown had stopped.
    bool userKeepsUnsavedWork();
    void resumeWork();
    // The records, unsaved at an end, written to a recovery file; the user,
    // when there, is told where. False when no file took them.
    bool keepRecordsForRecovery(bool userThere);
    std::uint64_t digestOfRecords();
    // A box at the start for the recovery files a run before left.
    void tellOfRecoveryFiles();

    // A transaction command: the portfolio chosen with the prompt, then its item's part.
    long transactionCommand(const char* handlerName, const char16_t* prompt,
                            void (*handOver)(PortfolioCommands& item));

    // Import (KorvelWindowImportExport.cpp): the portfolios of the file to
    // copy, in order, after the user's answers; then the copying.
    std::vector<const XMLSharePortfolio*> chooseImportedPortfolios(const XMLPortfolios& imported);
    void importPortfolios(const std::vector<const XMLSharePortfolio*>& chosen);
    void importPortfolio(const XMLSharePortfolio& source);
    // Where the export and import file dialogs open: the folder of the file
    // last chosen in either during this run; empty for the user's home.
    FX::FXString m_portfolioFileFolder;

    // Reports (KorvelWindowReports.cpp): the report of the period written
    // into the Report folder, answering the path of its page; then shown.
    String writeReport(const ReportPeriod& period);
    void showReport(const ReportPeriod& period);

    std::unique_ptr<NotificationArea> m_tray;
    std::optional<RecordsFile> m_recordsFile;
    bool m_recordsLoaded = false;
    bool m_recordsChanged = false;
    // The digest of the records as they stood when the load problem arose.
    std::optional<std::uint64_t> m_recordsAtLoadProblem;
    // The last save of the price cache failed.
    bool m_cacheUnsaved = false;
    bool m_startupRunning = false;
    bool m_shutdownDeferred = false;
    bool m_shutdownInProgress = false;
    bool m_shutdownDone = false;
    bool m_shutdownAbandoned = false;
    bool m_destroying = false;
    bool m_changingStatus = false;
    // The codes whose delisted question waits for the one up now.
    std::deque<String> m_delistedQuestions;
    // A delisted question waits for the user, with the main mutex free.
    bool m_askingDelisted = false;
    // The price service is to be made anew once that question is answered.
    bool m_renewAfterQuestion = false;

protected:
    // The shutdown ends the price service for the rest of the process and
    // leaves the pooled records to the process's end, as the program's end
    // needs; a test that makes windows one after another lets each shutdown
    // leave the way open for the next window's service and records.
    bool m_priceServiceEndsForGood = true;
};

} // namespace Korvel
