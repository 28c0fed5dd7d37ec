// The price updater as a table of watched codes and their prices, with its
// observers, and its period from the options.
#include "PriceServiceFixture.h"

#include "foundation/OperationOptions.h"
#include "support/FailureText.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class PriceTable : public PriceServiceFixture
{
protected:
    PriceUpdater& updater() { return service().updater; }
};

// Adds no behaviour, because the test needs only distinct addresses to register and look up.
struct Observer : PriceUpdater::PricesObserver
{
};

} // namespace

TEST_F(PriceTable, WatchedCodesAndTheirPrices)
{
    EXPECT_FALSE(updater().hasCode(bhp));
    EXPECT_EQ(messageOf([&] { updater().getCurrentPrice(bhp); }),
              u"PriceUpdater::getCurrentPrice - dont' have this code: BHP.AX");
    // The set must come before addCode: if the updater stored this 3.0, the price read after the
    // add would be 3.0 and not 0.
    updater().setCurrentPrice(bhp, 3.0);
    EXPECT_FALSE(updater().hasCode(bhp)) << "a price for a code not watched is dropped";

    updater().addCode(bhp);
    EXPECT_EQ(updater().getCurrentPrice(bhp), 0.0) << "0 until the first fetch";
    updater().setCurrentPrice(bhp, 12.34);
    updater().addCode(bhp);
    EXPECT_EQ(updater().getCurrentPrice(bhp), 12.34) << "adding again keeps the price";

    updater().removeCode(bhp);
    EXPECT_FALSE(updater().hasCode(bhp));
    updater().removeCode(bhp); // absent: nothing happens
}

TEST_F(PriceTable, ADelistedCodeIsNotWatched)
{
    // The file is written before addCode, so the mark is already there when the updater decides
    // whether to take the code.
    writeFile(cacheFile("GONE.AX"), cacheFileText("GONE.AX", "", " IsBad=\"true\""));
    updater().addCode(u"GONE.AX");
    EXPECT_FALSE(updater().hasCode(u"GONE.AX")) << "marked in its file";
    // This code has no cache file here, so the refusal rests on markBad alone. After markGood the
    // code is added anew, since the earlier add was refused.
    service().markBad(u"LATE.AX");
    updater().addCode(u"LATE.AX");
    EXPECT_FALSE(updater().hasCode(u"LATE.AX"));
    service().markGood(u"LATE.AX");
    updater().addCode(u"LATE.AX");
    EXPECT_TRUE(updater().hasCode(u"LATE.AX"));
}

TEST_F(PriceTable, EachObserverIsHeldOnce)
{
    Observer a;
    Observer b;
    updater().removeObserver(&a); // not registered: nothing happens
    updater().addObserver(&a);
    updater().addObserver(&a);
    updater().addObserver(&b);
    // One removal has to undo both adds. A list that kept duplicates would still hold a second
    // entry for it here.
    updater().removeObserver(&a);
    EXPECT_FALSE(updater().hasObserver(&a)) << "added twice, held once";
    EXPECT_TRUE(updater().hasObserver(&b));
    // The observers are locals and die before the fixture does, so both must be unregistered by
    // the end of the body or the updater would keep a dangling pointer.
    updater().removeObserver(&b);
    EXPECT_TRUE(updater().hasObserver(&service())) << "the service's own registration stays";
}

TEST(OperationOptions, UpdatePeriodsStayInsideTheirRange)
{
    struct Case
    {
        std::uint32_t minutes;
        std::uint32_t hours;
        std::int64_t currentMs;
        std::int64_t historicalMs;
    };
    // The upper bounds are the largest whole counts whose milliseconds fit in 32 unsigned bits:
    // 71582 minutes make 4294920000, below 4294967296, while 71583 would pass it. The LL suffix
    // keeps these products from overflowing int.
    const Case cases[] = {
        {10, 8, 10 * 60000, 8 * 3600000},                          // the defaults
        {1, 1, 60000, 3600000},                                    // the least the options dialog takes
        {71582, 1193, 71582LL * 60000, 1193LL * 3600000},          // the most
        {0, 0, 60000, 3600000},                                    // a 0 from a hand-edited file
        {4000000000u, 5000, 71582LL * 60000, 1193LL * 3600000},    // beyond the range
    };
    // The options are static and shared with other tests, so they are saved here and put back
    // after the loop. The checks are EXPECT and not ASSERT, so a failed row still reaches the
    // restore.
    const std::uint32_t minutes = OperationOptions::CurrentPriceUpdateMins;
    const std::uint32_t hours = OperationOptions::HistoricalPriceUpdateHours;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        OperationOptions::CurrentPriceUpdateMins = c.minutes;
        OperationOptions::HistoricalPriceUpdateHours = c.hours;
        EXPECT_EQ(OperationOptions::currentPriceUpdatePeriodMs(), c.currentMs);
        EXPECT_EQ(OperationOptions::historicalPriceUpdatePeriodMs(), c.historicalMs);
    }
    OperationOptions::CurrentPriceUpdateMins = minutes;
    OperationOptions::HistoricalPriceUpdateHours = hours;
}

TEST_F(PriceTable, ThePeriodComesFromTheOptionWhenTheUpdaterIsMade)
{
    const std::uint32_t minutes = OperationOptions::CurrentPriceUpdateMins;
    // The option must be set before the first updater() call of this test, as the period is fixed
    // when the updater is made.
    OperationOptions::CurrentPriceUpdateMins = 3;
    EXPECT_EQ(updater().periodMs(), 3 * 60 * 1000);
    OperationOptions::CurrentPriceUpdateMins = 7;
    // The expected value stays at 180000 ms; reading the option on each call would give 420000.
    EXPECT_EQ(updater().periodMs(), 3 * 60 * 1000) << "read once, when made";
    OperationOptions::CurrentPriceUpdateMins = minutes;
}
