#pragma once

#include "gui/CalendarWidget.h"
#include "gui/Dialog.h"

namespace Korvel {

// Asks for a date on a month calendar. Titled "Choose the date" whatever the
// heading; always accepts. After execute() returned 1,
// calendar->getDate(year, month, day) gives the chosen day. The calendar opens
// on today unless the caller shows another date first (calendar->setDate).
class CalendarDialog : public Dialog
{
    FXDECLARE(CalendarDialog)

public:
    CalendarDialog(FX::FXWindow* owner, const String& heading);

    CalendarWidget* calendar = nullptr;

protected:
    CalendarDialog() = default;
};

} // namespace Korvel
