// The daily records between rebuilds: new prices from the price updater
// rewrite the days already built, and the record watches the updater of
// whichever price service lives.
#include "OfflinePriceService.h"
#include "support/RecordsBuilders.h"

#include "foundation/MainMutex.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLPortfolios.h"
#include "support/RecordingUserInteraction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Going through the day number carries over month and year ends: 1 January gives 31 December.
Date dayBefore(const Date& day)
{
    return Date(day.julianDay() - 1);
}

// Gives each test a clean record of two priced days, so that a price meant for one day can be seen
// to leave the other alone.
class CapitalRecordPrices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The view date is shared by the whole program, and a current price is ignored while one
        // is set, so a date left over from another test would hide the changes expected here.
        Date::resetViewDate();
        // Yesterday and today hold ABC and XYZ, priced with 2 decimals as older files are.
        for (const Date& day : {yesterday, today}) {
            XMLDayCap* dayCap = store.dayCapForCreate(day);
            setDayCash(dayCap, 100, 0);
            addShareValue(dayCap, u"ABC", 1000, 1.25);
            addShareValue(dayCap, u"XYZ", 10, 3.5);
        }
        // Building the days must leave the record clean, or the later isDirty checks could not
        // tell what a price call did.
        ASSERT_FALSE(store.isDirty());
    }
    void TearDown() override { Date::resetViewDate(); }

    // Joins the price texts as held, not as numbers, so a test sees the decimals too: 1.25 and
    // 1.2500 differ here. Ask only for a day that has a record, since the result of the lookup is
    // used at once.
    std::string prices(const Date& day) const
    {
        const XMLDayCap* dayCap = store.dayCapFor(day);
        std::string line;
        for (unsigned i = 0; i < dayCap->shareValCount(); ++i)
            line += (i ? " " : "") + dayCap->shareVal(i)->code()->valueUTF8() + "@" +
                    dayCap->shareVal(i)->price()->valueUTF8();
        return line;
    }

    RecordingUserInteraction ui;
    SharePortfolioCapitalRecordUser store{u"Main"};
    const Date today = Date::systemToday();
    const Date yesterday = dayBefore(Date::systemToday());
};

} // namespace

// A rewritten price gets four decimals, 2.375 becoming 2.3750, while the untouched share keeps its
// two and the day's cash stays as it was.
TEST_F(CapitalRecordPrices, CurrentPriceRewritesTodayOnly)
{
    store.currentPriceChanged(u"ABC", 2.375);
    EXPECT_EQ(prices(today), "ABC@2.3750 XYZ@3.50");
    EXPECT_EQ(prices(yesterday), "ABC@1.25 XYZ@3.50");
    EXPECT_TRUE(store.isDirty());
    EXPECT_EQ(store.dayCapFor(today)->cashTotal()->valueUTF8(), "100.00");
}

TEST_F(CapitalRecordPrices, HistoricalPriceRewritesItsDayOnly)
{
    store.historicalPriceChanged(u"XYZ", yesterday, 3.14159);
    EXPECT_EQ(prices(yesterday), "ABC@1.25 XYZ@3.1416");
    EXPECT_EQ(prices(today), "ABC@1.25 XYZ@3.50");
    EXPECT_TRUE(store.isDirty());
}

// The cases run one after another on the same record, which works because none may change it. A
// case that did would make those after it fail as well, so look at the first failure.
TEST_F(CapitalRecordPrices, PricesThatChangeNothing)
{
    struct Case
    {
        const char* what;
        std::function<void()> update;
    };
    // Prices count to the fourth decimal: 0.00004 rounds to 0.0000 and is ignored like 0, and
    // 3.50004 rounds to 3.5000, the number already held as 3.50.
    const Case cases[] = {
        {"a code the day does not hold", [&] { store.currentPriceChanged(u"DEF", 2.0); }},
        {"a day without a record", [&] { store.historicalPriceChanged(u"ABC", dayBefore(yesterday), 2.0); }},
        {"a price of 0", [&] { store.currentPriceChanged(u"ABC", 0.0); }},
        {"a price below the fourth decimal", [&] { store.historicalPriceChanged(u"ABC", today, 0.00004); }},
        {"a negative price", [&] { store.currentPriceChanged(u"ABC", -1.0); }},
        {"the price the day holds, written with fewer decimals", [&] { store.currentPriceChanged(u"ABC", 1.25); }},
        {"a past day's price it holds", [&] { store.historicalPriceChanged(u"XYZ", yesterday, 3.5); }},
        {"a price that rounds to the one held", [&] { store.currentPriceChanged(u"XYZ", 3.50004); }},
        {"not a number", [&] { store.currentPriceChanged(u"ABC", std::nan("")); }},
        {"a current price while a view date is set",
         [&] {
             // Even a view date equal to today stops a current price. It is reset within the case
             // so that a case added later does not pass merely because the date is still set.
             Date::setViewDate(today);
             store.currentPriceChanged(u"ABC", 2.0);
             Date::resetViewDate();
         }},
    };
    for (const Case& c : cases) {
        c.update();
        EXPECT_EQ(prices(today), "ABC@1.25 XYZ@3.50") << c.what;
        EXPECT_EQ(prices(yesterday), "ABC@1.25 XYZ@3.50") << c.what;
        EXPECT_EQ(store.dayCapFor(today)->shareValCount(), 2u) << c.what;
        EXPECT_FALSE(store.isDirty()) << c.what;
    }
}

// The day's price is the same as the one announced only when its text says
// the same number: written again in the form of today, it would not change a
// value of the file. Any other text is written over.
TEST_F(CapitalRecordPrices, APriceHeldInAnyFormOfTheSameNumberIsKept)
{
    struct Case
    {
        const char* held;
        const char* after;
        bool changed;
    };
    // The held text is compared as it stands, not rounded first: 1.25001 would round to 1.2500,
    // yet it is another number and is replaced. An empty text, a trailing space or a comma also
    // leads to a rewrite.
    const Case cases[] = {
        {"1.25", "1.25", false},     {"1.2500", "1.2500", false}, {"01.250", "01.250", false},
        {"1.2501", "1.2500", true},  {"1.25001", "1.2500", true}, {"", "1.2500", true},
        {"1.25 ", "1.2500", true},   {"1,25", "1.2500", true},    {"n/a", "1.2500", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        // A new record for each case, because a change in one would leave it dirty for the next.
        SharePortfolioCapitalRecordUser day(u"Main");
        XMLDayCap* dayCap = day.dayCapForCreate(today);
        addShareValue(dayCap, u"ABC", 1000, 1);
        // Sets the text directly, past the builder's own number format, which could not produce
        // forms such as 01.250 or n/a.
        dayCap->shareVal(0)->price()->setValue(String(c.held));
        day.currentPriceChanged(u"ABC", 1.25);
        EXPECT_EQ(dayCap->shareVal(0)->price()->valueUTF8(), c.after);
        EXPECT_EQ(day.isDirty(), c.changed);
    }
}

namespace {

// The order of the members matters: the service takes its product name from ui and is made with
// the main mutex held. Destruction runs in reverse, so the service goes while the lock is still
// held.
class WithPriceService : public ::testing::Test
{
protected:
    RecordingUserInteraction ui;
    MainMutex::Lock lock{mainMutex()};
    OfflinePriceService prices{ui.productName()};
};

} // namespace

TEST_F(WithPriceService, RecordWatchesTheUpdaterFromConstructionToDestruction)
{
    PriceUpdater& updater = prices.service().updater;
    auto store = std::make_unique<SharePortfolioCapitalRecordUser>(u"Main");
    EXPECT_TRUE(updater.hasObserver(store.get()));
    // The address is kept because get() returns null after the reset. It serves only to look up
    // the observer and must not be dereferenced once the record is gone.
    const PriceUpdater::PricesObserver* observer = store.get();
    store.reset();
    EXPECT_FALSE(updater.hasObserver(observer));
}

TEST_F(WithPriceService, ServiceMadeAgainIsWatchedFromTheNextUpdate)
{
    // Declared before the user so that the elements outlive the object built on them.
    XMLPortfolios root;
    SharePortfolioUser portfolio(addPortfolio(root, u"Main"));
    KorvelInternet::reset();
    // Taken after the reset, since a reference from before would belong to the service that is
    // gone. The new updater starts without this record as observer; the refresh adds it.
    PriceUpdater& updater = KorvelInternet::Instance()->updater;
    EXPECT_FALSE(updater.hasObserver(&portfolio.capitalRecord()));
    portfolio.refreshCapitalRecords();
    EXPECT_TRUE(updater.hasObserver(&portfolio.capitalRecord()));
}

TEST_F(WithPriceService, RecordMadeBeforeTheServiceIsWatchedFromItsFirstUpdate)
{
    // Removes the service the fixture made, so that the portfolio is built with none alive.
    KorvelInternet::reset();
    XMLPortfolios root;
    SharePortfolioUser portfolio(addPortfolio(root, u"Main"));
    EXPECT_FALSE(KorvelInternet::hasInstance()) << "a portfolio does not start the price service";
    KorvelInternet::Instance();
    portfolio.refreshCapitalRecords();
    EXPECT_TRUE(KorvelInternet::Instance()->updater.hasObserver(&portfolio.capitalRecord()));
}

// Uses no fixture, so no service is made here. The first check also relies on earlier tests in the
// same process leaving none behind.
TEST(CapitalRecordWithoutPriceService, IsMadeAndUsedAllTheSame)
{
    RecordingUserInteraction ui;
    SharePortfolioCapitalRecordUser store(u"Main");
    EXPECT_FALSE(KorvelInternet::hasInstance());
    store.dayCapForCreate(Date(2006, 12, 13));
    EXPECT_TRUE(store.hasDayCapFor(Date(2006, 12, 13)));
}
