/*
 * Adds and removes a price observer under the main mutex; the removal first asks whether the price
 * service exists, so that Instance() is not called without one.
 */
#include "tables/PriceObservation.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"

namespace Korvel {

PriceObservation::PriceObservation(PriceUpdater::PricesObserver* observer) : m_observer(observer)
{
    MainMutex::Lock lock(mainMutex());
    KorvelInternet::Instance()->updater.addObserver(m_observer);
}

PriceObservation::~PriceObservation()
{
    MainMutex::Lock lock(mainMutex());
    if (KorvelInternet::hasInstance()) KorvelInternet::Instance()->updater.removeObserver(m_observer);
}

} // namespace Korvel
