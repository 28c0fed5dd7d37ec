/*
 * Wraps a calendar widget in a modal dialog, with choose() carrying the date in and out.
 */
#include "gui/CalendarDialog.h"

#include "foundation/Date.h"

namespace Korvel {

FXIMPLEMENT(CalendarDialog, Dialog, nullptr, 0)

CalendarDialog::CalendarDialog(FX::FXWindow* owner, const String& heading)
    : Dialog(owner, String(u"Choose the date"), heading)
{
    calendar = new CalendarWidget(contentFrame, nullptr, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

bool CalendarDialog::choose(FX::FXWindow* owner, const String& heading, Date& date)
{
    CalendarDialog dialog(owner, heading);
    dialog.calendar->setDate(date);
    // Any result but OK leaves the caller's date unchanged.
    if (!dialog.execute(FX::PLACEMENT_CURSOR)) return false;
    // The Julian day number carries the day between the two date types.
    date = Date(dialog.calendar->getDate().julianDay());
    return true;
}

} // namespace Korvel
