#pragma once

#include "gui/MenuChoice.h"
#include "gui/MenuPane.h"

#include <fx.h>

#include <memory>
#include <vector>

namespace Korvel {

// Every context menu of the program: a menu pane built on the stack inside a
// handler, filled with commands, popped up at the pointer (or, opened by the
// Menu key or Shift+F10, at the row or item it is for) and run modally until
// the user picks an entry or dismisses it, by mouse or keys (MenuPane).
//
// A command may destroy the object it is sent to, the window the menu
// belongs to, or the handler's own item or table (a rebuild of the views),
// and may run event loops of its own (a box, a progress dialog). So the
// entries never point at the target: they note the choice, the menu's panes
// are destroyed when the menu closes, and only then is the chosen command
// sent to the target, from inside popup(). The caller returns at once
// afterwards and touches nothing of its own.
//
//     PopupMenu menu(this, this);
//     menu.addCommand("Select columns...", ID_SELECT_COLUMNS);
//     return menu.popup(event->root_x, event->root_y);
class PopupMenu
{
public:
    PopupMenu(FX::FXWindow* owner, FX::FXObject* target);
    // A cascading sub-menu: an entry with the text and icon in the parent's
    // pane opens this one; same owner and target as the parent. It closes
    // with the menu it stands in.
    PopupMenu(PopupMenu* parent, const FX::FXString& text, FX::FXIcon* icon);
    virtual ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Entries show in the order they are added. The text is in the toolkit's
    // form: "&" marks the hot key, a tab starts the tip.
    FX::FXMenuCommand* addCommand(const FX::FXString& text, FX::FXSelector id, FX::FXIcon* icon = nullptr);
    void addSeparator();

    // Shows the menu at the screen position, runs it until it closes, then
    // destroys its panes and sends the chosen command, if any, to the target.
    // Returns the result of the menu's modal loop. A menu pops up once.
    // While it is up the menu holds the keyboard, as the pointer: the window
    // that has the focus keeps it, and every key goes to the menu.
    FX::FXint popup(int rootX, int rootY);

    // Whether the key asks for the focused thing's menu: the Menu key, or
    // Shift+F10.
    static bool isMenuKey(const FX::FXEvent& event);

    // Where a pane of the size opens for the pointer at (rootX, rootY): below
    // and to the right of it, or above where it would pass the bottom of the
    // screen, to the left where it would pass the right edge. A pane that
    // ends exactly at an edge stays below and to the right.
    static FX::FXPoint placement(int rootX, int rootY, int paneWidth, int paneHeight, int screenWidth,
                                 int screenHeight);

    // The pane of the entries; null once the menu has closed.
    MenuPane* pane() const { return m_pane.get(); }

    FX::FXObject* const target;
    FX::FXWindow* const owner;

protected:
    // Makes the shown pane the topmost, foreground window. Nothing is needed
    // on X11: a popup pane is an override-redirect window, stacked above the
    // others when raised; popup() gives it the pointer and the keyboard.
    virtual void bringToFront() {}

private:
    // Destroys this menu's pane, then those of its sub-menus.
    void closePanes();

    std::unique_ptr<MenuPane> m_pane;
    // The top menu's: it notes the choice for every pane of the menu.
    MenuChoice m_choice;
    PopupMenu* m_top;
    std::vector<PopupMenu*> m_cascades;
};

} // namespace Korvel
