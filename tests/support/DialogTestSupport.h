#pragma once

#include <fx.h>
#include <fxkeys.h>

namespace Korvel::Test {

// What a user's left click does to a widget: a press and a release inside it.
inline void click(FX::FXWindow* widget)
{
    FX::FXEvent event{};
    event.code = FX::LEFTBUTTON;
    event.win_x = widget->getWidth() / 2;
    event.win_y = widget->getHeight() / 2;
    event.type = FX::SEL_LEFTBUTTONPRESS;
    event.state = 0;
    widget->handle(widget, FXSEL(FX::SEL_LEFTBUTTONPRESS, 0), &event);
    event.type = FX::SEL_LEFTBUTTONRELEASE;
    event.state = FX::LEFTBUTTONMASK;
    widget->handle(widget, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &event);
}

// A key pressed and released while the window has the keyboard, with the
// text it types.
inline void pressKey(FX::FXWindow* window, FX::FXuint key, const char* text = "")
{
    FX::FXEvent event{};
    event.code = key;
    event.text = text;
    event.type = FX::SEL_KEYPRESS;
    window->handle(window, FXSEL(FX::SEL_KEYPRESS, 0), &event);
    event.type = FX::SEL_KEYRELEASE;
    window->handle(window, FXSEL(FX::SEL_KEYRELEASE, 0), &event);
}

// What typing does to a text field: it is emptied, then each character is
// pressed in turn, and the field tells its target of every change.
inline void typeInto(FX::FXTextField* field, const char* text)
{
    field->setText("");
    for (const char* c = text; *c; ++c) {
        FX::FXEvent event{};
        event.type = FX::SEL_KEYPRESS;
        event.code = static_cast<unsigned char>(*c);
        event.text = FX::FXString(c, 1);
        field->handle(field, FXSEL(FX::SEL_KEYPRESS, 0), &event);
    }
}

// The widget's rectangle in the coordinates of an ancestor.
inline FX::FXRectangle areaIn(FX::FXWindow* widget, FX::FXWindow* ancestor)
{
    FX::FXint x = 0, y = 0;
    widget->translateCoordinatesTo(x, y, ancestor, 0, 0);
    return FX::FXRectangle(static_cast<FX::FXshort>(x), static_cast<FX::FXshort>(y),
                           static_cast<FX::FXshort>(widget->getWidth()), static_cast<FX::FXshort>(widget->getHeight()));
}

} // namespace Korvel::Test
