// The online button of the status line with the price service on the fixture
// quote site: going offline at once, reconnecting with the test search (found,
// nothing found, the site failing), the one-second failure text, and the
// button following the service.
#include "StartupHome.h"

#include "gui/WaitCursor.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"
#include "foundation/QuietMode.h"
#include "internet/prices/KorvelInternet.h"
#include "support/FixtureQuoteSite.h"
#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// What the button showed at one moment.
struct ButtonState
{
    std::string text, tip, help;
    FX::FXIcon* icon = nullptr;
};

ButtonState stateOf(const FX::FXButton* button)
{
    return {button->getText().text(), button->getTipText().text(), button->getHelpText().text(), button->getIcon()};
}

// Notes the button's state when the event loop next runs its timers: in the
// reconnection handler, that is while the failure text is shown.
class ButtonProbe : public FX::FXObject
{
    FXDECLARE(ButtonProbe)

public:
    enum { ID_LOOK = 1 };
    explicit ButtonProbe(FX::FXButton* button) : m_button(button) {}
    void lookSoon() { m_button->getApp()->addTimeout(this, ID_LOOK, 0); }
    long onLook(FX::FXObject*, FX::FXSelector, void*)
    {
        seen = stateOf(m_button);
        return 1;
    }
    ButtonState seen;

protected:
    ButtonProbe() = default;

private:
    FX::FXButton* m_button = nullptr;
};

FXDEFMAP(ButtonProbe) ButtonProbeMap[] = {FXMAPFUNC(FX::SEL_TIMEOUT, ButtonProbe::ID_LOOK, ButtonProbe::onLook)};
FXIMPLEMENT(ButtonProbe, FX::FXObject, ButtonProbeMap, ARRAYNUMBER(ButtonProbeMap))

// The window whose reconnection a test scripts; it notes what the button and
// the program were like while the reconnection ran.
class ReconnectingWindow : public StartupWindow
{
public:
    using StartupWindow::StartupWindow;

    std::function<bool()> reconnection;
    std::chrono::milliseconds failureShown{1000};
    ButtonState duringReconnection;
    bool quietDuringReconnection = false;
    unsigned busyLevelsDuringReconnection = 0;

protected:
    bool reconnectPriceService() override
    {
        duringReconnection = stateOf(m_statusButton);
        quietDuringReconnection = quietMode();
        busyLevelsDuringReconnection = WaitCursor::activeLevels();
        return reconnection ? reconnection() : reconnectWithTheService();
    }
    std::chrono::milliseconds reconnectionFailureShown() const override { return failureShown; }

public:
    bool reconnectWithTheService() { return StartupWindow::reconnectPriceService(); }
};

class OnlineStatus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app, site);
        window = new ReconnectingWindow(app);
        window->create();
        processPendingEvents();
    }
    void TearDown() override
    {
        delete window;
        processPendingEvents();
    }
    size_t searches() const
    {
        size_t count = 0;
        for (const FixtureRequest& request : server.requests()) count += request.path == FixtureQuoteSite::SearchPath;
        return count;
    }
    void press() { window->handle(window->m_statusButton, FXSEL(FX::SEL_COMMAND, KorvelWindow::ID_STATUS), nullptr); }
    KorvelInternet* service() { return KorvelInternet::Instance(); }
    void expectSettled(bool online)
    {
        const ButtonState shown = stateOf(window->m_statusButton);
        EXPECT_EQ(shown.text, "");
        EXPECT_EQ(shown.tip, online ? "Online" : "Offline");
        EXPECT_EQ(shown.help, online ? "Press to disconnect" : "Press to reconnect");
        EXPECT_EQ(shown.icon, online ? window->m_icons->online.get() : window->m_icons->offline.get());
        EXPECT_EQ(service()->isOnline(), online);
        EXPECT_FALSE(quietMode());
        EXPECT_EQ(WaitCursor::activeLevels(), 0u);
    }

    FixtureWebServer server;
    FixtureQuoteSite site{server};
    FX::FXApp* app = nullptr;
    ReconnectingWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(OnlineStatus, OnlineOnePressGoesOfflineAtOnceWithoutATest)
{
    ASSERT_TRUE(service()->isOnline());
    ASSERT_TRUE(window->priceUpdater()->isRunning());
    bool reconnected = false;
    window->reconnection = [&] { return reconnected = true; };
    press();
    expectSettled(false);
    EXPECT_FALSE(reconnected);
    EXPECT_FALSE(window->priceUpdater()->isRunning());
    EXPECT_TRUE(boxes.shown().empty());
}

// Offline, a press reconnects and proves the connection with a search for
// "test": "trying" without an icon, in quiet mode under the busy cursor, then
// online with the updater running and the window still hearing of prices.
// A search that finds nothing or fails is no error: the failure text for a
// second, then offline again, and never a box.
TEST_F(OnlineStatus, OfflineAPressReconnectsOnlyWhenTheTestSearchFindsCodes)
{
    enum class Site { Finds, FindsNothing, Fails };
    struct Case
    {
        const char* what;
        Site site;
        bool online;
    };
    const Case cases[] = {
        {"the test search finds codes", Site::Finds, true},
        {"the test search finds nothing", Site::FindsNothing, false},
        {"the quote site fails", Site::Fails, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.site == Site::FindsNothing) server.page(FixtureQuoteSite::SearchPath, FixtureQuoteSite::searchPage({}));
        if (c.site == Site::Fails) server.status(FixtureQuoteSite::SearchPath, 503, "Service Unavailable");
        if (c.site == Site::Finds)
            server.page(FixtureQuoteSite::SearchPath, FixtureQuoteSite::searchPage({site.quotes().at(1)}));
        if (service()->isOnline()) press();
        // Far longer than any machine takes to reconnect, so that a success
        // that waited the failure's time out shows whatever the load.
        window->failureShown = c.online ? std::chrono::minutes(2) : std::chrono::milliseconds(1000);
        ButtonProbe probe(window->m_statusButton);
        window->reconnection = [this, &probe] {
            probe.lookSoon();
            return window->reconnectWithTheService();
        };
        const size_t searchesBefore = searches();
        const auto begin = std::chrono::steady_clock::now();
        press();
        const auto took = std::chrono::steady_clock::now() - begin;

        EXPECT_EQ(window->duringReconnection.text, "trying");
        EXPECT_EQ(window->duringReconnection.icon, nullptr);
        EXPECT_TRUE(window->quietDuringReconnection);
        EXPECT_GT(window->busyLevelsDuringReconnection, 0u);
        EXPECT_EQ(searches(), searchesBefore + 1);
        EXPECT_EQ(server.requests().back().query, "s=test&t=S&m=ALL");
        expectSettled(c.online);
        if (c.online) {
            EXPECT_TRUE(window->priceUpdater()->isRunning());
            EXPECT_TRUE(service()->updater.hasObserver(window));
            EXPECT_LT(took, window->failureShown);
        } else {
            EXPECT_EQ(probe.seen.text, "Failed");
            EXPECT_EQ(probe.seen.tip, "Failedto connect");
            EXPECT_EQ(probe.seen.help, "Failed to reconnect to the network");
            EXPECT_GE(took, window->failureShown);
        }
        EXPECT_EQ(std::string(window->statusBar->getStatusLine()->getText().text()),
                  "Reconnecting to internet and testing connection...");
        EXPECT_TRUE(boxes.shown().empty());
    }
}

TEST_F(OnlineStatus, AnExceptionDuringTheReconnectionIsShownAndLeavesNothingBehind)
{
    press();
    window->reconnection = []() -> bool { throw Exception(String(u"KorvelInternet::goOnline - broken")); };
    press();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text,
              u"KorvelWindow::onChangeStatus failed. Exception : KorvelInternet::goOnline - broken");
    EXPECT_FALSE(quietMode());
    EXPECT_EQ(WaitCursor::activeLevels(), 0u);
}

// The service goes offline by itself when the user chooses to work offline
// after a failed request; the next GUI update shows it.
TEST_F(OnlineStatus, TheButtonFollowsTheServiceAtEachGuiUpdate)
{
    expectSettled(true);
    {
        MainMutex::Lock lock(mainMutex());
        service()->goOffline();
    }
    ASSERT_TRUE(processEventsUntil([this] { return window->m_statusButton->getTipText() == "Offline"; }));
    expectSettled(false);
}
