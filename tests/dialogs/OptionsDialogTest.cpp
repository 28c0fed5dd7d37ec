/*
 * Drives the options dialog through its real button presses, clicks and keys, then compares its
 * fields, the option values in force, the stored settings and the message boxes shown. Two
 * fixtures carry the tests: a small one reads options from an in-memory registry, and a GUI one
 * resets the stored sections, the country file and the command hooks round each test. Most dialog
 * tests queue steps on a ModalDriver and then call execute, which blocks until a step closes the
 * dialog. The option values are static and shared by the whole process, so a test has to start
 * from reloaded defaults. The last two tests send keys through the X server and need a desktop
 * with a window manager.
 */
#include "support/DialogTestSupport.h"
#include "gui/DialogKeys.h"
#include "gui/ListChoiceDialog.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "records/SharePortfolioUser.h"
#include "records/country/CountryOptions.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/RealInput.h"
#include "support/TestDesktop.h"
#include "support/TestEnvironment.h"
#include "support/TestMainWindow.h"
#include "support/XInput.h"

#include <fx.h>
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A registry of its own per test, never written to disk.
class OptionValues : public ::testing::Test
{
protected:
    // Must stay declared before the settings, which are constructed from it: members are built in
    // order of declaration and destroyed in reverse.
    FX::FXRegistry registry{"OptionValuesTest", "Brindlemoor"};
    Settings settings{registry};
};

// The entries of a list dialog that show as radio buttons, top to bottom.
std::vector<FX::FXRadioButton*> radioEntries(const ListChoiceDialog& list)
{
    // Each row of the list frame is expected to hold its button as the first child. A row that
    // starts with another kind of widget is left out, so the result can be shorter than the number
    // of rows.
    std::vector<FX::FXRadioButton*> entries;
    for (FX::FXWindow* row = list.listFrame->getFirst(); row; row = row->getNext())
        if (auto* radio = dynamic_cast<FX::FXRadioButton*>(row->getFirst())) entries.push_back(radio);
    return entries;
}

// Gives the positions of the checked buttons, not just the first one, so that a test can tell
// "none" and "several at once" from a proper single choice. With the third of four entries checked
// the answer is {2}.
std::vector<size_t> checkedEntries(const std::vector<FX::FXRadioButton*>& entries)
{
    std::vector<size_t> checked;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->getCheck()) checked.push_back(i);
    return checked;
}

} // namespace

// Loading has to overwrite what is in force, also where the store has no entry. The values set
// first differ from the defaults, so a load that skipped absent entries would leave 99 or "stale"
// behind.
TEST_F(OptionValues, AnEmptyStoreLoadsTheDefaults)
{
    OptionsDialog::CurrentPriceUpdateMins = 99;
    OptionsDialog::AutoMinMaxPrices = true;
    OptionsDialog::HideLastFYTransactions = true;
    // Written through the global name and checked below through both names, which shows that the
    // two refer to one variable.
    trayFormat = String(u"stale");
    OptionsDialog::loadSettings(settings);
    EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 10u);
    EXPECT_EQ(OptionsDialog::HistoricalPriceUpdateHours.load(), 8u);
    EXPECT_EQ(OptionsDialog::SplitRatioDetect, 2.0);
    EXPECT_EQ(OptionsDialog::ReverseSplitRatioDetect, 2.0);
    EXPECT_EQ(OptionsDialog::IndexTrendShort, 10.0);
    EXPECT_EQ(OptionsDialog::IndexTrendLong, 30.0);
    EXPECT_FALSE(OptionsDialog::AutoMinMaxPrices);
    EXPECT_FALSE(OptionsDialog::HideLastFYTransactions);
    EXPECT_EQ(OptionsDialog::TrayFormat, String());
    EXPECT_EQ(trayFormat, String()) << "TrayFormat is the process-wide trayFormat";
}

// Loading does no checking or clamping; that belongs to the dialog's OK. Several of these values
// would not get through it: 0 minutes and a ratio of 1.05 are refused there, 5000 hours would be
// cut to 1193, and a short trend of 40 is not below a long one of 20.
TEST_F(OptionValues, StoredValuesAreTakenAsTheyAre)
{
    settings.write(Settings::currentPriceUpdateMins, 0u);
    settings.write(Settings::historicalPriceUpdateHours, 5000u);
    settings.write(Settings::splitRatioDetect, 1.05);
    settings.write(Settings::reverseSplitRatioDetect, 3.5);
    settings.write(Settings::indexTrendShort, 40.0);
    settings.write(Settings::indexTrendLong, 20.0);
    // The flags are stored as numbers. A 2 tells a test for "not zero" from a comparison with 1.
    settings.write(Settings::autoMinMaxPrices, 2u);
    settings.write(Settings::hideLastFYTransactions, 1u);
    settings.write(Settings::trayFormat, String(u"Kiwi \u00e9pargne"));
    OptionsDialog::loadSettings(settings);
    EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 0u);
    EXPECT_EQ(OptionsDialog::HistoricalPriceUpdateHours.load(), 5000u);
    EXPECT_EQ(OptionsDialog::SplitRatioDetect, 1.05);
    EXPECT_EQ(OptionsDialog::ReverseSplitRatioDetect, 3.5);
    EXPECT_EQ(OptionsDialog::IndexTrendShort, 40.0);
    EXPECT_EQ(OptionsDialog::IndexTrendLong, 20.0);
    EXPECT_TRUE(OptionsDialog::AutoMinMaxPrices) << "any value but 0 is on";
    EXPECT_TRUE(OptionsDialog::HideLastFYTransactions);
    EXPECT_EQ(trayFormat, String(u"Kiwi \u00e9pargne"));
}

namespace {

// The first entry of the tray list, present even without portfolios. It is also the text that gets
// stored when that entry is chosen.
const String totalCapital(u"Total Capital");

// The folder and the file name are joined without a separator, so this relies on configDirectory
// ending in one. The path depends on the current product name and is worked out anew at each call.
std::string countryFilePath()
{
    return (Platform::Instance()->configDirectory(UserInteraction::current().productName()) + countryConfigFileName)
        .toUTF8();
}

// Each test starts with the default option values and nothing stored in
// "Operation", with Australia as the country of a three-country file, and
// with none of the program's command work supplied.
class OptionsDialogTest : public GuiTest
{
protected:
    // The order matters. The base class makes the application whose registry settings() reads, so
    // it goes first, and the sections must be empty before loadSettings, or options stored by an
    // earlier test would be loaded instead of the defaults.
    void SetUp() override
    {
        GuiTest::SetUp();
        settings().removeSection(Settings::operationSection);
        settings().removeSection(Settings::configSection);
        settings().write(Settings::country, String(u"Australia"));
        writeFile(countryFilePath(),
                  "<CountryOptions version=\"1\">"
                  "<CountryOption><String>Australia</String><Date>1/7/2000</Date></CountryOption>"
                  "<CountryOption><String>New Zealand</String><Date>1/4/2000</Date></CountryOption>"
                  "<CountryOption><String>United States</String><Date>1/1/2000</Date></CountryOption>"
                  "</CountryOptions>");
        // Drops an instance left from before, so that the country options are taken from the file
        // and the country setting just written.
        CountryOptions::destroy();
        OptionsDialog::loadSettings();
        OptionsDialog::commands = OptionsDialog::Commands();
    }
    void TearDown() override
    {
        // The hooks set by tests capture local variables by reference. They are cleared here
        // because those locals are gone once the test body has returned, while the static commands
        // live on.
        OptionsDialog::commands = OptionsDialog::Commands();
        CountryOptions::destroy();
        std::filesystem::remove(countryFilePath());
        GuiTest::TearDown();
    }

    // Runs a dialog: act works on it, then the finishing button is pressed;
    // a dialog that stays open after OK is cancelled. Answers execute's result.
    unsigned run(OptionsDialog& dialog, const std::function<void(OptionsDialog&)>& act, const char* finish = "OK")
    {
        // The step is queued before execute is called, because execute does not return until the
        // dialog is closed. The driver runs the step once the dialog is modal.
        ModalDriver driver(app);
        driver.then([&](FX::FXTopWindow& modal) {
            act(dialog);
            ModalDriver::press(modal, finish);
            // Read right after the finishing press: a dialog still shown has turned the button
            // down. Without the Cancel that follows, execute would wait for ever. When the
            // finishing button is "Cancel" itself, this ends up false.
            refusedOk = modal.shown();
            if (refusedOk) ModalDriver::press(modal, "Cancel");
        });
        return dialog.execute();
    }

    // Runs a dialog, presses the button and cancels; answers whether the
    // dialog was still open after the button's work.
    bool staysOpenAfter(OptionsDialog& dialog, const char* button)
    {
        // Taken between the button's press and the Cancel that ends the run. After execute the
        // dialog is closed in either case, so the question could no longer be answered.
        bool open = false;
        run(
            dialog,
            [&](OptionsDialog& d) {
                ModalDriver::press(d, button);
                open = d.shown();
            },
            "Cancel");
        return open;
    }

    // The options as stored in "Operation", in the order they are written.
    std::string storedOptions() const
    {
        const Settings stored = settings();
        // The default stream format drops trailing zeros, so 2.0 appears as 2 and 29.5 as 29.5.
        // Untouched defaults with the first tray entry therefore read "10 8 2 2 10 30 0 Total
        // Capital 0". An option added to the dialog has to be added here as well, or the tests
        // that compare this text will not notice it.
        std::ostringstream out;
        out << stored.read(Settings::currentPriceUpdateMins) << " " << stored.read(Settings::historicalPriceUpdateHours)
            << " " << stored.read(Settings::splitRatioDetect) << " " << stored.read(Settings::reverseSplitRatioDetect)
            << " " << stored.read(Settings::indexTrendShort) << " " << stored.read(Settings::indexTrendLong) << " "
            << stored.read(Settings::autoMinMaxPrices) << " " << stored.read(Settings::trayFormat).toUTF8() << " "
            << stored.read(Settings::hideLastFYTransactions);
        return out.str();
    }
    // SetUp removes the section, so its mere existence shows that something was written, even if
    // the value equals a default.
    bool anyOptionStored() const { return settings().sectionExists(Settings::operationSection); }

    // The registry of the test's application, which GuiTest makes.
    static Settings settings() { return Settings::application(); }
    // The dialogs are given the address of this map. As a member of the fixture it outlives each
    // dialog made in a test body.
    OptionsDialog::Portfolios noPortfolios;
    // Set by each run. It describes the latest dialog only, so read it before the next run.
    bool refusedOk = false;
};

// What the next GUI update does to a field the user is no longer typing in:
// its data target puts the member's value into it.
void showUpdate(FX::FXDataTarget& target, FX::FXTextField* field)
{
    // Sends the message by hand, so the result does not depend on when the toolkit gets round to
    // its next update or on which field has the focus.
    target.handle(field, FXSEL(FX::SEL_UPDATE, FX::FXDataTarget::ID_VALUE), nullptr);
}

// Reads the list as the user sees it, top to bottom and in UTF-8, which is why an accented name is
// compared by its bytes.
std::vector<std::string> trayItems(const OptionsDialog& dialog)
{
    std::vector<std::string> items;
    for (FX::FXint i = 0; i < dialog.trayList->getNumItems(); ++i)
        items.push_back(dialog.trayList->getItemText(i).text());
    return items;
}

// Compares by text instead of by index, so a test does not depend on where the name was sorted in.
std::string currentTrayItem(const OptionsDialog& dialog)
{
    return dialog.trayList->getItemText(dialog.trayList->getCurrentItem()).text();
}

} // namespace

// The constructor copies the values in force into the dialog's own members and widgets. The test
// checks both levels: numbers such as currentMins in the members, and flags in the buttons.
TEST_F(OptionsDialogTest, ShowsTheOptionValuesTheCountryAndTheTrayChoice)
{
    OptionsDialog::CurrentPriceUpdateMins = 15;
    OptionsDialog::SplitRatioDetect = 2.5;
    OptionsDialog::AutoMinMaxPrices = true;
    OptionsDialog::HideLastFYTransactions = true;
    OptionsDialog::TrayFormat = String(u"Super");
    // The portfolios have no user record behind them. Only their names matter for the tray list,
    // so a null pointer is enough here and in the other tests that use this pattern.
    SharePortfolioUser* none = nullptr;
    const OptionsDialog::Portfolios portfolios{{String(u"Super"), none}, {String(u"Caf\u00e9"), none},
                                               {String(u"Alpha"), none}};
    OptionsDialog dialog(window, &portfolios);
    processPendingEvents();
    EXPECT_EQ(dialog.getTitle(), "Korvel Options");
    EXPECT_EQ(dialog.headingLabel->getText(), "Korvel Options");
    EXPECT_EQ(dialog.currentMins, 15);
    EXPECT_EQ(dialog.splitRatio, 2.5);
    EXPECT_EQ(dialog.countryText, "Australia");
    // The country is shown but cannot be typed. It changes through the button beside it, which
    // asks with a list.
    EXPECT_FALSE(dialog.countryField->isEnabled());
    EXPECT_TRUE(dialog.autoPricesRadio->getCheck());
    EXPECT_FALSE(dialog.manualPricesRadio->getCheck());
    EXPECT_TRUE(dialog.hideCheck->getCheck());
    EXPECT_EQ(trayItems(dialog), (std::vector<std::string>{"Total Capital", "Alpha", "Caf\xc3\xa9", "Super"}));
    EXPECT_EQ(currentTrayItem(dialog), "Super");
    // A tab book holds its tabs and pages as alternating children, so three tabs with their pages
    // make six.
    EXPECT_EQ(dialog.tabBook->numChildren(), 6) << "three tabs, each with its page";
}

// Positions are relative to the parent, so this compares how far each control reaches inside its
// own row. A new value control should be added to the list below to be held to the same edge.
TEST_F(OptionsDialogTest, EveryValueControlEndsOnOneRightEdge)
{
    OptionsDialog dialog(window, &noPortfolios);
    // The dialog is created and laid out but not run. Without the layout call the widgets have no
    // final positions to compare.
    dialog.create();
    dialog.layout();
    const int rightEdge = dialog.countryField->getX() + dialog.countryField->getWidth();
    const std::initializer_list<FX::FXWindow*> controls{
        dialog.currentMinsField, dialog.historicalHoursField, dialog.splitRatioField, dialog.reverseSplitRatioField,
        dialog.trendShortField,  dialog.trendLongField,       dialog.trayList,        dialog.cleanCacheButton,
        dialog.refreshButton,    dialog.forgetButton,         dialog.resetButton};
    for (FX::FXWindow* control : controls) {
        // Lays out the row itself, since laying out the dialog need not have reached the rows of
        // pages that are not in front.
        control->getParent()->layout();
        EXPECT_EQ(control->getX() + control->getWidth(), rightEdge) << control->getClassName();
    }
    // A radio button may be given more room than it needs, so its default width is used: that is
    // where its visible text ends. The next check makes sure the two buttons do not overlap.
    EXPECT_EQ(dialog.manualPricesRadio->getX() + dialog.manualPricesRadio->getDefaultWidth(), rightEdge);
    EXPECT_LT(dialog.autoPricesRadio->getX() + dialog.autoPricesRadio->getDefaultWidth(),
              dialog.manualPricesRadio->getX());
    EXPECT_EQ(dialog.cleanCacheButton->getHelpText(),
              "Removes ALL cached share prices. WARNING! This data can take a long time to recover!");
}

// Types one value at a time into a dialog of defaults and presses OK. Minutes and hours of zero or
// less are refused, while values above the limits are accepted and cut: 71583 minutes is stored as
// 71582. The ratios accept 1.1 itself and refuse 1.09, and the short trend must be strictly below
// the long one, so 30 against 30 is refused.
TEST_F(OptionsDialogTest, PeriodsRatiosAndTrendsAreCheckedInOrderAndThePeriodsClamped)
{
    // Exactly one of refusal and stored is null in each entry. The loop chooses its checks by
    // refusal, so an entry with both null would compare against a null text.
    struct Case
    {
        const char* what;
        // A pointer to the member, because the table is built before there is a dialog. It is
        // applied to each case's own dialog when the text is typed.
        FX::FXTextField* OptionsDialog::*field;
        const char* typed;
        const char16_t* refusal; // null: accepted
        const char* stored;      // null: refused; else the options stored after OK
    } cases[] = {
        {"minutes 0", &OptionsDialog::currentMinsField, "0",
         u"You cannot set the current price updater to run continuously.\nPlease select a value great than zero.",
         nullptr},
        {"minutes -5", &OptionsDialog::currentMinsField, "-5",
         u"You cannot set the current price updater to a negative period.\nPlease select a value greater than zero.",
         nullptr},
        {"minutes 1", &OptionsDialog::currentMinsField, "1", nullptr, "1 8 2 2 10 30 0 Total Capital 0"},
        {"minutes at the limit", &OptionsDialog::currentMinsField, "71582", nullptr,
         "71582 8 2 2 10 30 0 Total Capital 0"},
        {"minutes beyond", &OptionsDialog::currentMinsField, "71583", nullptr, "71582 8 2 2 10 30 0 Total Capital 0"},
        {"minutes beyond 32 bits", &OptionsDialog::currentMinsField, "9999999999", nullptr,
         "71582 8 2 2 10 30 0 Total Capital 0"},
        {"hours 0", &OptionsDialog::historicalHoursField, "0",
         u"You cannot set the historical price updater to run continuously.\nPlease select a value greater than "
         u"zero.",
         nullptr},
        {"hours -5", &OptionsDialog::historicalHoursField, "-5",
         u"You cannot set the historical price updater to a negative period.\nPlease select a value greater than "
         u"zero.", nullptr},
        {"hours at the limit", &OptionsDialog::historicalHoursField, "1193", nullptr,
         "10 1193 2 2 10 30 0 Total Capital 0"},
        {"hours beyond", &OptionsDialog::historicalHoursField, "4294967291", nullptr,
         "10 1193 2 2 10 30 0 Total Capital 0"},
        {"split 1.1", &OptionsDialog::splitRatioField, "1.1", nullptr, "10 8 1.1 2 10 30 0 Total Capital 0"},
        {"split 1.09", &OptionsDialog::splitRatioField, "1.09",
         u"You should set a split ratio detection \nvalue greater than 1.1", nullptr},
        {"reverse 1.1", &OptionsDialog::reverseSplitRatioField, "1.1", nullptr, "10 8 2 1.1 10 30 0 Total Capital 0"},
        {"reverse 1.09", &OptionsDialog::reverseSplitRatioField, "1.09",
         u"You should set a reverse split ratio \ndetection value greater than 1.1", nullptr},
        {"short trend equal", &OptionsDialog::trendShortField, "30",
         u"The short Index Trend Exp. MA but be less than the long Index Trend Exp. MA.", nullptr},
        {"short trend just below", &OptionsDialog::trendShortField, "29.5", nullptr,
         "10 8 2 2 29.5 30 0 Total Capital 0"},
        {"long trend below", &OptionsDialog::trendLongField, "5",
         u"The short Index Trend Exp. MA but be less than the long Index Trend Exp. MA.", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An accepted case has stored its options and put them in force. Both have to be undone
        // before the next case, or its expected text and the check for "nothing stored" would be
        // wrong.
        settings().removeSection(Settings::operationSection);
        OptionsDialog::loadSettings();
        // Forgets the boxes of earlier cases, so that the count of one belongs to this case.
        boxes.clear();
        OptionsDialog dialog(window, &noPortfolios);
        const unsigned result = run(dialog, [&](OptionsDialog& d) { typeInto(d.*c.field, c.typed); });
        if (c.refusal) {
            // Zero is the result of the Cancel that run presses after the refusal; an accepted OK
            // gives 1.
            EXPECT_EQ(result, 0u);
            EXPECT_TRUE(refusedOk);
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
            EXPECT_EQ(boxes.last().text, String(c.refusal));
            EXPECT_EQ(boxes.last().owner, &dialog);
            // A refusal must leave nothing half done: neither the store nor the values in force
            // may have changed.
            EXPECT_FALSE(anyOptionStored());
            EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 10u);
            EXPECT_EQ(OptionsDialog::HistoricalPriceUpdateHours.load(), 8u);
        } else {
            EXPECT_EQ(result, 1u);
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_EQ(storedOptions(), c.stored);
        }
    }
}

// Clamping changes the dialog's member before the later checks run, and a refusal does not take it
// back. The user then sees the value that would be stored, while the options in force stay as they
// were.
TEST_F(OptionsDialogTest, AClampStaysInTheFieldWhenALaterCheckRefuses)
{
    OptionsDialog dialog(window, &noPortfolios);
    FX::FXString shownMinutes;
    run(dialog, [&](OptionsDialog& d) {
        // 80000 becomes 71582 and 2000 becomes 1193. The ratio of 1 is then refused, which shows
        // that both periods are handled before the reverse ratio.
        typeInto(d.currentMinsField, "80000");
        typeInto(d.historicalHoursField, "2000");
        typeInto(d.reverseSplitRatioField, "1");
        // Pressed inside the step so that the field can be read while the dialog is still open.
        // Afterwards run presses OK once more, is refused again and cancels, so two boxes appear
        // and only the last is examined.
        ModalDriver::press(d, "OK");
        EXPECT_TRUE(d.shown());
        // The clamp is made in the member; the field shows it at its next update, which is brought
        // about here.
        showUpdate(d.currentMinsTarget, d.currentMinsField);
        shownMinutes = d.currentMinsField->getText();
    });
    EXPECT_EQ(dialog.currentMins, 71582);
    EXPECT_EQ(dialog.historicalHours, 1193);
    EXPECT_EQ(std::string(shownMinutes.text()), "71582");
    EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 10u);
    EXPECT_EQ(boxes.last().text, String(u"You should set a reverse split ratio \ndetection value greater than 1.1"));
}

TEST_F(OptionsDialogTest, OkStoresTheChoicesOfThePriceWarningsHideAndTray)
{
    SharePortfolioUser* none = nullptr;
    const OptionsDialog::Portfolios portfolios{{String(u"Growth"), none}, {String(u"Income"), none}};
    OptionsDialog dialog(window, &portfolios);
    // Both start as the opposite of what is expected, so the test fails if the step did not run.
    bool manualAfterAuto = true, autoAfterManual = true;
    ASSERT_EQ(run(dialog,
                  [&](OptionsDialog& d) {
                      click(d.autoPricesRadio);
                      manualAfterAuto = d.manualPricesRadio->getCheck();
                      click(d.manualPricesRadio);
                      autoAfterManual = d.autoPricesRadio->getCheck();
                      click(d.autoPricesRadio);
                      click(d.hideCheck);
                      // Entry 0 is Total Capital, 1 is Growth and 2 is Income.
                      d.trayList->setCurrentItem(2);
                  }),
              1u);
    EXPECT_FALSE(manualAfterAuto) << "the two radio buttons form one choice";
    EXPECT_FALSE(autoAfterManual);
    EXPECT_TRUE(OptionsDialog::AutoMinMaxPrices);
    EXPECT_TRUE(OptionsDialog::HideLastFYTransactions);
    EXPECT_TRUE(hideLastFYTransactions) << "the records see the same flag";
    EXPECT_EQ(OptionsDialog::TrayFormat, String(u"Income"));
    // Read from the end: hide is 1, the tray text is Income, automatic prices are 1, and the six
    // numbers before them are the untouched defaults.
    EXPECT_EQ(storedOptions(), "10 8 2 2 10 30 1 Income 1");
}

// A tray text can name a portfolio that is no longer there. The dialog then falls back to the
// first entry, and OK makes that fallback the new value even if the user touched nothing.
TEST_F(OptionsDialogTest, AStaleTrayFormatPreselectsTotalCapitalAndOkStoresIt)
{
    OptionsDialog::TrayFormat = String(u"Sold Off");
    SharePortfolioUser* none = nullptr;
    const OptionsDialog::Portfolios portfolios{{String(u"Growth"), none}};
    OptionsDialog dialog(window, &portfolios);
    // Checked before the dialog runs: the entry is already chosen by the constructor.
    EXPECT_EQ(currentTrayItem(dialog), "Total Capital");
    ASSERT_EQ(run(dialog, [](OptionsDialog&) {}), 1u);
    EXPECT_EQ(OptionsDialog::TrayFormat, totalCapital);
    EXPECT_EQ(settings().read(Settings::trayFormat), totalCapital);

    // Without portfolios the list still has its fixed entry, so there is something to select and
    // to store.
    OptionsDialog alone(window, &noPortfolios);
    EXPECT_EQ(trayItems(alone), std::vector<std::string>{"Total Capital"});
}

// Reset works on the dialog's members alone. The first half cancels and expects no trace of it;
// the second presses OK and expects the defaults to be stored.
TEST_F(OptionsDialogTest, ResetPutsTheDefaultsIntoTheFieldsOnly)
{
    // Each value differs from its default, so an option that Reset forgot would show up in the
    // stored text. They are put in force without being stored, which keeps the section absent.
    const auto changeEverything = [] {
        OptionsDialog::CurrentPriceUpdateMins = 3;
        OptionsDialog::HistoricalPriceUpdateHours = 30;
        OptionsDialog::SplitRatioDetect = 4;
        OptionsDialog::ReverseSplitRatioDetect = 5;
        OptionsDialog::IndexTrendShort = 2;
        OptionsDialog::IndexTrendLong = 3;
        OptionsDialog::AutoMinMaxPrices = true;
        OptionsDialog::HideLastFYTransactions = true;
        OptionsDialog::TrayFormat = String(u"Growth");
    };
    changeEverything();
    SharePortfolioUser* none = nullptr;
    const OptionsDialog::Portfolios portfolios{{String(u"Growth"), none}};
    {
        OptionsDialog dialog(window, &portfolios);
        FX::FXString shownMinutes;
        EXPECT_EQ(run(dialog,
                      [&](OptionsDialog& d) {
                          ModalDriver::press(d, "Reset");
                          // Runs the GUI update, which carries the reset members into the fields.
                          // Without it the text could still be the old 3.
                          app->forceRefresh();
                          shownMinutes = d.currentMinsField->getText();
                      },
                      "Cancel"),
                  0u);
        EXPECT_EQ(shownMinutes, "10") << "the fields show the defaults at the next update";
        EXPECT_FALSE(anyOptionStored());
        EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 3u);
        EXPECT_TRUE(OptionsDialog::AutoMinMaxPrices);
        EXPECT_TRUE(OptionsDialog::HideLastFYTransactions);
    }
    // Starts from the same changed values as the first dialog, because the cancelled Reset left
    // them in force.
    OptionsDialog dialog(window, &portfolios);
    EXPECT_EQ(run(dialog, [&](OptionsDialog& d) { ModalDriver::press(d, "Reset"); }), 1u);
    // The tray choice has no default to go back to in the list, so Growth survives the Reset while
    // the numbers and both flags return to 10 8 2 2 10 30, 0 and 0.
    EXPECT_EQ(storedOptions(), "10 8 2 2 10 30 0 Growth 0") << "the tray choice stays";
    EXPECT_EQ(settings().read(Settings::country), String(u"Australia"));
    EXPECT_TRUE(boxes.shown().empty());
}

// The question comes before the work, and the work happens at once instead of waiting for OK.
// Declining must not call the hook; confirming calls it once, and a later Cancel does not undo it.
TEST_F(OptionsDialogTest, CleaningThePriceCacheAsksFirstAndStaysDoneAfterCancel)
{
    // The price service's part: every price-cache file of the Cache folder goes.
    const String productName = UserInteraction::current().productName();
    const std::string cacheFolder = Platform::Instance()->cacheDirectory(productName).toUTF8();
    int cleanings = 0;
    OptionsDialog::commands.clearPriceCache = [&] {
        ++cleanings;
        // The extension is what follows the last dot, so PriceCache.BHP.AX.xml counts as .xml in
        // spite of the dots in the code. The text file shows that other files in the folder are
        // kept.
        for (const auto& entry : std::filesystem::directory_iterator(cacheFolder))
            if (entry.path().extension() == ".xml") std::filesystem::remove(entry.path());
    };
    writeFile(cacheFolder + "PriceCache.BHP.AX.xml", "<ShareValues/>");
    writeFile(cacheFolder + "PriceCache.^AORD.xml", "<ShareValues/>");
    writeFile(cacheFolder + "notes.txt", "kept");

    // The answer has to be set before the button is pressed, as the box gets it without waiting
    // for a user.
    boxes.answer(false);
    OptionsDialog declined(window, &noPortfolios);
    run(declined, [](OptionsDialog& d) { ModalDriver::press(d, "Clean ALL"); }, "Cancel");
    EXPECT_EQ(cleanings, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Question);
    EXPECT_EQ(boxes.last().text, String(u"Are you sure you want to remove ALL cached prices?\n"
                                        u"WARNING! These could take a long time to recover."));
    EXPECT_EQ(boxes.last().owner, &declined);
    EXPECT_TRUE(std::filesystem::exists(cacheFolder + "PriceCache.BHP.AX.xml"));

    boxes.answer(true);
    OptionsDialog confirmed(window, &noPortfolios);
    // The result is that of Cancel even though the cache has been emptied.
    EXPECT_EQ(run(confirmed, [](OptionsDialog& d) { ModalDriver::press(d, "Clean ALL"); }, "Cancel"), 0u);
    EXPECT_EQ(cleanings, 1);
    EXPECT_FALSE(std::filesystem::exists(cacheFolder + "PriceCache.BHP.AX.xml"));
    EXPECT_FALSE(std::filesystem::exists(cacheFolder + "PriceCache.^AORD.xml"));
    EXPECT_TRUE(std::filesystem::exists(cacheFolder + "notes.txt"));
    // The hook leaves this file alone, so the test removes it to keep the folder from carrying it
    // into later tests.
    std::filesystem::remove(cacheFolder + "notes.txt");
}

// SetUp leaves the hooks empty. The button must find that out before it asks, or the user would
// confirm something that cannot be done: the single box is therefore an error and not a question.
TEST_F(OptionsDialogTest, ACommandWithoutItsWorkFailsWithoutAsking)
{
    OptionsDialog dialog(window, &noPortfolios);
    EXPECT_TRUE(staysOpenAfter(dialog, "Clean ALL"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    EXPECT_EQ(boxes.last().text, String(u"OptionsDialog::onBlastCache failed. Exception : "
                                        u"OptionsDialog::onBlastCache - the price cache is not available"));
}

// Opens the list twice from one dialog. The first time two of three codes are chosen and
// confirmed, the second time the list is cancelled, which must neither mark a code nor show a box.
TEST_F(OptionsDialogTest, ForgettingDelistedCodesMarksEachChosenCodeGood)
{
    std::vector<String> markedGood;
    // An ampersand in a label normally marks a shortcut key in this toolkit. R&D.L checks that the
    // code is shown whole and handed on unchanged.
    OptionsDialog::commands.delistedCodes = [] {
        return std::vector<String>{String(u"ABC.AX"), String(u"R&D.L"), String(u"XYZ")};
    };
    OptionsDialog::commands.markCodeGood = [&](const String& code) { markedGood.push_back(code); };
    std::vector<std::string> offered;
    FX::FXString title;
    OptionsDialog dialog(window, &noPortfolios);
    ModalDriver driver(app);
    // The steps are nested, not run one after another. Each "Forget..." opens a modal list, which
    // takes the next step while the first step is still inside its press; only then does the first
    // step go on. The order is thus: options dialog, first list, second list.
    driver
        .then([&](FX::FXTopWindow& modal) {
            ModalDriver::press(modal, "Forget...");
            ModalDriver::press(modal, "Forget...");
            ModalDriver::press(modal, "Cancel");
        })
        .then([&](FX::FXTopWindow& modal) {
            // The cast is unchecked. It holds because the only modal window that can take this
            // step is the list opened by the button.
            auto& list = static_cast<ListChoiceDialog&>(modal);
            title = list.getTitle();
            for (FX::FXCheckButton* button : list.buttons) {
                offered.push_back(button->getText().text());
                EXPECT_FALSE(button->getCheck());
            }
            EXPECT_TRUE(list.isMultiSelect());
            click(list.buttons[0]);
            click(list.buttons[1]);
            ModalDriver::press(modal, "OK");
        })
        .then([&](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_EQ(title, "Remove delisted stock codes");
    EXPECT_EQ(offered, (std::vector<std::string>{"ABC.AX", "R&D.L", "XYZ"}));
    EXPECT_EQ(markedGood, (std::vector<String>{String(u"ABC.AX"), String(u"R&D.L")})) << "Cancel marks nothing";
    // One box for two lists: the confirmation belongs to the first, and the cancelled one adds
    // nothing.
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Information);
    EXPECT_EQ(boxes.last().text, String(u"The stock codes chosen are no \nlonger marked as delisted."));
    EXPECT_EQ(boxes.last().owner, &dialog);
}

// An empty set of codes still opens the list. OK needs at least one ticked entry, so here it can
// only be refused, and the list has to be left by Cancel.
TEST_F(OptionsDialogTest, WithNoDelistedCodeTheListIsEmptyAndOnlyCancelCloses)
{
    OptionsDialog::commands.delistedCodes = [] { return std::vector<String>(); };
    int marked = 0;
    OptionsDialog::commands.markCodeGood = [&](const String&) { ++marked; };
    OptionsDialog dialog(window, &noPortfolios);
    ModalDriver driver(app);
    driver
        .then([&](FX::FXTopWindow& modal) {
            ModalDriver::press(modal, "Forget...");
            ModalDriver::press(modal, "Cancel");
        })
        .then([&](FX::FXTopWindow& modal) {
            EXPECT_TRUE(static_cast<ListChoiceDialog&>(modal).buttons.empty());
            ModalDriver::press(modal, "OK");
            // Checked before Cancel is pressed, to show that the refusal left the list open.
            EXPECT_TRUE(modal.shown());
            ModalDriver::press(modal, "Cancel");
        });
    dialog.execute();
    EXPECT_EQ(marked, 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, String(u"You must select at least one entry!"));
}

// Each portfolio is emptied and rebuilt before the next one is touched, in name order, and the
// first failure ends the round. Portfolios after the failing one must therefore keep what they
// had.
TEST_F(OptionsDialogTest, RefreshingRebuildsEveryPortfolioInNameOrderUntilOneFails)
{
    XMLPortfolios records;
    // Owns the users, while the map given to the dialog holds plain pointers to them. Both are
    // declared before the dialog and after the records the users are built on, so nothing is
    // destroyed while still in use.
    std::map<String, std::unique_ptr<SharePortfolioUser>> users;
    OptionsDialog::Portfolios portfolios;
    for (const char16_t* name : {u"Zeta", u"Alpha", u"Mid"}) {
        XMLSharePortfolio* portfolio = records.addPortfolio();
        portfolio->name()->setValue(String(name));
        auto user = std::make_unique<SharePortfolioUser>(portfolio);
        // Two days of records, so that there is something to lose. The hook looks for the first of
        // them to tell whether the portfolio was emptied before it was called.
        user->capitalRecord().dayCapForCreate(Date(2006, 7, 3));
        user->capitalRecord().dayCapForCreate(Date(2006, 7, 4));
        portfolios[String(name)] = user.get();
        users[String(name)] = std::move(user);
    }
    std::vector<std::string> rebuilt;
    std::vector<bool> emptiedFirst;
    OptionsDialog::commands.refreshCapitalRecords = [&](SharePortfolioUser& user) {
        const std::string name = user.portfolio()->name()->value().toUTF8();
        rebuilt.push_back(name);
        emptiedFirst.push_back(!user.capitalRecord().hasDayCapFor(Date(2006, 7, 3)));
        // The name is already in the list when this is tested. In the first round Mid is the
        // second entry and passes; in the second round it is the fifth, so it throws and Zeta is
        // not reached.
        if (name == "Mid" && rebuilt.size() > 2) throw Exception(String(u"KorvelInternet::historicalPrices - offline"));
        // Puts a day back, so that the second round again has a record whose removal can be seen.
        user.capitalRecord().dayCapForCreate(Date(2006, 7, 3));
    };
    OptionsDialog dialog(window, &portfolios);
    run(dialog,
        [](OptionsDialog& d) {
            ModalDriver::press(d, "Refresh");
            ModalDriver::press(d, "Refresh");
        },
        "Cancel");
    EXPECT_EQ(rebuilt, (std::vector<std::string>{"Alpha", "Mid", "Zeta", "Alpha", "Mid"}));
    EXPECT_EQ(emptiedFirst, std::vector<bool>(5, true));
    // Zeta holds the day added in the first round. If the dialog emptied all portfolios up front,
    // this record would be gone after the failure.
    EXPECT_TRUE(users[String(u"Zeta")]->capitalRecord().hasDayCapFor(Date(2006, 7, 3)))
        << "the portfolio after the failure keeps its records";
    ASSERT_EQ(boxes.shown().size(), 1u) << "no question is asked";
    EXPECT_EQ(boxes.last().text, String(u"OptionsDialog::onRefreshCapitalRecords failed. Exception : "
                                        u"KorvelInternet::historicalPrices - offline"));
}

// The country is not part of what OK stores. Confirming the list changes the country options and
// the setting at once, so neither the cancelled second list nor the cancelled dialog takes it
// back, and the option section stays absent.
TEST_F(OptionsDialogTest, ChangingTheCountryAsksAtOnceAndStaysChangedAfterCancel)
{
    std::vector<std::string> offered;
    FX::FXString shownBefore, shownAfter;
    OptionsDialog dialog(window, &noPortfolios);
    ModalDriver driver(app);
    driver
        .then([&](FX::FXTopWindow& modal) {
            // The fields show their values from the first GUI update, which a busy display may not have run yet.
            app->forceRefresh();
            shownBefore = dialog.countryField->getText();
            // Returns after the second step has answered the list, so the new country is already
            // in the dialog and the refresh below only has to show it.
            ModalDriver::press(modal, "change");
            app->forceRefresh();
            shownAfter = dialog.countryField->getText();
            // Opens the list a second time; the last step cancels it.
            ModalDriver::press(modal, "change");
            ModalDriver::press(modal, "Cancel");
        })
        .then([&](FX::FXTopWindow& modal) {
            auto& list = static_cast<ListChoiceDialog&>(modal);
            EXPECT_EQ(list.getTitle(), "Country of Residence");
            for (FX::FXRadioButton* button : list.radioButtons) offered.push_back(button->getText().text());
            EXPECT_TRUE(list.radioButtons[0]->getCheck()) << "the current country is ticked";
            // Entry 1 is New Zealand, in the order of the file. The list ends with OTHER, which
            // the file does not contain.
            click(list.radioButtons[1]);
            ModalDriver::press(modal, "OK");
        })
        .then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_EQ(offered, (std::vector<std::string>{"Australia", "New Zealand", "United States", "OTHER"}));
    EXPECT_EQ(shownBefore, "Australia");
    EXPECT_EQ(shownAfter, "New Zealand");
    EXPECT_EQ(dialog.countryText, "New Zealand") << "a cancelled question keeps the country";
    EXPECT_EQ(CountryOptions::Instance()->countryName, String(u"New Zealand"));
    EXPECT_EQ(settings().read(Settings::country), String(u"New Zealand"));
    EXPECT_FALSE(anyOptionStored());
    EXPECT_TRUE(boxes.shown().empty());
}

// One country applies, so the question shows one choice: radio buttons with
// the current country chosen. A click on another moves the choice there; a
// second click on it keeps it.
TEST_F(OptionsDialogTest, TheCountryIsOneChoiceOfRadioButtonsClickedWithTheMouse)
{
    std::vector<std::vector<size_t>> chosen; // when the list opens, then after each click
    OptionsDialog dialog(window, &noPortfolios);
    ModalDriver driver(app);
    driver
        .then([&](FX::FXTopWindow& modal) {
            ModalDriver::press(modal, "change");
            ModalDriver::press(modal, "Cancel");
        })
        .then([&](FX::FXTopWindow& modal) {
            const std::vector<FX::FXRadioButton*> entries = radioEntries(static_cast<ListChoiceDialog&>(modal));
            chosen.push_back(checkedEntries(entries));
            // Guards the access to entry 2. With another number of entries no click is made, and
            // the test fails on the shorter history instead of reading past the end.
            if (entries.size() == 4) {
                for (int click = 0; click < 2; ++click) {
                    sendClick(entries[2]);
                    chosen.push_back(checkedEntries(entries));
                }
            }
            ModalDriver::press(modal, "OK");
        });
    EXPECT_EQ(dialog.execute(), 0u);
    // Australia at the start, United States after the first click, and still United States after
    // the second: a click on the chosen button does not clear it.
    EXPECT_EQ(chosen, (std::vector<std::vector<size_t>>{{0}, {2}, {2}}));
    EXPECT_EQ(CountryOptions::Instance()->countryName, String(u"United States"));
    EXPECT_EQ(settings().read(Settings::country), String(u"United States"));
    EXPECT_TRUE(boxes.shown().empty());
}

// A failure while changing the country is caught and shown by the dialog, which stays usable with
// its old country, both in the field's text and in the settings.
TEST_F(OptionsDialogTest, AFailedCountryChangeIsShownAndKeepsTheDialogOpen)
{
    OptionsDialog dialog(window, &noPortfolios);
    // Removed after the dialog has been built, so that the missing file is met by the button's
    // work and not by the constructor.
    std::filesystem::remove(countryFilePath());
    EXPECT_TRUE(staysOpenAfter(dialog, "change"));
    ASSERT_EQ(boxes.shown().size(), 1u);
    const std::string text = boxes.last().text.toUTF8();
    // Compares the beginning only, as rfind with position 0 can match nowhere else. The rest is
    // the message of the XML error, which the test does not fix.
    EXPECT_EQ(text.rfind("OptionsDialog::onChangeCountry failed. XMLException : ", 0), 0u) << text;
    EXPECT_EQ(dialog.countryText, "Australia");
    EXPECT_EQ(settings().read(Settings::country), String(u"Australia"));
}

// The tray's text is the one value the settings may refuse: a portfolio name
// beyond their limit. The refusal leaves the dialog open, and every option,
// in force and stored, as it was before OK; Cancel then ends the dialog with
// nothing changed.
TEST_F(OptionsDialogTest, AWriteTheSettingsRefuseChangesNoOptionInForceOrStored)
{
    // One byte beyond the limit, in plain ASCII so that characters and bytes are the same number.
    const String tooLong(std::string(Settings::maxStoredValueBytes + 1, 'x'));
    SharePortfolioUser* none = nullptr;
    const OptionsDialog::Portfolios portfolios{{tooLong, none}};
    OptionsDialog dialog(window, &portfolios);
    const unsigned result = run(dialog, [&](OptionsDialog& d) {
        typeInto(d.currentMinsField, "30");
        typeInto(d.trendShortField, "12");
        click(d.autoPricesRadio);
        click(d.hideCheck);
        // Entry 1 is the overlong name, after Total Capital at 0. The other edits are acceptable
        // by themselves, so the name alone causes the refusal.
        d.trayList->setCurrentItem(1);
    });
    EXPECT_EQ(result, 0u);
    EXPECT_TRUE(refusedOk) << "the dialog stays open after the refusal";
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_NE(boxes.last().text.toUTF8().find("too long to keep"), std::string::npos) << boxes.last().text.toUTF8();
    // These edits had passed the checks, yet must not be in force. A dialog that assigned its
    // values before the write succeeded would show 30 and 12 here.
    EXPECT_EQ(OptionsDialog::CurrentPriceUpdateMins.load(), 10u);
    EXPECT_EQ(OptionsDialog::IndexTrendShort, 10.0);
    EXPECT_FALSE(OptionsDialog::AutoMinMaxPrices);
    EXPECT_FALSE(OptionsDialog::HideLastFYTransactions);
    EXPECT_EQ(OptionsDialog::TrayFormat, String());
    EXPECT_FALSE(anyOptionStored());
}

namespace {

// Every widget of the area a user can put the keyboard on: enabled, taking
// the focus, and not the arrow of a list box (its face is the stop).
void addKeyboardControls(FX::FXWindow* area, std::vector<FX::FXWindow*>& controls)
{
    // Goes down into each child whether or not that child counts itself, because the controls sit
    // inside frames that do not take the focus.
    for (FX::FXWindow* child = area->getFirst(); child; child = child->getNext()) {
        const bool listArrow = child->isMemberOf(FXMETACLASS(FX::FXMenuButton)) &&
                               child->getParent()->isMemberOf(FXMETACLASS(FX::FXListBox));
        if (child->isEnabled() && child->canFocus() && !listArrow) controls.push_back(child);
        addKeyboardControls(child, controls);
    }
}

} // namespace

// Through the keyboard alone, under a window manager, the keys going through
// the X server to the window with its focus: Ctrl+Tab and Ctrl+Page Down and
// Up turn the pages, and Tab round each page reaches each of its controls,
// then OK and Cancel, and comes back; Shift+Tab walks the same round
// backwards.
TEST_F(OptionsDialogTest, TheKeysReachEveryPageAndEveryControl)
{
    // Comes before the dialog, so that the window manager is there when the dialog's window
    // appears and can give it the focus.
    TestDesktop desktop(false);
    ASSERT_TRUE(desktop.ready()) << desktop.failure();
    OptionsDialog dialog(window, &noPortfolios);
    std::vector<FX::FXWindow*> everyControl;
    std::vector<FX::FXWindow*> reached;
    std::vector<int> pagesShown;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        // The window manager gives the dialog the keyboard in its own time.
        ASSERT_TRUE(awaitInputFocus(modal.id())) << "the dialog never got the keyboard";
        addKeyboardControls(dialog.tabBook, everyControl);
        // Tabs and pages alternate among the children, so half of them are pages.
        const int pages = dialog.tabBook->numChildren() / 2;
        for (int page = 0; page < pages; ++page) {
            // The first page is already in front when the dialog opens; only the later ones need
            // the key.
            if (page > 0) pressKey(XK_Tab, ControlMask);
            pagesShown.push_back(dialog.tabBook->getCurrent());
            std::vector<FX::FXWindow*> round;
            FX::FXWindow* start = DialogKeys::focusedWidget(&modal);
            // The focus is on the start at the first pass, so the test has to come after the key.
            // The limit of 100 ends the loop if Tab gets caught in a circle that leaves out the
            // start.
            do {
                round.push_back(DialogKeys::focusedWidget(&modal));
                pressKey(XK_Tab);
            } while (DialogKeys::focusedWidget(&modal) != start && round.size() < 100);
            EXPECT_LT(round.size(), 100u) << "Tab never came back to where it started";
            EXPECT_EQ(inputFocus(), modal.id());
            EXPECT_NE(std::find(round.begin(), round.end(), dialog.okButton), round.end());
            EXPECT_NE(std::find(round.begin(), round.end(), dialog.cancelButton), round.end());
            std::vector<FX::FXWindow*> back;
            // The focus is back on the start here. For a round of A, B, C the backward walk gives
            // C, B, A, which reversed is the same round again.
            for (size_t i = 0; i < round.size(); ++i) {
                pressKey(XK_Tab, ShiftMask);
                back.push_back(DialogKeys::focusedWidget(&modal));
            }
            EXPECT_EQ(std::vector<FX::FXWindow*>(back.rbegin(), back.rend()), round) << "Shift+Tab is not Tab's mirror";
            reached.insert(reached.end(), round.begin(), round.end());
        }
        // The third page is in front now. Page Down wraps round to the first and Page Up back to
        // the third, which gives the final 0 and 2 in the list of pages shown.
        pressKey(XK_Next, ControlMask);
        pagesShown.push_back(dialog.tabBook->getCurrent());
        pressKey(XK_Prior, ControlMask);
        pagesShown.push_back(dialog.tabBook->getCurrent());
        pressKey(XK_Escape);
        // If Escape did not close the dialog, this ends it with a result other than the expected
        // 0, so the test fails instead of hanging.
        if (modal.shown()) ModalDriver::close(modal, 99);
    });
    EXPECT_EQ(dialog.execute(), 0u);
    EXPECT_EQ(pagesShown, (std::vector<int>{0, 1, 2, 0, 2}));
    // Without this check an empty collection would let the loop below pass having compared
    // nothing.
    ASSERT_FALSE(everyControl.empty());
    for (FX::FXWindow* control : everyControl)
        EXPECT_NE(std::find(reached.begin(), reached.end(), control), reached.end())
            << control->getClassName() << " " << (control->isMemberOf(FXMETACLASS(FX::FXLabel))
                                                      ? static_cast<FX::FXLabel*>(control)->getText().text()
                                                      : "");
}

// Ctrl+Tab opens each page on its first field, never on a button whose
// action a Return by habit would run (the third page holds nothing but such
// buttons, "Clean ALL" first): there the page's tab has the keys, and Return
// presses OK.
TEST_F(OptionsDialogTest, EveryPageOpensOnAFieldOrItsTabNeverOnAnAction)
{
    TestDesktop desktop(false);
    ASSERT_TRUE(desktop.ready()) << desktop.failure();
    int cleanings = 0;
    // Supplied so that an unwanted press can be noticed: without a hook the button would stop at
    // an error before asking.
    OptionsDialog::commands.clearPriceCache = [&cleanings] { ++cleanings; };
    OptionsDialog dialog(window, &noPortfolios);
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        ASSERT_TRUE(awaitInputFocus(modal.id())) << "the dialog never got the keyboard";
        // Looks at the second and third pages, the ones opened with Ctrl+Tab. The page number in
        // the messages counts from 1.
        for (int page = 1; page < 3; ++page) {
            pressKey(XK_Tab, ControlMask);
            FX::FXWindow* focused = DialogKeys::focusedWidget(&modal);
            // A list box's face is a button of the box, not an action.
            const bool action = focused->isMemberOf(FXMETACLASS(FX::FXButton)) &&
                                !focused->getParent()->isMemberOf(FXMETACLASS(FX::FXListBox));
            EXPECT_FALSE(action) << "page " << page + 1 << " opens on a button";
            EXPECT_NE(focused, dialog.cleanCacheButton) << "page " << page + 1;
            if (page == 2) {
                // The tabs are the children 0, 2 and 4, each followed by its page, so 4 is the
                // third tab.
                EXPECT_EQ(focused, dialog.tabBook->childAtIndex(4)) << "not on the third page's tab";
            }
        }
        pressKey(XK_Return);
        // Keeps a failed Return from blocking execute. The 99 then differs from the 1 of OK that
        // is expected below.
        if (modal.shown()) ModalDriver::close(modal, 99);
    });
    EXPECT_EQ(dialog.execute(), 1u) << "Return on the third page did not press OK";
    EXPECT_EQ(cleanings, 0);
    EXPECT_TRUE(boxes.shown().empty()) << "a box asked: " << boxes.last().text.toUTF8();
}
