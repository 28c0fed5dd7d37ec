#pragma once

#include "internet/prices/PriceUpdater.h"

namespace Korvel {

// A table's registration with the price updater, from the member's making to
// its end; declared last, it ends before the table's other members go. Both
// take the main mutex: the updater calls its observers holding it, so no call
// can be on its way while the table goes. At shutdown the price service goes
// before the views; then there is nothing to end.
class PriceObservation
{
public:
    explicit PriceObservation(PriceUpdater::PricesObserver* observer);
    ~PriceObservation();

    PriceObservation(const PriceObservation&) = delete;
    PriceObservation& operator=(const PriceObservation&) = delete;

private:
    PriceUpdater::PricesObserver* const m_observer;
};

} // namespace Korvel
