// Building a portfolio's daily capital records from its records: which days,
// when with a progress display, the cash of each day, and what a failure keeps.
#include "DailyRecordsBook.h"
#include "support/RecordsBuilders.h"

#include "foundation/QuietMode.h"
#include "internet/prices/SiteAskingScope.h"
#include "records/CashEventType.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLCashEvent.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const Date wednesdayDecember13(2006, 12, 13);

class DailyRecords : public DailyRecordsBook
{
protected:
    void SetUp() override { startPortfolio(wednesdayDecember13); }

    void deposit(const Date& day, double value) { addCash(portfolio, day, value, CashEventType::Deposit, u"deposit"); }
};

} // namespace

TEST_F(DailyRecords, DepositOnlyPortfolioGetsOneDay)
{
    deposit(wednesdayDecember13, 1000);
    user->refreshCapitalRecords();
    EXPECT_EQ(dayTexts(), std::vector<std::string>{"13/12/2006 1000.00 in 1000.00"});
    EXPECT_TRUE(record().isDirty());
    EXPECT_TRUE(ui.progressRuns.empty());
    EXPECT_TRUE(ui.shown().empty());
}

TEST_F(DailyRecords, EmptyPortfolioGetsTheCurrentDay)
{
    user->refreshCapitalRecords();
    EXPECT_EQ(dayTexts(), std::vector<std::string>{"13/12/2006 0.00"});
}

TEST_F(DailyRecords, SecondUpdateOfTheDayDoesNothing)
{
    deposit(wednesdayDecember13, 1000);
    user->refreshCapitalRecords();
    record().save();
    // A change the bookkeeping did not erase from: only an erase rebuilds.
    deposit(wednesdayDecember13, 5);
    user->refreshCapitalRecords();
    EXPECT_EQ(dayTexts(), std::vector<std::string>{"13/12/2006 1000.00 in 1000.00"});
    EXPECT_FALSE(record().isDirty());
}

// A run with the clock five years back finds every event still to come: it
// builds no day, and the days such a run built before (all at nothing) go at
// the next build, so the records start at the first event.
TEST_F(DailyRecords, NoDayIsBuiltBeforeTheFirstEventAndSuchDaysGoAtTheNextBuild)
{
    deposit(wednesdayDecember13, 1000);
    Date::setViewDate(daysAfter(wednesdayDecember13, -1826));
    user->refreshCapitalRecords();
    EXPECT_EQ(dayCount(), 0u);

    for (int back = 1826; back >= 1820; --back) record().dayCapForCreate(daysAfter(wednesdayDecember13, -back));
    Date::setViewDate(wednesdayDecember13);
    user->refreshCapitalRecords();
    EXPECT_EQ(dayTexts(), std::vector<std::string>{"13/12/2006 1000.00 in 1000.00"});
}

TEST_F(DailyRecords, BuildsOnFromTheDayAfterTheLast)
{
    deposit(daysAfter(wednesdayDecember13, -3), 100);
    Date::setViewDate(daysAfter(wednesdayDecember13, -2));
    user->refreshCapitalRecords();
    EXPECT_EQ(dayCount(), 2u);
    deposit(wednesdayDecember13, 50);
    Date::setViewDate(wednesdayDecember13);
    user->refreshCapitalRecords();
    EXPECT_EQ(dayTexts(), (std::vector<std::string>{"10/12/2006 100.00 in 100.00", "11/12/2006 100.00",
                                                    "12/12/2006 100.00", "13/12/2006 150.00 in 50.00"}));
}

TEST_F(DailyRecords, NothingToBuildWhenTheRecordsReachBeyondTheCurrentDate)
{
    deposit(daysAfter(wednesdayDecember13, -3), 100);
    user->refreshCapitalRecords();
    Date::setViewDate(daysAfter(wednesdayDecember13, -10)); // before the first record: none for that day
    record().save();
    user->refreshCapitalRecords();
    EXPECT_EQ(dayCount(), 4u);
    EXPECT_FALSE(record().isDirty());
}

TEST_F(DailyRecords, CashOfEachDay)
{
    // Recorded out of date order on purpose: the records are ordered by entry.
    addCash(portfolio, Date(2006, 12, 6), 1000, CashEventType::Deposit, u"deposit");
    addCash(portfolio, Date(2006, 12, 6), 200, CashEventType::Withdrawal, u"withdrawal");
    addCash(portfolio, Date(2006, 12, 1), 1000, CashEventType::Deposit, u"first deposit");
    addCash(portfolio, Date(2006, 12, 2), 100, CashEventType::Credit, u"SELL 10.00 of ABC @ 10.0000");
    addCash(portfolio, Date(2006, 12, 3), 50, CashEventType::Debit, u"account fee");
    addCash(portfolio, Date(2006, 12, 4), 5.05, CashEventType::Interest, u"interest");
    addCash(portfolio, Date(2006, 12, 5), 200, CashEventType::Withdrawal, u"withdrawal");
    addCash(portfolio, Date(2006, 12, 7), 300, CashEventType::Deposit, u"deposit");
    addCash(portfolio, Date(2006, 12, 7), 300, CashEventType::Withdrawal, u"withdrawal");
    addCash(portfolio, Date(2006, 12, 14), 999, CashEventType::Deposit, u"after the current date");
    user->refreshCapitalRecords();
    EXPECT_EQ(dayTexts(), (std::vector<std::string>{
                              "1/12/2006 1000.00 in 1000.00", // deposit: in and injected
                              "2/12/2006 1100.00",            // credit (1) adds
                              "3/12/2006 1050.00",            // debit (2) takes away
                              "4/12/2006 1055.05",            // interest (3) adds, not injected
                              "5/12/2006 855.05 in -200.00",  // withdrawal (5)
                              "6/12/2006 1655.05 in 800.00",  // 1000 in, 200 out the same day
                              "7/12/2006 1655.05",            // 300 in and 300 out: no CashInjected
                              "8/12/2006 1655.05",
                              "9/12/2006 1655.05",
                              "10/12/2006 1655.05",
                              "11/12/2006 1655.05",
                              "12/12/2006 1655.05",
                              "13/12/2006 1655.05", // the deposit of the 14th does not count yet
                          }));
}

TEST_F(DailyRecords, CentsAddUpExactlyOverManyEvents)
{
    for (int i = 0; i < 1000; ++i) addCash(portfolio, Date(2006, 12, 13), 0.1, CashEventType::Deposit, u"dime");
    for (int i = 0; i < 300; ++i) addCash(portfolio, Date(2006, 12, 13), 0.3, CashEventType::Debit, u"fee");
    user->refreshCapitalRecords();
    EXPECT_EQ(dayText(wednesdayDecember13), "13/12/2006 10.00 in 100.00"); // 1000 x 0.10 - 300 x 0.30
}

struct MissingDaysCase
{
    const char* what;
    Date today;
    int firstDayBefore; // days from the earliest event to today
    unsigned records;
    bool progress;
    unsigned total; // days / 30
    std::vector<std::string> steps;
    // As the start-up or a command builds; else as a view does, from the prices held.
    bool mayAskSite = true;
};

TEST_F(DailyRecords, ProgressDisplayBeyondFourteenMissingDays)
{
    const MissingDaysCase cases[] = {
        {"none", wednesdayDecember13, 0, 1, false, 0, {}},
        {"14 days", wednesdayDecember13, 14, 15, false, 0, {}},
        {"15 days", wednesdayDecember13, 15, 16, true, 0, {"December,2006"}}, // from 28 November
        {"400 days", wednesdayDecember13, 400, 401, true, 13,
         {"December,2005", "January,2006", "February,2006", "March,2006", "April,2006", "May,2006", "June,2006",
          "July,2006", "August,2006", "September,2006", "October,2006", "November,2006", "December,2006"}},
        // A run ending on the last day of a month announces the next month as it ends.
        {"to a month's end", Date(2007, 1, 31), 30, 31, true, 1, {"February,2007"}},
        // A build from the prices held waits on nothing: no display.
        {"400 days from the prices held", wednesdayDecember13, 400, 401, false, 0, {}, false},
    };
    for (const MissingDaysCase& c : cases) {
        startPortfolio(c.today);
        ui.clear();
        deposit(daysAfter(c.today, -c.firstDayBefore), 10);
        std::optional<SiteAskingScope> askingSite;
        if (c.mayAskSite) askingSite.emplace();
        user->refreshCapitalRecords();
        EXPECT_EQ(dayCount(), c.records) << c.what;
        EXPECT_EQ(record().firstDayCapDate(), daysAfter(c.today, -c.firstDayBefore)) << c.what;
        ASSERT_EQ(ui.progressRuns.size(), c.progress ? 1u : 0u) << c.what;
        if (!c.progress) continue;
        const RecordingUserInteraction::ProgressRun& run = ui.progressRuns.front();
        EXPECT_EQ(run.caption.toUTF8(), "Updating daily capital records for Main") << c.what;
        EXPECT_EQ(run.label.toUTF8(), "Updating daily capital records from portfolio records      ") << c.what;
        EXPECT_EQ(run.total, c.total) << c.what;
        EXPECT_EQ(run.steps, c.steps.size()) << c.what;
        std::vector<std::string> logged, expected;
        for (const String& line : run.log) logged.push_back(line.toUTF8());
        for (const std::string& month : c.steps) expected.push_back("updating capital record for month " + month);
        EXPECT_EQ(logged, expected) << c.what;
        EXPECT_TRUE(run.finished) << c.what;
    }
}

// The program is to end during the start-up's build: the build stops between
// days, keeps the days it built, and the next refresh goes on from there.
TEST_F(DailyRecords, AStopRequestEndsTheBuildBetweenDaysAndKeepsTheDaysBuilt)
{
    const SiteAskingScope asAtStartUp;
    startPortfolio(wednesdayDecember13);
    ui.clear();
    deposit(daysAfter(wednesdayDecember13, -400), 10);
    int daysBuilt = 0;
    ui.stopRequested = [&daysBuilt] { return ++daysBuilt == 40; };
    user->refreshCapitalRecords();
    EXPECT_EQ(dayCount(), 40u);
    EXPECT_TRUE(ui.shown().empty());
    ui.stopRequested = nullptr;
    user->refreshCapitalRecords();
    EXPECT_EQ(dayCount(), 401u);
    EXPECT_EQ(record().firstDayCapDate(), daysAfter(wednesdayDecember13, -400));
}

TEST_F(DailyRecords, FailureKeepsTheDaysBeforeAndIsShown)
{
    deposit(daysAfter(wednesdayDecember13, -5), 100);
    Date::setViewDate(daysAfter(wednesdayDecember13, -1));
    user->refreshCapitalRecords();
    ASSERT_EQ(dayCount(), 5u);
    XMLCashEvent* damaged = addCash(portfolio, wednesdayDecember13, 1, CashEventType::Deposit, u"damaged");
    damaged->date()->setValue(u"13 Dec");

    Date::setViewDate(wednesdayDecember13);
    user->refreshCapitalRecords();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.last().kind, RecordingUserInteraction::Kind::Exception);
    EXPECT_EQ(ui.last().text.toUTF8().substr(0, 52), "There was a problem refreshing your capital records.");
    EXPECT_EQ(dayCount(), 5u);
    EXPECT_EQ(dayText(wednesdayDecember13), "none");

    damaged->date()->setValue(wednesdayDecember13.toString(0));
    user->refreshCapitalRecords();
    EXPECT_EQ(dayText(wednesdayDecember13), "13/12/2006 101.00 in 1.00");
}

TEST_F(DailyRecords, NegativeCashIsNoticedOncePerPortfolio)
{
    addCash(portfolio, wednesdayDecember13, 10, CashEventType::Debit, u"account fee");
    user->refreshCapitalRecords();
    ASSERT_EQ(ui.shown().size(), 1u);
    EXPECT_EQ(ui.last().kind, RecordingUserInteraction::Kind::Notice);
    EXPECT_EQ(ui.last().text.toUTF8(), "Warning: The cash reserve for Main is currently negative. You need to "
                                        "reconcile the cash reserve with the actual trading account.");
    EXPECT_EQ(ui.last().title.toUTF8(), "Cash Reserve Warning");
    EXPECT_EQ(ui.last().key.toUTF8(), "MainCRW");
}

namespace {

// A progress display whose event loop runs a refresh of the same portfolio,
// as a queued view task could while the days are being built.
class ReenteringInteraction : public RecordingUserInteraction
{
public:
    void runWithProgress(const String& caption, const String& label, unsigned total,
                         const std::function<void(ProgressReporter&)>& work) override
    {
        if (reenter) reenter();
        RecordingUserInteraction::runWithProgress(caption, label, total, work);
    }
    std::function<void()> reenter;
};

} // namespace

TEST_F(DailyRecords, NoSecondUpdateWhileOneRuns)
{
    const SiteAskingScope asAtStartUp;
    ReenteringInteraction reentering;
    deposit(daysAfter(wednesdayDecember13, -20), 100);
    unsigned daysDuringNestedCall = 99;
    reentering.reenter = [&] {
        user->refreshCapitalRecords();
        daysDuringNestedCall = dayCount();
    };
    user->refreshCapitalRecords();
    EXPECT_EQ(daysDuringNestedCall, 0u);
    EXPECT_EQ(reentering.progressRuns.size(), 1u);
    EXPECT_EQ(dayCount(), 21u);
}

TEST_F(DailyRecords, NothingIsBuiltForAWorkerHoldingTheMutex)
{
    deposit(wednesdayDecember13, 100);
    {
        const QuietModeGuard worker;
        user->refreshCapitalRecords();
    }
    EXPECT_EQ(dayCount(), 0u);
    user->refreshCapitalRecords();
    EXPECT_EQ(dayCount(), 1u);
}

namespace {

// The system clock three years ahead, as a wrong clock or another system of
// a dual-boot machine may leave it, while the object lives.
class ClockThreeYearsAhead
{
public:
    static constexpr int days = 3 * 365;
    ClockThreeYearsAhead() { JulianDate::setClock([] { return std::time(nullptr) + std::time_t(days) * 24 * 3600; }); }
    ~ClockThreeYearsAhead() { JulianDate::setClock(nullptr); }
    ClockThreeYearsAhead(const ClockThreeYearsAhead&) = delete;
    ClockThreeYearsAhead& operator=(const ClockThreeYearsAhead&) = delete;
};

} // namespace

// A run under a clock three years ahead writes the days up to its today; the
// next start under the right clock keeps none after today, in memory or in
// the file, and the days up to today stay.
TEST_F(DailyRecords, DaysAfterTodayLeftByAClockSetAheadAreDroppedAtTheNextBuild)
{
    Date::resetViewDate();
    const Date today = Date::systemToday();
    deposit(daysAfter(today, -5), 1000);
    {
        const ClockThreeYearsAhead ahead;
        user->refreshCapitalRecords();
        ASSERT_EQ(dayText(daysAfter(today, ClockThreeYearsAhead::days)),
                  daysAfter(today, ClockThreeYearsAhead::days).toString(0).toUTF8() + " 1000.00");
        record().save();
    }

    user = std::make_unique<SharePortfolioUser>(portfolio); // the next start reads the file
    user->refreshCapitalRecords();
    EXPECT_EQ(dayCount(), 6u);
    EXPECT_EQ(dayText(today), today.toString(0).toUTF8() + " 1000.00");
    EXPECT_EQ(dayText(daysAfter(today, 1)), "none");
    record().save();

    user = std::make_unique<SharePortfolioUser>(portfolio);
    EXPECT_EQ(dayCount(), 6u);
}
