#include "internet/prices/PriceUpdater.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/OperationOptions.h"
#include "internet/prices/KorvelInternet.h"

namespace Korvel {

void PriceUpdater::PricesObserver::currentPriceChanged(const String&, double) {}
void PriceUpdater::PricesObserver::pricesUpdated() {}
void PriceUpdater::PricesObserver::historicalPriceChanged(const String&, const Date&, double) {}

PriceUpdater::PriceUpdater(KorvelInternet* service)
    : Thread(OperationOptions::currentPriceUpdatePeriodMs(), false, startDelayMs), m_service(service),
      m_nextHistoricalTick(std::chrono::steady_clock::now() +
                           std::chrono::milliseconds(OperationOptions::historicalPriceUpdatePeriodMs()))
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
    MainMutex::FullRelease release(mainMutex());
    join();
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

void PriceUpdater::threadFunction()
{
}

} // namespace Korvel
