#pragma once

#include "internet/prices/PriceUpdater.h"

#include <atomic>

namespace Korvel::Test {

// Counts the ends of the price updater's passes, heard on its thread.
class PassCounter : public PriceUpdater::PricesObserver
{
public:
    void pricesUpdated() override { ++passes; }

    std::atomic<int> passes{0};
};

} // namespace Korvel::Test
