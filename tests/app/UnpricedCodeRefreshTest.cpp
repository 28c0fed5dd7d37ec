// Refresh Prices, by its key, with one held code whose pages the quote site
// answers without a price (its "no such code" page, or a 404 for the quote)
// among codes it prices: the other codes' new prices come, nobody is asked
// whether to retry or go offline, and the user is asked once in the run
// whether to treat the code as delisted, with the price updater going on
// while the question waits. Yes stops every request about it and lists it
// among Options' delisted codes, from which Forget takes it again. An error
// status or a redirect loop asks nothing.

#include "SiteWindowFixture.h"

#include "foundation/MainMutex.h"
#include "foundation/Thread.h"
#include "gui/MainWindow.h"
#include "gui/MessageBoxSink.h"
#include "gui/ListChoiceDialog.h"
#include "internet/prices/KorvelInternet.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/RecordsBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const std::vector<std::string> heldCodes = {"BRN.AX", "KTR.AX", "NOPE.AX", "QMB.AX", "WLP.AX", "ZXA.AX"};
const String unknown(u"NOPE.AX");
const String moving(u"ZXA.AX");

const std::string delistedQuestion = "question: Korvel cannot find any internet data for the code\nNOPE.AX. It may "
                                     "be delisted. \nDo you want to treat this share as delisted to avoid price "
                                     "queries?";

class UnpricedCodeWindow : public SiteWindowFixture
{
protected:
    // Every code but NOPE.AX quoted at today's close, so that no day's close
    // looks like a split. The start-up, which nobody asked for, asks once
    // whether to retry NOPE.AX's history page; the user answers No.
    void serveQuotes() override
    {
        for (const std::string& code : heldCodes)
            if (code != unknown.toUTF8()) quoteAtTodaysClose(code);
        boxes.answer(false);
    }

    std::string portfoliosText() const override
    {
        XMLPortfolios portfolios;
        XMLSharePortfolio* portfolio = addPortfolio(portfolios, u"Main");
        addCash(portfolio, daysAgo(30), 100000, 4, String(u"DEPOSIT"));
        for (const std::string& code : heldCodes) addParcel(portfolio, String(code), daysAgo(21), 100, 5.0, 9.95);
        return encoded(portfolios);
    }

    // Once the start-up's pass is over: what the site now quotes for ZXA.AX,
    // 0.50 above its close, and answers to NOPE.AX's quote; the boxes from here on.
    double moveTheQuoteAndAnswerTheUnknownCode(const std::optional<FixtureResponse>& unknownQuote)
    {
        EXPECT_TRUE(waitForTheUpdater()) << "the start-up's pass never ended";
        EXPECT_EQ(boxes.lines().size(), 1u);
        for (const std::string& line : boxes.lines())
            EXPECT_EQ(line.rfind("question: There was a problem parsing the HTML data for code\nNOPE.AX", 0), 0u)
                << line;
        const double moved = FixtureQuoteSite::closeOn(moving.toUTF8(), Date::systemToday()) + 0.5;
        site.serveQuotesAfter([moved, unknownQuote](const std::string& code) -> std::optional<FixtureResponse> {
            if (code == unknown.toUTF8()) return unknownQuote;
            if (code != moving.toUTF8()) return std::nullopt;
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::quotePage({code, "Holding", "ASX", String::fromDouble(moved, 2).toUTF8()});
            return response;
        });
        boxes.clear();
        return moved;
    }

    // Ctrl+R, then until the pass it asked for has ended and the window has
    // answered what it heard.
    bool refreshPricesByKeys()
    {
        const int passes = passCounter.passes;
        pressKey(XK_r, ControlMask);
        const bool ended = processEventsUntil([&] { return passCounter.passes > passes; }, 120000);
        processPendingAndPacedWork();
        return ended;
    }

    double currentPrice(const String& code) const
    {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->updater.getCurrentPrice(code);
    }

    bool treatedAsDelisted() const
    {
        MainMutex::Lock lock(mainMutex());
        return KorvelInternet::Instance()->isBad(unknown);
    }

    size_t requestsAboutTheUnknownCode() const
    {
        const std::vector<FixtureRequest> requests = server.requests();
        return size_t(std::count_if(requests.begin(), requests.end(), [](const FixtureRequest& request) {
            return queryValue(request.query, "s") == unknown.toUTF8();
        }));
    }

    // Ctrl+O, Forget...: the codes the list offers; the first is ticked and
    // forgotten when forget, and Options is cancelled.
    std::vector<std::string> delistedCodesInOptions(bool forget)
    {
        std::vector<std::string> offered;
        ModalDriver driver(app);
        driver
            .then([](FX::FXTopWindow& options) {
                ModalDriver::press(options, "Forget...");
                ModalDriver::press(options, "Cancel");
            })
            .then([&](FX::FXTopWindow& modal) {
                auto* list = dynamic_cast<ListChoiceDialog*>(&modal);
                if (!list) return ModalDriver::close(modal);
                for (FX::FXCheckButton* button : list->buttons) offered.push_back(button->getText().text());
                if (!forget || list->buttons.empty()) return ModalDriver::press(modal, "Cancel");
                clickOn(list->buttons[0]);
                ModalDriver::press(modal, "OK");
            });
        pressKey(XK_o, ControlMask);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, 10000);
        return offered;
    }
};

} // namespace

// The steps: NOPE.AX answered with the site's "no such code" page,
// ZXA.AX's quote moved; Ctrl+R brings ZXA.AX's new price and the one
// question, answered Yes; the next Ctrl+R asks the site nothing about
// NOPE.AX; Options lists it, and Forget takes the mark off.
TEST_F(UnpricedCodeWindow, RefreshPricesAsksOnceWhetherTheUnknownCodeIsDelistedAndYesListsIt)
{
    const double moved = moveTheQuoteAndAnswerTheUnknownCode(std::nullopt);
    boxes.answer(true);
    ASSERT_TRUE(refreshPricesByKeys()) << "the user's pass never ended";
    EXPECT_DOUBLE_EQ(currentPrice(moving), moved) << "the pass stopped at NOPE.AX";
    ASSERT_TRUE(processEventsUntil([&] { return !boxes.shown().empty(); })) << "nobody was asked";
    EXPECT_EQ(boxes.lines(), std::vector<std::string>{delistedQuestion});
    EXPECT_TRUE(treatedAsDelisted());

    const size_t asked = requestsAboutTheUnknownCode();
    ASSERT_TRUE(refreshPricesByKeys()) << "the next pass never ended";
    EXPECT_EQ(requestsAboutTheUnknownCode(), asked) << "the site was asked about the delisted code";
    EXPECT_EQ(boxes.lines().size(), 1u) << "asked again";

    EXPECT_EQ(delistedCodesInOptions(true), std::vector<std::string>{unknown.toUTF8()});
    EXPECT_FALSE(treatedAsDelisted()) << "Forget left the mark";
    EXPECT_TRUE(delistedCodesInOptions(false).empty());
}

// A 404 for NOPE.AX's quote, or a redirect round in a loop, is the site's
// answer about that code, not a site that cannot be reached, and says
// nothing of whether the site knows the code: nobody is asked anything, the
// other prices come, and the next refresh asks the site about NOPE.AX again.
TEST_F(UnpricedCodeWindow, AnErrorStatusOrARedirectLoopAsksNothing)
{
    FixtureResponse notFound;
    notFound.status = 404;
    notFound.reason = "Not Found";
    FixtureResponse loop;
    loop.status = 302;
    loop.reason = "Found";
    loop.headers = {{"Location", "/q?s=NOPE.AX"}};
    const double moved = moveTheQuoteAndAnswerTheUnknownCode(notFound);
    for (const FixtureResponse& answer : {notFound, loop}) {
        SCOPED_TRACE(answer.status);
        site.serveQuotesAfter([moved, answer](const std::string& code) -> std::optional<FixtureResponse> {
            if (code == unknown.toUTF8()) return answer;
            if (code != moving.toUTF8()) return std::nullopt;
            FixtureResponse response;
            response.headers = {{"Content-Type", "text/html"}};
            response.body = FixtureQuoteSite::quotePage({code, "Holding", "ASX", String::fromDouble(moved, 2).toUTF8()});
            return response;
        });
        const size_t asked = requestsAboutTheUnknownCode();
        ASSERT_TRUE(refreshPricesByKeys()) << "the user's pass never ended";
        EXPECT_DOUBLE_EQ(currentPrice(moving), moved) << "the pass stopped at NOPE.AX";
        EXPECT_GT(requestsAboutTheUnknownCode(), asked);
        EXPECT_EQ(boxes.lines(), std::vector<std::string>{}) << "the user was asked";
        EXPECT_FALSE(treatedAsDelisted());
    }
}

// While the delisted question waits for the user, the price updater goes on:
// the box's modal loop runs with the main mutex free, so the updater's next
// pass stores its prices and ends before the user answers.
TEST_F(UnpricedCodeWindow, WhileTheDelistedQuestionWaitsTheOtherPricesGoOnComing)
{
    moveTheQuoteAndAnswerTheUnknownCode(std::nullopt);
    ToolkitMessageBoxes toolkitBoxes;
    MessageBoxSink* const recording = MainWindow::setMessageBoxSink(&toolkitBoxes);
    Thread* const updater = window->priceUpdater();
    std::string asked;
    bool passEnded = false;
    ModalDriver driver(app, 120000);
    driver.then([&](FX::FXTopWindow& box) {
        const std::string text = delistedQuestion.substr(std::string("question: ").size());
        asked = ModalDriver::hasLabel(box, text.c_str()) ? "delisted" : "something else";
        const int passes = passCounter.passes;
        updater->wakeUp();
        passEnded = processEventsUntil([&] { return passCounter.passes > passes; }, 60000);
        ModalDriver::press(box, "No");
    });
    pressKey(XK_r, ControlMask);
    EXPECT_TRUE(processEventsUntil([&] { return driver.remainingSteps() == 0; }, 120000)) << "nobody was asked";
    processPendingAndPacedWork();
    MainWindow::setMessageBoxSink(recording);
    EXPECT_EQ(asked, "delisted");
    EXPECT_TRUE(passEnded) << "the price updater stood still while the question waited";
    EXPECT_FALSE(treatedAsDelisted());
}
