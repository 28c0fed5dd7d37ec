/*
 * Shows one month as 42 day buttons and keeps a single date, m_chosen, from which all they show is
 * worked out anew. Header buttons, arrow and page keys, day clicks and the setters change that
 * date or the first weekday, then end in refresh(), which rewrites title, weekday names and day
 * buttons. No cell stores a date: firstShownDay() gives the date of cell 0 and the others count on
 * from it. refresh() writes to the labels and buttons, so the constructor builds both parts before
 * calling it. A click on a day is the one change reported to the target.
 */
#include "gui/CalendarWidget.h"

#include <fxkeys.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdint>
#include <string>

namespace Korvel {

// One range entry serves all the day buttons; onCmdDay tells them apart by how far the id lies
// above ID_DAY. The range ends at ID_DAY + 41, so it has to change together with cells.
FXDEFMAP(CalendarWidget) CalendarWidgetMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, CalendarWidget::ID_PREVIOUS_YEAR, CalendarWidget::onCmdPreviousYear),
    FXMAPFUNC(FX::SEL_COMMAND, CalendarWidget::ID_PREVIOUS_MONTH, CalendarWidget::onCmdPreviousMonth),
    FXMAPFUNC(FX::SEL_COMMAND, CalendarWidget::ID_NEXT_MONTH, CalendarWidget::onCmdNextMonth),
    FXMAPFUNC(FX::SEL_COMMAND, CalendarWidget::ID_NEXT_YEAR, CalendarWidget::onCmdNextYear),
    FXMAPFUNCS(FX::SEL_COMMAND, CalendarWidget::ID_DAY, CalendarWidget::ID_LAST_DAY, CalendarWidget::onCmdDay),
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, CalendarWidget::onKeyPress),
    FXMAPFUNC(FX::SEL_FOCUS_NEXT, 0, CalendarWidget::onFocusLeaves),
    FXMAPFUNC(FX::SEL_FOCUS_PREV, 0, CalendarWidget::onFocusLeaves),
};

FXIMPLEMENT(CalendarWidget, FX::FXVerticalFrame, CalendarWidgetMap, ARRAYNUMBER(CalendarWidgetMap))

namespace {

const char* const weekdayTitles[7] = {"Su", "Mo", "Tu", "We", "Th", "Fr", "Sa"};
const FX::FXColor todayColour = FXRGB(192, 0, 0);
// The toolkit stretches a matrix column only if each child in it has LAYOUT_FILL_COLUMN, which is
// why the weekday labels carry the flag too.
const FX::FXuint dayButtonOptions = FX::BUTTON_TOOLBAR | FX::FRAME_RAISED | FX::JUSTIFY_CENTER_X |
                                    FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y | FX::LAYOUT_FILL_COLUMN;

FX::FXButton* navigationButton(FX::FXComposite* parent, const char* text, FX::FXObject* target, FX::FXSelector id)
{
    return new FX::FXButton(parent, text, nullptr, target, id, FX::BUTTON_TOOLBAR | FX::FRAME_RAISED,
                            0, 0, 0, 0, 4, 4, 2, 2);
}

} // namespace

CalendarWidget::CalendarWidget(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector sel, FX::FXuint opts,
                               FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr,
                               FX::FXint pt, FX::FXint pb, FX::FXint hs, FX::FXint vs)
    : FX::FXVerticalFrame(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs),
      m_firstWeekday(localeFirstWeekday())
{
    setTarget(target);
    setSelector(sel);
    // A frame takes no keys in the toolkit unless enabled; the calendar takes the arrows.
    enable();
    buildHeader();
    buildGrid();
    refresh();
}

void CalendarWidget::buildHeader()
{
    FX::FXHorizontalFrame* header = new FX::FXHorizontalFrame(this, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2);
    // The toolkit shows the part before the tab on the button and the part after it as the tool
    // tip.
    navigationButton(header, "<<\tPrevious year", this, ID_PREVIOUS_YEAR);
    navigationButton(header, "<\tPrevious month", this, ID_PREVIOUS_MONTH);
    m_monthLabel = new FX::FXLabel(header, "", nullptr, FX::LAYOUT_FILL_X | FX::JUSTIFY_CENTER_X | FX::LAYOUT_CENTER_Y);
    // Children packed from the right take the outermost free place in the order they are made, so
    // next year comes before next month to stand at the far edge.
    navigationButton(header, ">>\tNext year", this, ID_NEXT_YEAR)->setLayoutHints(FX::LAYOUT_RIGHT);
    navigationButton(header, ">\tNext month", this, ID_NEXT_MONTH)->setLayoutHints(FX::LAYOUT_RIGHT);
}

void CalendarWidget::buildGrid()
{
    FX::FXMatrix* grid = new FX::FXMatrix(this, 7,
                                          FX::MATRIX_BY_COLUMNS | FX::PACK_UNIFORM_WIDTH | FX::PACK_UNIFORM_HEIGHT |
                                              FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y,
                                          0, 0, 0, 0, 0, 0, 0, 0, 1, 1);
    // The matrix fills row by row in order of creation: these seven labels become the top row, and
    // the buttons after them cells 0, 1, 2 and on.
    for (auto& title : m_weekdayLabels)
        title = new FX::FXLabel(grid, "", nullptr, FX::JUSTIFY_CENTER_X | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_COLUMN);
    for (int cell = 0; cell < cells; ++cell)
        m_dayButtons[cell] = new FX::FXButton(grid, "", nullptr, this, static_cast<FX::FXSelector>(ID_DAY + cell),
                                              dayButtonOptions, 0, 0, 0, 0, 4, 4, 2, 2);
}

void CalendarWidget::getDate(int& year, int& month, int& day) const
{
    year = m_chosen.year();
    month = m_chosen.month();
    day = m_chosen.day();
}

void CalendarWidget::setDate(int year, int month, int day)
{
    m_chosen.setDate(year, month, day);
    refresh();
}

void CalendarWidget::setDate(const JulianDate& date)
{
    m_chosen = date;
    refresh();
}

void CalendarWidget::setFirstWeekday(int weekday)
{
    // % keeps the sign of a negative number, hence the added 7: -1 stays -1, becomes 6, and ends
    // as Saturday.
    m_firstWeekday = ((weekday % 7) + 7) % 7;
    refresh();
}

int CalendarWidget::localeFirstWeekday(const char* localeName)
{
#ifdef __GLIBC__
    locale_t locale = newlocale(LC_TIME_MASK, localeName, static_cast<locale_t>(nullptr));
    // A locale name the system cannot load gives null, and the week then starts on Sunday.
    if (!locale) return 0;
    // The week's first day counts from a reference day the locale also names
    // (a Sunday, 19971130, in nearly every locale), 1 being that day itself.
    const int firstDayNumber = nl_langinfo_l(_NL_TIME_FIRST_WEEKDAY, locale)[0];
    // For this item glibc returns the number itself in place of a pointer, so the pointer's bits
    // are the value and must not be dereferenced. 19971130 splits below into 1997, 11 and 30.
    const auto reference = static_cast<unsigned>(
        reinterpret_cast<std::uintptr_t>(nl_langinfo_l(_NL_TIME_WEEK_1STDAY, locale)));
    // Both values are plain numbers by now; the strings of nl_langinfo_l may not be read once
    // their locale is freed.
    freelocale(locale);
    if (firstDayNumber < 1 || firstDayNumber > 7) return 0;
    const JulianDate referenceDay(static_cast<int>(reference / 10000), static_cast<int>(reference / 100 % 100),
                                  static_cast<int>(reference % 100));
    // A Sunday reference (0) with first day number 2 gives (0 + 2 - 1) % 7 = 1, Monday.
    return (referenceDay.dayOfWeek() + firstDayNumber - 1) % 7;
#else
    (void)localeName;
    return 0;
#endif
}

JulianDate CalendarWidget::firstShownDay() const
{
    JulianDate first(m_chosen.year(), m_chosen.month(), 1);
    // Steps back to the start of the week, 0 to 6 days. With weeks from Monday (1), a 1st on
    // Wednesday (3) goes back 2 days and one on Sunday (0) goes back (0 - 1 + 7) % 7 = 6.
    first.addDays(-((first.dayOfWeek() - m_firstWeekday + 7) % 7));
    return first;
}

JulianDate CalendarWidget::dayAt(int cell) const
{
    JulianDate day = firstShownDay();
    day.addDays(cell);
    return day;
}

int CalendarWidget::todayCell() const
{
    // The difference is negative for a day before the grid and 42 or more for one after it; the
    // range is checked before the cast to int.
    const long cell = JulianDate().daysSince(firstShownDay());
    return cell >= 0 && cell < cells ? static_cast<int>(cell) : -1;
}

int CalendarWidget::chosenCell() const
{
    // Needs no range check: at most 6 days precede the 1st, so even a 31st lands on cell 36 of 0
    // to 41.
    return static_cast<int>(m_chosen.daysSince(firstShownDay()));
}

FX::FXString CalendarWidget::monthTitle() const
{
    return m_monthLabel->getText();
}

FX::FXString CalendarWidget::weekdayTitle(int column) const
{
    return m_weekdayLabels[column]->getText();
}

void CalendarWidget::refresh()
{
    const std::string title = JulianDate::monthName(m_chosen.month()).toUTF8() + " " +
                              std::to_string(m_chosen.year());
    m_monthLabel->setText(title.c_str());
    for (int column = 0; column < 7; ++column)
        m_weekdayLabels[column]->setText(weekdayTitles[(m_firstWeekday + column) % 7]);
    FX::FXApp* app = getApp();
    const int today = todayCell();
    const int chosen = chosenCell();
    JulianDate day = firstShownDay();
    for (int cell = 0; cell < cells; ++cell, day.addDays(1)) {
        FX::FXButton* button = m_dayButtons[cell];
        button->setText(FX::FXStringVal(day.day()));
        const bool inMonth = day.month() == m_chosen.month();
        // Later choices override earlier ones: dimmed or normal by month, then today's colour,
        // then the selection colours, so today loses its own colour while it is the chosen day.
        FX::FXColor text = inMonth ? app->getForeColor() : app->getShadowColor();
        if (cell == today) text = todayColour;
        FX::FXColor back = app->getBaseColor();
        if (cell == chosen) {
            text = app->getSelforeColor();
            back = app->getSelbackColor();
        }
        button->setTextColor(text);
        button->setBackColor(back);
        // The toolkit fills an engaged tool-bar button with its highlight colour.
        button->setHiliteColor(cell == chosen ? back : app->getHiliteColor());
        // Each button gets its state anew, so the day chosen before comes up again.
        button->setState(cell == chosen ? FX::STATE_ENGAGED : FX::STATE_UP);
    }
}

void CalendarWidget::moveMonths(int months)
{
    m_chosen.addMonths(months);
    refresh();
}

void CalendarWidget::moveDays(int days)
{
    m_chosen.addDays(days);
    refresh();
}

// The answer tells onKeyPress whether the key was used; a key answered with false goes on to the
// base class.
bool CalendarWidget::moveByKey(FX::FXuint key)
{
    const int week = 7;
    switch (key) {
    case FX::KEY_Left:
    case FX::KEY_KP_Left: moveDays(-1); return true;
    case FX::KEY_Right:
    case FX::KEY_KP_Right: moveDays(1); return true;
    case FX::KEY_Up:
    case FX::KEY_KP_Up: moveDays(-week); return true;
    case FX::KEY_Down:
    case FX::KEY_KP_Down: moveDays(week); return true;
    case FX::KEY_Page_Up:
    case FX::KEY_KP_Page_Up: moveMonths(-1); return true;
    case FX::KEY_Page_Down:
    case FX::KEY_KP_Page_Down: moveMonths(1); return true;
    default: return false;
    }
}

long CalendarWidget::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    // Arrows with Ctrl, Alt or Shift are left to the base class and do not move the day.
    const bool modified = (event->state & (FX::CONTROLMASK | FX::ALTMASK | FX::SHIFTMASK)) != 0;
    if (isEnabled() && !modified && moveByKey(event->code)) return 1;
    return FX::FXVerticalFrame::onKeyPress(sender, sel, data);
}

long CalendarWidget::onFocusLeaves(FX::FXObject*, FX::FXSelector, void*)
{
    // 0 reports the message as not handled, so the focus search goes on outside; the base class's
    // handler, which would step into the buttons, is not called.
    return 0;
}

bool CalendarWidget::canFocus() const
{
    // DialogKeys::addStop looks inside a widget only when this is false, and takes it as a stop
    // only when it is also enabled. The calendar needs both this and the enable() in its
    // constructor to be one stop.
    return true;
}

long CalendarWidget::onCmdPreviousYear(FX::FXObject*, FX::FXSelector, void*)
{
    moveMonths(-12);
    return 1;
}

long CalendarWidget::onCmdPreviousMonth(FX::FXObject*, FX::FXSelector, void*)
{
    moveMonths(-1);
    return 1;
}

long CalendarWidget::onCmdNextMonth(FX::FXObject*, FX::FXSelector, void*)
{
    moveMonths(1);
    return 1;
}

long CalendarWidget::onCmdNextYear(FX::FXObject*, FX::FXSelector, void*)
{
    moveMonths(12);
    return 1;
}

long CalendarWidget::onCmdDay(FX::FXObject*, FX::FXSelector sel, void*)
{
    // The cell is turned into a date while the old month still sets the grid; a click on a
    // neighbouring month's day then redraws the grid for that month.
    setDate(dayAt(FXSELID(sel) - ID_DAY));
    if (target) {
        // m_chosen is already the new day here, so a target that calls getDate() from its handler
        // reads the same day as the number it is sent.
        const FX::FXuval julian = m_chosen.julianDay();
        target->tryHandle(this, FXSEL(FX::SEL_COMMAND, message), reinterpret_cast<void*>(julian));
    }
    return 1;
}

} // namespace Korvel
