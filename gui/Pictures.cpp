/*
 * Decodes PNG data into icons and images whose transparency is already settled against a
 * background colour. The caller owns the result and has yet to realise it with create().
 */
#include "gui/Pictures.h"

#include <FXPNGIcon.h>
#include <FXPNGImage.h>

namespace Korvel {

namespace {

// Below this opacity a pixel of an icon's edge counts as background.
const unsigned visibleAlpha = 64;

FX::FXColor over(FX::FXColor pixel, FX::FXColor background)
{
    const unsigned alpha = FXALPHAVAL(pixel);
    // Adding 127 rounds to the nearest value: alpha 128 with 0 over 255 gives 32512 / 255 = 127.
    auto mix = [alpha](unsigned top, unsigned bottom) { return (top * alpha + bottom * (255 - alpha) + 127) / 255; };
    return FXRGBA(mix(FXREDVAL(pixel), FXREDVAL(background)), mix(FXGREENVAL(pixel), FXGREENVAL(background)),
                  mix(FXBLUEVAL(pixel), FXBLUEVAL(background)), 255);
}

} // namespace

FX::FXIcon* Pictures::icon(FX::FXApp* app, const unsigned char* png)
{
    auto* icon = new FX::FXPNGIcon(app, png);
    FX::FXColor* pixels = icon->getData();
    const FX::FXColor background = app->getBaseColor();
    const int count = icon->getWidth() * icon->getHeight();
    // Alpha 63 turns fully transparent, 64 is blended. This works on the client's pixels, so it
    // must come before create().
    for (int i = 0; i < count; ++i)
        pixels[i] = FXALPHAVAL(pixels[i]) < visibleAlpha ? FX::FXColor(0) : over(pixels[i], background);
    return icon;
}

FX::FXImage* Pictures::image(FX::FXApp* app, const unsigned char* png, FX::FXColor background)
{
    auto* image = new FX::FXPNGImage(app, png);
    image->blend(background);
    return image;
}

} // namespace Korvel
