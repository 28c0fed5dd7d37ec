// The window's two trees together, as the start-up makes them: the watchlist
// tree read from the portfolio tree, the new commands through the trees'
// own dialogs, and the commands that reach a portfolio's item.
#include "StartupHome.h"

#include "gui/GetStringDialog.h"
#include "gui/ListChoiceDialog.h"
#include "dialogs/entry/BuySharesDialog.h"
#include "foundation/MainMutex.h"
#include "foundation/Settings.h"
#include "records/SharePortfolioUser.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/RecordingMessageBoxes.h"
#include "support/TestEnvironment.h"
#include "tables/WatchlistTable.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"
#include "tree/watchlist/WatchlistTreeItem.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// Makes portfolioItemFor callable from the tests, and keeps the base's constructors.
class TreesWindow : public StartupWindow
{
public:
    using StartupWindow::StartupWindow;
    using KorvelWindow::portfolioItemFor;
};

// Follows only the siblings of the first item, so items below the top level are not listed.
std::vector<std::string> topLabels(const FX::FXTreeList& tree)
{
    std::vector<std::string> texts;
    for (FX::FXTreeItem* item = tree.getFirstItem(); item; item = item->getNext())
        texts.push_back(item->getText().text());
    return texts;
}

// Makes a step that types the text into a GetStringDialog and confirms it. The pointers are
// copied, not what they point to, so text and title must outlive the step. If another dialog
// opens, the cast to a reference throws instead of typing into the wrong window.
ModalDriver::Step enter(const char* text, std::string* title = nullptr)
{
    return [=](FX::FXTopWindow& modal) {
        if (title) *title = modal.getTitle().text();
        dynamic_cast<GetStringDialog&>(modal).textField->setText(text, true);
        ModalDriver::press(modal, "OK");
    };
}

class WindowTrees : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = application();
        prepareStartupHome(app);
        Settings settings = Settings::application();
        // The watchlist and its one code are in the settings before any window exists, so that the
        // start-up finds them.
        settings.write(Settings::watchlistExists(String(u"Tech")), 1);
        settings.write(Settings::watchlistCode(String(u"Tech"), String(u"ABC")), 1);
    }
    void TearDown() override
    {
        delete window;
        processPendingEvents();
    }
    // The records file is written before the window is constructed, so the start-up can read the
    // portfolios from it. ownPortfolioItems is set before create() runs.
    void start(const std::vector<std::string>& names)
    {
        writeFile(recordsPath(), recordsText(names));
        window = new TreesWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        processPendingEvents();
    }
    // Takes the whole label, such as "Watchlist Tech", and gives null if no top-level item has it.
    // The cast is unchecked and relies on this tree's top-level items being WatchlistTreeItems.
    WatchlistTreeItem* watchlist(const std::string& label) const
    {
        for (FX::FXTreeItem* item = window->m_watchlistTree->getFirstItem(); item; item = item->getNext())
            if (item->getText() == label.c_str()) return static_cast<WatchlistTreeItem*>(item);
        return nullptr;
    }

    FX::FXApp* app = nullptr;
    TreesWindow* window = nullptr;
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(WindowTrees, TheWatchlistTreeFollowsThePortfolioTree)
{
    start({"Zeta", "Growth"});
    // The records name Zeta first, yet the trees show Growth before it. The portfolios' watchlists
    // come first and the separate one, Tech, last.
    EXPECT_EQ(topLabels(*window->m_watchlistTree),
              (std::vector<std::string>{"Watchlist for Growth", "Watchlist for Zeta", "Watchlist Tech"}));
    EXPECT_TRUE(window->m_watchlistTree->allItemsOk());

    // A new portfolio reaches the watchlist tree on the next light refresh.
    ModalDriver driver(app);
    std::string title;
    // The step has to be queued before the command, which does not return until its dialog is
    // closed.
    driver.then(enter("Income", &title));
    window->onNewPortfolio(nullptr, 0, nullptr);
    EXPECT_EQ(title, "New Portfolio");
    EXPECT_EQ(window->m_tabBook->getCurrent(), 0);
    // The portfolio tree has the item at once; the watchlist tree is compared only after the
    // refresh below.
    ASSERT_NE(window->totalCapItem()->portfolioItem(u"Income"), nullptr);
    {
        // refreshViews is called with the main mutex held, and the inner block releases it before
        // the checks.
        MainMutex::Lock lock(mainMutex());
        window->refreshViews(false);
    }
    EXPECT_EQ(topLabels(*window->m_watchlistTree),
              (std::vector<std::string>{"Watchlist for Growth", "Watchlist for Zeta", "Watchlist for Income",
                                        "Watchlist Tech"}))
        << "in the portfolio tree's order, the new item last until the portfolios are loaded again";
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WindowTrees, TheNewWatchlistCommandAsksForItsNameAndShowsItsTab)
{
    start({"Growth"});
    // Starting from page 0 shows that the command itself brings up page 1.
    window->m_tabBook->setCurrent(0, false);
    ModalDriver driver(app);
    std::string title;
    driver.then(enter("Miners", &title));
    window->onNewWatchlist(nullptr, 0, nullptr);
    EXPECT_EQ(title, "Add New Watchlist");
    EXPECT_EQ(window->m_tabBook->getCurrent(), 1);
    // The new watchlist is added after Tech, not sorted in before it.
    EXPECT_EQ(topLabels(*window->m_watchlistTree).back(), "Watchlist Miners");
    EXPECT_EQ(Settings::application().read(Settings::watchlistExists(String(u"Miners"))), 1);
}

TEST_F(WindowTrees, TheChosenPortfolioIsFoundAmongTheItemsAndAWatchlistRowBuysThere)
{
    start({"Growth", "Income"});
    // The record comes from the portfolio's user and the item from the tree by name; both ways
    // must lead to the same item.
    for (const char16_t* name : {u"Growth", u"Income"}) {
        const XMLSharePortfolio* record = window->m_portfolioUsers.at(String(name))->portfolio();
        EXPECT_EQ(window->portfolioItemFor(record), window->totalCapItem()->portfolioItem(String(name)));
    }
    EXPECT_EQ(window->portfolioItemFor(nullptr), nullptr);

    // The row's Buy command chooses the portfolio, then opens the purchase
    // with the row's code, on the watchlist the user has shown.
    window->m_tabBook->setCurrent(1, true);
    {
        MainMutex::Lock lock(mainMutex());
        watchlist("Watchlist Tech")->select();
    }
    // Fetched after select(), and checked because the lines below go through it.
    WatchlistTable* table = watchlist("Watchlist Tech")->table;
    ASSERT_NE(table, nullptr);
    // Stands in for the user's choice of a row; ABC is the code SetUp put in this watchlist.
    table->currentRow = table->getRow(String(u"ABC"));
    std::string code;
    ModalDriver driver(app);
    driver
        .then([](FX::FXTopWindow& modal) {
            EXPECT_TRUE(ModalDriver::hasLabel(modal, "Select the portfolio to register a share purchase for."));
            // Each button is set, so Growth is cleared as Income is checked. Income is not the
            // first portfolio, so a choice left at the first one would not do.
            for (FX::FXRadioButton* entry : dynamic_cast<ListChoiceDialog&>(modal).radioButtons)
                entry->setCheck(entry->getText() == "Income");
            ModalDriver::press(modal, "OK");
        })
        .then([&](FX::FXTopWindow& modal) {
            // The code is read while the dialog is still open, since Cancel closes it.
            code = dynamic_cast<BuySharesDialog&>(modal).panel->code.text();
            ModalDriver::press(modal, "Cancel");
        });
    // Both dialogs run inside this call, so code is already filled in when it returns.
    table->handle(table, FXSEL(FX::SEL_COMMAND, WatchlistTable::ID_BUY), nullptr);
    EXPECT_EQ(code, "ABC");
    EXPECT_TRUE(boxes.shown().empty());
}
