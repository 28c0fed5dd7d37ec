// The heading band of the dialogs that enter or change a purchase, sale or
// dividend: each shows its title there, as the cash dialogs do.
#include "dialogs/entry/BuySharesDialog.h"
#include "dialogs/entry/EditDividendsDialog.h"
#include "dialogs/entry/EditHeldSharesDialog.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "dialogs/entry/GetFloatDialog.h"
#include "dialogs/entry/ReceiveDividendsDialog.h"
#include "dialogs/entry/SellSharesDialog.h"
#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// One dialog to open and the title it must show. Both are functions because the table is built
// before the fixture's window and portfolio exist.
struct HeadingCase : NamedCase
{
    // Receives the window and the portfolio in each row, even if the dialog needs only the window.
    // The caller owns the dialog returned.
    std::function<std::unique_ptr<Dialog>(FX::FXWindow* owner, SharePortfolioUser* portfolio)> open;
    // Read when the row runs: an edit dialog's title holds the recorded date
    // in the locale's short form.
    std::function<std::string()> title;
};

// Keeps only the pointer, so the title must outlive the function, as a string literal does.
std::function<std::string()> titled(const char* title)
{
    return [title] { return std::string(title); };
}

// The day of the entry that the edit dialogs change.
Date recordedDay()
{
    return daysFromToday(-10);
}

// Works out the date when called and puts it after the given text. Like titled, it keeps only the
// pointer to that text.
std::function<std::string()> titledOnRecordedDay(const char* before)
{
    return [before] { return before + recordedDay().toString(6).toUTF8(); };
}

// A resident of Australia, whose dividend form is the fullest, with a
// portfolio holding 100 BHP.AX, so that every entry dialog has a share to offer.
class EntryHeading : public EntryDialogTest, public ::testing::WithParamInterface<HeadingCase>
{
protected:
    // The share price has to be installed after the base set-up, which replaces the dialog
    // services with a fresh set and would discard it.
    void SetUp() override
    {
        EntryDialogTest::SetUp();
        country = std::make_unique<ResidentCountry>("Australia");
        portfolio = std::make_unique<TestPortfolio>(u"Headings");
        (*portfolio)->addBuyEvent(String(u"BHP.AX"), daysFromToday(-10), 100, 10, 20, String());
        // A fixed price for whichever share is asked about, so no dialog here depends on a real
        // quote.
        DialogServices::installed().sharePrice = [](SharePortfolioUser&, const String&) { return 12.5; };
    }
    // The portfolio and the country go before the base, which also drops the price function again.
    void TearDown() override
    {
        portfolio.reset();
        country.reset();
        EntryDialogTest::TearDown();
    }

    std::unique_ptr<ResidentCountry> country;
    std::unique_ptr<TestPortfolio> portfolio;
};

// What the band shows once the open dialog is laid out on the screen.
struct ShownBand
{
    // The flags start false, so the test fails if the modal step that fills them never runs.
    bool bandShown = false;
    bool labelShown = false;
    // Both areas are measured in the dialog window's coordinates, so that they can be compared
    // with each other directly.
    FX::FXRectangle band;
    FX::FXRectangle label;
    int labelTextWidth = 0;
};

} // namespace

// Checks the title's text first, then opens the dialog, measures the band in its modal loop and
// cancels. The expectations on the measures follow after the loop, when the dialog is closed but
// not yet destroyed.
TEST_P(EntryHeading, TheTitleStandsWholeInTheHeadingBand)
{
    const HeadingCase& row = GetParam();
    const std::string title = row.title();
    std::unique_ptr<Dialog> dialog = row.open(window, portfolio->user.get());
    EXPECT_EQ(dialog->getTitle().text(), title);
    EXPECT_EQ(dialog->headingLabel->getText().text(), title);
    ShownBand shown;
    // The step has to be queued before execute is called, since execute returns only when the
    // dialog is closed.
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        // Lays the window out now, so that the sizes read below are final.
        modal.layout();
        // shown() on the band tells only of the band's own state, so the window around it is asked
        // as well.
        shown.bandShown = dialog->headingBand->shown() && modal.shown();
        shown.labelShown = dialog->headingLabel->shown();
        shown.band = areaIn(dialog->headingBand, &modal);
        shown.label = areaIn(dialog->headingLabel, &modal);
        // Measured in the label's own font, the one the title is drawn with.
        shown.labelTextWidth = dialog->headingLabel->getFont()->getTextWidth(dialog->headingLabel->getText());
        // Ends the modal loop. Cancel makes execute return 0, which is checked below, and nothing
        // has to be filled in for it.
        ModalDriver::press(modal, "Cancel");
    });
    EXPECT_EQ(dialog->execute(FX::PLACEMENT_CURSOR), 0u);
    EXPECT_TRUE(shown.bandShown);
    EXPECT_TRUE(shown.labelShown);
    // A label narrower than its text would cut the title off; the four comparisons that follow
    // keep the label inside the band on each side.
    EXPECT_GE(shown.label.w, shown.labelTextWidth) << "the whole title fits";
    EXPECT_GE(shown.label.x, shown.band.x);
    EXPECT_LE(shown.label.x + shown.label.w, shown.band.x + shown.band.w);
    EXPECT_GE(shown.label.y, shown.band.y);
    EXPECT_LE(shown.label.y + shown.label.h, shown.band.y + shown.band.h);
    // The height comes from the main window's heading font: a text height of 20, for example, asks
    // for a band of 40.
    EXPECT_EQ(shown.band.h, 2 * window->headingFont->getTextHeight(title.c_str())) << "twice the title's text height";
}

// Covers the dialogs for new entries and those that change a recorded one. Rows whose dialog takes
// no portfolio leave that parameter unnamed.
INSTANTIATE_TEST_SUITE_P(
    Entries, EntryHeading,
    ::testing::Values(
        HeadingCase{{"Buy"},
                    [](FX::FXWindow* owner, SharePortfolioUser*) {
                        return std::make_unique<BuySharesDialog>(owner, String(u"BHP.AX"));
                    },
                    titled("Buy Shares")},
        HeadingCase{{"Sell"},
                    [](FX::FXWindow* owner, SharePortfolioUser* portfolio) {
                        return std::make_unique<SellSharesDialog>(owner, portfolio, String());
                    },
                    titled("Sell shares")},
        HeadingCase{{"Dividend"},
                    [](FX::FXWindow* owner, SharePortfolioUser* portfolio) {
                        return std::make_unique<ReceiveDividendsDialog>(owner, portfolio);
                    },
                    titled("Receive a dividend")},
        // The face the others follow.
        HeadingCase{{"Deposit"},
                    [](FX::FXWindow* owner, SharePortfolioUser*) {
                        return std::make_unique<GetFloatDialog>(owner, String(u"Deposit cash"));
                    },
                    titled("Deposit cash")},
        HeadingCase{{"EditPurchase"},
                    [](FX::FXWindow* owner, SharePortfolioUser*) {
                        // The same share, figures and day as the purchase that SetUp records.
                        return std::make_unique<EditHeldSharesDialog>(owner, String(u"BHP.AX"), 100, 10, 20,
                                                                      String(), recordedDay());
                    },
                    titledOnRecordedDay("Edit share purchase for BHP.AX on ")},
        HeadingCase{{"EditDividend"},
                    [](FX::FXWindow* owner, SharePortfolioUser*) {
                        // The zeros after the day stand for no shares reinvested and no price, so
                        // the form opens as paid in cash.
                        return std::make_unique<EditDividendsDialog>(owner, String(u"BHP.AX"), 100, 0.25, 100,
                                                                     recordedDay(), 0, 0, String(), 0);
                    },
                    titledOnRecordedDay("Edit dividend of BHP.AX on ")}),
    caseName);
