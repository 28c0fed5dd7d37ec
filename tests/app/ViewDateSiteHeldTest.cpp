// The view date stepped back a day and forward to today again, by the keys on
// the tool bar's buttons, while the quote site holds every page and the cache
// lacks the closes of the last days, which a change erased from the daily
// records. Each step makes the views anew, and their portfolio items build
// the days they show: from the prices held, the closes they lack handed to
// the price updater's thread. The window answers each key while the site
// still holds its pages; once the site answers, the days are built to today.

#include "SiteWindowFixture.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLPortfolios.h"
#include "support/GuiApplication.h"
#include "support/OnDesktop.h"
#include "support/RecordsBuilders.h"
#include "app/DateTextField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

constexpr int viewDatePortfolioCount = 2;
constexpr int viewDateHoldingsPerPortfolio = 3;
// The days a change erased from each portfolio's daily records.
constexpr int viewDateDaysErased = 5;

class ViewDateWhileSiteHoldsWindow : public SiteWindowFixture
{
protected:
    void SetUp() override
    {
        // A request the window made on its own thread would hold it until the
        // gate gives way, not end at the client's limits first.
        setenv("KORVEL_HTTP_RECEIVE_TIMEOUT_MS", "600000", 1);
        setenv("KORVEL_HTTP_TIME_LIMIT_MS", "600000", 1);
        SiteWindowFixture::SetUp();
    }
    void TearDown() override
    {
        SiteWindowFixture::TearDown();
        Date::resetViewDate();
        unsetenv("KORVEL_HTTP_RECEIVE_TIMEOUT_MS");
        unsetenv("KORVEL_HTTP_TIME_LIMIT_MS");
    }

    void serveQuotes() override
    {
        for (int p = 0; p < viewDatePortfolioCount; ++p)
            for (int h = 0; h < viewDateHoldingsPerPortfolio; ++h) quoteAtTodaysClose(viewDateHoldingCode(p, h));
    }

    // Holdings bought three weeks ago: the start-up fetches their history.
    std::string portfoliosText() const override
    {
        XMLPortfolios portfolios;
        addNumberedPortfolios(portfolios, viewDatePortfolioCount, viewDateHoldingsPerPortfolio, daysAgo(21), 1e5,
                              [](int p, int h) { return Parcel{viewDateHoldingCode(p, h), 100.0 + h, 2.5 + h}; });
        return encoded(portfolios);
    }
    static std::string viewDateHoldingCode(int portfolio, int holding) { return holdingCode('V', portfolio, holding); }

    // The price cache lost its closes (the user cleared it) and a change
    // erased the last days of every portfolio's daily records.
    void eraseTheLastDaysAndTheirCloses()
    {
        MainMutex::Lock lock(mainMutex());
        KorvelInternet::Instance()->clearCache();
        for (auto& [name, user] : window->m_portfolioUsers)
            user->capitalRecord().removeDayCapsFrom(daysAgo(viewDateDaysErased));
    }

    bool everyPortfolioHasToday() const
    {
        MainMutex::Lock lock(mainMutex());
        for (const auto& [name, user] : window->m_portfolioUsers)
            if (!user->capitalRecord().hasDayCapFor(Date::systemToday())) return false;
        return true;
    }

    // Tab to the button, then Space, as a user without a mouse presses it.
    void pressByKeys(FX::FXButton* button)
    {
        for (int press = 0; press < 40 && !button->hasFocus(); ++press) pressKey(XK_Tab);
        ASSERT_TRUE(button->hasFocus()) << "Tab never reaches \"" << button->getTipText().text() << "\"";
        pressKey(XK_space);
    }

    // Back a day, then forward to today, by the keys. The days and their
    // closes go before the first step, or between the two, when the step
    // back finds its day built and only the step to today builds.
    void stepBackAndToTodayWhileTheSiteHolds(bool erasedBeforeTheStepBack)
    {
        ASSERT_TRUE(waitForTheUpdater(120000)) << "the updater's first pass never ended";
        ASSERT_TRUE(everyPortfolioHasToday()) << "the start-up built no day of today";
        if (erasedBeforeTheStepBack) eraseTheLastDaysAndTheirCloses();
        const size_t requestsBefore = historyRequests();
        site.holdEveryAnswer(gate);

        auto* backADay = dynamic_cast<FX::FXButton*>(window->m_backWeekButton->getPrev());
        ASSERT_NE(backADay, nullptr);
        ASSERT_STREQ(backADay->getTipText().text(), "Back a day");
        ASSERT_NO_FATAL_FAILURE(pressByKeys(backADay));
        EXPECT_EQ(Date(), daysAgo(1)) << "the view date did not go back a day";
        ASSERT_FALSE(gate->gaveWay()) << "the step back waited on the site until its answer gave way";
        if (!erasedBeforeTheStepBack) eraseTheLastDaysAndTheirCloses();

        ASSERT_NO_FATAL_FAILURE(pressByKeys(window->m_forwardDayButton));
        EXPECT_FALSE(Date::isViewDateSet()) << "the view date did not come back to today";
        EXPECT_STREQ(window->m_dateField->getText().text(), DateTextField::todayText);
        ASSERT_FALSE(gate->gaveWay()) << "the step to today waited on the site until its answer gave way";
        const FX::FXTreeItem* root = window->m_portfolioTree->getFirstItem();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getNumChildren(), viewDatePortfolioCount) << "the portfolios' items were not made anew";

        // The closes the days lack went to the updater's thread, whose
        // requests the site holds while the window goes on.
        EXPECT_TRUE(processEventsUntil([&] { return historyRequests() > requestsBefore; }, 30000))
            << "nobody asked the site for the closes the days lack";
        EXPECT_FALSE(everyPortfolioHasToday()) << "a day was built without the closes it lacks";
        EXPECT_FALSE(gate->gaveWay());

        gate->open();
        ASSERT_TRUE(waitForTheUpdater(120000)) << "the updater never fetched the closes the days wait for";
        EXPECT_TRUE(processEventsUntil([this] { return everyPortfolioHasToday(); }, 30000))
            << "the days were not built up to today when the closes came";
        EXPECT_TRUE(boxes.shown().empty());
    }
};

class ViewDateWhileSiteHolds : public OnDesktop<ViewDateWhileSiteHoldsWindow>
{
};

} // namespace

TEST_F(ViewDateWhileSiteHolds, TheStepBackToADayToBuildIsAnsweredAtOnce)
{
    stepBackAndToTodayWhileTheSiteHolds(true);
}

TEST_F(ViewDateWhileSiteHolds, TheStepToTodayToBuildIsAnsweredAtOnce)
{
    stepBackAndToTodayWhileTheSiteHolds(false);
}
