// A text far longer than any screen, in the records: the window shows it cut
// and the records keep it whole.
#include "StartupHome.h"

#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "tables/CashReserveTable.h"
#include "tree/InvestmentTreeItem.h"
#include "tree/portfolio/CashReserveTreeItem.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
    Display* display = static_cast<Display*>(table->getApp()->getDisplay());
    const int left = table->getRowHeaderWidth();
    const int top = table->getColumnHeaderHeight();
    const int width = std::min(table->getColumnWidth(0), table->getWidth() - left);
    const int height = table->getRowHeight(0);
    if (width <= 0 || height <= 0) return 0;
    XImage* image = XGetImage(display, Window(table->id()), left, top, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    if (!image) return 0;
    int dark = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            if (((pixel >> 16) & 0xFF) < 96 && ((pixel >> 8) & 0xFF) < 96 && (pixel & 0xFF) < 96) ++dark;
        }
    XDestroyImage(image);
    return dark;
}

} // namespace

TEST(LongText, AMillionCharacterDescriptionLoadsShowsCutAndSavesBackWhole)
{
    const std::string description(1000000, 'x');
    std::string records = recordsText({"Main"});
    const std::string deposit = "<String>DEPOSIT</String>";
    records.replace(records.find(deposit), deposit.size(), "<String>" + description + "</String>");

    FX::FXApp* app = application();
    RecordingMessageBoxes boxes;
    prepareStartupHome(app);
    writeFile(recordsPath(), records);
    auto* window = new StartupWindow(app);
    window->ownPortfolioItems = true;
    window->create();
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

    MainMutex::Lock lock(mainMutex());
    EXPECT_TRUE(window->savePortfolios());
    EXPECT_NE(readWhole(recordsPath()).find("<String>" + description + "</String>"), std::string::npos)
        << "the records keep the whole description";
    delete window;
    processPendingEvents();
}
