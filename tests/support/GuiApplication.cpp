#include "support/GuiApplication.h"

#include "foundation/Constants.h"
#include "gui/ForgottenGrab.h"
#include "gui/MainWindow.h"
#include "gui/QueuedEventWake.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

#include <X11/Xlib.h>

namespace Korvel::Test {

namespace {

// As the program's own application does, shows the main window every event,
// so that the user's key and button presses reach its status line, and
// frees the pointer of a grab the toolkit forgot, and wakes its event loop
// for the events a request read into Xlib's queue.
class TestApplication : public FX::FXApp
{
public:
    using FX::FXApp::FXApp;

    void init(int& argc, char** argv, bool connect = true) override
    {
        FX::FXApp::init(argc, argv, connect);
        if (getDisplay()) m_queuedEventWake = std::make_unique<QueuedEventWake>(this);
    }

protected:
    bool dispatchEvent(FX::FXRawEvent& event) override
    {
        MainWindow::noteEvent(event);
        const bool dispatched = FX::FXApp::dispatchEvent(event);
        releaseForgottenGrab(*this, event);
        return dispatched;
    }

private:
    std::unique_ptr<QueuedEventWake> m_queuedEventWake;
};

FX::FXApp* theApplication = nullptr;

// Many test programs start at once on one Xvfb server, which now and then
// refuses a connection for a moment; wait for it rather than fail the test.
void waitForDisplay(const char* display)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
        if (Display* probe = XOpenDisplay(display)) {
            XCloseDisplay(probe);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error(std::string("cannot open the X display ") + display);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

} // namespace

FX::FXApp* application()
{
    if (theApplication) return theApplication;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        throw std::runtime_error("GUI tests need an X display: run them under xvfb-run");
    waitForDisplay(display);
    static int argc = 1;
    static char name[] = "korvel-tests";
    static char* argv[] = {name, nullptr};
    theApplication = new TestApplication(productName.toUTF8().c_str(), makerName.toUTF8().c_str());
    theApplication->init(argc, argv);
    theApplication->create();
    return theApplication;
}

void destroyApplication()
{
    delete theApplication;
    theApplication = nullptr;
}

bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    FX::FXApp* app = application();
    for (;;) {
        app->runWhileEvents();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void processPendingEvents()
{
    FX::FXApp* app = application();
    app->runWhileEvents();
    app->refresh();
    app->runWhileEvents();
}

} // namespace Korvel::Test
