#pragma once

#include <fx.h>

namespace Korvel {

// Where a top-level window can stand on its screen: the desktop's work area
// (the screen less the panels, as the window manager publishes it) less the
// frame the window manager draws around the window. A frame not yet drawn is
// taken to be as large as usual frames are, so a window placed before it is
// mapped still fits once it is.
class ScreenPlacement
{
public:
    explicit ScreenPlacement(FX::FXTopWindow* window);

    // The window's rectangle moved, and made smaller where it must be, so
    // that it lies wholly within the work area with its frame. The wanted
    // place and size may be anything stored settings hold, far beyond what a
    // screen coordinate can.
    FX::FXRectangle fit(int x, int y, int width, int height) const;

private:
    FX::FXRectangle m_area;
    int m_frameLeft = 0;
    int m_frameRight = 0;
    int m_frameTop = 0;
    int m_frameBottom = 0;
};

} // namespace Korvel
