/*
 * Turns key presses into focus moves: moveOf names the move, and handleKeyPress steps through the
 * stops or switches the page. The stops are gathered anew at each step, so there is no list to
 * keep up to date when the page changes. keysOnTable and giveBack are a pair, called before and
 * after the views are rebuilt; the table is found again by its name, as a pointer to the old
 * widget would not outlive the rebuilding.
 */
#include "app/WindowFocus.h"

#include "gui/DialogKeys.h"
#include "tree/InvestmentTree.h"

#include <fxkeys.h>

#include <algorithm>

namespace Korvel {

namespace {

bool takesFocus(const FX::FXWindow* window)
{
    return window && window->shown() && window->isEnabled() && window->canFocus();
}

enum class Move { None, Next, Previous, NextPage, PreviousPage };

Move moveOf(const FX::FXEvent* event)
{
    const bool control = (event->state & FX::CONTROLMASK) != 0;
    const bool shift = (event->state & FX::SHIFTMASK) != 0;
    // Alt with any key is no move here, so handleKeyPress answers false and the caller still has
    // the event.
    if (event->state & FX::ALTMASK) return Move::None;
    switch (event->code) {
    case FX::KEY_Tab:
        if (control) return shift ? Move::PreviousPage : Move::NextPage;
        return shift ? Move::Previous : Move::Next;
    // X can report Shift+Tab as this key of its own; the direction is then in the code, and Shift
    // need not be tested.
    case FX::KEY_ISO_Left_Tab:
        return control ? Move::PreviousPage : Move::Previous;
    case FX::KEY_Page_Down:
    case FX::KEY_KP_Page_Down:
        return control ? Move::NextPage : Move::None;
    case FX::KEY_Page_Up:
    case FX::KEY_KP_Page_Up:
        return control ? Move::PreviousPage : Move::None;
    default:
        return Move::None;
    }
}

} // namespace

WindowFocus::WindowFocus(FX::FXToolBar* toolBar, FX::FXTabBook* tabBook, std::vector<InvestmentTree*> trees,
                         FX::FXWindow* statusButton)
    : m_toolBar(toolBar), m_tabBook(tabBook), m_trees(std::move(trees)), m_statusButton(statusButton)
{
}

bool WindowFocus::handleKeyPress(FX::FXWindow* window, const FX::FXEvent* event)
{
    switch (moveOf(event)) {
    case Move::Next: step(window, 1); return true;
    case Move::Previous: step(window, -1); return true;
    case Move::NextPage: switchPage(1); return true;
    case Move::PreviousPage: switchPage(-1); return true;
    case Move::None: return false;
    }
    return false;
}

InvestmentTree* WindowFocus::shownTree() const
{
    const int page = m_tabBook->getCurrent();
    // A page with no tree at its index, or no current page, gives null, which the callers test
    // for.
    return page >= 0 && page < int(m_trees.size()) ? m_trees[size_t(page)] : nullptr;
}

void WindowFocus::focusTree()
{
    if (InvestmentTree* tree = shownTree()) tree->setFocus();
}

std::vector<FX::FXWindow*> WindowFocus::stops() const
{
    std::vector<FX::FXWindow*> all;
    // The tool bar packs its view-date group from the right edge: its order on the screen is by place.
    DialogKeys::addTabStops(m_toolBar, all);
    // Only the tool bar's stops are in the list yet, so the sort must come before the others are
    // added. Being stable, it leaves stops of equal x in the order they were gathered.
    std::stable_sort(all.begin(), all.end(), [](FX::FXWindow* a, FX::FXWindow* b) { return a->getX() < b->getX(); });
    // A tab book's children are its tabs and pages in turn.
    FX::FXWindow* tab = m_tabBook->childAtIndex(2 * m_tabBook->getCurrent());
    // For page 1 the tab is child 2 and the page itself child 3. takesFocus also turns away a
    // null.
    if (takesFocus(tab)) all.push_back(tab);
    if (InvestmentTree* tree = shownTree()) {
        if (takesFocus(tree)) all.push_back(tree);
        FX::FXSwitcher* panels = tree->panelParent();
        if (panels) DialogKeys::addTabStops(panels, all);
    }
    if (takesFocus(m_statusButton)) all.push_back(m_statusButton);
    return all;
}

WindowFocus::KeysOnTable WindowFocus::keysOnTable(FX::FXWindow* window) const
{
    auto* table = dynamic_cast<Table*>(DialogKeys::focusedWidget(window));
    if (!table) return KeysOnTable();
    return {table->name.toUTF8(), table->currentPlace()};
}

void WindowFocus::giveBack(const KeysOnTable& keys)
{
    // An empty name is what keysOnTable gives when the focus was on no table; the focus is then
    // left alone.
    if (keys.table.empty()) return;
    InvestmentTree* tree = shownTree();
    if (!tree || !tree->panelParent()) return;
    std::vector<FX::FXWindow*> shown;
    DialogKeys::addTabStops(tree->panelParent(), shown);
    for (FX::FXWindow* stop : shown)
        if (auto* table = dynamic_cast<Table*>(stop); table && table->name.toUTF8() == keys.table) {
            table->restoreCurrent(keys.place);
            table->setFocus();
            return;
        }
}

void WindowFocus::step(FX::FXWindow* window, int direction)
{
    DialogKeys::step(stops(), DialogKeys::focusedWidget(window), direction);
}

void WindowFocus::switchPage(int direction)
{
    // Four children make two pages. With none, the modulo below would divide by zero.
    const int pages = m_tabBook->numChildren() / 2;
    if (pages < 1) return;
    // Adding pages keeps the sum from going negative: back from page 0 of 3 is (0 - 1 + 3) % 3 =
    // 2. TRUE makes the tab book notify its target of the change.
    m_tabBook->setCurrent((m_tabBook->getCurrent() + direction + pages) % pages, TRUE);
    focusTree();
}

} // namespace Korvel
