#include "support/RealInput.h"

#include "support/GuiApplication.h"
#include "support/KeyStrokes.h"
#include "support/TestApplication.h"

#include "support/GTestBesideX11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>

#include <chrono>
#include <string>
#include <thread>

namespace Korvel::Test {

namespace {

Display* pointerToolkitDisplay()
{
    return static_cast<Display*>(application()->getDisplay());
}

// A connection of its own, as a real mouse is no client of the toolkit's:
// waiting for the server on the toolkit's connection would read its events
// into a queue it does not look at until something else arrives.
Display* device()
{
    static Display* connection = [] {
        Display* display = XOpenDisplay(DisplayString(pointerToolkitDisplay()));
        int event = 0, error = 0, major = 0, minor = 0;
        if (display && !XTestQueryExtension(display, &event, &error, &major, &minor)) {
            XCloseDisplay(display);
            display = nullptr;
        }
        return display;
    }();
    return connection;
}

// Until the server has handled the input and the toolkit has dispatched
// every event that reached it.
void settlePointer()
{
    XSync(device(), False);
    Display* display = pointerToolkitDisplay();
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    do {
        application()->runWhileEvents();
    } while (XEventsQueued(display, QueuedAlready) > 0 || poll(&socket, 1, 20) > 0);
    processPendingEvents();
}

// Where the keyboard's focus was, for messages.
std::string focusDescription(unsigned long focus)
{
    if (focus == None) return "no window";
    if (focus == PointerRoot) return "the window under the pointer";
    if (FX::FXWindow* window = application()->findWindowWithId(FX::FXID(focus)))
        return TestApplication::describe(window);
    return "window " + std::to_string(focus) + " of another program";
}

void press(unsigned button, bool down)
{
    XTestFakeButtonEvent(device(), button, down ? True : False, CurrentTime);
    settlePointer();
}

} // namespace

void moveMouseTo(int rootX, int rootY)
{
    ASSERT_NE(device(), nullptr) << "the X server has no test extension";
    XTestFakeMotionEvent(device(), DefaultScreen(device()), rootX, rootY, CurrentTime);
    settlePointer();
}

void clickAt(int rootX, int rootY, unsigned button)
{
    moveMouseTo(rootX, rootY);
    press(button, true);
    press(button, false);
}

void doubleClickAt(int rootX, int rootY)
{
    moveMouseTo(rootX, rootY);
    for (int click = 0; click < 2; ++click) {
        XTestFakeButtonEvent(device(), 1, True, CurrentTime);
        XTestFakeButtonEvent(device(), 1, False, CurrentTime);
    }
    settlePointer();
}

unsigned long inputFocus()
{
    Window focus = 0;
    int revert = 0;
    if (device()) XGetInputFocus(device(), &focus, &revert);
    return focus;
}

bool awaitInputFocus(unsigned long window)
{
    return processEventsUntil([window] { return inputFocus() == window; }, 10000);
}

// The server refuses a second grab while one is held.
bool keyboardGrabbed()
{
    if (!device()) return false;
    const int result = XGrabKeyboard(device(), DefaultRootWindow(device()), False, GrabModeAsync, GrabModeAsync,
                                     CurrentTime);
    if (result == GrabSuccess) XUngrabKeyboard(device(), CurrentTime);
    XSync(device(), False);
    return result == AlreadyGrabbed;
}

bool pointerGrabbed()
{
    EXPECT_NE(device(), nullptr) << "the X server has no test extension";
    if (!device()) return false;
    // A grab of our own is refused while another client holds one.
    const int answer = XGrabPointer(device(), DefaultRootWindow(device()), False, 0, GrabModeAsync, GrabModeAsync,
                                    None, None, CurrentTime);
    if (answer == GrabSuccess) XUngrabPointer(device(), CurrentTime);
    XSync(device(), False);
    return answer == AlreadyGrabbed;
}

void windowMiddle(unsigned long window, int& rootX, int& rootY)
{
    ASSERT_NE(device(), nullptr) << "the X server has no test extension";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(device(), Window(window), &attributes));
    Window child = 0;
    XTranslateCoordinates(device(), Window(window), DefaultRootWindow(device()), attributes.width / 2,
                          attributes.height / 2, &rootX, &rootY, &child);
}

void clickOnWindow(unsigned long window, unsigned button)
{
    int x = 0, y = 0;
    windowMiddle(window, x, y);
    clickAt(x, y, button);
}

void clickOn(FX::FXWindow* widget, unsigned button)
{
    // The server must know the window the toolkit just made or moved.
    application()->flush(true);
    clickOnWindow(widget->id(), button);
}

void quickClicks(const std::vector<FX::FXWindow*>& widgets)
{
    ASSERT_NE(device(), nullptr) << "the X server has no test extension";
    application()->flush(true);
    // The server's clock counts milliseconds: events a few apart bear times
    // in the order they were made.
    const auto apart = [] {
        XSync(device(), False);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    for (FX::FXWindow* widget : widgets) {
        int x = 0, y = 0;
        windowMiddle(widget->id(), x, y);
        XTestFakeMotionEvent(device(), DefaultScreen(device()), x, y, CurrentTime);
        apart();
        for (const bool down : {true, false}) {
            XTestFakeButtonEvent(device(), 1, down ? True : False, CurrentTime);
            apart();
        }
    }
    settlePointer();
}

// A key the modal window waits for that comes to none of the program's
// windows (the focus left on the desktop or another program's window) fails
// the test here; one that comes to another window of the program fails it
// as it comes (TestApplication).
void pressKey(unsigned long keysym, unsigned modifiers)
{
    ASSERT_NE(device(), nullptr) << "the X server has no test extension";
    auto* program = static_cast<TestApplication*>(application());
    FX::FXWindow* modal = program->waitingModalWindow();
    const std::string waiting = modal ? TestApplication::describe(modal) : std::string();
    const unsigned key = XKeysymToKeycode(device(), KeySym(keysym));
    const unsigned long pressesBefore = program->pressesOf(key);
    const unsigned long focus = inputFocus();
    strikeKey(device(), keysym, modifiers);
    settlePointer();
    if (modal && program->pressesOf(key) == pressesBefore)
        ADD_FAILURE() << "the key " << keyName(keysym, modifiers) << " came to no window of the program while "
                      << waiting << " waited for the keys: the keyboard's focus was on " << focusDescription(focus);
}

void typeText(const std::string& text)
{
    for (char c : text) {
        const unsigned long keysym = keysymOfCharacter(c);
        if (!keysym) return;
        pressKey(keysym);
    }
}

} // namespace Korvel::Test
