#include "app/DateTextField.h"

#include "gui/Handler.h"
#include "app/KorvelWindow.h"
#include "gui/WindowInteraction.h"
#include "foundation/Thread.h"

#include <X11/Xlib.h>

namespace Korvel {

FXDEFMAP(DateTextField) DateTextFieldMap[] = {
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, 0, DateTextField::onChangeCurrentDate),
};

FXIMPLEMENT(DateTextField, FX::FXTextField, DateTextFieldMap, ARRAYNUMBER(DateTextFieldMap))

const char* const DateTextField::todayText = "View Date: today";

namespace {

void setForwardButton(FX::FXButton* button, FX::FXIcon* icon, FX::FXSelector id, const char* tip, const char* help)
{
    button->setIcon(icon);
    button->setSelector(id);
    button->setTipText(tip);
    button->setHelpText(help);
}

} // namespace

DateTextField::DateTextField(KorvelWindow* owner, FX::FXComposite* parent, int columns, FX::FXObject* target,
                             FX::FXSelector id, FX::FXuint options, int x, int y, int w, int h, int padLeft,
                             int padRight, int padTop, int padBottom)
    : FX::FXTextField(parent, columns, target, id, options, x, y, w, h, padLeft, padRight, padTop, padBottom),
      m_owner(owner)
{
}

void DateTextField::create()
{
    FX::FXTextField::create();
    keepAskingForClicks();
}

void DateTextField::disable()
{
    FX::FXTextField::disable();
    keepAskingForClicks();
}

void DateTextField::keepAskingForClicks()
{
    if (!id()) return;
    Display* display = static_cast<Display*>(getApp()->getDisplay());
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, Window(id()), &attributes)) return;
    XSelectInput(display, Window(id()), attributes.your_event_mask | ButtonPressMask | ButtonReleaseMask);
}

long DateTextField::onChangeCurrentDate(FX::FXObject*, FX::FXSelector, void*)
{
    return runHandler("DateTextField", "onChangeCurrentDate", MainWindow::Instance(), [this] {
        if (Date::isViewDateSet()) {
            setToday();
            return;
        }
        Date chosen = Date::systemToday();
        if (!WindowInteraction(*MainWindow::Instance()).chooseDate(String(u"Choose the date"), chosen)) return;
        // Today and the days after it are what the program shows anyway.
        if (chosen >= Date::systemToday()) return;
        setViewDate(chosen);
    });
}

void DateTextField::setViewDate(const Date& date)
{
    Date::setViewDate(date);
    setText(("View Date: " + date.toString(6).toUTF8()).c_str());
    setForwardButton(m_owner->m_forwardDayButton, m_owner->m_icons->forwardDay.get(), KorvelWindow::ID_FORWARD_DAY,
                     "Forward a day", "Move the view date for your capital forward a day");
    setForwardButton(m_owner->m_forwardWeekButton, m_owner->m_icons->forwardWeek.get(), KorvelWindow::ID_FORWARD_WEEK,
                     "Forward a week", "Move the view date for your capital forward a week");
    m_owner->refreshViews(true);
}

// The price updater is started again in case it has ended; a running one is
// left alone, so there is never a second worker nor an extra pass.
void DateTextField::setToday()
{
    Date::resetViewDate();
    setText(todayText);
    setForwardButton(m_owner->m_forwardWeekButton, m_owner->m_icons->forwardWeekGrey.get(),
                     KorvelWindow::ID_FORWARD_AT_TODAY, "", "");
    setForwardButton(m_owner->m_forwardDayButton, m_owner->m_icons->forwardDayGrey.get(),
                     KorvelWindow::ID_FORWARD_AT_TODAY, "", "");
    m_owner->refreshViews(true);
    if (Thread* updater = m_owner->priceUpdater(); updater && !updater->isRunning()) updater->start();
}

// Counted from the real date while no view date is set, so that a first step
// back after midnight goes back one day from the new day.
void DateTextField::moveDays(int days)
{
    Date day = Date::isViewDateSet() ? Date::viewDate() : Date::systemToday();
    day.addDays(days);
    if (day >= Date::systemToday()) setToday();
    else setViewDate(day);
}

} // namespace Korvel
