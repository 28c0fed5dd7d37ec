#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "internet/locators/XMLCodeSearchLocators.h"
#include "internet/locators/XMLCurrentPriceLocators.h"
#include "internet/locators/XMLHistoricalPricesLocators.h"
#include "internet/prices/CacheEntry.h"
#include "internet/prices/PriceUpdater.h"
#include "internet/prices/StockSearchResult.h"

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Korvel {

class Exception;
class HTTPClient;
class XMLCodeSearch;
class XMLCurrentPrice;
class XMLHistoricalPrices;

// The one gateway to the quote site and the keeper of every price the system
// has seen. It builds request URLs from the active entries of the three locator
// files, fetches and parses the pages, and keeps the price cache: per code, the
// daily records in memory and in "PriceCache.<code>.xml" of the Cache folder,
// read the first time an operation touches the code and written when changed.
// It owns the price updater, which it starts, stops and observes, and the HTTP
// client: the system is online exactly while it has one.
//
// One instance, made by the first Instance() and destroyed by shutdown() for
// good, or by reset() to read the locator files again. On a failure it asks the
// user whether to retry and whether to go offline, unless told to be quiet.
//
// Locking: no lock of its own; callers hold the main mutex, also around
// Instance(), shutdown() and reset(). The one exception
// is the updater's fetch of a current price, which calls currentPrice without
// it; that call takes the mutex for its cache step and makes its request
// without it. The client is deleted only after the updater's thread has ended.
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
    // HTTPException at once. A failed request asks whether to retry, and then
    // whether to go offline, unless quiet (or quietMode) is set; the request's
    // exception then reaches the caller. Other failures pass through unasked.
    double currentPrice(const String& code, bool useUpdater, bool quiet);
    // The price text of the current-price page, read leniently ("$12.50" gives
    // 12.5, "N/A" gives 0). Throws HTMLException when the locator's format is
    // not "Float", checked once the tag has been found.
    static double CurrentPrice(const String& code, const XMLCurrentPrice* locator, HTTPClient* client);

    // Writes a fetched current price into today's record of the code, unless
    // the code is delisted, the record is the site's own (volume not 0), or the
    // price is 0: a price text without digits is no price.
    void currentPriceChanged(const String& code, double price) override;

    // ---- the price cache

    bool isCached(const String& code, const Date& date);
    // kind 1 the high, 2 the low, any other the close. Throws Exception when
    // the day has no record.
    double getCachedPrice(const String& code, const Date& date, int kind);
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
    // After a failed request: true when the user wants to retry; otherwise asks
    // whether to go offline, and goes offline on Yes.
    bool askRetryOrGoOffline(const String& question);

    enum class InstanceState { None, Live, ShutDown };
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

public:
    // The watched codes and their latest prices; its observers hear of each
    // price. Declared last: its thread reads the client and the locators, so it
    // is made after them and stopped and destroyed before them.
    PriceUpdater updater;
};

} // namespace Korvel
