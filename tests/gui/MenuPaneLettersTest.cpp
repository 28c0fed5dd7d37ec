#include "gui/MenuPane.h"
#include "support/OnDesktop.h"
#include "support/GuiApplication.h"
#include "support/RealInput.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <memory>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The commands the menu's entries send.
class Recorder : public FX::FXObject
{
public:
    long handle(FX::FXObject*, FX::FXSelector sel, void*) override
    {
        if (FXSELTYPE(sel) == FX::SEL_COMMAND) ids.push_back(FXSELID(sel));
        return 1;
    }
    std::vector<FX::FXSelector> ids;
};

// Under a window manager, as a user has it: the window has the server's
// focus, and the keys go through the server to it.
class LetterMenu : public OnDesktop<GuiTest>
{
protected:
    void SetUp() override
    {
        OnDesktop<GuiTest>::SetUp();
        if (HasFatalFailure()) return;
        menuBar = new FX::FXMenuBar(window, FX::LAYOUT_SIDE_TOP | FX::LAYOUT_FILL_X);
        menuBar->create();
        window->resize(400, 300);
        window->show(FX::PLACEMENT_SCREEN);
        window->layout();
        processPendingEvents();
        ASSERT_TRUE(awaitInputFocus(window->id())) << "the window never got the keyboard";
    }
    void TearDown() override
    {
        OnDesktop<GuiTest>::TearDown();
    }

    FX::FXMenuBar* menuBar = nullptr;
};

} // namespace

// An open menu of the menu bar, through the keyboard: a letter chooses the
// entry whose underlined letter it is, in either case; a letter no entry has
// leaves the menu open; a greyed entry is not chosen.
TEST_F(LetterMenu, ALetterChoosesTheEntryItUnderlines)
{
    struct Case
    {
        unsigned long key;
        std::vector<FX::FXSelector> sent;
    };
    const Case cases[] = {{XK_s, {1}}, {XK_X, {3}}, {XK_q, {}}, {XK_i, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Recorder recorder;
        auto* pane = new MenuPane(window);
        pane->addCommand("&Save...\tCtrl+S", nullptr, &recorder, 1);
        pane->addCommand("&Import...", nullptr, &recorder, 2)->disable();
        pane->addCommand("E&xit\tAlt-F4", nullptr, &recorder, 3);
        pane->addCommand("R&&D &Quarterly", nullptr, &recorder, 4)->hide();
        auto* title = new FX::FXMenuTitle(menuBar, "&File", nullptr, pane);
        title->create();
        pane->create();
        menuBar->layout();
        processPendingEvents();
        // Opened as a keyboard user opens it: Alt and the title's letter.
        pressKey(XK_f, Mod1Mask);
        ASSERT_TRUE(processEventsUntil([pane] { return pane->shown(); }, 5000)) << "Alt+F opens no menu";
        pressKey(c.key);
        EXPECT_EQ(recorder.ids, c.sent);
        EXPECT_EQ(pane->shown(), c.sent.empty()) << "a chosen entry closes the menu, else it stays open";
        EXPECT_EQ(inputFocus(), window->id()) << "the window lost the keyboard";
        title->handle(title, FXSEL(FX::SEL_COMMAND, FX::FXWindow::ID_UNPOST), nullptr);
        delete title;
        delete pane;
        processPendingEvents();
    }
}
