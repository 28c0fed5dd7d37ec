#include "gui/MenuPane.h"
#include "support/GuiApplication.h"
#include "support/TestMainWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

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

using LetterMenu = GuiTest;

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
        pane->create();
        pane->popup(nullptr, window->getX() + 20, window->getY() + 20);
        processPendingEvents();
        sendKey(pane, c.key);
        EXPECT_EQ(recorder.ids, c.sent);
        EXPECT_EQ(pane->shown(), c.sent.empty()) << "a chosen entry closes the menu, else it stays open";
        pane->popdown();
        delete pane;
        processPendingEvents();
    }
}
