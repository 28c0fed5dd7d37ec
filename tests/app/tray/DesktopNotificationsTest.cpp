#include "app/tray/DesktopNotifications.h"
#include "app/tray/SystemTray.h"
#include "support/NamedCase.h"
#include "support/NotificationServer.h"
#include "support/PrivateSessionBus.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class DesktopNotificationsTest : public ::testing::Test
{
protected:
    PrivateSessionBus bus;
};

// The name comes from the base, which is why each row below starts with a braced name of its own.
struct KindCase : NamedCase
{
    int kind;
    const char* icon;
    int urgency;
};

class NoticeKinds : public DesktopNotificationsTest, public ::testing::WithParamInterface<KindCase>
{
};

// A text of count units: "a", "b", ... repeated.
String letters(size_t count)
{
    // A shorter result is a prefix of a longer one, so a correctly cut text equals letters() of
    // the limit. Being ASCII, it has as many bytes as units.
    String text;
    for (size_t i = 0; i < count; ++i) text += char16_t(u'a' + i % 26);
    return text;
}

} // namespace

TEST_P(NoticeKinds, ReachTheServiceWithTheirSymbolAndUrgency)
{
    const KindCase& row = GetParam();
    NotificationServer server(bus.address());
    DesktopNotifications notices(bus.address());
    ASSERT_TRUE(notices.notify(String(u"Prices are 2 days old"), String(u"Korvel Prices"), row.kind));
    const auto received = server.notices();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].appName, "Korvel");
    EXPECT_EQ(received[0].replacesId, 0u);
    EXPECT_EQ(received[0].icon, row.icon);
    EXPECT_EQ(received[0].summary, "Korvel Prices");
    EXPECT_EQ(received[0].body, "Prices are 2 days old");
    EXPECT_TRUE(received[0].actions.empty());
    // In the notification standard 1 is normal and 2 critical; only the error is sent as critical.
    EXPECT_EQ(received[0].urgency, row.urgency);
    EXPECT_EQ(received[0].expireTimeout, -1) << "the service's own time-out applies";
}

// The kind 5 is none of the three with a symbol, and must still arrive, with an empty icon name
// and normal urgency.
INSTANTIATE_TEST_SUITE_P(Kinds, NoticeKinds,
                         ::testing::Values(KindCase{{"Information"}, SystemTray::Information, "dialog-information", 1},
                                           KindCase{{"Warning"}, SystemTray::Warning, "dialog-warning", 1},
                                           KindCase{{"Error"}, SystemTray::Error, "dialog-error", 2},
                                           KindCase{{"NoSymbol"}, 5, "", 1}),
                         CaseName());

TEST_F(DesktopNotificationsTest, CutsTextAndTitleToTheAreasLengthsKeepingCharactersWhole)
{
    NotificationServer server(bus.address(), {"body"});
    DesktopNotifications notices(bus.address());
    // Text is limited to 255 units and the title to 63, so 300 and 80 are both over.
    ASSERT_TRUE(notices.notify(letters(300), letters(80), SystemTray::Information));
    // A character outside the basic plane straddling the cut is left out whole.
    const String emoji(u"\U0001F4C8");
    // The emoji takes two UTF-16 units. 254 + 2 makes 256, and a cut at 255 would keep half of it,
    // so the text ends at 254; the title likewise ends at 62 instead of 63.
    ASSERT_TRUE(notices.notify(letters(254) + emoji, letters(62) + emoji, SystemTray::Information));
    const auto received = server.notices();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, letters(255).toUTF8());
    EXPECT_EQ(received[0].summary, letters(63).toUTF8());
    EXPECT_EQ(received[1].body, letters(254).toUTF8());
    EXPECT_EQ(received[1].summary, letters(62).toUTF8());
}

TEST_F(DesktopNotificationsTest, EscapesTheBodyOnlyForAServiceThatReadsMarkup)
{
    const String text(u"Sold A<B & C> at 2.5 > 2");
    for (bool markup : {true, false}) {
        SCOPED_TRACE(markup ? "markup" : "plain");
        // Server and notifier are made anew in each pass, because the escaping depends on the
        // capabilities that this server announces.
        NotificationServer server(bus.address(), markup ? std::vector<std::string>{"body", "body-markup"}
                                                        : std::vector<std::string>{"body"});
        DesktopNotifications notices(bus.address());
        ASSERT_TRUE(notices.notify(text, String(u"<b>Title</b>"), SystemTray::Warning));
        const auto received = server.notices();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].body, markup ? "Sold A&lt;B &amp; C&gt; at 2.5 &gt; 2" : text.toUTF8());
        EXPECT_EQ(received[0].summary, "<b>Title</b>") << "a title is never markup";
    }
}

TEST_F(DesktopNotificationsTest, TextTheBusWouldRefuseStillArrivesReadable)
{
    NotificationServer server(bus.address(), {"body"});
    DesktopNotifications notices(bus.address());
    // D-Bus strings must be valid UTF-8 without a NUL. The lone surrogate is therefore replaced by
    // U+FFFD, the bytes EF BF BD, and the title ends at its NUL.
    const String unpaired = String(u"cash ") + char16_t(0xD800) + u" low";
    const String withNul = String(u"before") + char16_t(0) + u"after";
    ASSERT_TRUE(notices.notify(unpaired, withNul, SystemTray::Error));
    const auto received = server.notices();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "cash \xEF\xBF\xBD low");
    EXPECT_EQ(received[0].summary, "before");
}

TEST_F(DesktopNotificationsTest, WithoutAServiceOrABusNothingIsShown)
{
    // This notifier is used again below: failing for want of a service must not make it give up
    // for good.
    DesktopNotifications onEmptyBus(bus.address());
    EXPECT_FALSE(onEmptyBus.notify(String(u"text"), String(u"title"), SystemTray::Information));
    DesktopNotifications withoutBus("unix:path=/nonexistent/korvel-test-bus");
    EXPECT_FALSE(withoutBus.notify(String(u"text"), String(u"title"), SystemTray::Information));

    // A service that starts later is found by the next notice.
    NotificationServer server(bus.address());
    EXPECT_TRUE(onEmptyBus.notify(String(u"text"), String(u"title"), SystemTray::Information));
    EXPECT_EQ(server.notices().size(), 1u);
}

TEST_F(DesktopNotificationsTest, AServiceThatNeverAnswersIsNotAskedAgain)
{
    // With false the server takes calls but leaves them unanswered. The first notice fails on the
    // question about capabilities; the second must fail without another call, so a silent service
    // cannot hold up the program each time.
    NotificationServer server(bus.address(), {"body"}, false);
    DesktopNotifications notices(bus.address());
    EXPECT_FALSE(notices.notify(String(u"first"), String(u"Korvel"), SystemTray::Information));
    EXPECT_FALSE(notices.notify(String(u"second"), String(u"Korvel"), SystemTray::Information));
    EXPECT_EQ(server.calls(), std::vector<std::string>{"GetCapabilities"});
}
