// Long histories: every day of the daily records counts the parcels a walk
// over every parcel of the records would count, however the parcels, their
// sales and their splits interleave; and a quote site that cannot give the
// prices is asked once for the days of a request, not again for each day.
#include "DailyRecordsBook.h"
#include "OfflinePriceService.h"
#include "PricedPortfolioBook.h"
#include "support/RecordsBuilders.h"

#include "foundation/MainMutex.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/SharePortfolioUserRules.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace Korvel;
using namespace Korvel::Test;
using namespace Korvel::PortfolioRules;

namespace {

const Date historyFirstDay(2005, 1, 3);
const Date lastDay(2006, 3, 31);
const std::vector<String> historyCodes{u"AAA", u"BBB", u"CCC"};
const double closes[] = {1.5, 2.25, 0.75};

Date historyDay(int index)
{
    return daysAfter(historyFirstDay, index);
}

// The day as a walk over every parcel makes it: held parcels holding by
// holding, then sold parcels, each code valued once, in the order its first
// counting parcel comes, at the close of the day.
std::string walkedDay(const XMLSharePortfolio* portfolio, const Date& day)
{
    std::vector<String> order;
    std::map<String, Decimal> numbers;
    auto count = [&](const String& code, const Decimal& number) {
        if (!numbers.count(code)) {
            order.push_back(code);
            numbers[code] = Decimal(0, NumberDecimals);
        }
        numbers[code] = numbers[code] + number;
    };
    const XMLHeldShares* held = portfolio->heldShares();
    for (unsigned h = 0; h < held->heldShareCount(); ++h)
        for (unsigned i = 0; i < held->heldShare(h)->buyEventCount(); ++i) {
            const XMLBuyEvent* parcel = held->heldShare(h)->buyEvent(i);
            if (!(day < parcel->buyDate()->dateValue())) count(held->heldShare(h)->code()->value(), heldNumber(parcel, day));
        }
    const XMLSoldShares* sold = portfolio->soldShares();
    for (unsigned s = 0; s < sold->soldShareCount(); ++s)
        for (unsigned i = 0; i < sold->soldShare(s)->sellEventCount(); ++i) {
            const XMLSellEvent* sale = sold->soldShare(s)->sellEvent(i);
            if (!(day < sale->buyDate()->dateValue()) && day < sale->sellDate()->dateValue())
                count(sold->soldShare(s)->code()->value(), soldNumber(sale, day));
        }
    std::string line = day.toString(0).toUTF8() + " 0.00";
    for (const String& code : order) {
        const size_t c = size_t(std::find(historyCodes.begin(), historyCodes.end(), code) - historyCodes.begin());
        line += " " + code.toUTF8() + " " + numbers[code].roundedTo(NumberDecimals).text().toUTF8() + "@" +
                String::fromDouble(closes[c], 4).toUTF8();
    }
    return line;
}

class LongHistory : public DailyRecordsBook
{
protected:
    MainMutex::Lock lock{mainMutex()};
    OfflinePriceService prices{ui.productName()};
};

} // namespace

TEST_F(LongHistory, EveryDayCountsWhatAWalkOverEveryParcelCounts)
{
    startPortfolio(lastDay);
    const int days = int(lastDay.julianDay() - historyFirstDay.julianDay());
    for (size_t c = 0; c < historyCodes.size(); ++c) prices.setCloses(historyCodes[c], historyDay(-1), lastDay, closes[c]);
    // Parcels bought out of date order, several on one day, sales that never
    // count (sold on their purchase day), and splits before, within and after
    // the days a parcel counts, some of them on one day for many parcels.
    for (int i = 0; i < 300; ++i) {
        const String& code = historyCodes[size_t(i % 3)];
        const Date bought = historyDay((i * 37) % days);
        if (i % 4 == 3) {
            const Date sold = historyDay(std::min(days, (i * 37) % days + (i % 5) * 23));
            XMLSellEvent* sale = addSale(portfolio, code, bought, sold, 100 + i, 1.0, 1.1);
            if (i % 3 == 0) addSplit(sale, historyDay((i * 37) % days + 10), 2);
            if (i % 7 == 0) addSplit(sale, historyDay(200), -3);
        } else {
            XMLBuyEvent* parcel = addParcel(portfolio, code, bought, 10 + i % 17, 1.0, 0);
            if (i % 5 == 0) addSplit(parcel, historyDay(150), 2);
            if (i % 6 == 0) addSplit(parcel, historyDay((i * 37) % days + 1), 3);
            if (i % 11 == 0) addSplit(parcel, historyDay(10), -2);
        }
    }
    user->refreshCapitalRecords();
    ASSERT_TRUE(ui.shown().empty()) << ui.shown().front().text.toUTF8();
    const std::vector<std::string> built = dayTexts();
    ASSERT_EQ(built.size(), size_t(days + 1));
    for (int d = 0; d <= days; ++d) ASSERT_EQ(built[size_t(d)], walkedDay(portfolio, historyDay(d))) << d;
}

TEST_F(PricedPortfolioBook, AQuoteSiteThatCannotGiveThePricesIsAskedOnceForTheDaysOfARequest)
{
    addParcel(portfolio, u"BHP.AX", day(2, 5), 100, 1.25, 0);
    user->capitalRecord().removeDayCapsFrom(day(1, 6));
    // The site answers, with an error: it cannot give the prices, which is
    // the case here, not a site that cannot be reached.
    server.status(FixtureQuoteSite::HistoryPath, 500, "Internal Server Error");
    service(); // online
    // One request, for 1/6, reaching from a week before it, the day before it
    // included, to today (30/6); the failure, the code's own, asks whether to
    // retry its page, and after that No the code's failures ask nothing more.
    ui.answer(false);

    {
        // The rebuild the user asked for, which may ask the site.
        const SiteAskingScope askingSite;
        user->refreshCapitalRecords();
    }

    size_t historyRequests = 0;
    for (const FixtureRequest& request : server.requests())
        if (request.path == FixtureQuoteSite::HistoryPath) ++historyRequests;
    EXPECT_EQ(historyRequests, 1u);
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.shown()[0].text.toUTF8().rfind("The quote site refused the page of code\nBHP.AX", 0), 0u)
        << ui.shown()[0].text.toUTF8();
    EXPECT_EQ(ui.unusedAnswers(), 0u);
    // Every day valued at the portfolio's own trade.
    EXPECT_EQ(user->capitalRecord().dayCapFor(day(30, 6))->shareVal(0)->price()->value(), String(u"1.2500"));
}
