// A portfolio's comparison index in its summary: set and cleared through the
// properties command or the summary's button, its prices from a price cache
// filled beforehand (the service offline, so nothing is fetched).
#include "tree/portfolio/PortfolioTreeTest.h"

#include "support/DialogTestSupport.h"
#include "dialogs/PortfolioPropertiesDialog.h"
#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/TestPriceService.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class ComparisonIndexTest : public PortfolioTreeTest
{
protected:
    // Wednesday 15/3/2006 with records of 10/3 (the Friday before its week),
    // 13/3 (100 paid in), 14/3 and 15/3; the index closes at 4900, 5000 and
    // 5050 on 10/3, 14/3 and 15/3.
    void SetUp() override
    {
        PortfolioTreeTest::SetUp();
        KorvelInternet* prices = KorvelInternet::Instance();
        for (const auto& [date, close] : {std::pair{day(10, 3), 4900.0}, {day(14, 3), 5000.0}, {day(15, 3), 5050.0}})
            prices->setCachedPrice(u"^AORD", date, close);
        Date::setViewDate(day(15, 3));
        addPortfolio(u"Main");
        dayRecord(u"Main", day(10, 3), 900, {{u"ABC", 100, 9.5}});
        dayRecord(u"Main", day(13, 3), 1000, {{u"ABC", 100, 10}}, 100);
        dayRecord(u"Main", day(14, 3), 1000, {{u"ABC", 100, 10}});
        dayRecord(u"Main", day(15, 3), 1000, {{u"ABC", 100, 11}});
    }
    static ModalDriver::Step setIndex(const char* code)
    {
        return [=](FX::FXTopWindow& modal) {
            dynamic_cast<PortfolioPropertiesDialog&>(modal).comparisonIndexField->setText(code, true);
            ModalDriver::press(modal, "OK");
        };
    }
    static std::vector<std::string> gains(SharePortfolioTreeItem* item)
    {
        shown(item);
        return {text(item->gainTodayLabel()), text(item->gainWeekLabel()), text(item->indexTrendLabel())};
    }
};

TEST_F(ComparisonIndexTest, AnIndexSetShowsItsChangesBesideThePortfoliosAndIsWatched)
{
    buildRoot();
    EXPECT_EQ(gains(portfolioItem(u"Main")), (std::vector<std::string>{"5.00% (n/a)", "8.11% (n/a)", "<none>"}));
    choose(portfolioItem(u"Main"), "Set portfolio comparison index...", {setIndex("^AORD")});
    // (5050 - 5000) / 5000 = 1.00 %; (5050 - 4900) / 4900 = 3.06 %
    EXPECT_EQ(gains(portfolioItem(u"Main")),
              (std::vector<std::string>{"5.00% (1.00%)", "8.11% (3.06%)", "<index trend disabled>"}));
    EXPECT_EQ(recordsFileLines(), (std::vector<std::string>{"portfolio|Main", "index|^AORD"}));
    EXPECT_TRUE(KorvelInternet::Instance()->updater.hasCode(u"^AORD"));

    choose(portfolioItem(u"Main"), "Set portfolio comparison index...", {setIndex("")});
    EXPECT_EQ(gains(portfolioItem(u"Main")), (std::vector<std::string>{"5.00% (n/a)", "8.11% (n/a)", "<none>"}));
    EXPECT_EQ(recordsFileLines(), std::vector<std::string>{"portfolio|Main"});
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ComparisonIndexTest, AnIndexWhosePricesCannotBeHadShowsFailed)
{
    users.at(u"Main")->portfolio()->setComparisonIndex(u"^NONE");
    buildRoot();
    EXPECT_EQ(gains(portfolioItem(u"Main")),
              (std::vector<std::string>{"5.00% (failed)", "8.11% (failed)", "<index trend disabled>"}));
    portfolioItem(u"Main")->tableChanged(false);
    EXPECT_EQ(text(portfolioItem(u"Main")->gainTodayLabel()), "5.00% (failed)");
    EXPECT_TRUE(boxes.shown().empty());
}

// Online, with the updater not run yet: the day before's index close is on
// its way, and the index figure reads "n/a" until it comes.
TEST_F(ComparisonIndexTest, AnIndexCloseOnItsWayReadsNotAvailableUntilItComes)
{
    TestPriceService prices(true);
    const double now = FixtureQuoteSite::closeOn("^AORD", day(15, 3));
    prices.close(u"^AORD", day(15, 3), now);
    users.at(u"Main")->portfolio()->setComparisonIndex(u"^AORD");
    buildRoot();
    SharePortfolioTreeItem* item = portfolioItem(u"Main");
    EXPECT_EQ(gains(item), (std::vector<std::string>{"5.00% (n/a)", "8.11% (n/a)", "<index trend disabled>"}))
        << "not 0.00 % while the closes are on their way";

    prices.fetchWhatViewsWaitFor();
    {
        MainMutex::Lock lock(mainMutex()); // as the refill's handler holds it
        item->tableChanged(false);
    }
    const double before = FixtureQuoteSite::closeOn("^AORD", day(14, 3));
    EXPECT_EQ(text(item->gainTodayLabel()),
              "5.00% (" + String::fromPercent((now - before) / before * 100).toUTF8() + ")");
    EXPECT_TRUE(boxes.shown().empty());
}

// The button stands in the summary the command rebuilds: the command runs
// once the button's own handling has ended.
TEST_F(ComparisonIndexTest, TheSummarysButtonSetsTheIndexFromTheEventLoop)
{
    buildRoot();
    SharePortfolioTreeItem* item = portfolioItem(u"Main");
    item->select();
    ModalDriver driver(app);
    driver.then(setIndex("^AORD"));
    click(item->setIndexButton());
    EXPECT_EQ(driver.remainingSteps(), 1u) << "no dialog while the button is still handling its click";
    {
        // The command runs from the event loop, which runs without the mutex.
        MainMutex::FullRelease released(mainMutex());
        EXPECT_TRUE(processEventsUntil([&] { return driver.remainingSteps() == 0; }));
    }
    processPendingEvents();
    EXPECT_EQ(gains(portfolioItem(u"Main")),
              (std::vector<std::string>{"5.00% (1.00%)", "8.11% (3.06%)", "<index trend disabled>"}));
    EXPECT_EQ(recordsFileLines(), (std::vector<std::string>{"portfolio|Main", "index|^AORD"}));
}

} // namespace

namespace {

// The summary and the performance table wait until the portfolio is first
// shown; the updater keeps the index's price from the start all the same,
// and an index set from the menu before then is watched at once.
TEST_F(ComparisonIndexTest, AnIndexIsWatchedFromTheStartThoughTheSummaryWaitsUntilShown)
{
    users.at(u"Main")->portfolio()->setComparisonIndex(u"^AORD");
    buildRoot();
    SharePortfolioTreeItem* item = portfolioItem(u"Main");
    tree->refreshItems();
    EXPECT_TRUE(item->hasPendingContent());
    EXPECT_TRUE(KorvelInternet::Instance()->updater.hasCode(u"^AORD"));

    choose(item, "Set portfolio comparison index...", {setIndex("^XJO")});
    EXPECT_TRUE(item->hasPendingContent());
    EXPECT_TRUE(KorvelInternet::Instance()->updater.hasCode(u"^XJO"));

    EXPECT_EQ(item->onLeftClick(0, 0), 1);
    EXPECT_FALSE(item->hasPendingContent());
    EXPECT_EQ(shownPanel(), item->panel());
    EXPECT_NE(item->summaryFrame(), nullptr);
    EXPECT_NE(item->performanceTable(), nullptr);
}

} // namespace
