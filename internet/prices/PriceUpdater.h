#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "foundation/Thread.h"
#include "internet/prices/RequestFailure.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace Korvel {

class KorvelInternet;

// The worker that keeps the current price of every stock code shown anywhere
// in the system, as a table of codes and their latest prices, and tells the
// registered observers of each new price. The price service owns it: it hands
// the updater a pointer to itself, starts the thread, and stops it and waits
// for it before it goes offline or is destroyed.
//
// Locking: the table and the observers are read and written only with the
// main mutex held; every operation here but the thread's own cycle is called
// that way (by the GUI thread, or by an observer during a notification). The
// cycle takes the mutex only for short steps, never across a page request, and
// sets quietMode (for its own thread) while it holds it. Observers are called
// on the updater's thread: they change data only and hand whatever a widget
// must show to the GUI thread.
class PriceUpdater final : public Thread
{
public:
    // What tables, daily records, the window and the price cache hear of prices.
    // Observers are never deleted through this interface.
    class PricesObserver
    {
    public:
        // A new current price was fetched for the code.
        virtual void currentPriceChanged(const String& code, double price);
        // A cycle of updates has ended.
        virtual void pricesUpdated();
        // The cached close of the code on that day changed in a refresh of
        // recent history; historyArrived follows the code's last day.
        virtual void historicalPriceChanged(const String& code, const Date& date, double price);
        // A cycle the user asked for (wakeUpForUser) could not reach the quote
        // site for the code; failure is the text the status line shows.
        virtual void requestedRefreshFailed(const String& code, const String& failure);
        // A cycle the user asked for had a quote page of the code's from the
        // site that does not read (its "no such code" page, one without the
        // price where the locator looks), while the site priced the codes
        // around it (PriceUpdater::codesToAskAbout): a code the site may no
        // longer know, which the user may treat as delisted. Never for an
        // error status, a redirect, a time-out or a site not reached.
        virtual void requestedRefreshCannotPrice(const String& code);
        // The one sign that the code's price history changed: a page of it
        // was fetched, or failed, so the closes it covers are held now or
        // cannot be had today. The views showing the code fill it again, and
        // the days built without its closes, or left waiting for them, are
        // built again. Called once for each queued request the updater
        // served, and once for each code in a refresh of recent history,
        // after that code's historicalPriceChanged calls.
        virtual void historyArrived(const String& code);
        // Whether the code is still held or watched, asked with the main mutex
        // held at the start of each cycle. A code stays under watch once added
        // (a view may show it again), but a cycle asks the site only for codes
        // no observer declines: one sold whole and listed nowhere is never a
        // failure to report. True unless the observer knows better.
        virtual bool wantsPriceOf(const String& code) const;

    protected:
        PricesObserver() = default;
        PricesObserver(const PricesObserver&) = default;
        PricesObserver& operator=(const PricesObserver&) = default;
        ~PricesObserver() = default;
    };

    // The first cycle comes this long after each start.
    static constexpr std::int64_t startDelayMs = 5000;

    // Starts the thread, whose first cycle comes firstCycleDelayMs later. The
    // period and the time of the first refresh of recent history come from the
    // options as they are now.
    explicit PriceUpdater(KorvelInternet* service, std::int64_t firstCycleDelayMs = startDelayMs);
    // Stops the thread and waits for it (with the main mutex released) in case
    // its owner has not.
    ~PriceUpdater() override;

    bool hasCode(const String& code) const;
    // Watches the code with price 0 until its first fetch, unless the price
    // cache treats it as delisted; a code already watched keeps its price.
    void addCode(const String& code);
    void removeCode(const String& code);
    // Throws Exception for a code not watched.
    double getCurrentPrice(const String& code) const;
    // Changes the price of a watched code; nothing for any other.
    void setCurrentPrice(const String& code, double price);
    // The code's latest price: the current price when the updater has one,
    // else the close of Date() from the price service (which fetches it only
    // where the site may be asked, SiteAskingScope; elsewhere a close not held
    // goes to this thread and the call throws PricePendingException).
    // Throws Exception when both are 0, and what the price service throws.
    double getLatestPrice(const String& code);

    // An observer is held once; removing one not held changes nothing.
    void addObserver(PricesObserver* observer);
    void removeObserver(PricesObserver* observer);
    bool hasObserver(const PricesObserver* observer) const;

    // Asks the thread for the page of the code's history that holds the day
    // (the window historicalPrice would ask for), without waiting for it: a
    // view computed on the GUI thread never waits on the site. The thread
    // fetches it between two codes of a cycle nobody asked for, or at once
    // between cycles, and its observers hear historyArrived. A day asked for
    // already is asked once. A stopped updater stays stopped: the day waits
    // for its next start. Main mutex held.
    void fetchHistoryLater(const String& code, const Date& date, bool upTo);
    // Fetches and announces, on the calling thread, every day views wait for,
    // as the thread does between cycles: for an owner that keeps the thread
    // stopped, as tests do. Without the main mutex, like the thread.
    void fetchWantedHistoryNow() { serveWantedHistory(false); }
    // Whether a day asked for so is still to be fetched or announced. Main mutex held.
    bool awaitsHistory() const;
    // Whether another thread than the caller's is fetching that page of the
    // code's history (start to end), for a day asked for so, now: a wait of
    // the user's that needs a close of the page waits for it
    // (awaitHistoryPage) rather than ask the site for it a second time. A
    // page merely queued is not on its way yet: the wait asks for it itself,
    // and the thread, finding the day held then, only announces it. Another
    // page of the same code is asked as any other. Main mutex held.
    bool awaitsHistoryPage(const String& code, const Date& start, const Date& end) const;
    // Waits, the main mutex released completely, until no other thread
    // fetches that page any more (awaitsHistoryPage): the request is bounded
    // in time, and a stop ends it. Main mutex held.
    void awaitHistoryPage(const String& code, const Date& start, const Date& end);

    // Makes the next cycle refresh recent history, whatever time is left
    // until the refresh falls due.
    void makeHistoryDue();
    // Runs the next cycle now, as the user's request: when it cannot reach
    // the quote site (requestedRefreshFailed), or meets a code whose page the
    // site gives unread among prices (requestedRefreshCannotPrice), its
    // observers hear of it, so that the user is asked, on the GUI thread,
    // what to do. A pass refreshing recent history gives way after the page
    // in flight. Main mutex held.
    void wakeUpForUser() override;
    // Makes the next pass a cycle of every watched code, whatever time is
    // left until one falls due: for an owner that has just added its codes
    // (the window at the end of its start-up), so that a cycle run before
    // they were added does not leave them a period without prices. A
    // stopped updater stays stopped, and begins with a cycle when started.
    // Main mutex held.
    void askForCycle();

    // Stops the thread and waits for it to end; its next start begins with a cycle. The main mutex is released
    // completely while waiting, since the cycle takes it, and taken back at the
    // same depth.
    void stopAndWait();

    // The wait between two cycles, in milliseconds: the option as it was
    // when made, read again after each cycle.
    std::int64_t periodMs() const { return m_periodMs.load(); }

protected:
    // One update cycle: the current price of every watched code not treated
    // as delisted, fetched without the main mutex and stored and announced
    // under it; every HistoricalPriceUpdateHours, once every quote is in, also
    // the recent history of each code, fetched the same way; then
    // pricesUpdated. A stop request ends the cycle at the next step, and
    // cancels a page request under way. One code's failure stays with that
    // code (RequestFailure): a page the site answers about it that fails, or
    // one time-out (a quote or a history page, queued or recent) is a failed
    // page, the status line keeps its failure and the pass goes on; the code
    // whose request timed out comes after the others in the next pass. A
    // site that cannot be reached, or that times out twice in a row
    // (SiteSilence, one for each pass), and any other failure, end the cycle
    // and stay in the status line until the user has seen it; in a cycle the
    // user asked for, the site's failure goes to the observers, and so does
    // each code whose page the site gave unread among prices. Recent history
    // left when a pass ends early, or gives way to the user's refresh, is
    // refreshed in the next cycle, after its quotes. In a cycle nobody asked
    // for the days views wait for take turns with the requests, one between
    // two; the user's cycle, and one running when the user asks, asks every
    // quote first. The days left are served after the cycle until the next
    // one is due or asked for; a pass woken only for them runs no cycle
    // before its time.
    void threadFunction() override;
    void wakeUpArrived() override;

private:
    using Prices = std::map<String, double>;
    using Observers = std::set<PricesObserver*>;
    // The number of days, today included, whose changed closes a refresh of
    // recent history announces.
    static constexpr int recentDays = 7;
    using RecentCloses = std::array<std::optional<double>, recentDays>;

    // A day of a code's history that a view waits for.
    struct WantedDay
    {
        String code;
        Date date;
        bool upTo;
        bool operator<(const WantedDay& other) const
        {
            if (code != other.code) return code < other.code;
            if (date != other.date) return date < other.date;
            return upTo < other.upTo;
        }
    };

    // Takes out of the cycle's copy the codes some observer no longer wants.
    static void dropUnwanted(Prices& prices, const Observers& observers);
    // Takes out of the cycle's copy the codes treated as delisted. Main mutex held.
    void dropDelisted(Prices& prices) const;
    enum class DayServed
    {
        Served,
        NoneWaiting,
        Stopped,
    };

    // Runs one step of the pass; an exception ends the step and is
    // reported. False when a stop request ended it.
    bool attempt(bool requested, const std::function<bool()>& step);
    // Each answers false when a stop request ended the cycle.
    bool runCycle(bool requested);
    // The step for each code in turn, with the queue's turns between them
    // (and before the first, when turnFirst).
    bool eachCode(const std::vector<String>& codes, bool requested, bool turnFirst,
                  const std::function<bool(const String&)>& step);
    bool refreshRecentHistory(const String& code);
    // How the fetch of a code's quote ended: a price, the site's page
    // without one ("N/A"), a page that does not read (the code may be one
    // the site no longer knows), another failure of the code's own, or a stop.
    enum class Quote
    {
        Priced,
        WithoutPrice,
        Unread,
        Failed,
        Stopped,
    };
    Quote updateCode(const String& code);
    // The pass's quotes in the order asked.
    using QuotesAsked = std::vector<std::pair<String, Quote>>;
    // The codes of the pass the user asked for whose page the site gave
    // unread where they stand out among prices.
    static std::vector<String> codesToAskAbout(const QuotesAsked& quotes);
    // The codes of the copy in the order the pass asks for them.
    std::vector<String> passOrder(const Prices& prices) const;
    // The recent history of the codes left of the refresh (m_historyLeft),
    // in the pass's order. False when a stop request ended it.
    bool refreshRecentHistoryLeft(const std::vector<String>& order, bool requested);
    bool userAsksForPrices() const;
    // A request of the pass failed: what it says of the code, the site's
    // silence weighed in; or the site answered the code's request.
    RequestFailure weighFailure(const String& code, const Exception& failure);
    void pageAnswered(const String& code);
    // Whether a queued day takes its turn before the cycle's next code.
    bool queueTakesTurn(bool requested) const;
    // Serves the days views wait for, the oldest request first, until none
    // is left or, when giveWay, until a cycle is asked for or falls due.
    bool serveWantedHistory(bool giveWay);
    DayServed serveNextWantedDay();
    bool serveWantedDay(const WantedDay& wanted);
    bool takeWantedDay(WantedDay& wanted);
    // Puts a day a stop interrupted back at the head of the queue.
    void keepWantedDay(const WantedDay& wanted);
    // Whether this pass is a cycle of current prices, or only serves the
    // days views wait for because a request for them woke the thread.
    bool cycleDue(bool requested);
    // Whether a cycle waits for the days being served to give way.
    bool cycleWaiting() const;
    // The pause until the next cycle falls due, after a pass.
    std::int64_t pauseUntilCycleMs() const;
    // Calls each observer registered when the notification begins and still
    // registered at its turn, taking the main mutex once for each. The
    // observers are those of this moment, not of the cycle's start: a view
    // first shown during a cycle registers before it reads the prices stored
    // so far, so it hears of every price stored after them.
    bool notify(const std::function<void(PricesObserver&)>& call);

    // Whether recent history is due in this cycle; if so, the next refresh is
    // one period later.
    bool takeHistoryTurn();
    void storePrice(const String& code, double price);
    RecentCloses recentCloses(const String& code, const Date& today) const;
    void showStatus(const String& text) const;
    // The cycle ended in the failure; requested is whether the user asked for it.
    void reportFailure(const String& failure, bool siteFailed, bool requested);
    // The status line keeps the failure until the user has seen it.
    void showLastingStatus(const String& failure) const;
    bool takeRefreshRequest();

    KorvelInternet* const m_service;
    Prices m_prices;
    Observers m_observers;
    // After this moment the next refresh of recent history falls due. A
    // steady 64-bit clock: no wrap ever makes the refresh run every cycle or
    // stall for weeks. Guarded by the main mutex.
    std::chrono::steady_clock::time_point m_nextHistoricalTick;
    // Whether the user asked for the next cycle. Guarded by the main mutex.
    bool m_refreshRequested = false;
    // Whether the owner asked for the next cycle (askForCycle). Guarded by the main mutex.
    bool m_cycleAsked = false;
    // The code the cycle works on; the thread's own.
    String m_codeInWork;
    // The time-outs in a row of this pass; the thread's own.
    SiteSilence m_silence;
    // The codes whose latest request timed out; the thread's own.
    std::set<String> m_slowCodes;
    // The codes whose recent history a refresh due has not yet fetched; the thread's own.
    std::set<String> m_historyLeft;
    // The days views wait for, in the order asked and as a set against asking
    // twice. Guarded by the main mutex.
    std::deque<WantedDay> m_wantedDays;
    std::set<WantedDay> m_wantedSet;
    // Set by wakeUp, which asks for a cycle at once, until a pass takes it.
    std::atomic<bool> m_wokenUp{false};
    // The page of the day the thread works on, taken from the list, and the
    // thread that works on it; guarded by the main mutex. Each page done
    // counts in m_pagesDone, which awaitHistoryPage waits on.
    struct PageInWork
    {
        WantedDay day;
        std::thread::id worker;
    };
    std::optional<PageInWork> m_pageInWork;
    std::mutex m_pageDoneLock;
    std::condition_variable m_pageDone;
    std::uint64_t m_pagesDone = 0; // guarded by m_pageDoneLock
    // The page in work is done: the waits for it go on.
    void endPageInWork();
    // When the next cycle of current prices falls due; the thread's own, and
    // reset by a stop so that the next start begins with a cycle.
    std::chrono::steady_clock::time_point m_nextCycle{};
    std::atomic<std::int64_t> m_periodMs;
};

} // namespace Korvel
