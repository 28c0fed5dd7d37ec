#include "support/StandInDays.h"

#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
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
    };
}

void writeStandInDays(SharePortfolioUser& user, const StandInCase& row)
{
    if (row.splitToday != 0) {
        XMLBuyEvent* parcel = addParcel(user.portfolio(), u"ABC", Date(2005, 12, 13), 100, 3.00, 0);
        addSplit(parcel, standInToday(), row.splitToday);
    }
    SharePortfolioCapitalRecordUser& record = user.capitalRecord();
    record.removeDayCapsFrom(Date(1));
    const Date today = standInToday();
    writeDay(record, Date(today.julianDay() - 1), row.earlierCash, row.earlier);
    writeDay(record, Date(2006, 12, 8), row.earlierCash, row.earlier);
    writeDay(record, today, row.todayCash, row.today);
}

} // namespace Korvel::Test
