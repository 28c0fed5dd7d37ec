// The online button of the status line: it shows whether the price service
// is online, and takes it offline or reconnects it. The user's own refresh
// of prices, and what the user is asked when it cannot reach the site.
#include "app/KorvelWindow.h"

#include "app/QuestionsWithoutMainMutex.h"

#include "gui/Handler.h"
#include "foundation/ScopedFlag.h"
#include "gui/WaitCursor.h"
#include "foundation/QuietMode.h"
#include "foundation/Thread.h"
#include "foundation/Settings.h"
#include "foundation/UnrequestedWork.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSharePortfolio.h"
#include "tree/InvestmentTree.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace Korvel {

namespace {

// A text in the toolkit's form "label\ttip\thelp": the label, the tool tip
// and the status-line help of the button.
void setButtonTexts(FX::FXButton* button, const FX::FXString& texts)
{
    button->setText(texts.section('\t', 0));
    button->setTipText(texts.section('\t', 1));
    button->setHelpText(texts.section('\t', 2));
}

} // namespace

void KorvelWindow::showOnlineState(bool online)
{
    m_statusButton->setTipText(online ? "Online" : "Offline");
    m_statusButton->setHelpText(online ? "Press to disconnect" : "Press to reconnect");
    m_statusButton->setIcon(online ? m_icons->online.get() : m_icons->offline.get());
}

long KorvelWindow::onChangeStatus(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onChangeStatus", this, [this] {
        KorvelInternet* service = KorvelInternet::Instance();
        if (service->isOnline()) {
            service->goOffline();
            showOnlineState(false);
            return;
        }
        ScopedFlag changing(m_changingStatus);
        WaitCursor busy(L"Reconnecting to internet and testing connection...");
        m_statusButton->setText("trying");
        m_statusButton->setIcon(nullptr);
        getApp()->runWhileEvents();
        bool online = false;
        {
            QuietModeGuard quiet;
            online = reconnectPriceService();
        }
        if (!online) {
            setButtonTexts(m_statusButton, "Failed\tFailedto connect\tFailed to reconnect to the network");
            getApp()->runWhileEvents();
            Thread::sleep(reconnectionFailureShown().count());
        }
        m_statusButton->setText("");
        showOnlineState(online);
        // What could not be had while the connection was down, or failing
        // before the user went offline, is asked for again, as the user's
        // Refresh Prices asks for it.
        if (online) askFailedClosesAgain();
    });
}

// The user's own request: its failure asks as the user's requests do, and
// the closes whose requests failed are asked for again. Offline nothing can
// be asked: the days valued without their closes stay as they are, to be
// built again once the program is online.
long KorvelWindow::onRefreshPrices(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("KorvelWindow", "onRefreshPrices", this, [&] {
        if (KorvelInternet::hasInstance() && !KorvelInternet::Instance()->isOnline()) return;
        askFailedClosesAgain();
        if (Thread* updater = priceUpdater()) updater->wakeUpForUser();
    });
}

void KorvelWindow::askFailedClosesAgain()
{
    if (!KorvelInternet::hasInstance()) return;
    KorvelInternet::Instance()->askFailedWindowsAgain();
    askStandInClosesAgain();
}

// From the prices held, as after a booking: the GUI thread never waits on
// the site for them, and a code the site refuses costs a request a window.
void KorvelWindow::askStandInClosesAgain()
{
    bool buildsAgain = false;
    for (const auto& entry : m_portfolioUsers)
        buildsAgain = entry.second->capitalRecord().askFailedClosesAgain() || buildsAgain;
    if (buildsAgain) buildAwaitedDays();
}

// The updater's thread holds the main mutex; the question is put on the GUI thread.
void KorvelWindow::requestedRefreshFailed(const String& code, const String& failure)
{
    postToGuiThread([this, code, failure] { answerFailedRefresh(code, failure); });
}

// A Yes runs the refresh again; otherwise the failure stays in the status
// line, also where the user declined to retry before and nothing is asked.
void KorvelWindow::answerFailedRefresh(const String& code, const String& failure)
{
    askForUsersRefresh([&](KorvelInternet& service) {
        if (service.retriesRequestedRefresh(code)) {
            askFailedClosesAgain();
            service.updater.wakeUpForUser();
        } else {
            setLastingStatusText(failure);
        }
    });
}

// The updater's thread holds the main mutex; the question is put on the GUI
// thread, while the updater goes on with the other codes.
void KorvelWindow::requestedRefreshCannotPrice(const String& code)
{
    postToGuiThread([this, code] { askWhetherDelisted(code); });
}

// The box waits for the user with the main mutex free, so that the updater
// stores the other codes' prices meanwhile and the views, whose tasks its
// modal loop runs, show them. One question at a time: a code heard while one
// is up is asked after it; and the price service asked stays until the
// answer, a renewal of it waiting for that.
void KorvelWindow::askWhetherDelisted(const String& code)
{
    m_delistedQuestions.push_back(code);
    if (m_askingDelisted) return;
    {
        const ScopedFlag asking(m_askingDelisted);
        while (!m_delistedQuestions.empty()) {
            const String next = m_delistedQuestions.front();
            m_delistedQuestions.pop_front();
            askForUsersRefresh([&next](KorvelInternet& service) {
                QuestionsWithoutMainMutex mutexFree(UserInteraction::current());
                const ScopedUserInteraction putFree(mutexFree);
                service.askTreatAsDelisted(next);
            });
        }
    }
    if (std::exchange(m_renewAfterQuestion, false)) renewPriceService();
}

// Asked as the user's own request, also where the task runs inside work
// nobody asked for (a modal loop of the start-up); nothing once the price
// service has gone.
void KorvelWindow::askForUsersRefresh(const std::function<void(KorvelInternet&)>& ask)
{
    if (!KorvelInternet::hasInstance()) return;
    const UnrequestedWorkGuard usersOwn(false);
    ask(*KorvelInternet::Instance());
}

// Held: some portfolio has a parcel of it. Watched: it is some portfolio's
// comparison index or stands in one of the user's watchlists. A code sold
// whole and listed nowhere is neither, and no refresh asks about it.
bool KorvelWindow::wantsPriceOf(const String& code) const
{
    for (const auto& entry : m_portfolioUsers) {
        const SharePortfolioUser& user = *entry.second;
        unsigned index = 0;
        const XMLHeldShare* holding = user.findHeldShare(code, index);
        if (holding && holding->buyEventCount() > 0) return true;
        const XMLSharePortfolio* portfolio = user.portfolio();
        if (portfolio->hasComparisonIndex() && portfolio->comparisonIndex()->value() == code) return true;
    }
    const Settings settings = Settings::application();
    for (const String& watchlist : settings.watchlistNames()) {
        const std::vector<String> codes = settings.watchlistCodes(watchlist);
        if (std::find(codes.begin(), codes.end(), code) != codes.end()) return true;
    }
    return false;
}

// A new connection, proven by a test search; the service's observers stay.
bool KorvelWindow::reconnectPriceService()
{
    return KorvelInternet::Instance()->goOnline();
}

std::chrono::milliseconds KorvelWindow::reconnectionFailureShown() const
{
    return std::chrono::seconds(1);
}

// The new service reads the locator files again and makes a new connection;
// the window hears of its prices as of the old one's.
KorvelInternet* KorvelWindow::renewPriceService()
{
    if (m_askingDelisted) {
        m_renewAfterQuestion = true;
        return KorvelInternet::Instance();
    }
    KorvelInternet::reset();
    KorvelInternet* service = KorvelInternet::Instance();
    service->updater.addObserver(this);
    return service;
}

} // namespace Korvel
