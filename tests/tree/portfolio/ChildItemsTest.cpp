// The items under a portfolio: "Shares Held" with its holding items,
// "Shares Sold", "Dividends Received" and "Cash Reserve", each with the
// portfolio's item played by a recorder.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "support/DialogTestSupport.h"
#include "dialogs/entry/GetFloatDialog.h"
#include "foundation/Settings.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/CountryFile.h"
#include "support/GuiApplication.h"
#include "support/RecordingPortfolioCommands.h"
#include "support/RecordsBuilders.h"
#include "tables/CashReserveTable.h"
#include "tables/DividendsTable.h"
#include "tables/SharesSoldTable.h"
#include "tree/portfolio/CashReserveTreeItem.h"
#include "tree/portfolio/DividendsTreeItem.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/SharesSoldTreeItem.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Counts from the system clock, not the view date, so a test that sets a view date in 2006 still
// gets a date that lies ahead of the real day. Adding to the Julian day number carries over month
// and year ends by itself.
Date daysFromToday(int days)
{
    return Date(Date::systemToday().julianDay() + days);
}

// Fixture for the items below a portfolio. A test first fills the records of the portfolio Main,
// then builds items from them with build, buildShown or buildFolder, and reads back labels,
// warning boxes or recorded commands.
class ChildItemsTest : public PortfolioTreeTest
{
protected:
    void SetUp() override
    {
        // The tree and addPortfolio come from the base fixture, so its SetUp has to run before the
        // next two lines use them.
        PortfolioTreeTest::SetUp();
        portfolio = addPortfolio(u"Main");
        // A plain item stands where the portfolio's own would. The children only need it as their
        // parent; what they ask of the portfolio goes to commands instead.
        portfolioStandIn = new InvestmentTreeItem(tree, nullptr, String(u"Main"), nullptr, nullptr);
    }

    // Builds an item without showing it. Layout and pending events are dealt with before the
    // return, so the caller sees the item after any work its construction queued.
    template <class Item>
    Item* build()
    {
        auto* item = new Item(tree, portfolioStandIn, &commands, &user(u"Main"));
        window->layout();
        processPendingEvents();
        return item;
    }
    // Built, then shown as a click on its label shows it: its table is built.
    template <class Item>
    Item* buildShown()
    {
        auto* item = build<Item>();
        // The click handler is called directly. The events it leaves behind are then processed, so
        // that labels and tables can be read at once.
        item->onLeftClick(0, 0);
        processPendingEvents();
        return item;
    }
    // The folder's constructor takes a fifth argument, so build cannot make it.
    SharesHeldTreeItem* buildFolder()
    {
        auto* folder = new SharesHeldTreeItem(tree, portfolioStandIn, &commands, &user(u"Main"), String());
        processPendingEvents();
        return folder;
    }

    // The menu entry of the item hands exactly that command to the portfolio.
    struct MenuCommand
    {
        TreeViewItem* item;
        const char* entry;
        // The whole line the recorder is expected to hold. For buying and selling it is the call,
        // a space and the share code, so "buyShares " with nothing after the space means no code
        // was passed.
        const char* command;
    };
    void expectMenuCommands(const std::vector<MenuCommand>& cases)
    {
        for (const MenuCommand& c : cases) {
            SCOPED_TRACE(c.entry);
            // Cleared for each case, so the comparison with a list of one line also proves that
            // the entry gave no second command and that nothing is left from the case before.
            commands.calls.clear();
            choose(c.item, c.entry);
            EXPECT_EQ(commands.calls, std::vector<std::string>{c.command});
        }
    }

    // The daily record of the day with its cash total.
    void dayCash(const Date& date, double cash)
    {
        // The amount is stored as text with two decimals. The cash item's total line shows this
        // stored figure, so a test that expects a cash total must write it here for the day in
        // question.
        user(u"Main").capitalRecord().dayCapForCreate(date)->cashTotal()->setValue(String::fromDouble(cash, 2));
    }

    // The records of Main. Items read them when built, refreshed or first shown, so the moment at
    // which a test adds a record matters.
    XMLSharePortfolio* portfolio = nullptr;
    InvestmentTreeItem* portfolioStandIn = nullptr;
    // Passed by address to each item built; calls gathers one line per command.
    RecordingPortfolioCommands commands;
};

// "Future" is measured from the real day. The sale of LATER lies after the view date of 1 June
// 2006 but is long past, so it gives no warning, and neither do the earlier dividend and deposit.
TEST_F(ChildItemsTest, EachItemWarnsOfItsRecordsWhoseDatesCannotBeRightWhateverTheViewDate)
{
    Date::setViewDate(day(1, 6, 2006));
    addDividend(portfolio, u"OLD", day(1, 3, 2006), 100, 0.1, 0);
    addDividend(portfolio, u"ABC", daysFromToday(1), 100, 0.1, 0);
    addCash(portfolio, day(1, 3, 2006), 50, CashEventType::Deposit, u"DEPOSIT earlier");
    addCash(portfolio, daysFromToday(1), 50, CashEventType::Deposit, u"DEPOSIT ahead");
    // Both dates are ahead but in the right order, bought tomorrow and sold the day after, so this
    // one sale gives two warnings and not a third about the order.
    addSale(portfolio, u"AHEAD", daysFromToday(1), daysFromToday(2), 10, 1, 2);
    // Both dates are past and only their order is wrong, 10 March before 1 March, which singles
    // out the third kind of warning.
    addSale(portfolio, u"BACK", day(10, 3, 2006), day(1, 3, 2006), 10, 1, 2);
    addSale(portfolio, u"LATER", day(1, 1, 2006), day(1, 7, 2006), 10, 1, 2); // after the view date only
    // The warnings come from building alone, with no click. The order of these three builds fixes
    // the order of the expected lines.
    build<DividendsTreeItem>();
    build<CashReserveTreeItem>();
    build<SharesSoldTreeItem>();
    const std::string end = "\nthat is in the future, and must be corrected.";
    EXPECT_EQ(boxes.lines(), (std::vector<std::string>{
                                 "warning: Portfolio Main has a dividend for \nABC" + end,
                                 "warning: Portfolio Main has a cash transaction\nDEPOSIT ahead" + end,
                                 "warning: Portfolio Main has a buy date for sold share\nAHEAD" + end,
                                 "warning: Portfolio Main has a sell date for sold share\nAHEAD" + end,
                                 "warning: Portfolio Main has a sell date for sold share\nBACK\nthat is before its "
                                 "buy date, and must be corrected.",
                             }));
    for (const auto& box : boxes.shown()) EXPECT_EQ(box.owner, tree);
}

TEST_F(ChildItemsTest, DividendTotalsShowTheFrankingCreditOnlyForAustralia)
{
    addDividend(portfolio, u"ABC", day(1, 3, 2006), 1000, 0.25, 100); // 250.00, credit 250 x 3 / 7 = 107.14
    addDividend(portfolio, u"DEF", day(2, 3, 2006), 400, 0.5, 50);    // 200.00, credit 100 x 3 / 7 = 42.86
    const struct
    {
        const char* country;
        std::vector<std::string> totals;
    } cases[] = {
        {"Australia", {"Totals:", money(450), money(150)}},
        {"United Kingdom", {"Totals:", money(450)}},
        {"United States", {"Totals:", money(450)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        useCountry(c.country);
        // A new item is built for each country and removed at the end of the round, so a round
        // reads only labels made under its own country.
        auto* item = buildShown<DividendsTreeItem>();
        // Two steps up from the amount's label is the frame that holds the whole line of totals,
        // its caption included.
        EXPECT_EQ(labelTexts(item->valueTotal()->getParent()->getParent()), c.totals);
        // Totalling again must start from zero: the value stays 450 and does not become 900.
        item->tableChanged(false);
        EXPECT_EQ(text(item->valueTotal()), money(450));
        // Without a credit column there is no label at all and the accessor gives null. Only
        // Australia's list has three texts.
        EXPECT_EQ(item->frankingCreditTotal() != nullptr, c.totals.size() == 3);
        tree->removeItem(item);
    }
}

// A total under a column is the sum of the amounts shown above it. Dividends:
// 200 x 0.25 fully franked in cash (credit 21.43) and 150 x 0.46 half franked,
// reinvested (credit 14.79): 36.22, never the 36.21 of the unrounded credits.
// Sales: three bought and sold at a third of a dollar each show 0.33 of cost
// and of proceeds, and total 0.99.
TEST_F(ChildItemsTest, EachTotalIsTheSumOfTheAmountsItsColumnShows)
{
    useCountry("Australia");
    addDividend(portfolio, u"ABC", day(1, 3, 2006), 200, 0.25, 100);
    // 150 x 0.46 is 69.00, of which half, 34.50, is franked: 34.50 x 3 / 7 = 14.786, shown as
    // 14.79. With the 50.00 of ABC the value column totals 119.
    XMLDividendEvent* reinvested = addDividend(portfolio, u"DEF", day(2, 3, 2006), 150, 0.46, 50);
    // 30 shares at 2.30 come to 69.00, the whole of the dividend, so nothing of it is left over as
    // cash.
    reinvested->drpShares()->setValue(String(u"30.0000"));
    reinvested->drpRate()->setValue(String(u"2.3000"));
    // One share each on 1, 2 and 3 March. Adding the exact amounts would give 0.9999 and show
    // 1.00, while the three amounts of 0.33 in the column give 0.99.
    for (int sale = 1; sale <= 3; ++sale)
        addSale(portfolio, u"GHI", day(1, 2, 2006), day(sale, 3, 2006), 1, 0.3333, 0.3333);
    auto* dividends = buildShown<DividendsTreeItem>();
    auto* sales = buildShown<SharesSoldTreeItem>();
    const struct
    {
        const char* table;
        std::vector<std::string> shown;
        std::vector<std::string> totals;
    } cases[] = {
        {"dividends", labelTexts(dividends->valueTotal()->getParent()->getParent()),
         {"Totals:", money(119), money(36.22)}},
        {"sales", labelTexts(sales->totalsFrame()), {"Totals:", money(0), money(0), money(0), money(0.99), money(0.99)}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.shown, c.totals) << c.table;
    dividends->tableChanged(false);
    EXPECT_EQ(text(dividends->frankingCreditTotal()), money(36.22)) << "a price's refill adds alike";
}

TEST_F(ChildItemsTest, TotalsFollowTheColumnChoiceAtTheNextRebuild)
{
    addDividend(portfolio, u"ABC", day(1, 3, 2006), 1000, 0.25, 0);
    addSale(portfolio, u"ABC", day(1, 2, 2006), day(1, 3, 2006), 100, 2, 3); // cost 200, proceeds 300, profit 100
    auto* dividends = buildShown<DividendsTreeItem>();
    auto* sales = buildShown<SharesSoldTreeItem>();
    // Both items are already shown once. After these two clicks sales is the last one shown, so
    // the refresh of dividends further down works on an item that has its table but is not the one
    // in view.
    dividends->onLeftClick(0, 0);
    sales->onLeftClick(0, 0);
    // The two amounts of 100 are told apart by the next check: hiding Net Profit leaves 100, 0,
    // 300, 200, so it is the third amount that goes.
    EXPECT_EQ(labelTexts(sales->totalsFrame()),
              (std::vector<std::string>{"Totals:", money(100), money(0), money(100), money(300), money(200)}));

    Settings settings = Settings::application();
    // Writing 0 hides a column and 1 shows it. The choice takes effect only through the refresh
    // calls that follow.
    settings.write(Settings::visibleColumn(String(u"Dividends Table"), String(u"Value"), true), 0u);
    settings.write(Settings::visibleColumn(String(u"Shares Sold Table"), String(u"Net Profit"), true), 0u);
    dividends->refresh();
    sales->refresh();
    // The label of a hidden column's total does not exist, so code that uses valueTotal has to
    // allow for null.
    EXPECT_EQ(dividends->valueTotal(), nullptr);
    EXPECT_EQ(labelTexts(sales->totalsFrame()),
              (std::vector<std::string>{"Totals:", money(100), money(0), money(300), money(200)}));

    settings.write(Settings::visibleColumn(String(u"Shares Sold Table"), String(u"Net Profit"), true), 1u);
    sales->refresh();
    // The caption and five amounts: the column is back.
    EXPECT_EQ(labelTexts(sales->totalsFrame()).size(), 6u);
}

TEST_F(ChildItemsTest, ANewPortfolioShowsTotalsAndLinesOfZero)
{
    auto* dividends = buildShown<DividendsTreeItem>();
    auto* cash = buildShown<CashReserveTreeItem>();
    auto* sales = buildShown<SharesSoldTreeItem>();
    EXPECT_EQ(text(dividends->valueTotal()), money(0));
    // The runs of spaces bring this caption and the next to the same length, and they are part of
    // the text compared.
    EXPECT_EQ(text(cash->cashTotalLabel()), "Total available cash reserve:    " + money(0));
    EXPECT_EQ(text(cash->interestLabel()), "Total interest this FY:          " + money(0));
    EXPECT_EQ(labelTexts(sales->totalsFrame()),
              (std::vector<std::string>{"Totals:", money(0), money(0), money(0), money(0), money(0)}));
    // Having no records is not an error, so no box may appear.
    EXPECT_TRUE(boxes.shown().empty());
}

// The financial year starts on 1 July; interest dated after the view date
// within its year counts, interest of the next year does not.
TEST_F(ChildItemsTest, TheInterestLineSumsTheFinancialYearThatHoldsTheViewDate)
{
    useCountry("Australia");
    const struct
    {
        Date date;
        // Each amount is twice the one before, so every choice of them has a sum of its own and a
        // wrong total tells which dates were counted. 30 June and 1 July stand on either side of
        // the year's boundary.
        double value;
    } interest[] = {
        {day(30, 6, 2006), 10}, {day(1, 7, 2006), 20}, {day(15, 3, 2007), 40},
        {day(1, 5, 2007), 80},  {day(1, 7, 2007), 160}, {day(30, 6, 2008), 320},
    };
    for (const auto& i : interest) addCash(portfolio, i.date, i.value, CashEventType::Interest, u"INTEREST ");
    // Lies within the year 2006/07 but is no interest, so the 140 expected there must not become
    // 1140.
    addCash(portfolio, day(2, 7, 2006), 1000, CashEventType::Deposit, u"DEPOSIT ");
    const struct
    {
        Date viewDate;
        double expected;
    } cases[] = {
        {day(30, 6, 2006), 10},  // the year 1/7/2005 to 30/6/2006
        {day(1, 7, 2006), 140},  // 20 + 40 + 80, the last two after the view date
        {day(15, 3, 2007), 140},
        {day(30, 6, 2007), 140},
        {day(1, 7, 2007), 480},  // 160 + 320
    };
    // Built once and refreshed for each view date, so the sum must be worked out anew each time
    // and not kept from the last year.
    auto* item = buildShown<CashReserveTreeItem>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewDate.toString(0).toUTF8());
        Date::setViewDate(c.viewDate);
        // The cash total is taken from the daily record of the view date, not added up from the
        // events: 1234.50 matches no sum of the amounts above.
        dayCash(c.viewDate, 1234.5);
        item->refresh();
        EXPECT_EQ(text(item->interestLabel()), "Total interest this FY:          " + money(c.expected));
        EXPECT_EQ(text(item->cashTotalLabel()), "Total available cash reserve:    " + money(1234.5));
    }
}

TEST_F(ChildItemsTest, AnAccountFeeIsADebitOfItsOwnAndEveryViewIsRefreshed)
{
    int reloads = 0;
    // Stands in for the reload of the capital records. It counts its calls and works out the cash
    // from the events, so a fee shows in the total only if it was stored before the reload. It
    // refers to reloads, a local of this test.
    CapitalRecordsRefresh::install([&](SharePortfolioUser& refreshed) {
        ++reloads;
        double cash = 0;
        const XMLCashReserve* reserve = refreshed.portfolio()->cashReserve();
        for (unsigned i = 0; i < reserve->cashEventCount(); ++i) {
            const XMLCashEvent* event = reserve->cashEvent(i);
            const double value = event->subElement(u"Value", 0)->doubleValue();
            // Amounts are stored without a sign; the kind of event decides it. The deposit and the
            // fee give 100 - 12.50 = 87.50.
            cash += event->isCredit() ? value : -value;
        }
        dayCash(Date(), cash);
    });
    addCash(portfolio, day(1, 3, 2006), 100, CashEventType::Deposit, u"DEPOSIT ");
    auto* cash = buildShown<CashReserveTreeItem>();
    // The sales item is shown as well, so that it has a table to reload when the fee is paid. That
    // makes the second of the two reloads expected below.
    build<SharesSoldTreeItem>()->onLeftClick(0, 0);
    EXPECT_EQ(text(cash->cashTotalLabel()), "Total available cash reserve:    " + money(100));
    EXPECT_EQ(menuEntries(cash), (std::vector<std::string>{"Deposit cash...", "Withdraw cash...",
                                                            "Receive Interest...", "Pay account fee..."}));

    // Showing the items has already run the reload, so only differences from here on count.
    const int reloadsBefore = reloads;
    const int savesBefore = window->saveCalls;
    // Cancelling must leave no trace: still one cash event, and no reload.
    choose(cash, "Pay account fee...", {[](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); }});
    EXPECT_EQ(cashTexts(portfolio).size(), 1u);
    EXPECT_EQ(reloads, reloadsBefore);

    choose(cash, "Pay account fee...", {[](FX::FXTopWindow& modal) {
               // The cast to a reference throws if some other dialog has opened, so the test
               // cannot go on typing into the wrong one.
               auto& dialog = dynamic_cast<GetFloatDialog&>(modal);
               EXPECT_EQ(std::string(dialog.getTitle().text()), "Pay account fee");
               typeInto(dialog.panel->amountField, "12.5");
               typeInto(dialog.panel->descriptionField, "monthly");
               ModalDriver::press(modal, "OK");
           }});
    // The fee is a record of its own beside the untouched deposit. It has kind 2 against the
    // deposit's 4, a positive amount, and "Account fee " put before the typed description.
    EXPECT_EQ(recordsFileLines(), (std::vector<std::string>{"portfolio|Main", "cash|1/3/2006|100.00|4|DEPOSIT ",
                                                             "cash|" + Date().toString(0).toUTF8() +
                                                                 "|12.50|2|Account fee monthly"}));
    EXPECT_EQ(text(cash->cashTotalLabel()), "Total available cash reserve:    " + money(87.5));
    EXPECT_EQ(reloads, reloadsBefore + 2) << "the cash table and the sales table are reloaded";
    EXPECT_EQ(window->saveCalls, savesBefore + 1);
    // Unlike the other three entries of this menu, the fee is handled by the cash item itself and
    // the portfolio is not asked.
    EXPECT_TRUE(commands.calls.empty());
}

TEST_F(ChildItemsTest, TheMenusHandTheirCommandsToThePortfolio)
{
    // Built but not clicked: the menus have to work before an item's table exists.
    auto* dividends = build<DividendsTreeItem>();
    auto* cash = build<CashReserveTreeItem>();
    EXPECT_EQ(menuEntries(dividends), std::vector<std::string>{"Receive a dividend..."});
    expectMenuCommands({
        {dividends, "Receive a dividend...", "onReceiveDividends"},
        {cash, "Deposit cash...", "onDepositCash"},
        {cash, "Withdraw cash...", "onWithdrawCash"},
        {cash, "Receive Interest...", "onReceiveInterest"},
    });
    // The answer 1 marks the click as handled. A broken item answers 0 to the same click, as the
    // next test shows.
    EXPECT_EQ(build<SharesSoldTreeItem>()->onRightClick(200, 200), 1) << "no menu, and the click is handled";
}

// Shown, the broken item's header stands beside its highlight, and it warns.
TEST_F(ChildItemsTest, AnItemWhoseRecordsCannotBeReadStaysInTheTreeBrokenShowsItsHeaderAloneAndWarns)
{
    const std::string broken = "warning: This portfolio has suffered an error. Please restart Korvel.";
    // Each record is added with good dates and then has one replaced by text that is no date, so
    // each of the three items meets exactly one record it cannot read.
    addDividend(portfolio, u"ABC", day(1, 3, 2006), 100, 0.1, 0)->receiveDate()->setValue(u"no date");
    addCash(portfolio, day(1, 3, 2006), 1, CashEventType::Deposit, u"DEPOSIT ")->date()->setValue(u"not a date");
    addSale(portfolio, u"ABC", day(1, 2, 2006), day(1, 3, 2006), 1, 1, 1)->sellDate()->setValue(u"sold");
    // Building must neither throw nor open a box, although the records are already unreadable
    // here.
    const std::vector<InvestmentTreeItem*> items{build<DividendsTreeItem>(), build<CashReserveTreeItem>(),
                                                 build<SharesSoldTreeItem>()};
    EXPECT_TRUE(boxes.shown().empty()) << "the start-up's check reports it";
    for (InvestmentTreeItem* item : items) {
        SCOPED_TRACE(item->getText().text());
        boxes.clear();
        EXPECT_FALSE(item->isOk());
        // An assertion that ends the test, because the lines below use the panel.
        ASSERT_NE(item->panel(), nullptr);
        EXPECT_EQ(item->panel()->numChildren(), 1) << "the header strip alone";
        EXPECT_EQ(item->getParent(), portfolioStandIn);
        // The refresh, the right click and the left click each give one warning, which makes the
        // three expected at the end of the round.
        item->refresh();
        EXPECT_EQ(item->onRightClick(200, 200), 0);
        EXPECT_EQ(item->onLeftClick(0, 0), 1);
        EXPECT_EQ(shownPanel(), item->panel());
        EXPECT_EQ(item->panel()->numChildren(), 1) << "nothing is built on a broken item";
        EXPECT_EQ(boxes.lines(), (std::vector<std::string>{broken, broken, broken}));
    }
}

TEST_F(ChildItemsTest, HoldingItemsStandInCodeOrderExceptWhileAViewDateIsSet)
{
    // Added out of order. The expected list compares character codes, so capitals come before
    // small letters and "abd" stands after "XYZ".
    for (const char16_t* code : {u"XYZ", u"ABC", u"abd", u"R&D"}) addParcel(portfolio, code, day(1, 3, 2006), 10, 1, 0);
    auto* folder = buildFolder();
    EXPECT_EQ(folder->getText(), "Shares Held");
    EXPECT_EQ(childLabels(folder), (std::vector<std::string>{"ABC Purchases", "R&D Purchases", "XYZ Purchases",
                                                              "abd Purchases"}));
    Date::setViewDate(day(1, 6, 2006));
    // Setting the view date alone is not what is tested: the list is made anew by rebuildChildren,
    // which leaves it empty while the date is set and fills it again once it is reset.
    folder->rebuildChildren();
    EXPECT_TRUE(childLabels(folder).empty());
    Date::resetViewDate();
    folder->rebuildChildren();
    EXPECT_EQ(childLabels(folder).size(), 4u);
}

TEST_F(ChildItemsTest, HoldingMenusBuyAndSellThroughThePortfolioWithTheirCode)
{
    // FOX reads an ampersand in menu and label texts as the mark of a hot key, so R&D checks that
    // such a code reaches the entry and the command whole.
    for (const char16_t* code : {u"ABC", u"R&D"}) addParcel(portfolio, code, day(1, 3, 2006), 10, 1, 0);
    auto* folder = buildFolder();
    EXPECT_EQ(menuEntries(folder), (std::vector<std::string>{"Buy shares...", "Sell shares..."}));
    EXPECT_EQ(menuEntries(child(folder, "R&D Purchases")),
              (std::vector<std::string>{"Buy more R&D...", "Sell some R&D..."}));
    expectMenuCommands({
        {folder, "Buy shares...", "buyShares "},
        {folder, "Sell shares...", "sellShares "},
        {child(folder, "ABC Purchases"), "Buy more ABC...", "buyShares ABC"},
        {child(folder, "R&D Purchases"), "Sell some R&D...", "sellShares R&D"},
    });
    // Called as FOX calls its message handlers, but with no sender and no data; both must cope
    // with that and answer 0.
    EXPECT_EQ(folder->onAddShares(nullptr, 0, nullptr), 0);
    EXPECT_EQ(folder->onRemoveShares(nullptr, 0, nullptr), 0);
}

} // namespace

namespace {

// Depth-first search that gives the first table found, the window itself included, or null if
// there is none. A null window is allowed, so an item's panel can be passed without a check.
FX::FXTable* tableUnder(FX::FXWindow* window)
{
    if (!window) return nullptr;
    if (auto* table = dynamic_cast<FX::FXTable*>(window)) return table;
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext())
        if (FX::FXTable* table = tableUnder(child)) return table;
    return nullptr;
}

} // namespace

// A long history's record tables are many thousand rows: each is built when
// its item is first shown, from the records as they are then, and until then
// a refresh of the tree leaves it unbuilt.
TEST_F(ChildItemsTest, RecordTablesAreBuiltWhenTheirItemIsFirstShownFromTheRecordsOfThatMoment)
{
    addParcel(portfolio, u"ABC", day(1, 2, 2006), 10, 1, 0);
    addDividend(portfolio, u"ABC", day(1, 3, 2006), 100, 0.1, 0);
    addCash(portfolio, day(1, 3, 2006), 50, CashEventType::Deposit, u"DEPOSIT first");
    addSale(portfolio, u"DEF", day(1, 2, 2006), day(1, 3, 2006), 10, 1, 2);
    auto* folder = buildFolder();
    // The cast is not checked at run time; it relies on the folder's children being investment
    // items.
    auto* holding = static_cast<InvestmentTreeItem*>(child(folder, "ABC Purchases"));
    const std::vector<InvestmentTreeItem*> items{folder, holding, build<DividendsTreeItem>(),
                                                 build<CashReserveTreeItem>(), build<SharesSoldTreeItem>()};
    for (InvestmentTreeItem* item : items) {
        // Refreshing an item that was not yet shown must keep its content pending and not build
        // the table early.
        item->refresh();
        EXPECT_TRUE(item->hasPendingContent());
        EXPECT_EQ(tableUnder(item->panel()), nullptr);
    }

    // These come after the items were built and no refresh follows, so they can appear only if the
    // table reads the records at the click.
    addDividend(portfolio, u"ABC", day(2, 3, 2006), 100, 0.1, 0);
    addCash(portfolio, day(2, 3, 2006), 20, CashEventType::Deposit, u"DEPOSIT second");
    addSale(portfolio, u"DEF", day(1, 2, 2006), day(2, 3, 2006), 5, 1, 2);
    for (InvestmentTreeItem* item : items) {
        SCOPED_TRACE(item->getText().text());
        EXPECT_EQ(item->onLeftClick(0, 0), 1);
        processPendingEvents();
        EXPECT_FALSE(item->hasPendingContent());
        EXPECT_EQ(shownPanel(), item->panel());
        const FX::FXTable* table = tableUnder(item->panel());
        ASSERT_NE(table, nullptr);
        // Holdings need the day's prices to be listed; their rows are the
        // holdings items' own tests.
        if (item != folder && item != holding) {
            // One record from before the items were built and one added since. A table filled from
            // the earlier state would have a single row.
            EXPECT_EQ(table->getNumRows(), 2);
        }
        EXPECT_TRUE(table->shown());
    }
    EXPECT_TRUE(boxes.shown().empty());
}
