#pragma once

#include <fx.h>

namespace Korvel {

// Every context menu of the program: a menu pane built on the stack inside a
// handler, filled with commands, popped up at the pointer and run modally
// until the user picks an entry or dismisses it. A chosen entry sends
// SEL_COMMAND with its id to the target while the menu is still up; the
// entries go with the object.
//
//     PopupMenu menu(this, this);
//     menu.addCommand("Select columns...", ID_SELECT_COLUMNS);
//     menu.popup(event->root_x, event->root_y);
class PopupMenu
{
public:
    PopupMenu(FX::FXWindow* owner, FX::FXObject* target);
    // A cascading sub-menu: an entry with the text and icon in the parent's
    // pane opens this one; same owner and target as the parent.
    PopupMenu(PopupMenu* parent, const FX::FXString& text, FX::FXIcon* icon);
    virtual ~PopupMenu();
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Entries show in the order they are added. The text is in the toolkit's
    // form: "&" marks the hot key, a tab starts the tip.
    FX::FXMenuCommand* addCommand(const FX::FXString& text, FX::FXSelector id, FX::FXIcon* icon = nullptr);
    void addSeparator();

    // Shows the menu at the screen position and returns when it has closed,
    // with the result of its modal loop.
    FX::FXint popup(int rootX, int rootY);

    // Where a pane of the size opens for the pointer at (rootX, rootY): below
    // and to the right of it, or above where it would pass the bottom of the
    // screen, to the left where it would pass the right edge. A pane that
    // ends exactly at an edge stays below and to the right.
    static FX::FXPoint placement(int rootX, int rootY, int paneWidth, int paneHeight, int screenWidth,
                                 int screenHeight);

    FX::FXMenuPane pane;
    FX::FXObject* target;
    FX::FXWindow* owner;

protected:
    // Makes the shown pane the topmost, foreground window. Nothing is needed
    // on X11: a popup pane is an override-redirect window, stacked above the
    // others when raised, and it takes the pointer and keyboard itself.
    virtual void bringToFront() {}
};

} // namespace Korvel
