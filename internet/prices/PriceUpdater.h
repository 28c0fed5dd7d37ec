#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "foundation/Thread.h"

#include <chrono>
#include <map>
#include <set>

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
// that way (by the GUI thread, or by an observer during a notification).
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
        // The cached close of the code on that day changed in a refresh of recent history.
        virtual void historicalPriceChanged(const String& code, const Date& date, double price);

    protected:
        PricesObserver() = default;
        PricesObserver(const PricesObserver&) = default;
        PricesObserver& operator=(const PricesObserver&) = default;
        ~PricesObserver() = default;
    };

    // The first cycle comes this long after each start.
    static constexpr std::int64_t startDelayMs = 5000;

    // Starts the thread. The period and the time of the first refresh of recent
    // history come from the options as they are now.
    explicit PriceUpdater(KorvelInternet* service);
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

    // An observer is held once; removing one not held changes nothing.
    void addObserver(PricesObserver* observer);
    void removeObserver(PricesObserver* observer);
    bool hasObserver(const PricesObserver* observer) const;

    // Stops the thread and waits for it to end. The main mutex is released
    // completely while waiting, since the cycle takes it, and taken back at the
    // same depth.
    void stopAndWait();

    // The wait between two cycles, in milliseconds.
    std::int64_t periodMs() const { return intervalMs.load(); }

protected:
    void threadFunction() override;

private:
    KorvelInternet* const m_service;
    std::map<String, double> m_prices;
    std::set<PricesObserver*> m_observers;
    // After this moment the next refresh of recent history falls due.
    std::chrono::steady_clock::time_point m_nextHistoricalTick;
};

} // namespace Korvel
