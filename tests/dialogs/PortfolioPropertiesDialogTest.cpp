/*
 * Drives the portfolio properties dialog through its modal loop and checks how a comparison index
 * code and its name reach the fields and members of the dialog. The fixture puts a lambda in place
 * of the stock code search, which records the call and then answers with a fixed hit or throws. A
 * click on the search button opens the list of common indexes first; a step made by inList answers
 * it, while searchWith runs the dialog around that step and returns what both fields show. The
 * lambda, the steps and the tests share the fixture's searches, listed and searchFails.
 */
#include "gui/ListChoiceDialog.h"
#include "dialogs/PortfolioPropertiesDialog.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "foundation/Exception.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class PortfolioProperties : public EntryDialogTest
{
protected:
    void SetUp() override
    {
        EntryDialogTest::SetUp();
        portfolio = std::make_unique<TestPortfolio>(u"R&D Growth");
        // The lambda captures this, so it writes to the fixture of the running test, and each
        // SetUp installs a new one.
        DialogServices::installed().searchStockCode = [this](FX::FXWindow*, const String& text, bool share,
                                                             String& code, String& description) {
            // Recorded before the throw, so a search that fails is counted too. The text "cac"
            // with share false becomes "cac index".
            searches.push_back(text.toUTF8() + (share ? " share" : " index"));
            if (searchFails) throw HTTPException(String(u"KorvelInternet::stockSearch - internet offline."), 0);
            code = String(u"^FCHI");
            description = String(u"CAC 40 in Paris");
            return true;
        };
    }
    void TearDown() override
    {
        // Released before the base class tears down, the reverse of the order in SetUp.
        portfolio.reset();
        EntryDialogTest::TearDown();
    }

    // A step for the list of common indexes: ticks the entry (none when
    // null) and presses the button.
    ModalDriver::Step inList(const char* entry, const char* button = "OK")
    {
        return [this, entry, button](FX::FXTopWindow& modal) {
            auto* list = dynamic_cast<ListChoiceDialog*>(&modal);
            // A failed ASSERT returns from this step only, so nothing is ticked or pressed in a
            // window of another kind.
            ASSERT_NE(list, nullptr) << "the list of common indexes did not open";
            listed.clear();
            for (FX::FXRadioButton* check : list->radioButtons) {
                listed.push_back(check->getText().text());
                // Null is tested first, so it is never compared with a label. The loop goes on
                // after a match because listed must hold the whole list.
                if (entry && check->getText() == entry) click(check);
            }
            ModalDriver::press(modal, button);
        };
    }

    // Runs the dialog: types the code (when given), presses the search
    // button with the list step next, and reads the fields as shown.
    std::vector<std::string> searchWith(PortfolioPropertiesDialog& dialog, const char* typed, ModalDriver::Step list)
    {
        std::vector<std::string> shown;
        // The click on the search button runs the list's own modal loop, so the list step is
        // handed over beforehand and the fields are read once the click has returned, while the
        // dialog is still open.
        EXPECT_TRUE(okCloses(dialog, [&] {
            if (typed) typeInto(dialog.comparisonIndexField, typed);
            click(dialog.searchButton);
            shown = {dialog.comparisonIndexField->getText().text(), dialog.indexNameField->getText().text()};
        }, {list}));
        return shown;
    }

    std::unique_ptr<TestPortfolio> portfolio;
    std::vector<std::string> searches;
    std::vector<std::string> listed;
    bool searchFails = false;
};

} // namespace

TEST_F(PortfolioProperties, OpensWithThePortfoliosIndexCodeAndNoName)
{
    PortfolioPropertiesDialog none(window, portfolio->user.get());
    EXPECT_EQ(none.headingLabel->getText(), "R&D Growth");
    EXPECT_TRUE(none.comparisonIndex.empty());
    EXPECT_TRUE(none.indexName.empty());

    portfolio->user->portfolio()->setComparisonIndex(String(u"^FTSE"));
    PortfolioPropertiesDialog withIndex(window, portfolio->user.get());
    std::vector<std::string> shown;
    ASSERT_TRUE(okCloses(withIndex, [&] {
        // The fields take their text from the dialog's members during a GUI update; forcing one
        // makes sure the texts read next are current.
        withIndex.forceRefresh();
        shown = {withIndex.comparisonIndexField->getText().text(), withIndex.indexNameField->getText().text()};
    }));
    // The name stays empty although the code is known: opening the dialog does not look one up.
    EXPECT_EQ(shown, (std::vector<std::string>{"^FTSE", ""}));
    EXPECT_EQ(withIndex.comparisonIndex, "^FTSE");
}

TEST_F(PortfolioProperties, ACommonIndexPickedGivesItsCodeAndItsEntryAsName)
{
    PortfolioPropertiesDialog dialog(window, portfolio->user.get());
    // The whole entry becomes the name, and its last word the code: "CAC 40 (France) ^FCHI" gives
    // "^FCHI".
    EXPECT_EQ(searchWith(dialog, nullptr, inList("CAC 40 (France) ^FCHI")),
              (std::vector<std::string>{"^FCHI", "CAC 40 (France) ^FCHI"}));
    EXPECT_EQ(listed, (std::vector<std::string>{
                          "S&P 500 INDEX (USA) ^GSPC", "Dow Jones (USA) ^DJI", "NASDAQ (USA) ^IXIC",
                          "S&P TSX Composite (Canada) ^GSPTSE", "All Ordinaries (Australia) ^AORD",
                          "S&P ASX 200 (Australia) ^AXJO", "NZSE 50 (New Zealand) ^NZ50", "DAX (Germany) ^GDAXI",
                          "FTSE (UK) ^FTSE", "CAC 40 (France) ^FCHI", "continue on to a search..."}));
    EXPECT_EQ(dialog.comparisonIndex, "^FCHI");
    // An index picked from the list must not start a search as well.
    EXPECT_TRUE(searches.empty());

    // FOX labels use an ampersand to mark a hot key, so this entry checks that "S&P" comes through
    // whole, both when matched in the list and as the name.
    PortfolioPropertiesDialog sp(window, portfolio->user.get());
    EXPECT_EQ(searchWith(sp, nullptr, inList("S&P 500 INDEX (USA) ^GSPC")),
              (std::vector<std::string>{"^GSPC", "S&P 500 INDEX (USA) ^GSPC"}));
}

TEST_F(PortfolioProperties, CancelOrContinueSearchesTheIndexCodesForTheTextTyped)
{
    struct Case
    {
        const char* name;
        const char* typed;
        const char* entry;
        const char* button;
        std::vector<std::string> shown;
        std::vector<std::string> searches;
        std::vector<std::string> boxes;
    };
    const std::vector<std::string> found = {"^FCHI", "CAC 40 in Paris"};
    const std::string nothingTyped = "error: You must enter an index name to search for";
    // Cancel and the last entry lead to the same search for the typed text. With nothing typed no
    // search is made: the user gets an error box, and both fields stay empty.
    const Case cases[] = {
        {"cancelled", "cac", nullptr, "Cancel", found, {"cac index"}, {}},
        {"continued", "cac", "continue on to a search...", "OK", found, {"cac index"}, {}},
        {"cancelled with nothing typed", nullptr, nullptr, "Cancel", {"", ""}, {}, {nothingTyped}},
        {"continued with nothing typed", nullptr, "continue on to a search...", "OK", {"", ""}, {}, {nothingTyped}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so what the previous case recorded has to go first.
        searches.clear();
        boxes.clear();
        PortfolioPropertiesDialog dialog(window, portfolio->user.get());
        EXPECT_EQ(searchWith(dialog, c.typed, inList(c.entry, c.button)), c.shown);
        EXPECT_EQ(searches, c.searches);
        EXPECT_EQ(shownBoxes(), c.boxes);
    }
}

TEST_F(PortfolioProperties, AFailedSearchIsShownAndTheFieldsKeepTheirValues)
{
    searchFails = true;
    PortfolioPropertiesDialog dialog(window, portfolio->user.get());
    EXPECT_EQ(searchWith(dialog, "^XYZ", inList(nullptr, "Cancel")), (std::vector<std::string>{"^XYZ", ""}));
    // The box names the handler, then the exception's type, then the message thrown by the lambda
    // in SetUp.
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{"error: PortfolioPropertiesDialog::onSearchCode failed. "
                                                      "HTTPException : KorvelInternet::stockSearch - internet offline."}));
    EXPECT_EQ(dialog.comparisonIndex, "^XYZ");
}
