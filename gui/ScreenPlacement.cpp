/*
 * Works out where a top-level window may stand, frame included. The constructor reads the
 * desktop's properties from the X server once and keeps an area and four frame margins; fit() then
 * only calculates with them, so a later change of panels or frame needs a new object. Where a
 * property can't be had, the whole root window, no frame or a usual frame stands in.
 */
#include "gui/ScreenPlacement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <vector>

namespace Korvel {

namespace {

// The first count cardinals of a window's property; empty when it has fewer.
std::vector<long> cardinals(Display* display, Window window, const char* name, unsigned long count)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    const Atom property = XInternAtom(display, name, False);
    if (XGetWindowProperty(display, window, property, 0, long(count), False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        format == 32 && items >= count) {
        // Xlib returns format 32 items as C longs, even where a long has 64 bits.
        const long* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
    }
    // Freed outside the test above, as Xlib may allocate data for a property of the wrong type or
    // length too.
    if (data) XFree(data);
    return values;
}

bool hasWindowManager(Display* display, Window root)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty(display, root, check, 0, 1, False, AnyPropertyType, &type, &format,
                                          &items, &after, &data) == Success &&
                       items > 0;
    if (data) XFree(data);
    return found;
}

// A title bar and thin borders, as desktops draw them.
const int usualBorder = 8;
const int usualTitle = 32;

} // namespace

ScreenPlacement::ScreenPlacement(FX::FXTopWindow* window)
{
    FX::FXWindow* root = window->getRoot();
    m_area = FX::FXRectangle(0, 0, FX::FXshort(root->getWidth()), FX::FXshort(root->getHeight()));
    Display* display = static_cast<Display*>(window->getApp()->getDisplay());
    if (!display || !root->id()) return;
    const Window rootWindow = Window(root->id());
    const std::vector<long> area = cardinals(display, rootWindow, "_NET_WORKAREA", 4);
    // The order is x, y, width, height; an empty size keeps the whole root.
    if (!area.empty() && area[2] > 0 && area[3] > 0)
        m_area = FX::FXRectangle(FX::FXshort(area[0]), FX::FXshort(area[1]), FX::FXshort(area[2]),
                                 FX::FXshort(area[3]));
    if (!hasWindowManager(display, rootWindow)) return;
    std::vector<long> frame;
    if (window->id()) frame = cardinals(display, Window(window->id()), "_NET_FRAME_EXTENTS", 4);
    // The order is left, right, top, bottom, as in the property.
    if (frame.empty()) frame = {usualBorder, usualBorder, usualTitle, usualBorder};
    m_frameLeft = int(frame[0]);
    m_frameRight = int(frame[1]);
    m_frameTop = int(frame[2]);
    m_frameBottom = int(frame[3]);
}

FX::FXRectangle ScreenPlacement::fit(int x, int y, int width, int height) const
{
    const int left = m_area.x + m_frameLeft;
    const int top = m_area.y + m_frameTop;
    // In an area of 1920 at x 0 with borders of 8, a width of 3000 becomes 1904, and left and
    // right are both 8.
    const int fittedWidth = std::max(1, std::min(width, m_area.w - m_frameLeft - m_frameRight));
    const int fittedHeight = std::max(1, std::min(height, m_area.h - m_frameTop - m_frameBottom));
    const int right = m_area.x + m_area.w - m_frameRight - fittedWidth;
    const int bottom = m_area.y + m_area.h - m_frameBottom - fittedHeight;
    // Clamping precedes the narrowing to FXshort, so a huge x ends at the limit instead of
    // wrapping. The inner max keeps the bounds ordered, as std::clamp requires, when the area is
    // smaller than the frame.
    return FX::FXRectangle(FX::FXshort(std::clamp(x, left, std::max(left, right))),
                           FX::FXshort(std::clamp(y, top, std::max(top, bottom))), FX::FXshort(fittedWidth),
                           FX::FXshort(fittedHeight));
}

} // namespace Korvel
