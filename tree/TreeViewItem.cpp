/*
 * Links an item into its tree list on construction and out again on destruction if the list still
 * holds it. Refreshing and checking recurse through the children, and a failed build() step only
 * clears the flag that isOk() reads.
 */
#include "tree/TreeViewItem.h"

#include "foundation/Exception.h"
#include "gui/Dialog.h"
#include "tree/TreeView.h"

namespace Korvel {

TreeViewItem::TreeViewItem(TreeView* tree, TreeViewItem* parent, const String& label, FX::FXIcon* openIcon,
                           FX::FXIcon* closedIcon)
    : FX::FXTreeItem(drawableText(label), openIcon, closedIcon, nullptr), m_tree(tree), m_parentItem(parent)
{
    tree->appendItem(parent, this, false);
}

TreeViewItem::~TreeViewItem()
{
    FX::FXTreeList& list = *m_tree;
    // extractItem() unlinks the item without deleting it; removing it here would delete it a
    // second time. An item the list has already unlinked fails holds() and is left alone.
    if (TreeView::holds(list, this)) list.extractItem(this, false);
}

long TreeViewItem::onRightClick(int, int)
{
    return 0;
}

long TreeViewItem::onLeftClick(int, int)
{
    return 0;
}

void TreeViewItem::removeChild(TreeViewItem*)
{
    throw Exception(u"TreeViewItem::removeChild");
}

void TreeViewItem::refreshTree()
{
    // Comes before the loop, so that children refresh() adds are visited too.
    refresh();
    for (FX::FXTreeItem* child = getFirst(); child; child = child->getNext())
        static_cast<TreeViewItem*>(child)->refreshTree();
}

bool TreeViewItem::isOk() const
{
    if (!m_ok) return false;
    for (FX::FXTreeItem* child = getFirst(); child; child = child->getNext())
        if (!static_cast<TreeViewItem*>(child)->isOk()) return false;
    return true;
}

bool TreeViewItem::build(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (...) {
        setOk(false);
        return false;
    }
}

} // namespace Korvel
