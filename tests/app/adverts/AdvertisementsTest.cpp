/*
 * Exercises the advertisement strip and the thread that feeds it, against a fixture web server
 * instead of the real service. A test either puts pictures straight into the strip and reads back
 * what it shows, or lets the thread fetch a description, then the picture it names, and waits
 * while the GUI events are processed. The strip belongs to the GUI thread, so a fetched
 * advertisement appears only once events are handled. Descriptions are released one by one where
 * each intermediate state must be seen. The last test needs no window and checks only how a
 * picture's address is built.
 */
#include "app/adverts/AdvertImage.h"
#include "app/adverts/AdvertStrip.h"
#include "app/adverts/AdvertThread.h"
#include "foundation/MainMutex.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/StubDesktopOpener.h"
#include "support/TestMainWindow.h"

#include "TestGif.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <condition_variable>
#include <memory>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const char* const advertPath = "/Korvel/adverts/randomAdvert.php";

// One advertisement: its target, its picture's name as given and as asked
// for, and its picture's width (which tells the pictures apart).
struct Advert
{
    std::string url;
    std::string image;
    std::string askedAs;
    unsigned width;
};

// B and C carry characters that matter on the way: the & in B's target must be escaped in the XML,
// and C's name would split into a second image parameter if its & and = were not encoded. C and D
// also bring a mail target and an upper-case scheme.
const Advert A{"https://a.example/", "a.gif", "a.gif", 10};
const Advert B{"http://b.example/offer?x=1&y=2", "b b.gif", "b%20b.gif", 20};
const Advert C{"mailto:sales@c.example", "c&image=x.gif", "c%26image%3Dx.gif", 30};
const Advert D{"HTTPS://D.EXAMPLE/", "d.gif", "d.gif", 40};

// Escapes just what would break a double-quoted attribute: c&image=x.gif becomes
// c&amp;image=x.gif. A < is passed through as it is, so test data must not contain one.
std::string attributeValue(const std::string& text)
{
    std::string escaped;
    for (char c : text)
        escaped += c == '&' ? std::string("&amp;") : c == '"' ? std::string("&quot;") : std::string(1, c);
    return escaped;
}

std::string description(const Advert& advert)
{
    return "<?xml version=\"1.0\"?><Advertisement url=\"" + attributeValue(advert.url) + "\" image=\"" +
           attributeValue(advert.image) + "\"/>";
}

// Built from the range rather than from a C string, because a GIF contains zero bytes that would
// end the text early.
std::string gifBody(const std::vector<unsigned char>& gif)
{
    return std::string(gif.begin(), gif.end());
}

// Owns the strip and, where a test starts one, the thread that delivers to it. Tests assign the
// thread member instead of keeping a local, so that even a failed ASSERT leaves the teardown to
// end it in the right order.
class AdvertStripTest : public GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        strip = new AdvertStrip(*window, window->contentFrame);
    }

    void TearDown() override
    {
        // The thread holds a reference to the strip, so it must be gone before the strip is
        // deleted; the strip in turn was built on the window and goes before the base class tears
        // down.
        thread.reset();
        delete strip;
        GuiTest::TearDown();
    }

    // Bypasses the thread and the network. The events are processed at once, so the caller can
    // check the strip's widgets as soon as this returns.
    void show(const Advert& advert)
    {
        strip->showAdvert(AdvertImage::decode(plainGif(advert.width, 50, FXRGB(200, 30, 30)), 0), String(advert.url));
        processPendingEvents();
    }

    // The targets shown, left to right, each with its picture's width.
    std::vector<std::pair<std::string, unsigned>> shown() const
    {
        std::vector<std::pair<std::string, unsigned>> adverts;
        // A place without a picture is skipped, so the length of the list is also the number of
        // advertisements on show.
        for (int place : {1, 2})
            if (strip->image(place))
                adverts.push_back({strip->url(place).toUTF8(), unsigned(strip->image(place)->getWidth())});
        return adverts;
    }

    static std::vector<std::pair<std::string, unsigned>> expected(std::initializer_list<Advert> adverts)
    {
        std::vector<std::pair<std::string, unsigned>> list;
        for (const Advert& advert : adverts) list.push_back({advert.url, advert.width});
        return list;
    }

    // Hands the frame a press and a release directly, without moving the real pointer. The frame
    // then reports to its target, the strip, with the selector of its place.
    void press(FX::FXImageFrame* frame)
    {
        FX::FXEvent event{};
        frame->handle(frame, FXSEL(FX::SEL_LEFTBUTTONPRESS, 0), &event);
        frame->handle(frame, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &event);
    }

    AdvertStrip* strip = nullptr;
    std::unique_ptr<AdvertThread> thread;
};

// The advertisement service: descriptions in turn, each picture by its name.
class AdvertService
{
public:
    AdvertService()
    {
        // One path serves both kinds of request, told apart by the query. The name is looked up
        // still percent-encoded: image=b%20b.gif finds the picture stored as b%20b.gif, so a
        // thread that encodes a name differently gets a 404.
        server.handle(advertPath, [this](const FixtureRequest& request) {
            const std::string imageQuery = "image=";
            if (request.query.compare(0, imageQuery.size(), imageQuery) == 0) return picture(request.query.substr(6));
            return nextDescription();
        });
    }

    // Descriptions are served one at a time, each after allow() was called for it.
    void offer(std::vector<std::string> descriptions, bool waitForAllow)
    {
        // Only the list and the waiting mode are replaced. The counts of allowed and served
        // descriptions go on, so a service is meant to be given its descriptions once.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_descriptions = std::move(descriptions);
        m_waitForAllow = waitForAllow;
    }
    void picture(const std::string& encodedName, std::string body)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pictures[encodedName] = std::move(body);
    }
    // Adds to a running count instead of setting a flag, so a permission given before the request
    // arrives is not lost.
    void allow()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_allowed;
        m_allowedChanged.notify_all();
    }
    String address() const { return String(server.url(advertPath)); }

    FixtureWebServer server;

private:
    FixtureResponse nextDescription()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        FixtureResponse response;
        // Once the list is used up the service answers 404, which the thread has to take as no
        // advertisement.
        if (m_served >= m_descriptions.size()) {
            response.status = 404;
            return response;
        }
        // The description at index n needs n + 1 permissions: the third, with m_served at 2, waits
        // until m_allowed is 3. The wait releases the mutex, so allow() can get in, and it is
        // bounded so that a failed test cannot hold the request for ever.
        if (m_waitForAllow)
            m_allowedChanged.wait_for(lock, std::chrono::seconds(5), [this] { return m_allowed > m_served; });
        response.body = m_descriptions[m_served++];
        response.headers.push_back({"Content-Type", "text/xml"});
        return response;
    }

    // An unknown name gives 404; the case without a picture relies on this by registering none.
    FixtureResponse picture(const std::string& encodedName)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        FixtureResponse response;
        auto found = m_pictures.find(encodedName);
        if (found == m_pictures.end()) response.status = 404;
        else response.body = found->second;
        return response;
    }

    std::mutex m_mutex;
    std::condition_variable m_allowedChanged;
    std::vector<std::string> m_descriptions;
    std::map<std::string, std::string> m_pictures;
    bool m_waitForAllow = false;
    size_t m_allowed = 0;
    // Index of the next description, and at the same time the number already handed out.
    size_t m_served = 0;
};

} // namespace

TEST_F(AdvertStripTest, ShowsTheNewestOnTheRightAndPushesTheOldestOut)
{
    EXPECT_EQ(strip->bar(), nullptr) << "no strip before the first advertisement";
    // Each step adds one advertisement and names the whole strip expected afterwards. After A and
    // B, showing C moves B to the left and drops A.
    const struct
    {
        Advert advert;
        std::vector<std::pair<std::string, unsigned>> shown;
    } steps[] = {{A, expected({A})}, {B, expected({A, B})}, {C, expected({B, C})}, {D, expected({C, D})}};
    FX::FXApp* application = window->getApp();
    for (const auto& step : steps) {
        show(step.advert);
        EXPECT_EQ(shown(), step.shown) << step.advert.url;
        ASSERT_NE(strip->bar(), nullptr);
        EXPECT_EQ(window->contentFrame->getLast(), strip->bar()) << "below everything else";
        EXPECT_TRUE(strip->bar()->id()) << "created on the display";
        EXPECT_EQ(strip->bar()->getHeight(), AdvertStrip::stripHeight);
        // The separator and the second frame exist only while two advertisements are shown; with
        // one, both must be null.
        const bool two = step.shown.size() == 2;
        EXPECT_EQ(strip->separator() != nullptr, two);
        EXPECT_EQ(strip->frame(2) != nullptr, two);
        for (int place = 1; place <= (two ? 2 : 1); ++place) {
            FX::FXImageFrame* frame = strip->frame(place);
            EXPECT_EQ(frame->getImage(), strip->image(place));
            EXPECT_EQ(frame->getTarget(), strip);
            // The selector is how the strip knows which place was clicked, so each frame must
            // carry the one of its own place.
            EXPECT_EQ(frame->getSelector(),
                      FX::FXSelector(place == 1 ? AdvertStrip::ID_ADVERT1 : AdvertStrip::ID_ADVERT2));
            EXPECT_TRUE(frame->isEnabled());
            EXPECT_EQ(frame->getDefaultCursor(), application->getDefaultCursor(FX::DEF_HAND_CURSOR));
        }
    }
}

TEST_F(AdvertStripTest, AClickOpensItsOwnAdvertisementsTarget)
{
    StubDesktopOpener opener;
    show(A);
    // A is now at place 1 and B at place 2. Pressing both in turn shows that each frame opens its
    // own target, not simply the latest one.
    show(B);
    press(strip->frame(2));
    EXPECT_EQ(opener.recorded("argument"), B.url) << "the right one is the newest";
    EXPECT_EQ(opener.recorded("count"), "1");
    press(strip->frame(1));
    EXPECT_EQ(opener.recorded("argument"), A.url);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AdvertStripTest, OpensOnlyWebAndMailAddresses)
{
    const struct
    {
        const char16_t* target;
        bool opened;
    } cases[] = {
        {u"http://ads.example/", true},
        {u"HTTPS://ads.example/a b", true},
        {u"hTtP://ads.example", true},
        {u"mailto:ads@example.com", true},
        {u"MAILTO:ads@example.com", true},
        {u"file:///etc/passwd", false},
        {u"/usr/bin/xterm", false},
        {u"xterm", false},
        {u"javascript:alert(1)", false},
        {u"ftp://ads.example/", false},
        {u"http:/ads.example", false},
        {u"http:///etc/passwd", false},
        {u"http://", false},
        {u"mailto:", false},
        {u"", false},
        {u" http://ads.example", false},
        {u"-http://ads.example", false},
        {u"http://ads.example/\nfile:///etc/passwd", false},
        {u"http://ads.example/\x01", false},
        {u"http://ads.example/\u0085", false},
        {u"http://ads.example/\x7f", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdvertStrip::isOpenableTarget(String(c.target)), c.opened) << String(c.target).toUTF8();

    StubDesktopOpener opener;
    // The picture is still shown and its frame can be pressed; the refusal comes at the click,
    // where nothing is recorded and no message box appears.
    show(Advert{"file:///bin/sh", "x.gif", "x.gif", 10});
    press(strip->frame(1));
    EXPECT_EQ(opener.recorded("argument"), "") << "never handed to the desktop";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AdvertStripTest, TheThreadDeliversEachAdvertisementInTurn)
{
    AdvertService service;
    std::vector<std::string> descriptions;
    for (const Advert& advert : {A, B, C, D}) {
        descriptions.push_back(description(advert));
        service.picture(advert.askedAs, gifBody(plainGif(advert.width, 30, FXRGB(0, 0, 200))));
    }
    // Holding each description back until allow() makes every state observable. Otherwise the
    // thread could deliver B before the test had seen A alone.
    service.offer(descriptions, true);
    thread = std::make_unique<AdvertThread>(*strip, service.address(), 10);
    const std::vector<std::vector<std::pair<std::string, unsigned>>> states{
        expected({A}), expected({A, B}), expected({B, C}), expected({C, D})};
    for (const auto& state : states) {
        service.allow();
        EXPECT_TRUE(processEventsUntil([&] { return shown() == state; }, 10000)) << state.back().first;
    }
    // Ending the thread must leave the strip as it was, still showing C and D.
    thread.reset();
    EXPECT_EQ(shown(), states.back());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(AdvertStripTest, AnythingButAGoodAnswerShowsNothingAndSaysNothing)
{
    const std::string good = description(A);
    const std::vector<unsigned char> picture = plainGif(A.width, 20, FXRGB(9, 9, 9));
    std::vector<unsigned char> huge = picture;
    // The filling goes in before the last byte, so the body still starts and ends as a GIF but
    // exceeds maxBytes by the size of the original picture.
    huge.insert(huge.end() - 1, AdvertImage::maxBytes, 0);
    const struct
    {
        const char* why;
        std::string description;
        std::string picture;
    } cases[] = {
        {"no image named", "<Advertisement url=\"https://a.example/\"/>", gifBody(picture)},
        {"no target", "<Advertisement image=\"a.gif\"/>", gifBody(picture)},
        {"not the advertisement element", "<Advert url=\"https://a.example/\" image=\"a.gif\"/>", gifBody(picture)},
        {"not XML", "<html><body>Offline</body></html", gifBody(picture)},
        {"no picture", good, ""},
        {"a picture cut short", good, gifBody({picture.begin(), picture.begin() + long(picture.size() / 2)})},
        {"a picture too large", good, gifBody(huge)},
        {"a picture that is no GIF", good, "\x89PNG\r\n\x1a\n"},
    };
    // Taken before any failure, to prove at the end that none of them wrote to the status line.
    const String status(window->statusBar->getStatusLine()->getText().text());
    for (const auto& c : cases) {
        AdvertService service;
        service.offer({c.description}, false);
        if (!c.picture.empty()) service.picture("a.gif", c.picture);
        thread = std::make_unique<AdvertThread>(*strip, service.address(), 0);
        ASSERT_TRUE(processEventsUntil([this] { return thread->isFinished(); }, 15000)) << c.why;
        // Anything the thread did hand over would be shown here, so the checks below cannot pass
        // merely because an event was still waiting.
        processPendingEvents();
        thread.reset();
        EXPECT_EQ(strip->bar(), nullptr) << c.why;
        EXPECT_FALSE(strip->hasPendingAdvert()) << c.why;
    }
    {
        // A server is started only to obtain a well-formed address and then destroyed, so the
        // thread meets an address where nothing answers any more.
        std::unique_ptr<FixtureWebServer> gone = std::make_unique<FixtureWebServer>();
        const String address(gone->url(advertPath));
        gone.reset();
        thread = std::make_unique<AdvertThread>(*strip, address, 0);
        ASSERT_TRUE(processEventsUntil([this] { return thread->isFinished(); }, 15000)) << "server down";
        processPendingEvents();
        EXPECT_EQ(strip->bar(), nullptr);
    }
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_EQ(String(window->statusBar->getStatusLine()->getText().text()), status);
}

TEST_F(AdvertStripTest, TheThreadFetchesNothingWhileAnAdvertisementIsPending)
{
    AdvertService service;
    service.offer({description(A)}, false);
    {
        // The pending advertisement is set under the main mutex, since it is shared between
        // threads. The block gives the mutex back before the thread starts.
        MainMutex::Lock lock(mainMutex());
        strip->setPendingAdvert(AdvertImage::decode(plainGif(B.width, 10, 0), 0), String(B.url));
    }
    thread = std::make_unique<AdvertThread>(*strip, service.address(), 0);
    // No events are handled while the thread runs: the GUI thread would show
    // the pending advertisement, and the thread could then rightly fetch one.
    for (int waited = 0; !thread->isFinished() && waited < 15000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(thread->isFinished());
    // The service offers A, so a single request here would mean that the thread fetched although B
    // was still waiting to be shown.
    EXPECT_TRUE(service.server.requests().empty());
    EXPECT_TRUE(processEventsUntil([this] { return shown() == expected({B}); }))
        << "the pending one is shown when the GUI thread wakes";
}

TEST(AdvertThread, AsksForThePictureByItsEncodedName)
{
    const String address(u"http://adverts.example/Korvel/adverts/randomAdvert.php");
    // Every reserved character has to be encoded to stay within the one parameter: & would begin
    // another, # would cut the rest off as a fragment, and / becomes %2F. Letters outside ASCII go
    // as their UTF-8 bytes, é as %C3%A9.
    const struct
    {
        const char16_t* image;
        const char* path;
    } cases[] = {
        {u"a.gif", "/Korvel/adverts/randomAdvert.php?image=a.gif"},
        {u"summer sale&x=1.gif", "/Korvel/adverts/randomAdvert.php?image=summer%20sale%26x%3D1.gif"},
        {u"../../etc/passwd", "/Korvel/adverts/randomAdvert.php?image=..%2F..%2Fetc%2Fpasswd"},
        {u"caf\u00e9#1.gif", "/Korvel/adverts/randomAdvert.php?image=caf%C3%A9%231.gif"},
    };
    for (const auto& c : cases) {
        const URL url = AdvertThread::imageURL(address, String(c.image));
        EXPECT_EQ(url.host(), String(u"adverts.example"));
        EXPECT_EQ(url.path().toUTF8(), c.path);
    }
}
