// A text far longer than any screen, in the records: the window shows it cut
// and the records keep it whole.
#include "StartupHome.h"

#include "support/GuiApplication.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "tree/InvestmentTreeItem.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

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

    MainMutex::Lock lock(mainMutex());
    EXPECT_TRUE(window->savePortfolios());
    EXPECT_NE(readWhole(recordsPath()).find("<String>" + description + "</String>"), std::string::npos)
        << "the records keep the whole description";
    delete window;
    processPendingEvents();
}
