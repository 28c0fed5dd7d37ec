// The shares of each day in the daily records: which parcels count, their
// numbers in the day's terms, the price of the day, the split questions on
// the way, and what a day without a price does to the run.
#include "DailyRecordsBook.h"
#include "support/RecordsBuilders.h"

#include "OfflinePriceService.h"

#include "foundation/MainMutex.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/CashEventType.h"
#include "records/elements/XMLBuyEvent.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

Date march(int day)
{
    return Date(2006, 3, day);
}

// Every valuation price comes from the closes a test puts in the cache, or
// from the portfolio's own trades.
class PricedDailyRecords : public DailyRecordsBook
{
protected:
    void SetUp() override { startPortfolio(march(12)); }

    void closes(const String& code, const Date& from, const Date& to, double price)
    {
        prices.setCloses(code, from, to, price);
    }

    MainMutex::Lock lock{mainMutex()};
    OfflinePriceService prices{ui.productName()};
};

} // namespace

TEST_F(PricedDailyRecords, ParcelsOfACodeMakeOneShareValAtTheDaysPrice)
{
    closes(u"ABC", march(1), march(12), 1.234);
    closes(u"XYZ", march(1), march(12), 2.0);
    addParcel(portfolio, u"ABC", march(10), 1000, 1.2, 0);
    addParcel(portfolio, u"XYZ", march(11), 10, 2.0, 0);
    addParcel(portfolio, u"ABC", march(11), 500.5, 1.3, 0);
    user->refreshCapitalRecords();
    EXPECT_EQ(dayTexts(), (std::vector<std::string>{
                              "10/3/2006 0.00 ABC 1000.00@1.2340",
                              "11/3/2006 0.00 ABC 1500.50@1.2340 XYZ 10.00@2.0000",
                              "12/3/2006 0.00 ABC 1500.50@1.2340 XYZ 10.00@2.0000",
                          }));
}

TEST_F(PricedDailyRecords, SoldParcelsCountUpToTheDayBeforeTheirSale)
{
    closes(u"ABC", march(1), march(12), 2.5);
    addSale(portfolio, u"ABC", march(8), march(10), 300, 2.0, 2.5);
    addParcel(portfolio, u"ABC", march(10), 100, 2.5, 0);
    user->refreshCapitalRecords();
    EXPECT_EQ(dayTexts(), (std::vector<std::string>{
                              "8/3/2006 0.00 ABC 300.00@2.5000",
                              "9/3/2006 0.00 ABC 300.00@2.5000",
                              "10/3/2006 0.00 ABC 100.00@2.5000", // sold that day, the new parcel bought
                              "11/3/2006 0.00 ABC 100.00@2.5000",
                              "12/3/2006 0.00 ABC 100.00@2.5000",
                          }));
}

TEST_F(PricedDailyRecords, SplitsCountFromTheirDay)
{
    closes(u"ABC", daysAfter(march(1), -1), march(9), 10.0);
    closes(u"ABC", march(10), march(12), 4.9); // 0.49 of the day before: a split of 2 suspected
    XMLBuyEvent* parcel = addParcel(portfolio, u"ABC", march(1), 100, 10.0, 0);
    // Sold on 11 March, after the split of 10 March: the sale carries it, in its own terms.
    XMLSellEvent* sale = addSale(portfolio, u"ABC", march(1), march(11), 600, 10.0, 5.0);
    addSplit(sale, march(10), 2);
    ui.answerNumber(2);
    user->refreshCapitalRecords();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.last().kind, RecordingUserInteraction::Kind::NumberRequest);
    EXPECT_EQ(ui.last().title.toUTF8(), "Possible share split");
    EXPECT_EQ(dayText(march(9)), "9/3/2006 0.00 ABC 400.00@10.0000");   // 100 + 600 / 2
    EXPECT_EQ(dayText(march(10)), "10/3/2006 0.00 ABC 800.00@4.9000");  // 100 x 2 + 600
    EXPECT_EQ(dayText(march(11)), "11/3/2006 0.00 ABC 200.00@4.9000");  // sold on the 11th
    EXPECT_EQ(parcel->adjustmentCount(), 1u);
}

// A sale recorded before the split of its parcel was answered takes the
// answer too, and its number, in its sale day's terms, then counts for less
// on the days before the split, days the same build has made already: they
// are built again, as a build from nothing builds them.
TEST_F(PricedDailyRecords, ASplitAnsweredOnASaleBuildsTheDaysItCountedBeforeAgain)
{
    closes(u"ABC", daysAfter(march(1), -1), march(9), 10.0);
    closes(u"ABC", march(10), march(12), 4.9);
    addSale(portfolio, u"ABC", march(1), march(11), 600, 10.0, 5.0);
    ui.answerNumber(2);
    user->refreshCapitalRecords();
    ASSERT_EQ(ui.shown().size(), 1u); // asked once
    EXPECT_EQ(dayText(march(1)), "1/3/2006 0.00 ABC 300.00@10.0000"); // 600 / 2
    EXPECT_EQ(dayText(march(9)), "9/3/2006 0.00 ABC 300.00@10.0000");
    EXPECT_EQ(dayText(march(10)), "10/3/2006 0.00 ABC 600.00@4.9000");
    EXPECT_EQ(dayText(march(11)), "11/3/2006 0.00");
    EXPECT_EQ(dayTexts(), rebuiltDayTexts());
}

TEST_F(PricedDailyRecords, DayWithoutAPriceEndsTheRunAndKeepsTheDaysBefore)
{
    closes(u"ABC", daysAfter(march(1), -1), march(12), 1.0);
    addParcel(portfolio, u"ABC", march(1), 100, 1.0, 0);
    addParcel(portfolio, u"NOPRICE", march(5), 100, 0.0, 0); // neither a close nor a price of its own
    addCash(portfolio, march(1), 1000, CashEventType::Deposit, u"deposit");
    user->refreshCapitalRecords();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.last().kind, RecordingUserInteraction::Kind::Exception);
    EXPECT_NE(ui.last().text.toUTF8().find("could not get price for NOPRICE"), std::string::npos)
        << ui.last().text.toUTF8();
    EXPECT_EQ(dayCount(), 4u);
    EXPECT_EQ(dayText(march(4)), "4/3/2006 1000.00 ABC 100.00@1.0000");
    EXPECT_EQ(dayText(march(5)), "none");

    // Priced now: the next update starts at the day that failed.
    closes(u"NOPRICE", march(4), march(12), 3.0);
    ui.clear();
    user->refreshCapitalRecords();
    EXPECT_TRUE(ui.shown().empty());
    EXPECT_EQ(dayText(march(5)), "5/3/2006 1000.00 ABC 100.00@1.0000 NOPRICE 100.00@3.0000");
    EXPECT_EQ(dayCount(), 12u);
}

TEST_F(PricedDailyRecords, ProgressLogNamesTheCodesWhosePricesMustBeFetched)
{
    startPortfolio(march(31));
    closes(u"ABC", daysAfter(march(1), -1), march(31), 1.0);
    addParcel(portfolio, u"ABC", march(1), 100, 1.0, 0);
    // Not in the cache: valued at its own trade, which stands in for the close offline.
    addParcel(portfolio, u"DEF", march(30), 100, 2.0, 0);
    {
        // As the start-up builds, which may ask the site.
        const SiteAskingScope asAtStartUp;
        user->refreshCapitalRecords();
    }
    ASSERT_EQ(ui.progressRuns.size(), 1u);
    EXPECT_EQ(ui.progressRuns.front().steps, 1u); // into April
    std::vector<std::string> log;
    for (const String& line : ui.progressRuns.front().log) log.push_back(line.toUTF8());
    EXPECT_EQ(log, (std::vector<std::string>{"Retrieving historical prices for DEF",
                                             "Retrieving historical prices for DEF",
                                             "updating capital record for month April,2006"}));
    EXPECT_EQ(dayText(march(31)), "31/3/2006 0.00 ABC 100.00@1.0000 DEF 100.00@2.0000 (stand-in)");
}
