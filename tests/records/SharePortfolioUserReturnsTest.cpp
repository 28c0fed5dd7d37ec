// The returns of a portfolio: the capital on a day, its day and week changes
// without the cash paid in or out, the comparison index's changes and trend,
// and a holding's watch values.
#include "DailyRecordsBook.h"
#include "OfflinePriceService.h"
#include "support/RecordsBuilders.h"

#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/OperationOptions.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSharePortfolio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class Returns : public DailyRecordsBook
{
protected:
    // A day record written directly: its cash, the cash paid in that day and one holding.
    void writeDay(const Date& day, double cash, double injected = 0, double shares = 0, double price = 0)
    {
        XMLDayCap* dayCap = record().dayCapForCreate(day);
        setDayCash(dayCap, cash, injected);
        if (shares != 0) addShareValue(dayCap, u"ABC", shares, price);
    }
};

std::string texts(const std::vector<Date>& days)
{
    std::string line;
    for (const Date& day : days) line += (line.empty() ? "" : " ") + day.toString(0).toUTF8();
    return line;
}

} // namespace

TEST_F(Returns, TotalCapitalOnADay)
{
    startPortfolio(Date(2006, 12, 13));
    writeDay(Date(2006, 12, 13), 3735.55, 0, 1000, 1.25);
    EXPECT_DOUBLE_EQ(user->totalCapitalOn(Date(2006, 12, 13)), 4985.55); // 3735.55 + 1000 x 1.25
    try {
        user->totalCapitalOn(Date(2006, 12, 12));
        FAIL() << "no record for the day";
    } catch (const Exception& e) {
        EXPECT_NE(e.describe().toUTF8().find("SharePortfolioCapitalRecordUser::dayCapFor - doesn't have one for "),
                  std::string::npos);
    }
}

TEST_F(Returns, DayChangeLeavesOutTheCashPaidInOrOut)
{
    struct Case
    {
        const char* what;
        double yesterday, today, injectedToday;
        double change;
    };
    const Case cases[] = {
        {"deposit of 500", 10000, 10700, 500, 2.0},     // (10700 - 10000 - 500) / 10000
        {"withdrawal of 500", 10000, 10700, -500, 12.0}, // (10700 - 10000 + 500) / 10000
        {"no flow, a loss", 10000, 9900, 0, -1.0},
        {"nothing yesterday", 0, 500, 500, 0.0},
    };
    for (const Case& c : cases) {
        startPortfolio(Date(2006, 12, 13));
        writeDay(Date(2006, 12, 12), c.yesterday);
        writeDay(Date(2006, 12, 13), c.today, c.injectedToday);
        EXPECT_NEAR(user->portfolioDayChange(), c.change, 1e-12) << c.what;
    }
}

TEST_F(Returns, NoChangeWithoutBothDays)
{
    startPortfolio(Date(2006, 12, 13));
    writeDay(Date(2006, 12, 13), 1000, 1000); // the records start today
    EXPECT_EQ(user->portfolioDayChange(), 0.0);
    EXPECT_EQ(user->portfolioWeekChange(), 0.0);

    startPortfolio(Date(2006, 12, 13));
    writeDay(Date(2006, 12, 8), 1000);
    writeDay(Date(2006, 12, 12), 1000); // none for today
    EXPECT_EQ(user->portfolioDayChange(), 0.0);
    EXPECT_EQ(user->portfolioWeekChange(), 0.0);
}

TEST_F(Returns, WeekChangeComparesWithFridayOfLastWeek)
{
    struct Case
    {
        const char* what;
        Date today;
        double change;
    };
    // Capital 1000 on Friday 8 December, then 100 paid in on each day from
    // Saturday 9 to Sunday 17, while the shares gain 10 a day.
    const Case cases[] = {
        {"Monday 11 December", Date(2006, 12, 11), 3.0}, // (1000 + 3 x 110 - 300 - 1000) / 1000
        {"Sunday 17 December", Date(2006, 12, 17), 9.0}, // (1000 + 9 x 110 - 900 - 1000) / 1000
    };
    for (const Case& c : cases) {
        startPortfolio(c.today);
        writeDay(Date(2006, 12, 8), 0, 0, 100, 10.0);
        for (int day = 9; day <= 17; ++day) {
            const int after = day - 8;
            writeDay(Date(2006, 12, day), 100.0 * after, 100, 100, 10.0 + 0.1 * after);
        }
        EXPECT_NEAR(user->portfolioWeekChange(), c.change, 1e-9) << c.what;
    }
}

TEST_F(Returns, TrendDaysAreWeekdaysBeforeTheCurrentDate)
{
    struct Case
    {
        const char* what;
        Date today;
        unsigned days;
        const char* recent;
        const char* older;
    };
    const Case cases[] = {
        {"Wednesday", Date(2006, 12, 13), 3, "8/12/2006 11/12/2006 12/12/2006", "5/12/2006 6/12/2006 7/12/2006"},
        {"Monday", Date(2006, 12, 11), 2, "7/12/2006 8/12/2006", "5/12/2006 6/12/2006"},
        {"Sunday", Date(2006, 12, 17), 1, "15/12/2006", "14/12/2006"},
        {"no days", Date(2006, 12, 13), 0, "", ""},
    };
    for (const Case& c : cases) {
        Date::setViewDate(c.today);
        const SharePortfolioUser::TrendDays trend = SharePortfolioUser::trendDays(c.days);
        EXPECT_EQ(texts(trend.recent), c.recent) << c.what;
        EXPECT_EQ(texts(trend.older), c.older) << c.what;
    }
}

TEST_F(Returns, WatchValuesOfAHolding)
{
    startPortfolio(Date(2006, 12, 13));
    addParcel(portfolio, u"ABC", Date(2006, 12, 1), 100, 1.0, 0);
    unsigned index = 0;
    XMLHeldShare* holding = user->findHeldShare(u"ABC", index);
    user->setMinMaxPrice(holding, 1.5, 2.25);
    user->setPortfolioMax(holding, 12.5);
    EXPECT_EQ(holding->minPrice()->valueUTF8(), "1.5000");
    EXPECT_EQ(holding->maxPrice()->valueUTF8(), "2.2500");
    EXPECT_EQ(holding->portfolioMax()->valueUTF8(), "12.50");
    EXPECT_EQ(dayCount(), 0u); // no daily record touched
}

namespace {

// A portfolio compared with the index "XJO", whose closes the tests put in
// the price cache; the service is offline, so a day without one has no price.
class IndexReturns : public DailyRecordsBook
{
protected:
    void SetUp() override
    {
        startPortfolio(wednesday);
        portfolio->setComparisonIndex(u"XJO");
    }
    void close(const Date& day, double price) { prices.service().setCachedPrice(u"XJO", day, price); }

    const Date wednesday{2006, 12, 13};
    MainMutex::Lock lock{mainMutex()};
    OfflinePriceService prices{ui.productName()};
};

} // namespace

TEST_F(IndexReturns, IndexChangesAndPrice)
{
    close(Date(2006, 12, 8), 95.0);
    close(Date(2006, 12, 12), 100.0);
    close(wednesday, 98.5);
    EXPECT_NEAR(user->indexDayChange().value(), -1.5, 1e-12);          // (98.5 - 100) / 100
    EXPECT_NEAR(user->indexWeekChange().value(), 100.0 * 3.5 / 95, 1e-12); // (98.5 - 95) / 95, Friday 8 December
    EXPECT_EQ(user->indexPrice(Date(2006, 12, 12)), 100.0);
    EXPECT_FALSE(user->indexPrice(Date(2006, 12, 11)).has_value()) << "no close that day";

    Date::setViewDate(Date(2006, 12, 14)); // no close today
    EXPECT_EQ(user->indexDayChange(), 0.0) << "no close: no change";
    EXPECT_EQ(user->indexWeekChange(), 0.0);
}

// The portfolio element holds one ComparisonIndex at the most (a second one,
// even in a file, replaces the first), so "exactly one" is "one".
TEST_F(IndexReturns, NothingWithoutAComparisonIndex)
{
    close(Date(2006, 12, 8), 95.0);
    close(Date(2006, 12, 12), 100.0);
    close(wednesday, 98.5);
    portfolio->setComparisonIndex(String());
    EXPECT_EQ(user->indexDayChange(), 0.0);
    EXPECT_EQ(user->indexWeekChange(), 0.0);
    EXPECT_FALSE(user->indexPrice(wednesday).has_value());
    EXPECT_EQ(user->indexTrend(1), 0.0);
}

TEST_F(IndexReturns, ThreeDayTrend)
{
    // Older days 5, 6, 7 December: seed (10 + 11 + 12) / 3 = 11. Recent days
    // 8, 11, 12 December with k = 2 / (3 + 1) = 0.5: 11 + (12 - 11) x 0.5 = 11.5,
    // 11.5 + (10 - 11.5) x 0.5 = 10.75, 10.75 + (14 - 10.75) x 0.5 = 12.375.
    const double closes[][2] = {{5, 10}, {6, 11}, {7, 12}, {8, 12}, {11, 10}, {12, 14}};
    for (const auto& [day, price] : closes) close(Date(2006, 12, int(day)), price);
    EXPECT_EQ(user->indexAverage({Date(2006, 12, 5), Date(2006, 12, 6), Date(2006, 12, 7)}), 11.0);
    EXPECT_EQ(user->indexExponentialAverage({Date(2006, 12, 8)}, 11.0), 12.0); // k = 1: the close itself
    EXPECT_EQ(user->indexTrend(3), 12.375);

    // Once a day: a corrected close changes the trend computed afresh, not the day's trend.
    close(Date(2006, 12, 12), 20);
    EXPECT_EQ(user->computeIndexTrend(3), 15.375); // 10.75 + (20 - 10.75) x 0.5
    EXPECT_EQ(user->indexTrend(3), 12.375);
    Date::setViewDate(Date(2006, 12, 14));
    close(wednesday, 16);
    EXPECT_EQ(user->indexTrend(3), user->computeIndexTrend(3));
    EXPECT_NE(user->indexTrend(3), 12.375);
}

TEST_F(IndexReturns, TrendWithoutACloseIsZero)
{
    for (int day : {7, 8, 11, 12}) close(Date(2006, 12, day), 10);
    EXPECT_EQ(user->indexTrend(2), 10.0) << "recent 11, 12 and older 7, 8 December";
    EXPECT_EQ(user->indexTrend(3), 0.0) << "no close on 5 and 6 December";
    EXPECT_EQ(user->indexTrend(0), 0.0);
    EXPECT_EQ(user->indexExponentialAverage({Date(2006, 12, 6)}, 5.0), 0.0);
}

TEST_F(IndexReturns, LongerTrendsAgainstAnIndependentAverage)
{
    // Closes on weekdays only, going back far enough for both lengths.
    std::vector<std::pair<Date, double>> weekdays; // latest first
    for (Date day(2006, 12, 12); weekdays.size() < 2 * 30; day = Date(day.julianDay() - 1)) {
        const int weekday = day.dayOfWeek(); // 0 Sunday .. 6 Saturday
        if (weekday == 0 || weekday == 6) continue;
        const double price = 5000 + 40 * std::sin(double(weekdays.size())) + 3.0 * double(weekdays.size() % 7);
        close(day, price);
        weekdays.emplace_back(day, price);
    }
    for (const unsigned days :
         {unsigned(OperationOptions::IndexTrendShort), unsigned(OperationOptions::IndexTrendLong)}) {
        double seed = 0;
        for (unsigned i = days; i < 2 * days; ++i) seed += weekdays[i].second;
        seed /= days;
        double average = seed;
        for (unsigned i = days; i-- > 0;) average = average + (weekdays[i].second - average) * 2.0 / (days + 1.0);
        EXPECT_NEAR(user->indexTrend(days), average, 1e-9) << days << " days";
    }
}
