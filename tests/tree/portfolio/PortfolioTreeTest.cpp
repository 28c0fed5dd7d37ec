/*
 * Gives each tree test a clean start and leaves nothing behind for the next one. SetUp clears
 * settings, files, dialogs and price service, then builds a tree whose item panels go into a
 * switcher beside it. A test then adds portfolios, calls buildRoot and drives the items through
 * their menus. The records own the portfolios, the users map holds the bookkeeping built on them,
 * and the tree items point at both, so the three are filled in that order and the items are
 * cleared first. Saves go to the Data folder, where recordsFileLines reads them back.
 */
#include "tree/portfolio/PortfolioTreeTest.h"

#include "foundation/Constants.h"
#include "dialogs/DialogServices.h"
#include "foundation/Platform.h"
#include "foundation/SafeFileWriter.h"
#include "foundation/Settings.h"
#include "foundation/UserInteraction.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SharePortfolioUser.h"
#include "records/capital/SharePortfolioCapitalRecordUser.h"
#include "records/capital/XMLDayCap.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/CountryFile.h"
#include "support/GuiApplication.h"
#include "support/RecordsBuilders.h"
#include "support/TestEnvironment.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/TotalCapTreeItem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace Korvel::Test {

namespace {

// The settings sections that SetUp removes, so that columns chosen in an earlier run cannot change
// what a test sees.
const char* const tableNames[] = {"Dividends Table", "Cash Reserve Table", "Shares Sold Table",
                                  "Shares Held Table", "TotalCapPortfoliosTable"};

String dataFolder()
{
    return Platform::Instance()->dataDirectory(UserInteraction::current().productName());
}

} // namespace

// The arguments come in the order day, month, year and are turned round for Date: day(1, 3) is 1
// March 2006, made as Date(2006, 3, 1).
Date day(int dayOfMonth, int month, int year)
{
    return Date(year, month, dayOfMonth);
}

std::string money(double value)
{
    return Platform::Instance()->currencyFormat(value).toUTF8();
}

std::string today()
{
    return Date().toString(0).toUTF8();
}

void PortfolioTreeTest::SetUp()
{
    GuiTest::SetUp();
    Date::resetViewDate();
    hideLastFYTransactions = false;
    for (const char* name : tableNames)
        Settings::application().removeSection(Settings::visibleColumnsSection(String(name)));
    // install hands back the work it replaces. It is kept so that TearDown can restore it; with
    // null, no refresh runs until a test installs one.
    previousRefresh = CapitalRecordsRefresh::install(nullptr);
    useCountry("United Kingdom");
    emptyDataFolder();
    endPriceService();
    startPriceService();
    DialogServices::installed() = DialogServices();
    // A save request writes the current records straight to the Data folder, so a test can compare
    // the file right after a command.
    window->onSaveWork = [this] {
        SafeFileWriter::write(dataFolder() + portfoliosFileName,
                              [this](std::ostream& out) { records.encode(recordsDtdName, out); });
    };
    auto* frame = new FX::FXHorizontalFrame(window->contentFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    tree = new InvestmentTree(frame, FXRGB(200, 220, 180), FXRGB(0, 0, 0));
    switcher = new FX::FXSwitcher(frame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    tree->setPanelParent(switcher);
    window->resize(900, 700);
    // The frame is added after the window's own set-up, so its widgets need their own create call
    // before they can be shown.
    frame->create();
}

// The items and their tables go before the bookkeeping they point at.
void PortfolioTreeTest::TearDown()
{
    // Events still waiting may concern the items, so they are served while the items exist.
    processPendingEvents();
    tree->clearItems(false);
    users.clear();
    emptyDataFolder();
    endPriceService();
    CapitalRecordsRefresh::install(previousRefresh);
    DialogServices::installed() = DialogServices();
    forgetCountry();
    Date::resetViewDate();
    hideLastFYTransactions = false;
    // An answer queued for a box that never appeared fails the test here.
    EXPECT_EQ(boxes.unusedAnswers(), 0u);
    GuiTest::TearDown();
}

void PortfolioTreeTest::startPriceService()
{
    const String product = UserInteraction::current().productName();
    const std::string cacheFolder = Platform::Instance()->cacheDirectory(product).toUTF8();
    // With an error code, a cache folder that does not exist gives an empty loop instead of an
    // exception.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(cacheFolder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    // The locator files are in place before Instance() is called again after the reset in
    // endPriceService.
    site.writeLocatorFiles(Platform::Instance()->configDirectory(product).toUTF8());
    KorvelInternet::Instance()->goOffline();
}

// The price service and its locator files go with each test, so that no
// test reaches a quote site another test started.
void PortfolioTreeTest::endPriceService()
{
    // The check avoids asking for a service merely to reset it. Removing a file that is not there
    // is no error either, so SetUp can call this before anything was started.
    if (KorvelInternet::hasInstance()) KorvelInternet::reset();
    const String config = Platform::Instance()->configDirectory(UserInteraction::current().productName());
    for (const String& name : {currentPriceLocatorsFileName, codeSearchLocatorsFileName, historicalPricesLocatorsFileName})
        std::filesystem::remove((config + name).toUTF8());
}

void PortfolioTreeTest::emptyDataFolder()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder().toUTF8(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// The user is built on the portfolio inside the records, so both show the same data. Names should
// differ: a second portfolio of the same name would replace the first one's user in the map while
// both stay in the records.
XMLSharePortfolio* PortfolioTreeTest::addPortfolio(const String& name)
{
    XMLSharePortfolio* portfolio = records.addPortfolio();
    portfolio->name()->setValue(name);
    users[name] = std::make_unique<SharePortfolioUser>(portfolio);
    return portfolio;
}

SharePortfolioUser& PortfolioTreeTest::user(const String& name)
{
    return *users.at(name);
}

TotalCapTreeItem* PortfolioTreeTest::buildRoot()
{
    // The tree owns the new root, and clearItems in TearDown deletes it. The portfolios must be in
    // the map before this call for their items to be built with it.
    auto* root = new TotalCapTreeItem(tree, &users, &records, nullptr);
    window->layout();
    processPendingEvents();
    return root;
}

SharePortfolioTreeItem* PortfolioTreeTest::portfolioItem(const String& name) const
{
    return TotalCapTreeItem::findPortfolioItem(tree, name);
}

// Looks at direct children only and returns the first whose label matches exactly. The cast relies
// on the children being TreeViewItems.
TreeViewItem* PortfolioTreeTest::child(const FX::FXTreeItem* parent, const char* label)
{
    for (FX::FXTreeItem* item = parent->getFirst(); item; item = item->getNext())
        if (item->getText() == label) return static_cast<TreeViewItem*>(item);
    return nullptr;
}

std::vector<std::string> PortfolioTreeTest::childLabels(const FX::FXTreeItem* parent)
{
    std::vector<std::string> labels;
    for (FX::FXTreeItem* item = parent->getFirst(); item; item = item->getNext()) labels.push_back(item->getText().text());
    return labels;
}

// The step is queued before the right click because the menu runs its own event loop inside
// onRightClick. Dismissing the menu lets that call return, by which time the texts are filled.
std::vector<std::string> PortfolioTreeTest::menuEntries(TreeViewItem* item)
{
    std::vector<std::string> texts;
    ModalDriver driver(app);
    driver.thenPopup([&](FX::FXPopup& menu) {
        for (const FX::FXString& text : ModalDriver::entries(menu)) texts.push_back(text.text());
        ModalDriver::dismiss(menu);
    });
    item->onRightClick(200, 200);
    return texts;
}

// Steps are served in the order queued: the menu first, then one for each dialog the entry opens.
long PortfolioTreeTest::choose(TreeViewItem* item, const char* entry, const std::vector<ModalDriver::Step>& then)
{
    ModalDriver driver(app);
    driver.thenPopup([entry](FX::FXPopup& menu) { ModalDriver::choose(menu, entry); });
    for (const ModalDriver::Step& step : then) driver.then(step);
    return item->onRightClick(200, 200);
}

FX::FXWindow* PortfolioTreeTest::shownPanel() const
{
    return switcher->childAtIndex(switcher->getCurrent());
}

std::string PortfolioTreeTest::text(const FX::FXLabel* label)
{
    return label ? std::string(label->getText().text()) : std::string("<none>");
}

std::vector<std::string> PortfolioTreeTest::recordsFileLines() const
{
    const std::string command = "python3 '" KORVEL_TEST_FIXTURES "/tree/records_lines.py' '" +
                                (dataFolder() + portfoliosFileName).toUTF8() + "'";
    std::vector<std::string> lines;
    const CommandResult result = runCommand(command);
    if (result.status == -1) return lines;
    EXPECT_EQ(result.status, 0) << command;
    const std::string& output = result.output;
    // Each newline ends a line, so "a\nb\n" gives "a" and "b" with no empty third entry.
    for (size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(output.substr(start, end - start));
    return lines;
}

// The work captures the test object, so TearDown must replace it before the object goes. Prices
// are read at each refresh, so a test may change them between refreshes.
void PortfolioTreeTest::installSimpleCapitalRecords()
{
    CapitalRecordsRefresh::install([this](SharePortfolioUser& portfolio) {
        ++capitalRefreshes;
        const Date today;
        double cash = 0;
        const XMLCashReserve* reserve = portfolio.portfolio()->cashReserve();
        for (unsigned i = 0; i < reserve->cashEventCount(); ++i) {
            const XMLCashEvent* event = reserve->cashEvent(i);
            // Events after Date() do not count yet; the purchases below follow the same rule.
            if (event->date()->dateValue() > today) continue;
            const double value = event->subElement(u"Value", 0)->doubleValue();
            cash += event->isCredit() ? value : -value;
        }
        XMLDayCap* record = portfolio.capitalRecord().dayCapForCreate(today);
        // The day's record may remain from an earlier refresh, and without this its shares would
        // be added a second time.
        record->removeSubElements(u"ShareVals");
        setDayCash(record, cash, 0);
        const XMLHeldShares* held = portfolio.portfolio()->heldShares();
        for (unsigned i = 0; i < held->heldShareCount(); ++i) {
            const XMLHeldShare* holding = held->heldShare(i);
            double number = 0;
            for (unsigned j = 0; j < holding->buyEventCount(); ++j)
                if (holding->buyEvent(j)->buyDate()->dateValue() <= today)
                    number += holding->buyEvent(j)->numHeld()->doubleValue();
            const String code = holding->code()->value();
            // A code with no entry in prices is valued at 0. With Main's two holdings after 1
            // April 2006, ABC is 100 at 3, or 300, and DEF is 100 + 50 at 3, or 450.
            if (number > 0) addShareValue(record, code, number, prices[code.toUTF8()]);
        }
    });
}

XMLSharePortfolio* PortfolioTreeTest::addMainWithTwoHoldings()
{
    prices = {{"ABC", 3}, {"DEF", 3}};
    installSimpleCapitalRecords();
    DialogServices::installed().sharePrice = [](SharePortfolioUser&, const String&) { return 3.0; };
    XMLSharePortfolio* main = addPortfolio(u"Main");
    addParcel(main, u"ABC", day(1, 3), 100, 2, 0);
    addParcel(main, u"DEF", day(1, 2), 100, 1, 0);
    addParcel(main, u"DEF", day(1, 4), 50, 1.5, 0);
    return main;
}

// The portfolio must have been added first. Share values are added to whatever the day already
// holds, as nothing is cleared here.
void PortfolioTreeTest::dayRecord(const String& portfolio, const Date& date, double cash,
                                  const std::vector<Holding>& shares, double injected)
{
    XMLDayCap* record = user(portfolio).capitalRecord().dayCapForCreate(date);
    setDayCash(record, cash, injected);
    for (const Holding& share : shares) addShareValue(record, share.code, share.number, share.price);
}

std::vector<std::string> PortfolioTreeTest::labelTexts(FX::FXWindow* root)
{
    std::vector<std::string> texts;
    if (!root) return texts;
    for (FX::FXWindow* widget = root->getFirst(); widget; widget = widget->getNext()) {
        // FXButton derives from FXLabel, so the first cast alone would let buttons through. A
        // widget's own text comes before those of its children.
        if (auto* label = dynamic_cast<FX::FXLabel*>(widget); label && !dynamic_cast<FX::FXButton*>(widget))
            texts.push_back(label->getText().text());
        for (const std::string& inner : labelTexts(widget)) texts.push_back(inner);
    }
    return texts;
}

// Needs only the name, so a test can put the file in place before the portfolio exists.
std::string PortfolioTreeTest::capitalRecordsFile(const String& name)
{
    return (dataFolder() + SharePortfolioCapitalRecordUser::fileNameFor(name)).toUTF8();
}

bool PortfolioTreeTest::exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

} // namespace Korvel::Test
