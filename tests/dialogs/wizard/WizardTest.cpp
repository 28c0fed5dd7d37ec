/*
 * Drives a wizard dialog by direct handler calls, by synthetic keys, clicks and close requests,
 * and by modal runs, then compares what its widgets show with what each step should leave.
 * ProbeWizard builds an intro, a finish page and numbered probe pages, whose flags decide how
 * validation ends. WizardTest::open puts such a wizard on the screen without a modal loop, so a
 * test can call handlers and read the result at once. face() turns the switchers and title labels
 * into one string, the common yardstick of the tests. Tests of execute() queue their actions in a
 * ModalDriver first, because execute() blocks until the dialog ends.
 */
#include "dialogs/wizard/Wizard.h"

#include "foundation/Exception.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/NamedCase.h"
#include "support/TestMainWindow.h"
#include "support/XInput.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// A page that accepts, refuses with a box, or fails, as the test says.
class ProbePage : public GUIPanel
{
public:
    // The name comes back through face() as the header title, so a page called "Page 0" at index 0
    // reads "page 0 Page 0".
    ProbePage(FX::FXComposite* parent, const std::string& name)
        : GUIPanel(parent, String(name), String("About " + name))
    {
    }

    bool validate() override
    {
        // The order matters: a set failWith throws before accept is looked at, so a failing page
        // puts up no refusal box of its own.
        ++validations;
        if (failWith) throw Exception(String(failWith));
        // The page names itself as owner, which lets a test tell this box from the error box that
        // the wizard owns.
        if (!accept) MainWindow::error(String(u"not yet"), this);
        return accept;
    }

    bool accept = true;
    // Null means no failure; any other text becomes the exception's message.
    const char* failWith = nullptr;
    int validations = 0;
};

// pageCount pages "Page 0" ... made in index order and registered in the
// order given (all in index order when empty).
class ProbeWizard : public Wizard
{
public:
    // Builds everything in the order the wizard needs: intro and finish first, then the pages,
    // then their registration, and the intro on show last. The panels are plain new because FOX
    // parents delete their children.
    ProbeWizard(FX::FXWindow* owner, int pageCount, std::vector<int> registration = {},
                FX::FXImage* side = nullptr, FX::FXImage* header = nullptr)
        : Wizard(owner, String(u"Probe Wizard"), side, header)
    {
        intro = new GUIPanel(introParent(), String(u"Welcome"), String(u"The intro"));
        setIntroPage(intro);
        finish = new GUIPanel(introParent(), String(u"Done"), String(u"The end"));
        setFinishPage(finish);
        for (int i = 0; i < pageCount; ++i) {
            int index = -1;
            // nextPageIndex gives the parent for the new page and writes the page's index through
            // its reference argument; -1 is just a start value. The page is named after the index
            // received, so a wrong index would show in the title.
            FX::FXComposite* parent = nextPageIndex(index);
            made.push_back(new ProbePage(parent, "Page " + std::to_string(index)));
        }
        if (registration.empty())
            for (int i = 0; i < pageCount; ++i) registration.push_back(i);
        // A value is both the place in made and the index registered, so {2, 0, 1} registers "Page
        // 2" first but still as page 2. Values must lie below pageCount, as made is read without a
        // check.
        for (int index : registration) registerPage(made[index], index);
        showIntro();
    }

    // Counts the call and then lets the base class do the real work, so a test sees both that
    // cancel ran and what it led to.
    long onCancel(FX::FXObject* sender, FX::FXSelector sel, void* data) override
    {
        ++cancels;
        return Wizard::onCancel(sender, sel, data);
    }

    GUIPanel* intro = nullptr;
    GUIPanel* finish = nullptr;
    // Held in order of creation, whatever the registration order; the pointers do not own the
    // pages.
    std::vector<ProbePage*> made;
    int cancels = 0;
};

// What the wizard shows: "intro Welcome", "finish Done" or "page 1 Page 1",
// the switchers and the labels read back from the widgets.
std::string face(const Wizard& wizard)
{
    // Position 1 of the main switcher holds the numbered pages. Otherwise the intro switcher
    // decides, with 0 for the intro. The title is taken from the label and not from the panel, so
    // a title that failed to reach the screen is noticed.
    if (wizard.mainSwitcher->getCurrent() == 1)
        return "page " + std::to_string(wizard.pageSwitcher->getCurrent()) + " " +
               wizard.headerTitle->getText().text();
    const std::string which = wizard.introSwitcher->getCurrent() == 0 ? "intro " : "finish ";
    return which + wizard.introTitle->getText().text();
}

class WizardTest : public GuiTest
{
protected:
    // The caller owns the wizard. It must be created before it is shown, and the events that
    // showing it raises are handled here so that they do not arrive in the middle of a test.
    std::unique_ptr<ProbeWizard> open(int pageCount, std::vector<int> registration = {})
    {
        auto wizard = std::make_unique<ProbeWizard>(window, pageCount, std::move(registration));
        wizard->create();
        wizard->show(FX::PLACEMENT_OWNER);
        processPendingEvents();
        return wizard;
    }
};

// One row of the table below. The inner braces that open a row fill the NamedCase base, whose name
// labels the test.
struct NavigationCase : NamedCase
{
    int pageCount;
    // Empty means index order, as in ProbeWizard.
    std::vector<int> registration;
    // N for Next, B for Back; after each, the handler's answer, the face and whether Back is enabled.
    struct Step
    {
        char button;
        // In this table 1 goes with a change of face and 0 with a press that did nothing.
        long answer;
        const char* face;
        bool backEnabled;
    };
    std::vector<Step> steps;
};

class WizardNavigation : public WizardTest, public ::testing::WithParamInterface<NavigationCase>
{
};

// The steps of a case run on one wizard, each starting from where the last one left it.
TEST_P(WizardNavigation, NextAndBackWalkThePagesInIndexOrder)
{
    const NavigationCase& c = GetParam();
    auto wizard = open(c.pageCount, c.registration);
    EXPECT_EQ(face(*wizard), "intro Welcome");
    EXPECT_FALSE(wizard->backButton->isEnabled());
    for (size_t i = 0; i < c.steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i + 1));
        const NavigationCase::Step& step = c.steps[i];
        // Anything but 'N' counts as Back.
        FX::FXButton* button = step.button == 'N' ? wizard->nextButton : wizard->backButton;
        // Calling the handler directly gets past a disabled button, which is how the rows with
        // answer 0 test Back on the intro and on the finish page.
        const long answer = step.button == 'N' ? wizard->onNext(button, 0, nullptr) : wizard->onBack(button, 0, nullptr);
        EXPECT_EQ(answer, step.answer);
        EXPECT_EQ(face(*wizard), step.face);
        EXPECT_EQ(bool(wizard->backButton->isEnabled()), step.backEnabled);
    }
    // The probe pages accept by default, so plain navigation must not raise a box.
    EXPECT_TRUE(boxes.shown().empty());
}

// The rows cover the ends of the walk as well as its middle. In BackWalksOneEntryAtATime the
// history grows to intro, 0, 1, drops to intro, 0, grows again with Next, and two Backs then lead
// to the intro, where Back is disabled.
INSTANTIATE_TEST_SUITE_P(
    Table, WizardNavigation,
    ::testing::Values(
        NavigationCase{{"NoPagesGoesFromIntroToFinish"}, 0, {}, {{'N', 1, "finish Done", false}}},
        NavigationCase{{"ThreePagesThenFinish"},
                       3,
                       {},
                       {{'N', 1, "page 0 Page 0", true},
                        {'N', 1, "page 1 Page 1", true},
                        {'N', 1, "page 2 Page 2", true},
                        {'N', 1, "finish Done", false},
                        {'N', 0, "finish Done", false}}}, // only a direct call reaches Next there
        NavigationCase{{"RegistrationOrderDoesNotMatter"},
                       3,
                       {2, 0, 1},
                       {{'N', 1, "page 0 Page 0", true}, {'N', 1, "page 1 Page 1", true},
                        {'N', 1, "page 2 Page 2", true}, {'N', 1, "finish Done", false}}},
        NavigationCase{{"BackOnTheIntroDoesNothing"}, 2, {}, {{'B', 0, "intro Welcome", false}}},
        NavigationCase{{"BackToTheIntroGreysBackOut"},
                       2,
                       {},
                       {{'N', 1, "page 0 Page 0", true}, {'B', 1, "intro Welcome", false},
                        {'B', 0, "intro Welcome", false}, {'N', 1, "page 0 Page 0", true}}},
        NavigationCase{{"BackWalksOneEntryAtATime"},
                       3,
                       {},
                       {{'N', 1, "page 0 Page 0", true},
                        {'N', 1, "page 1 Page 1", true},
                        {'B', 1, "page 0 Page 0", true},
                        {'N', 1, "page 1 Page 1", true},
                        {'B', 1, "page 0 Page 0", true},
                        {'B', 1, "intro Welcome", false}}},
        NavigationCase{{"NoWayBackFromTheFinishPage"},
                       1,
                       {},
                       {{'N', 1, "page 0 Page 0", true}, {'N', 1, "finish Done", false},
                        {'B', 0, "finish Done", false}}}),
    caseName);

// Back undoes one history entry and not one change of page, so showing the same page twice costs
// two presses.
TEST_F(WizardTest, APageShownTwiceNeedsTwoBacks)
{
    auto wizard = open(2);
    wizard->onNext(nullptr, 0, nullptr);
    ProbePage* second = wizard->made[1];
    wizard->setToPage(second);
    // A subclass may change the texts before a page is entered again; they are read at that moment.
    second->title = String(u"Page 1 again");
    wizard->setToPage(second);
    EXPECT_EQ(face(*wizard), "page 1 Page 1 again");
    // The intro, page 0 and page 1 twice make four entries.
    EXPECT_EQ(wizard->history.size(), 4u);
    // This drops the second entry for page 1 and lands on the first, so the face stays the same
    // although the handler answers 1.
    EXPECT_EQ(wizard->onBack(nullptr, 0, nullptr), 1);
    EXPECT_EQ(face(*wizard), "page 1 Page 1 again");
    EXPECT_EQ(wizard->currentPage(), second);
    EXPECT_EQ(wizard->onBack(nullptr, 0, nullptr), 1);
    EXPECT_EQ(face(*wizard), "page 0 Page 0");
}

// Three presses go from the intro through both pages to the finish page, which leaves four
// entries.
TEST_F(WizardTest, TheHistoryRecordsEachFaceWithItsSwitcherPositions)
{
    auto wizard = open(2);
    wizard->onNext(nullptr, 0, nullptr);
    wizard->onNext(nullptr, 0, nullptr);
    wizard->onNext(nullptr, 0, nullptr);
    struct Expected
    {
        // The position of the main switcher: 1 for the numbered pages, 0 for the intro and finish
        // pair.
        int isPage;
        // The position within the inner switcher, so the finish page is 1 beside the intro's 0,
        // and a numbered page has its own index.
        int index;
        GUIPanel* panel;
    };
    const std::vector<Expected> expected{
        {0, 0, wizard->intro}, {1, 0, wizard->made[0]}, {1, 1, wizard->made[1]}, {0, 1, wizard->finish}};
    // Must stop the test on a mismatch, since the loop reads history at each expected place.
    ASSERT_EQ(wizard->history.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(wizard->history[i].isPage, expected[i].isPage) << i;
        EXPECT_EQ(wizard->history[i].index, expected[i].index) << i;
        EXPECT_EQ(wizard->history[i].panel, expected[i].panel) << i;
    }
    EXPECT_TRUE(wizard->onFinishPage());
    EXPECT_FALSE(wizard->onIntroPage());
    // Without a numbered page on show there is no page index, and -1 says so.
    EXPECT_EQ(wizard->currentPageIndex(), -1);
}

TEST_F(WizardTest, APageThatRefusesItsInputKeepsTheWizardThere)
{
    auto wizard = open(2);
    wizard->onNext(nullptr, 0, nullptr);
    wizard->made[0]->accept = false;
    // A refusal answers 0 and adds no entry: the history keeps the intro and page 0.
    EXPECT_EQ(wizard->onNext(nullptr, 0, nullptr), 0);
    EXPECT_EQ(face(*wizard), "page 0 Page 0");
    EXPECT_EQ(wizard->history.size(), 2u);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().text, String(u"not yet"));
    EXPECT_EQ(boxes.last().owner, wizard->made[0]);
}

// Unlike a refusal, an exception from validate() is caught inside onNext and counts as handled, so
// the answer is 1 while the page stays.
TEST_F(WizardTest, AFailingPageIsReportedAndTheWizardStays)
{
    auto wizard = open(2);
    wizard->onNext(nullptr, 0, nullptr);
    wizard->made[0]->failWith = "ProbePage::validate - broken";
    EXPECT_EQ(wizard->onNext(nullptr, 0, nullptr), 1);
    EXPECT_EQ(face(*wizard), "page 0 Page 0");
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.last().kind, MessageBoxSink::Kind::Error);
    // The wizard puts the handler's name before the exception's own text.
    EXPECT_EQ(boxes.last().text, String(u"Wizard::onNext failed. Exception : ProbePage::validate - broken"));
    EXPECT_EQ(boxes.last().owner, wizard.get());
}

TEST_F(WizardTest, AnUnregisteredPageIsRefusedAndNothingChanges)
{
    auto wizard = open(1);
    wizard->onNext(nullptr, 0, nullptr);
    // The stray has the right parent but no registration, which shows that being a child of the
    // switcher does not make it a page. The switcher deletes it.
    auto* stray = new ProbePage(wizard->pageSwitcher, "Stray");
    try {
        wizard->setToPage(stray);
        FAIL() << "an unregistered page was shown";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message, String(u"Wizard::setToPage - page not registered: Stray"));
    }
    // The refusal comes before anything is recorded or switched, so the two earlier entries and
    // the face remain.
    EXPECT_EQ(wizard->history.size(), 2u);
    EXPECT_EQ(face(*wizard), "page 0 Page 0");
}

TEST_F(WizardTest, FinishEndsTheRunWithOneAndEscOrCloseThereAreIgnored)
{
    // With no pages a single Next leads straight to the finish page.
    auto wizard = std::make_unique<ProbeWizard>(window, 0);
    bool stayedOpen = false;
    ModalDriver driver(app);
    // Queued before execute(), and run while its modal loop is active.
    driver.then([&](FX::FXTopWindow& modal) {
        ModalDriver::press(modal, "Next >");
        EXPECT_EQ(ModalDriver::findButton(modal, "Next >"), nullptr);
        FX::FXButton* finish = ModalDriver::findButton(modal, "Finish");
        // The Next button itself is relabelled, so looking for "Finish" must give the same widget.
        ASSERT_EQ(finish, wizard->nextButton);
        EXPECT_TRUE(finish->isEnabled());
        EXPECT_FALSE(wizard->backButton->isEnabled());
        EXPECT_FALSE(wizard->cancelButton->isEnabled());
        sendKey(wizard.get(), XK_Escape);
        sendCloseRequest(wizard.get());
        // Noted before Finish is pressed, because afterwards the wizard is closed either way.
        stayedOpen = wizard->shown() && app->getModalWindow() == wizard.get();
        ModalDriver::press(modal, "Finish");
    });
    EXPECT_EQ(wizard->execute(), 1u);
    EXPECT_TRUE(stayedOpen);
    // Esc and the close request did not even reach onCancel.
    EXPECT_EQ(wizard->cancels, 0);
}

TEST_F(WizardTest, CancelEscAndTheCloseBoxAllRunTheWizardsCancel)
{
    const std::vector<std::pair<const char*, std::function<void(ProbeWizard&)>>> ways{
        {"Cancel", [](ProbeWizard& w) { sendClick(w.cancelButton); }},
        {"Esc", [](ProbeWizard& w) { sendKey(&w, XK_Escape); }},
        {"close box", [](ProbeWizard& w) { sendCloseRequest(&w); }},
    };
    for (const auto& [way, act] : ways) {
        SCOPED_TRACE(way);
        // A new wizard for each way starts the cancel count at 0.
        ProbeWizard wizard(window, 2);
        ModalDriver driver(app);
        // The init-capture copies act because before C++20 a lambda cannot capture a structured
        // binding.
        driver.then([&, act = act](FX::FXTopWindow&) {
            // Moves off the intro first, so cancelling is tried from a numbered page.
            sendClick(wizard.nextButton);
            EXPECT_EQ(face(wizard), "page 0 Page 0");
            act(wizard);
        });
        EXPECT_EQ(wizard.execute(), 0u);
        // Exactly one: no way of cancelling may run the handler twice.
        EXPECT_EQ(wizard.cancels, 1);
        EXPECT_FALSE(wizard.shown());
    }
}

TEST_F(WizardTest, TheButtonsReadBackNextCancelWithNextAsTheDefault)
{
    auto wizard = open(1);
    // Places the buttons now, so that the positions and sizes read below are settled.
    wizard->layout();
    EXPECT_LT(wizard->backButton->getX(), wizard->nextButton->getX());
    EXPECT_LT(wizard->nextButton->getX(), wizard->cancelButton->getX());
    for (FX::FXButton* button : {wizard->backButton, wizard->nextButton, wizard->cancelButton}) {
        EXPECT_EQ(button->getWidth(), 95);
        EXPECT_EQ(button->getHeight(), 31);
        // A FOX button sends its selector to its target, so target and selector together decide
        // which handler a press reaches.
        EXPECT_EQ(button->getTarget(), wizard.get());
    }
    EXPECT_EQ(wizard->cancelButton->getSelector(), 62u);
    EXPECT_EQ(wizard->nextButton->getSelector(), 63u);
    EXPECT_EQ(wizard->backButton->getSelector(), 64u);
    EXPECT_TRUE(wizard->nextButton->isDefault());
    // Focus forms a chain from each window to its focused child; following it to the end finds the
    // widget that holds the keyboard.
    FX::FXWindow* focused = wizard.get();
    while (focused->getFocus()) focused = focused->getFocus();
    EXPECT_EQ(focused, wizard->nextButton);
    // Return with the focus on no field presses the default button.
    sendKey(wizard.get(), XK_Return);
    EXPECT_EQ(face(*wizard), "page 0 Page 0");
}

// Gives an image with one colour throughout, so scaling cannot alter a pixel's value. It exists on
// the client side only until create() is called.
std::unique_ptr<FX::FXImage> filledImage(int width, int height, FX::FXColor colour)
{
    FX::FXColor* pixels = nullptr;
    // Taken from FOX's own allocator because IMAGE_OWNED makes the image free the pixels itself.
    FXMALLOC(&pixels, FX::FXColor, width * height);
    std::fill(pixels, pixels + width * height, colour);
    return std::make_unique<FX::FXImage>(application(), pixels, FX::IMAGE_OWNED, width, height);
}

TEST_F(WizardTest, PicturesAreShownAtTheirFixedSizes)
{
    struct Case
    {
        const char* name;
        int sideWidth, sideHeight; // 0: none passed, the built-in picture
        int headerSize;            // 0: none
        // When set, the picture is created before the wizard gets it, so resizing must also work
        // on one the X server already holds.
        bool sideOnDisplay;
    } cases[] = {
        {"built-in side picture, no header", 0, 0, 0, false},
        {"small pictures", 40, 30, 32, false},
        {"large pictures", 600, 900, 200, false},
        {"a side picture already on the display", 165, 388, 65, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the wizard so that they are destroyed after it; the wizard is given
        // plain pointers to them.
        std::unique_ptr<FX::FXImage> side, header;
        if (c.sideWidth) {
            side = filledImage(c.sideWidth, c.sideHeight, FXRGB(200, 30, 30));
            if (c.sideOnDisplay) side->create();
        }
        if (c.headerSize) header = filledImage(c.headerSize, c.headerSize, FXRGB(30, 30, 200));
        ProbeWizard wizard(window, 1, {}, side.get(), header.get());
        wizard.create();
        wizard.layout();
        // The size is the same whatever came in. The last case is only two rows short, at 388, and
        // must still be brought to 390.
        EXPECT_EQ(wizard.sideImage->getWidth(), 165);
        EXPECT_EQ(wizard.sideImage->getHeight(), 390);
        EXPECT_EQ(wizard.sideImageFrame->getImage(), wizard.sideImage);
        // The wizard holds a picture of its own just when none was passed.
        EXPECT_EQ(bool(wizard.defaultSideImage), !c.sideWidth);
        if (side) {
            EXPECT_EQ(wizard.sideImage, side.get()) << "a passed picture is scaled in place";
            wizard.sideImage->restore(); // from the display, where it is shown
            // Without pixel data getPixel would read through a null pointer, so the test stops
            // here instead.
            ASSERT_NE(wizard.sideImage->getData(), nullptr);
            EXPECT_EQ(wizard.sideImage->getPixel(80, 200), FXRGB(200, 30, 30)) << "the picture keeps its content";
        }
        // The frame exists only when a header picture was passed, hence the check before its size
        // is read.
        ASSERT_EQ(wizard.headerImageFrame != nullptr, c.headerSize != 0);
        if (c.headerSize) {
            EXPECT_EQ(wizard.headerImageFrame->getWidth(), 64);
            EXPECT_EQ(wizard.headerImageFrame->getHeight(), 64);
        }
    }
}

TEST_F(WizardTest, HandlersHoldTheMainMutex)
{
    // Validation runs inside onNext, so a page can observe from there whether the handler has
    // taken the lock.
    class LockProbe : public ProbePage
    {
    public:
        using ProbePage::ProbePage;
        bool validate() override
        {
            held = MainWindow::mutex().heldByCurrentThread();
            return true;
        }
        bool held = false;
    };
    // Built without pages, so the probe added below becomes the first and only one.
    ProbeWizard wizard(window, 0);
    int index = -1;
    FX::FXComposite* parent = wizard.nextPageIndex(index);
    auto* probe = new LockProbe(parent, "Probe");
    wizard.registerPage(probe, index);
    wizard.create();
    wizard.onNext(nullptr, 0, nullptr);
    // The first Next enters the probe page; this second one leaves it and so calls its validate().
    wizard.onNext(nullptr, 0, nullptr);
    EXPECT_TRUE(probe->held);
}

} // namespace
