#pragma once

#include "gui/CalendarWidget.h"
#include "gui/Dialog.h"

namespace Korvel {

class Date;

// Asks for a date on a month calendar. Titled "Choose the date" whatever the
// heading; always accepts. After execute() returned 1,
// calendar->getDate(year, month, day) gives the chosen day. The calendar opens
// on today unless the caller shows another date first (calendar->setDate).
class CalendarDialog : public Dialog
{
    FXDECLARE(CalendarDialog)

public:
    CalendarDialog(FX::FXWindow* owner, const String& heading);

    // Asks for a day over the owner, opened on date; on OK the chosen day goes
    // into date. Answers whether a day was chosen. The owner is the window
    // whose command asked (a form, the main window): the window manager gives
    // the focus back to it when the calendar closes.
    static bool choose(FX::FXWindow* owner, const String& heading, Date& date);

    CalendarWidget* calendar = nullptr;

protected:
    CalendarDialog() = default;
};

} // namespace Korvel
