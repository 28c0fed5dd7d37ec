// The popup menu: its entries, its commands while it is up, and where it
// opens near the edges of the screen.
#include "support/GuiApplication.h"
#include "support/MenuEntries.h"
#include "support/ModalDriver.h"
#include "support/TimerAnsweredBoxes.h"
#include "support/TestMainWindow.h"
#include "gui/PopupMenu.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using PopupMenuTest = GuiTest;
using Entries = std::vector<FX::FXString>;

// Records the commands it receives and whether a menu was still running then.
class CommandTarget : public FX::FXObject
{
    FXDECLARE(CommandTarget)

public:
    long onCommand(FX::FXObject*, FX::FXSelector sel, void*)
    {
        ids.push_back(FXSELID(sel));
        menuRunning = FX::FXApp::instance()->getModalWindow() != nullptr;
        return 1;
    }

    std::vector<int> ids;
    bool menuRunning = false;
};

FXDEFMAP(CommandTarget) CommandTargetMap[] = {
    FXMAPFUNCS(FX::SEL_COMMAND, 1, 99, CommandTarget::onCommand),
};

FXIMPLEMENT(CommandTarget, FX::FXObject, CommandTargetMap, ARRAYNUMBER(CommandTargetMap))

// On its command destroys the menu's owner and itself, then shows a box, as
// a command that rebuilds the views it was chosen from does.
class SelfDestroyingTarget : public FX::FXObject
{
    FXDECLARE(SelfDestroyingTarget)

public:
    SelfDestroyingTarget(FX::FXWindow* owner, bool* done) : m_owner(owner), m_done(done) {}

    long onCommand(FX::FXObject*, FX::FXSelector, void*)
    {
        bool* done = m_done;
        delete m_owner;
        delete this;
        MainWindow::information(String(u"The views were rebuilt."));
        *done = true;
        return 1;
    }

protected:
    SelfDestroyingTarget() = default;

private:
    FX::FXWindow* m_owner = nullptr;
    bool* m_done = nullptr;
};

FXDEFMAP(SelfDestroyingTarget) SelfDestroyingTargetMap[] = {
    FXMAPFUNCS(FX::SEL_COMMAND, 1, 99, SelfDestroyingTarget::onCommand),
};

FXIMPLEMENT(SelfDestroyingTarget, FX::FXObject, SelfDestroyingTargetMap, ARRAYNUMBER(SelfDestroyingTargetMap))

} // namespace

TEST(PopupMenuPlacement, OpensAboveOrLeftOnlyWhereItWouldPassTheScreen)
{
    struct Case
    {
        int x, y;
        int expectedX, expectedY;
    };
    // A 100 x 50 menu on a 1280 x 1024 screen.
    const Case cases[] = {
        {0, 0, 0, 0},
        {640, 500, 640, 500},
        {1180, 974, 1180, 974},   // ends exactly at both edges: below and to the right
        {1181, 974, 1081, 974},   // one past the right edge: to the left
        {1180, 975, 1180, 925},   // one past the bottom: above
        {1279, 1023, 1179, 973},  // the corner: above and to the left
    };
    for (const Case& c : cases) {
        const FX::FXPoint at = PopupMenu::placement(c.x, c.y, 100, 50, 1280, 1024);
        EXPECT_EQ(at.x, c.expectedX) << c.x << "," << c.y;
        EXPECT_EQ(at.y, c.expectedY) << c.x << "," << c.y;
    }
}

TEST_F(PopupMenuTest, EntriesShowInOrderAndAChosenOneReachesTheTargetOnceTheMenuIsGone)
{
    CommandTarget target;
    PopupMenu menu(window, &target);
    menu.addCommand("&First", 7);
    menu.addSeparator();
    menu.addCommand("Second", 9);
    PopupMenu sub(&menu, "More", nullptr);
    sub.addCommand("Deeper", 11);
    Entries entries;
    int separators = 0;
    ModalDriver driver(app);
    driver.thenPopup([&](FX::FXPopup& pane) {
        entries = ModalDriver::entries(pane);
        for (FX::FXWindow* child = pane.getFirst(); child; child = child->getNext())
            if (FX::FXSeparator* line = dynamic_cast<FX::FXSeparator*>(child)) {
                ++separators;
                EXPECT_EQ(line->getSeparatorStyle(), FX::FXuint(FX::SEPARATOR_GROOVE));
            }
        ModalDriver::choose(pane, "Second");
    });
    menu.popup(200, 200);
    EXPECT_EQ(entries, (Entries{"First", "Second", "More"}));
    EXPECT_EQ(separators, 1);
    EXPECT_EQ(target.ids, std::vector<int>{9});
    EXPECT_FALSE(target.menuRunning);
    EXPECT_EQ(menu.pane(), nullptr);
    EXPECT_EQ(sub.pane(), nullptr);
    EXPECT_EQ(sub.target, &target);
    EXPECT_EQ(sub.owner, window);
}

// Under AddressSanitizer: the box's event loop must find no entry pointing at
// the freed target, nor a pane whose owner is gone.
TEST_F(PopupMenuTest, ACommandMayDestroyItsTargetAndTheMenusOwnerAndThenRunAnEventLoop)
{
    auto* owner = new FX::FXHorizontalFrame(window->contentFrame, FX::LAYOUT_FILL_X);
    owner->create();
    bool done = false;
    const size_t entriesBefore = menuEntriesAlive(app);
    TimerAnsweredBoxes realBoxes(app);
    {
        PopupMenu menu(owner, new SelfDestroyingTarget(owner, &done));
        menu.addCommand("Rebuild", 1);
        menu.addCommand("Other", 2);
        ModalDriver driver(app);
        driver.thenPopup([](FX::FXPopup& pane) { ModalDriver::choose(pane, "Rebuild"); });
        menu.popup(200, 200);
    }
    processPendingEvents();
    EXPECT_TRUE(done);
    EXPECT_EQ(realBoxes.lines(), std::vector<std::string>{"information: The views were rebuilt."});
    EXPECT_EQ(realBoxes.menuEntriesSeen(), entriesBefore) << "the menu was still there while the box ran";
}

TEST_F(PopupMenuTest, AtTheScreensEdgesTheMenuOpensAboveAndToTheLeftOfThePointer)
{
    FX::FXRootWindow* screen = app->getRootWindow();
    const int screenWidth = screen->getDefaultWidth();
    const int screenHeight = screen->getDefaultHeight();
    int width = 0, height = 0;
    // Where the menu opened relative to the pointer at (x, y), read back from its pane.
    auto openAt = [&](int x, int y) {
        PopupMenu menu(window, window);
        menu.addCommand("Select columns...", 1);
        menu.addCommand("Reset columns to defaults", 2);
        FX::FXPoint shownAt;
        ModalDriver driver(app);
        driver.thenPopup([&](FX::FXPopup& pane) {
            shownAt = FX::FXPoint(static_cast<FX::FXshort>(pane.getX()), static_cast<FX::FXshort>(pane.getY()));
            width = pane.getWidth();
            height = pane.getHeight();
            ModalDriver::dismiss(pane);
        });
        menu.popup(x, y);
        return std::make_pair(std::string(shownAt.x == x - width ? "left" : shownAt.x == x ? "right" : "?"),
                              std::string(shownAt.y == y - height ? "above" : shownAt.y == y ? "below" : "?"));
    };
    using Side = std::pair<std::string, std::string>;
    EXPECT_EQ(openAt(10, 10), (Side{"right", "below"}));
    ASSERT_GT(width, 0);
    const int lastX = screenWidth - width;   // the menu ends exactly at the right edge
    const int lastY = screenHeight - height; // and at the bottom
    EXPECT_EQ(openAt(lastX, lastY), (Side{"right", "below"}));
    EXPECT_EQ(openAt(lastX + 1, lastY), (Side{"left", "below"}));
    EXPECT_EQ(openAt(lastX, lastY + 1), (Side{"right", "above"}));
    EXPECT_EQ(openAt(screenWidth - 1, screenHeight - 1), (Side{"left", "above"})) << "the bottom right corner";
}
