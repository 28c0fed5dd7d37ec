/*
 * Drives the share sale form against a small portfolio whose holdings change from day to day. The
 * fixture records purchases, a sale and daily capital records, and supplies a fixed price in place
 * of a lookup. A table of cases then checks OK against what was held on the chosen day and what is
 * held now. The remaining tests cover the list of shares and the number and price proposed for the
 * chosen one, including what happens when no price can be had. Choosing a share fills in the form,
 * so a test has to choose first and type afterwards.
 */
#include "dialogs/entry/EntryTestSupport.h"
#include "dialogs/entry/SellSharesDialog.h"
#include "foundation/Exception.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/XMLDayCap.h"
#include "support/ListBoxClicks.h"
#include "support/NamedCase.h"
#include "support/RecordsBuilders.h"
#include "support/TimerAnsweredBoxes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A portfolio "Sales" whose days run up to today (T):
//   T-10  bought 1000 BHP.AX and 1,000,000 BIG.AX     T-4  bought 100 ANZ.AX
//   T-2   sold 600 BHP.AX, so 400 are held now
// with daily capital records from T-5 to T only.
class SaleEntry : public EntryDialogTest
{
protected:
    // Purchases come before the sale, which needs the shares to be held. 600 of the 1000 BHP.AX
    // are sold, which leaves the 400 that the tests expect to be proposed.
    void SetUp() override
    {
        EntryDialogTest::SetUp();
        sales = std::make_unique<TestPortfolio>(u"Sales");
        user = sales->user.get();
        user->addBuyEvent(String(u"BHP.AX"), daysFromToday(-10), 1000, 10, 20, String());
        user->addBuyEvent(String(u"BIG.AX"), daysFromToday(-10), 1000000, 1, 0, String());
        user->addBuyEvent(String(u"ANZ.AX"), daysFromToday(-4), 100, 20, 20, String());
        user->sellShares(String(u"BHP.AX"), daysFromToday(-2), 600, 11, 20, true, String());
        // The records repeat the events by hand: BHP.AX stands at 1000 up to T-3 and at 400 from
        // T-2, the day of the sale. ANZ.AX is missing on T-5, which gives a day that has a record
        // but no holding of that share.
        for (int day = -5; day <= 0; ++day) {
            XMLDayCap* record = user->capitalRecord().dayCapForCreate(daysFromToday(day));
            addShareValue(record, String(u"BHP.AX"), day < -2 ? 1000 : 400, 10);
            addShareValue(record, String(u"BIG.AX"), 1000000, 10);
            if (day >= -4) addShareValue(record, String(u"ANZ.AX"), 100, 10);
        }
        // Replaces the price lookup, so a proposed price of 12.5 can be told from the purchase
        // prices and from the value of 10 in the capital records.
        DialogServices::installed().sharePrice = [](SharePortfolioUser&, const String&) { return 12.5; };
    }
    void TearDown() override
    {
        // Drops the portfolio before the base class takes down what was set up ahead of it. The
        // user pointer is invalid from here on.
        sales.reset();
        EntryDialogTest::TearDown();
    }

    // TRUE makes the list notify its target as it would for a user's choice, and the form proposes
    // its values in response. A code that is not in the list changes nothing and raises no
    // failure.
    static void choose(SellSharesPanel& panel, const char* code)
    {
        for (FX::FXint i = 0; i < panel.codeList->getNumItems(); ++i)
            if (panel.codeList->getItemText(i) == code) panel.codeList->setCurrentItem(i, TRUE);
    }

    // No price can be had for ANZ.AX; every code looked up is noted.
    void pricesFailingForANZ()
    {
        DialogServices::installed().sharePrice = [this](SharePortfolioUser&, const String& code) -> double {
            // Noted before the throw, so a failed lookup appears in the list as well.
            lookedUp.push_back(code.toUTF8());
            if (code == String(u"ANZ.AX"))
                throw Exception(u"SharePortfolioUser::sharePriceFor - could not get price for " + code);
            return 12.5;
        };
    }

    static std::vector<std::string> listed(const SellSharesPanel& panel)
    {
        std::vector<std::string> codes;
        for (FX::FXint i = 0; i < panel.codeList->getNumItems(); ++i) codes.push_back(panel.codeList->getItemText(i).text());
        return codes;
    }

    std::unique_ptr<TestPortfolio> sales;
    // Borrowed from sales, which owns it.
    SharePortfolioUser* user = nullptr;
    std::vector<std::string> lookedUp;
};

const std::string noPriceForANZ = "error: Problem getting stock price Exception : "
                                  "SharePortfolioUser::sharePriceFor - could not get price for ANZ.AX";

// One row is one attempt at a sale. A null pointer leaves the field as the form filled it, which
// lets a row test the proposed holding and price themselves.
struct SaleCase : NamedCase
{
    const char* code;   // chosen from the list; null chooses nothing
    const char* number; // null keeps the holding proposed
    const char* price;  // null keeps the price proposed
    const char* brokerage;
    int day;            // from today; 0 keeps the date the form opened with
    bool viewDate;      // a view date of yesterday is set
    double storedBrokerage;
    std::vector<bool> answers;
    std::vector<std::string> boxes; // "{zero}" stands for the locale's currency text of 0
    bool accepted;
};

class SaleChecks : public SaleEntry, public ::testing::WithParamInterface<SaleCase>
{
};

const std::string notEnoughThen = "error: Not enough shares were held to sell this much on this date.";
const std::string zeroPrice = "question: Do you really want to record a sell price of {zero}?";
const std::string zeroSaleBrokerage = "question: Are you sure there was no brokerage charged\nfor this purchase?";
const std::string newSaleDefault = "question: Would you like to make this the default\nbrokerage rate?";
} // namespace

// The boxes are compared as a complete list, so a check that went on after a refusal would be
// noticed.
TEST_P(SaleChecks, RefuseAtTheFirstFailingCheckInOrder)
{
    const SaleCase& row = GetParam();
    storeBrokerage(row.storedBrokerage);
    if (row.viewDate) Date::setViewDate(daysFromToday(-1));
    for (bool answer : row.answers) boxes.answer(answer);
    // Built without a code, so that all held shares are listed and a row can also choose none.
    SellSharesDialog dialog(window, user, String());
    SellSharesPanel& panel = *dialog.panel;
    std::vector<ModalDriver::Step> calendar;
    if (row.day) calendar.push_back(pickOnCalendar(daysFromToday(row.day)));
    const bool accepted = okCloses(dialog, [&] {
        // Must come before the typing, because choosing a share proposes its holding and price and
        // would overwrite a number already entered.
        if (row.code) choose(panel, row.code);
        if (row.number) typeInto(panel.numberField, row.number);
        if (row.price) typeInto(panel.priceField, row.price);
        if (row.brokerage) typeInto(panel.brokerageField, row.brokerage);
        if (row.day) click(panel.dateButton);
    }, calendar);
    // The currency text for zero depends on the locale, so the placeholder is filled in only when
    // the lists are compared.
    EXPECT_EQ(shownBoxes(), withCurrency(row.boxes));
    EXPECT_EQ(accepted, row.accepted);
}

// Two limits apply to the number. On T-4 1000 BHP.AX were held, so 1000.0001 exceeds that day's
// holding, while 500 passes it but is more than the 400 still owned; 400 passes both. Amounts are
// compared in ten-thousandths, so 400.00004 equals the holding and 400.0001 does not. A million
// shares make 10,000,000,000 such units, more than 32 bits can count. T-7 has no capital record at
// all, whereas T-5 has one without ANZ.AX, and the messages differ.
INSTANTIATE_TEST_SUITE_P(
    SellSharesPanel, SaleChecks,
    ::testing::Values(
        SaleCase{{"NoShareChosen"}, nullptr, "10", "12", nullptr, 0, false, 19.95, {},
                 {"error: You must choose the share to sell"}, false},
        SaleCase{{"TomorrowEvenWithAViewDate"}, "BHP.AX", "0", "0", "0", 1, true, 19.95, {},
                 {"error: You can't specify a sell date in the future."}, false},
        SaleCase{{"BeforeTheFirstCapitalRecord"}, "BHP.AX", "100", nullptr, nullptr, -7, false, 19.95, {},
                 {"error: No capital record for the sell date. Please refesh the capital record"}, false},
        SaleCase{{"BeforeTheShareWasBought"}, "ANZ.AX", "50", nullptr, nullptr, -5, false, 19.95, {},
                 {"error: No shares were held to sell on this date."}, false},
        SaleCase{{"OneTenThousandthMoreThanHeldThatDay"}, "BHP.AX", "1000.0001", nullptr, nullptr, -4, false, 19.95,
                 {}, {notEnoughThen}, false},
        SaleCase{{"HeldThatDayButSoldSince"}, "BHP.AX", "500", nullptr, nullptr, -4, false, 19.95, {},
                 {"error: You can't sell more shares than you own"}, false},
        SaleCase{{"WhatIsStillHeldOfThatDay"}, "BHP.AX", "400", nullptr, nullptr, -4, false, 19.95, {}, {}, true},
        SaleCase{{"ExactlyTheHolding"}, "BHP.AX", nullptr, nullptr, nullptr, 0, false, 19.95, {}, {}, true},
        SaleCase{{"TheHoldingAndFourHundredThousandths"}, "BHP.AX", "400.00004", nullptr, nullptr, 0, false, 19.95,
                 {}, {}, true},
        SaleCase{{"TheHoldingAndOneTenThousandth"}, "BHP.AX", "400.0001", nullptr, nullptr, 0, false, 19.95, {},
                 {notEnoughThen}, false},
        SaleCase{{"FourHundredThousandthSharesAreNone"}, "BHP.AX", "0.00004", nullptr, nullptr, 0, false, 19.95, {},
                 {"error: You must select the number of shares sold"}, false},
        SaleCase{{"ANegativeNumber"}, "BHP.AX", "-5", nullptr, nullptr, 0, false, 19.95, {},
                 {"error: The number of shares can't be negative."}, false},
        // Counted in 64 bits: 2,000,000 is not within a holding of 1,000,000.
        SaleCase{{"TwiceAHoldingOfAMillion"}, "BIG.AX", "2000000", nullptr, nullptr, 0, false, 19.95, {},
                 {notEnoughThen}, false},
        SaleCase{{"AllOfAHoldingOfAMillion"}, "BIG.AX", nullptr, nullptr, nullptr, 0, false, 19.95, {}, {}, true},
        SaleCase{{"ZeroPriceDeclined"}, "BHP.AX", nullptr, "0", nullptr, 0, false, 19.95, {false}, {zeroPrice},
                 false},
        // 400 x -1 - 19.95 would be recorded as a credit of -419.95: money out for a sale.
        SaleCase{{"ANegativePrice"}, "BHP.AX", nullptr, "-1", nullptr, 0, false, 19.95, {},
                 {"error: The share price can't be negative."}, false},
        SaleCase{{"ZeroBrokerageDeclined"}, "BHP.AX", nullptr, nullptr, "0", 0, false, 19.95, {false},
                 {zeroSaleBrokerage}, false},
        SaleCase{{"ZeroPriceAndBrokerageWhenTheDefaultIsZero"}, "BHP.AX", nullptr, "0", "0", 0, false, 0.0,
                 {true, true}, {zeroPrice, zeroSaleBrokerage}, true},
        SaleCase{{"ZeroBrokerageThenOfferedAsDefault"}, "BHP.AX", nullptr, nullptr, "0", 0, false, 19.95,
                 {true, false}, {zeroSaleBrokerage, newSaleDefault}, true},
        SaleCase{{"ANegativeBrokerage"}, "BHP.AX", nullptr, nullptr, "-1", 0, false, 19.95, {},
                 {"error: The brokerage can't be negative."}, false}),
    caseName);

// The prompt is sorted along with the codes: "1" comes before "<" in byte order, and capitals come
// before small letters. It is therefore not the first item as soon as a code starts with a digit.
TEST_F(SaleEntry, TheShareListHoldsThePromptAndEveryCodeHeldInByteOrder)
{
    user->addBuyEvent(String(u"abc.AX"), daysFromToday(-10), 1, 1, 0, String());
    user->addBuyEvent(String(u"1AL.AX"), daysFromToday(-10), 1, 1, 0, String());
    SellSharesDialog dialog(window, user, String());
    EXPECT_EQ(dialog.getTitle(), "Sell shares");
    EXPECT_EQ(listed(*dialog.panel),
              (std::vector<std::string>{"1AL.AX", "<select held stock>", "ANZ.AX", "BHP.AX", "BIG.AX", "abc.AX"}));
    // Looks the current item up by its text, since the position of the prompt depends on the codes
    // held.
    EXPECT_EQ(dialog.panel->codeList->getItemText(dialog.panel->codeList->getCurrentItem()), "<select held stock>");
    EXPECT_EQ(dialog.panel->number, 0.0);

    // With nothing held the prompt is still there, so the list is not empty and has something to
    // show.
    TestPortfolio nothingHeld(u"Nothing held");
    SellSharesDialog none(window, nothingHeld.user.get(), String());
    EXPECT_EQ(listed(*none.panel), (std::vector<std::string>{"<select held stock>"}));
}

// When the share is given to the dialog, the list holds that share alone, without the prompt, and
// the proposal is made without a choice by the user.
TEST_F(SaleEntry, SellingAChosenShareProposesTheWholeHoldingAndItsPrice)
{
    storeBrokerage(19.95);
    SellSharesDialog dialog(window, user, String(u"BHP.AX"));
    SellSharesPanel& panel = *dialog.panel;
    EXPECT_EQ(listed(panel), (std::vector<std::string>{"BHP.AX"}));
    std::vector<std::string> shown;
    ASSERT_TRUE(okCloses(dialog, [&] {
        dialog.forceRefresh();
        for (FX::FXTextField* field : {panel.numberField, panel.priceField, panel.brokerageField, panel.dateField})
            shown.push_back(field->getText().text());
        typeIntoText(panel.commentText, "Took profits\nbefore the split");
    }));
    // 400 is what remains of the 1000 bought after the sale of 600, and 12.5 comes from the
    // fixture's price function.
    EXPECT_EQ(shown, (std::vector<std::string>{"400", "12.5", "19.95", Date::systemToday().toString(6).toUTF8()}));
    EXPECT_EQ(String(panel.code.text()), String(u"BHP.AX"));
    EXPECT_EQ(panel.date, Date::systemToday());
    EXPECT_EQ(panel.number, 400);
    EXPECT_EQ(panel.price, 12.5);
    EXPECT_EQ(String(panel.comment.text()), String(u"Took profits\nbefore the split"));
}

TEST_F(SaleEntry, APriceThatCannotBeHadIsShownAndTheHoldingIsStillProposed)
{
    // The return type is written out because a body that only throws would be deduced as returning
    // void, which does not fit a function that gives a price.
    DialogServices::installed().sharePrice = [](SharePortfolioUser&, const String& code) -> double {
        throw Exception(u"SharePortfolioUser::sharePriceFor - could not get price for " + code);
    };
    SellSharesDialog dialog(window, user, String(u"ANZ.AX"));
    // The box is already there before the dialog runs, because the proposal for a given share is
    // made while the form is being built.
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{"error: Problem getting stock price Exception : "
                                                      "SharePortfolioUser::sharePriceFor - could not get price for "
                                                      "ANZ.AX"}));
    // The holding does not depend on the price: all 100 shares are proposed, and the price stays
    // at 0.
    EXPECT_EQ(dialog.panel->number, 100);
    EXPECT_EQ(dialog.panel->price, 0.0);
    ModalDriver driver(app);
    // Queued before execute, which does not return until something closes the dialog.
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    EXPECT_EQ(dialog.execute(), 0u);
}

// After ANZ.AX, whose price cannot be had, the share proposed before it is
// proposed afresh when chosen again: its whole holding, not ANZ.AX's 100 nor
// the number typed for it before.
TEST_F(SaleEntry, AfterAFailedProposalTheShareChosenBeforeIsProposedAfresh)
{
    pricesFailingForANZ();
    SellSharesDialog dialog(window, user, String());
    SellSharesPanel& panel = *dialog.panel;
    std::vector<std::string> shown;
    okCloses(dialog, [&] {
        choose(panel, "BHP.AX");
        // A typed number that differs from the holding, so a proposal that was not repeated would
        // show as 7.
        typeInto(panel.numberField, "7");
        choose(panel, "ANZ.AX");
        // Returns to the share of the last proposal that succeeded. A form that remembered only
        // that one could take this for no change and leave the fields alone.
        choose(panel, "BHP.AX");
        dialog.forceRefresh();
        shown = {panel.numberField->getText().text(), panel.priceField->getText().text()};
    });
    // BHP.AX appears twice, so its price was looked up again and not kept from the first choice.
    EXPECT_EQ(lookedUp, (std::vector<std::string>{"BHP.AX", "ANZ.AX", "BHP.AX"}));
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{noPriceForANZ});
    EXPECT_EQ(shown, (std::vector<std::string>{"400", "12.5"}));
}

// The pointer passing over the open list chooses nothing: only the share
// clicked is looked up, and its failure told once, in a box answered in its
// own modal loop.
TEST_F(SaleEntry, OnlyTheShareTakenFromTheOpenListIsLookedUp)
{
    pricesFailingForANZ();
    // Lets the error box really open and answers it from a timer. The box then runs a modal loop
    // inside the dialog's own, as it does for a user.
    TimerAnsweredBoxes realBoxes(app);
    SellSharesDialog dialog(window, user, String());
    SellSharesPanel& panel = *dialog.panel;
    ModalDriver driver(app);
    // Opens the list, moves the pointer across its items and only then clicks one. Lookups made
    // while passing over BHP.AX or BIG.AX would appear in the list checked below.
    driver.then([&](FX::FXTopWindow& modal) {
        openBoxList(panel.codeList);
        sweepBoxList(panel.codeList);
        chooseInBoxList(panel.codeList, "ANZ.AX");
        ModalDriver::press(modal, "Cancel");
    });
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_EQ(lookedUp, std::vector<std::string>{"ANZ.AX"});
    // A single line shows that the failure was reported once, although the pointer passed over the
    // list before the click.
    EXPECT_EQ(realBoxes.lines(), std::vector<std::string>{noPriceForANZ});
}
