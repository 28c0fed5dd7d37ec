#include "tree/InvestmentTree.h"

#include "tree/InvestmentTreeItem.h"

namespace Korvel {

InvestmentTree::InvestmentTree(FX::FXComposite* parent, FX::FXColor headerBackColour, FX::FXColor headerTextColour)
    : TreeView(parent), m_headerBackColour(headerBackColour), m_headerTextColour(headerTextColour)
{
    setBackColor(headerBackColour);
}

FX::FXVerticalFrame* InvestmentTree::newPanelFrame()
{
    return new FX::FXVerticalFrame(m_switcher, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
}

// Content built just now is fresh from the records: it needs no refresh.
// Built or not, the item's panel is the one shown beside its highlight.
void InvestmentTree::showPanel(InvestmentTreeItem* item)
{
    const bool seen = isSeen();
    const bool builtNow = seen && item->buildPendingContent();
    if (FX::FXVerticalFrame* panel = item->panelToShow())
        m_switcher->setCurrent(m_switcher->indexOfChild(panel), false);
    // A broken item is shown like any other, then warned of, whatever its
    // own refresh does.
    if (item->warnIfBroken() || builtNow || !seen) return;
    item->refresh();
}

void InvestmentTree::showCurrentPanel()
{
    if (FX::FXTreeItem* current = getCurrentItem()) showPanel(static_cast<InvestmentTreeItem*>(current));
}

std::vector<FX::FXString> InvestmentTree::shownPath() const
{
    std::vector<FX::FXString> labels;
    for (const FX::FXTreeItem* item = getCurrentItem(); item; item = item->getParent())
        labels.insert(labels.begin(), item->getText());
    return labels;
}

void InvestmentTree::showPath(const std::vector<FX::FXString>& path)
{
    FX::FXTreeItem* found = getFirstItem();
    FX::FXTreeItem* siblings = found;
    for (const FX::FXString& label : path) {
        FX::FXTreeItem* match = siblings;
        while (match && match->getText() != label) match = match->getNext();
        if (!match) break;
        found = match;
        siblings = match->getFirst();
    }
    if (!found) return;
    if (found->getParent()) expandTree(found->getParent(), false);
    static_cast<InvestmentTreeItem*>(found)->select();
}

void InvestmentTree::showFirstItem()
{
    FX::FXTreeItem* first = getFirstItem();
    if (!first) return;
    for (FX::FXTreeItem* child = first->getFirst(); child; child = child->getNext())
        static_cast<TreeViewItem*>(child)->refresh();
    static_cast<TreeViewItem*>(first)->onLeftClick(0, 0);
}

} // namespace Korvel
