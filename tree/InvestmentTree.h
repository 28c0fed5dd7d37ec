#pragma once

#include "tree/TreeView.h"

#include <functional>
#include <vector>

namespace Korvel {

class InvestmentTreeItem;

// A tree of investments beside a switcher that holds one panel per item:
// clicking an item shows its panel. It knows the colours of the panels'
// header strips; the list itself is painted in the header background colour.
class InvestmentTree : public TreeView
{
public:
    InvestmentTree(FX::FXComposite* parent, FX::FXColor headerBackColour, FX::FXColor headerTextColour);

    // The switcher that receives the items' panels; set before the first item is made.
    void setPanelParent(FX::FXSwitcher* switcher) { m_switcher = switcher; }
    FX::FXSwitcher* panelParent() const { return m_switcher; }
    // A new, empty page of the switcher.
    FX::FXVerticalFrame* newPanelFrame();
    // Makes the item's panel the switcher's current page, then refreshes the
    // item; an item whose content was put off builds it first instead. While
    // the tree is out of sight the panel only becomes the page: its content
    // is built, or refreshed, when the tree comes into sight.
    void showPanel(InvestmentTreeItem* item);
    // The tree has come into sight: shows the current item's panel, as a
    // click on the item does.
    void showCurrentPanel();
    // Whether the tree can be seen, which the window tells for a tree on a
    // page it may hide; a tree it says nothing of always can. The items'
    // content reads prices, through the network where the cache lacks them:
    // what nobody can see is not built, nor refreshed.
    void setSeenWhen(std::function<bool()> seen) { m_seen = std::move(seen); }
    bool isSeen() const { return !m_seen || m_seen(); }
    // What the tree shows, known by what survives a change of the records:
    // the labels from the top-level item down to the current item (a
    // portfolio's name, a holding's code). Empty when nothing is current.
    std::vector<FX::FXString> shownPath() const;
    // Shows and highlights the item at the path or, when it is gone, the
    // nearest of its ancestors still there, else the first top-level item;
    // nothing in an empty tree.
    void showPath(const std::vector<FX::FXString>& path);
    // At start-up: refreshes the children of the first top-level item, then
    // shows that item. Nothing happens in an empty tree.
    void showFirstItem();

    // Told each time an item's put-off content fails to build.
    void setContentFailureHandler(std::function<void()> handler) { m_contentFailed = std::move(handler); }
    void reportContentFailure() const
    {
        if (m_contentFailed) m_contentFailed();
    }

    FX::FXColor headerBackColour() const { return m_headerBackColour; }
    FX::FXColor headerTextColour() const { return m_headerTextColour; }

private:
    FX::FXSwitcher* m_switcher = nullptr;
    std::function<void()> m_contentFailed;
    std::function<bool()> m_seen;
    FX::FXColor m_headerBackColour;
    FX::FXColor m_headerTextColour;
};

} // namespace Korvel
