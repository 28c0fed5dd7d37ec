// A booking and the tray's tool tip while the quote site holds every answer,
// after the price cache was emptied (Tools > Options > clear the cache): the
// window answers at once, the price updater's thread asks the site for the
// closes they lack, and once the site has answered, the daily records equal
// a build against a site that answers at once and the tool tip reads the
// index's change from its closes ("n/a" until they come).

#include "GrowthSiteWindow.h"

#include "dialogs/OptionsDialog.h"
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Each day record as a line: its date, cash, and each code's number and price.
std::vector<std::string> dayLines(const SharePortfolioCapitalRecordUser& days)
{
    std::vector<std::string> lines;
    for (unsigned i = 0; i < days.record().dayCapCount(); ++i) {
        const XMLDayCap* day = days.record().dayCap(i);
        std::string& line = lines.emplace_back(day->date()->valueUTF8() + " " + day->cashTotal()->valueUTF8());
        for (unsigned j = 0; j < day->shareValCount(); ++j)
            line += " " + day->shareVal(j)->code()->valueUTF8() + " " + day->shareVal(j)->number()->valueUTF8() +
                    "@" + day->shareVal(j)->price()->valueUTF8();
    }
    return lines;
}

class HeldSiteWindow : public GrowthSiteWindow
{
protected:
    void beforeShow() override { OptionsDialog::TrayFormat = growthName; }

    void awaitStart() override
    {
        SiteWindowFixture::awaitStart();
        if (HasFatalFailure()) return;
        // Once the updater has done what the start-up asked of it, the cache
        // goes and the site holds its answers.
        ASSERT_TRUE(waitForTheUpdater()) << "the updater's first pass never ended";
        site.holdEveryAnswer(gate);
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->clearCache();
    }

    // Whether the price updater's thread has closes to fetch: what the
    // window lacks goes there, never to a request of its own that would
    // wait on the site until an answer or the client's time-out.
    bool updaterAwaitsCloses()
    {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->updater.awaitsHistory();
    }
};

class BookingWhileSiteHeld : public OnDesktop<HeldSiteWindow>
{
};

} // namespace

TEST_F(BookingWhileSiteHeld, TheInterestIsBookedAtOnceAndItsDaysFollowTheSitesAnswers)
{
    bookInterestByKeys();
    ASSERT_FALSE(gate->gaveWay()) << "the booking waited on the site until the site's answer gave way";
    EXPECT_TRUE(updaterAwaitsCloses()) << "the closes the booking lacks were not handed to the price updater";
    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_FALSE(growth().capitalRecord().hasDayCapFor(Date()))
            << "today was written without the closes it needs";
    }

    gate->open();
    ASSERT_TRUE(waitForTheUpdater()) << "the updater never fetched the closes the booking waits for";
    SharePortfolioCapitalRecordUser& days = growth().capitalRecord();
    ASSERT_TRUE(processEventsUntil(
        [&days] {
            MainMutex::Lock lock(mainMutex());
            return days.hasDayCapFor(Date());
        },
        120000))
        << "the days were not built once their closes came";
    MainMutex::Lock lock(mainMutex());
    const std::vector<std::string> built = dayLines(days);

    // Built again from two weeks back, against the site that now answers, as a start builds them.
    days.removeDayCapsFrom(daysAgo(14));
    {
        const SiteAskingScope asAtStartUp;
        growth().refreshCapitalRecords();
    }
    EXPECT_EQ(dayLines(days), built) << "the days differ from a build against a site that answers";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(BookingWhileSiteHeld, TheToolTipIsComputedAtOnceAndReadsTheIndexOnceItsClosesCome)
{
    {
        MainMutex::Lock lock(mainMutex());
        window->pricesUpdated();
    }
    ASSERT_FALSE(gate->gaveWay()) << "the tool tip waited on the site until the site's answer gave way";
    EXPECT_TRUE(updaterAwaitsCloses()) << "the index's close the tool tip lacks was not handed to the price updater";
    const std::string pending = trayToolTip();
    EXPECT_EQ(pending.substr(pending.size() - std::min<size_t>(pending.size(), 6)), " (n/a)")
        << "the index's change without yesterday's close reads " << pending;

    gate->open();
    ASSERT_TRUE(waitForTheUpdater()) << "the updater never fetched the index's closes";
    const std::string change = " (" + indexChangeToday(growthIndex) + ")";
    const auto endsWithTheChange = [this, &change] {
        const std::string tip = trayToolTip();
        return tip.size() >= change.size() && tip.compare(tip.size() - change.size(), change.size(), change) == 0;
    };
    EXPECT_TRUE(processEventsUntil(endsWithTheChange, 120000))
        << "the tool tip \"" << trayToolTip() << "\" never read the index's change" << change;
    EXPECT_TRUE(boxes.shown().empty());
}
