#pragma once

#include "gui/table/Table.h"

#include <fx.h>

#include <string>
#include <vector>

namespace Korvel {

class InvestmentTree;

// How the keys move the focus round Korvel's window, as on any desktop.
// Tab walks the window's stops in one order, left to right and top to
// bottom, and Shift+Tab walks them back: the tool bar's buttons, the tab of
// the page shown, its tree, what takes the focus in the panel shown (its
// table), the status button, and round again. Tab leaves a table, whose
// cells the arrows move between. Ctrl+Tab and Ctrl+Page Down show the next
// page, Ctrl+Shift+Tab and Ctrl+Page Up the one before, with the focus on the
// page's tree, where it also stands after the start.
class WindowFocus
{
public:
    // The trees in the order of their pages in the tab book.
    WindowFocus(FX::FXToolBar* toolBar, FX::FXTabBook* tabBook, std::vector<InvestmentTree*> trees,
                FX::FXWindow* statusButton);

    // Answers whether the key was one of the window's moves and was done.
    bool handleKeyPress(FX::FXWindow* window, const FX::FXEvent* event);

    // The focus on the tree of the page shown.
    void focusTree();

    // The stops in Tab order, as they stand now.
    std::vector<FX::FXWindow*> stops() const;

    // The keys on a table of the page shown: its name and where they stand
    // among its rows. No name where they are elsewhere.
    struct KeysOnTable
    {
        std::string table;
        Table::CurrentPlace place;
    };
    KeysOnTable keysOnTable(FX::FXWindow* window) const;
    // Once the views are made anew, the keys go to the table of that name
    // the page shows now, on the same row.
    void giveBack(const KeysOnTable& keys);

private:
    void step(FX::FXWindow* window, int direction);
    void switchPage(int direction);
    InvestmentTree* shownTree() const;

    FX::FXToolBar* m_toolBar;
    FX::FXTabBook* m_tabBook;
    std::vector<InvestmentTree*> m_trees;
    FX::FXWindow* m_statusButton;
};

} // namespace Korvel
