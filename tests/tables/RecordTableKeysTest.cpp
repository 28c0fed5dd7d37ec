// The keys on a row of a record table stay on that row's record while the
// rows are made anew, whatever other record of its day goes or comes before
// it: a day's cash events with a sale's delete taking its credit out, a day's
// parcels with the first sold whole by a sale, a record edited onto its day.
// Only when the record itself goes do they take the row nearest its old
// place. Each change is seen by a refresh of the table and by a table made
// anew for the records and given the place, as a holding's table is made
// anew after a change of its portfolio.
#include "foundation/MainMutex.h"
#include "tables/HoldingsTablesTest.h"

#include "records/CashEventType.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "tables/CashReserveTable.h"
#include "tables/ShareHeldTable.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class RecordTableKeys;

// Records, a table over them with the keys on the row whose first column
// shows keysOn, a change of the records, and where the keys then stand.
struct KeptRowCase
{
    const char* name;
    void (*records)(RecordTableKeys&);
    Table* (*show)(RecordTableKeys&);
    const char* keysOn;
    void (*change)(RecordTableKeys&);
    int positionThen;
    const char* keysThen;
};

void PrintTo(const KeptRowCase& c, std::ostream* out)
{
    *out << c.name;
}

// The day the records of a case share.
Date theDay()
{
    return day(1, 3);
}

class RecordTableKeys : public HoldingsTablesTest, public ::testing::WithParamInterface<KeptRowCase>
{
public:
    // Held throughout, as by the handlers that show, change and read the
    // tables; given up only where the test waits for another thread.
    MainMutex::Lock heldAsAHandler{mainMutex()};

    using HoldingsTablesTest::cash;
    using HoldingsTablesTest::portfolio;
    using HoldingsTablesTest::purchase;
    using HoldingsTablesTest::recordedPurchase;
    using HoldingsTablesTest::showPurchases;
    using HoldingsTablesTest::user;

    Table* showCash() { return show<CashReserveTable>(); }

    XMLCashEvent* cashEvent(unsigned recorded) const { return portfolio->cashReserve()->cashEvent(recorded); }

    // The days' records the purchases table shows its rows on, again after
    // a change of the records erased them.
    void recordTheDays()
    {
        shareVal(shownDay(), "ABC", 0, 2.0);
        close("ABC", shownDay(), 2.0);
        recordDays(day(1, 1), shownDay());
    }

    // ABC bought on 1 February, then on the day a deposit, ABC's sale (its
    // credit), interest and a withdrawal, in that order.
    void cashOfTheDay()
    {
        recordedPurchase("ABC", day(1, 2), 100, 2.0, 0);
        cash(theDay(), 1000, CashEventType::Deposit, String(u"deposit"));
        user->sellShares(String(u"ABC"), theDay(), 100, 3.0, 0, true, String());
        cash(theDay(), 12, CashEventType::Interest, String(u"interest"));
        cash(theDay(), 100, CashEventType::Withdrawal, String(u"withdrawal"));
    }

    // Parcels of ABC bought on one day, in the order given.
    void parcelsOfADay(std::initializer_list<double> numbers)
    {
        for (const double number : numbers) purchase("ABC", day(1, 2), number, 2.0);
        recordTheDays();
    }

    // As the sale form records a sale of ABC: from the first parcel on.
    void sellABC(double number)
    {
        user->sellShares(String(u"ABC"), theDay(), number, 3.0, 0, true, String());
        recordTheDays();
    }

    // The first column's text of the row with the keys.
    std::string keyedText(const Table& shown) const
    {
        const int position = shown.getCurrentRow();
        return position < 0 ? std::string("none") : shown.getItemText(position, 0).text();
    }
};

// The display position of the row whose first column shows the text.
int positionOf(const Table& table, const std::string& text)
{
    for (int position = 0; position < table.getNumRows(); ++position)
        if (table.getItemText(position, 0).text() == text) return position;
    return -1;
}

Table* cashTable(RecordTableKeys& test)
{
    return test.showCash();
}

Table* purchasesTable(RecordTableKeys& test)
{
    return test.showPurchases("ABC");
}

const KeptRowCase cases[] = {
    // Cash of the day: BUY on 1/2 (row 0), then deposit, SELL, interest, withdrawal.
    {"ASalesDeleteTakesTheSecondOfFourCashEventsOfTheDayTheThirdKeyed",
     [](RecordTableKeys& test) { test.cashOfTheDay(); }, cashTable, "interest",
     [](RecordTableKeys& test) {
         test.user->deleteSellEvent(test.portfolio->soldShares()->soldShare(0)->sellEvent(0));
     },
     1, "interest"},
    {"ACashEventEditedOntoTheDayBeforeTheKeyedOneInTheRecords",
     [](RecordTableKeys& test) {
         test.cash(day(1, 2), 5, CashEventType::Deposit, String(u"moved"));
         test.cash(theDay(), 1000, CashEventType::Deposit, String(u"deposit"));
         test.cash(theDay(), 12, CashEventType::Interest, String(u"interest"));
     },
     cashTable, "interest",
     [](RecordTableKeys& test) {
         test.user->editCashEvent(test.cashEvent(0), day(1, 2), theDay(), 5, String(u"moved"));
     },
     2, "interest"},
    {"ACashEventOfAnEarlierDayRecorded", [](RecordTableKeys& test) { test.cashOfTheDay(); }, cashTable, "interest",
     [](RecordTableKeys& test) { test.cash(day(2, 2), 7, CashEventType::Deposit, String(u"earlier")); }, 4,
     "interest"},
    {"TheKeyedCashEventDeleted", [](RecordTableKeys& test) { test.cashOfTheDay(); }, cashTable, "interest",
     [](RecordTableKeys& test) { test.user->deleteCashEvent(test.cashEvent(3)); }, 3, "withdrawal"},
    {"TheKeyedCashEventOnTheLastRowDeleted", [](RecordTableKeys& test) { test.cashOfTheDay(); }, cashTable,
     "withdrawal", [](RecordTableKeys& test) { test.user->deleteCashEvent(test.cashEvent(4)); }, 3, "interest"},
    {"ASaleSellsTheFirstOfThreeParcelsOfTheDayWholeTheSecondKeyed",
     [](RecordTableKeys& test) { test.parcelsOfADay({100, 50, 30}); }, purchasesTable, "50.00",
     [](RecordTableKeys& test) { test.sellABC(100); }, 0, "50.00"},
    {"ASaleSellsTheFirstParcelWholeAndPartOfTheKeyedOne",
     [](RecordTableKeys& test) { test.parcelsOfADay({100, 50, 40}); }, purchasesTable, "50.00",
     [](RecordTableKeys& test) { test.sellABC(120); }, 0, "30.00"},
    {"ASaleSellsTheKeyedParcelWhole", [](RecordTableKeys& test) { test.parcelsOfADay({100, 50, 30}); },
     purchasesTable, "100.00", [](RecordTableKeys& test) { test.sellABC(100); }, 0, "50.00"},
};

} // namespace

TEST_P(RecordTableKeys, StayOnTheirRecordWhenTheRowsAreMadeAnew)
{
    const KeptRowCase& c = GetParam();
    c.records(*this);
    Table* shown = c.show(*this);
    const int keyed = positionOf(*shown, c.keysOn);
    ASSERT_GE(keyed, 0) << "no row shows " << c.keysOn;
    shown->setCurrentItem(keyed, 0);
    c.change(*this);

    // A holding's table made anew takes the place from the table it replaces,
    // whose rows still stand on the records as they were.
    const Table::CurrentPlace place = shown->currentPlace();
    shown->refresh();
    EXPECT_EQ(keyedText(*shown), c.keysThen) << "after a refresh";
    EXPECT_EQ(shown->getCurrentRow(), c.positionThen) << "after a refresh";

    Table* madeAnew = c.show(*this);
    madeAnew->restoreCurrent(place);
    EXPECT_EQ(keyedText(*madeAnew), c.keysThen) << "in a table made anew";
    EXPECT_EQ(madeAnew->getCurrentRow(), c.positionThen) << "in a table made anew";
}

INSTANTIATE_TEST_SUITE_P(EveryChangeOfItsDay, RecordTableKeys, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<KeptRowCase>& info) { return std::string(info.param.name); });
