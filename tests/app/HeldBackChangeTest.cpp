// After a load problem and the user's No to saving over the file, what the
// window keeps at its end: a change goes to a recovery file, and the user at
// Exit is told where; records the user did not change, or changed and then
// took the change back, leave no file at all.
#include "StartupHome.h"

#include "app/entry/LostDisplay.h"
#include "foundation/Constants.h"
#include "foundation/UserInteraction.h"
#include "records/RecoveryFile.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <sys/socket.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

struct HeldBackCase
{
    const char* what;
    std::string records;
    // The window's own tree items, every one of them shown.
    bool realItems;
    std::function<void(StartupWindow& window)> change;
    bool changeKept;
};

void makeFresh(StartupWindow& window)
{
    window.m_portfolios.addPortfolio()->name()->setValue(u"Fresh");
}

std::string withABadDate(std::string records)
{
    return records.replace(records.find("1/7/2006"), 8, "31/2/2026");
}

const std::vector<HeldBackCase>& heldBackCases()
{
    static const std::vector<HeldBackCase> table = {
        {"damaged, nothing changed", recordsText({"Growth"}).substr(0, 150), false, nullptr, false},
        {"damaged, a portfolio made", recordsText({"Growth"}).substr(0, 150), false, makeFresh, true},
        {"damaged, a portfolio made and deleted again", recordsText({"Growth"}).substr(0, 150), false,
         [](StartupWindow& window) {
             makeFresh(window);
             window.onSave(nullptr, 0, nullptr);
             window.m_portfolios.removePortfolio(window.m_portfolios.portfolioCount() - 1);
         },
         false},
        {"values it cannot use, every item shown, nothing changed", withABadDate(recordsText({"Growth"})), true,
         [](StartupWindow& window) { window.refreshViews(false); }, false},
        {"values it cannot use, a portfolio made", withABadDate(recordsText({"Growth"})), true, makeFresh, true},
    };
    return table;
}

class HeldBackChange : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (!app) return;
        delete window;
        processPendingEvents();
    }
    // The window over the records, a change, and a save answered No.
    void startChangeAndSayNo(const HeldBackCase& c)
    {
        app = application();
        prepareStartupHome(app);
        writeFile(recordsPath(), c.records);
        window = new StartupWindow(app);
        window->ownPortfolioItems = c.realItems;
        window->create();
        processPendingEvents();
        ASSERT_TRUE(window->m_loadProblem);
        boxes.clear();
        boxes.answer(false);
        if (c.change) c.change(*window);
        window->onSave(nullptr, 0, nullptr);
    }
    // The program's end when its display goes: Xlib finds the connection gone
    // and calls the program's handler, which saves what the window holds
    // from memory and ends the process there.
    void loseTheDisplay()
    {
        LostDisplay::install();
        LostDisplay::saveWith([this] { window->saveWithoutDisplay(); });
        Display* display = static_cast<Display*>(app->getDisplay());
        ::shutdown(ConnectionNumber(display), SHUT_RD);
        XSync(display, False);
    }
    // The one recovery file, holding the change; none when none is expected.
    void expectKept(const HeldBackCase& c)
    {
        const std::vector<String> waiting = RecoveryFile::waiting(productName);
        ASSERT_EQ(waiting.size(), c.changeKept ? 1u : 0u);
        if (c.changeKept) {
            EXPECT_NE(readFile(waiting[0].toUTF8()).find("<String>Fresh</String>"), std::string::npos);
        }
        EXPECT_EQ(readFile(recordsPath()), c.records) << "written over without a Yes";
    }

    FX::FXApp* app = nullptr;
    StartupWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

// Exit asks once more; after its No the change goes to a recovery file, and
// the box after the question names it.
TEST_F(HeldBackChange, AtExitAfterItsNoIsInARecoveryFileTheUserIsShown)
{
    for (const HeldBackCase& c : heldBackCases()) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(startChangeAndSayNo(c));
        EXPECT_EQ(std::string(window->getTitle().text()), "Korvel - changes are not being saved");
        boxes.answer(false);
        window->handle(window, FXSEL(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN), nullptr);
        EXPECT_TRUE(window->isShutdownDone());
        expectKept(c);
        if (c.changeKept) {
            ASSERT_EQ(boxes.shown().back().kind, MessageBoxSink::Kind::Information);
            EXPECT_NE(boxes.shown().back().text.find(RecoveryFile::waiting(productName)[0]), String::npos)
                << boxes.shown().back().text.toUTF8();
        } else {
            EXPECT_EQ(boxes.shown().back().kind, MessageBoxSink::Kind::Question) << "a box after the last question";
        }
        delete window;
        window = nullptr;
    }
}

// The display goes, with nobody to ask: the same, said on the standard error.
// The program ends there, and nothing runs after its save: so the window's
// whole run is a process of the test's own that ends so, and what it leaves
// on disk and says is all that is looked at.
TEST_F(HeldBackChange, WhenTheDisplayGoesIsInARecoveryFile)
{
    for (const HeldBackCase& c : heldBackCases()) {
        SCOPED_TRACE(c.what);
        const char* const told = c.changeKept ? "the display has gone; saving and ending.*"
                                                "were not saved over the records file .*; they were written to /"
                                              : "the display has gone; saving and ending";
        EXPECT_EXIT(
            {
                startChangeAndSayNo(c);
                // Without the load problem the run has nothing to show.
                if (!window->m_loadProblem) std::_Exit(2);
                loseTheDisplay();
            },
            ::testing::ExitedWithCode(0), told);
        expectKept(c);
    }
}
