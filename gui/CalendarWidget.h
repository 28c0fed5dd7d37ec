#pragma once

#include "foundation/JulianDate.h"

#include <fx.h>

#include <array>

namespace Korvel {

// A month calendar built from the toolkit's own widgets: a header with the
// month and year between buttons for the previous and next month and year,
// the names of the weekdays, and a grid of 6 weeks by 7 days. The grid starts
// with the week that holds the 1st; days of the neighbouring months fill it,
// drawn dimmed, and clicking one moves to its month. Today is drawn in a
// colour of its own, the chosen day pressed in. Weeks start on the day the
// user's locale names (Sunday when it names none).
//
// The chosen day always lies in the month shown: moving a month or a year
// keeps the day of the month, or the month's last day when it is shorter.
// Clicking a day sends SEL_COMMAND to the target with the day's Julian day
// number as the data (cast from FXuval).
//
// The calendar is one Tab stop, the chosen day its place: the arrows move it
// by a day or a week, Page Up and Page Down by a month (the buttons serve the
// mouse).
class CalendarWidget : public FX::FXVerticalFrame
{
    FXDECLARE(CalendarWidget)

public:
    enum {
        ID_PREVIOUS_YEAR = FX::FXVerticalFrame::ID_LAST,
        ID_PREVIOUS_MONTH,
        ID_NEXT_MONTH,
        ID_NEXT_YEAR,
        ID_DAY,
        ID_LAST_DAY = ID_DAY + 41,
        ID_LAST
    };
    static constexpr int weeks = 6;
    static constexpr int cells = 7 * weeks;

    // Opens on today.
    CalendarWidget(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector sel = 0,
                   FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                   FX::FXint pl = 4, FX::FXint pr = 4, FX::FXint pt = 4, FX::FXint pb = 4,
                   FX::FXint hs = 4, FX::FXint vs = 4);

    // The chosen day; month 1-12.
    void getDate(int& year, int& month, int& day) const;
    JulianDate getDate() const { return m_chosen; }
    // Chooses the day and shows its month. Fields out of range carry over as
    // JulianDate::setDate carries them (31 February is 3 March in a common year).
    void setDate(int year, int month, int day);
    void setDate(const JulianDate& date);

    // 0 Sunday ... 6 Saturday; taken modulo 7.
    void setFirstWeekday(int weekday);
    int firstWeekday() const { return m_firstWeekday; }
    // The first day of the week in the named locale ("" for the user's
    // environment): 0 Sunday, 1 Monday ...; 0 when the locale says nothing.
    static int localeFirstWeekday(const char* localeName = "");

    // The grid, row by row from the top left: the day a cell shows, its
    // button, and the cells of today and of the chosen day (-1 when not shown).
    JulianDate dayAt(int cell) const;
    FX::FXButton* dayButton(int cell) const { return m_dayButtons[cell]; }
    int todayCell() const;
    int chosenCell() const;
    FX::FXString monthTitle() const;
    // The weekday name heading column i ("Su", "Mo", ...).
    FX::FXString weekdayTitle(int column) const;

    long onCmdPreviousYear(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onCmdPreviousMonth(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onCmdNextMonth(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onCmdNextYear(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onCmdDay(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // Tab leaves the calendar instead of walking its buttons.
    long onFocusLeaves(FX::FXObject* sender, FX::FXSelector sel, void* data);

    bool canFocus() const override;

protected:
    CalendarWidget() = default;

private:
    CalendarWidget(const CalendarWidget&) = delete;
    CalendarWidget& operator=(const CalendarWidget&) = delete;

    void buildHeader();
    void buildGrid();
    void moveMonths(int months);
    void moveDays(int days);
    bool moveByKey(FX::FXuint key);
    JulianDate firstShownDay() const;
    void refresh();

    JulianDate m_chosen;
    int m_firstWeekday = 0;
    FX::FXLabel* m_monthLabel = nullptr;
    std::array<FX::FXLabel*, 7> m_weekdayLabels{};
    std::array<FX::FXButton*, cells> m_dayButtons{};
};

} // namespace Korvel
