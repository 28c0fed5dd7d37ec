#pragma once

#include "tree/InvestmentTree.h"
#include "tree/TotalColumn.h"
#include "tree/TreeViewItem.h"

namespace Korvel {

// An item of an investment tree with a panel: a page of the tree's switcher
// that shows the item's label in a header strip at the top, and below it
// whatever the concrete item adds (its table, totals and labels). The item
// owns its panel; the tree must go before the switcher that holds the panels.
//
// The panel is made when it is first needed: when the item is first shown,
// or when the item builds content on it. A tree holds an item for every
// holding, most never looked at, and each panel made is three windows on the
// display, which the toolkit maps as it makes them: made with their items,
// the windows, and the events and the switcher's layout they bring, grew
// with the holdings, and the window answered nothing while the display
// worked through them.
//
// A failure while the item's content is built, at its construction or when
// its panel is first shown, leaves the panel with its header strip alone and
// the item broken (see TreeViewItem): it is shown like any other item, and
// showing it warns. Only an item whose header strip itself could not be made
// has no panel.
class InvestmentTreeItem : public TreeViewItem
{
public:
    InvestmentTreeItem(InvestmentTree* tree, TreeViewItem* parent, const String& label, FX::FXIcon* openIcon,
                       FX::FXIcon* closedIcon);
    ~InvestmentTreeItem() override;

    // Shows the panel; a broken item's warns.
    long onLeftClick(int rootX, int rootY) override;
    void removeChild(TreeViewItem* child) override;
    // Selects the item in its tree, where it can be seen, and shows its
    // panel (a broken item's warns), after a portfolio or watchlist was made
    // or given a new name.
    void select();

    InvestmentTree* investmentTree() const { return m_investmentTree; }
    // The panel, made (and realised, once the switcher is) the first time it
    // is asked for. When it cannot be made the item is broken and this
    // throws, so that a build step that wanted it stops there.
    FX::FXVerticalFrame* panel();
    // The panel once made, else null: what the switcher holds of the item.
    FX::FXVerticalFrame* madePanel() const { return m_panel; }
    // The panel to show: made now if it was not, null when it cannot be made
    // (the item is then broken, and the tree told as of a put-off content).
    FX::FXVerticalFrame* panelToShow();
    // Builds the content put off until the panel is shown, if any; answers
    // whether it was built now. A failure takes away what the build put on
    // the panel below the header strip, nulls the parts named with the build,
    // leaves the item broken and tells the tree.
    bool buildPendingContent();
    bool hasPendingContent() const { return bool(m_pendingContent); }
    // Nothing while the item is broken (it warns) or its content is put off;
    // else refreshContent().
    void refresh() override;
    FX::FXVerticalFrame* headerStrip() const { return m_headerStrip; }

    // The totals row under a table: each total stands in a sunken box exactly
    // under its column, as wide as the column, right-aligned like the column's
    // numbers. A hidden column gets no total (null). The parent must honour
    // fixed x positions (the toolkit's frames do); nothing is realised here.
    static FX::FXLabel* addCurrencyTotal(FX::FXComposite* parent, const TotalColumn& column);
    static FX::FXLabel* addPercentTotal(FX::FXComposite* parent, const TotalColumn& column);
    static FX::FXLabel* placeTotalLabel(FX::FXComposite* parent, const TotalColumn& column, const String& text);

    template <typename Table, typename CellFunction>
    static FX::FXLabel* addCurrencyTotal(FX::FXComposite* parent, Table* table, CellFunction f)
    {
        return addCurrencyTotal(parent, TableColumnTotal<Table, CellFunction>(table, f));
    }
    template <typename Table, typename CellFunction>
    static FX::FXLabel* addPercentTotal(FX::FXComposite* parent, Table* table, CellFunction f)
    {
        return addPercentTotal(parent, TableColumnTotal<Table, CellFunction>(table, f));
    }
    template <typename Table, typename CellFunction>
    static FX::FXLabel* placeTotalLabel(FX::FXComposite* parent, Table* table, CellFunction f, const String& text)
    {
        return placeTotalLabel(parent, TableColumnTotal<Table, CellFunction>(table, f), text);
    }

    // Moves the totals of a strip made by addFootRow sideways with their
    // table, from the scroll they were placed at to the table's scroll now.
    static void followSidewaysScroll(FX::FXHorizontalFrame* totalsStrip, int& placedAt, int scroll);

    // Shown by every item and command that finds its item broken.
    static const String brokenItemWarning;
    // Shows brokenItemWarning when this item or one of its descendants is
    // broken, and answers whether it did.
    bool warnIfBroken() const;

protected:
    // Reloads the content from the records; only called once it is built.
    virtual void refreshContent() {}
    // Builds the item's own content on its panel. Any failure takes away
    // whatever was built below the header strip, and leaves the item in the
    // tree, broken. Returns whether the content was built.
    bool buildContent(const std::function<void()>& step);
    // Puts the building of the item's content off until its panel is first
    // shown: a long history's record tables hold many thousand rows, and the
    // start need not wait for those nobody looks at. Until then the item has
    // nothing to refresh. The parts are the item's pointers into what the
    // build makes, nulled when it fails.
    template <typename... Parts>
    void buildContentWhenShown(std::function<void()> build, Parts*&... parts)
    {
        m_pendingContent = std::move(build);
        m_forgetContent = [&parts...] { ((parts = nullptr), ...); };
    }
    // Realises what was added to the panel since it was last realised, once
    // the panel's switcher is on the display (a tree built before the window
    // is realised with it).
    void realisePanel();

private:
    void buildPanel();
    // Deletes what stands on the panel below the header strip.
    void deleteContent();
    // Deletes the panel and keeps the switcher on the page it showed: the
    // switcher knows its page by position, and a page deleted before it would
    // otherwise leave another item's panel beside the highlight.
    void deletePanel();

    InvestmentTree* m_investmentTree;
    // The header strip's text, kept until the panel is made.
    FX::FXString m_headerText;
    FX::FXVerticalFrame* m_panel = nullptr;
    bool m_panelFailed = false;
    FX::FXVerticalFrame* m_headerStrip = nullptr;
    std::function<void()> m_pendingContent;
    std::function<void()> m_forgetContent;
};

} // namespace Korvel
