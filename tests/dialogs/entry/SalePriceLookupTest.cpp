// The sale form's price lookup against the fixture quote site through the
// real price service, its boxes the toolkit's own answered by a timer, the
// share chosen by keys and by the mouse through the X server.
#include "../QuoteSiteDialogTest.h"

#include "dialogs/entry/SellSharesDialog.h"
#include "support/ListBoxClicks.h"
#include "support/TimerAnsweredBoxes.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const String demerged(u"DMG.AX");

// A portfolio holding 400 DMG.AX received in a demerger and recorded at no
// cost, so that its own trades give no price; the price service watches the
// code, whose current price on the site is 1.75.
class SalePriceLookup : public QuoteSiteDialogTest
{
protected:
    void SetUp() override
    {
        QuoteSiteDialogTest::SetUp();
        addQuote("DMG.AX", "Demerged Holdings", "ASX", "1.75");
        portfolio = std::make_unique<TestPortfolio>(u"Spin-offs");
        (*portfolio)->addBuyEvent(demerged, daysFromToday(-30), 400, 0, 0, String());
        service().updater.addCode(demerged);
    }
    void TearDown() override
    {
        portfolio.reset();
        QuoteSiteDialogTest::TearDown();
    }

    // The site's current price of the code in the price service, as the
    // updater's next cycle brings it; the test gives up the main mutex meanwhile.
    static bool updaterFetchesThePrice()
    {
        service().updater.wakeUpForUser();
        MainMutex::FullRelease release(mainMutex());
        return processEventsUntil([] {
            MainMutex::Lock lock(mainMutex());
            return service().updater.getCurrentPrice(demerged) != 0;
        }, 20000);
    }

    std::unique_ptr<TestPortfolio> portfolio;
};

// The beginning of the question the price service asks when the site
// refuses the code's page: the page's, not the internet's.
const char* const pageRetry = "The quote site refused the page of code";

// Each box's first line.
std::vector<std::string> firstLines(const std::vector<std::string>& boxes)
{
    std::vector<std::string> lines;
    for (const std::string& box : boxes) lines.push_back(box.substr(0, box.find('\n')));
    return lines;
}

// The code, number and price the form shows.
std::vector<std::string> shownSale(SellSharesPanel& panel)
{
    panel.forceRefresh();
    return {panel.codeList->getItemText(panel.codeList->getCurrentItem()).text(), panel.numberField->getText().text(),
            panel.priceField->getText().text()};
}

} // namespace

// The site answers the code's pages 404 when the share is chosen: the user
// declines to retry the page, is offered nothing else (the site answers), and
// is told of the price; the site answers again, and the same share chosen
// again from its list brings its price.
TEST_F(SalePriceLookup, AFailedLookupIsTriedAgainWhenTheSameShareIsChosenAgain)
{
    TimerAnsweredBoxes realBoxes(app);
    realBoxes.answer(false); // no retry
    site.answerCodeBy("DMG.AX", [](const FixtureRequest&) {
        FixtureResponse response;
        response.status = 404;
        response.reason = "Not Found";
        return response;
    });
    SellSharesDialog dialog(window, portfolio->user.get(), String());
    SellSharesPanel& panel = *dialog.panel;
    std::vector<std::string> afterTheFailure, boxesAtTheFailure, afterChoosingAgain;
    ModalDriver driver(app, 60000);
    driver.then([&](FX::FXTopWindow& modal) {
        sendKey(&modal, XK_Down);
        afterTheFailure = shownSale(panel);
        boxesAtTheFailure = firstLines(realBoxes.lines());
        site.serve();
        if (!updaterFetchesThePrice()) ADD_FAILURE() << "the site's price never reached the price service";
        openBoxList(panel.codeList);
        chooseInBoxList(panel.codeList, "DMG.AX");
        afterChoosingAgain = shownSale(panel);
        ModalDriver::press(modal, "Cancel");
    });
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_EQ(afterTheFailure, (std::vector<std::string>{"DMG.AX", "400", "0"})) << "the holding stands";
    const std::string noPrice = "error: Problem getting stock price Exception : SharePortfolioUser::sharePriceFor - "
                                "could not get price for DMG.AX at " + Date::systemToday().toString(6).toUTF8();
    EXPECT_EQ(boxesAtTheFailure, (std::vector<std::string>{"question: " + std::string(pageRetry), noPrice}));
    EXPECT_EQ(afterChoosingAgain, (std::vector<std::string>{"DMG.AX", "400", "1.75"}));
    EXPECT_EQ(realBoxes.lines().size(), 2u) << "the price came without a box";
}
