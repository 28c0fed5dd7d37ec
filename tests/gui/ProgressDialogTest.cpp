/*
 * Checks the dialog that shows a bar and a log while a lengthy function runs. Apart from the image
 * test, each test builds a dialog, puts a lambda in a Worker and calls runLengthyFunction(), which
 * comes back through Worker::run() to that lambda. The lambda moves the dialog on with calls such
 * as increment(), setTotal() and finish(), and the display and waiting events are handled between
 * steps. Once the work has returned or thrown, the test reads the bar, the log and whatever the
 * lambda noted on the way.
 */
#include "gui/ProgressDialog.h"
#include "support/DialogTestSupport.h"
#include "foundation/Exception.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <functional>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// An owner of lengthy functions whose work is whatever the test gives it.
class Worker : public ProgressDialog::HasLengthyFunctions
{
public:
    // Static, so that it can be passed as a plain function pointer. The downcast holds because the
    // owner passed along with it is a Worker.
    static void run(ProgressDialog::HasLengthyFunctions* owner, void* argument, ProgressDialog* dialog)
    {
        static_cast<Worker*>(owner)->work(argument, dialog);
    }

    void work(void* argument, ProgressDialog* dialog)
    {
        // Stored before the steps run, so it is known even when they throw.
        receivedArgument = argument;
        // Calling an empty std::function would throw std::bad_function_call, so a Worker without
        // steps does nothing.
        if (steps) steps(*dialog);
    }

    std::function<void(ProgressDialog&)> steps;
    void* receivedArgument = nullptr;
};

// Notes which window the event loop treats as modal when a timer fires.
class ModalityProbe : public FX::FXObject
{
    // The class needs FOX's declaration and the message map below for the timeout to be routed to
    // onTimer().
    FXDECLARE(ModalityProbe)

public:
    enum { ID_TIMER = 1 };
    long onTimer(FX::FXObject*, FX::FXSelector, void*)
    {
        fired = true;
        // Has to be noted while the timer is being handled, since the modal window may be a
        // different one once the work has ended.
        modalWindow = FX::FXApp::instance()->getModalWindow();
        return 1;
    }
    bool fired = false;
    FX::FXWindow* modalWindow = nullptr;
};

FXDEFMAP(ModalityProbe) ModalityProbeMap[] = {
    FXMAPFUNC(FX::SEL_TIMEOUT, ModalityProbe::ID_TIMER, ModalityProbe::onTimer),
};
FXIMPLEMENT(ModalityProbe, FX::FXObject, ModalityProbeMap, ARRAYNUMBER(ModalityProbeMap))

using Progress = GuiTest;

int logLineCount(FX::FXText* log)
{
    // For a single character, contains() gives the number of occurrences. Every log line ends in a
    // newline, so this is the number of lines.
    const FX::FXString text = log->getText();
    return text.contains('\n');
}

} // namespace

TEST_F(Progress, ALengthyFunctionLogsAdvancesAndItsXMLExceptionReachesTheCallerAsOne)
{
    ProgressDialog dialog(window, String(u"Korvel startup"), String(u"Please wait while caches and portfolio are loaded."),
                          4, true, nullptr);
    Worker worker;
    bool shownWhileRunning = false;
    worker.steps = [&](ProgressDialog& progress) {
        shownWhileRunning = progress.shown();
        progress.increment(1, String(u"loading price cache"));
        progress.increment(1, String(u"loading portfolio records"));
        throw XMLException(String(u"XMLElement::parse - bad file: Portfolios.xml"));
    };
    int argument = 0;
    // The order of the handlers matters: the derived type comes first, so the second one is
    // reached only if the exception lost its type on the way out of the dialog.
    try {
        dialog.runLengthyFunction(&worker, &Worker::run, &argument, FX::PLACEMENT_OWNER);
        FAIL() << "the failure did not reach the caller";
    } catch (const XMLException& e) {
        EXPECT_EQ(e.message, String(u"XMLElement::parse - bad file: Portfolios.xml"));
        EXPECT_EQ(e.typeName(), String(u"XMLException"));
    } catch (const Exception& e) {
        FAIL() << "sliced to a plain Exception: " << e.describe().toUTF8();
    }
    EXPECT_TRUE(shownWhileRunning);
    EXPECT_EQ(worker.receivedArgument, &argument);
    EXPECT_EQ(dialog.log->getText(), "loading price cache\nloading portfolio records\n");
    // Two steps of 1 out of 4. The failure neither fills the bar nor resets it.
    EXPECT_EQ(dialog.getProgress(), 2u) << "the bar keeps its last state";
    EXPECT_EQ(dialog.bar->getProgress(), 2u);
    EXPECT_EQ(dialog.bar->getTotal(), 4u);
    EXPECT_TRUE(dialog.shown()) << "the dialog stays until its owner destroys it";
}

TEST_F(Progress, AnEmptyTextAdvancesTheBarWithoutALogLineAndFinishFillsTheBar)
{
    // The false here goes with the dial style checked at the end of the test.
    ProgressDialog dialog(window, String(u"Korvel shutdown"), String(u"Please wait."), 10, false, nullptr);
    Worker worker;
    worker.steps = [](ProgressDialog& progress) {
        // The steps add up to 3 + 1 = 4, so the 10 expected below can come only from finish(). The
        // empty text moves the bar but adds no line, which leaves one line in the log.
        progress.increment(3, String());
        progress.increment(1, String(u"saving portfolio records"));
        progress.finish();
    };
    dialog.runLengthyFunction(&worker, &Worker::run, nullptr, FX::PLACEMENT_OWNER);
    EXPECT_EQ(logLineCount(dialog.log), 1);
    EXPECT_EQ(dialog.getProgress(), 10u);
    EXPECT_TRUE(dialog.bar->getBarStyle() & FX::PROGRESSBAR_DIAL);
}

TEST_F(Progress, TheNewestOfManyLogLinesStaysInView)
{
    ProgressDialog dialog(window, String(u"C"), String(u"L"), 20, true, nullptr);
    Worker worker;
    worker.steps = [&](ProgressDialog& progress) {
        for (int i = 1; i <= 20; ++i) progress.increment(1, String("step " + std::to_string(i)));
    };
    dialog.runLengthyFunction(&worker, &Worker::run, nullptr, FX::PLACEMENT_OWNER);
    EXPECT_EQ(logLineCount(dialog.log), 20);
    // The last character is the newline that ends "step 20", so lineStart() gives the beginning of
    // that line and not of an empty one after it.
    EXPECT_TRUE(dialog.log->isPosVisible(dialog.log->lineStart(dialog.log->getLength() - 1)));
    EXPECT_FALSE(dialog.log->isPosVisible(0)) << "the first lines have scrolled away";
}

// A work of many short steps, such as the daily records built for a long
// history whose prices are not cached, logs a line a step: the display is
// refreshed only now and then, but every line reaches the log, in order,
// however the work ends.
TEST_F(Progress, EveryLineOfManyQuickStepsReachesTheLogInOrderHoweverTheWorkEnds)
{
    // The three ways the work can end: with finish(), by simply returning, or by an exception.
    // Lines not yet displayed must reach the log in each of them.
    enum class End { Finish, Return, Throw };
    for (const End end : {End::Finish, End::Return, End::Throw}) {
        SCOPED_TRACE(int(end));
        ProgressDialog dialog(window, String(u"C"), String(u"L"), 10, true, nullptr);
        std::string expected;
        Worker worker;
        worker.steps = [&](ProgressDialog& progress) {
            for (int i = 1; i <= 3000; ++i) {
                const std::string line = "Retrieving historical prices for C" + std::to_string(i) + ".AX";
                // The bar moves at every 300th step, so 3000 steps make 3000 / 300 = 10, the whole
                // total. It is therefore full in all three cases, even without finish().
                progress.increment(i % 300 == 0 ? 1 : 0, String(line));
                expected += line + "\n";
            }
            if (end == End::Finish) progress.finish();
            if (end == End::Throw) throw XMLException(String(u"failed"));
        };
        try {
            dialog.runLengthyFunction(&worker, &Worker::run, nullptr, FX::PLACEMENT_OWNER);
        } catch (const XMLException&) {
            EXPECT_EQ(end, End::Throw);
        }
        // Compares the complete text, so a line that is lost, doubled or out of order shows up.
        EXPECT_EQ(std::string(dialog.log->getText().text()), expected);
        EXPECT_EQ(dialog.getProgress(), 10u);
        EXPECT_TRUE(dialog.log->isPosVisible(dialog.log->lineStart(dialog.log->getLength() - 1)));
    }
}

TEST_F(Progress, RaisingTheTotalWhileRunningKeepsTheValue)
{
    ProgressDialog dialog(window, String(u"C"), String(u"L"), 4, true, nullptr);
    Worker worker;
    worker.steps = [](ProgressDialog& progress) {
        progress.increment(2, String());
        // The total is raised after the bar has moved: 2 of 4 becomes 2 of 40, and the value is
        // not scaled along with it.
        progress.setTotal(40);
    };
    dialog.runLengthyFunction(&worker, &Worker::run, nullptr, FX::PLACEMENT_OWNER);
    EXPECT_EQ(dialog.bar->getProgress(), 2u);
    EXPECT_EQ(dialog.bar->getTotal(), 40u);
}

TEST_F(Progress, EscAndCancelWhileRunningDoNothing)
{
    ProgressDialog dialog(window, String(u"C"), String(u"L"), 4, true, nullptr);
    Worker worker;
    bool shownAfterEsc = false;
    worker.steps = [&](ProgressDialog& progress) {
        // Both ways of cancelling are tried, the key and the command behind a cancel button. The
        // step after them gives the dialog a chance to act on either before its state is read.
        pressKey(&progress, FX::KEY_Escape);
        progress.handle(&progress, FXSEL(FX::SEL_COMMAND, FX::FXProgressDialog::ID_CANCEL), nullptr);
        progress.increment(1, String(u"still here"));
        shownAfterEsc = progress.shown();
    };
    dialog.runLengthyFunction(&worker, &Worker::run, nullptr, FX::PLACEMENT_OWNER);
    EXPECT_TRUE(shownAfterEsc);
    EXPECT_FALSE(dialog.isCancelled());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(Progress, EventsHandledBetweenStepsAreModalForTheDialog)
{
    ProgressDialog dialog(window, String(u"C"), String(u"L"), 4, true, nullptr);
    ModalityProbe probe;
    Worker worker;
    worker.steps = [&](ProgressDialog& progress) {
        // Due at once, but it can fire only when events are handled, which here happens inside the
        // next increment().
        progress.getApp()->addTimeout(&probe, ModalityProbe::ID_TIMER, 0);
        FX::FXThread::sleep(60000000); // 60 ms: the timer is due, and so is the display, at the next step
        progress.increment(1, String(u"step"));
    };
    dialog.runLengthyFunction(&worker, &Worker::run, nullptr, FX::PLACEMENT_OWNER);
    ASSERT_TRUE(probe.fired);
    // The loop that runs between steps must treat the dialog as modal, otherwise a click on the
    // main window could start other work in the middle of this one.
    EXPECT_EQ(probe.modalWindow, &dialog) << "input to the main window is not handled during a step";
    app->removeTimeout(&probe, ModalityProbe::ID_TIMER);
}

// A step that puts many windows on the display: the refresh after it takes
// every event they brought, those behind the first expose too, so that none
// is left for the window to work through once the work is done.
TEST_F(Progress, ARefreshTakesEveryQueuedEventNotOnlyThoseBeforeTheFirstExpose)
{
    ProgressDialog dialog(window, String(u"C"), String(u"L"), 2, true, nullptr);
    Display* display = static_cast<Display*>(app->getDisplay());
    FX::FXMainWindow shown(app, "many windows", nullptr, nullptr, FX::DECOR_NONE, 0, 0, 300, 300);
    // Each frame is a window of its own on the server, so showing them together brings a whole
    // series of events. The parent owns and deletes them.
    for (int i = 0; i < 40; ++i) new FX::FXFrame(&shown, FX::FRAME_NONE, 0, 0, 10, 10);
    int queuedBefore = 0;
    // Starts at a value no queue length can have, so the 0 expected below must have been measured.
    int queuedAfter = -1;
    Worker worker;
    worker.steps = [&](ProgressDialog& progress) {
        shown.create();
        shown.show();
        XSync(display, False); // what the server did is in Xlib's queue
        // XQLength() counts what Xlib has already read, without fetching more, so the XSync()
        // before it is needed for a true number.
        queuedBefore = XQLength(display);
        FX::FXThread::sleep(60000000); // 60 ms: the display is due at the next step
        progress.increment(1, String(u"step"));
        queuedAfter = XQLength(display);
    };
    dialog.runLengthyFunction(&worker, &Worker::run, nullptr, FX::PLACEMENT_OWNER);
    // With a single event or none there would be nothing behind the first one, and the check below
    // would prove nothing.
    EXPECT_GT(queuedBefore, 1);
    EXPECT_EQ(queuedAfter, 0) << "of " << queuedBefore << " events queued before the refresh";
}

TEST_F(Progress, AnImageIsFramedLeftOfTheDisplayAndNoImageGivesNoFrame)
{
    ProgressDialog plain(window, String(u"C"), String(u"Label with R&D"), 1, true, nullptr);
    EXPECT_EQ(plain.imageFrame, nullptr);
    // FOX takes an ampersand in a label as the mark of a hot key, so it has to be passed in a form
    // that leaves it in the displayed text.
    EXPECT_EQ(plain.label->getText(), "Label with R&D");

    FX::FXImage image(app, nullptr, FX::IMAGE_OWNED, 16, 16);
    image.create();
    ProgressDialog pictured(window, String(u"C"), String(u"L"), 1, true, &image);
    // An assertion, because the frame is dereferenced from here on.
    ASSERT_NE(pictured.imageFrame, nullptr);
    EXPECT_EQ(pictured.imageFrame->getImage(), &image);
    pictured.show(FX::PLACEMENT_OWNER);
    // Positions are settled only by the layout, so it is forced here instead of waiting for the
    // event loop.
    pictured.layout();
    // Both areas are taken relative to the dialog, so the left edges can be compared even if the
    // two have different parents.
    EXPECT_LT(areaIn(pictured.imageFrame, &pictured).x, areaIn(pictured.label, &pictured).x);
    EXPECT_EQ(pictured.bar->getBarColor(), FXRGB(110, 139, 61));
}
