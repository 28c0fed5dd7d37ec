// An event that the toolkit's idle work read off the display connection is
// served at once: the event loop does not sleep on the connection while the
// event waits in Xlib's queue until some later input wakes it.
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

// After the test library: Xlib's macros would rename its names.
#include "support/CloseRequest.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

using namespace Korvel;

namespace {

// Takes the close request and notes whether the loop had to be woken for it.
class CloseTarget : public FX::FXObject
{
    FXDECLARE(CloseTarget)

public:
    long onClose(FX::FXObject*, FX::FXSelector, void*)
    {
        servedWithoutWake = !woken.load();
        served = 1;
        return 1;
    }

    std::atomic<bool> woken{false};
    bool servedWithoutWake = false;
    FX::FXuint served = 0;
};

FXDEFMAP(CloseTarget) CloseTargetMap[] = {FXMAPFUNC(FX::SEL_CLOSE, 0, CloseTarget::onClose)};
FXIMPLEMENT(CloseTarget, FX::FXObject, CloseTargetMap, ARRAYNUMBER(CloseTargetMap))

// The last window of the toolkit's GUI update walk. Once armed, its update
// does what a tooltip's update does over a tree or a table header: it asks
// the server where the pointer is, a round trip, at a moment when the close
// request has just reached the program's connection. The reply reads the
// request into Xlib's queue, and the toolkit then waits on the connection.
class AskingWindow : public FX::FXTopWindow
{
    FXDECLARE(AskingWindow)

public:
    AskingWindow(FX::FXApp* app, Display* windowManager, FX::FXWindow* closed)
        : FX::FXTopWindow(app, "asking", nullptr, nullptr, FX::DECOR_NONE, 0, 0, 10, 10, 0, 0, 0, 0, 0, 0),
          m_windowManager(windowManager), m_closed(closed)
    {
    }

    long onUpdate(FX::FXObject* sender, FX::FXSelector sel, void* data)
    {
        FX::FXTopWindow::onUpdate(sender, sel, data);
        if (!armed) return 1;
        armed = false;
        // The request is in the server's hands before the program asks.
        Korvel::Test::sendCloseRequest(m_windowManager, Window(m_closed->id()));
        XSync(m_windowManager, False);
        FX::FXint x = 0, y = 0;
        FX::FXuint buttons = 0;
        getRoot()->getCursorPosition(x, y, buttons);
        return 1;
    }

    long onArm(FX::FXObject*, FX::FXSelector, void*)
    {
        armed = true;
        return 1;
    }

    enum { ID_ARM = FX::FXTopWindow::ID_LAST, ID_LAST };
    bool armed = false;

protected:
    AskingWindow() = default;

private:
    Display* m_windowManager = nullptr;
    FX::FXWindow* m_closed = nullptr;
};

FXDEFMAP(AskingWindow) AskingWindowMap[] = {
    FXMAPFUNC(FX::SEL_UPDATE, 0, AskingWindow::onUpdate),
    FXMAPFUNC(FX::SEL_TIMEOUT, AskingWindow::ID_ARM, AskingWindow::onArm),
};
FXIMPLEMENT(AskingWindow, FX::FXTopWindow, AskingWindowMap, ARRAYNUMBER(AskingWindowMap))

// Wakes the event loop with an input of its own unless told first that it
// need not; the test then ends either way.
class Watchdog
{
public:
    Watchdog(const std::string& display, Window window, CloseTarget& target)
        : m_thread([this, display, window, &target] { watch(display, window, target); })
    {
    }

    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    void watch(const std::string& display, Window window, CloseTarget& target)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_done; })) return;
        target.woken = true;
        if (Display* connection = XOpenDisplay(display.c_str())) {
            Korvel::Test::sendCloseRequest(connection, window);
            XCloseDisplay(connection);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_done = false;
    std::thread m_thread;
};

TEST(QueuedEventWake, ACloseRequestReadByARoundTripInTheIdleWorkIsServedAtOnce)
{
    FX::FXApp* app = Korvel::Test::application();
    const std::string displayName = DisplayString(static_cast<Display*>(app->getDisplay()));
    Display* windowManager = XOpenDisplay(displayName.c_str());
    ASSERT_NE(windowManager, nullptr);
    CloseTarget target;
    auto* closed = new FX::FXMainWindow(app, "closed", nullptr, nullptr, FX::DECOR_ALL, 0, 0, 200, 100);
    closed->setTarget(&target);
    // Made last, so that a walk from the root ends with its update.
    auto* asking = new AskingWindow(app, windowManager, closed);
    closed->create();
    asking->create();
    closed->show();
    Korvel::Test::processPendingEvents();
    {
        const Watchdog watchdog(displayName, Window(closed->id()), target);
        // Armed from a timer once the loop is idle: the timer's end starts a
        // walk from the root.
        app->addTimeout(asking, AskingWindow::ID_ARM, 300);
        app->runUntil(target.served);
    }
    EXPECT_TRUE(target.servedWithoutWake) << "the close request waited for another input to wake the loop";
    delete asking;
    delete closed;
    XCloseDisplay(windowManager);
}

} // namespace
