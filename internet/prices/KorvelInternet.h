#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"
#include "internet/prices/CacheEntry.h"
#include "internet/prices/FailureCauses.h"
#include "internet/prices/PriceUpdater.h"
#include "internet/prices/RequestFailure.h"
#include "internet/prices/StockSearchResult.h"

#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

namespace Korvel {

class Exception;
class HTMLTag;
class HTTPClient;
class URLVariables;
class XMLCodeSearch;
class XMLCurrentPrice;
class XMLHistoricalPrices;
class XMLURLLocator;

// The one gateway to the quote site and the keeper of every price the system
// has seen. It builds request URLs from the active entries of the three locator
// files, fetches and parses the pages, and keeps the price cache: per code, the
// daily records in memory and in "PriceCache.<code>.xml" of the Cache folder,
// read the first time an operation touches the code and written when changed.
// It owns the price updater, which it starts, stops and observes, and the HTTP
// client: the system is online exactly while it has one.
//
// Whether a read may ask the site is decided here, where the price is read
// (SiteAskingScope): only within a wait the user sees, or on the updater's
// thread for its own requests. Everywhere else a read answers from the prices
// held and hands a close it lacks to the updater.
//
// One instance, made by the first Instance() and destroyed by shutdown() for
// good, or by reset() to read the locator files again. On a failure it asks the
// user whether to retry, unless told to be quiet, and what follows from the
// failure as RequestFailure reads it: whether to go offline only for a site
// that cannot be reached, whether to treat the code as delisted only for a
// page that cannot be read, nothing more for a page the site did not give
// about the code (an error status, a redirect that led nowhere, a time-out),
// which fails that code only. FailureCauses holds what is asked once per
// cause and run, and what work the user did not ask for (unrequestedWork)
// asks, tells and gives up on.
//
// Locking: no lock of its own; callers hold the main mutex, also around
// Instance(), shutdown() and reset(). The one exception
// is the updater's fetch of a current price, which calls currentPrice without
// it; that call takes the mutex for its cache step and makes its request
// without it, as a history page's request is made. The client is deleted only
// after the updater's thread has ended.
// Every function that reads or changes the price cache, or the windows asked
// for in vain, refuses a caller without the mutex (requireMainMutex): the
// updater's thread frees the records a racing reader would read.
//
// Codes containing "\", "/" or ":" live in memory only; every other code is
// part of its file name through safeFileName, so no code reaches outside the
// Cache folder.
class KorvelInternet final : public PriceUpdater::PricesObserver
{
public:
    // The service, made on first use (reading the locator files). A failed
    // construction leaves none and stops what it had started, so the next call
    // tries again. After shutdown() throws Exception "in shutdown mode".
    static KorvelInternet* Instance();
    // Whether a service lives now (not before the first use, not after shutdown).
    static bool hasInstance();
    // Stops the updater, waits for its thread with the main mutex released,
    // saves the cache and destroys the service; every later Instance() throws.
    // The service is gone even when the save fails; that failure is then thrown.
    static void shutdown();
    // As shutdown, but the next Instance() makes a new service, which reads the
    // locator files again. After shutdown() throws "in shutdown mode".
    static void reset();

    bool isOnline() const { return m_client != nullptr; }
    // Stops the updater, waits for it with the main mutex released, and deletes
    // the client. Never called on the updater's thread.
    void goOffline();

    // The code's current price: the updater's when useUpdater allows it and it
    // is not 0, else fetched from the quote site. Offline it throws
    // HTTPException at once. A failed request asks whether to retry, unless
    // quiet (or quietMode) is set, and then whether to go offline where the
    // site could not be reached; a page the site did not give names the
    // code's page and asks nothing more. The request's exception then
    // reaches the caller. Other failures pass through unasked.
    // Where the site may not be asked (siteMayBeAsked) the updater's price is
    // taken whatever useUpdater says, and without one the call throws
    // Exception, no request made.
    double currentPrice(const String& code, bool useUpdater, bool quiet);
    // The price text of the current-price page as a plain decimal number
    // ("$12.50" gives 12.5); any other text ("N/A", "1e308") gives 0, no price. Throws HTMLException when the locator's format is
    // not "Float", checked once the tag has been found.
    static double CurrentPrice(const String& code, const XMLCurrentPrice* locator, HTTPClient* client);

    // After the user's own refresh of prices (PriceUpdater::wakeUpForUser)
    // could not reach the site for the code: asks, as for any request of the
    // user's own, whether to retry and then whether to go offline. True when
    // the user wants to retry. GUI thread, main mutex held.
    bool retriesRequestedRefresh(const String& code);
    // After the user's own refresh of prices had the site's answer about the
    // code but no price from it (PricesObserver::requestedRefreshCannotPrice):
    // asks, once in the run and unless the code is marked already, whether to
    // treat it as delisted; Yes marks it (markBad), so that no price of it is
    // asked for again. GUI thread, main mutex held.
    void askTreatAsDelisted(const String& code);

    // Reconnects: goes offline, makes a new client and proves it with a test
    // search for "test" (shares, all markets). The updater runs again afterwards
    // even when the search finds nothing, which leaves the service offline; any
    // other failure leaves it offline with the updater stopped. Answers
    // isOnline(). Its caller sets quietMode, so the test search asks nothing;
    // the search asks the site wherever the call comes from (SiteAskingScope).
    bool goOnline();

    // ---- historical prices and the stock search

    // The code's close on the day. A day the cache lacks is fetched with the
    // days around it, one page of the history window (historyWindow): the page's
    // rows replace the cached days, and every calendar day from the earliest row
    // to the window's end without a record gets the close of the day before.
    // A delisted code answers only cached days (Exception otherwise); offline
    // throws HTTPException at once. A failed request asks whether to retry,
    // then whether to go offline (a site not reached) or to treat the code as
    // delisted (a page that cannot be read), unless quietMode is set; a page
    // the site did not give fails the code alone and asks nothing more. The
    // failure then reaches the caller.
    // The request is made with the main mutex released, so the updater's thread
    // goes on meanwhile. Where the site may not be asked (siteMayBeAsked) no
    // request is made: a day the cache lacks goes to the updater
    // (fetchHistoryLater) and the call throws PricePendingException, after
    // the failures known without a request: a window asked for today in vain,
    // whatever the site answered or whether it was reached at all, throws as
    // a close that cannot be had (Exception).
    double historicalPrice(const String& code, const Date& date, bool upTo);

    // The first and last day of a history page.
    struct HistoryWindow
    {
        Date start;
        Date end;
    };
    // The days a request for the date asks for: up to the date, or from it,
    // with D = maxEntries x 7 / 5 calendar days; a window reaching today ends
    // today, and one from a recent date reaches back 14 days before today.
    // Every window starts a week before the date at the latest: a day without
    // trading (a weekend, a long weekend of holidays) gets the close of the
    // nearest earlier trading day, which must be on the page to be carried to
    // it. A window never holds more weekdays than maxEntries: the site lists
    // the newest rows of a window and stops there, so a longer window would
    // lose its oldest days, which in a window from the date are the very day
    // asked for and the week before it. Days come off the side away from the
    // date first, then off that week; the date itself stays inside.
    HistoryWindow historyWindow(const Date& date, bool upTo) const;

    // The codes matching the text, shares or indices, the US market or all, in
    // page and row order. Offline throws HTTPException at once. A failed request
    // asks whether to retry, then, where the site could not be reached, whether
    // to go offline, unless quietMode is set, and the failure reaches the
    // caller; a page whose layout does not
    // match ends the search with the hits found before it. Where the site may
    // not be asked (siteMayBeAsked) it throws Exception, no request made.
    std::vector<StockSearchResult> stockSearch(const String& text, bool isShare, bool usOnly);

    // One history page: a record per row with a date and a close (dates read as
    // "13-Dec-06"), stored under its day in out. Only the rows of the days from
    // start to end are kept, and of those only the rows older than every row
    // listed before them (the page lists the newest first); a close that is
    // not a plain decimal number leaves its day out, and a row whose date
    // names no day of the calendar, written exactly, is no row. A page whose
    // rows are not newest first throws HTMLException, as one of another layout
    // does: read as the site's, it would give one close for the whole window;
    // so does a page left with no usable row of the window. Throws
    // HTTPException as the request fails.
    static void fetchHistoricalPrices(const String& code, const Date& start, const Date& end,
                                      const XMLHistoricalPrices* locator, HTTPClient* client, PriceRecords& out);
    // The hits of every page of the code search, appended to out in page and
    // row order. A market "N/A" is taken from the code's suffix; rows without a
    // code, or with one starting "E:", are dropped.
    static void fetchStockSearch(const String& text, bool isShare, bool usOnly, const XMLCodeSearch* locator,
                                 HTTPClient* client, std::vector<StockSearchResult>& out);

    // ---- the updater's refresh of recent history, which makes its request
    // without the main mutex: only the steps around the request take it, and
    // each of them but fetchHistory checks that it is held.

    // Whether the code's history can be asked for now (online, not delisted).
    bool canFetchHistory(const String& code);
    // Whether the window was asked for today and gave nothing (no row, or a
    // failure passed to the caller): it is not asked again before tomorrow.
    bool askedToday(const String& code, const HistoryWindow& window);
    // Whether the request for the day's window failed today (not reached,
    // an error status, a page that could not be read or that lacked the day):
    // a close that cannot be had now, which the user's refresh asks for again.
    bool historyFailedToday(const String& code, const Date& date, bool upTo);
    // The page of the window, without touching the cache: no mutex needed,
    // as for the updater's current prices.
    void fetchHistory(const String& code, const HistoryWindow& window, PriceRecords& out) const;
    // Stores the fetched days in the code's entry and carries each close
    // forward over the days without a row, from the page's earliest row (in
    // the week before the date asked for, where the site has one) up to the
    // window's end. Nothing fetched is a failed window (noteHistoryInVain).
    void mergeHistory(const String& code, const PriceRecords& fetched, const HistoryWindow& window);
    // Remembers for the day, in memory only, a window whose request failed,
    // so that its refill does not ask again: its closes may come later.
    void noteHistoryInVain(const String& code, const HistoryWindow& window);
    // Remembers for the day, in memory only, a window whose page was read and
    // listed other days of it but not the day asked for, which is not asked
    // for again today.
    void noteListedWithoutTheDay(const String& code, const HistoryWindow& window);
    // Whether the cache lacks the day and a page read today for a window
    // holding it listed other days of that window: the site does not list the
    // day (one before the code's first listing), and a trade is its price for
    // good. Any other close not had may come later.
    bool listedWithoutTheDay(const String& code, const Date& date);
    // The user's own refresh: the windows whose requests failed are asked
    // again when a view or a build next needs them, and the next cycle
    // refreshes recent history, whose closes correct the days valued
    // without them. True when a window had failed.
    bool askFailedWindowsAgain();

    // Writes a fetched current price into today's record of the code (the
    // system's today, whatever the view date), unless
    // the code is delisted, the record is the site's own (volume not 0), or the
    // price is 0: a price text without digits is no price.
    void currentPriceChanged(const String& code, double price) override;

    // ---- the price cache: main mutex held, checked in each function

    bool isCached(const String& code, const Date& date);
    // kind 1 the high, 2 the low, any other the close. Throws Exception when
    // the day has no record.
    double getCachedPrice(const String& code, const Date& date, int kind);
    // The code's records from first to last, in date order: one lookup of
    // the code for a stretch of days that asking day by day would look up
    // four times a day.
    std::vector<PriceRecords::value_type> cachedRecordsBetween(const String& code, const Date& first,
                                                               const Date& last);
    // A manual price: the day's close (its high and low kept, volume 0). For
    // today, with no view date set, it is also the updater's current price.
    void setCachedPrice(const String& code, const Date& date, double price);
    bool isBad(const String& code);
    void markBad(const String& code);
    void markGood(const String& code);
    // The delisted codes among those touched since the service was made, in
    // code order, with only the code filled in.
    std::unique_ptr<std::vector<StockSearchResult>> badCodes() const;
    // Writes every changed entry to its file through the safe writer. A file
    // that cannot be written keeps its entry changed and its old content; the
    // other entries are still written, and then Exception names what failed.
    void saveCache();
    // Forgets every entry, saved or not, and deletes every "*.xml" file of the
    // Cache folder; a file that cannot be deleted stays.
    void clearCache();

private:
    KorvelInternet();
    ~KorvelInternet();

    // Ends a service already taken out of the singleton: stops its updater,
    // saves its cache (passing a failure on) and destroys it.
    static void close(KorvelInternet* service);
    void readLocatorFiles(const String& configFolder);

    // The code's entry, reading its file the first time.
    CacheEntry& loadCache(const String& code);
    void readCacheFile(const String& path, CacheEntry& entry) const;
    void writeCacheFile(const String& code, const CacheEntry& entry) const;
    // Whether the code has a file at all, and that file's path.
    static bool isFileCode(const String& code);
    String cacheFilePath(const String& code) const;
    // The Cache folder, made again when it has gone.
    static String cacheFolder();
    // The failure of a price query for a day the cache lacks.
    static Exception noCachedPrice(const String& code, const Date& date);

    // The current price known without a request, when useUpdater allows it;
    // throws the offline HTTPException.
    bool knownCurrentPrice(const String& code, bool useUpdater, double& price);
    // What the user is asked after declining to retry a failed request.
    enum class FailureFollowUp { Nothing, GoOffline, TreatAsDelisted };
    static FailureFollowUp followUpOf(RequestFailure failure);
    // The failure of a request in a wait the user sees, unless quiet: a
    // time-out after another, no page between, is the site's silence
    // (SiteSilence). Main mutex held when not quiet.
    RequestFailure failureInWait(const Exception& failure, bool quiet);
    // A page came in a wait the user sees, unless quiet: the site answers.
    void pageCameInWait(bool quiet);
    // The retry question for a page the site did not give: an error status,
    // a redirect that led nowhere, a page over the size bound, a time-out.
    // page names it ("the current price page of\nBHP.AX").
    static String pageNotGivenQuestion(RequestFailure failure, const String& page);
    // After a failed search request: true when the user wants to retry;
    // otherwise, where the site could not be reached, asks whether to go
    // offline, and goes offline on Yes.
    bool retriesSearch(const String& text, RequestFailure failure);
    // Remembers for the day, in memory only, a window whose request failed
    // (the site not reached, or its page not read): a close that cannot be
    // had, which the user's refresh asks for again.
    void noteFailedWindow(const String& code, const HistoryWindow& window);
    // CurrentPrice with the main mutex given up while the page is awaited.
    double fetchCurrentPriceReleasingMutex(const String& code) const;
    // fetchHistory with the main mutex given up while the page is awaited.
    void fetchHistoryReleasingMutex(const String& code, const HistoryWindow& window, PriceRecords& out) const;
    // Whether to retry a failed request for the code: true after Yes to the
    // retry question. Nothing is asked when quiet; otherwise the failure's
    // cause (FailureCause::of, see FailureCauses) tells whether the question
    // is put and whether what follows from the failure (followUpOf) is asked
    // or told when the request is not retried.
    bool userRetries(const String& code, bool quiet, RequestFailure failure, const String& retryQuestion);
    // historicalPrice's: whether the user retries the window's failed
    // request; otherwise the window is remembered failed for the day.
    bool retriesWindow(const String& code, const HistoryWindow& window, const Exception& failure, bool quiet);
    // Throws, without a request, when work nobody asked for has given up on
    // the site, or on the code's page, in the stretch it is in now.
    void throwIfGivenUp(const String& code, const char* operation) const;
    void askFollowUp(const String& code, FailureFollowUp followUp);
    void tellFollowUp(const String& code, FailureFollowUp followUp);

    // The parsed page the URL locator gives for the variables. Without a client
    // throws the offline HTTPException naming the operation.
    static std::unique_ptr<HTMLTag> fetchPage(const XMLURLLocator* locator, const URLVariables& variables,
                                              HTTPClient* client, const char* operation);

    enum class InstanceState { NotCreated, Live, ShutDown };
    static InstanceState s_state;
    static KorvelInternet* s_instance;

    struct CodeHash
    {
        size_t operator()(const String& code) const { return std::hash<std::u16string>()(code); }
    };
    using Cache = std::unordered_map<String, CacheEntry, CodeHash>;
    // The entries to write, in code order.
    std::vector<Cache::value_type*> changedFileEntries();

    XMLCurrentPriceLocators m_currentPriceRoot;
    XMLCodeSearchLocators m_codeSearchRoot;
    XMLHistoricalPricesLocators m_historicalRoot;
    // Hashed, not ordered: a cached price is asked for far more often than the
    // entries are listed, and a hash finds a code in a probe or two.
    Cache m_cache;
    String m_cacheBase;
    const XMLCurrentPrice* m_activeCurrentPrice = nullptr;
    const XMLCodeSearch* m_activeCodeSearch = nullptr;
    const XMLHistoricalPrices* m_activeHistoricalPrices = nullptr;
    std::unique_ptr<HTTPClient> m_client;
    // What the user was asked and told about each cause of failure in this run.
    FailureCauses m_failureCauses;
    // Time-outs one after another in the waits the user sees; any page the
    // site gives, there or to the updater, ends the run of them.
    SiteSilence m_waitSilence;

public:
    // The watched codes and their latest prices; its observers hear of each
    // price. Declared last: its thread reads the client and the locators, so it
    // is made after them and stopped and destroyed before them.
    PriceUpdater updater;
};

} // namespace Korvel
