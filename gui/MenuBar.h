#pragma once

#include <fx.h>

namespace Korvel {

// The window's menu bar, which gives the keyboard's focus back when its menus
// close. A title takes the focus when it opens its menu (Alt and its letter,
// or a click), and the toolkit's bar only drops it again when the menus
// close, by Escape, a click elsewhere or a chosen entry: the focus then stops
// at the bar, no widget of the window has it, and the keys walk the bar's
// neighbours. This bar notes the widget that had the focus when it took it and
// gives the focus back to it as the menus close, before a chosen entry's
// command runs, as the window's other menus (which never take the focus)
// leave it.
class MenuBar : public FX::FXMenuBar
{
    FXDECLARE(MenuBar)

public:
    MenuBar(FX::FXComposite* parent, FX::FXuint options, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
            FX::FXint h = 0, FX::FXint padLeft = 3, FX::FXint padRight = 3, FX::FXint padTop = 2,
            FX::FXint padBottom = 2, FX::FXint hSpacing = DEFAULT_SPACING, FX::FXint vSpacing = DEFAULT_SPACING);

    void setFocus() override;
    long onCmdUnpost(FX::FXObject* sender, FX::FXSelector sel, void* data);

protected:
    MenuBar() = default;

private:
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    void giveFocusBack();

    // The widget that had the focus before the bar, only ever compared with
    // the window's live widgets: the views may be rebuilt while a menu is
    // open.
    FX::FXWindow* m_before = nullptr;
};

} // namespace Korvel
