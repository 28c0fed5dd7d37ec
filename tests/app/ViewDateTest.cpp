/*
 * Drives the window's view-date controls, the four step buttons and the field with its calendar,
 * and checks the outcome against days worked out by the C library instead of the program's own
 * Date. A typical case puts the view at an offset from today with startAt, acts through a button
 * or a click, and lets expectAt compare the stored date, the field's text and the forward buttons.
 * The view date is static state of Date, so the fixture resets it around each test. Calendar steps
 * are queued on a ModalDriver before the click that opens the dialog. The window's recorded
 * refreshes tell whether the views were rebuilt.
 */
#include "RecordingKorvelWindow.h"

#include "app/DateTextField.h"
#include "gui/CalendarDialog.h"
#include "foundation/Date.h"
#include "support/RealInput.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The calendar day `offset` days from the system's today, by the C library.
struct Day
{
    int year, month, day;
    std::string shortDate; // the locale's short date, as the C library writes it
};
Day oracleDay(int offset)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_mday += offset;
    // The tm_isdst flag still holds today's value, so mktime may move the time by an hour where
    // summer time differs. From noon that gives 11 or 13 on the same day; from midnight it could
    // give 23 on the day before.
    local.tm_hour = 12; // away from any change of summer time
    // Brings an out-of-range day back into the calendar: 3 March with offset -7 has tm_mday -4,
    // which becomes 24 February in a common year. Month and year are carried along the same way.
    std::mktime(&local);
    char shortDate[64];
    std::strftime(shortDate, sizeof shortDate, "%x", &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, shortDate};
}

Date dateOf(const Day& d)
{
    return Date(d.year, d.month, d.day);
}

class ViewDateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the window is built, so that its field and buttons start from today
        // whatever the previous test left behind.
        Date::resetViewDate();
        window = new RecordingKorvelWindow(application());
        window->create();
        processPendingEvents();
    }
    void TearDown() override
    {
        delete window;
        Date::resetViewDate();
        processPendingEvents();
    }

    // Where the view stands: the offset of the view date from today, 0 at today.
    void expectAt(int offset)
    {
        DateTextField* field = window->m_dateField;
        // At today no view date may be set at all; a stored date that merely equals today would
        // fail here.
        if (offset == 0) {
            EXPECT_FALSE(Date::isViewDateSet());
            EXPECT_STREQ(field->getText().text(), "View Date: today");
            // At today both forward buttons swap their icon, command and texts together, so each
            // pair is checked for all four.
            for (auto [button, grey] : {std::pair{window->m_forwardDayButton, window->m_icons->forwardDayGrey.get()},
                                        std::pair{window->m_forwardWeekButton, window->m_icons->forwardWeekGrey.get()}}) {
                EXPECT_EQ(button->getIcon(), grey);
                EXPECT_EQ(button->getSelector(), FX::FXSelector(KorvelWindow::ID_FORWARD_AT_TODAY));
                EXPECT_STREQ(button->getTipText().text(), "");
                EXPECT_STREQ(button->getHelpText().text(), "");
            }
            return;
        }
        // A failed ASSERT leaves only this helper. It stops the date below from being read when
        // none is set, but the calling test goes on.
        ASSERT_TRUE(Date::isViewDateSet());
        const Day expected = oracleDay(offset);
        const Date shown = Date::viewDate();
        EXPECT_EQ(shown.year(), expected.year);
        EXPECT_EQ(shown.month(), expected.month);
        EXPECT_EQ(shown.day(), expected.day);
        // A default-made Date takes the view date while one is set, which is how code that just
        // asks for the current day follows the view.
        EXPECT_EQ(Date(), shown) << "the whole program looks at that day";
        EXPECT_EQ(std::string(field->getText().text()), "View Date: " + expected.shortDate);
        EXPECT_EQ(window->m_forwardDayButton->getIcon(), window->m_icons->forwardDay.get());
        EXPECT_EQ(window->m_forwardDayButton->getSelector(), FX::FXSelector(KorvelWindow::ID_FORWARD_DAY));
        EXPECT_EQ(window->m_forwardWeekButton->getIcon(), window->m_icons->forwardWeek.get());
        EXPECT_EQ(window->m_forwardWeekButton->getSelector(), FX::FXSelector(KorvelWindow::ID_FORWARD_WEEK));
    }

    void startAt(int offset)
    {
        // Offset 0 must go through setToday, since expectAt(0) wants no view date set, not one set
        // to today's date.
        if (offset == 0) window->m_dateField->setToday();
        else window->m_dateField->setViewDate(dateOf(oracleDay(offset)));
        // Drops the refreshes caused by the setup, so that a test sees only those of its own
        // action.
        window->refreshes.clear();
    }

    // Presses a button of the view-date group: it sends whatever command it carries now.
    void pressButton(FX::FXButton* button)
    {
        button->getTarget()->handle(button, FXSEL(FX::SEL_COMMAND, button->getSelector()), nullptr);
    }

    long clickField()
    {
        // Hands the release straight to the field's handler. The X server and the field's choice
        // of events take no part, which is why a real click has a test of its own.
        FX::FXEvent event{};
        event.type = FX::SEL_LEFTBUTTONRELEASE;
        return window->m_dateField->handle(window->m_dateField, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &event);
    }

    RecordingKorvelWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

// A worker that counts its passes.
class PassCountingThread : public Thread
{
public:
    PassCountingThread(std::int64_t intervalMs) : Thread(intervalMs, false, 0) {}
    // Stops and joins here and not later, because the running thread calls the overridden
    // threadFunction and counts in passes, and both are gone once this destructor has ended.
    ~PassCountingThread() override
    {
        stop();
        join();
    }
    std::atomic<int> passes{0};

protected:
    void threadFunction() override { ++passes; }
};

// Polls every 5 ms for at most about 5 seconds. The condition is tested before the deadline, so
// one that already holds returns true without sleeping.
bool waitForTheThread(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace

TEST_F(ViewDateTest, TheButtonsMoveTheViewDateAndForwardStopsAtToday)
{
    // The values index the buttons array below, so the two must keep the same order.
    enum Button { backDay, backWeek, forwardDay, forwardWeek };
    struct Case
    {
        const char* what;
        int from;
        Button button;
        int to; // 0: today
    } cases[] = {
        {"back a day from today", 0, backDay, -1},
        {"back a week from today", 0, backWeek, -7},
        {"back a day in the past", -5, backDay, -6},
        {"back a week in the past", -2, backWeek, -9},
        {"forward a day to yesterday", -2, forwardDay, -1},
        {"forward a day from yesterday ends at today", -1, forwardDay, 0},
        {"forward a week within the past", -10, forwardWeek, -3},
        {"forward a week from 3 days back ends at today", -3, forwardWeek, 0},
        {"forward a week from 7 days back ends at today", -7, forwardWeek, 0},
        {"forward a day at today does nothing", 0, forwardDay, 0},
        {"forward a week at today does nothing", 0, forwardWeek, 0},
        {"back across a year's end", -370, backWeek, -377},
    };
    // Each row starts afresh from its own offset. A week forward from -10 gives -3 and stays in
    // the past, while from -3 it would give 4, past today, and so must end at 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAt(c.from);
        // Back a day is built just before Back a week.
        auto* backDayButton = dynamic_cast<FX::FXButton*>(window->m_backWeekButton->getPrev());
        ASSERT_NE(backDayButton, nullptr);
        FX::FXButton* buttons[] = {backDayButton, window->m_backWeekButton, window->m_forwardDayButton,
                                   window->m_forwardWeekButton};
        pressButton(buttons[c.button]);
        expectAt(c.to);
        // Only the rows that start and end at today expect no refresh; a step that reaches today
        // from the past still counts as a move.
        const bool moved = !(c.from == 0 && c.to == 0);
        EXPECT_EQ(window->refreshes, moved ? std::vector<bool>{true} : std::vector<bool>{})
            << "each change rebuilds every view";
    }
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(ViewDateTest, TheForwardHandlersActOnlyInThePast)
{
    // Sends the forward commands to the window directly, since at today the buttons carry
    // ID_FORWARD_AT_TODAY and would never send these two. The result 1 means the command was
    // handled, though nothing changed.
    for (FX::FXSelector id : {KorvelWindow::ID_FORWARD_DAY, KorvelWindow::ID_FORWARD_WEEK}) {
        startAt(0);
        EXPECT_EQ(window->handle(nullptr, FXSEL(FX::SEL_COMMAND, id), nullptr), 1);
        expectAt(0);
        EXPECT_TRUE(window->refreshes.empty());
    }
}

TEST_F(ViewDateTest, TheFirstStepBackCountsFromTheRealDate)
{
    // Whatever day is stored while no view date is in force, the step goes
    // from the system's today.
    window->m_dateField->moveDays(-1);
    expectAt(-1);
    EXPECT_EQ(Date::viewDate(), dateOf(oracleDay(-1)));
}

TEST_F(ViewDateTest, TheCalendarChoosesAPastDayAndCancelChangesNothing)
{
    ModalDriver driver(application());
    // Queued before the click, because the click runs the dialog and returns only when it has
    // closed.
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });
    EXPECT_EQ(clickField(), 1);
    expectAt(0);
    EXPECT_TRUE(window->refreshes.empty());

    const Day chosen = oracleDay(-40);
    driver.then([chosen](FX::FXTopWindow& modal) {
        auto* calendar = dynamic_cast<CalendarDialog*>(&modal);
        ASSERT_NE(calendar, nullptr);
        EXPECT_STREQ(calendar->getTitle().text(), "Choose the date");
        calendar->calendar->setDate(chosen.year, chosen.month, chosen.day);
        ModalDriver::press(modal, "OK");
    });
    clickField();
    expectAt(-40);
    EXPECT_EQ(window->refreshes, std::vector<bool>{true});

    // In the past a click returns to today without asking.
    window->refreshes.clear();
    clickField();
    expectAt(0);
    EXPECT_EQ(window->refreshes, std::vector<bool>{true});
    // Both queued steps were used up by the first two clicks; the third had none to answer a
    // calendar with.
    EXPECT_EQ(driver.remainingSteps(), 0u);
}

TEST_F(ViewDateTest, TheGreyedFieldStillAnswersARealClickFromTheDisplay)
{
    DateTextField* field = window->m_dateField;
    // Guards the point of the test: on an enabled field the click would prove nothing about the
    // greyed one.
    ASSERT_FALSE(field->isEnabled());
    ModalDriver driver(application());
    driver.then([](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); });

    // Through the X server, as a mouse sends it: it reaches the field only if
    // the field, greyed, still asks for button events.
    clickOn(field);
    EXPECT_TRUE(processEventsUntil([&] { return driver.remainingSteps() == 0; })) << "the calendar did not open";
    expectAt(0);
}

// Quick clicks on a tool button and then on the field, which the program
// reads only after the last: the calendar they open takes the next click, on
// its Cancel button, and no grab of the pointer is left once the buttons are up.
TEST_F(ViewDateTest, TheCalendarOpenedByQuickClicksTakesTheNextClick)
{
    // Both flags start at the failing value, so the test cannot pass if the step below never runs.
    bool grabbed = true;
    bool closedByTheClick = false;
    ModalDriver driver(application());
    driver.then([&](FX::FXTopWindow& modal) {
        auto& calendar = dynamic_cast<CalendarDialog&>(modal);
        grabbed = pointerGrabbed();
        clickOn(calendar.cancelButton);
        closedByTheClick = !modal.shown();
        // Closes the dialog by other means when the click missed it, so that its modal loop ends
        // and the test reports a failure instead of hanging.
        if (modal.shown()) ModalDriver::close(modal, 0);
    });
    quickClicks({window->m_forwardDayButton, window->m_dateField});
    EXPECT_TRUE(processEventsUntil([&] { return driver.remainingSteps() == 0; })) << "the calendar did not open";
    EXPECT_FALSE(grabbed) << "a grab of the pointer keeps the clicks from the calendar";
    EXPECT_TRUE(closedByTheClick) << "the click on Cancel did not reach the calendar";
    expectAt(0);
    EXPECT_FALSE(pointerGrabbed());
}

TEST_F(ViewDateTest, ChoosingTodayOrALaterDayInTheCalendarStaysAtToday)
{
    ModalDriver driver(application());
    for (int offset : {0, 3}) {
        const Day chosen = oracleDay(offset);
        driver.then([chosen](FX::FXTopWindow& modal) {
            dynamic_cast<CalendarDialog&>(modal).calendar->setDate(chosen.year, chosen.month, chosen.day);
            ModalDriver::press(modal, "OK");
        });
        clickField();
        expectAt(0);
    }
    // Covers both rounds, as nothing is cleared between them: choosing today or three days ahead
    // rebuilds no view.
    EXPECT_TRUE(window->refreshes.empty());
}

TEST_F(ViewDateTest, ReturningToTodayStartsTheUpdaterOnlyWhenItIsNotRunning)
{
    // Running: left alone, no second worker and no extra pass.
    PassCountingThread running(60 * 60 * 1000);
    running.start();
    ASSERT_TRUE(waitForTheThread([&] { return running.passes == 1; }));
    window->updater = &running;
    startAt(-3);
    window->m_dateField->setToday();
    // Leaves time for an unwanted pass to show up before the count is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(running.passes, 1);
    EXPECT_TRUE(running.isRunning());

    // Ended (one pass and done): started again.
    PassCountingThread ended(0);
    ended.start();
    ASSERT_TRUE(waitForTheThread([&] { return ended.isFinished(); }));
    window->updater = &ended;
    startAt(-3);
    pressButton(window->m_forwardWeekButton);
    // The first pass came from the test's own start, so a count of 2 means the return to today ran
    // it once more.
    EXPECT_TRUE(waitForTheThread([&] { return ended.passes == 2; }));
    expectAt(0);
    // The threads are locals and end with this body, before TearDown deletes the window, so the
    // window must not keep a pointer to one.
    window->updater = nullptr;
}
