// Every change the user confirms is on disk when its command ends: the window
// starts over a prepared home, makes one change through its real command, and
// is killed with SIGKILL the moment the command returns (the wizard's entry:
// while the wizard is still open; the purchases table's commands: at their
// save, see DyingWindow). The records file, the settings file and the price
// cache read at the next start then hold the change.
//
// The window runs in this test program started again, with
// KORVEL_KILL_TRIAL_HOME naming the home it starts in.
#include "CommandWindow.h"
#include "StartupHome.h"

#include "dialogs/OptionsDialog.h"
#include "dialogs/entry/BuySharesPanel.h"
#include "dialogs/entry/EditDividendsDialog.h"
#include "dialogs/entry/EditHeldSharesDialog.h"
#include "dialogs/entry/EditSoldShareDialog.h"
#include "dialogs/entry/GetFloatPanel.h"
#include "dialogs/entry/ReceiveDividendsPanel.h"
#include "dialogs/wizard/ChoosePortfolioPanel.h"
#include "dialogs/wizard/StartupWizard.h"
#include "foundation/Constants.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "foundation/ShippedConfiguration.h"
#include "gui/GetStringDialog.h"
#include "internet/prices/XMLShareValue.h"
#include "internet/prices/XMLShareValues.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "support/DialogTestSupport.h"
#include "support/FixtureQuoteSite.h"
#include "support/RecordsBuilders.h"
#include "support/Spawn.h"
#include "support/TestEnvironment.h"
#include "tables/SharesHeldTable.h"
#include "tables/WatchlistTable.h"
#include "gui/table/Table.h"
#include "tree/watchlist/WatchlistTreeItem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>

using namespace Korvel;
using namespace Korvel::Test;
namespace fs = std::filesystem;

namespace {

const char* const homeVariable = "KORVEL_KILL_TRIAL_HOME";
const String growth(u"Growth");
const String tech(u"Tech");

Date killTrialDaysAgo(long days)
{
    return Date(Date::systemToday().julianDay() - days);
}

// ---------------------------------------------------------------- the home

std::string dataFolderOf(const std::string& home)
{
    return home + "/.local/share/Brindlemoor/Korvel/Data/";
}

std::string settingsFileOf(const std::string& home)
{
    return home + "/.foxrc/Brindlemoor/Korvel";
}

std::string importFileOf(const std::string& home)
{
    return home + "/Exported.xml";
}

// "Growth" with a deposit, two parcels of BHP.AX, a sale of TST.AX and a cash
// dividend of BHP.AX; the sale and the dividend without their cash events, as
// after a hand correction, so each edit and deletion finds none. The
// watchlist "Tech" watches TST.AX. Prices come from the fixture quote site.
void prepareHome(const std::string& home)
{
    XMLPortfolios records;
    XMLSharePortfolio* portfolio = addPortfolio(records, growth);
    addCash(portfolio, killTrialDaysAgo(40), 10000, CashEventType::Deposit, String(u"DEPOSIT opening"));
    // At the default brokerage, so an edit asks nothing about it.
    addParcel(portfolio, String(u"BHP.AX"), killTrialDaysAgo(30), 100, 2.0, 50);
    addParcel(portfolio, String(u"BHP.AX"), killTrialDaysAgo(25), 100, 2.5, 50);
    addSale(portfolio, String(u"TST.AX"), killTrialDaysAgo(30), killTrialDaysAgo(20), 50, 1.0, 1.5);
    addDividend(portfolio, String(u"BHP.AX"), killTrialDaysAgo(10), 100, 0.1, 100);
    fs::create_directories(dataFolderOf(home));
    writeFile(dataFolderOf(home) + "Portfolios.xml", encoded(records));

    XMLPortfolios exported;
    addCash(addPortfolio(exported, String(u"Imported")), killTrialDaysAgo(40), 500, CashEventType::Deposit,
            String(u"DEPOSIT other"));
    writeFile(importFileOf(home), encoded(exported));

    fs::create_directories(home + "/.foxrc/Brindlemoor");
    FX::FXRegistry registry("KorvelKillTrial", "Brindlemoor");
    Settings settings(registry);
    settings.write(Settings::country, String(u"Australia"));
    settings.write(Settings::watchlistExists(tech), 1);
    settings.write(Settings::watchlistCode(tech, String(u"TST.AX")), 1);
    registry.unparseFile(settingsFileOf(home).c_str());
}

// What the next start reads.
struct NextStart
{
    XMLPortfolios records;
    FX::FXRegistry registry{"KorvelKillCheck", "Brindlemoor"};
    Settings settings{registry};

    explicit NextStart(const std::string& home) : m_home(home)
    {
        records.decodeFile(String(dataFolderOf(home) + "Portfolios.xml"));
        registry.parseFile(settingsFileOf(home).c_str(), true);
    }
    const XMLSharePortfolio* portfolio(const String& name) const
    {
        for (unsigned i = 0; i < records.portfolioCount(); ++i)
            if (records.portfolio(i)->name()->value() == name) return records.portfolio(i);
        return nullptr;
    }
    const XMLSharePortfolio& growthRecords() const { return *portfolio(growth); }
    bool watches(const String& list, const char16_t* code) const
    {
        for (const String& listed : settings.watchlistCodes(list))
            if (listed == String(code)) return true;
        return false;
    }
    // The close of the day in the code's price cache file; none without one.
    std::optional<double> cachedClose(const char16_t* code, const Date& day) const
    {
        const std::string name = "." + String(code).toUTF8() + ".xml";
        std::optional<double> close;
        for (const auto& entry : fs::directory_iterator(m_home + "/.local/share/Brindlemoor/Korvel/Cache")) {
            const std::string file = entry.path().filename().string();
            if (file.size() <= name.size() || file.compare(file.size() - name.size(), name.size(), name) != 0)
                continue;
            XMLShareValues values;
            values.decodeDays(String(entry.path().string()), [&](const XMLShareValue& value) {
                if (value.date()->dateValue() == day) close = value.priceRecord().close;
            });
        }
        return close;
    }
    bool hasWatchlist(const String& list) const
    {
        for (const String& name : settings.watchlistNames())
            if (name == list) return true;
        return false;
    }

private:
    std::string m_home;
};

// ---------------------------------------------------------------- the window's side

// The purchases table is made anew, under its own row menu, by the refresh
// that ends its commands, which the window does not survive yet; for those
// commands the window is killed at the save itself.
class DyingWindow : public StartupWindow
{
public:
    using StartupWindow::StartupWindow;
    bool dieAfterSave = false;

    long onSave(FX::FXObject* sender, FX::FXSelector sel, void* data) override
    {
        const long handled = StartupWindow::onSave(sender, sel, data);
        if (dieAfterSave) std::raise(SIGKILL);
        return handled;
    }
};

class KillTrialWindow
{
public:
    KillTrialWindow() : app(application())
    {
        window = new DyingWindow(app);
        window->ownPortfolioItems = true;
        window->create();
        processPendingEvents();
    }

    // The item of the tree under the labels, shown on its page.
    InvestmentTreeItem* show(InvestmentTree* tree, const std::vector<std::string>& labels)
    {
        window->m_tabBook->setCurrent(tree == window->m_portfolioTree ? 0 : 1, true);
        FX::FXTreeItem* item = nullptr;
        FX::FXTreeItem* siblings = tree->getFirstItem();
        for (const std::string& label : labels) {
            item = siblings;
            while (item && item->getText() != label.c_str()) item = item->getNext();
            if (!item) throw std::runtime_error("no tree item " + label);
            siblings = item->getFirst();
        }
        auto* shown = dynamic_cast<InvestmentTreeItem*>(item);
        {
            MainMutex::Lock lock(mainMutex());
            shown->select();
        }
        processPendingEvents();
        return shown;
    }
    Table* portfolioTable(const std::vector<std::string>& labels)
    {
        std::vector<std::string> path{"Total Investment Capital", "Growth"};
        path.insert(path.end(), labels.begin(), labels.end());
        return tableIn(show(window->m_portfolioTree, path)->panel());
    }
    WatchlistTreeItem* techWatchlist()
    {
        return dynamic_cast<WatchlistTreeItem*>(show(window->m_watchlistTree, {"Watchlist Tech"}));
    }

    // The row menu of the table's first row, its entry that starts with the
    // text chosen, then the steps in the dialogs it opens.
    void chooseOnFirstRow(Table* table, const std::string& entryStart, const std::vector<ModalDriver::Step>& then)
    {
        ModalDriver driver(app);
        driver.thenPopup([entryStart](FX::FXPopup& menu) {
            for (const FX::FXString& entry : ModalDriver::entries(menu))
                if (std::string(entry.text()).rfind(entryStart, 0) == 0) return ModalDriver::choose(menu, entry);
            ADD_FAILURE() << "no menu entry " << entryStart;
            ModalDriver::dismiss(menu);
        });
        for (const ModalDriver::Step& step : then) driver.then(step);
        FX::FXHeader* rows = table->getRowHeader();
        clickOn(rows, rows->getWidth() / 2, rows->getItemOffset(0) + rows->getItemSize(0) / 2);
    }

    // Types the text into the column's cell of the first row and accepts it.
    void editCell(Table* table, CellFunction column, const char* typed)
    {
        const Column* cell = table->getColumn(column);
        table->setFocus();
        table->setCurrentItem(0, cell->index);
        table->startInput(0, cell->index);
        FX::FXWindow* editor = window->getFocus();
        while (editor && editor->getFocus()) editor = editor->getFocus();
        static_cast<FX::FXTextField*>(editor)->setText(typed);
        table->acceptInput(true);
    }

    FX::FXApp* app;
    DyingWindow* window = nullptr;
    RecordingMessageBoxes boxes;

private:
    static Table* tableIn(FX::FXWindow* parent)
    {
        for (FX::FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
            if (auto* table = dynamic_cast<Table*>(child)) return table;
            if (Table* inside = tableIn(child)) return inside;
        }
        return nullptr;
    }
    static void clickOn(FX::FXWindow* widget, int x, int y)
    {
        FX::FXEvent event{};
        event.code = FX::RIGHTBUTTON;
        event.win_x = x;
        event.win_y = y;
        widget->translateCoordinatesTo(event.root_x, event.root_y, widget->getApp()->getRootWindow(), x, y);
        event.click_count = 1;
        event.type = FX::SEL_RIGHTBUTTONPRESS;
        widget->handle(widget, FXSEL(event.type, 0), &event);
        event.type = FX::SEL_RIGHTBUTTONRELEASE;
        event.state = FX::RIGHTBUTTONMASK;
        widget->handle(widget, FXSEL(event.type, 0), &event);
    }
};

// Near the day before's close of the fixture site, so that the day's jump
// raises no question of a split.
double manualPrice()
{
    return FixtureQuoteSite::closeOn("BHP.AX", killTrialDaysAgo(1)) + 0.0123;
}

ModalDriver::Step typeName(const char* name)
{
    return [name](FX::FXTopWindow& modal) {
        typeInto(dynamic_cast<GetStringDialog&>(modal).textField, name);
        ModalDriver::press(modal, "OK");
    };
}

ModalDriver::Step pressOk(const std::function<void(FX::FXTopWindow&)>& change)
{
    return [change](FX::FXTopWindow& modal) {
        change(modal);
        ModalDriver::press(modal, "OK");
    };
}

void typeManualPrice(KillTrialWindow& w)
{
    w.editCell(w.portfolioTable({"Shares Held"}), SharesHeldTable::cellPriceNow,
               String::fromDouble(manualPrice(), 4).toUTF8().c_str());
}

void holdsManualPrice(const NextStart& next)
{
    const std::optional<double> close = next.cachedClose(u"BHP.AX", Date::systemToday());
    ASSERT_TRUE(close);
    EXPECT_NEAR(*close, manualPrice(), 1e-9);
}

// The wizard from its welcome to a first held parcel: the entry is made, and
// the program killed, on the first loop's purchase page.
void enterHeldSharesAndDie(FX::FXTopWindow& modal)
{
    auto& wizard = dynamic_cast<StartupWizard&>(modal);
    const auto next = [&wizard] {
        if (wizard.onNext(wizard.nextButton, 0, nullptr) != 1) throw std::runtime_error("the wizard refused Next");
    };
    next();
    wizard.choosePage->nameField->setText("Started");
    next();
    wizard.cashPage->amount = 1000;
    wizard.cashPage->date = killTrialDaysAgo(50);
    wizard.cashPage->descriptionText = "Opening";
    next();
    next(); // the loop page, unticked: on to the purchase
    BuySharesPanel* page = wizard.buyPage;
    page->code = page->name = "BHP.AX";
    page->date = killTrialDaysAgo(50);
    page->number = 10;
    page->price = 40;
    next();
    std::raise(SIGKILL);
}

// ---------------------------------------------------------------- the cases

struct KillCase
{
    const char* name;
    std::function<void(KillTrialWindow&)> change;
    std::function<void(const NextStart&)> check;
};

void PrintTo(const KillCase& c, std::ostream* out)
{
    *out << c.name;
}

const KillCase killCases[] = {
    {"WatchlistCodeAdded",
     [](KillTrialWindow& w) {
         WatchlistTreeItem* item = w.techWatchlist();
         ModalDriver driver(w.app);
         driver.then(typeName("DIV.AX"));
         item->onAdd(nullptr, 0, nullptr);
     },
     [](const NextStart& next) { EXPECT_TRUE(next.watches(tech, u"DIV.AX")); }},
    {"WatchlistCodeRemoved",
     [](KillTrialWindow& w) {
         w.chooseOnFirstRow(w.techWatchlist()->table, "Remove stock TST.AX", {});
     },
     [](const NextStart& next) {
         EXPECT_TRUE(next.hasWatchlist(tech));
         EXPECT_FALSE(next.watches(tech, u"TST.AX"));
     }},
    {"WatchlistAdded",
     [](KillTrialWindow& w) {
         ModalDriver driver(w.app);
         driver.then(typeName("Mining"));
         w.window->onNewWatchlist(nullptr, 0, nullptr);
     },
     [](const NextStart& next) { EXPECT_TRUE(next.hasWatchlist(String(u"Mining"))); }},
    {"WatchlistRemoved",
     [](KillTrialWindow& w) {
         WatchlistTreeItem* item = w.techWatchlist();
         w.boxes.answer(true);
         item->onRemove(nullptr, 0, nullptr);
     },
     [](const NextStart& next) { EXPECT_FALSE(next.hasWatchlist(tech)); }},
    {"WatchlistBand",
     [](KillTrialWindow& w) { w.editCell(w.techWatchlist()->table, WatchlistTable::cellPriceMinMax, "1.50/2.75"); },
     [](const NextStart& next) {
         EXPECT_EQ(next.settings.read(Settings::minValue(String(u"TST.AX"))), 1.5);
         EXPECT_EQ(next.settings.read(Settings::maxValue(String(u"TST.AX"))), 2.75);
     }},
    {"HoldingBand",
     [](KillTrialWindow& w) {
         w.editCell(w.portfolioTable({"Shares Held"}), SharesHeldTable::cellPriceMinMax, "1.50/2.75");
     },
     [](const NextStart& next) {
         const XMLHeldShare* holding = next.growthRecords().heldShares()->heldShare(0);
         EXPECT_EQ(holding->minPrice()->value(), String(u"1.5000"));
         EXPECT_EQ(holding->maxPrice()->value(), String(u"2.7500"));
     }},
    {"ManualPrice",
     [](KillTrialWindow& w) {
         w.boxes.answer(true); // the price of today, as typed
         typeManualPrice(w);
     },
     holdsManualPrice},
    {"PurchaseComment",
     [](KillTrialWindow& w) {
         w.window->dieAfterSave = true;
         w.chooseOnFirstRow(w.portfolioTable({"Shares Held", "BHP.AX Purchases"}), "Edit purchase",
                            {pressOk([](FX::FXTopWindow& modal) {
                                dynamic_cast<EditHeldSharesDialog&>(modal).panel->comment = "revised";
                            })});
     },
     [](const NextStart& next) {
         const XMLHeldShare* holding = next.growthRecords().heldShares()->heldShare(0);
         ASSERT_EQ(holding->buyEventCount(), 2u);
         EXPECT_EQ(PortfolioRules::commentOf(holding->buyEvent(0)) + PortfolioRules::commentOf(holding->buyEvent(1)),
                   String(u"revised"));
     }},
    {"PurchaseDeleted",
     [](KillTrialWindow& w) {
         w.window->dieAfterSave = true;
         w.boxes.answer(true);
         w.chooseOnFirstRow(w.portfolioTable({"Shares Held", "BHP.AX Purchases"}), "Delete from records", {});
     },
     [](const NextStart& next) { EXPECT_EQ(next.growthRecords().heldShares()->heldShare(0)->buyEventCount(), 1u); }},
    {"HoldingDeleted",
     [](KillTrialWindow& w) {
         w.boxes.answer(true);
         w.chooseOnFirstRow(w.portfolioTable({"Shares Held"}), "Delete", {});
     },
     [](const NextStart& next) { EXPECT_EQ(next.growthRecords().heldShares()->heldShareCount(), 0u); }},
    {"SaleEditedWithoutItsCash",
     [](KillTrialWindow& w) {
         w.boxes.answer(true); // no buy brokerage was charged
         w.boxes.answer(true); // nor sell brokerage
         w.chooseOnFirstRow(w.portfolioTable({"Shares Sold"}), "Edit sale",
                            {pressOk([](FX::FXTopWindow& modal) {
                                dynamic_cast<EditSoldShareDialog&>(modal).sellPriceField->setText("1.75", TRUE);
                            })});
     },
     [](const NextStart& next) {
         const XMLSellEvent* sale = next.growthRecords().soldShares()->soldShare(0)->sellEvent(0);
         EXPECT_EQ(sale->sellPrice()->value(), String(u"1.7500"));
     }},
    {"SaleDeleted",
     [](KillTrialWindow& w) {
         w.boxes.answer(true);
         w.chooseOnFirstRow(w.portfolioTable({"Shares Sold"}), "Delete sale", {});
     },
     [](const NextStart& next) { EXPECT_EQ(next.growthRecords().soldShares()->soldShareCount(), 0u); }},
    {"DividendEdited",
     [](KillTrialWindow& w) {
         w.chooseOnFirstRow(w.portfolioTable({"Dividends Received"}), "Edit dividend",
                            {pressOk([](FX::FXTopWindow& modal) {
                                dynamic_cast<EditDividendsDialog&>(modal).panel->rateField->setText("0.2", TRUE);
                            })});
     },
     [](const NextStart& next) {
         EXPECT_EQ(next.growthRecords().dividends()->dividendEvent(0)->rate()->value().toDouble(), 0.2);
     }},
    {"DividendDeleted",
     [](KillTrialWindow& w) {
         w.boxes.answer(true);
         w.chooseOnFirstRow(w.portfolioTable({"Dividends Received"}), "Delete", {});
     },
     [](const NextStart& next) { EXPECT_EQ(next.growthRecords().dividends()->dividendEventCount(), 0u); }},
    {"HeldSharesOnTheWizardsFirstLoop",
     [](KillTrialWindow& w) {
         ModalDriver driver(w.app, 60000);
         driver.then(enterHeldSharesAndDie);
         w.window->KorvelWindow::onWizard(nullptr, 0, nullptr);
     },
     [](const NextStart& next) {
         const XMLSharePortfolio* started = next.portfolio(String(u"Started"));
         ASSERT_NE(started, nullptr);
         ASSERT_EQ(started->heldShares()->heldShareCount(), 1u);
         EXPECT_EQ(started->heldShares()->heldShare(0)->code()->value(), String(u"BHP.AX"));
     }},
    {"Import",
     [](KillTrialWindow& w) {
         ModalDriver driver(w.app);
         pickFile(driver, importFileOf(std::getenv(homeVariable)));
         w.window->onImport(nullptr, 0, nullptr);
     },
     [](const NextStart& next) {
         EXPECT_NE(next.portfolio(String(u"Imported")), nullptr);
         EXPECT_NE(next.portfolio(growth), nullptr);
     }},
    {"Options",
     [](KillTrialWindow& w) {
         ModalDriver driver(w.app);
         driver.then(pressOk([](FX::FXTopWindow& modal) {
             OptionsDialog& dialog = dynamic_cast<OptionsDialog&>(modal);
             typeInto(dialog.currentMinsField, "30");
             dialog.hideCheck->setCheck(TRUE);
         }));
         w.window->onSettings(nullptr, 0, nullptr);
     },
     [](const NextStart& next) {
         EXPECT_EQ(next.settings.read(Settings::currentPriceUpdateMins), 30u);
         EXPECT_EQ(next.settings.read(Settings::hideLastFYTransactions), 1u);
     }},
};

// In the started program: the window over the home, the change, the kill.
[[noreturn]] void changeThenDie(const KillCase& c, const std::string& home)
{
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    ShippedConfiguration::installMissingFiles();
    FixtureWebServer server;
    FixtureQuoteSite site(server);
    site.writeLocatorFiles(Platform::Instance()->configDirectory(productName).toUTF8());
    KillTrialWindow window;
    c.change(window);
    std::raise(SIGKILL);
    std::abort();
}

// The status of the process once it ended; none, and the process killed,
// when it is still running after the time.
std::optional<int> waitForEnd(pid_t process, std::chrono::seconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(process, &status, WNOHANG) == process) return status;
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(process, SIGKILL);
    waitpid(process, nullptr, 0);
    return std::nullopt;
}

class ConfirmedChange : public ::testing::TestWithParam<KillCase>
{
};

// The trial of one case, in the home the preparation makes: in the started
// program the change and the kill, here the start of that program and the
// check of what it left.
void killTrial(const KillCase& c, void (*prepare)(const std::string& home))
{
    if (const char* home = std::getenv(homeVariable)) changeThenDie(c, home);

    TemporaryFolder home;
    prepare(home.path());
    const std::string errors = home.file("window-stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string filter = std::string("--gtest_filter=") +
                               ::testing::UnitTest::GetInstance()->current_test_suite()->name() + "." +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const pid_t window = spawn({fs::read_symlink("/proc/self/exe").string(), filter},
                               environmentWith({std::string(homeVariable) + "=" + home.path()}), &actions);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_GT(window, 0);
    const std::optional<int> status = waitForEnd(window, std::chrono::seconds(120));
    ASSERT_TRUE(status) << "the window was still running after two minutes:\n" << readFile(errors);
    ASSERT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL)
        << "the window ended before the kill:\n" << readFile(errors);

    const NextStart next(home.path());
    c.check(next);
    if (::testing::Test::HasFailure()) std::cout << "the window's output:\n" << readFile(errors);
}

// The home with a date no calendar has in the records, which loads with a
// warning: a problem at the load.
void prepareHomeWithALoadProblem(const std::string& home)
{
    prepareHome(home);
    const std::string path = dataFolderOf(home) + "Portfolios.xml";
    std::string records = readFile(path);
    const std::string dated = "<Date>" + killTrialDaysAgo(40).toString(0).toUTF8() + "</Date>";
    records.replace(records.find(dated), dated.size(), "<Date>31/2/2026</Date>");
    writeFile(path, records);
}

} // namespace

TEST_P(ConfirmedChange, IsInTheFilesAtTheNextStartAfterAKill)
{
    killTrial(GetParam(), prepareHome);
}

// A problem at the load holds the records back until the user agrees, never
// the prices: a price typed and confirmed is saved at once, whatever the
// answer about the records.
TEST(ConfirmedChangeAfterALoadProblem, ManualPriceIsInTheCacheAtTheNextStartAfterAKill)
{
    const KillCase manualPrice{"ManualPriceAfterALoadProblem",
                               [](KillTrialWindow& w) {
                                   w.boxes.answer(true);  // the price of today, as typed
                                   w.boxes.answer(false); // the records not saved over the file
                                   typeManualPrice(w);
                               },
                               holdsManualPrice};
    killTrial(manualPrice, prepareHomeWithALoadProblem);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ConfirmedChange, ::testing::ValuesIn(killCases),
                         [](const ::testing::TestParamInfo<KillCase>& info) { return std::string(info.param.name); });
