/*
 * Runs a ProgramUpdater against a loopback update service and checks what reaches the user: tray
 * notices, the status line and the installed data file. The updater works on a thread of its own
 * and hands its results to the GUI thread, so a test has to process events before it can see them.
 * Most tests put their files on the service, start an updater, settle, request a download and
 * settle again. Where the timing itself is tested, they wait for a number of notices or requests
 * instead.
 */
#include "app/updates/ProgramUpdater.h"
#include "app/updates/Updates.h"
#include "foundation/Constants.h"
#include "foundation/Platform.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "support/TestMainWindow.h"

#include "FixtureUpdateService.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const char* const locators = "CurrentPriceLocators.xml";
const String title(u"Korvel Updates");
const String availableText(u"Updates are available. Please use the 'Tools/Check For Updates' menu to download.");
const String installedText(u"Updates were installed.\nYou should restart as soon as possible.");
const String newerProgramText(
    u"A newer version of Korvel is available.\nPlease install it through your system's software updates.");

using Notice = TestMainWindow::Notice;

// A main window that records its notices, and checks that they come on the
// GUI thread with the main mutex held.
class NoticeWindow : public TestMainWindow
{
public:
    using TestMainWindow::TestMainWindow;

    // The thread and the mutex are checked during the call, since the recorded notice no longer
    // shows them. The base class then does the recording that the tests compare.
    void showTrayBalloonOnce(const String& text, const String& title, const String& key, int kind) override
    {
        EXPECT_TRUE(isGuiThread());
        EXPECT_TRUE(mainMutex().heldByCurrentThread());
        TestMainWindow::showTrayBalloonOnce(text, title, key, kind);
    }
};

// The name is appended without a separator, so this counts on configDirectory() ending in one.
std::string installedLocators()
{
    return Platform::Instance()->configDirectory(productName).toUTF8() + locators;
}

class ProgramUpdaterTest : public ::testing::Test
{
protected:
    // Removes the locators an earlier test may have installed; otherwise their version would
    // decide whether an offer is newer.
    void SetUp() override
    {
        fs::remove(installedLocators());
        window = new NoticeWindow(application());
        window->create();
        processPendingEvents();
    }

    // The updater goes first because it was given *window and posts to it. Deleting the window
    // before that would leave a running updater with a dangling reference.
    void TearDown() override
    {
        updater.reset();
        delete window;
        processPendingEvents();
    }

    // A single run now, a periodic one unless a download is requested.
    void start(const UpdateService& service) { updater = std::make_unique<ProgramUpdater>(*window, service, 0, 0); }

    // Waits for the run to end and for everything it handed to the GUI thread.
    void settle()
    {
        ASSERT_TRUE(processEventsUntil([this] { return updater->isFinished(); }, 20000));
        // Posted after the run has ended, the marker queues behind everything the run posted, so
        // once it is reached those calls have been made too. A failing ASSERT here leaves only
        // settle(), not the test that called it.
        bool reached = false;
        window->postToGuiThread([&reached] { reached = true; });
        ASSERT_TRUE(processEventsUntil([&reached] { return reached; }));
    }

    // A periodic run, then a download run.
    void checkThenDownload()
    {
        start(site.service());
        settle();
        updater->requestDownload();
        settle();
    }

    // The first is the text shown at the moment, the second the one the status line falls back to.
    // A failure can be in either, so tests look at both.
    String statusText() const { return String(window->statusBar->getStatusLine()->getText().text()); }
    String normalStatusText() const { return String(window->statusBar->getStatusLine()->getNormalText().text()); }

    // Makes the data file the only news: version 1 is installed and 2.0.0 offered, while the
    // program is offered at 1.3.1, the version service() reports for the client. Call it before
    // the updater starts.
    void offerNewerLocators()
    {
        writeFile(installedLocators(), locatorFile("CurrentPriceLocators", 1));
        site.programList({{"Korvel.exe", 1, 3, 1}});
        site.dataList({{locators, 2, 0, 0}});
        site.signedFile(locators, locatorFile("CurrentPriceLocators", 2), 2);
    }

    RecordingMessageBoxes boxes;
    NoticeWindow* window = nullptr;
    // Members are destroyed in reverse order, so site would go before the updater; the reset in
    // TearDown() ends the updater while its service still answers.
    std::unique_ptr<ProgramUpdater> updater;
    FixtureUpdateService site;
};

} // namespace

TEST_F(ProgramUpdaterTest, PeriodicRunsFindingNothingNewerShowNothing)
{
    site.programList({{"Korvel.exe", 1, 3, 1}});
    // Not newer than the installed version 1: data files are compared by the major number alone,
    // so 9.9 behind it does not count.
    site.dataList({{locators, 1, 9, 9}});
    writeFile(installedLocators(), locatorFile("CurrentPriceLocators", 1));
    // Taken before the updater starts, to show afterwards that the run left both texts as they
    // were.
    const String status = statusText(), normal = normalStatusText();
    start(site.service());
    settle();
    EXPECT_TRUE(window->notices.empty());
    EXPECT_EQ(statusText(), status);
    EXPECT_EQ(normalStatusText(), normal);
    // The two lists are all that a check fetches, neither a data file nor a signature.
    EXPECT_EQ(site.requestedFiles(), (std::vector<std::string>{"binaryupdates.xml", "configupdates.xml"}));
}

// The first run finds a newer data file, the second a newer program, 1.4.0 against 1.3.1. Both
// notices have the same text and differ in the number that ends their key.
TEST_F(ProgramUpdaterTest, EveryPeriodicFindingIsANoticeOfItsOwn)
{
    offerNewerLocators();
    start(site.service());
    settle();
    site.dataList({});
    site.programList({{"Korvel.exe", 1, 4, 0}});
    updater->wakeUp();
    settle();
    EXPECT_EQ(window->notices, (std::vector<Notice>{{availableText, title, String(u"updates1"), 0},
                                                    {availableText, title, String(u"updates2"), 0}}));
    EXPECT_EQ(readFile(installedLocators()), locatorFile("CurrentPriceLocators", 1)) << "a check installs nothing";
}

TEST_F(ProgramUpdaterTest, ADownloadInstallsTheDataFilesAndReloadsTheirUsers)
{
    offerNewerLocators();
    std::vector<std::string> reloads;
    // Builds a callback that notes its name. The inner lambda copies who, a parameter that is gone
    // by the time the callback runs, but refers to reloads, which lives as long as the test.
    auto reload = [&reloads](const char* who) {
        return [&reloads, who] {
            EXPECT_TRUE(MainWindow::Instance()->isGuiThread());
            EXPECT_TRUE(mainMutex().heldByCurrentThread());
            // The new file must be in place before its users are told, or they would load the old
            // one again.
            EXPECT_EQ(readFile(installedLocators()), locatorFile("CurrentPriceLocators", 2));
            reloads.push_back(who);
        };
    };
    start(site.service());
    updater->whenDataFilesInstalled(reload("price service"));
    updater->whenDataFilesInstalled(reload("country options"));
    settle();
    // The periodic run found the update but installed nothing, so no user is told to reload.
    EXPECT_TRUE(reloads.empty());
    updater->requestDownload();
    settle();
    // The callbacks run in the order in which they were registered.
    EXPECT_EQ(reloads, (std::vector<std::string>{"price service", "country options"}));
    EXPECT_EQ(window->notices, (std::vector<Notice>{{availableText, title, String(u"updates1"), 0},
                                                    {installedText, title, String(), 0}}));
    EXPECT_EQ(normalStatusText(), String(u"Ready."));
}

TEST_F(ProgramUpdaterTest, ADownloadReportsWhatItCouldNotDo)
{
    // A notice's text is compared as far as the expected text goes.
    const struct
    {
        const char* why;
        std::function<void(FixtureUpdateService&)> serve;
        std::vector<Notice> notices; // after the periodic run's
    } cases[] = {
        {"nothing newer", [](FixtureUpdateService& s) { s.programList({}); s.dataList({}); }, {}},
        {"a newer program",
         [](FixtureUpdateService& s) { s.programList({{"Korvel.exe", 2, 0, 0}}); s.dataList({}); },
         {{newerProgramText, title, String(), 0}}},
        {"a file signed for another version",
         [](FixtureUpdateService& s) {
             // The file is offered as 2 and holds 2, but is signed for 3. The client checks the
             // signature against the offered version, so the message names 2.
             s.programList({});
             s.dataList({{locators, 2, 0, 0}});
             s.signedFile(locators, locatorFile("CurrentPriceLocators", 2), 3);
         },
         {{String(u"Failed to download updates: Updates::download - CurrentPriceLocators.xml rejected: its "
                  u"signature is not the maker's for version 2"),
           title, String(), 2}}},
        {"no list", [](FixtureUpdateService& s) { s.programList({}); },
         {{String(u"Failed to download updates: Exception : Updates::getBinaryUpdates - Problem getting updates: "
                  u"HTTPException : "),
           title, String(), 2}}},
    };
    // Each case gets a service, key and updater of its own, and starts without installed locators
    // or earlier notices.
    for (const auto& c : cases) {
        fs::remove(installedLocators());
        window->notices.clear();
        FixtureUpdateService service;
        c.serve(service);
        updater = std::make_unique<ProgramUpdater>(*window, service.service(), 0, 0);
        settle();
        // The periodic run may have shown a notice of its own; counting them here leaves only the
        // download's to compare.
        const size_t periodic = window->notices.size();
        updater->requestDownload();
        settle();
        std::vector<Notice> shown(window->notices.begin() + long(periodic), window->notices.end());
        // Only the text is cut to the expected length. The vectors are still compared whole, so
        // one notice too many or too few fails the case.
        for (size_t i = 0; i < shown.size() && i < c.notices.size(); ++i)
            shown[i].text = shown[i].text.substr(0, c.notices[i].text.size());
        EXPECT_EQ(shown, c.notices) << c.why;
        EXPECT_FALSE(fs::exists(installedLocators())) << c.why;
        // The periodic run's failure stays over the normal "Ready." until the user acts.
        const String status = c.why == std::string("no list") ? String(u"ProgramUpdater::threadFunction failed: ")
                                                              : String(u"Ready.");
        EXPECT_EQ(normalStatusText().substr(0, status.size()), status) << c.why;
    }
}

// The failure stays until the user acts, as the price updater's does: the
// next attempt is hours away.
TEST_F(ProgramUpdaterTest, AnUnreachableServiceShowsItsFailureInTheStatusLineOnlyUntilTheUserActs)
{
    // Keeps everything of the service but its address, so the connection is the only thing that
    // fails.
    UpdateService service = site.service();
    {
        FixtureWebServer closed; // its port is free again once it has gone
        service.address = String(closed.url("/Korvel/updates/update.php?"));
    }
    start(service);
    settle();
    EXPECT_TRUE(window->notices.empty());
    const String expected(u"ProgramUpdater::threadFunction failed: Exception : "
                          u"Updates::getBinaryUpdates - Problem getting updates: HTTPException : ");
    // A single look could come before the GUI update that puts the normal text back, so the
    // failure must outlast several rounds of events and refreshes.
    for (int update = 0; update < 3; ++update) {
        application()->runWhileEvents();
        application()->forceRefresh();
        EXPECT_EQ(statusText().substr(0, expected.size()), expected) << update << ": " << statusText().toUTF8();
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ProgramUpdaterTest, ARequestWhileWaitingIsServedWithinMoments)
{
    offerNewerLocators();
    // Uses the real period, so a request that had to wait for the end of the pause would run into
    // the time limit.
    updater = std::make_unique<ProgramUpdater>(*window, site.service(), 0, ProgramUpdater::periodMs);
    ASSERT_TRUE(processEventsUntil([this] { return window->notices.size() == 1; }, 20000));
    // Now in its three-hour pause.
    updater->requestDownload();
    ASSERT_TRUE(processEventsUntil([this] { return window->notices.size() == 2; }, 20000));
    EXPECT_EQ(window->notices.back().text, installedText);
    EXPECT_EQ(readFile(installedLocators()), locatorFile("CurrentPriceLocators", 2));
}

// Holds the periodic run at its first answer, requests a download meanwhile and then lets the run
// go on. Both runs must show their notice, the check's first.
TEST_F(ProgramUpdaterTest, ARequestDuringARunIsServedRightAfterIt)
{
    offerNewerLocators();
    std::mutex gate;
    std::condition_variable opened;
    bool requested = false;
    // Set before the updater exists, so its first request already meets the hook. Only the program
    // list is held back, and as requested stays true, later runs pass without waiting.
    site.beforeAnswer = [&](const std::string& fileName) {
        if (fileName != "binaryupdates.xml") return;
        std::unique_lock<std::mutex> lock(gate);
        opened.wait(lock, [&] { return requested; });
    };
    updater = std::make_unique<ProgramUpdater>(*window, site.service(), 0, ProgramUpdater::periodMs);
    // A recorded request proves that the run has begun; without this wait the download could be
    // requested before it and the test would show nothing about overlap.
    ASSERT_TRUE(processEventsUntil([this] { return !site.server.requests().empty(); }, 20000));
    updater->requestDownload(); // while the periodic run waits for its first answer
    {
        // The flag changes under the mutex the hook waits with. Otherwise the notification could
        // fall between the hook's look at the flag and its sleep, and be lost.
        std::lock_guard<std::mutex> lock(gate);
        requested = true;
    }
    opened.notify_all();
    ASSERT_TRUE(processEventsUntil([this] { return window->notices.size() == 2; }, 20000));
    EXPECT_EQ(window->notices, (std::vector<Notice>{{availableText, title, String(u"updates1"), 0},
                                                    {installedText, title, String(), 0}}));
    EXPECT_EQ(readFile(installedLocators()), locatorFile("CurrentPriceLocators", 2));
    // The wake-up also cut the pause after the run short: let that check end while the gate still exists.
    updater.reset();
}
