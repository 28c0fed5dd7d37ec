/*
 * Takes the start-up wizard from its welcome to its finish by calling the button handlers, and
 * compares the page shown, the boxes, the records in memory and the cash in the saved file. After
 * the name and the starting cash, the steps share one cycle: Next on the loop page opens an entry
 * page, a recorded entry leads back to the loop page, and Next with the check ticked moves on to a
 * later step. The fixture's helpers rest on this cycle, so each must be called from the page it
 * expects. A table test goes back onto entry pages to replace what they recorded.
 */
#include "dialogs/entry/BuySharesPanel.h"
#include "dialogs/entry/GetFloatPanel.h"
#include "dialogs/entry/ReceiveDividendsPanel.h"
#include "dialogs/entry/SellSharesPanel.h"
#include "dialogs/wizard/ChoosePortfolioPanel.h"
#include "dialogs/wizard/FinishPanel.h"
#include "dialogs/wizard/IntroPanel.h"
#include "dialogs/wizard/LoopControlPanel.h"
#include "dialogs/wizard/StartupWizardSupport.h"
#include "foundation/Exception.h"
#include "records/CashEventType.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String growth(u"Growth");
// Portfolio start date in these tests. Entries on this day are taken as normal; 30 June 2023 is
// the nearest day that is questioned or refused.
const Date start(2023, 7, 1);

// Uses the platform's own format, so the expected messages follow the date settings of the
// machine.
std::string shortDate(const Date& day)
{
    return Platform::Instance()->shortDateFormat(day).toUTF8();
}

// The wizard driven through its handlers, the forms' members set as their
// fields would set them. The view date is 30 June 2024.
class StartupWizardSteps : public StartupWizardTest
{
public:
    void SetUp() override
    {
        StartupWizardTest::SetUp();
        // Set before the wizard is built, so that a date taken from the current day during
        // construction does not depend on when the test runs.
        Date::setViewDate(Date(2024, 6, 30));
        wizard = std::make_unique<StartupWizard>(window, portfolios, &users);
        wizard->create();
    }
    void TearDown() override
    {
        // The wizard holds pointers to the portfolios and users, so it has to go before the base
        // clears them.
        wizard.reset();
        StartupWizardTest::TearDown();
    }

    // A result of 0 means the page refused its entry. 1 means the press was dealt with, which
    // includes an entry that threw and was reported, so tests of failures look at the boxes and
    // the page as well.
    long next() { return wizard->onNext(wizard->nextButton, 0, nullptr); }
    long back() { return wizard->onBack(wizard->backButton, 0, nullptr); }
    long cancel() { return wizard->onCancel(wizard->cancelButton, 0, nullptr); }

    // The title the wizard shows: the page's, or the intro or finish face's.
    std::string shown() const
    {
        const FX::FXLabel* title = wizard->mainSwitcher->getCurrent() == 1 ? wizard->headerTitle : wizard->introTitle;
        return title->getText().text();
    }

    // Needs the name page to be showing. A failed ASSERT in a void helper ends the helper but not
    // the test that called it, so later checks may fail in its wake.
    void name(const char* text)
    {
        wizard->choosePage->nameField->setText(text);
        ASSERT_EQ(next(), 1);
    }
    // From the intro to the first loop page: the portfolio "Growth" with its starting cash.
    void started(double cash = 10000)
    {
        // Leaves the welcome; the name and the cash entry then each press Next themselves. With a
        // cash of 0 the same path is taken, but no deposit is recorded and nothing is saved.
        ASSERT_EQ(next(), 1);
        name("Growth");
        cashEntry(cash, start, "Opening balance");
        ASSERT_EQ(shown(), "Held Shares at Start Date");
    }
    // Serves the starting cash as well as interest, deposits and withdrawals, which share this one
    // page; what the amount becomes depends on the step the wizard is in. Returns what Next
    // returned.
    long cashEntry(double amount, const Date& day, const char* description)
    {
        wizard->cashPage->amount = amount;
        wizard->cashPage->date = day;
        wizard->cashPage->descriptionText = description;
        return next();
    }
    // A purchase with a searched code (so no question) at the default brokerage, 19.95.
    long purchase(const char* code, const Date& day, double number, double price)
    {
        BuySharesPanel* page = wizard->buyPage;
        page->code = page->name = code;
        page->date = day;
        page->number = number;
        page->price = price;
        return next();
    }
    // Sets just what the credit depends on: 100 shares at 1.25 bring 125.00. The page's other
    // values stay as the wizard left them.
    long dividend(const char* code, const Date& day, double number, double rate)
    {
        ReceiveDividendsPanel* page = wizard->dividendPage;
        page->code = code;
        page->date = day;
        page->sharesHeld = number;
        page->rate = rate;
        return next();
    }
    // The brokerage is left at 19.95 and comes off the proceeds: 40 at 35 bring 1400 - 19.95 =
    // 1380.05.
    long sale(const char* code, const Date& day, double number, double price)
    {
        SellSharesPanel* page = wizard->sellPage;
        page->code = code;
        page->date = day;
        page->number = number;
        page->price = price;
        return next();
    }
    // Ticks the loop page's check and presses Next.
    void stepOn()
    {
        // On another page Next would mean something else, so the helper stops rather than press
        // it.
        ASSERT_EQ(wizard->currentPage(), wizard->loopPage);
        wizard->loopPage->finishedCheck->setCheck(TRUE);
        ASSERT_EQ(next(), 1);
    }
    // Ticks through the loop pages until the step's loop page shows.
    void stepTo(int step)
    {
        while (wizard->phase < step) stepOn();
        // Steps are gone through in rising order and never backwards. A step already behind, or
        // one the wizard jumps over, such as the sales when no shares are held, ends here as a
        // failure.
        ASSERT_EQ(wizard->phase, step);
    }

    std::unique_ptr<StartupWizard> wizard;
};

// Looks at the wizard before a button is pressed, then takes the one step from the welcome to the
// name page, where Back becomes available.
TEST_F(StartupWizardSteps, TheWizardOpensOnItsWelcomeWithEveryPageInItsPlace)
{
    EXPECT_EQ(wizard->getTitle(), "Korvel - Getting Started");
    EXPECT_EQ(shown(), "Welcome to Brindlemoor\nKorvel");
    EXPECT_EQ(wizard->introDescription->getText(),
              "This wizard will guide you through the process of \nsetting up Korvel with your existing portfolio.");
    EXPECT_TRUE(ModalDriver::hasLabel(*wizard->introPage, "->   Records of dividends received since the start date"));
    EXPECT_EQ(wizard->introPage->numChildren(), 8);
    EXPECT_NE(dynamic_cast<IntroPanel*>(wizard->introPage), nullptr);
    EXPECT_NE(dynamic_cast<FinishPanel*>(wizard->finishPage), nullptr);
    EXPECT_EQ(wizard->finishPage->title, String(u"Completing Korvel Setup"));
    EXPECT_FALSE(wizard->backButton->isEnabled());

    struct Page
    {
        GUIPanel* page;
        int index;
        const char* title;
    } pages[] = {
        {wizard->choosePage, 0, "Choose a portfolio name"}, {wizard->cashPage, 1, "Starting Cash"},
        {wizard->loopPage, 2, "Held Shares at Start Date"}, {wizard->buyPage, 3, "Shares Already Held"},
        {wizard->dividendPage, 4, "Dividends Received"},    {wizard->sellPage, 5, "Shares Sold"},
    };
    // Catches a page added to the wizard but not to this table, which the loop would not notice.
    ASSERT_EQ(wizard->pages.size(), std::size(pages));
    for (const Page& p : pages) {
        SCOPED_TRACE(p.title);
        // The number kept for a page must also be its position in the switcher, so both are held
        // against the same index.
        EXPECT_EQ(wizard->pages.at(p.page), p.index);
        EXPECT_EQ(wizard->pageSwitcher->childAtIndex(p.index), p.page);
        EXPECT_EQ(p.page->title.toUTF8(), p.title);
    }
    EXPECT_EQ(wizard->choosePage->portfolios, portfolios);
    // The loop page already carries the texts of the first step, the shares held at the start,
    // before the wizard gets there.
    EXPECT_EQ(wizard->loopPage->finishedCheck->getText(), "Finished entering already held shares?");

    EXPECT_EQ(next(), 1);
    EXPECT_EQ(shown(), "Choose a portfolio name");
    EXPECT_TRUE(wizard->backButton->isEnabled());
}

// The name is typed but Next is not pressed on its page, so no portfolio exists yet, and Cancel
// has nothing to remove or save.
TEST_F(StartupWizardSteps, CancelBeforeTheNameIsTakenChangesNothing)
{
    next();
    wizard->choosePage->nameField->setText("Growth");
    EXPECT_EQ(cancel(), 1);
    EXPECT_EQ(portfolios->portfolioCount(), 0u);
    EXPECT_TRUE(users.empty());
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(dataFiles().empty());
}

// Taking the name adds the portfolio and its bookkeeping user under the same key; the cash page
// then gives the start date and the first deposit.
TEST_F(StartupWizardSteps, TheNameMakesThePortfolioAndTheStartingCashItsFirstDeposit)
{
    next();
    name("Growth");
    ASSERT_EQ(portfolios->portfolioCount(), 1u);
    EXPECT_EQ(wizard->element, portfolio(growth));
    ASSERT_EQ(users.count(growth), 1u);
    EXPECT_EQ(wizard->user, users.at(growth).get());
    EXPECT_EQ(wizard->user->capitalRecord().portfolioName(), growth);
    EXPECT_EQ(shown(), "Starting Cash");

    EXPECT_EQ(cashEntry(1000, start, "From the old broker"), 1);
    // Type 4 is how the starting cash is recorded, one of the types counted as credit when the
    // file is summed. 1000.00 becomes 100000 cents below.
    EXPECT_EQ(cashEvents(growth), std::vector<std::string>{"1/7/2023 1000.00 4 From the old broker"});
    EXPECT_EQ(wizard->startDate, start);
    EXPECT_EQ(cashOnDisk(growth), 100000); // saved at once
}

// The day on the page counts even when its amount does not: later entries are compared with this
// start date.
TEST_F(StartupWizardSteps, AStartingCashOfZeroRecordsNoDepositButSetsTheStartDate)
{
    started(0);
    EXPECT_TRUE(cashEvents(growth).empty());
    EXPECT_EQ(wizard->startDate, start);
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(saves, 0);
}

TEST_F(StartupWizardSteps, EachCashStepTakesTheAmountsItsDirectionAllows)
{
    // Rows must stand in the order of the wizard's steps, since stepTo() cannot go back. Interest
    // accepts a negative amount, whereas a withdrawal of -50 is refused; 0 is refused in all three
    // steps.
    struct Case
    {
        int step;
        double amount;
        const char* refusal; // null: recorded
    } cases[] = {
        {StartupWizard::Interest, 0, "You must enter the value."},
        {StartupWizard::Interest, -3.5, nullptr}, // a correction
        {StartupWizard::Deposits, 0, "You must enter the value."},
        {StartupWizard::Withdrawals, -50, "The amount can't be negative."},
        {StartupWizard::Withdrawals, 0, "You must enter the value."},
    };
    started();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " " + std::to_string(c.amount));
        stepTo(c.step);
        // With the check unticked, Next opens the step's entry page instead of leaving the step.
        ASSERT_EQ(next(), 1);
        boxes.clear();
        EXPECT_EQ(cashEntry(c.amount, Date(2024, 1, 2), ""), c.refusal ? 0 : 1);
        if (c.refusal) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.last().text.toUTF8(), c.refusal);
            // A refused entry stays on its page, so Back is needed to reach the loop page that
            // stepTo() starts from. A recorded one has returned there already.
            back();
        }
    }
    // The correction keeps its minus sign and its interest type, 3, rather than turning into a
    // debit. The refused rows left no trace.
    EXPECT_EQ(cashEvents(growth), (std::vector<std::string>{"1/7/2023 10000.00 4 Opening balance",
                                                            "2/1/2024 -3.50 3 "}));
}

// The page is given a day in 2021, but the parcel is recorded at the start date, 1 July 2023. The
// cash still has its one line, the opening balance.
TEST_F(StartupWizardSteps, SharesHeldAtTheStartAreDatedThenAndMoveNoCash)
{
    started();
    next();
    EXPECT_EQ(shown(), "Shares Already Held");
    EXPECT_EQ(purchase("BHP.AX", Date(2021, 3, 3), 100, 30), 1);
    EXPECT_EQ(parcels(growth), std::vector<std::string>{"BHP.AX 1/7/2023 100.00 30.0000 19.95"});
    EXPECT_EQ(cashEvents(growth).size(), 1u);
    EXPECT_EQ(shown(), "Held Shares at Start Date");
}

TEST_F(StartupWizardSteps, APurchaseBeforeTheStartIsCorrectedOrTakenAsStartingStock)
{
    started();
    stepTo(StartupWizard::Purchases);
    EXPECT_EQ(shown(), "Shares Purchased Since the Start Date");
    next();
    EXPECT_EQ(shown(), "Shares bought");

    // One day before the start, the closest day that raises the question.
    const Date dayBefore(2023, 6, 30);
    const std::string question = "You specified a buy date of " + shortDate(dayBefore) +
                                 ",\nwhich is before your portfolio start date, " + shortDate(start) +
                                 ".\nDo you want to re enter the date for this? If you don't\n"
                                 "the stock will be added as portfolio starting stock.";
    boxes.answer(true); // re-enter: nothing recorded, the page stays
    EXPECT_EQ(purchase("NAB.AX", dayBefore, 10, 25), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Question);
    EXPECT_EQ(boxes.last().text.toUTF8(), question);
    EXPECT_EQ(boxes.last().owner, wizard.get());
    EXPECT_TRUE(parcels(growth).empty());
    EXPECT_EQ(shown(), "Shares bought");

    boxes.answer(false); // starting stock: at the start date, no cash
    EXPECT_EQ(purchase("NAB.AX", dayBefore, 10, 25), 1);
    // The recorded entry led back to the loop page, so the entry page has to be opened again for
    // the next purchase.
    next();
    EXPECT_EQ(purchase("CBA.AX", start, 50, 80), 1); // the start date itself is a purchase
    EXPECT_EQ(parcels(growth), (std::vector<std::string>{"NAB.AX 1/7/2023 10.00 25.0000 19.95",
                                                         "CBA.AX 1/7/2023 50.00 80.0000 19.95"}));
    // NAB.AX has no line here although it was recorded, because starting stock is not paid for.
    // CBA.AX, bought on the start date, costs its price plus brokerage.
    EXPECT_EQ(cashEvents(growth), (std::vector<std::string>{"1/7/2023 10000.00 4 Opening balance",
                                                            "1/7/2023 4019.95 2 BUY 50.00 of CBA.AX @ 80.0000"}));
    EXPECT_EQ(cashOnDisk(growth), 598005); // 10000 - (50 x 80 + 19.95)
}

// Unlike an early purchase, these cannot become starting stock, so the user gets an error and no
// choice. The refused page stays open, which lets the dividend be entered again with a valid day.
TEST_F(StartupWizardSteps, DividendsAndSalesBeforeTheStartAreRefused)
{
    started();
    next();
    // The holding also keeps the sales step from being skipped further down.
    purchase("BHP.AX", start, 100, 30);
    stepTo(StartupWizard::Dividends);
    next();
    const Date dayBefore(2023, 6, 30);
    EXPECT_EQ(dividend("BHP.AX", dayBefore, 100, 1.25), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(boxes.last().text.toUTF8(),
              "You specified a dividend date of " + shortDate(dayBefore) +
                  ",\nwhich is before your portfolio start date, " + shortDate(start) +
                  ".\nPlease re-enter the date for this, or cancel the dividend\nas it won't affect your portfolio.");
    EXPECT_EQ(boxes.last().owner, wizard.get());
    EXPECT_TRUE(dividends.empty());
    EXPECT_EQ(dividend("BHP.AX", start, 100, 1.25), 1); // the start date itself is taken
    ASSERT_EQ(dividends.size(), 1u);

    stepTo(StartupWizard::Sales);
    next();
    boxes.clear();
    const Date longBefore(2022, 12, 24);
    EXPECT_EQ(sale("BHP.AX", longBefore, 10, 40), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text.toUTF8(),
              "You specified a sell date of " + shortDate(longBefore) +
                  ",\nwhich is before your portfolio start date, " + shortDate(start) +
                  ".\nPlease re-enter the date for this, or cancel the sale\nas it won't affect your portfolio.");
    // The opening balance and the accepted dividend; the refused sale added nothing.
    EXPECT_EQ(cashEvents(growth).size(), 2u);
}

// A sale needs daily records up to its day, and the wizard asks for them when the sale is entered,
// not on reaching the step: the counter is still 0 on the sales page and 1 after the sale.
TEST_F(StartupWizardSteps, TheSaleIsCheckedAgainstDailyRecordsBroughtUpToDate)
{
    started();
    next();
    purchase("BHP.AX", start, 100, 30);
    stepTo(StartupWizard::Sales);
    EXPECT_EQ(shown(), "Shares Sold Since Start Date");
    next();
    EXPECT_EQ(shown(), "Shares Sold");
    EXPECT_EQ(refreshes, 0);
    EXPECT_FALSE(wizard->user->capitalRecord().hasDayCapFor(Date(2023, 9, 1)));
    EXPECT_EQ(sale("BHP.AX", Date(2023, 9, 1), 40, 35), 1);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.last().text.toUTF8();
    // The parcel shrinks from 100 to 60 and keeps its buy price and full brokerage.
    EXPECT_EQ(parcels(growth), std::vector<std::string>{"BHP.AX 1/7/2023 60.00 30.0000 19.95"});
    EXPECT_EQ(cashOnDisk(growth), 1138005); // 10000 + 40 x 35 - 19.95 = 11380.05

    // Without the refresh there is nothing to check the sale against.
    DialogServices::installed().refreshCapitalRecords = nullptr;
    next();
    // Next still returns 1, as the failure is reported in a box. The page stays on the sale, so
    // the missing service can be told from a refusal by the text alone.
    EXPECT_EQ(sale("BHP.AX", Date(2023, 9, 2), 10, 35), 1);
    EXPECT_EQ(boxes.last().text,
              String(u"StartupWizard::onNext failed. Exception : StartupWizard::onNext - the refresh of the daily "
                     u"capital records is not available"));
    EXPECT_EQ(shown(), "Shares Sold");
}

// The list runs from the dividends straight to the interest: without a parcel there is nothing to
// sell. The first tick finishes the shares held at the start, so the first title expected is that
// of the purchases.
TEST_F(StartupWizardSteps, WithNoSharesTheSalesStepIsSkipped)
{
    started();
    for (const char* loop : {"Shares Purchased Since the Start Date", "Dividends Received Since the Start Date",
                             "Interest Received since Start Date", "Deposits Made Since Start Date",
                             "Withdrawals Made Since Start Date", "Completing Korvel Setup"}) {
        stepOn();
        EXPECT_EQ(shown(), loop);
        // The finish page ends the walk before the two checks below, which concern loop pages.
        if (wizard->onFinishPage()) break;
        // The step just finished stays behind.
        EXPECT_FALSE(wizard->backButton->isEnabled());
        // The check must be cleared for each new step; if it stayed ticked, the next press would
        // pass over that step without offering an entry.
        EXPECT_FALSE(wizard->loopPage->finishedCheck->getCheck());
    }
    EXPECT_EQ(wizard->nextButton->getText(), "Finish");
    EXPECT_EQ(cashEvents(growth), std::vector<std::string>{"1/7/2023 10000.00 4 Opening balance"});
    EXPECT_TRUE(parcels(growth).empty());
}

// One loop page and a few entry pages serve all the steps, so their texts must change with the
// step. The table follows the wizard's order, as stepTo() moves forward only.
TEST_F(StartupWizardSteps, EachStepShowsItsTextsOnTheLoopAndEntryPages)
{
    struct Texts
    {
        int step;
        const char* prompt;
        const char* check;
        const char* entry;
        const char* entryDescription;
    } steps[] = {
        {StartupWizard::Purchases,
         "Check this button when there are no more shares\nleft to enter that were bought after the portfolio\nstart "
         "date.",
         "Finished entering share purchases?", "Shares bought",
         "Specify the share code, date and buy price of a stock\nthat was purchased after the portfolio start date."},
        {StartupWizard::Dividends,
         "Check this button when there are no more dividends\nleft to enter that were received after the "
         "portfolio\nstart date.",
         "Finished entering dividends?", "Dividends Received",
         "Specify the share code, date and amount of the dividend received"},
        {StartupWizard::Sales, "Check this button when there are no more shares\nleft to sell.",
         "Finished entering share sales?", "Shares Sold",
         "Specify the share code, date and buy price of a stock\nheld at the portfolio start date."},
        {StartupWizard::Interest, "Check this button when there are no more interest\ncredits left to enter.",
         "Finished entering interest received?", "Interest Received",
         "Please enter the value of the interest received\nfor the date of the credit."},
        {StartupWizard::Deposits, "Check this button when there are no cash deposits\nleft to enter.",
         "Finished entering cash deposits?", "Deposit Made",
         "Please enter the value of the cash deposit\nmade for the date of the deposit."},
        {StartupWizard::Withdrawals, "Check this button when there are no cash withdrawals\nleft to enter.",
         "Finished entering cash withdrawals?", "Withdrawal Made",
         "Please enter the value of the cash withdrawal\nmade for the date of the debit."},
    };
    started();
    next();
    purchase("BHP.AX", start, 100, 30); // so the sales step is shown
    for (const Texts& t : steps) {
        SCOPED_TRACE(t.entry);
        stepTo(t.step);
        EXPECT_EQ(wizard->loopPage->promptLabel->getText(), t.prompt);
        EXPECT_EQ(wizard->loopPage->finishedCheck->getText(), t.check);
        ASSERT_EQ(next(), 1);
        EXPECT_EQ(shown(), t.entry);
        EXPECT_EQ(wizard->headerDescription->getText(), t.entryDescription);
        // Back from an untouched entry page returns to the loop page, where the next stepTo() has
        // to begin.
        back();
    }
}

// Back onto an entry page and Next again replaces what that page recorded.
struct ReplaceCase : NamedCase
{
    // A negative step stands for the starting cash page, which comes before the numbered steps.
    int step;
    // The entry to be replaced, then its replacement. Both get the running fixture, since the
    // table is built before a test object exists.
    std::function<void(StartupWizardSteps&)> first, second;
    std::vector<std::string> cashAfter; // after the opening balance (or in its place for the starting cash)
    std::vector<std::string> parcelsAfter; // with 100 BHP.AX held from the start in every step
};

// The fixture's helpers are public because the table's lambdas stand outside the class and call
// them through a reference.
class EntryReplaced : public StartupWizardSteps, public ::testing::WithParamInterface<ReplaceCase>
{
};

TEST_P(EntryReplaced, BackThenNextRecordsTheEntryOnce)
{
    const ReplaceCase& c = GetParam();
    // The starting cash is tested on its own page. The other rows first need a portfolio with
    // 10000 in cash and 100 BHP.AX, and then the entry page of their step.
    if (c.step < 0) {
        next();
        name("Growth");
    } else {
        started();
        next();
        purchase("BHP.AX", start, 100, 30);
        stepTo(c.step);
        ASSERT_EQ(next(), 1);
    }
    c.first(*this);
    // Shows that the first entry was taken; otherwise there would be nothing to replace.
    ASSERT_EQ(wizard->currentPage(), wizard->loopPage);
    // From the loop page, Back reopens the entry page just used, and the entry made there is to
    // give way to the next one.
    ASSERT_EQ(back(), 1);
    c.second(*this);
    ASSERT_EQ(wizard->currentPage(), wizard->loopPage);
    std::vector<std::string> cash = c.cashAfter;
    // The opening balance comes before the replaced entry in the records, so it goes in front of
    // the expected lines.
    if (c.step >= 0) cash.insert(cash.begin(), "1/7/2023 10000.00 4 Opening balance");
    EXPECT_EQ(cashEvents(growth), cash);
    EXPECT_EQ(parcels(growth), c.parcelsAfter);
    EXPECT_EQ(boxes.shown().size(), 0u) << boxes.last().text.toUTF8();
    // What reached the disk agrees.
    long long cents = 0;
    // Works out the balance from the expected lines themselves. "1/8/2023 419.95 2 BUY ..." gives
    // 41995 cents of type 2, a debit, so with the opening 1000000 the file must hold 958005. The
    // type is read as a single digit, and stod stops at the space after the value.
    for (const std::string& line : cash) {
        const size_t value = line.find(' ') + 1;
        const long long amount = std::llround(std::stod(line.substr(value)) * 100);
        const int type = line[line.find(' ', value) + 1] - '0';
        cents += type == 1 || type == 3 || type == 4 ? amount : -amount;
    }
    // The row that ends with a starting cash of 0 expects no lines, and the file is then left out
    // of the comparison.
    if (!cash.empty()) {
        EXPECT_EQ(cashOnDisk(growth), cents);
    }
}

// Each pair differs in amount or number, so an entry recorded twice, or left as it was first made,
// gives other lines than the ones expected. The last two members of a row are the cash lines and
// the parcels after the second entry.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryReplaced,
    ::testing::Values(
        ReplaceCase{{"StartingCash"},
                    -1,
                    [](StartupWizardSteps& t) { t.cashEntry(1000, start, "typo"); },
                    [](StartupWizardSteps& t) {
                        // Amount, day and description all change, so a part kept from the first
                        // entry would show.
                        t.cashEntry(2000, Date(2023, 7, 3), "Opening");
                    },
                    {"3/7/2023 2000.00 4 Opening"},
                    {}},
        ReplaceCase{{"StartingCashOfZeroAfterAll"},
                    -1,
                    [](StartupWizardSteps& t) { t.cashEntry(1000, start, "typo"); },
                    [](StartupWizardSteps& t) { t.cashEntry(0, start, ""); },
                    {},
                    {}},
        ReplaceCase{{"ShareHeldAtTheStart"},
                    StartupWizard::SharesHeld,
                    [](StartupWizardSteps& t) { t.purchase("NAB.AX", start, 10, 25); },
                    [](StartupWizardSteps& t) { t.purchase("NAB.AX", start, 12, 25); },
                    {},
                    {"BHP.AX 1/7/2023 100.00 30.0000 19.95", "NAB.AX 1/7/2023 12.00 25.0000 19.95"}},
        ReplaceCase{{"Purchase"},
                    StartupWizard::Purchases,
                    [](StartupWizardSteps& t) {
                        t.purchase("CBA.AX", Date(2023, 8, 1), 50, 80);
                    },
                    [](StartupWizardSteps& t) {
                        // Five shares must remain, neither the first 50 nor 55 together.
                        t.purchase("CBA.AX", Date(2023, 8, 1), 5, 80);
                    },
                    {"1/8/2023 419.95 2 BUY 5.00 of CBA.AX @ 80.0000"}, // 5 x 80 + 19.95
                    {"BHP.AX 1/7/2023 100.00 30.0000 19.95", "CBA.AX 1/8/2023 5.00 80.0000 19.95"}},
        ReplaceCase{{"Dividend"},
                    StartupWizard::Dividends,
                    [](StartupWizardSteps& t) {
                        t.dividend("BHP.AX", Date(2023, 9, 20), 100, 1.25);
                    },
                    [](StartupWizardSteps& t) {
                        // The credit is 100 x 0.25 = 25.00; the 125.00 of the first entry must be
                        // gone.
                        t.dividend("BHP.AX", Date(2023, 9, 20), 100, 0.25);
                    },
                    {"20/9/2023 25.00 1 DIVIDEND BHP.AX @ 0.250000 x 100.00"},
                    {"BHP.AX 1/7/2023 100.00 30.0000 19.95"}},
        ReplaceCase{{"Sale"},
                    StartupWizard::Sales,
                    [](StartupWizardSteps& t) {
                        // Sells the whole holding, so the second sale has shares to sell only if
                        // this one is undone first. 100 - 30 then leaves the 70 expected.
                        t.sale("BHP.AX", Date(2023, 10, 10), 100, 40);
                    },
                    [](StartupWizardSteps& t) {
                        t.sale("BHP.AX", Date(2023, 10, 10), 30, 40);
                    },
                    {"10/10/2023 1180.05 1 SELL 30.00 of BHP.AX @ 40.0000"}, // 30 x 40 - 19.95
                    {"BHP.AX 1/7/2023 70.00 30.0000 19.95"}},
        ReplaceCase{{"Withdrawal"},
                    StartupWizard::Withdrawals,
                    [](StartupWizardSteps& t) { t.cashEntry(200, start, "Holiday"); },
                    [](StartupWizardSteps& t) { t.cashEntry(250, start, "Holiday"); },
                    {"1/7/2023 250.00 5 Holiday"},
                    {"BHP.AX 1/7/2023 100.00 30.0000 19.95"}}),
    caseName);

// Going back from the starting cash removes the portfolio and its user, not just the page. If the
// old portfolio stayed, entering "Growth" again would be refused as a duplicate, and changing to
// "Income" would leave two behind.
TEST_F(StartupWizardSteps, BackToTheNameGivesUpItsPortfolioSoTheNameCanBeUsedOrChanged)
{
    next();
    name("Growth");
    const std::string capitalFile = wizard->user->capitalRecord().path().toUTF8();
    EXPECT_EQ(back(), 1);
    EXPECT_EQ(shown(), "Choose a portfolio name");
    EXPECT_EQ(portfolios->portfolioCount(), 0u);
    EXPECT_TRUE(users.empty());
    EXPECT_EQ(wizard->element, nullptr);

    name("Growth"); // the same name again is no duplicate
    EXPECT_TRUE(boxes.shown().empty());
    back();
    name("Income");
    // A starting cash above zero is saved at once, so the file now lists "Income" and the last
    // check can show that Cancel took it out again.
    cashEntry(500, start, "");
    ASSERT_EQ(portfolios->portfolioCount(), 1u);
    EXPECT_EQ(portfolios->portfolio(0)->name()->value(), String(u"Income"));
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users.begin()->first, String(u"Income"));

    EXPECT_EQ(cancel(), 1);
    EXPECT_EQ(portfolios->portfolioCount(), 0u);
    EXPECT_TRUE(users.empty());
    EXPECT_EQ(cashOnDisk(String(u"Income")), std::nullopt);
}

// The existing portfolio is added straight to the list, so it is not the wizard's own. It must
// block the name and also survive Cancel.
TEST_F(StartupWizardSteps, ANameAlreadyTakenBySomeOtherPortfolioIsRefused)
{
    portfolios->addPortfolio()->name()->setValue(growth);
    next();
    wizard->choosePage->nameField->setText("Growth");
    EXPECT_EQ(next(), 0);
    EXPECT_EQ(boxes.last().text, String(u"A portfolio with that name already exists."));
    EXPECT_EQ(portfolios->portfolioCount(), 1u);
    EXPECT_EQ(cancel(), 1);
    EXPECT_EQ(portfolios->portfolioCount(), 1u) << "only the wizard's own portfolio goes";
}

// An entry is all or nothing. The failing service leaves a credit of 125.00 behind, and the wizard
// has to take it back both in memory and in the file.
TEST_F(StartupWizardSteps, AnEntryThatFailsIsReportedAndLeavesThePortfolioAsItWas)
{
    started(0); // nothing saved before the failing entry
    next();
    purchase("BHP.AX", start, 100, 30);
    stepTo(StartupWizard::Dividends);
    next();
    // The bookkeeping fails half-way: its credit is written, then it throws.
    DialogServices::installed().receiveDividend = [](SharePortfolioUser& user, const String&, const Date& date,
                                                     double number, double rate, long, double, double, const String&,
                                                     double) {
        user.addCashCredit(date, number * rate, CashEventType::Credit, String(u"half"));
        throw Exception(String(u"SharePortfolioUser::receiveDividend - broken"));
    };
    // Read just before the failing entry; with a starting cash of 0 the list is empty.
    const std::vector<std::string> before = cashEvents(growth);
    EXPECT_EQ(dividend("BHP.AX", Date(2023, 9, 20), 100, 1.25), 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text,
              String(u"StartupWizard::onNext failed. Exception : SharePortfolioUser::receiveDividend - broken"));
    EXPECT_EQ(boxes.last().owner, wizard.get());
    // The user stays on the page and can correct the entry or go back.
    EXPECT_EQ(shown(), "Dividends Received");
    EXPECT_EQ(cashEvents(growth), before);
    // A cash of 0 differs from none here: the file must exist and list the portfolio. Had the half
    // entry been saved, it would read 12500.
    EXPECT_EQ(cashOnDisk(growth), 0) << "the records file was saved again without the half entry";
}

// Cancelling late has to undo three things: the portfolio in memory, its own daily records file,
// and its entry in the shared records file.
TEST_F(StartupWizardSteps, CancelTakesThePortfolioItsDailyRecordsFileAndItsPlaceInTheRecordsFile)
{
    started();
    next();
    purchase("BHP.AX", start, 100, 30);
    stepTo(StartupWizard::Sales);
    next();
    sale("BHP.AX", Date(2023, 9, 1), 40, 35);
    // Written as the window saves everything.
    wizard->user->capitalRecord().save();
    // Confirms that both files are really there first, or their later absence would prove nothing.
    // The daily records file takes its name from the portfolio.
    ASSERT_EQ(dataFiles(), (std::vector<std::string>{"GrowthCapRecord.xml", "Portfolios.xml"}));
    ASSERT_NE(cashOnDisk(growth), std::nullopt);
    EXPECT_EQ(cancel(), 1);
    EXPECT_EQ(portfolios->portfolioCount(), 0u);
    EXPECT_TRUE(users.empty());
    // The shared records file stays on disk and is merely rewritten without the portfolio.
    EXPECT_EQ(dataFiles(), std::vector<std::string>{"Portfolios.xml"});
    EXPECT_EQ(cashOnDisk(growth), std::nullopt);
}

// Entries are saved as they are recorded, so Finish has nothing left to write. It must keep the
// portfolio and its user, which Cancel would have removed.
TEST_F(StartupWizardSteps, FinishKeepsThePortfolioAndWritesNothingMore)
{
    started();
    stepTo(StartupWizard::Withdrawals);
    // Withdrawals are the last step, so ticking them off leads to the finish page.
    stepOn();
    ASSERT_TRUE(wizard->onFinishPage());
    const int savesBefore = saves;
    // Called with the selector the button would send, since Next has become Finish on this page.
    EXPECT_EQ(wizard->onFinish(wizard->nextButton, FXSEL(FX::SEL_COMMAND, Wizard::ID_FINISH), nullptr), 1);
    EXPECT_EQ(saves, savesBefore);
    EXPECT_EQ(portfolios->portfolioCount(), 1u);
    EXPECT_EQ(users.count(growth), 1u);
}

} // namespace
