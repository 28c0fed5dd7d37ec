// After an outage, the user's refresh asks again for the closes whose
// requests did not reach the site, and its cycle refreshes recent history:
// the days the daily records valued without their closes hear of them.
#include "PriceServiceFixture.h"

#include "foundation/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

struct ClosesHeard : PriceUpdater::PricesObserver
{
    void historicalPriceChanged(const String& code, const Date& date, double) override
    {
        days.push_back(code.toUTF8() + " " + date.toString(3).toUTF8());
    }
    void pricesUpdated() override { ++passes; }
    std::vector<std::string> days;
    int passes = 0;
};

class FailedWindowsRefresh : public PriceServiceFixture
{
protected:
    void TearDown() override
    {
        service().updater.removeObserver(&heard);
        service().updater.stopAndWait();
        PriceServiceFixture::TearDown();
    }

    // Waits with the main mutex given up until the condition, checked with
    // it held; false after a minute.
    static bool waitUntil(const std::function<bool()>& condition)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            MainMutex::FullRelease release(mainMutex());
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    ClosesHeard heard;
};

} // namespace

TEST_F(FailedWindowsRefresh, TheUsersRefreshAnnouncesTheRecentClosesTheOutageKeptBack)
{
    const Date today(2024, 5, 15); // a Wednesday
    Date::setViewDate(today);
    const Date dayBefore(2024, 5, 14);
    PriceUpdater& updater = service().updater;
    updater.stopAndWait();
    updater.addCode(bhp);
    server.refuseConnection(FixtureQuoteSite::HistoryPath); // the outage: no history request reaches the site
    EXPECT_THROW(service().historicalPrice(bhp, dayBefore, true), PricePendingException);
    ASSERT_TRUE(waitUntil([&] {
        updater.fetchWantedHistoryNow();
        return !updater.awaitsHistory();
    }));
    ASSERT_FALSE(service().isCached(bhp, dayBefore));

    site.serve();
    ASSERT_TRUE(service().askFailedWindowsAgain()); // what Refresh Prices does before it wakes the updater
    updater.addObserver(&heard);
    updater.wakeUpForUser();
    ASSERT_TRUE(waitUntil([&] { return heard.passes > 0; })) << "the refreshed cycle never ended";
    EXPECT_NE(std::find(heard.days.begin(), heard.days.end(), "BHP.AX " + dayBefore.toString(3).toUTF8()),
              heard.days.end())
        << "the day before's close, kept back by the outage, is announced: " << ::testing::PrintToString(heard.days);
    EXPECT_TRUE(service().isCached(bhp, dayBefore));
    EXPECT_FALSE(service().askFailedWindowsAgain()) << "nothing failed since";
}
