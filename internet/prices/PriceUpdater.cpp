#include "internet/prices/PriceUpdater.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/OperationOptions.h"
#include "foundation/QuietMode.h"
#include "foundation/UserInteraction.h"
#include "internet/http/RequestCancellation.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/RequestFailure.h"
#include "internet/prices/SiteAskingScope.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace Korvel {

void PriceUpdater::PricesObserver::currentPriceChanged(const String&, double) {}
void PriceUpdater::PricesObserver::pricesUpdated() {}
void PriceUpdater::PricesObserver::historicalPriceChanged(const String&, const Date&, double) {}
void PriceUpdater::PricesObserver::requestedRefreshFailed(const String&, const String&) {}
void PriceUpdater::PricesObserver::requestedRefreshCannotPrice(const String&) {}
void PriceUpdater::PricesObserver::historyArrived(const String&) {}
bool PriceUpdater::PricesObserver::wantsPriceOf(const String&) const
{
    return true;
}

namespace {

const String threadFailurePrefix(u"PriceUpdater::threadFunction failed: ");

// What the cycle holds while it works on shared data: the main mutex, and
// quietMode on its own thread.
struct SharedDataHold
{
    MainMutex::Lock lock{mainMutex()};
    QuietModeGuard quiet;
};

String historyPageFailure(const String& code, const Exception& e)
{
    return threadFailurePrefix + u"historical prices for " + code + u": " + e.describe();
}

// Fetches the window's page without the main mutex. A page that fails (the
// site's failure, a page over the size bound, a page laid out otherwise, a
// row that does not read) fails that page only, never the pass: the answer is
// the failure as the status line tells it, empty when the page was read.
String fetchUpdaterHistoryPage(KorvelInternet& service, const String& code, const KorvelInternet::HistoryWindow& window,
                               PriceRecords& fetched)
{
    try {
        service.fetchHistory(code, window, fetched);
    } catch (const Exception& e) {
        return historyPageFailure(code, e);
    }
    return String();
}

// With the main mutex held. The window is not asked again today, unless the
// user asks again, so that the refill its announcement brings shows the
// failure; the status line keeps it until the user has seen it.
void noteUpdaterFailedPage(KorvelInternet& service, const String& code, const KorvelInternet::HistoryWindow& window,
                           const String& failure)
{
    service.noteHistoryInVain(code, window);
    UserInteraction::current().setLastingStatusText(failure);
}

} // namespace

PriceUpdater::PriceUpdater(KorvelInternet* service, std::int64_t firstCycleDelayMs)
    : Thread(OperationOptions::currentPriceUpdatePeriodMs(), false, firstCycleDelayMs), m_service(service),
      m_nextHistoricalTick(std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(OperationOptions::historicalPriceUpdatePeriodMs())),
      m_periodMs(OperationOptions::currentPriceUpdatePeriodMs())
{
    start();
}

PriceUpdater::~PriceUpdater()
{
    stopAndWait();
}

void PriceUpdater::stopAndWait()
{
    stop();
    {
        MainMutex::FullRelease release(mainMutex());
        join();
    }
    m_nextCycle = {};
    endPageInWork();
}

bool PriceUpdater::hasCode(const String& code) const
{
    return m_prices.count(code) != 0;
}

void PriceUpdater::addCode(const String& code)
{
    if (m_service->isBad(code)) return;
    m_prices.emplace(code, 0.0);
}

void PriceUpdater::removeCode(const String& code)
{
    m_prices.erase(code);
}

double PriceUpdater::getCurrentPrice(const String& code) const
{
    auto found = m_prices.find(code);
    if (found == m_prices.end())
        throw Exception(String(u"PriceUpdater::getCurrentPrice - dont' have this code: ") + code);
    return found->second;
}

void PriceUpdater::setCurrentPrice(const String& code, double price)
{
    auto found = m_prices.find(code);
    if (found != m_prices.end()) found->second = price;
}

double PriceUpdater::getLatestPrice(const String& code)
{
    // Prices count as 0 when they read so with the four decimals they are kept with.
    auto readsAsZero = [](double price) { return String::fromDouble(price, 4) == String::fromDouble(0, 4); };
    auto found = m_prices.find(code);
    double price = found != m_prices.end() ? found->second : 0;
    if (readsAsZero(price)) price = m_service->historicalPrice(code, Date(), true);
    if (readsAsZero(price)) throw Exception(String(u"PriceUpdater::getLatestPrice - could not get price for ") + code);
    return price;
}

void PriceUpdater::addObserver(PricesObserver* observer)
{
    m_observers.insert(observer);
}

void PriceUpdater::removeObserver(PricesObserver* observer)
{
    m_observers.erase(observer);
}

bool PriceUpdater::hasObserver(const PricesObserver* observer) const
{
    return m_observers.count(const_cast<PricesObserver*>(observer)) != 0;
}

// The cycle comes first and the days views wait for take turns with its
// codes, unless the user asked for it; the days left follow it. Neither holds
// the other back: a long queue never keeps the prices the user asked for
// waiting, nor a long pass the views.
void PriceUpdater::threadFunction()
{
    m_silence = SiteSilence();
    const bool requested = takeRefreshRequest();
    const bool cycle = cycleDue(requested);
    // A stop request also abandons a page request under way, so that going
    // offline or shutting down never waits out a slow site.
    const RequestCancellation cancellation([this] { return isStopRequested(); });
    if (cycle) {
        if (!attempt(requested, [this, requested] { return runCycle(requested); })) return;
        m_periodMs = OperationOptions::currentPriceUpdatePeriodMs();
        m_nextCycle = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_periodMs.load());
    }
    if (!attempt(false, [this] { return serveWantedHistory(true); })) return;
    intervalMs = pauseUntilCycleMs();
}

bool PriceUpdater::attempt(bool requested, const std::function<bool()>& step)
{
    try {
        return step();
    } catch (const HTTPException& e) {
        // Only the site's failure comes this far (not reached, or silent for
        // time-outs in a row): a page the site answered, or one time-out,
        // fails its own code within the pass.
        if (isStopRequested()) return false;
        reportFailure(threadFailurePrefix + e.describe(), true, requested);
    } catch (const Exception& e) {
        if (isStopRequested()) return false;
        reportFailure(threadFailurePrefix + e.describe(), false, requested);
    } catch (const std::exception& e) {
        // An observer's slip must not end the program from this thread.
        if (isStopRequested()) return false;
        reportFailure(threadFailurePrefix + String(e.what()), false, requested);
    }
    return true;
}

// A pass the pause's end, a start, wakeUp or the owner brought is a cycle;
// one woken only for the days a view waits for runs none before its time,
// so a view's request never brings the next pass of every price forward.
bool PriceUpdater::cycleDue(bool requested)
{
    bool asked = false;
    {
        MainMutex::Lock lock(mainMutex());
        asked = std::exchange(m_cycleAsked, false);
    }
    const bool wokenUp = m_wokenUp.exchange(false);
    return requested || asked || wokenUp || std::chrono::steady_clock::now() >= m_nextCycle;
}

bool PriceUpdater::cycleWaiting() const
{
    if (m_wokenUp || std::chrono::steady_clock::now() >= m_nextCycle) return true;
    MainMutex::Lock lock(mainMutex());
    return m_refreshRequested || m_cycleAsked;
}

void PriceUpdater::wakeUpArrived()
{
    m_wokenUp = true;
}

std::int64_t PriceUpdater::pauseUntilCycleMs() const
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_nextCycle - std::chrono::steady_clock::now());
    // 0 would end the thread after this pass.
    return std::max<std::int64_t>(1, left.count());
}

// Nobody watches a cycle of the updater's own: its failure stays in the
// status line until seen, or prices would go stale without a sign. The user
// who asked for a cycle is asked what to do about a site that cannot be
// reached, as for any request of the user's own.
void PriceUpdater::reportFailure(const String& failure, bool siteFailed, bool requested)
{
    if (requested && siteFailed) {
        const String code = m_codeInWork;
        notify([&](PricesObserver& observer) { observer.requestedRefreshFailed(code, failure); });
        return;
    }
    showLastingStatus(failure);
}

void PriceUpdater::showLastingStatus(const String& failure) const
{
    MainMutex::Lock lock(mainMutex());
    UserInteraction::current().setLastingStatusText(failure);
}

bool PriceUpdater::takeRefreshRequest()
{
    MainMutex::Lock lock(mainMutex());
    return std::exchange(m_refreshRequested, false);
}

void PriceUpdater::wakeUpForUser()
{
    requireMainMutex("PriceUpdater::wakeUpForUser");
    m_refreshRequested = true;
    wakeUp();
}

void PriceUpdater::askForCycle()
{
    requireMainMutex("PriceUpdater::askForCycle");
    m_cycleAsked = true;
    wakeUpIfRunning();
}

// Every quote first, then the recent history: a site slow with its history
// pages never holds a price back behind them. A code whose quote page the
// site gave unread, in a pass the user asked for, may be one the site no
// longer knows: the observers hear of it once its quotes are in, where it
// stands out among prices (codesToAskAbout), so that the user is asked, on
// the GUI thread, whether to treat it as delisted.
bool PriceUpdater::runCycle(bool requested)
{
    Prices prices;
    bool historyDue;
    {
        MainMutex::Lock lock(mainMutex());
        prices = m_prices;
        historyDue = takeHistoryTurn();
        dropUnwanted(prices, m_observers);
        dropDelisted(prices);
    }
    const std::vector<String> order = passOrder(prices);
    // Until each code's page is in: a pass ended early leaves the rest to the next.
    if (historyDue) m_historyLeft = std::set<String>(order.begin(), order.end());
    QuotesAsked quotes;
    const bool quoted = eachCode(order, requested, false, [&](const String& code) {
        const Quote quote = updateCode(code);
        quotes.emplace_back(code, quote);
        return quote != Quote::Stopped;
    });
    if (!quoted) return false;
    if (requested)
        for (const String& code : codesToAskAbout(quotes))
            if (!notify([&](PricesObserver& observer) { observer.requestedRefreshCannotPrice(code); })) return false;
    if (!refreshRecentHistoryLeft(order, requested)) return false;
    if (isStopRequested()) return false;
    return notify([](PricesObserver& observer) { observer.pricesUpdated(); });
}

// A code whose last request timed out comes after the others: a site that
// holds one page never keeps every code after it waiting, pass after pass.
std::vector<String> PriceUpdater::passOrder(const Prices& prices) const
{
    std::vector<String> order;
    std::vector<String> slow;
    for (const auto& watched : prices) (m_slowCodes.count(watched.first) != 0 ? slow : order).push_back(watched.first);
    order.insert(order.end(), slow.begin(), slow.end());
    return order;
}

// One outage, or one change of the site's pages, fails many codes alike, and
// every code from the point it came on: the question for each would mark live
// codes delisted. So a page given unread counts as the code's own only where
// the site priced at least two in three of the codes the pass asked about,
// and priced a code after it (or it was the pass's last request, with the
// one before it priced); otherwise nobody is asked, and the status line
// tells the failures.
std::vector<String> PriceUpdater::codesToAskAbout(const QuotesAsked& quotes)
{
    std::vector<String> codes;
    const auto isPriced = [](const QuotesAsked::value_type& quote) { return quote.second == Quote::Priced; };
    const size_t priced = size_t(std::count_if(quotes.begin(), quotes.end(), isPriced));
    if (priced == 0 || priced * 3 < quotes.size() * 2) return codes;
    const size_t lastPriced = size_t(std::find_if(quotes.rbegin(), quotes.rend(), isPriced).base() - quotes.begin()) - 1;
    for (size_t i = 0; i < quotes.size(); ++i) {
        const bool amongPrices = i < lastPriced || (i + 1 == quotes.size() && lastPriced + 2 == quotes.size());
        if (quotes[i].second == Quote::Unread && amongPrices) codes.push_back(quotes[i].first);
    }
    return codes;
}

// One day a view waits for between two requests of the cycle: a long pass
// over a slow site would otherwise keep it waiting to the end, and a long
// queue would hold back every price.
bool PriceUpdater::eachCode(const std::vector<String>& codes, bool requested, bool turnFirst,
                            const std::function<bool(const String&)>& step)
{
    bool turn = turnFirst;
    for (const String& code : codes) {
        if (turn && queueTakesTurn(requested) && serveNextWantedDay() == DayServed::Stopped) return false;
        turn = true;
        if (!step(code)) return false;
    }
    return true;
}

// The user's Refresh Prices takes its turn after the page in flight: the
// codes left wait for the next cycle, which is the user's and comes at once,
// and follow its quotes.
bool PriceUpdater::refreshRecentHistoryLeft(const std::vector<String>& order, bool requested)
{
    std::vector<String> codes;
    for (const String& code : order)
        if (m_historyLeft.count(code) != 0) codes.push_back(code);
    m_historyLeft = std::set<String>(codes.begin(), codes.end());
    bool gaveWay = false;
    const bool whole = eachCode(codes, requested, true, [&](const String& code) {
        gaveWay = userAsksForPrices();
        if (gaveWay || !refreshRecentHistory(code)) return false;
        m_historyLeft.erase(code);
        return true;
    });
    return whole || gaveWay;
}

bool PriceUpdater::userAsksForPrices() const
{
    MainMutex::Lock lock(mainMutex());
    return m_refreshRequested;
}

// The user who asks for prices waits for them: a site that holds each history
// page for its whole time limit would otherwise give one quote per page. So a
// cycle the user asked for, or one running when the user asks, leaves the
// queue to after the user's quotes.
bool PriceUpdater::queueTakesTurn(bool requested) const
{
    if (requested) return false;
    MainMutex::Lock lock(mainMutex());
    return !m_refreshRequested;
}

// The mark stays with the code's price cache; the code stays watched, so a
// code whose mark the user forgets is asked for again.
void PriceUpdater::dropDelisted(Prices& prices) const
{
    for (auto code = prices.begin(); code != prices.end();)
        code = m_service->isBad(code->first) ? prices.erase(code) : std::next(code);
}

void PriceUpdater::dropUnwanted(Prices& prices, const Observers& observers)
{
    for (auto code = prices.begin(); code != prices.end();) {
        const bool wanted = std::all_of(observers.begin(), observers.end(), [&](const PricesObserver* observer) {
            return observer->wantsPriceOf(code->first);
        });
        code = wanted ? std::next(code) : prices.erase(code);
    }
}

// The quote is fetched without the main mutex. A failure of the code's own
// (RequestFailure) fails that code only: the status line keeps it and the
// pass goes on; the site's failure ends the pass.
PriceUpdater::Quote PriceUpdater::updateCode(const String& code)
{
    if (isStopRequested()) return Quote::Stopped;
    m_codeInWork = code;
    showStatus(String(u"updating current price for ") + code);
    double price = 0;
    std::optional<RequestFailure> failed;
    String failure;
    try {
        // The updater's own request: asking the site is what the thread is for.
        const SiteAskingScope askingSite;
        price = m_service->currentPrice(code, false, true);
        pageAnswered(code);
    } catch (const Exception& e) {
        failed = weighFailure(code, e);
        if (!isCodesOwn(*failed)) throw;
        failure = threadFailurePrefix + u"current price for " + code + u": " + e.describe();
    }
    if (isStopRequested()) return Quote::Stopped;
    if (failed) {
        showLastingStatus(failure);
        return mayBeDelisted(*failed) ? Quote::Unread : Quote::Failed;
    }
    // A price text without digits ("N/A") is no price.
    if (price == 0) return Quote::WithoutPrice;
    storePrice(code, price);
    if (!notify([&](PricesObserver& observer) { observer.currentPriceChanged(code, price); })) return Quote::Stopped;
    return Quote::Priced;
}

// The page is fetched without the main mutex, as a current price is; reading
// the closes before, merging and reading them after is one step under it, so
// nothing else changes the cache in between. A page that fails of the code's
// own (RequestFailure) is noted as a queued day's is, and the cycle goes on
// with the next code; the site's failure ends the pass. Either way the
// code is announced once, after its days: a day built without its close, or
// left waiting for it, is built again from what the page gave.
bool PriceUpdater::refreshRecentHistory(const String& code)
{
    if (isStopRequested()) return false;
    showStatus(String(u"updating recent historical prices for ") + code);
    const Date today;
    KorvelInternet::HistoryWindow window;
    {
        SharedDataHold hold;
        if (!m_service->canFetchHistory(code)) return true;
        window = m_service->historyWindow(today, true);
        if (m_service->askedToday(code, window)) return true;
    }
    m_codeInWork = code;
    PriceRecords fetched;
    String failure;
    try {
        m_service->fetchHistory(code, window, fetched);
        pageAnswered(code);
    } catch (const Exception& e) {
        if (!isCodesOwn(weighFailure(code, e))) throw;
        failure = historyPageFailure(code, e);
    }
    if (isStopRequested()) return false;
    RecentCloses before;
    RecentCloses after;
    {
        SharedDataHold hold;
        before = recentCloses(code, today);
        if (failure.empty()) m_service->mergeHistory(code, fetched, window);
        else noteUpdaterFailedPage(*m_service, code, window, failure);
        after = recentCloses(code, today);
    }
    for (int age = 0; age < recentDays; ++age) {
        if (!after[age] || after[age] == before[age]) continue;
        Date day(today);
        day.addDays(-age);
        const double close = *after[age];
        if (!notify([&](PricesObserver& observer) { observer.historicalPriceChanged(code, day, close); }))
            return false;
    }
    return notify([&](PricesObserver& observer) { observer.historyArrived(code); });
}

// A time-out puts the code after the others in the next pass and counts
// toward the site's silence, which the site's next answer breaks.
RequestFailure PriceUpdater::weighFailure(const String& code, const Exception& failure)
{
    const RequestFailure kind = requestFailureOf(failure);
    if (kind == RequestFailure::TimedOut) m_slowCodes.insert(code);
    else if (kind != RequestFailure::SiteNotReached) m_slowCodes.erase(code);
    return m_silence.weigh(kind);
}

void PriceUpdater::pageAnswered(const String& code)
{
    m_silence.answered();
    m_slowCodes.erase(code);
}

void PriceUpdater::fetchHistoryLater(const String& code, const Date& date, bool upTo)
{
    requireMainMutex("PriceUpdater::fetchHistoryLater");
    const WantedDay wanted{code, date, upTo};
    if (!m_wantedSet.insert(wanted).second) return;
    m_wantedDays.push_back(wanted);
    wakeUpIfRunning();
}

bool PriceUpdater::awaitsHistory() const
{
    requireMainMutex("PriceUpdater::awaitsHistory");
    return !m_wantedDays.empty() || m_pageInWork;
}

bool PriceUpdater::awaitsHistoryPage(const String& code, const Date& start, const Date& end) const
{
    requireMainMutex("PriceUpdater::awaitsHistoryPage");
    if (!m_pageInWork || m_pageInWork->worker == std::this_thread::get_id() || m_pageInWork->day.code != code)
        return false;
    const KorvelInternet::HistoryWindow window = m_service->historyWindow(m_pageInWork->day.date, m_pageInWork->day.upTo);
    return window.start == start && window.end == end;
}

void PriceUpdater::awaitHistoryPage(const String& code, const Date& start, const Date& end)
{
    requireMainMutex("PriceUpdater::awaitHistoryPage");
    while (awaitsHistoryPage(code, start, end)) {
        std::uint64_t done = 0;
        {
            const std::lock_guard<std::mutex> guard(m_pageDoneLock);
            done = m_pagesDone;
        }
        // The page is ended under the main mutex, which this thread held
        // until now: no end of it is missed between the look and the wait.
        const MainMutex::FullRelease released(mainMutex());
        std::unique_lock<std::mutex> lock(m_pageDoneLock);
        m_pageDone.wait(lock, [&] { return m_pagesDone != done; });
    }
}

void PriceUpdater::endPageInWork()
{
    m_pageInWork.reset();
    {
        const std::lock_guard<std::mutex> guard(m_pageDoneLock);
        ++m_pagesDone;
    }
    m_pageDone.notify_all();
}

bool PriceUpdater::takeWantedDay(WantedDay& wanted)
{
    MainMutex::Lock lock(mainMutex());
    if (m_wantedDays.empty()) return false;
    wanted = m_wantedDays.front();
    m_wantedDays.pop_front();
    m_wantedSet.erase(wanted);
    m_pageInWork = PageInWork{wanted, std::this_thread::get_id()};
    return true;
}

void PriceUpdater::keepWantedDay(const WantedDay& wanted)
{
    if (m_wantedSet.insert(wanted).second) m_wantedDays.push_front(wanted);
}

bool PriceUpdater::serveWantedHistory(bool giveWay)
{
    for (;;) {
        if (giveWay && cycleWaiting()) return true;
        const DayServed served = serveNextWantedDay();
        if (served != DayServed::Served) return served == DayServed::NoneWaiting;
    }
}

PriceUpdater::DayServed PriceUpdater::serveNextWantedDay()
{
    WantedDay wanted;
    if (!takeWantedDay(wanted)) return DayServed::NoneWaiting;
    bool served = false;
    const auto workDone = [&] {
        MainMutex::Lock lock(mainMutex());
        endPageInWork();
        // A day the stop interrupted waits for the next start, in its place.
        if (!served && isStopRequested()) keepWantedDay(wanted);
    };
    try {
        served = !isStopRequested() && serveWantedDay(wanted);
    } catch (...) {
        workDone();
        throw;
    }
    workDone();
    return served ? DayServed::Served : DayServed::Stopped;
}

// The page is fetched without the main mutex, as recent history is. A page
// that fails, or that does not give the day, is remembered for the day, so
// that the views' refill shows the failure instead of asking again; either
// way the views showing the code hear of it.
bool PriceUpdater::serveWantedDay(const WantedDay& wanted)
{
    const String& code = wanted.code;
    KorvelInternet::HistoryWindow window;
    bool fetch = false;
    {
        SharedDataHold hold;
        fetch = !m_service->isCached(code, wanted.date) && m_service->canFetchHistory(code);
        if (fetch) window = m_service->historyWindow(wanted.date, wanted.upTo);
        fetch = fetch && !m_service->askedToday(code, window);
    }
    if (fetch) {
        showStatus(String(u"updating historical price for ") + code + u" for days " +
                   (wanted.upTo ? u"up to " : u"from ") + wanted.date.toString(6));
        PriceRecords fetched;
        const String failure = fetchUpdaterHistoryPage(*m_service, code, window, fetched);
        if (isStopRequested()) return false;
        SharedDataHold hold;
        if (!failure.empty()) {
            noteUpdaterFailedPage(*m_service, code, window, failure);
        } else {
            m_service->mergeHistory(code, fetched, window);
            if (!m_service->isCached(code, wanted.date)) m_service->noteListedWithoutTheDay(code, window);
        }
    }
    return notify([&](PricesObserver& observer) { observer.historyArrived(code); });
}

bool PriceUpdater::notify(const std::function<void(PricesObserver&)>& call)
{
    Observers observers;
    {
        MainMutex::Lock lock(mainMutex());
        observers = m_observers;
    }
    for (PricesObserver* observer : observers) {
        if (isStopRequested()) return false;
        SharedDataHold hold;
        if (m_observers.count(observer) != 0) call(*observer);
    }
    return true;
}

bool PriceUpdater::takeHistoryTurn()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < m_nextHistoricalTick) return false;
    m_nextHistoricalTick = now + std::chrono::milliseconds(OperationOptions::historicalPriceUpdatePeriodMs());
    return true;
}

void PriceUpdater::makeHistoryDue()
{
    m_nextHistoricalTick = std::chrono::steady_clock::now();
}

void PriceUpdater::storePrice(const String& code, double price)
{
    SharedDataHold hold;
    setCurrentPrice(code, price);
}

PriceUpdater::RecentCloses PriceUpdater::recentCloses(const String& code, const Date& today) const
{
    RecentCloses closes;
    Date day(today);
    for (int age = 0; age < recentDays; ++age, day.addDays(-1))
        if (m_service->isCached(code, day)) closes[age] = m_service->getCachedPrice(code, day, 0);
    return closes;
}

// Under the main mutex, as every use of the user interaction; the window hands
// the text to the GUI thread.
void PriceUpdater::showStatus(const String& text) const
{
    MainMutex::Lock lock(mainMutex());
    UserInteraction::current().setStatusText(text);
}

} // namespace Korvel
