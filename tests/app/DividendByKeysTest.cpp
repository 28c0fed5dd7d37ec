// A dividend received by keys alone in Korvel's window, under a window
// manager as a user has it: Ctrl+D opens the form with the keys in its code
// box, which shows its prompt; the code typed there replaces the prompt, and
// the records file holds the dividend and its cash credit on that code. Keys
// go through the X server (XTEST) to whichever window has its focus.
#include "WindowWithTheKeys.h"

#include "dialogs/entry/ReceiveDividendsDialog.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/OnDesktop.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The window started over one portfolio, "Growth", which holds nothing yet;
// prices from the fixture quote site.
class WindowOverOnePortfolio : public WindowWithTheKeys
{
protected:
    WindowOverOnePortfolio() : WindowWithTheKeys({"Growth"}, {{"WLP.AX", "Woolpack Limited", "ASX", "2.50"}}) {}

    // The records file's dividends and cash entries, one line each: the
    // dividend's code; the cash entry's description.
    static std::vector<std::string> recordedOnDisk()
    {
        XMLPortfolios records;
        records.decodeFile(String(recordsPath()));
        std::vector<std::string> lines;
        const XMLSharePortfolio* growth = records.portfolio(0);
        for (unsigned i = 0; i < growth->dividends()->dividendEventCount(); ++i)
            lines.push_back("dividend " + growth->dividends()->dividendEvent(i)->code()->value().toUTF8());
        for (unsigned i = 0; i < growth->cashReserve()->cashEventCount(); ++i)
            lines.push_back("cash " + growth->cashReserve()->cashEvent(i)->description()->value().toUTF8());
        return lines;
    }
};

using DividendByKeys = OnDesktop<WindowOverOnePortfolio>;

} // namespace

TEST_F(DividendByKeys, TheCodeTypedOverThePromptIsTheCodeRecorded)
{
    std::string title, shownAfterTyping;
    {
        ModalDriver driver(app, dialogWithinMs);
        driver.then([&](FX::FXTopWindow& dialog) {
            title = dialog.getTitle().text();
            auto* form = dynamic_cast<ReceiveDividendsDialog*>(&dialog);
            if (!form || !awaitInputFocus(dialog.id())) {
                ADD_FAILURE() << "no dividend form got the keyboard";
                return ModalDriver::close(dialog);
            }
            typeText("WLP.AX");
            shownAfterTyping = form->panel->codeCombo->getText().text();
            pressKey(XK_Tab);
            typeText("100");
            pressKey(XK_Tab);
            typeText("0.01");
            pressKey(XK_Return);
            if (!processEventsUntil([&dialog] { return !dialog.shown(); }, 5000)) {
                ADD_FAILURE() << "Return did not close the form";
                ModalDriver::close(dialog);
            }
        });
        pressKey(XK_d, ControlMask);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs);
    }
    EXPECT_EQ(title, "Receive a dividend");
    EXPECT_EQ(shownAfterTyping, "WLP.AX");
    EXPECT_EQ(recordedOnDisk(), (std::vector<std::string>{"dividend WLP.AX", "cash DEPOSIT",
                                                          "cash DIVIDEND WLP.AX @ 0.010000 x 100.00"}));
    EXPECT_TRUE(boxes.shown().empty());
}
