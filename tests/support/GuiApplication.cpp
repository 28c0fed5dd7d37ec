#include "support/GuiApplication.h"

#include "foundation/Constants.h"
#include "gui/MainWindow.h"
#include "support/TestApplication.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <X11/Xlib.h>

#include <unistd.h>

namespace Korvel::Test {

namespace {

TestApplication* theApplication = nullptr;
// The process that made it. A process forked from that one (a death test's)
// holds the same connection to the X server: what it sends or reads there,
// or a shutdown of the connection, is its parent's too.
pid_t madeBy = 0;
// The application a forked process found made, kept unused and never deleted.
TestApplication* parentsApplication = nullptr;

// A forked process lets go of its parent's application without a word on
// the connection they share (a request's reply could reach either, and the
// toolkit's destructor would make requests) and makes one of its own.
void leaveParentsApplication()
{
    ::close(ConnectionNumber(static_cast<Display*>(theApplication->getDisplay())));
    parentsApplication = theApplication;
    theApplication = nullptr;
}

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
    if (theApplication && madeBy != getpid()) leaveParentsApplication();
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
    madeBy = getpid();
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

bool processPendingAndPacedWork(int timeoutMs)
{
    processPendingEvents();
    const MainWindow* window = MainWindow::Instance();
    if (!window) return true;
    const bool done = processEventsUntil([window] { return !window->pacedWorkWaits(); }, timeoutMs);
    processPendingEvents();
    return done;
}

} // namespace Korvel::Test
