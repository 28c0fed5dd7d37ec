#pragma once

// What the tests of the portfolio tree share: a tree beside its switcher in
// the test window, portfolios in the records and in the map of portfolios as
// the main window keeps them, the country of residence, the item menus driven
// as the user drives them, and the texts the items show.
#include "foundation/MainMutex.h"
#include "records/PortfolioUsers.h"
#include "records/elements/XMLPortfolios.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/ModalDriver.h"
#include "support/TestMainWindow.h"
#include "tables/CapitalRecordsRefresh.h"
#include "tree/InvestmentTree.h"

#include <map>
#include <string>
#include <vector>

namespace Korvel {
class SharePortfolioTreeItem;
class TotalCapTreeItem;
class TreeViewItem;
class XMLSharePortfolio;
} // namespace Korvel

namespace Korvel::Test {

// A day of 2006 unless the year is given.
Date day(int dayOfMonth, int month, int year = 2006);
// An amount in the locale's currency form, as the items show it.
std::string money(double value);
// Date() as the records file writes it.
std::string today();

// Each test starts with no portfolio, the country "United Kingdom", no view
// date, every transaction shown, the tables' column choices at their
// defaults, no capital-records refresh installed, an empty Data folder and a
// price service that knows the fixture quote site but is offline, with an
// empty price cache: a test fills the cache with the prices it needs. The
// test holds the main mutex throughout, as the handlers that show and change
// the items do.
class PortfolioTreeTest : public GuiTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A portfolio in the records and, with its bookkeeping, in the map.
    XMLSharePortfolio* addPortfolio(const String& name);
    SharePortfolioUser& user(const String& name);
    // The root over the portfolios of the map, in the tree.
    TotalCapTreeItem* buildRoot();
    SharePortfolioTreeItem* portfolioItem(const String& name) const;
    // The child of the item with the label; null when there is none.
    static TreeViewItem* child(const FX::FXTreeItem* parent, const char* label);
    // The labels of the item's children, in tree order.
    static std::vector<std::string> childLabels(const FX::FXTreeItem* parent);
    // The item's menu: the texts of its entries (then dismissed), or the
    // entry chosen, with the steps for the dialogs it opens. Answers what
    // the item's right click answered.
    std::vector<std::string> menuEntries(TreeViewItem* item);
    long choose(TreeViewItem* item, const char* entry, const std::vector<ModalDriver::Step>& then = {});
    // The item shown as a click on its label shows it: content put off
    // until then is built.
    template <class Item>
    static Item* shown(Item* item)
    {
        item->onLeftClick(0, 0);
        return item;
    }
    // The panel the switcher shows.
    FX::FXWindow* shownPanel() const;

    // The records file as the window's save writes it at each save request,
    // listed by an independent reader (fixtures/tree/records_lines.py).
    std::vector<std::string> recordsFileLines() const;
    // Daily records of a stand-in for the capital records' own refresh: the
    // record of Date() gets the cash of every cash event up to it and the
    // number of every code held (split adjustments aside) at prices[code].
    void installSimpleCapitalRecords();
    // "Main", holding ABC in one purchase (1/3) and DEF in two (1/2, 1/4),
    // both at 3.00 in the stand-in daily records and in the sale form.
    XMLSharePortfolio* addMainWithTwoHoldings();
    std::map<std::string, double> prices;
    int capitalRefreshes = 0;
    // One day of a portfolio's daily records: its cash, and shares as
    // {code, number, price}; the cash injected when not 0.
    struct Holding
    {
        const char16_t* code;
        double number;
        double price;
    };
    void dayRecord(const String& portfolio, const Date& date, double cash, const std::vector<Holding>& shares,
                   double injected = 0);

    static std::string text(const FX::FXLabel* label);
    // The texts of every label under the window, depth first (buttons left out).
    static std::vector<std::string> labelTexts(FX::FXWindow* root);
    // The daily capital records file of a portfolio of that name.
    static std::string capitalRecordsFile(const String& name);
    static bool exists(const std::string& path);

    FixtureWebServer server;
    FixtureQuoteSite site{server};
    XMLPortfolios records;
    PortfolioUsers users;
    InvestmentTree* tree = nullptr;
    FX::FXSwitcher* switcher = nullptr;
    CapitalRecordsRefresh::Work previousRefresh;

private:
    MainMutex::Lock m_lock{mainMutex()};
    static void emptyDataFolder();
    void startPriceService();
    static void endPriceService();
};

} // namespace Korvel::Test
