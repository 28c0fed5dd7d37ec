/*
 * Builds a right button's press and release by hand and passes both straight to the header's own
 * handler, bypassing the event queue.
 */
#include "support/HeaderClick.h"

namespace Korvel::Test {

void rightClickHeaderItem(FX::FXHeader* header, int position)
{
    FX::FXEvent event{};
    event.code = FX::RIGHTBUTTON;
    event.win_x = 5;
    event.win_y = header->getItemOffset(position) + header->getItemSize(position) / 2;
    header->translateCoordinatesTo(event.root_x, event.root_y, header->getApp()->getRootWindow(), event.win_x,
                                   event.win_y);
    event.click_count = 1;
    event.type = FX::SEL_RIGHTBUTTONPRESS;
    header->handle(header, FXSEL(event.type, 0), &event);
    event.type = FX::SEL_RIGHTBUTTONRELEASE;
    // X reports the state from just before an event, so a release still carries its button.
    event.state = FX::RIGHTBUTTONMASK;
    header->handle(header, FXSEL(event.type, 0), &event);
}

} // namespace Korvel::Test
