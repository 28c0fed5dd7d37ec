// The watchlist tree: the held-shares watchlists of the portfolios before the
// user's own, each user watchlist kept in its settings section; making,
// filling and removing watchlists; the rebuild after the portfolios changed.
#include "dialogs/DialogServices.h"
#include "gui/GetStringDialog.h"
#include "foundation/Constants.h"
#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/GuiApplication.h"
#include "support/ModalDriver.h"
#include "support/TestEnvironment.h"
#include "support/TestMainWindow.h"
#include "support/TestPriceService.h"
#include "support/HeaderClick.h"
#include "support/MenuEntries.h"
#include "support/TimerAnsweredBoxes.h"
#include "support/XInput.h"
#include "tables/WatchlistTable.h"
#include "tree/InvestmentTree.h"
#include "tree/watchlist/WatchHeldSharesTreeItem.h"
#include "tree/watchlist/WatchlistRootTreeItem.h"
#include "tree/watchlist/WatchlistTreeItem.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

// The portfolio tree as the watchlist tree sees it.
class FakePortfolios : public WatchlistRootTreeItem::PortfolioSource
{
public:
    std::vector<SharePortfolioUser*> portfolios() const override
    {
        // Runs before the list is returned, so a test can show a message box, and with it an event
        // loop, in the middle of the tree's reading.
        if (onRead) onRead();
        return users;
    }
    // Answers true once for each change and clears the mark in the same step. A second refresh
    // therefore finds nothing to rebuild.
    bool testAndClearChanged() override { return std::exchange(changed, false); }

    // Not owned: the pointers lead to users held elsewhere, which must outlive the tree's use of
    // them.
    std::vector<SharePortfolioUser*> users;
    // Run whenever the tree reads the portfolios.
    std::function<void()> onRead;
    bool changed = false;
};

// Turns the strings into UTF-8, so they compare directly with literals and read well in failure
// messages.
std::vector<std::string> texts(const std::vector<String>& strings)
{
    std::vector<std::string> result;
    for (const String& text : strings) result.push_back(text.toUTF8());
    return result;
}

// Splits at white space, and an empty text gives an empty list, not one empty word. That is how a
// portfolio without holdings is compared.
std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream stream(text);
    for (std::string word; stream >> word;) words.push_back(word);
    return words;
}

// The keys of the table's rows as shown, top to bottom.
std::vector<std::string> rowHeaderTexts(const FX::FXTable& table)
{
    std::vector<std::string> keys;
    for (int row = 0; row < table.getNumRows(); ++row) keys.push_back(table.getRowText(row).text());
    return keys;
}

// Types into the dialog's field and presses OK.
ModalDriver::Step enter(const char* text)
{
    // Only the pointer is kept until the dialog opens, so the text has to live that long, as
    // literals do.
    return [text](FX::FXTopWindow& modal) {
        auto& dialog = dynamic_cast<GetStringDialog&>(modal);
        // The true asks the field to notify, so the dialog hears of the text as it would of
        // typing.
        dialog.textField->setText(text, true);
        ModalDriver::press(modal, "OK");
    };
}

// Leaves any dialog by its Cancel button, for the paths where nothing may be changed.
ModalDriver::Step cancel()
{
    return [](FX::FXTopWindow& modal) { ModalDriver::press(modal, "Cancel"); };
}

// The settings outlast a single test, so this runs before and after each one. It removes the
// watchlists' own sections only; a test that writes other settings clears them itself.
void removeEveryWatchlist()
{
    Settings settings = Settings::application();
    for (const String& name : settings.watchlistNames()) settings.removeSection(Settings::watchlistSection(name));
}

} // namespace

// Each test starts on Wednesday 14 June 2006 (a view date) with no user
// watchlists, an offline price service with an empty cache, a watchlist tree
// beside its switcher, and two portfolios, "Main" holding ABC and "Second"
// holding nothing.
class WatchlistTreeTest : public GuiTest
{
protected:
    // Held throughout, as by the handlers that show, change and read the
    // tables; given up only where the test waits for another thread.
    MainMutex::Lock heldAsAHandler{mainMutex()};

    void SetUp() override
    {
        GuiTest::SetUp();
        Date::setViewDate(Date(2006, 6, 14));
        removeEveryWatchlist();
        auto* frame = new FX::FXHorizontalFrame(window->contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        tree = new InvestmentTree(frame, FXRGB(200, 220, 180), FXRGB(0, 0, 0));
        switcher = new FX::FXSwitcher(frame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
        tree->setPanelParent(switcher);
        frame->create();
        // The price service has to stand before the items are built, because they register their
        // codes with its updater from the start.
        prices = std::make_unique<TestPriceService>();
        // Kept to be put back in the teardown, since a test may install its own stock search.
        previousServices = DialogServices::installed();
        addPortfolio("Main");
        // Bought before the view date, so ABC counts as held on the day shown.
        buy(0, "ABC", Date(2006, 1, 2));
        addPortfolio("Second");
    }
    void TearDown() override
    {
        // The items go first, while the price service and the portfolio users they work with are
        // still there. Then the service and the users can follow.
        root.reset();
        tree->clearItems();
        prices.reset();
        users.clear();
        // Also drops a search function installed by a test, which refers to local variables of
        // that test.
        DialogServices::installed() = previousServices;
        removeEveryWatchlist();
        Date::resetViewDate();
        GuiTest::TearDown();
    }

    // Three places are filled in step: the record, the user object that wraps it, and the plain
    // pointer handed to the tree. The user is held by a unique_ptr, so its address stays the same
    // when the vector grows.
    void addPortfolio(const char* name)
    {
        XMLSharePortfolio* portfolio = records.addPortfolio();
        portfolio->name()->setValue(String(name));
        users.push_back(std::make_unique<SharePortfolioUser>(portfolio));
        source.users.push_back(users.back().get());
    }
    // Takes the portfolio by its position in the records, 0 for "Main" and 1 for "Second". Each
    // call adds a new holding with one parcel, even for a code already held.
    void buy(unsigned portfolio, const char* code, const Date& bought)
    {
        XMLHeldShare* holding = records.portfolio(portfolio)->heldShares()->addHeldShare();
        holding->code()->setValue(String(code));
        XMLBuyEvent* parcel = holding->addBuyEvent();
        // The records keep text, so dates and amounts are written in their string form.
        parcel->buyDate()->setValue(bought.toString(0));
        parcel->numHeld()->setValue(String(u"10.00"));
        parcel->buyPrice()->setValue(String(u"1.0000"));
        parcel->brokerage()->setValue(String(u"0.00"));
    }
    // Writes settings only. An item reads them when it is built, so call this before build() or
    // the tree will not show the list.
    void makeWatchlist(const char* name, const std::vector<const char*>& codes)
    {
        Settings settings = Settings::application();
        // The mark keeps a watchlist without codes in existence: makeWatchlist("Tech", {}) still
        // gives a section.
        settings.write(Settings::watchlistExists(String(name)), 1);
        for (const char* code : codes) settings.write(Settings::watchlistCode(String(name), String(code)), 1);
    }
    // Not part of SetUp(), so a test can first write watchlists, change portfolios or take the
    // price service away.
    void build()
    {
        root = std::make_unique<WatchlistRootTreeItem>(tree, &source);
        processPendingEvents();
    }

    WatchlistTreeItem* item(const std::string& label) const
    {
        // Goes along the top level only, where the watchlists stand. Of two items with the same
        // label the first is returned, so the later one has to be reached through getLastItem().
        for (FX::FXTreeItem* it = tree->getFirstItem(); it; it = it->getNext())
            if (label == it->getText().text()) return static_cast<WatchlistTreeItem*>(it);
        ADD_FAILURE() << "no item " << label;
        return nullptr;
    }
    std::vector<std::string> labels() const
    {
        std::vector<std::string> result;
        for (FX::FXTreeItem* it = tree->getFirstItem(); it; it = it->getNext()) result.push_back(it->getText().text());
        return result;
    }
    // The codes the item lists, row by row, whether or not its table is made.
    std::vector<std::string> codesOf(const std::string& label) const { return texts(item(label)->codes()); }
    // The item's table, made by showing the item as a click does.
    WatchlistTable* shownTable(const std::string& label) const
    {
        // The click builds the table if this is the first showing. Use item(label)->table where a
        // test must not cause that.
        item(label)->onLeftClick(0, 0);
        return item(label)->table;
    }
    // Reads what is stored, whereas codesOf() asks the item, so comparing the two shows whether
    // they have drifted apart.
    std::vector<std::string> sectionCodes(const char* name) const
    {
        return texts(Settings::application().watchlistCodes(String(name)));
    }
    // Highlight, selection and visible page can come apart, so all three are compared. madePanel()
    // is used because it does not make a panel just by being asked.
    bool shows(const WatchlistTreeItem* shown) const
    {
        return tree->getCurrentItem() == shown && shown->isSelected() &&
               switcher->childAtIndex(switcher->getCurrent()) == shown->madePanel();
    }
    std::vector<std::string> shownBoxes() const
    {
        std::vector<std::string> lines;
        for (const auto& box : boxes.shown()) lines.push_back(box.text.toUTF8());
        return lines;
    }
    // The item's menu, its entries read ("-" a separator) and the menu dismissed.
    std::vector<std::string> menuOf(WatchlistTreeItem* watchlist)
    {
        std::vector<std::string> entries;
        // The driver has to be ready before the right click, which does not return until the menu
        // is closed.
        ModalDriver driver(app);
        driver.thenPopup([&](FX::FXPopup& menu) {
            for (FX::FXWindow* child = menu.getFirst(); child; child = child->getNext()) {
                if (auto* command = dynamic_cast<FX::FXMenuCommand*>(child)) entries.push_back(command->getText().text());
                else if (dynamic_cast<FX::FXSeparator*>(child)) entries.push_back("-");
            }
            // Ends the menu's own loop; without it the right click below would wait on.
            ModalDriver::dismiss(menu);
        });
        watchlist->onRightClick(10, 10);
        return entries;
    }

    InvestmentTree* tree = nullptr;
    FX::FXSwitcher* switcher = nullptr;
    XMLPortfolios records;
    // Owns the users; the source above the tree only holds pointers to them.
    std::vector<std::unique_ptr<SharePortfolioUser>> users;
    FakePortfolios source;
    // Owned here and not by the tree, so it has to be reset separately from clearItems().
    std::unique_ptr<WatchlistRootTreeItem> root;
    std::unique_ptr<TestPriceService> prices;
    DialogServices previousServices;
};

TEST_F(WatchlistTreeTest, HeldSharesComeFirstInPortfolioOrderThenTheUsersWatchlists)
{
    makeWatchlist("Tech", {"ABC", "DEF"});
    makeWatchlist("B\xC3\xB6rse \xE2\x82\xAC", {"SAP.DE"});
    // Two settings that belong to a stock and to a table. They lie next to the watchlists and must
    // not turn up as items.
    Settings::application().write(Settings::minValue(String(u"ABC")), 1.0);
    Settings::application().write(Settings::visibleColumn(String(u"Watchlist Tech"), String(u"Day %"), true), 0u);
    build();
    std::vector<std::string> expected{"Watchlist for Main", "Watchlist for Second"};
    // The stored order is asked for and not assumed: the test only demands that the tree follows
    // it.
    for (const String& name : Settings::application().watchlistNames()) expected.push_back("Watchlist " + name.toUTF8());
    EXPECT_EQ(labels(), expected);
    ASSERT_EQ(labels().size(), 4u) << "\"Watchlists\" and \"Visible Columns ...\" are no watchlists";
    EXPECT_EQ(codesOf("Watchlist for Main"), std::vector<std::string>{"ABC"});
    EXPECT_TRUE(codesOf("Watchlist for Second").empty());
    EXPECT_EQ(codesOf("Watchlist Tech"), sectionCodes("Tech"));
    EXPECT_EQ(codesOf("Watchlist B\xC3\xB6rse \xE2\x82\xAC"), std::vector<std::string>{"SAP.DE"});
    // Only a user's list may be edited, and its table carries that flag; a held-shares list
    // follows the portfolio.
    EXPECT_FALSE(shownTable("Watchlist for Main")->userList);
    EXPECT_TRUE(shownTable("Watchlist Tech")->userList);
    EXPECT_EQ(item("Watchlist Tech")->table->name, String(u"Watchlist Tech"));
    // The table sits in a frame of its own, so the panel is its grandparent.
    EXPECT_EQ(item("Watchlist Tech")->panel(), item("Watchlist Tech")->table->getParent()->getParent());
    EXPECT_TRUE(tree->allItemsOk());
}

// The held-shares watchlists of fixture records on several days, against the
// codes an independent script worked out.
TEST_F(WatchlistTreeTest, HeldSharesWatchlistsListTheCodesHeldOnTheDayShown)
{
    const std::string fixtures = std::string(KORVEL_TEST_FIXTURES) + "/watchlists/";
    XMLPortfolios fixture;
    fixture.decodeFile(String(fixtures + "held-codes.xml"));
    std::ifstream expected(fixtures + "held-codes.csv");
    int rows = 0;
    for (std::string line; std::getline(expected, line); ++rows) {
        // A line holds a view date, a portfolio name and the codes with spaces between them. With
        // "none,Main,ABC XYZ" the view date is reset and "Main" must list ABC and XYZ.
        std::istringstream fields(line);
        std::string view, name, codes;
        std::getline(fields, view, ',');
        std::getline(fields, name, ',');
        // Read without a separator, so it takes the rest of the line, and a portfolio that holds
        // nothing gives an empty text.
        std::getline(fields, codes);
        if (view == "none") Date::resetViewDate();
        else Date::setViewDate(Date(String(view), 0));
        for (unsigned i = 0; i < fixture.portfolioCount(); ++i) {
            const XMLSharePortfolio& portfolio = *fixture.portfolio(i);
            if (portfolio.name()->value() != String(name)) continue;
            EXPECT_EQ(texts(WatchHeldSharesTreeItem::heldCodes(portfolio)), split(codes)) << view << " " << name;
        }
    }
    // An unreadable list of expectations would give no lines and let the loop pass without a
    // single comparison.
    EXPECT_GT(rows, 0);

    // The tree on the view date shows the same, one item per portfolio.
    Date::setViewDate(Date(2006, 6, 14));
    // Replaces the two portfolios of the set-up by those of the fixture records before the tree is
    // built.
    source.users.clear();
    std::vector<std::unique_ptr<SharePortfolioUser>> fixtureUsers;
    for (unsigned i = 0; i < fixture.portfolioCount(); ++i) {
        fixtureUsers.push_back(std::make_unique<SharePortfolioUser>(fixture.portfolio(i)));
        source.users.push_back(fixtureUsers.back().get());
    }
    build();
    EXPECT_EQ(labels(), (std::vector<std::string>{"Watchlist for Main", "Watchlist for Empty",
                                                  "Watchlist for Index only", "Watchlist for Held index"}));
    // XYZ stands here twice: repeated codes are kept and not merged, and the order counts as well.
    EXPECT_EQ(codesOf("Watchlist for Main"),
              (std::vector<std::string>{"ABC", "NEW", "SPREAD", "XYZ", "XYZ", "EDGE", "TWICE", "^AORD"}));
    EXPECT_EQ(shownTable("Watchlist for Held index")->getNumRows(), 2);
    EXPECT_EQ(shownTable("Watchlist for Empty")->getNumRows(), 0);
    // The records and users of this test are local and end with it, before TearDown() runs, so the
    // items that use them have to go now.
    root.reset();
    tree->clearItems();
}

// A watchlist's table reads the price history of every code: it is made when
// the item is first shown, never while the tree is out of sight, though the
// codes are watched by the price updater from the item's making on.
TEST_F(WatchlistTreeTest, ATableIsMadeWhenItsItemIsFirstShownWhereTheTreeCanBeSeen)
{
    makeWatchlist("Tech", {"DEF"});
    bool seen = false;
    // Refers to the local variable, which the test flips later. The condition is therefore taken
    // off again at the end, before the variable is gone.
    tree->setSeenWhen([&seen] { return seen; });
    build();
    // Selecting out of sight moves the highlight and the panel but puts off the table, which the
    // loop below checks for each item.
    item("Watchlist for Main")->select();
    for (const char* label : {"Watchlist for Main", "Watchlist for Second", "Watchlist Tech"})
        EXPECT_EQ(item(label)->table, nullptr) << label << " out of sight";
    EXPECT_TRUE(shows(item("Watchlist for Main"))) << "the highlight and the panel stay together";
    EXPECT_EQ(texts(item("Watchlist for Main")->codes()), std::vector<std::string>{"ABC"});
    {
        // The fixture already holds this mutex on the same thread, so it has to allow nested
        // locking.
        MainMutex::Lock lock(mainMutex());
        for (const char16_t* code : {u"ABC", u"DEF"})
            EXPECT_TRUE(prices->service().updater.hasCode(String(code))) << "watched before the table is made";
    }

    seen = true;
    // Makes up for the table that was put off, but for the current item only. "Watchlist Tech"
    // still waits for its own first showing.
    tree->showCurrentPanel();
    ASSERT_NE(item("Watchlist for Main")->table, nullptr);
    EXPECT_EQ(item("Watchlist for Main")->table->getParent()->getParent(), item("Watchlist for Main")->madePanel());
    EXPECT_EQ(rowHeaderTexts(*item("Watchlist for Main")->table), std::vector<std::string>{"ABC"});
    EXPECT_EQ(item("Watchlist Tech")->table, nullptr) << "not shown yet";
    EXPECT_EQ(item("Watchlist Tech")->onLeftClick(0, 0), 1);
    ASSERT_NE(item("Watchlist Tech")->table, nullptr);
    EXPECT_EQ(rowHeaderTexts(*item("Watchlist Tech")->table), std::vector<std::string>{"DEF"});
    EXPECT_TRUE(tree->allItemsOk());
    EXPECT_TRUE(boxes.shown().empty());
    tree->setSeenWhen(nullptr);
}

TEST_F(WatchlistTreeTest, AHeldSharesWatchlistHasNoMenu)
{
    build();
    // The answer 0 says no menu was opened. No driver stands by here, so there would be nothing to
    // close one.
    EXPECT_EQ(item("Watchlist for Main")->onRightClick(10, 10), 0);
}

TEST_F(WatchlistTreeTest, AUserWatchlistsMenuAddsAStockOrRemovesTheWatchlist)
{
    makeWatchlist("Tech", {});
    build();
    EXPECT_EQ(menuOf(item("Watchlist Tech")),
              (std::vector<std::string>{"Add a stock to watch...", "-", "Remove Watchlist Tech..."}));
}

TEST_F(WatchlistTreeTest, ANewWatchlistGetsItsSectionAndItsItemSelectedAtTheEnd)
{
    build();
    ModalDriver driver(app);
    // The driver uses one step for each dialog, in this order: the first onNew() is cancelled, the
    // other two both enter "Tech".
    driver.then(cancel()).then(enter("Tech")).then(enter("Tech"));
    root->onNew(nullptr, 0, nullptr);
    // Still just the two portfolio lists.
    EXPECT_EQ(labels().size(), 2u) << "cancelled";
    root->onNew(nullptr, 0, nullptr);
    EXPECT_EQ(Settings::application().read(Settings::watchlistExists(String(u"Tech"))), 1);
    ASSERT_EQ(labels().back(), "Watchlist Tech");
    WatchlistTreeItem* made = item("Watchlist Tech");
    EXPECT_TRUE(shows(made));
    // The new item is selected, so its table exists at once, and it starts without codes.
    EXPECT_TRUE(made->table->codes.empty());

    // A second watchlist of the same name is the same section: two items
    // until the next rebuild shows it once.
    Settings::application().write(Settings::watchlistCode(String(u"Tech"), String(u"ABC")), 1);
    // The code was written straight into the section, so the second item can only have ABC by
    // reading the section it shares with the first.
    root->onNew(nullptr, 0, nullptr);
    EXPECT_EQ(labels(), (std::vector<std::string>{"Watchlist for Main", "Watchlist for Second", "Watchlist Tech",
                                                  "Watchlist Tech"}));
    EXPECT_EQ(texts(static_cast<WatchlistTreeItem*>(tree->getLastItem())->table->codes),
              std::vector<std::string>{"ABC"});
    // The rebuild goes by the stored names, and "Tech" is stored once, so one of the two items
    // disappears.
    root->rebuild();
    EXPECT_EQ(labels(), (std::vector<std::string>{"Watchlist for Main", "Watchlist for Second", "Watchlist Tech"}));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WatchlistTreeTest, AWatchlistNameWithAControlCharacterIsRefused)
{
    build();
    ModalDriver driver(app);
    driver.then(enter("Tech\tStocks"));
    root->onNew(nullptr, 0, nullptr);
    EXPECT_EQ(shownBoxes(),
              std::vector<std::string>{"A watchlist name cannot hold control characters such as tabs or line breaks."});
    // The name is refused before anything is written, so neither a section nor an item may be left
    // over.
    EXPECT_TRUE(Settings::application().watchlistNames().empty());
    EXPECT_EQ(labels().size(), 2u);
}

// Names and codes reach the settings only in their escaped form, so a name
// of any characters keeps its watchlist, and no other setting changes.
TEST_F(WatchlistTreeTest, AWatchlistOfAnyNameSurvivesARestart)
{
    // Brackets, an equals sign, characters outside ASCII and a space at the end: each could be
    // lost or misread in a settings file of sections and entries if written unescaped.
    const char* const name = "B\xC3\xB6rse [x]=\xE2\x82\xAC ";
    build();
    ModalDriver driver(app);
    // The first step answers the dialog for the name and the second the one for the code, which
    // holds an equals sign and a bracket too.
    driver.then(enter(name)).then(enter("K=V]"));
    root->onNew(nullptr, 0, nullptr);
    item(std::string("Watchlist ") + name)->onAdd(nullptr, 0, nullptr);
    // Plays a restart: the settings go to disk, the items go away, and the registry is emptied and
    // read again. What the new tree shows can only come from the file.
    Settings::application().writeOut();
    root.reset();
    tree->clearItems();
    app->reg().clear();
    app->reg().read();
    Date::setViewDate(Date(2006, 6, 14));
    build();
    EXPECT_EQ(labels().back(), std::string("Watchlist ") + name);
    EXPECT_EQ(codesOf(std::string("Watchlist ") + name), std::vector<std::string>{"K=V]"});
    // Written unescaped, the bracketed part of the name could have opened a section called "x".
    EXPECT_FALSE(app->reg().existingSection("x"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WatchlistTreeTest, AnAddedCodeGoesIntoSectionTableAndPriceWatch)
{
    makeWatchlist("Tech", {"ABC"});
    build();
    WatchlistTreeItem* tech = item("Watchlist Tech");
    ModalDriver driver(app);
    // One step for each of the three calls of onAdd(): cancelled, a new code, and a code that is
    // listed already.
    driver.then(cancel()).then(enter("xyz.ax")).then(enter("ABC"));
    tech->onAdd(nullptr, 0, nullptr);
    EXPECT_EQ(codesOf("Watchlist Tech"), std::vector<std::string>{"ABC"}) << "cancelled";
    tech->onAdd(nullptr, 0, nullptr);
    EXPECT_EQ(codesOf("Watchlist Tech"), (std::vector<std::string>{"ABC", "xyz.ax"})) << "taken as typed";
    EXPECT_EQ(tech->table, nullptr) << "added to a list not shown yet";
    // The table is made only now, from the item's codes, so it has to include the one added
    // before.
    tech->select();
    EXPECT_EQ(rowHeaderTexts(*tech->table), (std::vector<std::string>{"ABC", "xyz.ax"}));
    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_TRUE(prices->service().updater.hasCode(String(u"xyz.ax")));
    }
    // A code listed already gets a second row until the next rebuild.
    tech->onAdd(nullptr, 0, nullptr);
    // The two rows plus the repeated ABC make three, while the section keeps one entry for each
    // code and stays at two.
    EXPECT_EQ(tech->table->getNumRows(), 3);
    EXPECT_EQ(sectionCodes("Tech").size(), 2u);
    root->rebuild();
    // The rebuild replaced the items, so the old pointer must not be used any more and the item is
    // looked up by its label.
    EXPECT_EQ(item("Watchlist Tech")->table->getNumRows(), 2);
    EXPECT_TRUE(boxes.shown().empty());
}

// Typed on the keyboard, Return takes the code as OK does.
TEST_F(WatchlistTreeTest, ReturnInTheAddDialogAddsTheTypedCode)
{
    makeWatchlist("Tech", {});
    build();
    bool closedByReturn = false;
    ModalDriver driver(app);
    driver.then([&](FX::FXTopWindow& modal) {
        auto& dialog = dynamic_cast<GetStringDialog&>(modal);
        // Sent as key events and not set as text, because the handling of Return in the field is
        // what is tried here.
        typeText(dialog.textField, "XYZ.AX");
        sendKey(dialog.textField, XK_Return);
        closedByReturn = !modal.shown();
        // If Return did not close the dialog, it has to be closed here: the test then fails on the
        // flag and does not wait in the modal loop.
        if (!closedByReturn) ModalDriver::press(modal, "Cancel");
    });
    item("Watchlist Tech")->onAdd(nullptr, 0, nullptr);
    EXPECT_TRUE(closedByReturn);
    EXPECT_EQ(codesOf("Watchlist Tech"), std::vector<std::string>{"XYZ.AX"});
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WatchlistTreeTest, TheSearchButtonPutsTheChosenCodeOrNothingIntoTheField)
{
    makeWatchlist("Tech", {});
    build();
    std::vector<std::string> searched;
    bool confirm = true;
    DialogServices::installed().searchStockCode = [&](FX::FXWindow* owner, const String& text, bool share,
                                                      String& code, String& description) {
        // The dialog that asked owns the search, so the keys go back to it when the search closes.
        EXPECT_NE(dynamic_cast<GetStringDialog*>(owner), nullptr) << "the search is owned by the asking dialog";
        EXPECT_TRUE(share);
        searched.push_back(text.toUTF8());
        code = String(u"BHP.AX");
        description = String(u"BHP Billiton in Australia");
        return confirm;
    };
    std::vector<std::string> fieldTexts;
    auto search = [&](FX::FXTopWindow& modal) {
        auto& dialog = dynamic_cast<GetStringDialog&>(modal);
        dialog.textField->setText("bhp", true);
        // Runs the whole search before it returns, so the field can be read right after it.
        dialog.onCmdButton(nullptr, 0, nullptr);
        fieldTexts.push_back(dialog.textField->getText().text());
    };
    ModalDriver driver(app);
    // The first dialog confirms the search and is accepted; the second cancels both, so only one
    // code may be added in the end.
    driver
        .then([&](FX::FXTopWindow& modal) {
            search(modal);
            ModalDriver::press(modal, "OK");
        })
        .then([&](FX::FXTopWindow& modal) {
            confirm = false;
            search(modal);
            ModalDriver::press(modal, "Cancel");
        });
    item("Watchlist Tech")->onAdd(nullptr, 0, nullptr);
    item("Watchlist Tech")->onAdd(nullptr, 0, nullptr);
    EXPECT_EQ(searched, (std::vector<std::string>{"bhp", "bhp"}));
    EXPECT_EQ(fieldTexts, (std::vector<std::string>{"BHP.AX", ""})) << "a cancelled search empties the field";
    EXPECT_EQ(codesOf("Watchlist Tech"), std::vector<std::string>{"BHP.AX"});
    EXPECT_EQ(sectionCodes("Tech"), std::vector<std::string>{"BHP.AX"});
}

// With the price service gone (its locator files unreadable), an addition
// fails at the price watch and is taken back, but only as far as it went.
TEST_F(WatchlistTreeTest, AFailedAdditionIsTakenBackWithoutLosingACodeListedBefore)
{
    makeWatchlist("Tech", {"ABC"});
    build();
    WatchlistTreeItem* tech = item("Watchlist Tech");
    // Shown while the prices still work, so that there is a table whose rows can be checked after
    // the failures.
    tech->select();
    {
        MainMutex::Lock lock(mainMutex());
        // Dropping the service is not enough, since it could be set up again from its locator
        // file. With the file removed too, the next use fails.
        KorvelInternet::reset();
        const String config = Platform::Instance()->configDirectory(UserInteraction::current().productName());
        std::filesystem::remove((config + currentPriceLocatorsFileName).toUTF8());
    }
    ModalDriver driver(app);
    // ABC is listed before it is added and NEW is not. Taking back the first must leave the old
    // entry; taking back the second must remove the new one.
    driver.then(enter("ABC")).then(enter("NEW"));
    tech->onAdd(nullptr, 0, nullptr);
    tech->onAdd(nullptr, 0, nullptr);
    ASSERT_EQ(boxes.shown().size(), 2u);
    // Only the fixed start of the message is compared, 31 characters long; what follows depends on
    // the cause.
    EXPECT_EQ(boxes.shown()[0].text.substr(0, 31), String(u"WatchlistTreeItem::onAdd failed"));
    EXPECT_EQ(boxes.shown()[0].owner, tree);
    // Section, item and table are checked one by one, because an addition touches all three and
    // each has to be back where it was.
    EXPECT_EQ(sectionCodes("Tech"), std::vector<std::string>{"ABC"});
    EXPECT_EQ(codesOf("Watchlist Tech"), std::vector<std::string>{"ABC"});
    EXPECT_EQ(rowHeaderTexts(*tech->table), std::vector<std::string>{"ABC"});
}

TEST_F(WatchlistTreeTest, RemovingAWatchlistDeletesOnlyItsOwnSection)
{
    makeWatchlist("Tech", {"ABC"});
    makeWatchlist("Other", {"ABC"});
    Settings settings = Settings::application();
    // A setting of the stock itself, which both watchlists share by its code; it has to survive
    // the removal.
    settings.write(Settings::minValue(String(u"ABC")), 1.5);
    build();
    // The user shows the watchlist and hides a column of its table.
    item("Watchlist Tech")->select();
    settings.write(Settings::visibleColumn(String(u"Watchlist Tech"), String(u"Day %"), true), 0u);

    // Answered with no first: the question appears, but all four items stay.
    boxes.answer(false);
    item("Watchlist Tech")->onRemove(nullptr, 0, nullptr);
    EXPECT_EQ(labels().size(), 4u);
    boxes.answer(true);
    item("Watchlist Tech")->onRemove(nullptr, 0, nullptr);
    EXPECT_EQ(shownBoxes(), (std::vector<std::string>{"Do you want to remove Watchlist Tech?",
                                                      "Do you want to remove Watchlist Tech?"}));
    EXPECT_EQ(texts(settings.watchlistNames()), std::vector<std::string>{"Other"});
    EXPECT_EQ(labels().size(), 3u);
    EXPECT_EQ(settings.read(Settings::minValue(String(u"ABC"))), 1.5);
    // The choice of columns has a section of its own, and removing the watchlist leaves that one
    // in place.
    EXPECT_TRUE(settings.sectionExists(Settings::visibleColumnsSection(String(u"Watchlist Tech"))));
    EXPECT_TRUE(shows(static_cast<WatchlistTreeItem*>(tree->getFirstItem())))
        << "with the watchlist gone, the first item shows";
    // The common clean-up removes only the sections of single watchlists, so this test clears the
    // others it caused.
    settings.removeSection(Settings::visibleColumnsSection(String(u"Watchlist Tech")));
    settings.removeSection(Settings::watchlistsSection);
}

// The watchlist's remove commands, run with the toolkit's boxes answered by
// a timer: removing a stock from the table's row menu reloads the table the
// menu was opened on; removing the watchlist from its item's menu destroys the
// item, and a box shown while the tree reads the portfolios again runs an
// event loop over what the menu left. Under AddressSanitizer nothing freed is
// touched.
TEST_F(WatchlistTreeTest, TheRemoveCommandsRunEventLoopsOverNothingTheyDestroyed)
{
    makeWatchlist("Tech", {"ABC", "DEF"});
    makeWatchlist("Other", {"ABC"});
    build();
    item("Watchlist Tech")->select();
    // Taken before a menu is opened. The same number while the boxes run means that the menu's
    // entries were already gone by then.
    const size_t entriesBefore = menuEntriesAlive(app);
    // Uses the toolkit's real boxes in place of the recorded ones, because only those run an event
    // loop of their own.
    TimerAnsweredBoxes realBoxes(app);
    {
        ModalDriver driver(app);
        driver.thenPopup([](FX::FXPopup& menu) { ModalDriver::choose(menu, "Remove stock ABC from watchlist"); });
        // Looked up just before the click, and the row is found by its code, so the test does not
        // depend on the order of the rows.
        WatchlistTable* table = item("Watchlist Tech")->table;
        rightClickHeaderItem(table->getRowHeader(), table->getRow(String(u"ABC"))->index);
    }
    processPendingEvents();
    EXPECT_EQ(sectionCodes("Tech"), std::vector<std::string>{"DEF"});
    EXPECT_EQ(codesOf("Watchlist Tech"), std::vector<std::string>{"DEF"});

    // The tree reads the portfolios again once the watchlist is removed, so this box runs its
    // event loop when the item that opened the menu is already destroyed.
    source.onRead = [] { MainWindow::information(String(u"Reading the portfolios.")); };
    realBoxes.answer(true);
    {
        ModalDriver driver(app);
        driver.thenPopup([](FX::FXPopup& menu) { ModalDriver::choose(menu, "Remove Watchlist Tech..."); });
        item("Watchlist Tech")->onRightClick(10, 10);
    }
    // Taken off again, so that a later reading of the portfolios opens no further box.
    source.onRead = nullptr;
    processPendingEvents();
    EXPECT_EQ(realBoxes.lines(), (std::vector<std::string>{"question: Do you want to remove Watchlist Tech?",
                                                           "information: Reading the portfolios."}));
    EXPECT_EQ(realBoxes.menuEntriesSeen(), entriesBefore) << "the item's menu was still there while its boxes ran";
    EXPECT_EQ(texts(Settings::application().watchlistNames()), std::vector<std::string>{"Other"});
    EXPECT_EQ(labels(), (std::vector<std::string>{"Watchlist for Main", "Watchlist for Second", "Watchlist Other"}));
    // The recording sink stays empty, which shows that the boxes above were really the toolkit's.
    EXPECT_TRUE(boxes.shown().empty());
}

// A purchase marks the portfolios changed: the next refresh of any item
// rebuilds the tree, the one after does not.
TEST_F(WatchlistTreeTest, AfterAPurchaseTheNextRefreshRebuildsAndSelectsTheSameWatchlistAgain)
{
    makeWatchlist("Tech", {"ABC"});
    build();
    item("Watchlist Tech")->select();
    // Goes into "Second", and the 1st of June lies before the view date, so the code is held on
    // the day shown.
    buy(1, "NEW", Date(2006, 6, 1));
    source.changed = true;
    // The refresh caused by this click rebuilds the tree and destroys the very item clicked, so
    // the item is looked up again below.
    item("Watchlist Tech")->onLeftClick(0, 0);
    EXPECT_EQ(codesOf("Watchlist for Second"), std::vector<std::string>{"NEW"});
    WatchlistTreeItem* again = item("Watchlist Tech");
    EXPECT_TRUE(shows(again)) << "the rebuild selects the item that replaced the one clicked";
    again->onLeftClick(0, 0);
    // The mark was cleared by the first refresh, so this click finds no change and the item stays
    // the same object.
    EXPECT_EQ(item("Watchlist Tech"), again);
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(WatchlistTreeTest, AWatchlistThatCannotBeBuiltStaysBrokenShowsItsHeaderAloneAndSaysSo)
{
    makeWatchlist("Tech", {"ABC"});
    {
        MainMutex::Lock lock(mainMutex());
        // Done before the tree is built, unlike in the test of the failed addition, so the items
        // already fail when they register their codes.
        KorvelInternet::reset();
        const String config = Platform::Instance()->configDirectory(UserInteraction::current().productName());
        std::filesystem::remove((config + currentPriceLocatorsFileName).toUTF8());
    }
    build();
    // Two portfolio lists and "Tech": a broken item keeps its place in the tree.
    EXPECT_EQ(labels().size(), 3u);
    EXPECT_FALSE(tree->allItemsOk());
    WatchlistTreeItem* tech = item("Watchlist Tech");
    EXPECT_EQ(tech->table, nullptr);
    EXPECT_EQ(tech->onLeftClick(0, 0), 1);
    FX::FXSwitcher* panels = tree->panelParent();
    EXPECT_EQ(panels->childAtIndex(panels->getCurrent()), tech->panel()) << "shown beside its highlight";
    EXPECT_EQ(tech->panel()->numChildren(), 1) << "the header strip alone";
    // A broken item opens no menu and takes no code; both calls answer 0 after the warning.
    EXPECT_EQ(tech->onRightClick(0, 0), 0);
    EXPECT_EQ(tech->onAdd(nullptr, 0, nullptr), 0);
    tech->onRemove(nullptr, 0, nullptr);
    tech->refresh();
    // Five calls, five boxes: left click, right click, add, remove and refresh each give the same
    // warning once.
    EXPECT_EQ(shownBoxes(), std::vector<std::string>(5, "This portfolio has suffered an error. Please restart Korvel."));
    // The remove command on the broken item stopped at the warning, so the user's stored code is
    // still there.
    EXPECT_EQ(Settings::application().watchlistCodes(String(u"Tech")).size(), 1u);
}
