/*
 * Routes mouse and key input in the tree list to the item concerned. Because the list is its own
 * target, the toolkit offers a button release to the handlers here first and goes on with its own
 * handling only when they answer 0. A key goes the other way round: the toolkit moves the
 * highlight, then the newly current item is shown. The walks that refresh, check or locate items
 * follow the toolkit's parent, first-child and next-sibling links.
 */
#include "tree/TreeView.h"

#include "gui/Handler.h"
#include "gui/PopupMenu.h"
#include "tree/TreeViewItem.h"

#include <algorithm>

namespace Korvel {

FXDEFMAP(TreeView) TreeViewMap[] = {
    FXMAPFUNC(FX::SEL_RIGHTBUTTONRELEASE, TreeView::ID_TREE, TreeView::onRightMouseUp),
    FXMAPFUNC(FX::SEL_LEFTBUTTONRELEASE, TreeView::ID_TREE, TreeView::onLeftMouseUp),
    FXMAPFUNC(FX::SEL_KEYPRESS, 0, TreeView::onKeyPress),
};

FXIMPLEMENT(TreeView, FX::FXTreeList, TreeViewMap, ARRAYNUMBER(TreeViewMap))

namespace {

// What the toolkit's hit test answers for a point on the item's label text
// and on its expand box.
const int hitOnLabel = 2;
const int hitOnBox = 3;

TreeViewItem* treeViewItem(FX::FXTreeItem* item)
{
    return static_cast<TreeViewItem*>(item);
}

} // namespace

TreeView::TreeView(FX::FXComposite* parent)
    : FX::FXTreeList(parent, nullptr, ID_TREE,
                     FX::TREELIST_SHOWS_BOXES | FX::TREELIST_SHOWS_LINES | FX::TREELIST_BROWSESELECT |
                         FX::FRAME_RAISED | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y)
{
    // The base constructor was given no target; without this line the ID_TREE entries of the map
    // would get no messages.
    setTarget(this);
}

void TreeView::refreshItems()
{
    for (FX::FXTreeItem* item = getFirstItem(); item; item = item->getNext()) treeViewItem(item)->refreshTree();
}

bool TreeView::allItemsOk() const
{
    for (FX::FXTreeItem* item = getFirstItem(); item; item = item->getNext())
        if (!treeViewItem(item)->isOk()) return false;
    return true;
}

// Checks the ancestors first, then looks for the item among its parent's children, or among the
// top-level items when it has no parent.
bool TreeView::holds(const FX::FXTreeList& list, const FX::FXTreeItem* item)
{
    const FX::FXTreeItem* parent = item->getParent();
    if (parent && !holds(list, parent)) return false;
    for (FX::FXTreeItem* sibling = parent ? parent->getFirst() : list.getFirstItem(); sibling;
         sibling = sibling->getNext())
        if (sibling == item) return true;
    return false;
}

long TreeView::onRightMouseUp(FX::FXObject*, FX::FXSelector, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    FX::FXTreeItem* item = getItemAt(event->win_x, event->win_y);
    if (!item) return 0;
    try {
        return treeViewItem(item)->onRightClick(event->root_x, event->root_y);
    } catch (const Exception& e) {
        MainWindow::showException(failureText("TreeView", "onRightMouseUp"), e, this);
        return 1;
    }
}

long TreeView::onLeftMouseUp(FX::FXObject*, FX::FXSelector, void* data)
{
    const FX::FXEvent* event = static_cast<const FX::FXEvent*>(data);
    MainMutex::Lock lock(MainWindow::mutex());
    FX::FXTreeItem* item = getItemAt(event->win_x, event->win_y);
    if (!item) return 0;
    const int hit = hitItem(item, event->win_x, event->win_y);
    // The box only opens or closes the branch: the highlight stays where it
    // is, and so does the panel.
    if (hit == hitOnBox) return 0;
    try {
        if (hit == hitOnLabel) {
            if (!item->isExpanded()) item->setExpanded(true);
            // setExpanded() changes only the item's own state; recalc() makes the list work out
            // its layout again.
            recalc();
        }
        return treeViewItem(item)->onLeftClick(event->root_x, event->root_y);
    } catch (const Exception& e) {
        MainWindow::showException(failureText("TreeView", "onLeftMouseUp"), e, this);
        return 1;
    }
}

long TreeView::onKeyPress(FX::FXObject* sender, FX::FXSelector sel, void* data)
{
    if (PopupMenu::isMenuKey(*static_cast<const FX::FXEvent*>(data))) return showCurrentItemMenu();
    const FX::FXTreeItem* before = getCurrentItem();
    // The toolkit handles the key first, so comparing the current item before and after finds a
    // move. An arrow pressed at the end of the tree moves nothing and shows nothing again.
    const long handled = FX::FXTreeList::onKeyPress(sender, sel, data);
    FX::FXTreeItem* now = getCurrentItem();
    if (!now || now == before) return handled;
    return runHandler("TreeView", "onKeyPress", this, [&] { treeViewItem(now)->onLeftClick(0, 0); });
}

long TreeView::showCurrentItemMenu()
{
    FX::FXTreeItem* item = getCurrentItem();
    if (!item) return 1;
    // Comes first because it may scroll the list, and both pos_x and itemTop() depend on the
    // scroll.
    makeItemVisible(item);
    int depth = 0;
    for (const FX::FXTreeItem* parent = item->getParent(); parent; parent = parent->getParent()) ++depth;
    int rootX = 0;
    int rootY = 0;
    // With pos_x 0, an indent of 16 and a depth of 2, x is 48; in a window 80 wide, half the
    // width, 40, is used instead.
    translateCoordinatesTo(rootX, rootY, getRoot(), std::min(pos_x + getIndent() * (depth + 1), getWidth() / 2),
                           itemTop(item) + getItemHeight(item) / 2);
    // The key is the menu's, whether or not the item has one.
    return answerHandler("TreeView", "onKeyPress", this, [&] {
        treeViewItem(item)->onRightClick(rootX, rootY);
        return 1L;
    });
}

int TreeView::itemTop(const FX::FXTreeItem* target) const
{
    int top = pos_y;
    // Goes down into an expanded item's children, else on to the next sibling, climbing from a
    // last child to the nearest ancestor that has one. With pos_y at -10 and two rows of 20 above
    // the target, the top is 30.
    for (const FX::FXTreeItem* item = getFirstItem(); item && item != target;) {
        top += getItemHeight(item);
        if (item->isExpanded() && item->getFirst()) {
            item = item->getFirst();
            continue;
        }
        while (item && !item->getNext()) item = item->getParent();
        if (item) item = item->getNext();
    }
    return top;
}

} // namespace Korvel
