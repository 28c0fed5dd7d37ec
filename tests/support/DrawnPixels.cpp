/*
 * Counts the dark pixels of a widget by copying part of its window back from the X server and
 * testing each pixel.
 */
#include "support/DrawnPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Korvel::Test {

namespace {

bool isDark(unsigned long pixel)
{
    // Reads the pixel as three channels of eight bits; one bright channel is enough to make it not
    // dark.
    return ((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96;
}

} // namespace

int darkPixels(FX::FXWindow* widget, int x, int y, int width, int height)
{
    Display* display = static_cast<Display*>(widget->getApp()->getDisplay());
    // Waits until the server has handled the drawing requests already sent.
    XSync(display, False);
    if (width <= 0) width = widget->getWidth() - x;
    if (height <= 0) height = widget->getHeight() - y;
    if (width <= 0 || height <= 0) return 0;
    XImage* image = XGetImage(display, Window(widget->id()), x, y, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (!image) return 0;
    int dark = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) dark += isDark(XGetPixel(image, column, row));
    XDestroyImage(image);
    return dark;
}

} // namespace Korvel::Test
