/*
 * Checks a month-grid calendar widget: its dates against the C library, its navigation, its marks
 * for today and the chosen day, and its use by mouse and keyboard. The fixture puts a new widget
 * into the test window for each of its tests. Most tests set a date, act on the widget and read
 * the outcome back through the date, the chosen cell or a cell's button. Cells count from 0 at the
 * first column of the first row, so the first weekday decides which date each one shows. The last
 * two tests go through the X server, reading painted pixels and sending keys to a modal dialog.
 */
#include "gui/CalendarWidget.h"
#include "gui/CalendarDialog.h"
#include "gui/DialogKeys.h"
#include "support/ModalDriver.h"
#include "support/DialogTestSupport.h"
#include "support/GuiApplication.h"
#include "support/Precondition.h"
#include "support/RealInput.h"
#include "support/TestDesktop.h"
#include "support/TestMainWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <ctime>
#include <locale.h>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

class Calendar : public GuiTest
{
protected:
    void SetUp() override
    {
        // The base class comes first because it provides the window used as the parent. In FOX a
        // parent deletes its child widgets, so the fixture doesn't delete the calendar.
        GuiTest::SetUp();
        calendar = new CalendarWidget(window->contentFrame);
        calendar->create();
    }

    void expectDate(int year, int month, int day)
    {
        // Zero is no valid month or day, so a value that getDate failed to fill in shows up as a
        // mismatch.
        int y = 0, m = 0, d = 0;
        calendar->getDate(y, m, d);
        EXPECT_EQ(y, year);
        EXPECT_EQ(m, month);
        EXPECT_EQ(d, day);
    }

    CalendarWidget* calendar = nullptr;
};

// The C library's own calendar, as the oracle: the date the given day of a
// month really is, and its weekday (0 Sunday).
std::tm civil(int year, int month, int day)
{
    std::tm date{};
    date.tm_year = year - 1900;
    date.tm_mon = month - 1;
    date.tm_mday = day;
    // timegm normalises the fields in place and fills in the weekday, so a day outside the month
    // rolls into its neighbour: day -3 of February 2024 becomes 28 January. It works in UTC, so no
    // change of clocks can shift the day.
    date.tm_hour = 12;
    timegm(&date);
    return date;
}

bool installed(const char* localeName)
{
    // Without a base locale this either builds a new one or returns null when the name can't be
    // loaded. The handle only answers that question and is freed at once.
    locale_t locale = newlocale(LC_TIME_MASK, localeName, static_cast<locale_t>(nullptr));
    if (locale) freelocale(locale);
    return locale != static_cast<locale_t>(nullptr);
}

struct Month
{
    int year;
    int month;
    int firstWeekday;
};

} // namespace

TEST_F(Calendar, TheGridMatchesTheCLibrarysCalendar)
{
    // February appears in a leap year, in a common year and in 2100, which is not a leap year.
    // February 2021 begins on its first column, while January 2000 and March 2026 have the longest
    // lead, six days.
    const Month months[] = {
        {2024, 2, 0}, {2023, 2, 0}, {2021, 2, 1}, {2000, 1, 0}, {2026, 3, 1}, {1999, 12, 6}, {2100, 2, 0},
    };
    const char* const names[] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
    for (const Month& shown : months) {
        SCOPED_TRACE(std::to_string(shown.year) + "-" + std::to_string(shown.month) + " weeks from " +
                     names[shown.firstWeekday]);
        calendar->setFirstWeekday(shown.firstWeekday);
        calendar->setDate(shown.year, shown.month, 1);
        const std::tm first = civil(shown.year, shown.month, 1);
        // The lead is the number of cells before the 1st. Adding 7 keeps the remainder from going
        // negative: March 2026 begins on a Sunday, so with weeks from Monday it is (0 - 1 + 7) % 7
        // = 6.
        const int lead = (first.tm_wday - shown.firstWeekday + 7) % 7;
        ASSERT_LT(lead, 7);
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(calendar->weekdayTitle(column), names[(shown.firstWeekday + column) % 7]);
        for (int cell = 0; cell < CalendarWidget::cells; ++cell) {
            // The cell at the lead is day 1. Earlier cells ask for day 0 or less and later ones
            // run past the month's end; civil turns both into real dates of the neighbouring
            // months.
            const std::tm expected = civil(shown.year, shown.month, 1 - lead + cell);
            EXPECT_EQ(calendar->dayButton(cell)->getText(), FX::FXStringVal(expected.tm_mday)) << "cell " << cell;
            const JulianDate day = calendar->dayAt(cell);
            EXPECT_EQ(day.month(), expected.tm_mon + 1) << "cell " << cell;
            EXPECT_EQ(day.year(), expected.tm_year + 1900) << "cell " << cell;
            EXPECT_EQ(expected.tm_wday, (shown.firstWeekday + cell % 7) % 7) << "cell " << cell << " sits in its weekday's column";
        }
        EXPECT_EQ(calendar->chosenCell(), lead);
    }
}

TEST_F(Calendar, TheTitleNamesTheMonthAndNavigationKeepsTheDayWithinTheMonth)
{
    calendar->setDate(2024, 1, 31);
    EXPECT_EQ(calendar->monthTitle(), "January 2024");
    // The message goes straight to the widget's handler, so no button or event loop is involved.
    calendar->handle(nullptr, FXSEL(FX::SEL_COMMAND, CalendarWidget::ID_NEXT_MONTH), nullptr);
    expectDate(2024, 2, 29);
    EXPECT_EQ(calendar->monthTitle(), "February 2024");
    calendar->handle(nullptr, FXSEL(FX::SEL_COMMAND, CalendarWidget::ID_NEXT_YEAR), nullptr);
    expectDate(2025, 2, 28);
    // The steps go through 28 January to 28 December 2024. The day stays 28: once shortened, the
    // 31 chosen at the start is not brought back.
    calendar->handle(nullptr, FXSEL(FX::SEL_COMMAND, CalendarWidget::ID_PREVIOUS_MONTH), nullptr);
    calendar->handle(nullptr, FXSEL(FX::SEL_COMMAND, CalendarWidget::ID_PREVIOUS_MONTH), nullptr);
    expectDate(2024, 12, 28);
    calendar->handle(nullptr, FXSEL(FX::SEL_COMMAND, CalendarWidget::ID_PREVIOUS_YEAR), nullptr);
    expectDate(2023, 12, 28);
    EXPECT_EQ(calendar->monthTitle(), "December 2023");
}

TEST_F(Calendar, TodayIsMarkedOnlyInItsOwnGrid)
{
    const JulianDate today;
    calendar->setDate(today);
    const int cell = calendar->todayCell();
    // A cell of -1 means that today isn't in the grid, so this must hold before the cell is used
    // as an index.
    ASSERT_GE(cell, 0);
    EXPECT_EQ(calendar->dayAt(cell).julianDay(), today.julianDay());
    // Another day chosen in the same month, so today shows its own mark, not the chosen one's.
    calendar->setDate(today.year(), today.month(), today.day() == 1 ? 2 : 1);
    const FX::FXColor todayText = calendar->dayButton(calendar->todayCell())->getTextColor();
    for (int other = 0; other < CalendarWidget::cells; ++other) {
        if (other != calendar->todayCell()) {
            EXPECT_NE(calendar->dayButton(other)->getTextColor(), todayText) << "cell " << other;
        }
    }
    // A grid reaches only into the months next to the one shown, so a January three years back
    // can't contain today.
    calendar->setDate(today.year() - 3, 1, 1);
    EXPECT_EQ(calendar->todayCell(), -1);
}

TEST_F(Calendar, ClickingADayChoosesItAndMovesToItsMonth)
{
    calendar->setFirstWeekday(1);
    calendar->setDate(2024, 3, 10);
    // March 2024 begins on a Friday: from Monday 26 February.
    click(calendar->dayButton(2));
    // With weeks from Monday the grid for March has a lead of four, so cell 2 is 28 February.
    expectDate(2024, 2, 28);
    EXPECT_EQ(calendar->monthTitle(), "February 2024");
    // The click changed the month, so the cell has to be asked for again: 28 February is now at
    // cell 30, after a lead of three.
    EXPECT_EQ(calendar->dayButton(calendar->chosenCell())->getState(), FX::STATE_ENGAGED);
    EXPECT_EQ(calendar->dayButton(calendar->chosenCell())->getBackColor(), app->getSelbackColor());
}

TEST(CalendarLocale, TheWeekStartsWhereTheLocaleSaysAndOnSundayOtherwise)
{
    EXPECT_EQ(CalendarWidget::localeFirstWeekday("C.UTF-8"), 0);
    EXPECT_EQ(CalendarWidget::localeFirstWeekday("no_SUCH.locale"), 0);
    EXPECT_EQ(CalendarWidget::localeFirstWeekday(""), 0) << "the tests run in C.UTF-8";
    // Stands after the cases that hold without these locales. The German one matters most, since
    // Sunday is also the fallback and the American result alone would prove little.
    REQUIRE_PRECONDITION(installed("de_DE.UTF-8") && installed("en_US.UTF-8")) << "de_DE and en_US are not installed";
    EXPECT_EQ(CalendarWidget::localeFirstWeekday("de_DE.UTF-8"), 1);
    EXPECT_EQ(CalendarWidget::localeFirstWeekday("en_US.UTF-8"), 0);
}

// The chosen day's number shows on the screen: its button is painted in the
// selection colours, the number in the selection's text colour on the
// selection's background.
TEST_F(Calendar, TheChosenDaysNumberCanBeRead)
{
    window->show();
    calendar->setDate(2024, 3, 10);
    window->layout();
    processPendingEvents();
    FX::FXButton* chosen = calendar->dayButton(calendar->chosenCell());
    Display* display = static_cast<Display*>(app->getDisplay());
    // XGetImage fails with an X error on a window that isn't viewable, and mapping happens in the
    // server's own time, so the test waits for it.
    ASSERT_TRUE(processEventsUntil([&] {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, Window(chosen->id()), &attributes) && attributes.map_state == IsViewable;
    }));
    chosen->update();
    // The condition is never true, so pending events are handled until the time limit. The repaint
    // and flush then draw the button once more just before it is read.
    processEventsUntil([] { return false; }, 300);
    chosen->repaint();
    app->flush(true);
    XImage* image = XGetImage(display, Window(chosen->id()), 0, 0, chosen->getWidth(), chosen->getHeight(),
                              AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    // Packs the channels with red highest, the layout the pixels are compared in: red 255, green
    // 128 and blue 0 give 0xFF8000. FOX orders the channels of its colours differently, so the
    // values can't be compared directly.
    const auto rgb = [](FX::FXColor colour) {
        return (unsigned long)(FXREDVAL(colour)) << 16 | FXGREENVAL(colour) << 8 | FXBLUEVAL(colour);
    };
    int background = 0, text = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xFFFFFF;
            if (pixel == rgb(app->getSelbackColor())) ++background;
            if (pixel == rgb(app->getSelforeColor())) ++text;
        }
    XDestroyImage(image);
    EXPECT_GT(background, chosen->getWidth() * chosen->getHeight() / 3) << "the selection's background fills it";
    // Only exact matches count. Pixels blended at the edges of smoothed digits match neither
    // colour, so the threshold is low.
    EXPECT_GT(text, 5) << "the number stands in the selection's text colour";
}

// In the calendar dialog, through the keyboard, under a window manager, the
// keys going through the X server to the window with its focus: the dialog opens on the
// calendar, the keys move the chosen day, Tab leaves the grid for OK and
// Return takes the day.
TEST_F(Calendar, TheKeysMoveTheChosenDayByDayWeekAndMonth)
{
    struct Case
    {
        unsigned long key;
        int year, month, day;
    };
    // Each row starts from the day the row before it left, so the order is part of the
    // expectation. Left goes back from 1 February to 31 January, which gives Page Down a day too
    // long for February. Page Up then starts from the shortened 29.
    const Case cases[] = {
        {XK_Down, 2024, 2, 7},      // 31 January + 7
        {XK_Right, 2024, 2, 8},
        {XK_Up, 2024, 2, 1},
        {XK_Left, 2024, 1, 31},
        {XK_Next, 2024, 2, 29},     // Page Down: the month's last day in a leap year
        {XK_Prior, 2024, 1, 29},    // Page Up keeps the day
    };
    TestDesktop desktop(false);
    ASSERT_TRUE(desktop.ready()) << desktop.failure();
    CalendarDialog dialog(window, String(u"Choose the date"));
    dialog.calendar->setDate(2024, 1, 31);
    ModalDriver driver(app);
    // The step is set up before execute, which blocks until the dialog closes. It runs while the
    // dialog is open, and the locals it captures by reference outlive it.
    driver.then([&](FX::FXTopWindow& modal) {
        // The window manager gives the dialog the keyboard in its own time.
        ASSERT_TRUE(awaitInputFocus(modal.id())) << "the dialog never got the keyboard";
        EXPECT_EQ(DialogKeys::focusedWidget(&modal), dialog.calendar) << "the dialog opens on the calendar";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            pressKey(c.key);
            int y = 0, m = 0, d = 0;
            dialog.calendar->getDate(y, m, d);
            EXPECT_EQ(y, c.year);
            EXPECT_EQ(m, c.month);
            EXPECT_EQ(d, c.day);
        }
        // The X focus belongs to the dialog's window as a whole. Which widget inside gets the keys
        // is a separate matter, asked of DialogKeys.
        EXPECT_EQ(inputFocus(), modal.id());
        pressKey(XK_Tab);
        EXPECT_EQ(DialogKeys::focusedWidget(&modal), dialog.okButton) << "Tab leaves the grid";
        // Goes back to the grid so that the Return below is pressed on the calendar and not on the
        // OK button.
        pressKey(XK_Tab, ShiftMask);
        EXPECT_EQ(DialogKeys::focusedWidget(&modal), dialog.calendar);
        pressKey(XK_Return);
        // If Return didn't close the dialog, this does, with a result the check on execute
        // rejects. The test then fails and doesn't hang.
        if (modal.shown()) ModalDriver::close(modal, 99);
    });
    EXPECT_EQ(dialog.execute(), 1u);
    int y = 0, m = 0, d = 0;
    dialog.calendar->getDate(y, m, d);
    // The day left by the last key, Page Up, is still there after the dialog has closed.
    EXPECT_EQ(d, 29);
}
