#pragma once

#include "foundation/String.h"

#include <fx.h>

#include <functional>

namespace Korvel {

class TreeView;

// The base of every item of an investment tree. An item puts itself into its
// tree when it is made, as the last child of its parent or as the last
// top-level item, and from then on belongs to the tree list, which deletes it
// when it is removed. Its label is cut to what a display shows, whatever the
// length of the name it comes from.
//
// An item is "ok" when it and its descendants were built completely. An item
// whose construction failed stays in the tree, broken: it shows its header
// alone, refuses its commands and makes its tree's allItemsOk() false, so the
// start-up reports a failure instead of the program carrying on with
// half-built views. A concrete item builds its content inside build(), which
// marks the item broken on any failure, whatever was thrown, so that no
// failure can leave the tree list pointing at an item that no longer exists.
class TreeViewItem : public FX::FXTreeItem
{
public:
    TreeViewItem(TreeView* tree, TreeViewItem* parent, const String& label, FX::FXIcon* openIcon,
                 FX::FXIcon* closedIcon);
    // An item destroyed while its tree list still holds it (its construction
    // failed past this base) takes itself out of the list.
    ~TreeViewItem() override;
    TreeViewItem(const TreeViewItem&) = delete;
    TreeViewItem& operator=(const TreeViewItem&) = delete;

    // Reloads the item's table, labels or children from the records.
    virtual void refresh() {}
    // The item's menu at the screen position; 1 when the click was handled.
    virtual long onRightClick(int rootX, int rootY);
    // Shows the item; 1 when the click was handled.
    virtual long onLeftClick(int rootX, int rootY);
    // Takes a child item away; only items that hold removable children can.
    virtual void removeChild(TreeViewItem* child);

    // refresh() of this item, then of each child in order, depth first.
    void refreshTree();
    // Whether this item and all its descendants were built completely.
    bool isOk() const;
    // Whether this item itself was built completely, whatever its descendants.
    bool isBuilt() const { return m_ok; }
    void setOk(bool ok) { m_ok = ok; }

    TreeView* tree() const { return m_tree; }
    TreeViewItem* parentItem() const { return m_parentItem; }

protected:
    // Runs a step of the item's construction; any failure leaves the item in
    // the tree, broken. Returns whether the step succeeded.
    bool build(const std::function<void()>& step);

private:
    TreeView* m_tree;
    TreeViewItem* m_parentItem;
    bool m_ok = true;
};

} // namespace Korvel
