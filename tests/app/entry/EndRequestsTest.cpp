// The requests to end the program reach the GUI thread's event loop as a
// signal message, whichever thread they land on and whenever they come.
#include "app/entry/EndRequests.h"

#include "internet/http/RequestCancellation.h"
#include "support/GuiApplication.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <pthread.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class CountingTarget : public FX::FXObject
{
public:
    long handle(FX::FXObject*, FX::FXSelector sel, void*) override
    {
        if (FXSELTYPE(sel) == FX::SEL_SIGNAL && FXSELID(sel) == 7) ++commands;
        return 1;
    }
    int commands = 0;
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
    FX::FXApp* app = application();
    CountingTarget target;
    EndRequests requests(app, 7);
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
    EndRequests requests(application(), 7);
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
