/*
 * Checks the wizard page that asks for a new portfolio's name: which names validate() takes, which
 * error a refused one shows, and how the page is labelled. The fixture lists two portfolios and
 * points the panel at them, because a typed name is compared with that list. The name tests set
 * the field's text directly, call validate() and read the boxes collected.
 */
#include "dialogs/wizard/ChoosePortfolioPanel.h"

#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class ChoosePortfolioPanelTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        for (const char16_t* name : {u"Growth", u"R&D Caf\u00e9"}) portfolios.addPortfolio()->name()->setValue(String(name));
        frame = new FX::FXVerticalFrame(window);
        panel = new ChoosePortfolioPanel(frame);
        panel->portfolios = &portfolios;
        // Called once the panel is in the frame, since FOX's create() goes down through the
        // children present at that time.
        frame->create();
    }

    XMLPortfolios portfolios;
    // FOX parents own their child windows, so these two are plain pointers and are not deleted
    // here.
    FX::FXVerticalFrame* frame = nullptr;
    ChoosePortfolioPanel* panel = nullptr;
};

// A name is compared exactly as typed: "Growth" is taken, yet "growth" and " Growth" are free.
// Blank and control characters are judged beyond ASCII too.
TEST_F(ChoosePortfolioPanelTest, NamesAreTakenAsTypedUnlessEmptyBlankControlOrTaken)
{
    const char* const empty = "You must enter a portfolio name!";
    const char* const control = "A portfolio name cannot hold control characters such as tabs or line breaks.";
    const char* const taken = "A portfolio with that name already exists.";
    struct Case
    {
        const char* typed; // UTF-8, as the field holds it
        const char* refusal; // null: accepted
    } cases[] = {
        {"", empty},
        {"   ", empty},
        {"\xc2\xa0 \xe3\x80\x80", empty}, // no-break and ideographic spaces are blanks too
        {"Growth", taken},
        {"R&D Caf\xc3\xa9", taken},
        {"Tab\there", control},
        {"Two\nlines", control},
        {"Bell\x07", control},
        {"C1\xc2\x85", control}, // NEL
        {"growth", nullptr},     // letter case counts
        {" Growth", nullptr},    // so do outer blanks
        {"Growth ", nullptr},
        {"Income", nullptr},
        {"Caf\xc3\xa9 \xe2\x82\xac", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Boxes from the previous name would otherwise be counted in the check for exactly one.
        boxes.clear();
        panel->nameField->setText(c.typed);
        EXPECT_EQ(panel->validate(), c.refusal == nullptr);
        if (!c.refusal) {
            EXPECT_TRUE(boxes.shown().empty());
            // The name must come back untrimmed, outer blanks included.
            EXPECT_EQ(panel->name().toUTF8(), c.typed);
            continue;
        }
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
        EXPECT_EQ(boxes.last().text, String(c.refusal));
        EXPECT_EQ(boxes.last().owner, panel);
    }
}

// "Growth" is refused with the fixture's list, so its acceptance here shows that the panel looks
// in the list it currently points to.
TEST_F(ChoosePortfolioPanelTest, WithNoPortfoliosAnyRealNameIsTaken)
{
    XMLPortfolios none;
    panel->portfolios = &none;
    panel->nameField->setText("Growth");
    EXPECT_TRUE(panel->validate());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ChoosePortfolioPanelTest, ThePageCarriesItsTitleAndAFortyColumnField)
{
    EXPECT_EQ(panel->title, String(u"Choose a portfolio name"));
    EXPECT_EQ(panel->description, String(u"Enter the name of a new portfolio to set up"));
    EXPECT_EQ(panel->nameField->getNumColumns(), 40);
}

} // namespace
