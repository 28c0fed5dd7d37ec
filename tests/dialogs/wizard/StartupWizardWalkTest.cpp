#include "dialogs/entry/BuySharesPanel.h"
#include "dialogs/entry/GetFloatPanel.h"
#include "dialogs/entry/ReceiveDividendsPanel.h"
#include "dialogs/entry/SellSharesPanel.h"
#include "dialogs/wizard/ChoosePortfolioPanel.h"
#include "dialogs/wizard/LoopControlPanel.h"
#include "dialogs/wizard/StartupWizardSupport.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String growthPortfolio(u"Growth");

FX::FXTextField* textFieldOf(FX::FXComboBox* combo)
{
    for (FX::FXWindow* child = combo->getFirst(); child; child = child->getNext())
        if (auto* field = dynamic_cast<FX::FXTextField*>(child)) return field;
    return nullptr;
}

// A user at the keyboard and mouse: fields are clicked and typed into, days
// picked on the calendar, buttons clicked, all through the X server.
class User
{
public:
    User(StartupWizard& wizard, ModalDriver& driver, RecordingMessageBoxes& boxes)
        : wizard(wizard), driver(driver), boxes(boxes)
    {
    }

    // Replaces the field's text, as a click, Ctrl+A and typing do.
    void fill(FX::FXTextField* field, const std::string& text)
    {
        sendClick(field);
        sendKey(field, XK_a, ControlMask);
        typeText(field, text);
        EXPECT_EQ(field->getText().text(), text);
    }

    void pickDay(FX::FXButton* dateButton, const Date& day)
    {
        driver.then(pickOnCalendar(day));
        sendClick(dateButton);
        EXPECT_EQ(driver.remainingSteps(), 0u) << "the calendar did not open";
    }

    // Moves through the list with the arrow keys until the code shows.
    void choose(FX::FXListBox* list, const char* code)
    {
        list->setFocus();
        for (int i = 0; i < list->getNumItems() && list->getItemText(list->getCurrentItem()) != code; ++i)
            sendKey(list, XK_Down);
        EXPECT_EQ(list->getItemText(list->getCurrentItem()), code);
    }

    void next() { sendClick(wizard.nextButton); }
    void tickAndNext()
    {
        sendClick(wizard.loopPage->finishedCheck);
        EXPECT_TRUE(wizard.loopPage->finishedCheck->getCheck());
        next();
    }
    // The answer the next question gets.
    void answer(bool yes) { boxes.answer(yes); }

    StartupWizard& wizard;
    ModalDriver& driver;
    RecordingMessageBoxes& boxes;
};

// One page of the walk: what the user does there, ending with Next; the page
// shown then; and the portfolio's cash in "Portfolios.xml" afterwards, in
// cents (none: the file does not list the portfolio).
struct Stop
{
    const char* where;
    std::function<void(User&)> act;
    const char* pageAfter;
    std::optional<long long> cashOnDisk;
};

// From an empty data folder to a first portfolio "Growth" started on 1 July
// 2023, the view date 30 June 2024. Brokerage is the stored default, 19.95.
const std::vector<Stop>& walk()
{
    static const std::vector<Stop> stops{
        {"intro", [](User& u) { u.next(); }, "Choose a portfolio name", std::nullopt},
        {"name",
         [](User& u) {
             u.fill(u.wizard.choosePage->nameField, "Growth");
             u.next();
         },
         "Starting Cash", std::nullopt}, // made, but nothing has saved it yet
        {"starting cash",
         [](User& u) {
             u.fill(u.wizard.cashPage->amountField, "10000");
             u.fill(u.wizard.cashPage->descriptionField, "Opening balance");
             u.pickDay(u.wizard.cashPage->dateButton, Date(2023, 7, 1));
             u.next();
         },
         "Held Shares at Start Date", 1000000}, // 10000.00
        {"held shares", [](User& u) { u.next(); }, "Shares Already Held", 1000000},
        {"share held at the start",
         [](User& u) {
             u.fill(u.wizard.buyPage->codeField, "BHP.AX");
             u.fill(u.wizard.buyPage->numberField, "100");
             u.fill(u.wizard.buyPage->priceField, "30");
             u.pickDay(u.wizard.buyPage->dateButton, Date(2023, 3, 3)); // held since the start date instead
             u.answer(true);                                            // a code typed without a search
             u.next();
         },
         "Held Shares at Start Date", 1000000}, // no cash moves
        {"held shares done", [](User& u) { u.tickAndNext(); }, "Shares Purchased Since the Start Date", 1000000},
        {"purchases", [](User& u) { u.next(); }, "Shares bought", 1000000},
        {"purchase",
         [](User& u) {
             u.fill(u.wizard.buyPage->codeField, "CBA.AX");
             u.fill(u.wizard.buyPage->numberField, "50");
             u.fill(u.wizard.buyPage->priceField, "80");
             u.pickDay(u.wizard.buyPage->dateButton, Date(2023, 8, 1));
             u.answer(true);
             u.next();
         },
         "Shares Purchased Since the Start Date", 598005}, // 10000 - (50 x 80 + 19.95) = 5980.05
        {"purchases again", [](User& u) { u.next(); }, "Shares bought", 598005},
        {"purchase before the start",
         [](User& u) {
             u.fill(u.wizard.buyPage->codeField, "NAB.AX");
             u.fill(u.wizard.buyPage->numberField, "10");
             u.fill(u.wizard.buyPage->priceField, "25");
             u.pickDay(u.wizard.buyPage->dateButton, Date(2023, 6, 30));
             u.answer(true);
             u.answer(false); // not re-entered: starting stock
             u.next();
         },
         "Shares Purchased Since the Start Date", 598005}, // at the start date, without cash
        {"purchases done", [](User& u) { u.tickAndNext(); }, "Dividends Received Since the Start Date", 598005},
        {"dividends", [](User& u) { u.next(); }, "Dividends Received", 598005},
        {"dividend",
         [](User& u) {
             u.fill(textFieldOf(u.wizard.dividendPage->codeCombo), "BHP.AX"); // proposes the 100 held
             u.fill(u.wizard.dividendPage->rateField, "1.25");
             u.pickDay(u.wizard.dividendPage->dateButton, Date(2023, 9, 20));
             u.next();
         },
         "Dividends Received Since the Start Date", 610505}, // + 100 x 1.25 = 6105.05
        {"dividends done", [](User& u) { u.tickAndNext(); }, "Shares Sold Since Start Date", 610505},
        {"sales", [](User& u) { u.next(); }, "Shares Sold", 610505},
        {"sale",
         [](User& u) {
             u.choose(u.wizard.sellPage->codeList, "CBA.AX"); // proposes all 50 at 90
             u.fill(u.wizard.sellPage->numberField, "20");
             u.pickDay(u.wizard.sellPage->dateButton, Date(2023, 10, 10));
             u.next();
         },
         "Shares Sold Since Start Date", 788510}, // + 20 x 90 - 19.95 = 7885.10
        {"sales done", [](User& u) { u.tickAndNext(); }, "Interest Received since Start Date", 788510},
        {"interest", [](User& u) { u.next(); }, "Interest Received", 788510},
        {"interest credit",
         [](User& u) {
             u.fill(u.wizard.cashPage->amountField, "12.34");
             u.fill(u.wizard.cashPage->descriptionField, "Bank interest");
             u.pickDay(u.wizard.cashPage->dateButton, Date(2023, 12, 31));
             u.next();
         },
         "Interest Received since Start Date", 789744}, // + 12.34 = 7897.44
        {"interest done", [](User& u) { u.tickAndNext(); }, "Deposits Made Since Start Date", 789744},
        {"deposits", [](User& u) { u.next(); }, "Deposit Made", 789744},
        {"deposit",
         [](User& u) {
             u.fill(u.wizard.cashPage->amountField, "500");
             u.fill(u.wizard.cashPage->descriptionField, "Top up");
             u.pickDay(u.wizard.cashPage->dateButton, Date(2024, 1, 15));
             u.next();
         },
         "Deposits Made Since Start Date", 839744}, // + 500 = 8397.44
        {"deposits done", [](User& u) { u.tickAndNext(); }, "Withdrawals Made Since Start Date", 839744},
        {"withdrawals", [](User& u) { u.next(); }, "Withdrawal Made", 839744},
        {"withdrawal",
         [](User& u) {
             u.fill(u.wizard.cashPage->amountField, "200");
             u.fill(u.wizard.cashPage->descriptionField, "Holiday");
             u.pickDay(u.wizard.cashPage->dateButton, Date(2024, 2, 1));
             u.next();
         },
         "Withdrawals Made Since Start Date", 819744}, // - 200 = 8197.44
        {"withdrawals done", [](User& u) { u.tickAndNext(); }, "Completing Korvel Setup", 819744},
    };
    return stops;
}

// The title the wizard shows: the header's on a page, the intro face's otherwise.
std::string shownTitle(const StartupWizard& wizard)
{
    const FX::FXLabel* title = wizard.mainSwitcher->getCurrent() == 1 ? wizard.headerTitle : wizard.introTitle;
    return title->getText().text();
}

// How many stops of the walk lead through the one named, inclusive.
size_t stopsThrough(const char* where)
{
    size_t count = 0;
    while (count < walk().size() && std::string(walk()[count].where) != where) ++count;
    return count + 1;
}

class StartupWizardWalk : public StartupWizardTest
{
protected:
    void SetUp() override
    {
        StartupWizardTest::SetUp();
        Date::setViewDate(Date(2024, 6, 30));
    }

    // Walks the first count stops, checking each, then runs last inside the wizard's modal loop.
    FX::FXuint run(size_t count, const std::function<void(User&)>& last)
    {
        StartupWizard wizard(window, portfolios, &users);
        ModalDriver driver(app, 60000);
        driver.then([&](FX::FXTopWindow&) {
            User user(wizard, driver, boxes);
            for (size_t i = 0; i < count; ++i) {
                const Stop& stop = walk()[i];
                SCOPED_TRACE(stop.where);
                stop.act(user);
                EXPECT_EQ(shownTitle(wizard), stop.pageAfter);
                EXPECT_EQ(cashOnDisk(growthPortfolio), stop.cashOnDisk);
            }
            last(user);
        });
        const FX::FXuint result = wizard.execute();
        EXPECT_EQ(boxes.unusedAnswers(), 0u);
        return result;
    }
};

TEST_F(StartupWizardWalk, FromAnEmptyDataFolderToAFirstPortfolio)
{
    ASSERT_TRUE(dataFiles().empty());
    const FX::FXuint result = run(walk().size(), [](User& u) {
        EXPECT_EQ(u.wizard.nextButton->getText(), "Finish");
        u.next();
    });
    EXPECT_EQ(result, 1u);

    EXPECT_EQ(cashEvents(growthPortfolio), (std::vector<std::string>{
                                      "1/7/2023 10000.00 4 Opening balance",
                                      "1/8/2023 4019.95 2 BUY 50.00 of CBA.AX @ 80.0000",
                                      "20/9/2023 125.00 1 DIVIDEND BHP.AX @ 1.250000 x 100.00",
                                      "10/10/2023 1780.05 1 SELL 20.00 of CBA.AX @ 90.0000",
                                      "31/12/2023 12.34 3 Bank interest",
                                      "15/1/2024 500.00 4 Top up",
                                      "1/2/2024 200.00 5 Holiday",
                                  }));
    EXPECT_EQ(parcels(growthPortfolio), (std::vector<std::string>{
                                   "BHP.AX 1/7/2023 100.00 30.0000 19.95",
                                   "CBA.AX 1/8/2023 30.00 80.0000 19.95",
                                   "NAB.AX 1/7/2023 10.00 25.0000 19.95",
                               }));
    ASSERT_EQ(dividends.size(), 1u);
    EXPECT_EQ(dividends[0].code, "BHP.AX");
    EXPECT_EQ(dividends[0].date, Date(2023, 9, 20));
    EXPECT_EQ(dividends[0].number, 100);
    EXPECT_EQ(dividends[0].rate, 1.25);
    EXPECT_EQ(dividends[0].foreign, "");
    EXPECT_GE(refreshes, 1) << "the sale was checked against daily records brought up to date";
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users.begin()->first, growthPortfolio);
    EXPECT_EQ(users.begin()->second->portfolio(), portfolio(growthPortfolio));
    EXPECT_EQ(portfolios->portfolioCount(), 1u);
}

// The dividend page opens with the keys in its code box, which shows its
// prompt; the foreign tick brings the country field's prompt. What is typed
// over each prompt replaces it, and the dividend is booked on the code and
// from the country typed.
TEST_F(StartupWizardWalk, WhatIsTypedOverTheDividendPagesPromptsIsBooked)
{
    std::string codeAfterTyping, countryAfterTyping;
    run(stopsThrough("dividends"), [&](User& u) {
        ReceiveDividendsPanel* page = u.wizard.dividendPage;
        u.boxes.clear(); // those the walk answered
        typeText(page, "WLP.AX");
        codeAfterTyping = page->codeCombo->getText().text();
        sendKey(page, XK_Tab);
        typeText(page, "100");
        sendKey(page, XK_Tab);
        typeText(page, "0.01");
        sendClick(page->foreignCheck);
        sendKey(page, XK_Tab);
        typeText(page, "Japan");
        countryAfterTyping = page->countryField->getText().text();
        sendKey(page, XK_Return);
        EXPECT_EQ(shownTitle(u.wizard), "Dividends Received Since the Start Date") << "Return is Next";
        sendClick(u.wizard.cancelButton);
    });
    EXPECT_EQ(codeAfterTyping, "WLP.AX");
    EXPECT_EQ(countryAfterTyping, "Japan");
    EXPECT_EQ(shownBoxes(), std::vector<std::string>{});
    ASSERT_EQ(dividends.size(), 1u);
    EXPECT_EQ(dividends[0].code, "WLP.AX");
    EXPECT_EQ(dividends[0].number, 100);
    EXPECT_EQ(dividends[0].rate, 0.01);
    EXPECT_EQ(dividends[0].foreign, "Japan");
}

// Cancel, Esc and the close box in turn, at every page of the walk.
TEST_F(StartupWizardWalk, CancelOrEscAnywhereLeavesNoPortfolioAndNoFileBehind)
{
    const std::vector<std::pair<const char*, std::function<void(User&)>>> ways{
        {"Cancel", [](User& u) { sendClick(u.wizard.cancelButton); }},
        {"Esc", [](User& u) { sendKey(&u.wizard, XK_Escape); }},
        {"close box", [](User& u) { sendCloseRequest(&u.wizard); }},
    };
    for (size_t count = 0; count < walk().size(); ++count) {
        const auto& [way, cancel] = ways[count % ways.size()];
        SCOPED_TRACE(std::string(way) + " after " + (count ? walk()[count - 1].where : "nothing"));
        EXPECT_EQ(run(count, cancel), 0u);
        EXPECT_EQ(portfolios->portfolioCount(), 0u);
        EXPECT_TRUE(users.empty());
        EXPECT_EQ(cashOnDisk(growthPortfolio), std::nullopt);
        for (const std::string& file : dataFiles()) EXPECT_EQ(file, "Portfolios.xml");
        boxes.clear();
    }
}

} // namespace
