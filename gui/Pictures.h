#pragma once

#include <fx.h>

namespace Korvel {

// Decodes the pictures built into the program (PictureData.h, PNG data).
//
// The toolkit draws an icon through a one-bit mask, so the soft edges of a
// picture are settled here: a nearly transparent pixel becomes transparent,
// any other is laid over the toolkit's base colour (the colour of tool bars,
// menus and buttons) and made opaque. Images are laid over a colour as a whole.
class Pictures
{
public:
    static FX::FXIcon* icon(FX::FXApp* app, const unsigned char* png);
    static FX::FXImage* image(FX::FXApp* app, const unsigned char* png, FX::FXColor background = FXRGB(255, 255, 255));
};

} // namespace Korvel
