#pragma once

// What the tests of the entry forms share: a test window whose dialog
// services, view date and stored brokerage start from nothing, dialogs run
// by the modal driver, the calendar answered with a chosen day, and text
// typed by key presses.
#include "gui/CalendarDialog.h"
#include "dialogs/DialogServices.h"
#include "support/DialogTestSupport.h"
#include "foundation/Constants.h"
#include "foundation/Date.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLPortfolios.h"
#include "records/country/CountryOptions.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/CountryFile.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestMainWindow.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Korvel::Test {

class EntryDialogTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        resetShared();
    }
    void TearDown() override
    {
        resetShared();
        GuiTest::TearDown();
    }

    // Every box shown so far, one line each: the kind, ": " and the text.
    std::vector<std::string> shownBoxes() const
    {
        std::vector<std::string> lines;
        for (const auto& box : boxes.shown()) lines.push_back(std::string(kindName(box.kind)) + ": " + box.text.toUTF8());
        return lines;
    }

    // Runs the dialog: fill acts on it inside its modal loop, then OK is
    // pressed; a dialog still open after OK is cancelled. Steps for the modal
    // loops that fill opens in turn (a calendar) follow in nested. Answers
    // whether OK closed the dialog.
    bool okCloses(FX::FXDialogBox& dialog, const std::function<void()>& fill,
                  const std::vector<ModalDriver::Step>& nested = {})
    {
        bool stayedOpen = false;
        ModalDriver driver(app);
        driver.then([&](FX::FXTopWindow& modal) {
            fill();
            ModalDriver::press(modal, "OK");
            stayedOpen = modal.shown();
            if (stayedOpen) ModalDriver::press(modal, "Cancel");
        });
        for (const auto& step : nested) driver.then(step);
        const FX::FXuint result = dialog.execute(FX::PLACEMENT_CURSOR);
        EXPECT_EQ(result == 1, !stayedOpen);
        return result == 1;
    }

    static Settings settings() { return Settings::application(); }
    static void storeBrokerage(double value) { settings().write(Settings::brokerage, value); }

private:
    void resetShared()
    {
        DialogServices::installed() = DialogServices();
        Date::resetViewDate();
        settings().remove(Settings::brokerage);
    }
};

// A portfolio of the test's own with its bookkeeping object, no daily
// records at first, and no capital record file left behind.
class TestPortfolio
{
public:
    explicit TestPortfolio(const char16_t* name)
    {
        XMLSharePortfolio* portfolio = root.addPortfolio();
        portfolio->name()->setValue(String(name));
        user = std::make_unique<SharePortfolioUser>(portfolio);
        user->capitalRecord().removeDayCapsFrom(Date(1990, 1, 1));
    }
    ~TestPortfolio()
    {
        const std::string file = user->capitalRecord().path().toUTF8();
        user.reset();
        std::remove(file.c_str());
    }
    TestPortfolio(const TestPortfolio&) = delete;
    TestPortfolio& operator=(const TestPortfolio&) = delete;

    SharePortfolioUser* operator->() { return user.get(); }

    XMLPortfolios root;
    std::unique_ptr<SharePortfolioUser> user;
};

// The country file of the tests' support in the Config folder and the user a
// resident of the country; both go again with the object.
class ResidentCountry
{
public:
    explicit ResidentCountry(const char* country) { useCountry(country); }
    ~ResidentCountry()
    {
        forgetCountry();
        Settings::application().remove(Settings::country);
    }
    ResidentCountry(const ResidentCountry&) = delete;
    ResidentCountry& operator=(const ResidentCountry&) = delete;

    static void moveTo(const char16_t* country)
    {
        Settings::application().write(Settings::country, String(country));
        CountryOptions::destroy();
    }
};

// A step for the calendar's modal loop: picks the day and presses OK, or
// Cancel when the day is not given.
inline ModalDriver::Step pickOnCalendar(const Date& day)
{
    return [day](FX::FXTopWindow& modal) {
        auto* calendar = dynamic_cast<CalendarDialog*>(&modal);
        ASSERT_NE(calendar, nullptr) << "the calendar did not open";
        calendar->calendar->setDate(day);
        ModalDriver::press(modal, "OK");
    };
}

inline ModalDriver::Step cancelCalendar()
{
    return [](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); };
}

// Typing into a text area: each character pressed in turn, Enter for a line break.
inline void typeIntoText(FX::FXText* text, const char* typed)
{
    text->setFocus();
    for (const char* c = typed; *c; ++c) {
        FX::FXEvent event{};
        event.type = FX::SEL_KEYPRESS;
        if (*c == '\n') {
            event.code = FX::KEY_Return;
        } else {
            event.code = static_cast<unsigned char>(*c);
            event.text = FX::FXString(c, 1);
        }
        text->handle(text, FXSEL(FX::SEL_KEYPRESS, 0), &event);
    }
}

// The box text with "{zero}" standing for the locale's currency text of 0.
inline std::string withCurrency(std::string text)
{
    const std::string mark = "{zero}";
    const size_t at = text.find(mark);
    if (at != std::string::npos) text.replace(at, mark.size(), Platform::Instance()->currencyFormat(0.0).toUTF8());
    return text;
}

inline std::vector<std::string> withCurrency(const std::vector<std::string>& texts)
{
    std::vector<std::string> shown;
    for (const std::string& text : texts) shown.push_back(withCurrency(text));
    return shown;
}

// A day counted from today's real date.
inline Date daysFromToday(int days)
{
    Date day = Date::systemToday();
    day.addDays(days);
    return day;
}

} // namespace Korvel::Test
