/*
 * Checks the main window and the helpers around it: the instance lookup, the frame and fonts,
 * message boxes, shutdown, the handler wrapper, minimising to the tray, the update pass, the
 * status line, wait cursors and colour tinting. The GuiTest cases share an application, a window
 * and a box recorder, which notes every message box and hands out answers queued beforehand. Most
 * of them send the window a message through handle(), just as the toolkit would, and then read
 * counters on the test window or the recorded boxes. Work given to the window as a lambda runs
 * inside the code under test, so it can see locks and flags at that moment.
 */
#include "gui/Handler.h"
#include "gui/MainWindow.h"
#include "gui/WaitCursor.h"
#include "foundation/Exception.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

using namespace Korvel;
using namespace Korvel::Test;
using Kind = MessageBoxSink::Kind;

namespace {

// The toolkit's string holds UTF-8, so callers compare it with UTF-8 bytes even where the text was
// set from UTF-16 or wide characters.
FX::FXString statusLineText(MainWindow* window)
{
    return window->statusBar->getStatusLine()->getText();
}

} // namespace

TEST(MainWindowInstance, WithoutAWindowThrowsThePlainText)
{
    // The unary plus turns each lambda into a plain function pointer. Without it the two lambdas
    // have different types and the list has no common element type to deduce.
    for (auto lookUp : {+[] { MainWindow::Instance(); }, +[] { MainWindow::mutex(); }}) {
        try {
            lookUp();
            // Reached only if the lookup returns. It records the failure without leaving the test,
            // so the second lookup is still tried.
            ADD_FAILURE() << "no exception";
        } catch (const wchar_t* text) {
            // What is thrown is a bare wide string pointer, not an exception object, so only a
            // handler for that pointer type catches it.
            EXPECT_STREQ(text, L"MainWindow::Instance - no MainWindow yet!");
        }
    }
}

// The test makes and deletes its own window, because it has to look at the application both before
// the window exists and after it is gone.
TEST(MainWindowInstance, ExistsExactlyWhileTheWindowDoesAndGivesBackTheNormalFont)
{
    FX::FXApp* app = application();
    // Must be read before the window is built: the constructor puts the window's own font in its
    // place.
    FX::FXFont* before = app->getNormalFont();
    auto* window = new TestMainWindow(app);
    EXPECT_EQ(MainWindow::Instance(), window);
    EXPECT_EQ(app->getNormalFont(), window->normalFont);
    delete window;
    EXPECT_THROW(MainWindow::Instance(), const wchar_t*);
    // Only the two addresses are compared. The window's font goes with the window, so the
    // application must be back on the font it had at the start.
    EXPECT_EQ(app->getNormalFont(), before) << "the application must not keep the window's deleted font";
}

TEST_F(GuiTest, BuildsTheFrameFontsAndStatusLine)
{
    EXPECT_EQ(window->getTitle(), "Korvel Test");
    EXPECT_EQ(window->windowTitle(), String(u"Korvel Test"));
    EXPECT_EQ(window->getX(), 100);
    EXPECT_EQ(window->getY(), 100);
    EXPECT_EQ(window->getWidth(), 1000);
    EXPECT_EQ(window->getHeight(), 600);
    // The window is its own target, so notices about itself, such as a changed position, come back
    // to it under ID_MAINWINDOW. The configure tests below send that same selector.
    EXPECT_EQ(window->getTarget(), window);
    EXPECT_EQ(window->getSelector(), FX::FXSelector(MainWindow::ID_MAINWINDOW));
    // The numeric values are pinned, so an enumerator added ahead of these shows up here as a
    // failure.
    EXPECT_EQ(int(MainWindow::ID_SHUTDOWN), 61);
    EXPECT_EQ(int(MainWindow::ID_LAST), 63);
    EXPECT_TRUE(window->getAccelTable()->hasAccel(FX::parseAccel("Alt+F4")));

    // An assertion rather than an expectation, because the font is dereferenced a few lines
    // further on.
    ASSERT_NE(window->boldFont, nullptr);
    EXPECT_EQ(window->normalFont->getWeight(), FX::FXuint(FX::FXFont::Normal));
    EXPECT_EQ(window->boldFont->getWeight(), FX::FXuint(FX::FXFont::Bold));
    // FOX gives font sizes in tenths of a point: 90 is 9 point, 100 is 10 point and 150 is 15
    // point.
    EXPECT_EQ(window->normalFont->getSize(), 90u);
    EXPECT_EQ(window->boldFont->getSize(), 100u);
    EXPECT_EQ(window->headingFont->getSize(), 120u);
    EXPECT_EQ(window->largeFont->getSize(), 150u);
    // The height follows the font instead of being fixed: a text height of 15 pixels would give a
    // bar of 25.
    EXPECT_EQ(window->statusBar->getHeight(), window->normalFont->getTextHeight("H") + 10);
    EXPECT_EQ(window->statusBar->getParent(), window->bottomFrame);
    EXPECT_EQ(window->contentFrame->getParent(), window->bottomFrame->getParent());
}

TEST_F(GuiTest, MessageBoxesShowPercentSignsLiterallyUnderTheWindowTitle)
{
    // If this text were used as a printf format, the sequences would be replaced or would read
    // arguments that were not passed. It has to arrive unchanged in all four kinds of box.
    const String text(u"%s %d %n 100% sure");
    // Only the question takes an answer, so one is enough for the four boxes.
    boxes.answer(true);
    MainWindow::information(text);
    EXPECT_TRUE(MainWindow::question(text));
    MainWindow::warning(text);
    MainWindow::error(text);

    const Kind kinds[] = {Kind::Information, Kind::Question, Kind::Warning, Kind::Error};
    // The loop below indexes up to 3, so a wrong count must end the test here.
    ASSERT_EQ(boxes.shown().size(), 4u);
    // With no owner given, the box belongs to the active window, or to the main window if none is
    // active. Which of these applies depends on the focus at run time, so the expected owner is
    // worked out here.
    FX::FXWindow* expectedOwner = app->getActiveWindow() ? app->getActiveWindow() : window;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(boxes.shown()[i].kind, kinds[i]);
        EXPECT_EQ(boxes.shown()[i].text, text);
        EXPECT_EQ(boxes.shown()[i].caption, String(u"Korvel Test"));
        EXPECT_EQ(boxes.shown()[i].owner, expectedOwner);
    }
}

TEST_F(GuiTest, QuestionReturnsTheAnswerAndBoxesKeepAGivenOwner)
{
    FX::FXWindow* owner = window->contentFrame;
    // Answers are used in the order they were queued: the first question gets No, the second Yes.
    boxes.answer(false);
    boxes.answer(true);
    EXPECT_FALSE(MainWindow::question(String(u"Delete it?"), owner));
    EXPECT_TRUE(MainWindow::question(String(u"Delete it?"), owner));
    EXPECT_EQ(boxes.last().owner, owner);
}

TEST_F(GuiTest, ABoxWhoseOwnerWasDestroyedGoesOverTheWindow)
{
    FX::FXWindow* gone = new FX::FXHorizontalFrame(window->contentFrame);
    // Gives the frame a window on the server, so that it was a real owner before it went.
    gone->create();
    delete gone;
    MainWindow::error(String(u"It failed after the table went."), gone);
    // The old address serves only for comparison here. The box must have some other window as its
    // owner, and not none.
    EXPECT_NE(boxes.last().owner, gone);
    EXPECT_NE(boxes.last().owner, nullptr);
}

TEST_F(GuiTest, ShowExceptionJoinsContextAndDescription)
{
    MainWindow::showException(String(u"MainWindow::onShutdown failed."), XMLException(String(u"bad tag")));
    EXPECT_EQ(boxes.last().kind, Kind::Error);
    // The parts are the context, a space, the type name, " : " and the message.
    EXPECT_EQ(boxes.last().text, String(u"MainWindow::onShutdown failed. XMLException : bad tag"));
}

TEST_F(GuiTest, ShutdownCommandSetsTheFlagOnceThenRunsTheWorkAndReportsFailures)
{
    // The work throws to show that a failure does not leave handle(): the command still returns 1,
    // the shutdown flag stays set and the text ends up in one box.
    window->onShutdownWork = [] { throw XMLException(String(u"cannot write")); };
    EXPECT_EQ(window->handle(window, FXSEL(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN), nullptr), 1);
    EXPECT_TRUE(window->isShuttingDown());
    EXPECT_EQ(window->shutdownCalls, 1);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, String(u"MainWindow::onShutdown failed. XMLException : cannot write"));
    EXPECT_EQ(boxes.last().owner, window);
}

// The close box clicked while a dialog is up comes from a user who is there:
// the dialog is cancelled, and the shutdown then runs as Exit's, able to ask
// (whether to end with changes unsaved). A request from outside the program
// is served to the end without anyone: the shutdown's question answers No.
TEST_F(GuiTest, TheCloseBoxBehindADialogLetsTheShutdownAskARequestFromOutsideDoesNot)
{
    struct Case
    {
        const char* what;
        FX::FXSelector message;
        // True where the message stands for a user at the screen. It decides whether the question
        // may be shown and whether the end counts as requested from outside.
        bool userAsked;
    };
    const Case cases[] = {
        {"the close box", FXSEL(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN), true},
        {"a signal", FXSEL(FX::SEL_SIGNAL, MainWindow::ID_SHUTDOWN), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A shutdown leaves its flag set, so each case needs a new window. The old one goes first,
        // since Instance() knows a single main window.
        delete window;
        window = new TestMainWindow(app);
        window->create();
        boxes.clear();
        // An answer is queued only where a box is expected. In the other case the question must
        // return without showing one.
        if (c.userAsked) boxes.answer(true);
        bool endRequestedAtShutdown = false;
        // The lambda refers to variables of this loop pass, which is sound because the pass waits
        // below until the shutdown has run.
        window->onShutdownWork = [&] {
            endRequestedAtShutdown = window->isEndRequested();
            MainWindow::question(u"End Korvel anyway?");
        };
        ModalDriver driver(app);
        // Prepared before execute(), which blocks: the driver calls this from inside the dialog's
        // own event loop, so the message arrives while the dialog is up.
        driver.then([&](FX::FXTopWindow&) { window->handle(window, c.message, nullptr); });
        FX::FXDialogBox dialog(window, "Dialog");
        EXPECT_EQ(dialog.execute(), 0u) << "the dialog is cancelled";
        // The end of execute() shows only that the dialog is gone. Events are processed until the
        // shutdown has been counted, in case it was still waiting for the loop.
        ASSERT_TRUE(processEventsUntil([&] { return window->shutdownCalls == 1; }));
        EXPECT_EQ(endRequestedAtShutdown, !c.userAsked);
        EXPECT_EQ(boxes.shown().size(), c.userAsked ? 1u : 0u);
    }
}

TEST_F(GuiTest, HandlerPatternHoldsTheMutexAndShowsTheFailureText)
{
    FX::FXWindow* owner = window->contentFrame;
    unsigned depthInside = 0;
    const long result = runHandler("KorvelWindow", "onBuy", owner, [&] {
        // Noted before the throw, because the lock is released by the time runHandler() returns.
        depthInside = MainWindow::mutex().depthOfCurrentThread();
        throw HTTPException(String(u"HTTPClient::get - status 404"), 404);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(depthInside, 1u);
    EXPECT_FALSE(MainWindow::mutex().locked());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, String(u"KorvelWindow::onBuy failed. HTTPException : HTTPClient::get - status 404"));
    EXPECT_EQ(boxes.last().owner, owner);

    EXPECT_EQ(runHandler("KorvelWindow", "onSave", owner, [] {}), 1);
    EXPECT_EQ(boxes.shown().size(), 1u) << "a handler that succeeds shows nothing";
    // A std::runtime_error is not one of the program's own exceptions, so it passes through to the
    // caller without a box, whereas the HTTPException above was caught and shown.
    EXPECT_THROW(runHandler("KorvelWindow", "onSave", owner, [] { throw std::runtime_error("not ours"); }),
                 std::runtime_error);
    EXPECT_FALSE(MainWindow::mutex().locked()) << "the lock is released whatever leaves the handler";
}

TEST_F(GuiTest, ConfigureMinimisesToTrayOnlyWhenBothCoordinatesAreNegative)
{
    struct Case { int x; int y; int minimiseCalls; };
    // One negative coordinate alone is a window pushed partly past the left or top edge, as with
    // -5, 10, and must not send it to the tray.
    const Case cases[] = {{-32000, -32000, 1}, {-5, 10, 0}, {10, -5, 0}, {0, 0, 0}, {200, 150, 0}};
    for (const Case& c : cases) {
        window->minimiseCalls = 0;
        FX::FXEvent event;
        // The position is taken from the event, so the window need not really move.
        event.rect = FX::FXRectangle(c.x, c.y, 800, 600);
        EXPECT_EQ(window->handle(window, FXSEL(FX::SEL_CONFIGURE, MainWindow::ID_MAINWINDOW), &event), 1);
        EXPECT_EQ(window->minimiseCalls, c.minimiseCalls) << "at " << c.x << ", " << c.y;
    }
    FX::FXEvent minimised;
    minimised.rect = FX::FXRectangle(-32000, -32000, 160, 24);
    // No state is kept between notices: two identical ones count twice.
    window->minimiseCalls = 0;
    window->handle(window, FXSEL(FX::SEL_CONFIGURE, MainWindow::ID_MAINWINDOW), &minimised);
    window->handle(window, FXSEL(FX::SEL_CONFIGURE, MainWindow::ID_MAINWINDOW), &minimised);
    EXPECT_EQ(window->minimiseCalls, 2) << "once per configure notification";
}

// X11 leaves a minimised window where it was: the window manager marks it
// iconic, and the toolkit's minimise command sends its own notice.
TEST_F(GuiTest, AMinimisedStateOrTheToolkitsMinimiseCommandMinimisesToTray)
{
    Display* display = static_cast<Display*>(app->getDisplay());
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // WM_STATE holds a state and an icon window. Xlib takes 32-bit property data as an array of
    // long, even where long has 64 bits, hence the element type.
    const long iconic[2] = {IconicState, None};
    XChangeProperty(display, window->id(), wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(iconic), 2);
    XSync(display, False);
    FX::FXEvent event;
    // An ordinary position, which the test above shows does not minimise by itself, so only the
    // property can cause the call.
    event.rect = FX::FXRectangle(200, 150, 800, 600);
    window->handle(window, FXSEL(FX::SEL_CONFIGURE, MainWindow::ID_MAINWINDOW), &event);
    EXPECT_EQ(window->minimiseCalls, 1);
    // Removed so that the next count can come only from the toolkit's command.
    XDeleteProperty(display, window->id(), wmState);
    XSync(display, False);

    window->minimiseCalls = 0;
    window->minimize(true);
    EXPECT_EQ(window->minimiseCalls, 1);
}

TEST_F(GuiTest, GuiUpdateRunsUpdateGuiUnderTheMutexAndSwallowsItsFailures)
{
    bool heldInside = false;
    // Update passes of the set-up may already have counted.
    window->updateCalls = 0;
    // The lock is noted before the exception, which then has to end in the update pass without a
    // box.
    window->onUpdateWork = [&] {
        heldInside = MainWindow::mutex().heldByCurrentThread();
        throw Exception(String(u"KorvelWindow::updateGui - advert image broken"));
    };
    app->refresh();
    // The number of passes is not fixed, so the wait is for at least one.
    EXPECT_TRUE(processEventsUntil([&] { return window->updateCalls > 0; }));
    EXPECT_TRUE(heldInside);
    EXPECT_TRUE(boxes.shown().empty()) << "the update pass never shows a box";
}

TEST_F(GuiTest, StatusTextOnTheGuiThreadShowsAtOnceAndNotAfterShutdownBegan)
{
    window->setStatusText(String(u"Caf\u00e9 \u20ac ready"));
    // Read without processing events, so the text must already be there when the setter returns.
    // The accented e becomes two bytes and the euro sign three.
    EXPECT_EQ(statusLineText(window), "Caf\xC3\xA9 \xE2\x82\xAC ready");
    window->setNormalStatusText(String(u"idle"));
    EXPECT_EQ(window->statusBar->getStatusLine()->getNormalText(), "idle");

    window->handle(window, FXSEL(FX::SEL_COMMAND, MainWindow::ID_SHUTDOWN), nullptr);
    window->setStatusText(String(u"too late"));
    window->setNormalStatusText(String(u"too late"));
    // Checks only that the late text is absent, while the normal text below must be exactly the
    // earlier one.
    EXPECT_NE(statusLineText(window), "too late");
    EXPECT_EQ(window->statusBar->getStatusLine()->getNormalText(), "idle");
}

TEST_F(GuiTest, WaitCursorsNestAndEachAddsExactlyOneLevel)
{
    // The count is shared by all cursors, so a level left over from elsewhere would shift every
    // number below.
    ASSERT_EQ(WaitCursor::activeLevels(), 0u);
    {
        WaitCursor outer(true);
        EXPECT_EQ(WaitCursor::activeLevels(), 1u);
        outer.begin();
        outer.begin();
        EXPECT_EQ(WaitCursor::activeLevels(), 1u) << "begin() twice on one object adds one level only";
        {
            WaitCursor inner(true);
            EXPECT_EQ(WaitCursor::activeLevels(), 2u);
        }
        EXPECT_EQ(WaitCursor::activeLevels(), 1u) << "the outer cursor stays until it goes";
        outer.end();
        outer.end();
        EXPECT_EQ(WaitCursor::activeLevels(), 0u);
        WaitCursor idle(false);
        EXPECT_FALSE(idle.isActive());
        // Started again after its end, so the destructor at the close of the block has a level to
        // give back.
        outer.begin();
    }
    EXPECT_EQ(WaitCursor::activeLevels(), 0u);
    // The toolkit refuses an unmatched end, so a balanced count also shows here.
    app->beginWaitCursor();
    app->endWaitCursor();
}

TEST_F(GuiTest, WaitCursorWithATextShowsItInTheStatusLine)
{
    window->setStatusText(String(u"before"));
    {
        // The cast selects the constructor that takes a text. A null or an empty text leaves the
        // status line alone, yet each cursor still adds its level.
        WaitCursor empty(static_cast<const wchar_t*>(nullptr));
        WaitCursor blank(L"");
        EXPECT_EQ(statusLineText(window), "before");
        EXPECT_EQ(WaitCursor::activeLevels(), 2u);
    }
    WaitCursor loading(L"loading price cache \u00e9");
    EXPECT_EQ(statusLineText(window), "loading price cache \xC3\xA9");
    EXPECT_TRUE(loading.isActive());
}

TEST(TintColor, LaysTheColourOverWhite)
{
    // Each channel is (white share x 255 + colour x alpha + 127) / 255, where the white share is
    // 255 - alpha. For the last case's green: (127 x 255 + 200 x 128 + 127) / 255 = 58112 / 255 =
    // 227.
    struct Case { unsigned char r, g, b; unsigned alpha; unsigned char er, eg, eb; };
    const Case cases[] = {
        {0, 0, 0, 20, 235, 235, 235},      // (235 x 255 + 0 + 127) / 255 = 235
        {255, 0, 0, 80, 255, 175, 175},    // (175 x 255 + 0 + 127) / 255 = 175
        {12, 34, 56, 0, 255, 255, 255},    // alpha 0: white
        {12, 34, 56, 255, 12, 34, 56},     // alpha 255: the colour itself
        {12, 34, 56, 256, 255, 255, 255},  // alpha is taken modulo 256
        {12, 34, 56, 511, 12, 34, 56},
        {100, 200, 0, 128, 177, 227, 127}, // (127 x 255 + 100 x 128 + 127) / 255 = 177
    };
    for (const Case& c : cases) {
        const FX::FXColor colour = tintColor(c.r, c.g, c.b, c.alpha);
        // The casts to int make the message print numbers, since an unsigned char would be written
        // as a character.
        EXPECT_EQ(FXREDVAL(colour), c.er) << int(c.r) << "," << int(c.g) << "," << int(c.b) << " @" << c.alpha;
        EXPECT_EQ(FXGREENVAL(colour), c.eg);
        EXPECT_EQ(FXBLUEVAL(colour), c.eb);
        // Alpha is used up in the mixing, so the result itself is opaque.
        EXPECT_EQ(FXALPHAVAL(colour), 255u);
    }
}
