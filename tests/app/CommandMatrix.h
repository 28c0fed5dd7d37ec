#pragma once

// The command matrix's states, the kinds of tree item shown, the commands
// offered and the window started over for each case, shared by the matrix
// that runs each command as the mouse reaches it and the one that reaches it
// by keys.
#include "StartupHome.h"
#include "TreeTexts.h"

#include "app/DateTextField.h"
#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/Settings.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/CarryingOutDialogs.h"
#include "support/FixtureQuoteSite.h"
#include "support/FixtureWebServer.h"
#include "support/GuiApplication.h"
#include "support/HeaderClick.h"
#include "support/MenuEntries.h"
#include "support/ModalDriver.h"
#include "support/RecordingMessageBoxes.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"
#include "support/TimerAnsweredBoxes.h"
#include "gui/table/Table.h"
#include "internet/prices/KorvelInternet.h"
#include "tables/SharesHeldTable.h"
#include "tree/InvestmentTreeItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace Korvel::Test::Matrix {

const char* const mainPortfolio = "Main";
// The code the dialogs pick and whose holding item is shown, and the other
// one held; the quote site quotes both at their closes of the day, so that no
// jump of a price suggests a split.
const char* const targetCode = "ALP.AX";
const char* const otherCode = "BET.AX";
const char* const watchlist = "Tech";
const char* const totalLabel = "Total Investment Capital";

// The window's commands left out of the matrix, each for its reason.
const std::set<FX::FXSelector> leftOut = {
    KorvelWindow::ID_SHUTDOWN,          // Exit ends the program
    KorvelWindow::ID_FAQ,               // opens the help pages in the browser
    KorvelWindow::ID_FEEDBACK,          // opens the feedback page in the browser
    KorvelWindow::ID_CHECK_UPDATES,     // asks the maker's update server on the internet
    KorvelWindow::ID_REPORT_LAST_MONTH, // each report opens its page in the browser
    KorvelWindow::ID_REPORT_LAST_FQ,
    KorvelWindow::ID_REPORT_LAST_CQ,
    KorvelWindow::ID_REPORT_LAST_FY,
    KorvelWindow::ID_REPORT_LAST_CY,
    KorvelWindow::ID_REPORT_CUSTOM,
    KorvelWindow::ID_FORWARD_AT_TODAY, // the greyed forward buttons: nothing lies after today
};

inline Date daysAgo(long days)
{
    return Date(Date::systemToday().julianDay() - days);
}

// ---------------------------------------------------------------- the states

// What the records hold beside the one thing a state makes single: Main holds
// two parcels each of ALP.AX and BET.AX, has two sales, two dividends and two
// cash entries; Other has a deposit; the watchlist Tech watches BET.AX and
// ALP.AX.
struct Contents
{
    int targetParcels = 2;
    int otherParcels = 2;
    int sales = 2;
    int dividends = 2;
    int cashEntries = 2;
    bool other = true;
    std::vector<const char*> watched = {otherCode, targetCode};
};

struct State
{
    const char* name;
    Contents contents;
    // Days back from today to the view date the state's window is set to; 0
    // for none.
    long viewDateDaysAgo = 0;
    // Whether the holdings table on the view date lists a holding sold out since.
    bool soldOutOnViewDate = false;
};

// Between the purchases of the parcels (40 and 39 days ago) and the sales
// (20 and 19 days ago).
const long viewDateDaysAgo = 25;

// The contents with one thing made single.
template <typename Change>
inline Contents single(Change change)
{
    Contents c;
    change(c);
    return c;
}

const State states[] = {
    {"LastParcel", single([](Contents& c) { c.targetParcels = 1; })},
    {"LastHolding", single([](Contents& c) { c.targetParcels = 1; c.otherParcels = 0; })},
    {"OnlySale", single([](Contents& c) { c.sales = 1; })},
    {"OnlyDividend", single([](Contents& c) { c.dividends = 1; })},
    {"OnlyCash", single([](Contents& c) { c.cashEntries = 1; })},
    {"OnlyPortfolio", single([](Contents& c) { c.other = false; })},
    {"LastWatchedCode", single([](Contents& c) { c.watched = {otherCode}; })},
    {"LastParcelOnAViewDate", single([](Contents& c) { c.targetParcels = 1; }), viewDateDaysAgo},
    {"LastHoldingOnAViewDate", single([](Contents& c) { c.targetParcels = 1; c.otherParcels = 0; }),
     viewDateDaysAgo, true},
};

// Records with every part of the command matrix's states at once: two
// parcels of each code, two sales, two dividends, two cash entries, a second
// portfolio and two watched codes.
const State fullRecords{"FullRecords", Contents{}};

inline void PrintTo(const State& state, std::ostream* out)
{
    *out << state.name;
}

inline std::string recordsOf(const Contents& c)
{
    XMLPortfolios records;
    XMLSharePortfolio* main = addPortfolio(records, String(mainPortfolio));
    for (int i = 0; i < c.cashEntries; ++i)
        addCash(main, daysAgo(60 - i), 10000, CashEventType::Deposit, String(u"DEPOSIT opening"));
    for (int i = 0; i < c.targetParcels; ++i) addParcel(main, String(targetCode), daysAgo(40 - i), 100, 2.0, 50);
    for (int i = 0; i < c.otherParcels; ++i) addParcel(main, String(otherCode), daysAgo(40 - i), 1000, 0.4, 50);
    for (int i = 0; i < c.sales; ++i)
        addSale(main, String(otherCode), daysAgo(50), daysAgo(20 - i), 100, 0.3, 0.45);
    for (int i = 0; i < c.dividends; ++i) addDividend(main, String(targetCode), daysAgo(10 - i), 100, 0.1, 100);
    if (c.other) addCash(addPortfolio(records, String(u"Other")), daysAgo(60), 500, CashEventType::Deposit,
                         String(u"DEPOSIT other"));
    return encoded(records);
}

inline void writeWatchlists(const Contents& c)
{
    Settings settings = Settings::application();
    for (const String& name : settings.watchlistNames()) settings.removeSection(Settings::watchlistSection(name));
    settings.write(Settings::watchlistExists(String(watchlist)), 1);
    for (const char* code : c.watched) settings.write(Settings::watchlistCode(String(watchlist), String(code)), 1);
}

// ---------------------------------------------------------------- the items

enum class TreeSide { Portfolios, Watchlists };

struct ItemKind
{
    const char* name;
    TreeSide side;
    std::vector<std::string> path;
    // Run on a view date too: the items whose figures and rows a view date
    // changes (a view date shows the holdings in the folder's table alone,
    // with no item for each).
    bool onViewDate = false;
};

const ItemKind itemKinds[] = {
    {"TotalCapital", TreeSide::Portfolios, {totalLabel}, true},
    {"Portfolio", TreeSide::Portfolios, {totalLabel, mainPortfolio}, true},
    {"SharesHeld", TreeSide::Portfolios, {totalLabel, mainPortfolio, "Shares Held"}, true},
    {"Holding", TreeSide::Portfolios, {totalLabel, mainPortfolio, "Shares Held", std::string(targetCode) + " Purchases"}},
    {"SharesSold", TreeSide::Portfolios, {totalLabel, mainPortfolio, "Shares Sold"}},
    {"Dividends", TreeSide::Portfolios, {totalLabel, mainPortfolio, "Dividends Received"}},
    {"CashReserve", TreeSide::Portfolios, {totalLabel, mainPortfolio, "Cash Reserve"}},
    {"HeldSharesWatch", TreeSide::Watchlists, {std::string("Watchlist for ") + mainPortfolio}},
    {"Watchlist", TreeSide::Watchlists, {std::string("Watchlist ") + watchlist}},
};

inline std::string joined(const std::vector<std::string>& labels)
{
    std::string path;
    for (const std::string& label : labels) path += (path.empty() ? "" : "/") + label;
    return path;
}

inline std::set<std::string> pathsOf(const FX::FXTreeList* tree)
{
    std::set<std::string> paths;
    std::vector<const FX::FXTreeItem*> open{tree->getFirstItem()};
    while (!open.empty()) {
        const FX::FXTreeItem* item = open.back();
        open.pop_back();
        for (; item; item = item->getNext()) {
            paths.insert(treePathOf(item));
            open.push_back(item->getFirst());
        }
    }
    return paths;
}

inline FX::FXTreeItem* find(const FX::FXTreeList* tree, const std::string& path)
{
    std::vector<FX::FXTreeItem*> open{tree->getFirstItem()};
    while (!open.empty()) {
        FX::FXTreeItem* item = open.back();
        open.pop_back();
        for (; item; item = item->getNext()) {
            if (treePathOf(item) == path) return item;
            open.push_back(item->getFirst());
        }
    }
    return nullptr;
}

// The first table on the panel.
inline Table* tableIn(FX::FXWindow* parent)
{
    for (FX::FXWindow* child = parent ? parent->getFirst() : nullptr; child; child = child->getNext()) {
        if (auto* table = dynamic_cast<Table*>(child)) return table;
        if (Table* inside = tableIn(child)) return inside;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the commands

// A row of a table whose menu is run, by what kind of row it is.
struct RowKind
{
    // "first row", "last row", "sold-out holding", or several of them
    // joined where one row is more than one kind.
    std::string name;
    // Its display position, as the header counts rows.
    int position;
};

// The kinds of row the table shows: its first and its last row, and in a
// holdings table the first holding the records no longer hold (shown on a
// view date before its sale).
inline std::vector<RowKind> rowKinds(const Table& table, const XMLHeldShares& heldNow)
{
    std::vector<RowKind> kinds;
    const auto add = [&](const char* name, int position) {
        for (RowKind& kind : kinds)
            if (kind.position == position) return void(kind.name += std::string(", ") + name);
        kinds.push_back({name, position});
    };
    int count = 0;
    while (table.getRowAt(count)) ++count;
    if (count == 0) return kinds;
    add("first row", 0);
    add("last row", count - 1);
    if (!dynamic_cast<const SharesHeldTable*>(&table)) return kinds;
    for (int position = 0; position < count; ++position) {
        bool held = false;
        for (unsigned i = 0; i < heldNow.heldShareCount(); ++i)
            held = held || heldNow.heldShare(i)->code()->value() == table.getRowAt(position)->key;
        if (!held) {
            add("sold-out holding", position);
            break;
        }
    }
    return kinds;
}

// ---------------------------------------------------------------- the commands

enum class Origin { WindowMenu, ToolBar, ItemMenu, RowMenu };

struct Command
{
    Origin origin;
    std::string text;
    // The window's message, for the menus and the tool bars.
    FX::FXSelector id = 0;
    // The kind of row, for the row menu.
    std::string row;
};

inline std::string describe(const Command& command)
{
    static const char* const origins[] = {"window menu", "tool bar", "item menu", "row menu"};
    const std::string origin = origins[int(command.origin)];
    return (command.row.empty() ? origin : origin + " of the " + command.row) + " \"" + command.text + "\"";
}

// Every tool bar in the window, in the order of its widgets.
inline void collectToolBars(FX::FXWindow* parent, std::vector<FX::FXWindow*>& bars)
{
    for (FX::FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
        if (dynamic_cast<FX::FXToolBar*>(child)) bars.push_back(child);
        else collectToolBars(child, bars);
    }
}

// The window over the test's records, counting the ends of the price
// updater's cycles (on the updater's thread). One window serves every case
// of a test, started over between them: the price updater's first pass comes
// seconds after a price service starts, a wait each case would repeat.
class MatrixWindow : public StartupWindow
{
public:
    explicit MatrixWindow(FX::FXApp* app) : StartupWindow(app) { ownPortfolioItems = true; }

    void pricesUpdated() override
    {
        StartupWindow::pricesUpdated();
        ++pricePasses;
    }
    // The wizard of the menu runs for real.
    long onWizard(FX::FXObject* sender, FX::FXSelector sel, void* data) override
    {
        return KorvelWindow::onWizard(sender, sel, data);
    }

    // The first half of starting over: today's view, both trees and the
    // records gone, with their daily records, so that what the files hold
    // then is read afresh.
    void closeRecords()
    {
        if (!shown()) show();
        MainMutex::Lock lock(mutex());
        m_dateField->setToday();
        m_portfolioTree->clearItems();
        m_watchlistTree->clearItems();
        m_watchlistRoot.reset();
        m_portfolioSource.reset();
        m_portfolioUsers.clear();
        m_portfolios.reset();
    }
    // The second half, as a start-up does: the records read, both trees made
    // and their first items shown, the portfolio tab on top.
    void openRecords()
    {
        MainMutex::Lock lock(mutex());
        loadPortfolios();
        KorvelWindow::buildTreeItems(nullptr);
        m_portfolioTree->showFirstItem();
        m_watchlistTree->showFirstItem();
        m_tabBook->setCurrent(0, false);
    }
    // As the view-date field sets it.
    void setViewDate(const Date& day)
    {
        MainMutex::Lock lock(mutex());
        m_dateField->setViewDate(day);
    }

    std::atomic<int> pricePasses{0};
};

// The window, the quote site and the cases of a matrix; the state comes from
// the matrix's own parameter.
class MatrixFixture : public ::testing::Test
{
protected:
    virtual const State& state() const = 0;

    void SetUp() override
    {
        app = application();
        for (const char* code : {targetCode, otherCode})
            site.addQuote({code, std::string(code) + " Limited", "ASX",
                           String::fromDouble(FixtureQuoteSite::closeOn(code, Date::systemToday()), 2).toUTF8()});
        writeFile(importFile(), recordsText({"Imported"}));
    }
    void TearDown() override { closeWindow(); }

    const ItemKind& kind() const { return *shownKind; }
    std::string importFile() const { return folder.file("Imported.xml"); }
    std::string exportFile() const { return folder.file("Exported.xml"); }

    // What a user who carries a command out gives its dialogs: the main
    // portfolio, the target code, a purchase at the code's close of
    // yesterday, the test's export and import files; confirmed by Return
    // instead of OK where byKeys.
    CarryingOutDialogs::Answers answers(bool byKeys = false) const
    {
        const auto yesterdaysClose = [](const std::string& code) {
            return String::fromDouble(FixtureQuoteSite::closeOn(code, daysAgo(1)), 4).toUTF8();
        };
        return {mainPortfolio, targetCode, exportFile(), importFile(), yesterdaysClose, byKeys};
    }

    // The state's records, with the daily records the first start made of
    // them once saved, in a Data folder of their own, and its watchlists.
    void writeState()
    {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(dataFolder())) fs::remove_all(entry.path());
        if (fs::exists(savedData())) fs::copy(savedData(), dataFolder(), fs::copy_options::recursive);
        else writeFile(recordsPath(), recordsOf(state().contents));
        writeWatchlists(state().contents);
    }
    std::string savedData() const { return folder.file("Data"); }
    void saveData()
    {
        ASSERT_TRUE(window->savePortfolios());
        std::filesystem::copy(dataFolder(), savedData(), std::filesystem::copy_options::recursive);
    }
    void openWindow()
    {
        prepareStartupHome(app, site);
        writeState();
        window = new MatrixWindow(app);
        window->create();
        window->show();
        processPendingEvents();
    }
    // The window over the state's files, whose first save makes the daily
    // records every case starts from.
    void start()
    {
        try {
            openWindow();
            saveData();
        } catch (const Exception& e) {
            FAIL() << "the start threw " << e.describe().toUTF8();
        }
    }
    void closeWindow()
    {
        delete window;
        window = nullptr;
        processPendingEvents();
        Date::resetViewDate();
    }

    InvestmentTree* treeOf(TreeSide side) const
    {
        return side == TreeSide::Portfolios ? window->m_portfolioTree : window->m_watchlistTree;
    }
    InvestmentTreeItem* shownItem() const
    {
        return dynamic_cast<InvestmentTreeItem*>(find(treeOf(kind().side), joined(kind().path)));
    }

    // Shows the item of the test's kind as a click does; null when the state has none.
    InvestmentTreeItem* showItem()
    {
        window->m_tabBook->setCurrent(kind().side == TreeSide::Portfolios ? 0 : 1, true);
        InvestmentTreeItem* item = shownItem();
        if (!item) return nullptr;
        treeOf(kind().side)->makeItemVisible(item);
        {
            // As the tree's click handler holds it: the view reads the price cache.
            MainMutex::Lock lock(mainMutex());
            item->select();
        }
        processPendingEvents();
        return item;
    }

    // Every command the window offers now, each once, and those of the shown
    // item's menu and its table's row menu.
    std::vector<Command> commandsOffered(InvestmentTreeItem* item)
    {
        std::vector<Command> commands;
        std::set<FX::FXSelector> seen;
        const auto offer = [&](Origin origin, const std::string& text, FX::FXObject* target, FX::FXSelector id) {
            if (target != window || leftOut.count(id) || !seen.insert(id).second) return;
            commands.push_back({origin, text, id, std::string()});
        };
        for (FX::FXWindow* title = window->menuBar->getFirst(); title; title = title->getNext()) {
            auto* menuTitle = dynamic_cast<FX::FXMenuTitle*>(title);
            if (!menuTitle || !menuTitle->getMenu()) continue;
            for (FX::FXWindow* child = menuTitle->getMenu()->getFirst(); child; child = child->getNext())
                if (auto* entry = dynamic_cast<FX::FXMenuCommand*>(child))
                    offer(Origin::WindowMenu, entry->getText().text(), entry->getTarget(), entry->getSelector());
        }
        for (FX::FXWindow* bar : toolBars())
            for (FX::FXWindow* child = bar->getFirst(); child; child = child->getNext())
                if (auto* button = dynamic_cast<FX::FXButton*>(child))
                    offer(Origin::ToolBar, button->getTipText().text(), button->getTarget(), button->getSelector());
        for (const std::string& entry : popupEntries(app, [&] { item->onRightClick(200, 200); }))
            commands.push_back({Origin::ItemMenu, entry, 0, std::string()});
        if (Table* table = tableIn(item->panel()))
            for (const RowKind& row : rowKinds(*table, heldNow()))
                for (const std::string& entry :
                     popupEntries(app, [&] { rightClickHeaderItem(table->getRowHeader(), row.position); }))
                    commands.push_back({Origin::RowMenu, entry, 0, row.name});
        return commands;
    }

    std::vector<FX::FXWindow*> toolBars() const
    {
        std::vector<FX::FXWindow*> bars;
        collectToolBars(window, bars);
        return bars;
    }

    // What the records of the main portfolio hold now.
    const XMLHeldShares& heldNow() const
    {
        return *window->m_portfolioUsers.at(String(mainPortfolio))->portfolio()->heldShares();
    }

    FX::FXWindow* widgetOf(const Command& command) const
    {
        if (command.origin == Origin::ToolBar)
            for (FX::FXWindow* bar : toolBars())
                for (FX::FXWindow* child = bar->getFirst(); child; child = child->getNext())
                    if (child->getSelector() == command.id) return child;
        for (FX::FXWindow* title = window->menuBar->getFirst(); title; title = title->getNext())
            if (auto* menuTitle = dynamic_cast<FX::FXMenuTitle*>(title); menuTitle && menuTitle->getMenu())
                for (FX::FXWindow* child = menuTitle->getMenu()->getFirst(); child; child = child->getNext())
                    if (dynamic_cast<FX::FXMenuCommand*>(child) && child->getSelector() == command.id) return child;
        return nullptr;
    }

    // The display position of the row whose kind the row menu's command names; -1 where none is shown.
    int rowPosition(const Table& table, const Command& command) const
    {
        for (const RowKind& row : rowKinds(table, heldNow()))
            if (row.name == command.row) return row.position;
        return -1;
    }

    // The command from where the user meets it, in a window that shows the item.
    void run(const Command& command, InvestmentTreeItem* item)
    {
        switch (command.origin) {
        case Origin::WindowMenu:
        case Origin::ToolBar: {
            FX::FXWindow* widget = widgetOf(command);
            ASSERT_NE(widget, nullptr);
            widget->getTarget()->handle(widget, FXSEL(FX::SEL_COMMAND, widget->getSelector()), nullptr);
            return;
        }
        case Origin::ItemMenu: {
            ModalDriver driver(app);
            driver.thenPopup([&](FX::FXPopup& menu) { ModalDriver::choose(menu, command.text.c_str()); });
            item->onRightClick(200, 200);
            return;
        }
        case Origin::RowMenu: {
            Table* table = tableIn(item->panel());
            ASSERT_NE(table, nullptr);
            const int position = rowPosition(*table, command);
            ASSERT_GE(position, 0) << "the table shows no " << command.row;
            ModalDriver driver(app);
            driver.thenPopup([&](FX::FXPopup& menu) { ModalDriver::choose(menu, command.text.c_str()); });
            rightClickHeaderItem(table->getRowHeader(), position);
            return;
        }
        }
    }

    // ------------------------------------------------------------ the checks

    static void expectNoFailureBox(const std::vector<std::string>& lines, const char* when)
    {
        for (const std::string& line : lines)
            EXPECT_TRUE(line.rfind("error: ", 0) != 0 && line.find(" failed") == std::string::npos)
                << when << ": " << line;
    }

    // The tree highlights exactly its current item, whose panel is the one shown.
    void expectHighlightAgrees(TreeSide side)
    {
        InvestmentTree* tree = treeOf(side);
        auto* current = dynamic_cast<InvestmentTreeItem*>(tree->getCurrentItem());
        if (!current) return;
        std::vector<std::string> highlighted;
        for (FX::FXTreeItem* item = tree->getFirstItem(); item; item = item->getBelow())
            if (item->isSelected()) highlighted.push_back(treePathOf(item));
        EXPECT_EQ(highlighted, std::vector<std::string>{treePathOf(current)});
        FX::FXSwitcher* panels = tree->panelParent();
        FX::FXWindow* shown = panels->childAtIndex(panels->getCurrent());
        std::string owner = "no item's";
        for (FX::FXTreeItem* item = tree->getFirstItem(); item; item = item->getBelow())
            if (static_cast<InvestmentTreeItem*>(item)->madePanel() == shown) owner = treePathOf(item);
        EXPECT_EQ(shown, current->madePanel()) << treePathOf(current) << " is highlighted, the panel of " << owner
                                           << " is shown";
    }

    // The portfolio tree as the records give it: each portfolio with its
    // parts and one item per held code; the watchlist tree with the held
    // shares of each portfolio that holds some, then each watchlist.
    std::set<std::string> portfolioPathsOfRecords() const
    {
        std::set<std::string> paths{totalLabel};
        for (SharePortfolioUser* user : window->portfoliosInTreeOrder()) {
            const std::string portfolio = std::string(totalLabel) + "/" + user->portfolio()->name()->value().toUTF8();
            for (const char* part : {"", "/Shares Held", "/Shares Sold", "/Dividends Received", "/Cash Reserve"})
                paths.insert(portfolio + part);
            // A view date shows the holdings in the table alone.
            if (Date::isViewDateSet()) continue;
            const XMLHeldShares& held = *user->portfolio()->heldShares();
            for (unsigned i = 0; i < held.heldShareCount(); ++i)
                paths.insert(portfolio + "/Shares Held/" + held.heldShare(i)->code()->value().toUTF8() + " Purchases");
        }
        return paths;
    }

    static void expectSamePaths(const std::set<std::string>& shown, const std::set<std::string>& recorded,
                                const char* tree)
    {
        for (const std::string& path : shown)
            EXPECT_TRUE(recorded.count(path)) << "the " << tree << " shows " << path << ", which the records lack";
        for (const std::string& path : recorded)
            EXPECT_TRUE(shown.count(path)) << "the " << tree << " lacks " << path << " of the records";
    }

    void expectTreesMatchRecords()
    {
        expectSamePaths(pathsOf(window->m_portfolioTree), portfolioPathsOfRecords(), "portfolio tree");
        // The watchlists learn of changed portfolios when their tab is shown.
        const FX::FXint tab = window->m_tabBook->getCurrent();
        window->m_tabBook->setCurrent(1, true);
        std::set<std::string> watchlists;
        for (SharePortfolioUser* user : window->portfoliosInTreeOrder())
            watchlists.insert("Watchlist for " + user->portfolio()->name()->value().toUTF8());
        for (const String& name : Settings::application().watchlistNames())
            watchlists.insert("Watchlist " + name.toUTF8());
        expectSamePaths(pathsOf(window->m_watchlistTree), watchlists, "watchlist tree");
        window->m_tabBook->setCurrent(tab, true);
    }

    // A shown item that went leaves its nearest surviving ancestor shown, or
    // the item the command made.
    void expectShownSurvivorOrNew(const std::string& shownPath, const std::set<std::string>& before)
    {
        InvestmentTree* tree = treeOf(kind().side);
        if (find(tree, shownPath)) return;
        const std::string current = treePathOf(tree->getCurrentItem());
        std::string ancestor = shownPath;
        while (!ancestor.empty() && !find(tree, ancestor)) {
            const size_t slash = ancestor.rfind('/');
            ancestor = slash == std::string::npos ? std::string() : ancestor.substr(0, slash);
        }
        // A top-level item leaves whichever item the tree shows first.
        EXPECT_TRUE(current == ancestor || ancestor.empty() || !before.count(current))
            << shownPath << " went; shown now: \"" << current << "\", nearest ancestor: \"" << ancestor << "\"";
    }

    void expectSound(const std::vector<std::string>& lines, const char* when)
    {
        expectNoFailureBox(lines, when);
        expectHighlightAgrees(TreeSide::Portfolios);
        expectHighlightAgrees(TreeSide::Watchlists);
        expectTreesMatchRecords();
    }

    // A pass of the price updater over the quote site, its news handed to the views.
    void pricePass()
    {
        const int before = window->pricePasses;
        window->onRefreshPrices(nullptr, 0, nullptr);
        EXPECT_TRUE(processEventsUntil([&] { return window->pricePasses > before; }, 20000))
            << "no price pass ended";
        processPendingEvents();
    }

    // The window as a start-up over the state's files leaves it, online and
    // set to the state's view date, showing the item.
    InvestmentTreeItem* startOver()
    {
        TimerAnsweredBoxes boxes(app);
        window->closeRecords();
        writeState();
        window->openRecords();
        if (state().viewDateDaysAgo) window->setViewDate(daysAgo(state().viewDateDaysAgo));
        processPendingEvents();
        expectNoFailureBox(boxes.lines(), "the start");
        EXPECT_TRUE(KorvelInternet::Instance()->isOnline()) << "the case starts offline";
        return showItem();
    }

    void runCase(const Command& command)
    {
        SCOPED_TRACE(describe(command));
        CarryingOutDialogs dialogs(app, answers());
        InvestmentTreeItem* item = startOver();
        ASSERT_NE(item, nullptr);
        const std::string shownPath = treePathOf(item);
        const std::set<std::string> before = pathsOf(treeOf(kind().side));
        {
            TimerAnsweredBoxes boxes(app);
            boxes.answerEveryQuestion(true);
            run(command, item);
            processPendingEvents();
            expectSound(boxes.lines(), "the command");
            expectShownSurvivorOrNew(shownPath, before);
        }
        // The Online/Offline button pressed again brings the prices back.
        if (command.id == KorvelWindow::ID_STATUS) {
            TimerAnsweredBoxes boxes(app);
            EXPECT_FALSE(KorvelInternet::Instance()->isOnline());
            run(command, nullptr);
            processPendingEvents();
            expectSound(boxes.lines(), "the second press");
            EXPECT_TRUE(KorvelInternet::Instance()->isOnline());
        }
        {
            TimerAnsweredBoxes boxes(app);
            pricePass();
            expectSound(boxes.lines(), "the price pass after it");
            window->onBackViewDate(nullptr, 0, nullptr);
            processPendingEvents();
            expectSound(boxes.lines(), "the view-date change after it");
        }
    }

    FX::FXApp* app = nullptr;
    MatrixWindow* window = nullptr;
    const ItemKind* shownKind = &itemKinds[0];
    // Boxes outside a case's own are recorded, never left waiting for a user.
    RecordingMessageBoxes quietBoxes;
    FixtureWebServer server;
    FixtureQuoteSite site{server};
    TemporaryFolder folder;
};

// The matrix over every state, a test each.
class CommandMatrix : public MatrixFixture, public ::testing::WithParamInterface<State>
{
protected:
    const State& state() const override { return GetParam(); }
};
} // namespace Korvel::Test::Matrix
