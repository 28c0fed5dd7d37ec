// The window's start-up and shutdown, each behind its progress dialog, and
// the worker threads the window owns.
#include "app/KorvelWindow.h"

#include "gui/Handler.h"
#include "foundation/ScopedFlag.h"
#include "app/adverts/AdvertStrip.h"
#include "app/SideFileRepair.h"
#include "app/WindowFocus.h"
#include "app/adverts/AdvertThread.h"
#include "app/updates/ProgramUpdater.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UnrequestedWork.h"
#include "foundation/xml/ElementPool.h"
#include "internet/http/RequestCancellation.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/RecoveryFile.h"
#include "records/country/CountryOptions.h"
#include "tree/InvestmentTree.h"

namespace Korvel {

namespace {

const char16_t* const unsavedRecordsQuestion =
    u"Your portfolio records could not be saved, so the changes you made since\n"
    u"they were last saved are not in your data file.\n"
    u"If Korvel ends now, those changes are lost. Do you want to end Korvel anyway?\n"
    u"(Answer No to keep Korvel open, make room or fix the problem, and save again.)";

const char16_t* const unsavedCacheQuestion =
    u"Korvel could not save its share price cache, so the prices fetched since\n"
    u"it was last saved are not on your disk.\n"
    u"If Korvel ends now, those prices are lost. Do you want to end Korvel anyway?\n"
    u"(Answer No to keep Korvel open, make room or fix the problem, and save again.)";

const char16_t* const lostCacheText = u"The share price cache could not be saved at the end; the prices fetched since "
                                      u"it was last saved are lost.";

} // namespace

// The strip stays for the window's life; the threads are made again when a
// shutdown is abandoned.
void KorvelWindow::startWorkers()
{
    if (!m_adverts) m_adverts = std::make_unique<AdvertStrip>(*this, m_advertFrame);
    m_advertThread = std::make_unique<AdvertThread>(*m_adverts);
    m_programUpdater = std::make_unique<ProgramUpdater>(*this);
    m_programUpdater->whenDataFilesInstalled([this] { renewPriceService(); });
    m_programUpdater->whenDataFilesInstalled([] { CountryOptions::reload(); });
}

// Neither thread needs the window's widgets to end, but the advertisement
// thread may wait for the main mutex: it is released while they end.
void KorvelWindow::stopWorkers()
{
    if (m_programUpdater) m_programUpdater->stop();
    if (m_advertThread) m_advertThread->stop();
    MainMutex::FullRelease released(mainMutex());
    m_advertThread.reset();
    m_programUpdater.reset();
}

void KorvelWindow::create()
{
    MainMutex::Lock lock(mutex());
    placeOnScreen();
    MainWindow::create();
    if (Settings::application().read(Settings::mainMaximised) != 0) maximize();
    if (!m_toolTip->id()) m_toolTip->create();
    {
        ProgressDialog progress(this, u"Korvel startup", u"Please wait while caches and portfolio are loaded.", 5,
                                true, ProgramIcons::lent(&ProgramIcons::progress));
        ScopedFlag running(m_startupRunning);
        progress.runLengthyFunction(this, &KorvelWindow::startupTrampoline, nullptr, FX::PLACEMENT_OWNER);
        m_startupDone = true;
    }
    // The views have added their codes now: the updater's next pass asks for
    // every one, also where a cycle ran while the start-up waited for the site.
    // The days an earlier run valued without their closes are built again
    // once the closes can be had, after the start-up's wait, which is not
    // theirs: a code the site refuses for ever would hold every start.
    if (!m_shutdownDeferred && KorvelInternet::hasInstance()) {
        KorvelInternet::Instance()->updater.askForCycle();
        askStandInClosesAgain();
    }
    // A request to end that came while the start-up ran is served now, from
    // the event loop, so that its end of the loop is not lost.
    if (m_shutdownDeferred)
        postToGuiThread([this] { handle(this, FXSEL(FX::SEL_COMMAND, ID_SHUTDOWN), nullptr); });
}

void KorvelWindow::startupTrampoline(ProgressDialog::HasLengthyFunctions* owner, void* argument,
                                     ProgressDialog* dialog)
{
    static_cast<KorvelWindow*>(owner)->startup(argument, dialog);
}

// Nobody asked for the start-up's work: a failure in it asks at most one
// question (see UnrequestedWork). The first-start wizard is the user's own.
// The user waits for the start-up behind its progress dialog: the daily
// records built behind it may ask the site for the closes the cache lacks.
void KorvelWindow::startup(void*, ProgressDialog* dialog)
{
    const UnrequestedWorkGuard unrequested;
    const SiteAskingScope askingSite;
    try {
        dialog->setTotal(4);
        startSideServices(dialog);
        dialog->increment(1, u"loading portfolio records");
        // A request to end stops the start-up between its steps: records not
        // yet loaded stay as the file holds them, views not yet built are not
        // needed by the shutdown that follows.
        if (endRequestWaiting()) return;
        loadPortfolios();
        tellOfRecoveryFiles();
        dialog->setTotal(FX::FXuint(m_portfolioUsers.size() + 4));
        if (endRequestWaiting()) return;
        buildTreeItems(dialog);
        if (endRequestWaiting()) return;
        if (m_portfolioUsers.empty() && !m_loadProblem) {
            const UnrequestedWorkGuard usersOwn(false);
            onWizard(nullptr, 0, nullptr);
        }
        dialog->increment(1, u"showing Total Capital");
        m_portfolioTree->showFirstItem();
        m_watchlistTree->showFirstItem();
        m_windowFocus->focusTree();
        if (!m_portfolioTree->allItemsOk() || !m_watchlistTree->allItemsOk())
            throw Exception(String(u"There was a failure during startup. Please restart Korvel"));
        dialog->finish();
    } catch (const Exception& e) {
        noteLoadProblem();
        showException(u"Failure during startup. You may need to restart.\n", e);
    }
}

// Records a run before could not save are told of at each start while their
// files wait, one box for them all.
void KorvelWindow::tellOfRecoveryFiles()
{
    const std::vector<String> files = RecoveryFile::waiting(windowTitle());
    if (!files.empty()) warning(RecoveryFile::notice(files));
}

bool KorvelWindow::endRequestWaiting() const
{
    return isEndRequested() || m_shutdownDeferred || RequestCancellation::allCancelled();
}

// The country options and the price service read the side files of the
// Config folder before the records load: a damaged one is first replaced by
// its shipped copy, so that it cannot stop the start-up and hide the records.
void KorvelWindow::startSideServices(ProgressDialog* dialog)
{
    const String repairs =
        SideFileRepair::report(SideFileRepair::repairDamaged(Platform::Instance()->configDirectory(windowTitle())));
    if (!repairs.empty()) warning(repairs);
    CountryOptions::Instance();
    dialog->increment(1, u"loading price cache");
    KorvelInternet* service = KorvelInternet::Instance();
    service->updater.addObserver(this);
    showOnlineState(service->isOnline());
}

void KorvelWindow::shutdown()
{
    if (m_shutdownInProgress || m_shutdownDone) return;
    if (m_startupRunning) {
        // The start-up's remaining page requests give way at once.
        m_shutdownDeferred = true;
        RequestCancellation::cancelAll();
        return;
    }
    {
        ScopedFlag inProgress(m_shutdownInProgress);
        m_shutdownAbandoned = false;
        // A window never made on the display cannot own a dialog; the screen does.
        FX::FXWindow* owner = id() ? static_cast<FX::FXWindow*>(this) : getApp()->getRootWindow();
        ProgressDialog progress(owner, u"Korvel shutdown", u"Please wait while caches and portfolio are saved.", 4,
                                true, ProgramIcons::lent(&ProgramIcons::progress));
        progress.runLengthyFunction(this, &KorvelWindow::shutdownTrampoline, nullptr,
                                    getWidth() > 0 ? FX::PLACEMENT_OWNER : FX::PLACEMENT_SCREEN);
    }
    if (m_shutdownAbandoned) {
        // The user keeps working to save the records: the window is no
        // longer shutting down, and a later Exit runs the shutdown again.
        shuttingDown = false;
        RequestCancellation::resumeAll();
        return;
    }
    getApp()->handle(this, FXSEL(FX::SEL_COMMAND, FX::FXApp::ID_QUIT), nullptr);
    m_shutdownDone = true;
}

void KorvelWindow::shutdownTrampoline(ProgressDialog::HasLengthyFunctions* owner, void* argument,
                                      ProgressDialog* dialog)
{
    static_cast<KorvelWindow*>(owner)->shutdownWork(argument, dialog);
}

void KorvelWindow::shutdownWork(void*, ProgressDialog* dialog)
{
    if (KorvelInternet::hasInstance()) KorvelInternet::Instance()->updater.removeObserver(this);
    dialog->increment(1, u"waiting for update threads");
    stopWorkers();
    dialog->increment(1, u"saving portfolio records");
    Settings::application().removeSection(Settings::warningsSection);
    onSave(nullptr, 0, nullptr);
    if (userKeepsUnsavedWork()) {
        m_shutdownAbandoned = true;
        resumeWork();
        return;
    }
    deleteMenus();
    dialog->increment(1, u"writing share price cache, waiting for background tasks");
    endPriceService();
    dialog->increment(1, u"shutting down");
    // The program ends, and what it writes is written (the settings go as the
    // shutdown quits the application): the records the window holds go with
    // the process instead of being recycled element by element.
    if (m_priceServiceEndsForGood) leavePooledElementsToProcessEnd();
    dialog->finish();
}

// Asked only while the program can still go on: a window being destroyed,
// or a request to end served without the user, ends whatever the answer,
// and records that could not be saved go to a recovery file. Records the
// user's No held back from the file that did not load go there too, the user
// there or not: the No is about that file, never about the change.
bool KorvelWindow::userKeepsUnsavedWork()
{
    const bool userThere = !m_destroying && !isEndRequested();
    bool recordsLost = m_recordsChanged;
    if (recordsLost && (!userThere || !recordsMayBeWrittenUnasked())) recordsLost = !keepRecordsForRecovery(userThere);
    if (!userThere) return false;
    if (recordsLost) return !question(unsavedRecordsQuestion, this);
    if (m_cacheUnsaved) return !question(unsavedCacheQuestion, this);
    return false;
}

// The window goes on as before the Exit: what the shutdown stopped runs again.
void KorvelWindow::resumeWork()
{
    startWorkers();
    if (KorvelInternet::hasInstance()) KorvelInternet::Instance()->updater.addObserver(this);
}

void KorvelWindow::deleteMenus()
{
    // The toolkit's parents own the panes' widgets but not the panes.
    for (FX::FXMenuPane** pane : {&m_fileMenu, &m_portfoliosMenu, &m_reportsMenu, &m_toolsMenu, &m_helpMenu}) {
        delete *pane;
        *pane = nullptr;
    }
}

// The updater is stopped and waited for with the main mutex released, then
// the service saves its cache and goes.
void KorvelWindow::endPriceService()
{
    if (!KorvelInternet::hasInstance()) return;
    try {
        if (m_priceServiceEndsForGood) KorvelInternet::shutdown();
        else KorvelInternet::reset();
    } catch (const Exception& e) {
        // The service is gone all the same, and the program ends; a loss the
        // user has already accepted is not reported again.
        if (!m_cacheUnsaved) showException(lostCacheText, e);
    }
}

void KorvelWindow::updateGui()
{
    if (m_adverts) m_adverts->showPendingAdvert();
    // The service may go offline by itself, after a failed request the user
    // chose to work offline; the button follows. A reconnection under way
    // shows its own state.
    if (KorvelInternet::hasInstance() && !m_changingStatus) showOnlineState(KorvelInternet::Instance()->isOnline());
}

// The window's close button and Alt+F4 run the shutdown command; the
// toolkit does not delete the window, the application's end takes it down.
long KorvelWindow::onClose(FX::FXObject* sender, FX::FXSelector, void* data)
{
    onShutdown(sender, FXSEL(FX::SEL_COMMAND, ID_SHUTDOWN), data);
    return 1;
}

} // namespace Korvel
