/*
 * Drives the investment tree and its items through real widgets: an InvestmentTree stands beside
 * an FXSwitcher that holds the panels of the items shown so far. Test items note their refreshes
 * and clicks, or throw at a chosen stage of their construction, and mouse releases reach the tree
 * as hand-made events. Outcomes are read back from the switcher's current page, the list of
 * refreshed labels and the message boxes that the fixture collects. The tests at the end need no
 * items: they place column totals in a frame and check their position and text.
 */
#include "foundation/Exception.h"
#include "support/GuiApplication.h"
#include "support/TestMainWindow.h"
#include "tree/InvestmentTree.h"
#include "tree/InvestmentTreeItem.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;
using Kind = MessageBoxSink::Kind;

namespace {

// An item that counts its refreshes and clicks, and can fail while its
// content is built: with an Exception, with anything else, or even outside
// the guarded build step.
class CountingItem : public InvestmentTreeItem
{
public:
    // Two kinds of throw, because the guarded build has to deal with Korvel's own Exception as
    // well as with a foreign std::runtime_error.
    enum class Failure { none, exception, other };

    CountingItem(InvestmentTree* tree, TreeViewItem* parent, const String& label, std::vector<std::string>* log = nullptr,
                 Failure failure = Failure::none, FX::FXIcon* icon = nullptr)
        : InvestmentTreeItem(tree, parent, label, icon, icon), m_log(log)
    {
        // A throw in here does not leave the constructor: the item stays in the tree with isOk()
        // false, which the test of the broken descendant relies on.
        build([failure] {
            if (failure == Failure::exception) throw Exception(u"CountingItem - no records");
            if (failure == Failure::other) throw std::runtime_error("out of something");
        });
    }

    // Appends the label instead of counting, so that a test can compare the order of refreshes as
    // well as their number.
    void refresh() override
    {
        if (m_log) m_log->push_back(std::string(getText().text()));
    }
    long onRightClick(int, int) override
    {
        // The returned 1 tells the tree that the release was handled, and the tree's handler
        // answers the same to its caller.
        ++rightClicks;
        return 1;
    }

    int rightClicks = 0;

private:
    // Not owned, and null when a test does not look at refreshes. The list must outlive the item.
    std::vector<std::string>* m_log;
};

// Fails after the item is in the tree list, before its own construction runs.
class ItemWithFailingMember : public InvestmentTreeItem
{
    // A base class is constructed before the members, so this throw comes when InvestmentTreeItem
    // has already joined the tree. The language then runs the base destructor alone, and that has
    // to take the item out again.
    struct Throws
    {
        Throws() { throw std::runtime_error("member"); }
    };

public:
    ItemWithFailingMember(InvestmentTree* tree, TreeViewItem* parent)
        : InvestmentTreeItem(tree, parent, String(u"never"), nullptr, nullptr)
    {
    }

private:
    Throws m_throws;
};

// Builds a label on its panel when it is first shown, and can fail there.
class PutOffItem : public InvestmentTreeItem
{
public:
    PutOffItem(InvestmentTree* tree, TreeViewItem* parent, bool fails)
        : InvestmentTreeItem(tree, parent, String(u"Put off"), nullptr, nullptr)
    {
        // The pointer goes along with the build step because a failed build must clear it: the
        // step sets it before throwing, and the test of failing content expects null afterwards.
        buildContentWhenShown(
            [this, fails] {
                // Made before the throw, so that a failure leaves a half-built panel to clean up.
                // Only the header strip may remain on it.
                part = new FX::FXLabel(panel(), "part");
                if (fails) throw Exception(u"PutOffItem - no records");
            },
            part);
    }

    // Null until the item is first shown, and null again after a build that failed.
    FX::FXLabel* part = nullptr;
};

// A column whose place, width and sum a test sets directly. It also counts the requests for its
// total, to show that a hidden column is not added up.
struct FakeColumn : TotalColumn
{
    bool shown = true;
    int left = 0;
    int columnWidth = 0;
    double sum = 0;
    // Mutable because total() is const and still has to count.
    mutable int totalsAsked = 0;

    bool isShown() const override { return shown; }
    int leftEdge() const override { return left; }
    int width() const override { return columnWidth; }
    double total() const override
    {
        ++totalsAsked;
        return sum;
    }
};

class InvestmentTreeTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since it provides the window and the application used
        // below.
        GuiTest::SetUp();
        auto* frame = new FX::FXHorizontalFrame(window->contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        tree = new InvestmentTree(frame, FXRGB(200, 220, 180), FXRGB(0, 0, 0));
        switcher = new FX::FXSwitcher(frame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        tree->setPanelParent(switcher);
        // The frame is realised before there are items, so a panel made later joins a switcher
        // already on the display and has to be realised by itself.
        frame->create();
        // An icon without a picture is enough: its 16 by 16 area gives the hit test a place that
        // is not the label.
        icon = new FX::FXIcon(app, nullptr, 0, FX::IMAGE_OWNED, 16, 16);
        icon->create();
    }
    void TearDown() override
    {
        GuiTest::TearDown();
        // Deleted only after the base teardown, because items may point to the icon until then.
        delete icon;
    }

    // A release of the left button at a point of the item: on its label text
    // or on its icon, as the toolkit's hit test tells them apart.
    long releaseOn(FX::FXTreeItem* item, int hit)
    {
        // Hit tests work on laid-out positions, so both layouts have to be current before the
        // search for a point.
        window->layout();
        tree->layout();
        const int y = findY(item);
        // Walks along the item's row from the left and takes the first x with the wanted answer,
        // so no icon size or indent is assumed.
        for (int x = 0; x < tree->getWidth(); ++x) {
            if (tree->hitItem(item, x, y) != hit) continue;
            FX::FXEvent event{};
            event.type = FX::SEL_LEFTBUTTONRELEASE;
            event.win_x = x;
            event.win_y = y;
            // The offset keeps screen and window positions apart: a release at x 20 carries the
            // root x 520, so mixing the two up would miss the item.
            event.root_x = x + 500;
            event.root_y = y + 500;
            // Sent through handle() and not to the method, so the tree's message map is tried too.
            return tree->handle(tree, FXSEL(FX::SEL_LEFTBUTTONRELEASE, 0), &event);
        }
        ADD_FAILURE() << "no point of the item answers " << hit;
        return 0;
    }
    // Scans down for the first line that belongs to the item and goes two pixels further, to be
    // inside the row and not on its edge: a row starting at 18 gives 20. An item under a collapsed
    // parent is not found and fails the test.
    int findY(FX::FXTreeItem* item)
    {
        for (int y = 0; y < tree->getHeight(); ++y)
            if (tree->getItemAt(4, y) == item) return y + 2;
        ADD_FAILURE() << "item not shown";
        return 0;
    }
    FX::FXWindow* currentPanel() { return switcher->childAtIndex(switcher->getCurrent()); }

    InvestmentTree* tree = nullptr;
    FX::FXSwitcher* switcher = nullptr;
    FX::FXIcon* icon = nullptr;
    std::vector<std::string> refreshed;
};

// These are the values hitItem itself answers with, so they cannot be renumbered.
const int onIcon = 1;
const int onLabel = 2;

} // namespace

TEST_F(InvestmentTreeTest, ATreeListIsItsOwnTargetAndPaintedInTheHeaderColour)
{
    EXPECT_EQ(tree->getTarget(), tree);
    EXPECT_EQ(tree->getSelector(), 55u);
    // The style is masked first, so other list flags may be set without failing the test.
    EXPECT_EQ(tree->getListStyle() & (FX::TREELIST_SHOWS_BOXES | FX::TREELIST_SHOWS_LINES | FX::TREELIST_BROWSESELECT),
              FX::TREELIST_SHOWS_BOXES | FX::TREELIST_SHOWS_LINES | FX::TREELIST_BROWSESELECT);
    EXPECT_EQ(tree->getBackColor(), FXRGB(200, 220, 180));
}

TEST_F(InvestmentTreeTest, ItemsJoinTheTreeInOrderAndRefreshParentBeforeChildren)
{
    auto* root = new CountingItem(tree, nullptr, String(u"Total"), &refreshed);
    auto* first = new CountingItem(tree, root, String(u"First"), &refreshed);
    new CountingItem(tree, first, String(u"First child"), &refreshed);
    new CountingItem(tree, root, String(u"Second"), &refreshed);
    new CountingItem(tree, nullptr, String(u"Watch"), &refreshed);

    // Only top-level items count here: "Total" and "Watch". The other three hang below "Total".
    EXPECT_EQ(tree->getNumItems(), 2);
    EXPECT_EQ(root->getNumChildren(), 2);

    tree->refreshItems();
    // Depth first: "First child" comes before "Second", although it was made below a sibling of
    // "Second".
    EXPECT_EQ(refreshed, (std::vector<std::string>{"Total", "First", "First child", "Second", "Watch"}));
    EXPECT_TRUE(tree->allItemsOk());
}

// A tree holds an item for every holding, most never shown: an item's panel,
// and the windows it stands on the display with, are made when the item is
// first shown and not before. Items go with their panels or without, and
// the switcher stays on the panel it showed.
TEST_F(InvestmentTreeTest, AnItemsPanelIsMadeAndRealisedWhenTheItemIsFirstShown)
{
    auto* root = new CountingItem(tree, nullptr, String(u"Total"));
    std::vector<CountingItem*> holdings;
    for (int i = 0; i < 50; ++i) holdings.push_back(new CountingItem(tree, root, String(u"H") + String::fromLong(i)));
    EXPECT_EQ(switcher->numChildren(), 0) << "no item is shown yet";

    root->select();
    // One item out of the middle. With the root that makes two pages, and the other 49 holdings
    // must not have gained one.
    holdings[7]->select();
    EXPECT_EQ(switcher->numChildren(), 2);
    ASSERT_NE(holdings[7]->madePanel(), nullptr);
    EXPECT_EQ(holdings[7]->madePanel()->getParent(), switcher);
    EXPECT_TRUE(holdings[7]->madePanel()->id()) << "realised at once beside a switcher on the display";
    EXPECT_EQ(currentPanel(), holdings[7]->madePanel());
    EXPECT_EQ(holdings[6]->madePanel(), nullptr);

    root->select();
    holdings[7]->select();
    EXPECT_EQ(switcher->numChildren(), 2) << "made once";
    holdings[3]->select();
    EXPECT_EQ(switcher->numChildren(), 3);

    // This item was never shown, so there is no page to take away and the switcher's current index
    // must not move.
    tree->removeItem(holdings[5], false);
    EXPECT_EQ(currentPanel(), holdings[3]->madePanel()) << "an item without a panel leaves the pages as they were";
    // The pages are root, H7 and H3, with H3 shown at index 2. Without H7 the same page stands at
    // index 1, so the switcher's index has to follow it.
    tree->removeItem(holdings[7], false);
    EXPECT_EQ(switcher->numChildren(), 2);
    EXPECT_EQ(currentPanel(), holdings[3]->madePanel()) << "a page before the shown one went";
    EXPECT_TRUE(tree->allItemsOk());
}

TEST_F(InvestmentTreeTest, ShowFirstItemRefreshesItsChildrenThenShowsIt)
{
    tree->showFirstItem(); // an empty tree: nothing happens
    auto* root = new CountingItem(tree, nullptr, String(u"Total"), &refreshed);
    auto* child = new CountingItem(tree, root, String(u"Child"), &refreshed);
    new CountingItem(tree, child, String(u"Grandchild"), &refreshed);
    new CountingItem(tree, nullptr, String(u"Other"), &refreshed);
    tree->showFirstItem();
    // Only the direct children of the first item are refreshed, and before the item itself, which
    // is the reverse of refreshItems(). The grandchild and the second top-level item are left
    // alone.
    EXPECT_EQ(refreshed, (std::vector<std::string>{"Child", "Total"}));
    EXPECT_EQ(currentPanel(), root->panel());
}

TEST_F(InvestmentTreeTest, AReleaseOnTheLabelExpandsAndShowsOnTheIconOnlyShows)
{
    auto* root = new CountingItem(tree, nullptr, String(u"Total"), &refreshed, CountingItem::Failure::none, icon);
    auto* portfolio = new CountingItem(tree, root, String(u"Portfolio"), &refreshed, CountingItem::Failure::none, icon);
    new CountingItem(tree, portfolio, String(u"Shares Held"), &refreshed, CountingItem::Failure::none, icon);
    root->setExpanded(true);
    // Expanding changes which rows are visible, so the list has to work out its sizes again before
    // points are searched.
    tree->recalc();

    EXPECT_EQ(releaseOn(portfolio, onIcon), 1);
    EXPECT_FALSE(portfolio->isExpanded());
    EXPECT_EQ(currentPanel(), portfolio->panel());

    refreshed.clear();
    EXPECT_EQ(releaseOn(portfolio, onLabel), 1);
    EXPECT_TRUE(portfolio->isExpanded());
    EXPECT_EQ(currentPanel(), portfolio->panel());
    // The click expands, shows and refreshes, yet the item is refreshed only once.
    EXPECT_EQ(refreshed, std::vector<std::string>{"Portfolio"});

    EXPECT_EQ(releaseOn(portfolio, onLabel), 1) << "a second release keeps it open";
    EXPECT_TRUE(portfolio->isExpanded());
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(InvestmentTreeTest, ReleasesBelowTheItemsAreLeftToTheList)
{
    new CountingItem(tree, nullptr, String(u"Total"));
    window->layout();
    FX::FXEvent event{};
    event.win_x = 5;
    // Five pixels above the bottom edge lies well below the single row, so no item is there. The
    // answer 0 means the tree did not handle the release.
    event.win_y = tree->getHeight() - 5;
    EXPECT_EQ(tree->onLeftMouseUp(tree, 0, &event), 0);
    EXPECT_EQ(tree->onRightMouseUp(tree, 0, &event), 0);
}

TEST_F(InvestmentTreeTest, ARightReleaseReachesTheItemUnderThePointer)
{
    auto* root = new CountingItem(tree, nullptr, String(u"Total"));
    window->layout();
    FX::FXEvent event{};
    event.win_x = 5;
    event.win_y = findY(root);
    // Goes through the message map like a real release. The item's own answer of 1 has to come
    // back, not just its count.
    EXPECT_EQ(tree->handle(tree, FXSEL(FX::SEL_RIGHTBUTTONRELEASE, 0), &event), 1);
    EXPECT_EQ(root->rightClicks, 1);
}

TEST_F(InvestmentTreeTest, ABrokenDescendantStopsTheTreeAndEachClickWarnsOnce)
{
    for (auto failure : {CountingItem::Failure::exception, CountingItem::Failure::other}) {
        // Each round starts from an empty tree, or the broken item of the first round would still
        // make the second one fail.
        tree->clearItems();
        auto* root = new CountingItem(tree, nullptr, String(u"Total"));
        auto* portfolio = new CountingItem(tree, root, String(u"Portfolio"));
        auto* broken = new CountingItem(tree, portfolio, String(u"Dividends"), nullptr, failure);
        root->setExpanded(true);
        portfolio->setExpanded(true);

        EXPECT_FALSE(broken->isOk());
        EXPECT_NE(broken->panel(), nullptr) << "the panel was built before the item's own content failed";
        // The failure climbs from "Dividends" to "Portfolio" and on to the whole tree, though the
        // parent's own content was built without error.
        EXPECT_FALSE(portfolio->isOk()) << "a broken child breaks its parent";
        EXPECT_FALSE(tree->allItemsOk());

        boxes.clear();
        releaseOn(portfolio, onLabel);
        // Expanding, showing and refreshing could each complain; the user must see a single box
        // for one click.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last().kind, Kind::Warning);
        EXPECT_EQ(boxes.last().text, String(u"This portfolio has suffered an error. Please restart Korvel."));
        EXPECT_EQ(currentPanel(), portfolio->panel()) << "the highlighted item's panel is shown, then warned of";

        boxes.clear();
        // Selecting from code takes another way in than the click and has to warn just as often.
        portfolio->select();
        EXPECT_EQ(boxes.shown().size(), 1u);
    }
}

// Shown by a click or selected, the item is highlighted with its panel,
// which keeps its header strip: the content is gone, the tree broken, and
// the tree's owner hears of the failure as it hears of one at the start.
TEST_F(InvestmentTreeTest, AContentBuildFailingWhenFirstShownStillShowsTheItemAndIsReported)
{
    int failures = 0;
    tree->setContentFailureHandler([&failures] { ++failures; });
    auto* root = new CountingItem(tree, nullptr, String(u"Total"));
    auto* sound = new PutOffItem(tree, root, false);
    auto* clicked = new PutOffItem(tree, root, true);
    auto* selected = new PutOffItem(tree, root, true);
    root->setExpanded(true);
    root->select();
    sound->select();
    // Content that builds well keeps its part and reports no failure, so the count below comes
    // from the two failing items alone.
    EXPECT_NE(sound->part, nullptr);
    EXPECT_EQ(failures, 0);

    const std::vector<std::pair<PutOffItem*, bool>> shows{{clicked, true}, {selected, false}};
    for (const auto& [item, byClick] : shows) {
        SCOPED_TRACE(byClick ? "click" : "select");
        boxes.clear();
        if (byClick) {
            // releaseOn() sends a release without a press, so the highlight that a press would
            // have set is set by hand. The false arguments keep these steps from sending
            // notifications.
            tree->setCurrentItem(item, false);
            tree->killSelection(false);
            tree->selectItem(item, false);
            releaseOn(item, onLabel);
        } else {
            item->select();
        }
        EXPECT_EQ(tree->getCurrentItem(), item);
        EXPECT_TRUE(item->isSelected());
        ASSERT_NE(item->panel(), nullptr);
        EXPECT_EQ(currentPanel(), item->panel());
        EXPECT_EQ(item->panel()->numChildren(), 1) << "the header strip alone";
        EXPECT_EQ(item->part, nullptr);
        EXPECT_FALSE(item->isOk());
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.last().kind, Kind::Warning);
    }
    // One report for the clicked item and one for the selected item.
    EXPECT_EQ(failures, 2);
    EXPECT_FALSE(tree->allItemsOk());
}

TEST_F(InvestmentTreeTest, AnItemFailingPastItsBaseLeavesNothingBehindInTheList)
{
    auto* root = new CountingItem(tree, nullptr, String(u"Total"));
    // Tried below a parent and then at the top level, since an item is unlinked from a different
    // place in each case.
    EXPECT_THROW(new ItemWithFailingMember(tree, root), std::runtime_error);
    EXPECT_EQ(root->getNumChildren(), 0);
    EXPECT_THROW(new ItemWithFailingMember(tree, nullptr), std::runtime_error);
    EXPECT_EQ(tree->getNumItems(), 1);
    // Walks the whole list, and would run into an item that was destroyed but still linked.
    tree->refreshItems();
    EXPECT_TRUE(tree->allItemsOk());
}

TEST_F(InvestmentTreeTest, RemovingItemsDeletesThemWithTheirPanels)
{
    auto* root = new CountingItem(tree, nullptr, String(u"Total"));
    auto* portfolio = new CountingItem(tree, root, String(u"Portfolio"));
    auto* sharesHeld = new CountingItem(tree, portfolio, String(u"Shares Held"));
    auto* other = new CountingItem(tree, root, String(u"Other"));
    // A panel exists only once its item was shown, so each item is selected to give the removal
    // something to delete.
    for (CountingItem* item : {root, portfolio, sharesHeld, other}) item->select();
    EXPECT_EQ(switcher->numChildren(), 4);
    tree->removeItem(portfolio);
    // "Portfolio" takes "Shares Held" along, so two of the four pages go.
    EXPECT_EQ(switcher->numChildren(), 2);
    EXPECT_EQ(root->getNumChildren(), 1);
    EXPECT_THROW(root->removeChild(nullptr), Exception);
}

TEST_F(InvestmentTreeTest, SelectingShowsTheItemAndRefreshesIt)
{
    auto* root = new CountingItem(tree, nullptr, String(u"Total"), &refreshed);
    auto* other = new CountingItem(tree, nullptr, String(u"Other"), &refreshed);
    other->select();
    EXPECT_EQ(tree->getCurrentItem(), other);
    EXPECT_TRUE(other->isSelected());
    EXPECT_FALSE(root->isSelected()) << "one item is selected at a time";
    EXPECT_EQ(currentPanel(), other->panel());
    EXPECT_EQ(refreshed, std::vector<std::string>{"Other"});
    root->select();
    EXPECT_EQ(currentPanel(), root->panel());
    EXPECT_FALSE(other->isSelected());
}

TEST_F(InvestmentTreeTest, TheHeaderStripIsTwoLinesOfTheLargeFontHighWhateverTheLabel)
{
    // The ampersand marks a hotkey in toolkit labels, so "R&D" shows whether the heading escapes
    // it.
    const FX::FXString labels[] = {"A", "Total Investment Capital", "R&D Portfolio with a very long name indeed"};
    for (const FX::FXString& label : labels) {
        auto* item = new CountingItem(tree, nullptr, String(label.text()));
        // Needed before the strip is looked at, as the panel is made when the item is first shown.
        item->select();
        const int lineHeight = window->largeFont->getTextHeight(label);
        window->layout();
        EXPECT_EQ(item->headerStrip()->getHeight(), 2 * lineHeight) << label.text();
        auto* heading = static_cast<FX::FXLabel*>(item->headerStrip()->getFirst());
        EXPECT_EQ(heading->getText(), label) << "shown as written";
        EXPECT_EQ(heading->getFont(), window->largeFont);
        EXPECT_EQ(heading->getTextColor(), FXRGB(0, 0, 0));
        EXPECT_EQ(item->headerStrip()->getBackColor(), FXRGB(200, 220, 180));
        EXPECT_EQ(item->headerStrip(), item->panel()->getFirst());
    }
}

TEST_F(InvestmentTreeTest, ATotalStandsUnderItsColumnAndAHiddenColumnHasNone)
{
    // The zeros switch off the frame's padding, so a box's x equals the left edge of its column
    // without an inset.
    auto* totals = new FX::FXHorizontalFrame(window->contentFrame, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    FakeColumn column;
    column.left = 137;
    column.columnWidth = 90;
    column.sum = 1234.5;

    FX::FXLabel* currency = InvestmentTreeItem::addCurrencyTotal(totals, column);
    // Changed after the first label was made: a total is read once, at that moment, so the
    // currency label must keep 1234.50.
    column.sum = 12.345;
    FX::FXLabel* percent = InvestmentTreeItem::addPercentTotal(totals, column);
    FX::FXLabel* text = InvestmentTreeItem::placeTotalLabel(totals, column, String(u"Cash & more"));
    totals->create();
    window->layout();

    for (FX::FXLabel* label : {currency, percent, text}) {
        ASSERT_NE(label, nullptr);
        FX::FXWindow* box = label->getParent();
        EXPECT_EQ(box->getParent(), totals);
        EXPECT_EQ(box->getX(), 137);
        EXPECT_EQ(box->getWidth(), 90);
        // The box is pinned to the column's x and the label sits at its right side, so totals of
        // any length end at the same edge.
        EXPECT_TRUE(box->getLayoutHints() & FX::LAYOUT_FIX_X);
        EXPECT_TRUE(label->getLayoutHints() & FX::LAYOUT_RIGHT);
    }
    EXPECT_STREQ(currency->getText().text(), "1234.50"); // the C locale's currency form
    EXPECT_STREQ(percent->getText().text(), "12.35%");
    EXPECT_STREQ(text->getText().text(), "Cash & more");

    column.shown = false;
    column.totalsAsked = 0;
    EXPECT_EQ(InvestmentTreeItem::addCurrencyTotal(totals, column), nullptr);
    EXPECT_EQ(InvestmentTreeItem::addPercentTotal(totals, column), nullptr);
    EXPECT_EQ(InvestmentTreeItem::placeTotalLabel(totals, column, String(u"x")), nullptr);
    EXPECT_EQ(column.totalsAsked, 0) << "a hidden column is not totalled";
    // Only the three boxes made before remain: a hidden column must not leave an empty box either.
    EXPECT_EQ(totals->numChildren(), 3);
}

namespace {

// The shape of a table the totals are placed for: a column found by its
// cell function, hidden while its index is -1.
struct SketchColumn
{
    int index;
    // The shown column has index 2, so its left edge is 10 * 2 + 6 = 26, the x the test expects.
    int leftEdge() const { return 10 * index + 6; }
    int width() const { return 50; }
};
using SketchCell = int (*)();
int cellA() { return 0; }
int cellB() { return 1; }
struct SketchTable
{
    SketchColumn shown{2};
    SketchColumn hidden{-1};
    // Only the address of the function counts. An unknown one, such as null, throws, and the test
    // expects that exception to reach the caller of placeTotalLabel().
    SketchColumn* getColumn(SketchCell f)
    {
        if (f == cellA) return &shown;
        if (f == cellB) return &hidden;
        throw Exception(u"Table::getColumn - no column for that function");
    }
    double columnTotal(SketchCell) { return 7; }
    int getXPosition() const { return 0; }
};

} // namespace

TEST_F(InvestmentTreeTest, TotalsFindTheirColumnInTheTableByCellFunction)
{
    auto* totals = new FX::FXHorizontalFrame(window->contentFrame, FX::LAYOUT_FILL_X);
    SketchTable table;
    FX::FXLabel* label = InvestmentTreeItem::addPercentTotal(totals, &table, SketchCell(cellA));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getText().text(), "7.00%");
    // The table reports its own x as 0, so the 26 comes from the column alone.
    EXPECT_EQ(label->getParent()->getX(), 26);
    EXPECT_EQ(InvestmentTreeItem::addCurrencyTotal(totals, &table, SketchCell(cellB)), nullptr);
    EXPECT_THROW(InvestmentTreeItem::placeTotalLabel(totals, &table, SketchCell(nullptr), String(u"x")), Exception);
}
