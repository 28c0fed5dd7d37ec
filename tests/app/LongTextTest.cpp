// A text far longer than any screen, in the records: the window shows it cut
// and the records keep it whole.
#include "StartupHome.h"

#include "gui/Dialog.h"
#include "support/DrawnPixels.h"
#include "support/GuiApplication.h"
#include "support/RealInput.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "tables/CashReserveTable.h"
#include "tree/InvestmentTreeItem.h"
#include "tree/portfolio/CashReserveTreeItem.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>


#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

std::string readWhole(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The pixels of the table's first row, in its first column, that are as
// dark as text: the row and column headers are left out.
int darkPixelsOfFirstCell(FX::FXTable* table)
{
    const int width = std::min(table->getColumnWidth(0), table->getWidth() - table->getRowHeaderWidth());
    if (width <= 0 || table->getRowHeight(0) <= 0) return 0;
    return darkPixels(table, table->getRowHeaderWidth(), table->getColumnHeaderHeight(), width,
                      table->getRowHeight(0));
}

// What a window that shows tips (as the application's tip window does) is
// given by the widget it asks.
class TipReader : public FX::FXObject
{
public:
    long handle(FX::FXObject*, FX::FXSelector sel, void* data) override
    {
        if (FXSELTYPE(sel) != FX::SEL_COMMAND || FXSELID(sel) != FX::FXWindow::ID_SETSTRINGVALUE) return 0;
        tip = static_cast<FX::FXString*>(data)->text();
        return 1;
    }
    std::string tip;
};

// The tip of the table's first cell, the pointer moved over it.
std::string tipOfFirstCell(FX::FXTable* table)
{
    FX::FXint rootX = 0, rootY = 0;
    table->translateCoordinatesTo(rootX, rootY, table->getRoot(), table->getRowHeaderWidth() + 20,
                                  table->getColumnHeaderHeight() + table->getRowHeight(0) / 2);
    moveMouseTo(rootX, rootY);
    processEventsUntil([] { return false; }, 200);
    TipReader reader;
    table->handle(&reader, FXSEL(FX::SEL_QUERY_TIP, 0), nullptr);
    return reader.tip;
}

const std::string ellipsis = "\xE2\x80\xA6";

// The rows of the tree list, in its window's coordinates, that show the item.
std::pair<int, int> rowsOf(FX::FXTreeList* tree, FX::FXTreeItem* item)
{
    int top = -1, bottom = -1;
    for (int y = 0; y < tree->getHeight(); ++y)
        if (tree->getItemAt(4, y) == item) {
            if (top < 0) top = y;
            bottom = y;
        }
    return {top, bottom};
}

} // namespace

// A portfolio name of 10,022 bytes of characters of one, two and three bytes:
// the tree's label and the panel's heading show its start, not a blank.
TEST(LongText, ALongNameOfManyByteCharactersIsDrawnInTheTreeAndTheHeading)
{
    std::string name;
    while (name.size() < 10020) name += "R\xC3\xA9\xE2\x82\xAC"; // "Ré€", 6 bytes
    name += "\xC3\xA9";
    ASSERT_EQ(name.size(), 10022u);
    FX::FXApp* app = application();
    RecordingMessageBoxes boxes;
    auto* window = startupWindowOver(app, recordsText({name}));
    window->show();
    InvestmentTree* tree = window->m_portfolioTree;
    auto* portfolio = static_cast<InvestmentTreeItem*>(window->totalCapItem()->getFirst());
    ASSERT_NE(portfolio, nullptr);
    tree->showPanel(portfolio); // not highlighted: the highlight's own colour would count as text
    window->layout();
    processEventsUntil([] { return false; }, 500);
    tree->repaint();
    portfolio->headerStrip()->repaint();
    app->flush(true);

    const std::string label = portfolio->getText().text();
    EXPECT_EQ(label.substr(0, 12), name.substr(0, 12));
    EXPECT_EQ(label.substr(label.size() - 3), ellipsis);
    const auto [top, bottom] = rowsOf(tree, portfolio);
    ASSERT_GE(top, 0) << "the item is on the screen";
    // The middle third of the row, clear of the icon: only the label's text stands there.
    EXPECT_GT(darkPixels(tree, tree->getWidth() / 3, top, tree->getWidth() / 3, bottom - top + 1), 0)
        << "the tree's label is blank";
    EXPECT_GT(darkPixels(portfolio->headerStrip()), 0) << "the panel's heading is blank";
    EXPECT_TRUE(boxes.shown().empty());
    delete window;
    processPendingEvents();
}

TEST(LongText, AMillionCharacterDescriptionLoadsShowsCutAndSavesBackWhole)
{
    const std::string description(1000000, 'x');
    std::string records = recordsText({"Main"});
    const std::string deposit = "<String>DEPOSIT</String>";
    records.replace(records.find(deposit), deposit.size(), "<String>" + description + "</String>");

    FX::FXApp* app = application();
    RecordingMessageBoxes boxes;
    auto* window = startupWindowOver(app, records);
    window->show();
    InvestmentTree* tree = window->m_portfolioTree;
    FX::FXTreeItem* cash = window->totalCapItem()->portfolioItem(u"Main")->getLast();
    ASSERT_EQ(cash->getText(), "Cash Reserve");
    static_cast<InvestmentTreeItem*>(cash)->select();
    window->layout();
    tree->getParent()->repaint();
    processEventsUntil([] { return false; }, 500);
    app->flush(true);
    EXPECT_TRUE(boxes.shown().empty());

    // The description's column stays within the screen, its cell shows the
    // text's start, and the amounts beside it are on the screen too.
    CashReserveTable* table = static_cast<CashReserveTreeItem*>(cash)->table();
    ASSERT_EQ(table->getNumColumns(), 4);
    const int screenWidth = app->getRootWindow()->getWidth();
    EXPECT_LE(table->getColumnWidth(0), screenWidth);
    int balanceEnd = table->getRowHeaderWidth();
    for (int column = 0; column < 4; ++column) balanceEnd += table->getColumnWidth(column);
    EXPECT_LE(balanceEnd, screenWidth) << "the balance column lies off the screen";
    EXPECT_GT(darkPixelsOfFirstCell(table), 0) << "the description's cell is blank";
    // Its tip shows the text as far as a display shows any, in lines.
    const std::string tip = tipOfFirstCell(table);
    EXPECT_EQ(tip.substr(0, 120), std::string(120, 'x'));
    EXPECT_EQ(tip[120], '\n');
    EXPECT_EQ(std::count(tip.begin(), tip.end(), 'x'), maxShownBytes);

    MainMutex::Lock lock(mainMutex());
    EXPECT_TRUE(window->savePortfolios());
    EXPECT_NE(readWhole(recordsPath()).find("<String>" + description + "</String>"), std::string::npos)
        << "the records keep the whole description";
    delete window;
    processPendingEvents();
}

// A portfolio name of a million characters: each label made from it (the
// portfolio's item, its held-shares watchlist's item) holds no more than X
// draws in one line, with an ellipsis, and the records keep the name whole.
TEST(LongText, AMillionCharacterNameIsCutInEveryTreeLabelMadeFromIt)
{
    const std::string name(1000000, 'n');
    FX::FXApp* app = application();
    RecordingMessageBoxes boxes;
    auto* window = startupWindowOver(app, recordsText({name}));
    FX::FXTreeItem* portfolio = window->totalCapItem()->getFirst();
    ASSERT_NE(portfolio, nullptr);
    EXPECT_EQ(std::string(portfolio->getText().text()), name.substr(0, size_t(maxDrawnLineCharacters)) + ellipsis);
    bool heldSharesItemSeen = false;
    for (FX::FXTreeItem* item = window->m_watchlistTree->getFirstItem(); item; item = item->getNext()) {
        const std::string label = item->getText().text();
        EXPECT_LE(label.size(), size_t(maxShownBytes)) << label.substr(0, 40);
        heldSharesItemSeen = heldSharesItemSeen || label.find("for nnn") != std::string::npos;
    }
    EXPECT_TRUE(heldSharesItemSeen);

    MainMutex::Lock lock(mainMutex());
    EXPECT_TRUE(window->savePortfolios());
    EXPECT_NE(readWhole(recordsPath()).find("<String>" + name + "</String>"), std::string::npos);
    delete window;
    processPendingEvents();
}
