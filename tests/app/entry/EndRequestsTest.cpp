// The requests to end the program reach the GUI thread's event loop as a
// signal message, whichever thread they land on and whenever they come.
#include "app/entry/EndRequests.h"

#include "gui/ToolkitApplication.h"
#include "internet/http/RequestCancellation.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include <pthread.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

ToolkitApplication* toolkit()
{
    return static_cast<ToolkitApplication*>(application());
}

class CountingTarget : public FX::FXObject
{
public:
    long handle(FX::FXObject*, FX::FXSelector sel, void*) override
    {
        if (FXSELTYPE(sel) == FX::SEL_SIGNAL && FXSELID(sel) == 7) {
            ++commands;
            if (onCommand) onCommand();
        }
        return 1;
    }
    int commands = 0;
    std::function<void()> onCommand;
};

// A window whose every key press takes a while, as a busy view's does.
class SlowKeysWindow : public FX::FXMainWindow
{
public:
    explicit SlowKeysWindow(FX::FXApp* app)
        : FX::FXMainWindow(app, "Slow keys", nullptr, nullptr, FX::DECOR_ALL, 0, 0, 200, 100)
    {
    }
    long handle(FX::FXObject* sender, FX::FXSelector sel, void* data) override
    {
        if (FXSELTYPE(sel) != FX::SEL_KEYPRESS) return FX::FXMainWindow::handle(sender, sel, data);
        ++keysTaken;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return 1;
    }
    int keysTaken = 0;
};

bool blockedHere(int request)
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, request) == 1;
}

// The requests stay blocked after the listener goes, as the program needs;
// the test gives its process back with the signal mask it found.
class KeptSignalMask
{
public:
    KeptSignalMask() { pthread_sigmask(SIG_BLOCK, nullptr, &m_mask); }
    ~KeptSignalMask() { pthread_sigmask(SIG_SETMASK, &m_mask, nullptr); }
    KeptSignalMask(const KeptSignalMask&) = delete;
    KeptSignalMask& operator=(const KeptSignalMask&) = delete;

private:
    sigset_t m_mask{};
};

} // namespace

TEST(EndRequests, EachRequestBecomesTheCommandOnTheEventLoop)
{
    const KeptSignalMask keptMask;
    CountingTarget target;
    EndRequests requests(toolkit(), 7);
    // A request before there is a target waits for it.
    kill(getpid(), SIGTERM);
    processEventsUntil([] { return false; }, 200);
    EXPECT_EQ(target.commands, 0);
    requests.setTarget(&target);
    EXPECT_TRUE(processEventsUntil([&] { return target.commands == 1; }));

    // Threads made afterwards never take a request themselves.
    bool blockedInThread = false;
    std::thread([&] { blockedInThread = blockedHere(SIGINT) && blockedHere(SIGHUP); }).join();
    EXPECT_TRUE(blockedInThread);
    for (int request : {SIGINT, SIGHUP}) {
        const int before = target.commands;
        kill(getpid(), request);
        EXPECT_TRUE(processEventsUntil([&] { return target.commands == before + 1; })) << strsignal(request);
    }
}

// The GUI thread may be waiting on a page when the request comes: the request
// reaches that page request at once, before the command can run.
TEST(EndRequests, ARequestAbandonsEveryPageRequestAtOnce)
{
    CountingTarget target;
    EndRequests requests(toolkit(), 7);
    requests.setTarget(&target);
    ASSERT_FALSE(RequestCancellation::allCancelled());
    kill(getpid(), SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!RequestCancellation::allCancelled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(RequestCancellation::allCancelled()) << "without the event loop running";
    EXPECT_EQ(target.commands, 0);
    EXPECT_TRUE(processEventsUntil([&] { return target.commands == 1; }));
    RequestCancellation::resumeAll();
}

// The toolkit looks at the pipe only once Xlib's queue is empty: a request
// that came while the window had a long queue of events before it is served
// among them, not behind them all.
TEST(EndRequests, ARequestIsServedWhileXlibsQueueHoldsEvents)
{
    ToolkitApplication* app = toolkit();
    const auto window = std::make_unique<SlowKeysWindow>(app);
    window->create();
    window->show();
    Display* display = static_cast<Display*>(app->getDisplay());
    XSync(display, False);
    XSetInputFocus(display, Window(window->id()), RevertToParent, CurrentTime);
    processPendingEvents();

    CountingTarget target;
    int keysTakenWhenServed = -1;
    target.onCommand = [&] { keysTakenWhenServed = window->keysTaken; };
    EndRequests requests(app, 7);
    requests.setTarget(&target);
    // The keys' events are in Xlib's queue once the server has answered.
    const int keys = 200;
    const KeyCode key = XKeysymToKeycode(display, XK_a);
    for (int i = 0; i < keys; ++i) {
        XTestFakeKeyEvent(display, key, True, CurrentTime);
        XTestFakeKeyEvent(display, key, False, CurrentTime);
    }
    XSync(display, False);
    ASSERT_GE(XQLength(display), keys);
    requests.request();

    EXPECT_TRUE(processEventsUntil([&] { return window->keysTaken == keys; }, 60000))
        << window->keysTaken << " of " << keys << " keys reached the window";
    EXPECT_EQ(target.commands, 1);
    EXPECT_LT(keysTakenWhenServed, keys) << "the request waited behind every queued key";
    RequestCancellation::resumeAll();
}
