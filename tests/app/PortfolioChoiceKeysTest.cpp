// The choice of a portfolio by keyboard alone, under a window manager as a
// user has it: Ctrl+I, the keys that move through the choice, Return, then an
// amount and Return in the interest's form. The interest is booked into the
// portfolio the choice showed chosen when Return was pressed, and that is the
// one the keys moved to. Keys go through the X server (XTEST) to whichever
// window has its focus.
#include "WindowWithTheKeys.h"
#include "gui/DialogKeys.h"
#include "gui/ListChoiceDialog.h"
#include "records/CashEventType.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/OnDesktop.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

// After the test library: X's macros (None, Bool) would break its headers.
#include "support/RealInput.h"

#include <X11/X.h>
#include <X11/keysym.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// As the choice lists them; it opens with the first chosen.
const std::vector<std::string> portfolioNames = {"Growth", "Income", "Savings"};

class WindowOverThreePortfolios : public WindowWithTheKeys
{
protected:
    WindowOverThreePortfolios() : WindowWithTheKeys(portfolioNames) {}
};

// What the choice showed when Return was pressed: the entries ticked and the
// one with the focus outline.
struct ShownChoice
{
    std::vector<std::string> ticked;
    std::string focused;
};

class PortfolioChoiceKeys : public OnDesktop<WindowOverThreePortfolios>
{
protected:
    std::map<std::string, int> interestsByPortfolio() const
    {
        std::map<std::string, int> interests;
        for (const std::string& name : portfolioNames) {
            const XMLCashReserve* cash = window->m_portfolioUsers.at(String(name))->portfolio()->cashReserve();
            for (unsigned i = 0; i < cash->cashEventCount(); ++i)
                interests[name] += cash->cashEvent(i)->type() == CashEventType::Interest ? 1 : 0;
        }
        return interests;
    }

    // Ctrl+I, the keys and Return in the choice, then 12.5 and Return in
    // the interest's form.
    ShownChoice bookInterestAfter(const std::vector<unsigned long>& keys)
    {
        ShownChoice shown;
        ModalDriver driver(app, dialogWithinMs);
        driver.then([&](FX::FXTopWindow& modal) {
            auto& choice = dynamic_cast<ListChoiceDialog&>(modal);
            if (!awaitInputFocus(choice.id())) ADD_FAILURE() << "the choice never got the keyboard";
            for (unsigned long key : keys) pressKey(key);
            const FX::FXWindow* focused = DialogKeys::focusedWidget(&choice);
            for (FX::FXRadioButton* entry : choice.radioButtons) {
                if (entry->getCheck()) shown.ticked.push_back(entry->getText().text());
                if (entry == focused) shown.focused = entry->getText().text();
            }
            pressKey(XK_Return);
            closedByKeys(choice);
        });
        driver.then([](FX::FXTopWindow& form) {
            EXPECT_EQ(std::string(form.getTitle().text()), "Receive interest");
            if (!awaitInputFocus(form.id())) ADD_FAILURE() << "the form never got the keyboard";
            typeText("12.5");
            pressKey(XK_Return);
            closedByKeys(form);
        });
        pressKey(XK_i, ControlMask);
        processEventsUntil([&driver] { return driver.remainingSteps() == 0; }, dialogWithinMs);
        return shown;
    }

    static void closedByKeys(FX::FXTopWindow& dialog)
    {
        if (processEventsUntil([&dialog] { return !dialog.shown(); }, 5000)) return;
        ADD_FAILURE() << "the keys did not close \"" << dialog.getTitle().text() << "\"";
        ModalDriver::close(dialog);
    }
};

} // namespace

TEST_F(PortfolioChoiceKeys, EachEntryTheKeysMoveToIsChosenAndBooked)
{
    const struct
    {
        const char* keysName;
        std::vector<unsigned long> keys;
        const char* chosen;
    } cases[] = {
        {"Return alone", {}, "Growth"},
        {"Down", {XK_Down}, "Income"},
        {"Down, Down", {XK_Down, XK_Down}, "Savings"},
        {"Down past the last", {XK_Down, XK_Down, XK_Down}, "Savings"},
        {"Down, Down, Up", {XK_Down, XK_Down, XK_Up}, "Income"},
        {"Up past the first", {XK_Up}, "Growth"},
        {"End", {XK_End}, "Savings"},
        {"End, Up", {XK_End, XK_Up}, "Income"},
        {"End, Home", {XK_End, XK_Home}, "Growth"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keysName);
        std::map<std::string, int> expected = interestsByPortfolio();
        ++expected[c.chosen];
        const ShownChoice shown = bookInterestAfter(c.keys);
        EXPECT_EQ(shown.ticked, std::vector<std::string>{c.chosen}) << "the tick moves with the keys";
        EXPECT_EQ(shown.focused, c.chosen) << "the focus outline and the tick stand on one entry";
        EXPECT_EQ(interestsByPortfolio(), expected) << "the interest is booked into the entry chosen";
    }
    EXPECT_TRUE(boxes.shown().empty()) << boxes.shown().size() << " boxes, the last: " << boxes.last().text.toUTF8();
}
