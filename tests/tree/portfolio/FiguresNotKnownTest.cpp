// The summaries and totals of the portfolio tree while a figure they are made
// of is not known: the day's record waits on closes the price updater was
// asked for, or a holding's price is on its way. Nothing not known reads as
// 0, nor is a sum or a share of the whole shown without it; once the closes
// have come every figure is what a start against a prompt site shows.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "internet/prices/KorvelInternet.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/RecordsBuilders.h"
#include "support/TestPriceService.h"
#include "tree/portfolio/CashReserveTreeItem.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Figures = std::map<std::string, std::string>;

// The price service online, its updater not running: what the views hand it
// stays unfetched until the test lets it fetch.
class FiguresNotKnown : public PortfolioTreeTest
{
protected:
    void SetUp() override
    {
        PortfolioTreeTest::SetUp();
        service = std::make_unique<TestPriceService>(true);
    }
    void TearDown() override
    {
        PortfolioTreeTest::TearDown();
        service.reset();
    }

    Date daysAgo(int days) const { return Date(today.julianDay() - days); }

    // Every figure the tree shows of its portfolios, each item shown as a
    // click shows it: the root's summary, each portfolio's summary, the
    // Shares Held folder's totals and the Cash Reserve's cash total.
    Figures figures(TotalCapTreeItem* root)
    {
        Figures shown;
        PortfolioTreeTest::shown(root);
        for (const auto& [user, labels] : root->portfolioLabels()) {
            const std::string name = user->portfolio()->name()->value().toUTF8();
            shown["root capital " + name] = text(labels.capitalLabel);
            shown["root percent " + name] = text(labels.percentLabel);
        }
        shown["root total"] = text(root->totalCapitalLabel());
        shown["root gain today"] = text(root->gainTodayLabel());
        shown["root gain week"] = text(root->gainWeekLabel());
        for (const auto& entry : users) {
            const std::string name = entry.first.toUTF8();
            SharePortfolioTreeItem* item = PortfolioTreeTest::shown(portfolioItem(entry.first));
            shown[name + " shares"] = text(item->sharesCapitalLabel());
            shown[name + " shares percent"] = text(item->sharesPercentLabel());
            shown[name + " cash"] = text(item->cashCapitalLabel());
            shown[name + " cash percent"] = text(item->cashPercentLabel());
            shown[name + " total"] = text(item->totalCapitalLabel());
            shown[name + " gain today"] = text(item->gainTodayLabel());
            shown[name + " gain week"] = text(item->gainWeekLabel());
            auto* held = PortfolioTreeTest::shown(static_cast<SharesHeldTreeItem*>(child(item, "Shares Held")));
            const std::vector<std::string> totals = labelTexts(held->totalsFrame());
            for (size_t i = 0; i < totals.size(); ++i) shown[name + " held totals " + std::to_string(i)] = totals[i];
            for (FX::FXTreeItem* holding = held->getFirst(); holding; holding = holding->getNext()) {
                const std::string label = holding->getText().text();
                const std::vector<std::string> its =
                    labelTexts(PortfolioTreeTest::shown(static_cast<SharesHeldTreeItem*>(holding))->totalsFrame());
                for (size_t i = 0; i < its.size(); ++i) shown[name + " held totals " + label + std::to_string(i)] = its[i];
            }
            auto* cash = PortfolioTreeTest::shown(static_cast<CashReserveTreeItem*>(child(item, "Cash Reserve")));
            shown[name + " cash reserve"] = text(cash->cashTotalLabel());
        }
        return shown;
    }

    // What the window does when the updater's answers come: the closes
    // fetched, the days that waited on them built from the prices held, and
    // the views refreshed.
    void closesArrive(const String& portfolio)
    {
        SharePortfolioCapitalRecordUser& days = user(portfolio).capitalRecord();
        for (int turn = 0; turn < 20 && days.awaitsCloses(); ++turn) {
            service->fetchWhatViewsWaitFor();
            user(portfolio).refreshCapitalRecords();
        }
        ASSERT_FALSE(days.awaitsCloses()) << "the closes the days waited on never came";
        tree->refreshItems();
    }

    // The days built anew against the site, which answers at once, as a
    // start builds them.
    void rebuildAgainstPromptSite(const String& portfolio)
    {
        SharePortfolioCapitalRecordUser& days = user(portfolio).capitalRecord();
        days.removeDayCapsFrom(days.firstDayCapDate());
        KorvelInternet::Instance()->clearCache();
        const SiteAskingScope asAtStartUp;
        user(portfolio).refreshCapitalRecords();
        ASSERT_FALSE(days.awaitsCloses());
        tree->refreshItems();
    }

    const Date today = Date::systemToday();
    std::unique_ptr<TestPriceService> service;
};

} // namespace

// A booking made while the cache lacks the closes of the days it erased:
// Main's days from the purchase on wait for them, Other's stand.
TEST_F(FiguresNotKnown, FiguresOfADayWaitingOnClosesAreNotKnownUntilTheyCome)
{
    CapitalRecordsRefresh::install([](SharePortfolioUser& portfolio) { portfolio.refreshCapitalRecords(); });
    XMLSharePortfolio* main = addPortfolio(u"Main");
    addCash(main, daysAgo(12), 10000, 4, u"DEPOSIT");
    addParcel(main, u"BHP.AX", daysAgo(8), 100, 11.5, 9.95);
    addCash(addPortfolio(u"Other"), daysAgo(12), 5000, 4, u"DEPOSIT");
    user(u"Main").refreshCapitalRecords();
    ASSERT_TRUE(user(u"Main").capitalRecord().awaitsCloseOf(u"BHP.AX"));
    TotalCapTreeItem* root = buildRoot();

    const Figures waiting = figures(root);
    const Figures expected{
        {"root capital Main", "n/a"},
        {"root percent Main", "n/a"},
        {"root capital Other", money(5000)},
        {"root percent Other", "n/a"},
        {"root total", "n/a"},
        {"root gain today", "n/a"},
        {"root gain week", "n/a"},
        {"Main shares", "n/a"},
        {"Main shares percent", "n/a"},
        {"Main cash", "n/a"},
        {"Main cash percent", "n/a"},
        {"Main total", "n/a"},
        {"Main gain today", "n/a (n/a)"},
        {"Main gain week", "n/a (n/a)"},
        {"Main cash reserve", "Total available cash reserve:    n/a"},
    };
    for (const auto& [figure, text] : expected) EXPECT_EQ(waiting.at(figure), text) << figure;
    for (const auto& [figure, text] : waiting) {
        if (figure.rfind("Main held totals ", 0) != 0 || text == "Totals:") continue;
        EXPECT_EQ(text, "") << figure;
    }

    closesArrive(u"Main");
    const Figures arrived = figures(root);
    EXPECT_NE(arrived.at("root total"), "n/a");
    rebuildAgainstPromptSite(u"Main");
    EXPECT_EQ(arrived, figures(root)) << "the figures differ from a start against a prompt site";
}

// Shares Held shown before the updater's first pass reaches a code: the
// day's record stands (valued offline at the trades), ABC's prices are held
// and DEF's are on their way. A total over DEF's row is not known, not the
// sum of ABC's alone; the purchase values are known.
TEST_F(FiguresNotKnown, ATotalOverARowWhosePriceIsNotKnownIsNotKnown)
{
    installSimpleCapitalRecords();
    prices = {{"ABC", 3}, {"DEF", 2}};
    XMLSharePortfolio* main = addPortfolio(u"Main");
    addParcel(main, u"ABC", daysAgo(30), 100, 2, 0);
    addParcel(main, u"DEF", daysAgo(30), 50, 1, 0);
    for (int back = 0; back <= 40; ++back) service->close(u"ABC", daysAgo(back), back == 0 ? 3.0 : 2.5);
    buildRoot();
    auto* held = shown(static_cast<SharesHeldTreeItem*>(child(portfolioItem(u"Main"), "Shares Held")));
    const std::vector<std::string> waiting = labelTexts(held->totalsFrame());
    // Current Value, Gross Gain $, Purchase Value, Day Gain, Portfolio %, Day %
    EXPECT_EQ(waiting, (std::vector<std::string>{"Totals:", "", "", money(250), "", "", ""}));

    service->fetchWhatViewsWaitFor();
    tree->refreshItems();
    const std::vector<std::string> arrived = labelTexts(held->totalsFrame());
    ASSERT_EQ(arrived.size(), 7u);
    for (size_t i = 1; i < arrived.size(); ++i) EXPECT_NE(arrived[i], "") << "total " << i;
}
