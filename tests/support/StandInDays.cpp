#include "support/StandInDays.h"

#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLSellEvent.h"
#include "support/RecordsBuilders.h"

namespace Korvel::Test {

namespace {

void writeDay(SharePortfolioCapitalRecordUser& record, const Date& day, double cash,
              const std::vector<ShareOnDay>& shares)
{
    XMLDayCap* dayCap = record.dayCapForCreate(day);
    setDayCash(dayCap, cash, 0);
    for (const ShareOnDay& share : shares) {
        addShareValue(dayCap, String(share.code), share.number, share.price);
        dayCap->shareVal(dayCap->shareValCount() - 1)->setStandsIn(share.standsIn);
    }
}

} // namespace

Date standInToday()
{
    return Date(2006, 12, 13);
}

// XYZ's 690 shares gain 0.03 each on every row, 20.70 in all; ABC is the
// code whose close the site did not give on one day or the other.
std::vector<StandInCase> standInCases()
{
    const ShareOnDay xyzBefore{u"XYZ", 690, 10.00, false};
    const ShareOnDay xyzToday{u"XYZ", 690, 10.03, false};
    return {
        // (20.70 + 100 x 0.14) / (1000 + 6900 + 1306)
        {{"BothDaysAtTheMarket"},
         1000, {xyzBefore, {u"ABC", 100, 13.06, false}},
         1000, {xyzToday, {u"ABC", 100, 13.20, false}},
         34.70 / 9206 * 100},
        // today's close failed: the trade 3.00 stands in for it
        // 20.70 / (1000 + 6900 + 100 x 3.00), not (8220.70 - 9206) / 9206
        {{"StandsInToday"},
         1000, {xyzBefore, {u"ABC", 100, 13.06, false}},
         1000, {xyzToday, {u"ABC", 100, 3.00, true}},
         20.70 / 8200 * 100},
        // the earlier close failed: the trade 80.00 stands in; today's price came
        // 20.70 / (1000 + 6900 + 100 x 32.80), not (11200.70 - 15900) / 15900
        {{"StandsInOnTheEarlierDay"},
         1000, {xyzBefore, {u"ABC", 100, 80.00, true}},
         1000, {xyzToday, {u"ABC", 100, 32.80, false}},
         20.70 / 11180 * 100},
        // 20.70 / (1000 + 6900 + 100 x 3.50)
        {{"StandsInOnBothDays"},
         1000, {xyzBefore, {u"ABC", 100, 3.00, true}},
         1000, {xyzToday, {u"ABC", 100, 3.50, true}},
         20.70 / 8250 * 100},
        // 50 more bought today at 3.00, brokerage 20: cash 1000 - 170
        // (830 + 6920.70 + 150 x 3.00 - 8200) / 8200: the brokerage is lost
        {{"BoughtOnADayItStandsIn"},
         1000, {xyzBefore, {u"ABC", 100, 13.06, false}},
         830, {xyzToday, {u"ABC", 150, 3.00, true}},
         0.70 / 8200 * 100},
        // 40 sold today at 32.80, brokerage 20: cash 1000 + 1312 - 20
        // (2292 + 6920.70 + 60 x 32.80 - 11180) / 11180
        {{"SoldOnTheDayAfterItStoodIn"},
         1000, {xyzBefore, {u"ABC", 100, 80.00, true}},
         2292, {xyzToday, {u"ABC", 60, 32.80, false}},
         0.70 / 11180 * 100},
        // first bought today at 3.00, brokerage 20: cash 1000 - 320
        // (680 + 6920.70 + 300 - 7900) / 7900
        {{"FirstBoughtOnADayItStandsIn"},
         1000, {xyzBefore},
         680, {xyzToday, {u"ABC", 100, 3.00, true}},
         0.70 / 7900 * 100},
        // two for one today: 16.40 is 32.80 in the earlier day's terms
        // 20.70 / (1000 + 6900 + 100 x 32.80), not (11200.70 - 9540) / 9540 with
        // the earlier 100 shares at 16.40
        {{"SplitOnTheDayAfterItStoodIn"},
         1000, {xyzBefore, {u"ABC", 100, 80.00, true}},
         1000, {xyzToday, {u"ABC", 200, 16.40, false}},
         20.70 / 11180 * 100, 2},
        // all 100 sold today at 32.80, brokerage 20: cash 1000 + 3280 - 20
        // (4260 + 6920.70 - 11180) / 11180, not (11180.70 - 15900) / 15900
        {{"SoldOutOnTheDayAfterItStoodIn"},
         1000, {xyzBefore, {u"ABC", 100, 80.00, true}},
         4260, {xyzToday},
         0.70 / 11180 * 100, 0, {{100, 32.80}}},
        // 40 sold today at 30.00, below today's close, brokerage 20: cash
        // 1000 + 1200 - 20; the 40 are worth their sale, the 60 today's close
        // (2180 + 6920.70 + 60 x 32.80 - 11068) / (1000 + 6900 + 1200 + 1968)
        {{"PartlySoldBelowTodaysClose"},
         1000, {xyzBefore, {u"ABC", 100, 80.00, true}},
         2180, {xyzToday, {u"ABC", 60, 32.80, false}},
         0.70 / 11068 * 100, 0, {{40, 30.00}}},
        // two for one today, and all 200 sold at 16.40: 3280 for the earlier 100
        {{"SoldOutOnTheDayOfASplit"},
         1000, {xyzBefore, {u"ABC", 100, 80.00, true}},
         4260, {xyzToday},
         0.70 / 11180 * 100, 2, {{200, 16.40}}},
        // both prices the market's: the move from 33.00 to the sale at 32.80 is one
        // (4260 + 6920.70 - 11200) / (1000 + 6900 + 3300)
        {{"SoldOutFromACloseOfTheMarket"},
         1000, {xyzBefore, {u"ABC", 100, 33.00, false}},
         4260, {xyzToday},
         -19.30 / 11200 * 100, 0, {{100, 32.80}}},
    };
}

void writeStandInDays(SharePortfolioUser& user, const StandInCase& row)
{
    writeStandInDays(user, row, {Date(standInToday().julianDay() - 1), Date(2006, 12, 8)});
}

void writeStandInDays(SharePortfolioUser& user, const StandInCase& row, const std::vector<Date>& earlierDays)
{
    const Date today = standInToday();
    const Date yearBefore(2005, 12, 13);
    if (row.splitToday != 0 && row.soldToday.empty()) {
        XMLBuyEvent* parcel = addParcel(user.portfolio(), u"ABC", yearBefore, 100, 3.00, 0);
        addSplit(parcel, today, row.splitToday);
    }
    for (const SaleToday& sale : row.soldToday) {
        XMLSellEvent* sold = addSale(user.portfolio(), u"ABC", yearBefore, today, sale.number, 3.00, sale.price);
        if (row.splitToday != 0) addSplit(sold, today, row.splitToday);
    }
    SharePortfolioCapitalRecordUser& record = user.capitalRecord();
    record.removeDayCapsFrom(Date(1));
    for (const Date& earlier : earlierDays) writeDay(record, earlier, row.earlierCash, row.earlier);
    writeDay(record, today, row.todayCash, row.today);
}

} // namespace Korvel::Test
