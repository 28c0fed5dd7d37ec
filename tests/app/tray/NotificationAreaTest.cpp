/*
 * Checks the rules for notices, hiding, the menu and the tool tip against a fake tray that records
 * what it is asked and can be undocked at will. The fixture hands the fake to the area and keeps a
 * raw pointer to it, so a test drives one side and reads the other. Two settings carry state
 * between calls: the keys of notices already shown and minimizeWarn, which decides between hiding
 * at once and hiding after a pause. Work that is put off, such as a delayed hide or a worker's
 * notice, happens just while the test processes events. The menu needs a helper that acts from a
 * timer while the menu is up.
 */
#include "app/tray/NotificationArea.h"
#include "foundation/MainMutex.h"
#include "foundation/Settings.h"
#include "support/GuiApplication.h"
#include "support/NamedCase.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Records what the area asks of its icon; docked and able to show notices
// unless told otherwise.
class RecordingTray : public SystemTray
{
public:
    // The thread is kept with the text so that a test can tell a notice shown on the GUI thread
    // from one shown straight from a worker.
    struct Balloon
    {
        String text;
        String title;
        int kind;
        std::thread::id thread;
    };

    void setIcon(FX::FXIcon*) override {}
    void setToolTip(const String& text) override { toolTips.push_back(text); }
    FX::FXID window() const override { return 0; }
    // The call is recorded even when serviceRuns is false. The result tells the area whether the
    // notice was shown; on false it falls back to the status line.
    bool showBalloon(const String& text, const String& title, int kind) override
    {
        balloons.push_back({text, title, kind, std::this_thread::get_id()});
        return serviceRuns;
    }
    bool isDocked() const override { return docked; }
    void setDockingListener(std::function<void(bool)> newListener) override { listener = std::move(newListener); }

    // Sets the state before calling the listener, so that a listener asking isDocked() gets the
    // new answer. Writing docked directly changes the state without telling the area.
    void setDocked(bool state)
    {
        docked = state;
        if (listener) listener(state);
    }

    std::vector<Balloon> balloons;
    std::vector<String> toolTips;
    bool docked = true;
    bool serviceRuns = true;
    std::function<void(bool)> listener;
};

class NotificationAreaTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        auto recording = std::make_unique<RecordingTray>();
        // The area takes ownership on the next line; this pointer dangles once area is reset, so
        // nothing may use it after TearDown has begun.
        tray = recording.get();
        area = std::make_unique<NotificationArea>(*window, std::move(recording));
        area->hideDelayMs = 50;
        settings().removeSection(Settings::warningsSection);
        // At 1 the first-time notice counts as given and a minimise hides the window at once.
        // Tests of the notice and its pause write 0 themselves.
        settings().write(Settings::minimizeWarn, 1);
    }

    void TearDown() override
    {
        area.reset();
        settings().removeSection(Settings::warningsSection);
        settings().remove(Settings::minimizeWarn);
        GuiTest::TearDown();
    }

    Settings settings() { return Settings(app->reg()); }

    std::vector<String> balloonTexts() const
    {
        std::vector<String> texts;
        for (const auto& balloon : tray->balloons) texts.push_back(balloon.text);
        return texts;
    }

    FX::FXString statusText() const { return window->statusBar->getStatusLine()->getText(); }

    RecordingTray* tray = nullptr;
    std::unique_ptr<NotificationArea> area;
};

} // namespace

TEST_F(NotificationAreaTest, AKeyedNoticeShowsOncePerRunAndAnEmptyKeyEveryTime)
{
    const String noKey;
    // Five calls leave four balloons: the repeated key is dropped, both notices without a key
    // stay, and the last has a key of its own. So index 0 is the cash notice and index 3 the
    // update.
    area->showNoticeOnce(String(u"Cash below zero"), String(u"Korvel"), String(u"negative cash Main"), 1);
    area->showNoticeOnce(String(u"Cash below zero"), String(u"Korvel"), String(u"negative cash Main"), 1);
    area->showNoticeOnce(String(u"Prices old"), String(u"Korvel"), noKey, 0);
    area->showNoticeOnce(String(u"Prices old"), String(u"Korvel"), noKey, 0);
    area->showNoticeOnce(String(u"Update 2"), String(u"Korvel"), String(u"updates2"), 2);
    EXPECT_EQ(balloonTexts(), (std::vector<String>{u"Cash below zero", u"Prices old", u"Prices old", u"Update 2"}));
    EXPECT_EQ(tray->balloons[0].kind, 1);
    EXPECT_EQ(tray->balloons[3].kind, 2);

    // The shutdown forgets the keys: the next run shows the notice again.
    settings().removeSection(Settings::warningsSection);
    // The same key as at the start shows again once its section is gone, which makes the fifth
    // balloon.
    area->showNoticeOnce(String(u"Cash below zero"), String(u"Korvel"), String(u"negative cash Main"), 1);
    EXPECT_EQ(tray->balloons.size(), 5u);
}

TEST_F(NotificationAreaTest, WithoutANoticeServiceTheStatusLineShowsTheText)
{
    tray->serviceRuns = false;
    // The euro sign is one UTF-16 unit here and must reach the status line as its three UTF-8
    // bytes, E2 82 AC.
    area->showNoticeOnce(String(u"Korvel minimizes \u20ac"), String(u"Title"), String(), 0);
    EXPECT_EQ(statusText(), "Korvel minimizes \xE2\x82\xAC");
}

TEST_F(NotificationAreaTest, NoticesFromWorkersShowOnceOnTheGuiThread)
{
    std::vector<std::thread> workers;
    for (int i = 0; i < 4; ++i) {
        workers.emplace_back([this] {
            // Each worker calls the area with the main mutex held, and all four use the same key,
            // so one notice is due.
            MainMutex::Lock lock(mainMutex());
            area->showNoticeOnce(String(u"Update ready"), String(u"Korvel"), String(u"updates1"), 0);
        });
    }
    // The workers need the main mutex to finish, so this thread must not hold it while it joins
    // them, or the test would hang.
    for (std::thread& worker : workers) worker.join();
    EXPECT_TRUE(tray->balloons.empty()) << "nothing is shown from a worker";
    ASSERT_TRUE(processEventsUntil([&] { return !tray->balloons.empty(); }));
    // The wait above ends at the first balloon; running the remaining events gives a wrongly
    // queued second one the chance to appear before the count.
    processPendingEvents();
    ASSERT_EQ(tray->balloons.size(), 1u);
    EXPECT_EQ(tray->balloons[0].thread, std::this_thread::get_id());
}

TEST_F(NotificationAreaTest, TheFirstMinimiseSaysSoThenHidesTheWindow)
{
    settings().write(Settings::minimizeWarn, 0);
    area->minimiseWindow();
    ASSERT_EQ(tray->balloons.size(), 1u);
    EXPECT_EQ(tray->balloons[0].text, String(u"Korvel minimizes to the system tray for your convenience!"));
    EXPECT_EQ(tray->balloons[0].title, String(u"Korvel System Tray Icon"));
    EXPECT_EQ(tray->balloons[0].kind, SystemTray::Information);
    // The notice leaves two marks: its own key in the warnings section, as other keyed notices do,
    // and minimizeWarn, which turns off the pause.
    EXPECT_EQ(settings().read(Settings::warning(String(u"system tray notification"))), 1);
    EXPECT_EQ(settings().read(Settings::minimizeWarn), 1);
    EXPECT_TRUE(window->shown()) << "the window stays while the notice is read";
    // The area counts the window as hidden from the request on, although it is still on the screen
    // until the delay of 50 has passed.
    EXPECT_TRUE(area->isWindowHidden());

    ASSERT_TRUE(processEventsUntil([&] { return !window->shown(); }));
    // The first call meets a window that is already hidden. After the restore the next one hides
    // it with no events run in between, which shows that the pause is gone.
    area->minimiseWindow();
    area->restoreWindow();
    area->minimiseWindow();
    EXPECT_FALSE(window->shown()) << "later minimisations hide at once";
    EXPECT_EQ(tray->balloons.size(), 1u);
}

TEST_F(NotificationAreaTest, WithoutATrayTheWindowIsNeverHidden)
{
    settings().write(Settings::minimizeWarn, 0);
    // Set directly, without the listener: the area has to ask for the docking state when it is
    // told to minimise.
    tray->docked = false;
    area->minimiseWindow();
    processEventsUntil([] { return false; }, 150);
    EXPECT_TRUE(window->shown());
    EXPECT_FALSE(area->isWindowHidden());
    EXPECT_TRUE(tray->balloons.empty()) << "no word of a tray that is not there";
    EXPECT_EQ(settings().read(Settings::minimizeWarn), 0) << "the notice waits for a desktop with a tray";
}

TEST_F(NotificationAreaTest, ALostTrayBringsTheHiddenWindowBack)
{
    area->minimiseWindow();
    // No events are run before this check, because with minimizeWarn at 1 the hide is done within
    // the call.
    ASSERT_FALSE(window->shown());
    tray->setDocked(false);
    EXPECT_TRUE(window->shown());
    EXPECT_FALSE(area->isWindowHidden());

    // A tray lost while the first notice is read: the window is not hidden after it.
    tray->setDocked(true);
    settings().write(Settings::minimizeWarn, 0);
    area->minimiseWindow();
    // The tray goes while the hide is still pending; the wait of 150 that follows outlasts the
    // delay of 50, so a hide that was not cancelled would show.
    tray->setDocked(false);
    processEventsUntil([] { return false; }, 150);
    EXPECT_TRUE(window->shown());
}

TEST_F(NotificationAreaTest, RestoringCancelsAPendingHide)
{
    settings().write(Settings::minimizeWarn, 0);
    area->minimiseWindow();
    // Comes before any events run, so the delayed hide cannot have fired yet; the wait below would
    // let it fire if it were still set.
    area->restoreWindow();
    processEventsUntil([] { return false; }, 150);
    EXPECT_TRUE(window->shown());
    EXPECT_FALSE(area->isWindowHidden());
}

namespace {

// Writes an entry as its label and command number, such as "Exit 61". An entry with a null label
// is a separator and becomes "-", its command left out.
std::vector<std::string> menuLabels(const std::vector<NotificationArea::MenuEntry>& entries)
{
    std::vector<std::string> result;
    for (const auto& entry : entries)
        result.push_back(entry.label ? entry.label + std::string(" ") + std::to_string(entry.command) : "-");
    return result;
}

} // namespace

TEST_F(NotificationAreaTest, TheMenuOffersToOpenTheWindowOnlyWhileItIsHidden)
{
    EXPECT_EQ(menuLabels(area->menuEntries()),
              (std::vector<std::string>{"About Korvel 63", "Refresh current prices 85", "-", "Exit 61"}));
    area->minimiseWindow();
    EXPECT_EQ(menuLabels(area->menuEntries()), (std::vector<std::string>{"About Korvel 63", "-", "Open Korvel 64",
                                                                     "Refresh current prices 85", "-", "Exit 61"}));
    area->restoreWindow();
    // Back to the four entries of the shown window; while hidden there were six, for the open
    // entry brings a separator with it.
    EXPECT_EQ(area->menuEntries().size(), 4u);
}

namespace {

// Stands for the application window as the menu's target: records the
// commands and, while a menu is up, picks an entry of it by its label.
class MenuPicker : public FX::FXObject
{
    FXDECLARE(MenuPicker)

public:
    enum { ID_PICK = 1, ID_LAST };

    // Make the picker before the menu pops up: its timer has to be set already, as popUpMenu keeps
    // control while the menu is open.
    explicit MenuPicker(FX::FXApp* app, std::string label) : m_app(app), m_label(std::move(label))
    {
        m_app->addTimeout(this, ID_PICK, 20);
    }
    // The application's timer holds a plain pointer to this object, so it must be taken back
    // before the object goes.
    ~MenuPicker() override { m_app->removeTimeout(this, ID_PICK); }

    long onCommand(FX::FXObject*, FX::FXSelector sel, void*)
    {
        commands.push_back(FXSELID(sel));
        return 1;
    }

    // Runs from the timer inside the menu's own event loop. Until the modal window is a menu pane
    // on the screen it sets the timer again and tries 20 ms later.
    long onPick(FX::FXObject*, FX::FXSelector, void*)
    {
        FX::FXMenuPane* menu = dynamic_cast<FX::FXMenuPane*>(m_app->getModalWindow());
        if (!menu || !menu->shown()) {
            m_app->addTimeout(this, ID_PICK, 20);
            return 1;
        }
        // All labels are collected before any entry is chosen, since choosing can close the menu.
        // Separators are not menu commands, so the cast skips them.
        for (FX::FXWindow* child = menu->getFirst(); child; child = child->getNext()) {
            if (auto* command = dynamic_cast<FX::FXMenuCommand*>(child))
                shownLabels.push_back(command->getText().text());
        }
        for (FX::FXWindow* child = menu->getFirst(); child; child = child->getNext()) {
            auto* command = dynamic_cast<FX::FXMenuCommand*>(child);
            if (command && command->getText() == m_label.c_str()) {
                FX::FXEvent event{};
                event.type = FX::SEL_LEFTBUTTONRELEASE;
                // Enter and then release, the order in which a mouse moved onto the entry and let
                // go would send them.
                command->handle(this, FXSEL(FX::SEL_ENTER, 0), &event);
                command->handle(this, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &event);
            }
        }
        // With no entry of that label the menu would stay up and popUpMenu would not return, so it
        // is closed here.
        if (menu->shown()) menu->popdown();
        return 1;
    }

    std::vector<int> commands;
    std::vector<std::string> shownLabels;

protected:
    // FXIMPLEMENT creates objects of the class through a constructor without arguments.
    MenuPicker() = default;

private:
    FX::FXApp* m_app = nullptr;
    std::string m_label;
};

// The timer is matched by its id, but commands by type alone, so whichever number a menu entry
// carries ends up in onCommand.
FXDEFMAP(MenuPicker) MenuPickerMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, MenuPicker::ID_PICK, MenuPicker::onPick),
    FXMAPTYPE(FX::SEL_COMMAND, MenuPicker::onCommand),
};

FXIMPLEMENT(MenuPicker, FX::FXObject, MenuPickerMap, ARRAYNUMBER(MenuPickerMap))

} // namespace

TEST_F(NotificationAreaTest, TheMenuPopsUpAndSendsTheChosenCommandEvenWithTheWindowHidden)
{
    area->minimiseWindow();
    ASSERT_FALSE(window->shown());
    MenuPicker picker(app, "Open Korvel");
    area->popUpMenu(&picker);
    EXPECT_EQ(picker.shownLabels,
              (std::vector<std::string>{"About Korvel", "Open Korvel", "Refresh current prices", "Exit"}));
    EXPECT_EQ(picker.commands, std::vector<int>{NotificationArea::restoreCommand});
}

TEST_F(NotificationAreaTest, ToolTipUpdatesFromWorkersAreComputedOnTheGuiThreadUnderTheMutex)
{
    std::atomic<int> computed{0};
    bool onGuiThreadWithMutex = true;
    // Refers to locals of this test, so the waiting update has to be served before the test
    // returns. It notes a single wrong call for good, because the flag is combined with its
    // earlier value.
    auto text = [&] {
        ++computed;
        onGuiThreadWithMutex = onGuiThreadWithMutex && window->isGuiThread() && mainMutex().heldByCurrentThread();
        return String(u"Total Capital today: 0.00%");
    };
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            MainMutex::Lock lock(mainMutex());
            area->updateToolTipLater(text);
        }
    });
    worker.join();
    ASSERT_TRUE(processEventsUntil([&] { return !tray->toolTips.empty(); }));
    // Lets any further update still queued run, so that the count of one is not just the first of
    // several.
    processPendingEvents();
    EXPECT_EQ(computed.load(), 1) << "fifty updates waiting are served by one computation";
    EXPECT_TRUE(onGuiThreadWithMutex);
    EXPECT_EQ(tray->toolTips, std::vector<String>{String(u"Total Capital today: 0.00%")});
}
