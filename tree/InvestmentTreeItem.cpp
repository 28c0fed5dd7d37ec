/*
 * Gives a tree item its panel, made on first need, and confines a failed build to that item. A
 * click or select() goes to the tree's showPanel, which comes back here to build content that was
 * put off, to get the panel, and then to warn or refresh. The base class's build() runs the steps
 * and reports whether they worked; on failure the code here clears what they left on the panel.
 * The panel pointer, the header strip, the failure flag and the pending function are the state
 * these methods share. Static helpers place column totals and move them with their table.
 */
#include "tree/InvestmentTreeItem.h"

#include "gui/MainWindow.h"
#include "gui/Dialog.h"
#include "foundation/Exception.h"
#include "foundation/Platform.h"

namespace Korvel {

const String InvestmentTreeItem::brokenItemWarning(u"This portfolio has suffered an error. Please restart Korvel.");

// FXLabel reads an ampersand as a hotkey mark, so the heading is converted to literal text here.
// No window is made yet.
InvestmentTreeItem::InvestmentTreeItem(InvestmentTree* tree, TreeViewItem* parent, const String& label,
                                       FX::FXIcon* openIcon, FX::FXIcon* closedIcon)
    : TreeViewItem(tree, parent, label, openIcon, closedIcon), m_investmentTree(tree),
      m_headerText(literalLabelText(label))
{
}

InvestmentTreeItem::~InvestmentTreeItem()
{
    deletePanel();
}

// Only the panel's own switcher is touched, never the tree: items also go
// while the tree itself is being destroyed.
void InvestmentTreeItem::deletePanel()
{
    if (!m_panel) return;
    auto* switcher = static_cast<FX::FXSwitcher*>(m_panel->getParent());
    // Both positions are read before the delete, because afterwards the panel is no longer a child
    // that can be looked up.
    const FX::FXint page = switcher->indexOfChild(m_panel);
    const FX::FXint shown = switcher->getCurrent();
    delete m_panel;
    m_panel = nullptr;
    m_headerStrip = nullptr;
    // Pages after the deleted one move up by one. With page 3 shown and page 1 deleted, the shown
    // panel is now page 2; deleting a later page needs no change.
    if (page < shown) switcher->setCurrent(shown - 1, false);
}

FX::FXVerticalFrame* InvestmentTreeItem::panel()
{
    if (m_panel) return m_panel;
    // A failed panel is not tried again: each later call throws at once, so a build step that
    // needs the panel stops here too.
    if (m_panelFailed) throw Exception(u"InvestmentTreeItem::panel - the panel could not be made");
    try {
        buildPanel();
    } catch (...) {
        // buildPanel sets m_panel before it is finished, so a half-made panel must go, or the next
        // call would return it as complete.
        deletePanel();
        m_panelFailed = true;
        setOk(false);
        throw;
    }
    return m_panel;
}

FX::FXVerticalFrame* InvestmentTreeItem::panelToShow()
{
    // The failure flag is tested before building, so the tree is told of a failed panel once and
    // not at each showing.
    if (!m_panel && !m_panelFailed && !build([this] { panel(); })) m_investmentTree->reportContentFailure();
    return m_panel;
}

bool InvestmentTreeItem::buildContent(const std::function<void()>& step)
{
    // Without a panel there is nothing to build on, so the step is not run.
    if (m_panelFailed) return false;
    if (build(step)) return true;
    deleteContent();
    return false;
}

// An item whose own content failed at its construction shows its header
// strip alone: nothing more is built on it.
bool InvestmentTreeItem::buildPendingContent()
{
    if (!m_pendingContent) return false;
    // Moved out and cleared before it runs, so the item no longer counts as pending during the
    // build and a failed build is not repeated at the next showing.
    const std::function<void()> content = std::move(m_pendingContent);
    m_pendingContent = nullptr;
    if (!isBuilt() || build(content)) return true;
    deleteContent();
    // The parts point at windows that deleteContent has just destroyed, so they are nulled before
    // the tree's handler runs.
    m_forgetContent();
    m_investmentTree->reportContentFailure();
    // A failed build also answers true, meaning that the pending content was dealt with; showPanel
    // then does not go on to refresh.
    return true;
}

// The panel stays with its header strip, so that the broken item can still
// be the one highlighted and shown.
void InvestmentTreeItem::deleteContent()
{
    // Without a header strip there is no panel. Deleting a window unlinks it from its siblings, so
    // asking the strip for its next one walks through the rest until none is left.
    if (!m_headerStrip) return;
    while (FX::FXWindow* part = m_headerStrip->getNext()) delete part;
}

void InvestmentTreeItem::refresh()
{
    // The broken check comes first, so a broken item warns even when its content is still pending.
    if (warnIfBroken() || hasPendingContent()) return;
    refreshContent();
}

bool InvestmentTreeItem::warnIfBroken() const
{
    if (isOk()) return false;
    MainWindow::warning(brokenItemWarning);
    return true;
}

void InvestmentTreeItem::buildPanel()
{
    m_panel = m_investmentTree->newPanelFrame();
    const FX::FXColor back = m_investmentTree->headerBackColour();
    m_headerStrip = new FX::FXVerticalFrame(m_panel, FX::LAYOUT_FIX_HEIGHT | FX::LAYOUT_FILL_X, 0, 0, 0, 0,
                                            0, 0, 0, 0, 4, 4);
    m_headerStrip->setBackColor(back);
    auto* heading = new FX::FXLabel(m_headerStrip, m_headerText, nullptr,
                                    FX::LABEL_NORMAL | FX::LAYOUT_CENTER_X | FX::LAYOUT_CENTER_Y,
                                    0, 0, 0, 0, 0, 0, 0, 0);
    FX::FXFont* font = MainWindow::Instance()->largeFont;
    heading->setFont(font);
    heading->setTextColor(m_investmentTree->headerTextColour());
    heading->setBackColor(back);
    // The font has to exist on the display before its text can be measured for the strip's height.
    font->create();
    // The strip has a fixed height and does not fit itself to the label: a text 20 pixels high
    // gives a strip of 40.
    m_headerStrip->setHeight(2 * font->getTextHeight(m_headerText));
    realisePanel();
}

void InvestmentTreeItem::realisePanel()
{
    // The switcher has an id once it is realised. Before that nothing is done here, as creating
    // the switcher creates its children too.
    if (m_panel && m_panel->getParent()->id()) m_panel->create();
}

// A broken item is shown like any other (its header strip at least), and
// showing it warns: the highlight that the click moved and the panel stay
// together.
long InvestmentTreeItem::onLeftClick(int, int)
{
    m_investmentTree->showPanel(this);
    return 1;
}

// An item whose children can be removed has to override this; reaching it is an error.
void InvestmentTreeItem::removeChild(TreeViewItem*)
{
    throw Exception(u"InvestmentTreeItem::removeChild");
}

void InvestmentTreeItem::select()
{
    // The old selection is cleared first, so one item stays highlighted. Passing false keeps these
    // calls from notifying the tree's target, and the panel is shown once, by the last call.
    m_investmentTree->killSelection(false);
    m_investmentTree->setCurrentItem(this, false);
    m_investmentTree->selectItem(this, false);
    // A first portfolio goes under a root that had no child to open before.
    m_investmentTree->makeItemVisible(this);
    m_investmentTree->showPanel(this);
}

FX::FXLabel* InvestmentTreeItem::addCurrencyTotal(FX::FXComposite* parent, const TotalColumn& column)
{
    if (!column.isShown()) return nullptr;
    return placeTotalLabel(parent, column, Platform::Instance()->currencyFormat(column.total()));
}

FX::FXLabel* InvestmentTreeItem::addPercentTotal(FX::FXComposite* parent, const TotalColumn& column)
{
    if (!column.isShown()) return nullptr;
    return placeTotalLabel(parent, column, String::fromPercent(column.total()));
}

FX::FXLabel* InvestmentTreeItem::placeTotalLabel(FX::FXComposite* parent, const TotalColumn& column,
                                                 const String& text)
{
    if (!column.isShown()) return nullptr;
    // The box is placed where the column stands now: a left edge of 120 with a scroll of -50 gives
    // x = 70.
    auto* box = new FX::FXHorizontalFrame(parent, FX::FRAME_SUNKEN | FX::LAYOUT_FIX_X | FX::LAYOUT_FIX_WIDTH,
                                          column.leftEdge() + column.sidewaysScroll(), 0, column.width(), 0, 4, 4,
                                          4, 4, 4, 4);
    return new FX::FXLabel(box, literalLabelText(text), nullptr, FX::LAYOUT_RIGHT, 0, 0, 0, 0, 2, 2, 2, 2);
}

void InvestmentTreeItem::followSidewaysScroll(FX::FXHorizontalFrame* totalsStrip, int& placedAt, int scroll)
{
    if (!totalsStrip || scroll == placedAt) return;
    FX::FXComposite* row = static_cast<FX::FXComposite*>(totalsStrip->getFirst());
    // Boxes with a fixed x are shifted by the difference: from 0 to -50, a box at 120 goes to 70.
    // Other children are left to the layout.
    for (FX::FXWindow* box = row ? row->getFirst() : nullptr; box; box = box->getNext())
        if (box->getLayoutHints() & FX::LAYOUT_FIX_X) box->setX(box->getX() + scroll - placedAt);
    // Recorded even when the strip has no row, so the next call measures from the current scroll.
    placedAt = scroll;
    if (row) row->recalc();
}

} // namespace Korvel
