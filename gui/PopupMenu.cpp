#include "gui/PopupMenu.h"

namespace Korvel {

PopupMenu::PopupMenu(FX::FXWindow* menuOwner, FX::FXObject* menuTarget)
    : pane(menuOwner, 0), target(menuTarget), owner(menuOwner)
{
}

PopupMenu::PopupMenu(PopupMenu* parent, const FX::FXString& text, FX::FXIcon* icon)
    : pane(parent->owner, 0), target(parent->target), owner(parent->owner)
{
    new FX::FXMenuCascade(&parent->pane, text, icon, &pane);
}

PopupMenu::~PopupMenu() = default;

FX::FXMenuCommand* PopupMenu::addCommand(const FX::FXString& text, FX::FXSelector id, FX::FXIcon* icon)
{
    return new FX::FXMenuCommand(&pane, text, icon, target, id, 0);
}

void PopupMenu::addSeparator()
{
    new FX::FXSeparator(&pane, FX::SEPARATOR_GROOVE | FX::LAYOUT_FILL_X);
}

FX::FXPoint PopupMenu::placement(int rootX, int rootY, int paneWidth, int paneHeight, int screenWidth,
                                 int screenHeight)
{
    const int x = rootX + paneWidth > screenWidth ? rootX - paneWidth : rootX;
    const int y = rootY + paneHeight > screenHeight ? rootY - paneHeight : rootY;
    return FX::FXPoint(static_cast<FX::FXshort>(x), static_cast<FX::FXshort>(y));
}

FX::FXint PopupMenu::popup(int rootX, int rootY)
{
    FX::FXApp* app = owner->getApp();
    pane.create();
    FX::FXRootWindow* screen = app->getRootWindow();
    const FX::FXPoint at = placement(rootX, rootY, pane.getDefaultWidth(), pane.getDefaultHeight(),
                                     screen->getDefaultWidth(), screen->getDefaultHeight());
    pane.raise();
    pane.popup(nullptr, at.x, at.y, 0, 0);
    bringToFront();
    return app->runModalWhileShown(&pane);
}

} // namespace Korvel
