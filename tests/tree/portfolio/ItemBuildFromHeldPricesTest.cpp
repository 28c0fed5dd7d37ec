// A portfolio's tree item made while the price cache lacks the closes of the
// days its daily records lack, three weeks of them, more than a build makes
// without its progress display: the item builds from the prices held, shows
// no progress dialog and asks the site nothing; the closes go to the price
// updater, and once it has brought them the item's next refresh builds the
// days up to today, still without a dialog. Built as the start-up builds,
// the same days show the progress dialog and ask the site.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "gui/WindowInteraction.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/RecordsBuilders.h"
#include "support/TestPriceService.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The window's own progress dialogs, counted as they are shown.
class ProgressCountingInteraction : public WindowInteraction
{
public:
    using WindowInteraction::WindowInteraction;

    void runWithProgress(const String& caption, const String& label, unsigned total,
                         const std::function<void(ProgressReporter&)>& work) override
    {
        ++progressShown;
        WindowInteraction::runWithProgress(caption, label, total, work);
    }

    int progressShown = 0;
};

// The price service online on a site that answers at once, its updater not
// running: what the build hands it stays unfetched until the test lets it fetch.
class ItemBuildFromHeldPrices : public PortfolioTreeTest
{
protected:
    void SetUp() override
    {
        PortfolioTreeTest::SetUp();
        service = std::make_unique<TestPriceService>(true);
        interaction = std::make_unique<ProgressCountingInteraction>(*window);
        installed = std::make_unique<ScopedUserInteraction>(*interaction);
        CapitalRecordsRefresh::install([](SharePortfolioUser& portfolio) { portfolio.refreshCapitalRecords(); });
        XMLSharePortfolio* main = addPortfolio(u"Main");
        addCash(main, daysAgo(22), 10000, 4, u"DEPOSIT");
        addParcel(main, u"BHP.AX", daysAgo(21), 100, 11.5, 9.95);
    }
    void TearDown() override
    {
        installed.reset();
        PortfolioTreeTest::TearDown();
        service.reset();
    }

    Date daysAgo(int days) const { return Date(today.julianDay() - days); }
    size_t requests() const { return service->server.requests().size(); }
    SharePortfolioCapitalRecordUser& days() { return user(u"Main").capitalRecord(); }

    const Date today = Date::systemToday();
    std::unique_ptr<TestPriceService> service;
    std::unique_ptr<ProgressCountingInteraction> interaction;
    std::unique_ptr<ScopedUserInteraction> installed;
};

} // namespace

TEST_F(ItemBuildFromHeldPrices, AnItemMadeWhileClosesAreMissingShowsNoProgressAndAsksNothing)
{
    buildRoot();
    ASSERT_NE(portfolioItem(u"Main"), nullptr);
    EXPECT_EQ(interaction->progressShown, 0) << "the item's build showed a progress dialog";
    EXPECT_EQ(requests(), 0u) << "the item's build asked the site";
    EXPECT_TRUE(days().awaitsCloseOf(u"BHP.AX")) << "the close the day lacks was not handed to the updater";
    EXPECT_FALSE(days().hasDayCapFor(today));

    for (int turn = 0; turn < 20 && days().awaitsCloses(); ++turn) {
        service->fetchWhatViewsWaitFor();
        tree->refreshItems();
    }
    EXPECT_FALSE(days().awaitsCloses()) << "the closes the days waited on never came";
    EXPECT_TRUE(days().hasDayCapFor(today)) << "the days were not built when the closes came";
    EXPECT_GT(requests(), 0u) << "the updater fetched nothing";
    EXPECT_EQ(interaction->progressShown, 0) << "a build from the prices held showed a progress dialog";
    EXPECT_TRUE(boxes.shown().empty());
}

// The same item made by the start-up, whose progress dialog the user waits behind.
TEST_F(ItemBuildFromHeldPrices, AnItemTheStartUpMakesBuildsBehindTheProgressDialogFromTheSite)
{
    {
        const SiteAskingScope asAtStartUp;
        buildRoot();
    }
    EXPECT_EQ(interaction->progressShown, 1);
    EXPECT_GT(requests(), 0u) << "the start-up's build did not ask the site";
    EXPECT_FALSE(days().awaitsCloses());
    EXPECT_TRUE(days().hasDayCapFor(today));
    EXPECT_TRUE(boxes.shown().empty());
}
