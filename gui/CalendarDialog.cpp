#include "gui/CalendarDialog.h"

namespace Korvel {

FXIMPLEMENT(CalendarDialog, Dialog, nullptr, 0)

CalendarDialog::CalendarDialog(FX::FXWindow* owner, const String& heading)
    : Dialog(owner, String(u"Choose the date"), heading)
{
    calendar = new CalendarWidget(contentFrame, nullptr, 0, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

} // namespace Korvel
