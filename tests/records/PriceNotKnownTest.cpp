// A close the program does not know, read as the views read prices (held
// prices only): one on its way from the site is passed on as not known.
// Neither the portfolio's own trades nor 0 stand in for it; once the site has
// failed for it, offline, or for a code the site has no page for, the trades
// value a holding.
#include "PricedPortfolioBook.h"
#include "support/RecordsBuilders.h"

#include "foundation/Exception.h"
#include "records/elements/XMLSharePortfolio.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String bhp(u"BHP.AX");
const String aord(u"^AORD");

class PriceNotKnown : public PricedPortfolioBook
{
protected:
    void SetUp() override
    {
        PricedPortfolioBook::SetUp();
        addParcel(portfolio, bhp, day(1, 6), 100, 21.58, 0);
        service().updater.stopAndWait(); // the test serves what the views wait for
    }

    // The price of the code on the day as a view reads it, or the kind of
    // exception it ends in.
    std::string viewedPrice(const String& code, const Date& date)
    {
        try {
            return String::fromDouble(user->sharePriceFor(code, date, true), 4).toUTF8();
        } catch (const Exception& e) {
            return e.typeName().toUTF8();
        }
    }

    void serveWhatViewsWaitFor() { service().updater.fetchWantedHistoryNow(); }
    // The site is down: no history request reaches it.
    void failEveryHistoryPage() { server.refuseConnection(FixtureQuoteSite::HistoryPath); }

    static std::string closeText(const char* code, const Date& date)
    {
        return String::fromDouble(FixtureQuoteSite::closeOn(code, date), 4).toUTF8();
    }
};

} // namespace

TEST_F(PriceNotKnown, AClosePendingIsNotKnownAndOneTheSiteFailedForIsValuedAtTheTradeUntilAskedAgain)
{
    const Date shown = Date(); // the view date of the book
    EXPECT_EQ(viewedPrice(bhp, shown), "PricePendingException") << "not the trade's 21.58 while the close is on its way";
    serveWhatViewsWaitFor();
    EXPECT_EQ(viewedPrice(bhp, shown), closeText("BHP.AX", shown));

    failEveryHistoryPage(); // the site is down
    const Date weekBefore(2006, 3, 24); // a Friday a quarter back, before the shown day's window
    EXPECT_EQ(viewedPrice(bhp, weekBefore), "PricePendingException");
    serveWhatViewsWaitFor();
    EXPECT_EQ(viewedPrice(bhp, weekBefore), "21.5800") << "a close that cannot be had is valued at the trade";

    // The user's refresh asks again for the window that failed, once.
    site.serve();
    service().askFailedWindowsAgain();
    EXPECT_EQ(viewedPrice(bhp, weekBefore), "PricePendingException");
    serveWhatViewsWaitFor();
    EXPECT_EQ(viewedPrice(bhp, weekBefore), closeText("BHP.AX", weekBefore));
}

TEST_F(PriceNotKnown, ForACodeTheSiteDoesNotKnowOrOfflineTheTradesStillValueAHolding)
{
    addParcel(portfolio, u"NONE.AX", day(1, 6), 100, 2.22, 0);
    EXPECT_EQ(viewedPrice(u"NONE.AX", Date()), "PricePendingException");
    serveWhatViewsWaitFor(); // the site has no page for the code: it answered, with nothing to read
    EXPECT_EQ(viewedPrice(u"NONE.AX", Date()), "2.2200");

    failEveryHistoryPage();
    EXPECT_EQ(viewedPrice(bhp, Date()), "PricePendingException");
    serveWhatViewsWaitFor();
    service().goOffline();
    EXPECT_EQ(viewedPrice(bhp, Date()), "21.5800");
}

TEST_F(PriceNotKnown, AnIndexChangeWhoseEarlierCloseIsPendingIsNotKnown)
{
    portfolio->setComparisonIndex(aord);
    const Date shown = Date();
    const Date dayBefore(shown.julianDay() - 1);
    const double now = FixtureQuoteSite::closeOn("^AORD", shown); // the day shown's close is held
    service().setCachedPrice(aord, shown, now);
    const auto change = [&] { return user->indexDayChange(); };
    EXPECT_FALSE(change().has_value()) << "not 0.00 % while the day before's close is on its way";
    EXPECT_THROW(user->indexPrice(dayBefore), PriceNotKnownException) << "the index's price passed on as not known";

    serveWhatViewsWaitFor();
    const double before = FixtureQuoteSite::closeOn("^AORD", dayBefore);
    EXPECT_EQ(user->indexPrice(dayBefore), before);
    ASSERT_TRUE(change().has_value());
    EXPECT_NEAR(*change(), (now - before) / before * 100, 1e-9);
}

// The trend of closes on their way is not known, and is not kept as a figure
// of the day: once they come it is computed from them.
TEST_F(PriceNotKnown, AnIndexTrendWhoseClosesArePendingIsNotKnownAndNotKept)
{
    portfolio->setComparisonIndex(aord);
    EXPECT_THROW(user->indexTrend(2), PriceNotKnownException);
    for (int pass = 0; pass < 4; ++pass) { // each pass asks for the next window it lacks
        serveWhatViewsWaitFor();
        try {
            user->computeIndexTrend(2);
            break;
        } catch (const PriceNotKnownException&) {
        }
    }
    const double trend = user->computeIndexTrend(2);
    EXPECT_NE(trend, 0.0);
    EXPECT_EQ(user->indexTrend(2), trend);
}
