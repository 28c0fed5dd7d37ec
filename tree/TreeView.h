#pragma once

#include <fx.h>

namespace Korvel {

// The tree list of an investment tree: it is its own target, so a mouse
// button released over an item reaches the item itself. One item is always
// selected; lines and expand boxes are drawn; the list fills its parent.
// The list owns its items and deletes them when they are removed.
class TreeView : public FX::FXTreeList
{
    FXDECLARE(TreeView)

public:
    enum { ID_TREE = 55 };

    explicit TreeView(FX::FXComposite* parent);

    // Refreshes every item after a change of the records, parent before children.
    virtual void refreshItems();
    // Whether every item of the tree was built completely. A broken item makes
    // the whole tree unusable: its panel and commands refuse to work.
    bool allItemsOk() const;

    // Right button: the item under the pointer pops up its menu; takes no
    // lock, the menu's commands take it. Left button, under the main mutex: a
    // release on the label of a collapsed item expands it; the item then shows
    // its panel; a release on an expand box is left to the toolkit's list,
    // which opens or closes the branch. A handled release is not handled
    // again by the toolkit's list.
    long onRightMouseUp(FX::FXObject* sender, FX::FXSelector sel, void* data);
    long onLeftMouseUp(FX::FXObject* sender, FX::FXSelector sel, void* data);
    // A key that moves the highlight (the arrows, Home, End, a typed label)
    // shows the item it moved to, under the main mutex, as a click on its
    // label does; the highlight and the panel never part.
    // The Menu key and Shift+F10 open the current item's menu at the item, as
    // a right click on it does.
    long onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data);

    // Whether the item is linked into the list now. Works on the toolkit's
    // list alone, so it holds while the list is being destroyed too.
    static bool holds(const FX::FXTreeList& list, const FX::FXTreeItem* item);

protected:
    TreeView() = default;

private:
    long showCurrentItemMenu();
    // The item's top in the list's window: the items shown above it (the
    // children of expanded items) stand one under another.
    int itemTop(const FX::FXTreeItem* item) const;
};

} // namespace Korvel
