// Where the window opens under a real window manager (openbox) on the test's
// 1280 x 1024 screen, whatever the last run left in "Gui Settings".
#include "RecordingKorvelWindow.h"

#include "foundation/Settings.h"
#include "support/GuiApplication.h"
#include "support/NamedCase.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestDesktop.h"
#include "support/WindowManagerRequests.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Serves both for the numbers kept in the settings and for the rectangle measured on the screen.
// The measured one includes the window manager's frame, so the two cannot be compared directly.
struct Placement
{
    int x, y, width, height;
};

struct GeometryCase : NamedCase
{
    Placement stored;
    bool storedMaximised;
    bool opensMaximised;
    // The size it opens at when it opens normal; 0: whatever fits, and
    // never less than a usable window.
    int width, height;
};

// A test puts a placement in the settings with store(), then calls open() and measures. The
// settings are emptied on both sides of a test, so no placement passes from one to the next.
class WindowGeometry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        app->reg().deleteSection(Settings::guiSection);
        desktop = std::make_unique<TestDesktop>(false);
        // A fatal failure here skips the test's body, but TearDown still runs; window is then null
        // and deleting it does nothing.
        ASSERT_TRUE(desktop->ready()) << desktop->failure();
    }

    void TearDown() override
    {
        // The window goes while the desktop still stands. The section is cleared after it, so that
        // nothing the window stored before it went is left behind.
        delete window;
        processPendingEvents();
        app->reg().deleteSection(Settings::guiSection);
        desktop.reset();
    }

    // Negative numbers wrap round in the cast to unsigned: with a 32-bit unsigned, a height of -5
    // is stored as 4294967291. The window has to cope with such values when it opens.
    void store(const Placement& placement, bool maximised)
    {
        Settings settings(app->reg());
        settings.write(Settings::mainX, unsigned(placement.x));
        settings.write(Settings::mainY, unsigned(placement.y));
        settings.write(Settings::mainWidth, unsigned(placement.width));
        settings.write(Settings::mainHeight, unsigned(placement.height));
        settings.write(Settings::mainMaximised, maximised ? 1 : 0);
    }

    // Opened, and framed by the window manager.
    void open()
    {
        window = new RecordingKorvelWindow(app);
        window->create();
        // framedOnScreen() reads four frame extents without checking their number, so nothing may
        // be measured before the window manager has set them. A failure only leaves open(), which
        // is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(processEventsUntil([this] { return frameExtents().size() == 4 && isViewable(); }, 30000))
            << "the window manager took the window in";
        // The condition is never true, so this simply handles events for the whole time allowed
        // and lets late moves and resizes arrive.
        processEventsUntil([] { return false; }, 300);
    }

    bool isViewable()
    {
        XWindowAttributes attributes{};
        // IsViewable also requires the window's ancestors to be mapped, so a window whose frame is
        // not yet mapped does not count.
        return XGetWindowAttributes(display(), Window(window->id()), &attributes) &&
               attributes.map_state == IsViewable;
    }

    std::vector<long> frameExtents() { return Korvel::Test::frameExtents(display(), window->id()); }

    // The window with the frame the window manager draws round it, on the screen.
    Placement framedOnScreen()
    {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display(), Window(window->id()), &attributes);
        int x = 0, y = 0;
        Window child = 0;
        // Once framed, the window is a child of the frame and its own x and y are relative to
        // that, so its corner is translated to the root window.
        XTranslateCoordinates(display(), Window(window->id()), DefaultRootWindow(display()), 0, 0, &x, &y, &child);
        const std::vector<long> frame = frameExtents();
        // The extents come as left, right, top, bottom. With 1, 1, 20, 5 and a 1000 x 700 window
        // whose corner is at (251, 80), the result is (250, 60), 1002 x 725.
        return {x - int(frame[0]), y - int(frame[2]), attributes.width + int(frame[0] + frame[1]),
                attributes.height + int(frame[2] + frame[3])};
    }

    void expectWhollyOnScreen()
    {
        const Placement framed = framedOnScreen();
        const int screenWidth = DisplayWidth(display(), DefaultScreen(display()));
        const int screenHeight = DisplayHeight(display(), DefaultScreen(display()));
        EXPECT_GE(framed.x, 0);
        EXPECT_GE(framed.y, 0);
        EXPECT_LE(framed.x + framed.width, screenWidth) << "x " << framed.x << " width " << framed.width;
        EXPECT_LE(framed.y + framed.height, screenHeight) << "y " << framed.y << " height " << framed.height;
    }

    Display* display() { return static_cast<Display*>(app->getDisplay()); }

    FX::FXApp* app = nullptr;
    std::unique_ptr<TestDesktop> desktop;
    // Owned by the fixture and deleted in TearDown; null until open() has run.
    RecordingKorvelWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

// Kept apart from WindowGeometry because a fixture with parameters cannot be used with TEST_F,
// which the last test needs.
class WindowGeometryCases : public WindowGeometry, public ::testing::WithParamInterface<GeometryCase>
{
};

} // namespace

TEST_P(WindowGeometryCases, OpensWhollyOnTheScreenAndMaximisedWhenLeftSo)
{
    const GeometryCase& row = GetParam();
    store(row.stored, row.storedMaximised);
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(processEventsUntil([&] { return bool(window->isMaximized()) == row.opensMaximised; }));
    expectWhollyOnScreen();
    // These are sizes without the frame, and they must hold for every row, even the one stored
    // with a negative height.
    EXPECT_GE(window->getWidth(), 600);
    EXPECT_GE(window->getHeight(), 400);
    if (row.width) {
        EXPECT_EQ(window->getWidth(), row.width);
        EXPECT_EQ(window->getHeight(), row.height);
    }
}

// LeftMaximisedAtTheOldPlace would end at 100 + 1280 = 1380 and 100 + 1000 = 1100, past both edges
// of a 1280 x 1024 screen. PlaceOffThisScreen has a size that fits, so only its place may change
// and 1000 x 700 is still expected.
INSTANTIATE_TEST_SUITE_P(
    Screen, WindowGeometryCases,
    ::testing::Values(GeometryCase{{"Normal"}, {250, 60, 1000, 700}, false, false, 1000, 700},
                      GeometryCase{{"Maximised"}, {100, 100, 800, 600}, true, true, 0, 0},
                      GeometryCase{{"LeftMaximisedAtTheOldPlace"}, {100, 100, 1280, 1000}, false, false, 0, 0},
                      GeometryCase{{"PlaceOffThisScreen"}, {3000, 2000, 1000, 700}, false, false, 1000, 700},
                      GeometryCase{{"ScreenSmallerThanTheSize"}, {100, 100, 2600, 1900}, false, false, 0, 0},
                      GeometryCase{{"MaximisedOnALargerScreen"}, {2000, 1500, 2600, 1900}, true, true, 0, 0},
                      GeometryCase{{"BeyondAnyScreenCoordinate"}, {-100000, 99999999, 999999999, -5}, false, false,
                                   0, 0}),
    CaseName());

TEST_F(WindowGeometry, AMaximisedWindowIsRememberedSoWithItsNormalPlaceKept)
{
    store({250, 60, 1000, 700}, false);
    ASSERT_NO_FATAL_FAILURE(open());
    Settings stored(app->reg());
    askWindowManagerToMaximise(window, true);
    // The maximised flag and the new size may arrive separately, so both are awaited before the
    // settings are read.
    ASSERT_TRUE(processEventsUntil([this] { return window->isMaximized() && window->getWidth() > 1000; }));
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(stored.read(Settings::mainMaximised), 1);
    // The width and height stay those of the normal window although the window is now wider than
    // 1000.
    EXPECT_EQ(stored.read(Settings::mainWidth), 1000u);
    EXPECT_EQ(stored.read(Settings::mainHeight), 700u);
    EXPECT_EQ(stored.read(Settings::mainX), 250u);

    askWindowManagerToMaximise(window, false);
    ASSERT_TRUE(processEventsUntil([this] { return !window->isMaximized() && window->getWidth() == 1000; }));
    processEventsUntil([] { return false; }, 300);
    EXPECT_EQ(stored.read(Settings::mainMaximised), 0);
    EXPECT_EQ(stored.read(Settings::mainWidth), 1000u);
}
