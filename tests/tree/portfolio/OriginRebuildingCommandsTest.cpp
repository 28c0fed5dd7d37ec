// Every command that rebuilds or destroys the item, table or menu it was
// chosen from, run as the user meets it: the toolkit's own message boxes,
// answered by a timer, and a progress dialog that paints at every refresh of
// the daily records, so event loops run while the rebuilt views are gone.
// Under AddressSanitizer a freed target touched by any of them fails the
// test; the records saved afterwards hold what the command wrote.
#include "tree/portfolio/PortfolioTreeTest.h"

#include "dialogs/entry/BuySharesDialog.h"
#include "dialogs/entry/EditDividendsDialog.h"
#include "dialogs/entry/EditFloatDialog.h"
#include "dialogs/entry/EditHeldSharesDialog.h"
#include "dialogs/entry/EditSoldShareDialog.h"
#include "dialogs/entry/SellSharesDialog.h"
#include "gui/GetStringDialog.h"
#include "records/CashEventType.h"
#include "records/elements/XMLSharePortfolio.h"
#include "support/DialogTestSupport.h"
#include "support/GuiApplication.h"
#include "support/HeaderClick.h"
#include "support/MenuEntries.h"
#include "support/NamedCase.h"
#include "support/ProgressShowingRefresh.h"
#include "support/RecordsBuilders.h"
#include "support/TimerAnsweredBoxes.h"
#include "tables/CashReserveTable.h"
#include "tables/DividendsTable.h"
#include "tables/SharesHeldTable.h"
#include "tables/SharesSoldTable.h"
#include "tree/portfolio/CashReserveTreeItem.h"
#include "tree/portfolio/DividendsTreeItem.h"
#include "tree/portfolio/SharePortfolioTreeItem.h"
#include "tree/portfolio/SharesHeldTreeItem.h"
#include "tree/portfolio/SharesSoldTreeItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

using Lines = std::vector<std::string>;

// A day in the locale's short form, as the tables' rows and menus show it.
std::string shown(const Date& date)
{
    return date.toString(6).toUTF8();
}

// Where a command is chosen: a tree item's menu, or the row menu of the
// table an item shows, opened by a right click on the row's header.
enum class Origin { PortfolioItem, HoldingItem, HoldingTable, SalesTable, DividendsTable, CashTable };

struct CommandCase : NamedCase
{
    Origin origin;
    // The holding of a holding's item or table.
    const char* holding;
    // The row of a table, by its key.
    std::function<std::string()> rowKey;
    std::function<std::string()> entry;
    std::vector<ModalDriver::Step> dialogs;
    // Answers to the questions the command asks, in order.
    std::vector<bool> answers;
    // Lines of the records that start so afterwards, and that no longer do.
    std::function<Lines()> written;
    std::function<Lines()> gone;
};

class OriginRebuildingCommands : public PortfolioTreeTest, public ::testing::WithParamInterface<CommandCase>
{
protected:
    // Main holds ABC in one purchase, DEF in two, has sold GHI, received a
    // dividend of ABC and deposited cash; Other has a dividend dated in the
    // future, so every rebuild of its items warns in a box.
    void SetUp() override
    {
        PortfolioTreeTest::SetUp();
        XMLSharePortfolio* main = addMainWithTwoHoldings();
        addSale(main, u"GHI", day(1, 1), day(5, 3), 100, 2, 3);
        addDividend(main, u"ABC", day(5, 3), 1000, 0.25, 100);
        addCash(main, day(1, 1), 1000, CashEventType::Deposit, u"DEPOSIT ");
        addDividend(addPortfolio(u"Other"), u"XYZ", Date(Date().julianDay() + 30), 10, 0.1, 0);
        buildRoot();
        boxes.clear();
    }

    TreeViewItem* mainChild(const char* label) const { return child(portfolioItem(u"Main"), label); }

    TreeViewItem* holdingItem(const char* code) const
    {
        return child(mainChild("Shares Held"), (std::string(code) + " Purchases").c_str());
    }

    // The table of the item the case starts from, shown as the user sees it.
    Table* tableOf(const CommandCase& c) const
    {
        switch (c.origin) {
        case Origin::HoldingTable:
            return shown(static_cast<SharesHeldTreeItem*>(holdingItem(c.holding)))->table();
        case Origin::SalesTable:
            return shown(static_cast<SharesSoldTreeItem*>(mainChild("Shares Sold")))->table();
        case Origin::DividendsTable:
            return shown(static_cast<DividendsTreeItem*>(mainChild("Dividends Received")))->table();
        case Origin::CashTable:
            return shown(static_cast<CashReserveTreeItem*>(mainChild("Cash Reserve")))->table();
        default:
            return nullptr;
        }
    }

    void run(const CommandCase& c)
    {
        ModalDriver driver(app);
        const std::string entry = c.entry();
        driver.thenPopup([entry](FX::FXPopup& menu) { ModalDriver::choose(menu, entry.c_str()); });
        for (const ModalDriver::Step& step : c.dialogs) driver.then(step);
        switch (c.origin) {
        case Origin::PortfolioItem:
            portfolioItem(u"Main")->onRightClick(200, 200);
            return;
        case Origin::HoldingItem:
            holdingItem(c.holding)->onRightClick(200, 200);
            return;
        default: {
            Table* table = tableOf(c);
            rightClickHeaderItem(table->getRowHeader(), table->getRow(String(c.rowKey()))->index);
        }
        }
    }

    // The records as a save writes them now.
    Lines savedLines()
    {
        window->onSaveWork();
        return recordsFileLines();
    }

    static bool startsOne(const Lines& lines, const std::string& start)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.compare(0, start.size(), start) == 0; });
    }
};

ModalDriver::Step typed(std::function<FX::FXTextField*(FX::FXTopWindow&)> field, const char* text)
{
    return [field, text](FX::FXTopWindow& modal) {
        typeInto(field(modal), text);
        ModalDriver::press(modal, "OK");
    };
}

template <typename Dialog>
Dialog& as(FX::FXTopWindow& modal)
{
    return dynamic_cast<Dialog&>(modal);
}

std::function<Lines()> lines(Lines fixed)
{
    return [fixed] { return fixed; };
}

std::function<std::string()> text(std::string fixed)
{
    return [fixed] { return fixed; };
}

const ModalDriver::Step buyFifty = [](FX::FXTopWindow& modal) {
    auto& dialog = as<BuySharesDialog>(modal);
    typeInto(dialog.panel->numberField, "50");
    typeInto(dialog.panel->priceField, "2");
    ModalDriver::press(modal, "OK");
};

ModalDriver::Step sell(const char* number)
{
    return [number](FX::FXTopWindow& modal) {
        auto& dialog = as<SellSharesDialog>(modal);
        if (*number) typeInto(dialog.panel->numberField, number);
        typeInto(dialog.panel->brokerageField, "20");
        ModalDriver::press(modal, "OK");
    };
}

std::string firstDefPurchase()
{
    return shown(day(1, 2));
}

} // namespace

TEST_P(OriginRebuildingCommands, RunWithEventLoopsAndWriteTheirRecords)
{
    const CommandCase& c = GetParam();
    const size_t entriesBefore = menuEntriesAlive(app);
    ProgressShowingRefresh progress;
    {
        TimerAnsweredBoxes shownBoxes(app);
        for (bool yes : c.answers) shownBoxes.answer(yes);
        run(c);
        EXPECT_GT(progress.shown() + int(shownBoxes.lines().size()), 0) << "no event loop ran in the command";
        EXPECT_EQ(std::max(progress.menuEntriesSeen(), shownBoxes.menuEntriesSeen()), entriesBefore)
            << "the command's menu was still there while its event loops ran";
    }
    processPendingEvents();
    const Lines saved = savedLines();
    for (const std::string& line : c.written()) EXPECT_TRUE(startsOne(saved, line)) << line;
    for (const std::string& line : c.gone()) EXPECT_FALSE(startsOne(saved, line)) << line;
    EXPECT_TRUE(boxes.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, OriginRebuildingCommands,
    ::testing::Values(
        CommandCase{{"PortfolioDeleted"}, Origin::PortfolioItem, "", nullptr,
                    text("Delete share portfolio Main..."), {}, {true}, lines({"portfolio|Other"}),
                    lines({"portfolio|Main"})},
        CommandCase{{"PortfolioRenamed"}, Origin::PortfolioItem, "", nullptr,
                    text("Rename share portfolio Main..."),
                    {typed([](FX::FXTopWindow& modal) { return as<GetStringDialog>(modal).textField; }, "Renamed")},
                    {}, lines({"portfolio|Renamed", "portfolio|Other"}), lines({"portfolio|Main"})},
        CommandCase{{"HoldingBoughtMore"}, Origin::HoldingItem, "ABC", nullptr, text("Buy more ABC..."), {buyFifty},
                    {}, [] { return Lines{"bought|ABC|" + today() + "|50.00|2.0000|"}; }, lines({})},
        CommandCase{{"HoldingSoldWhole"}, Origin::HoldingItem, "ABC", nullptr, text("Sell some ABC..."), {sell("")},
                    {false}, [] { return Lines{"sold|ABC|1/3/2006|" + today() + "|100.00|2.0000|3.0000|"}; },
                    lines({"bought|ABC|"})},
        CommandCase{{"PurchaseRowBuy"}, Origin::HoldingTable, "DEF", firstDefPurchase, text("Buy DEF..."),
                    {buyFifty}, {}, [] { return Lines{"bought|DEF|" + today() + "|50.00|2.0000|"}; }, lines({})},
        CommandCase{{"PurchaseRowSell"}, Origin::HoldingTable, "DEF", firstDefPurchase, text("Sell DEF..."),
                    {sell("30")}, {false},
                    [] { return Lines{"sold|DEF|1/2/2006|" + today() + "|30.00|1.0000|3.0000|"}; }, lines({})},
        CommandCase{{"PurchaseRowEdit"}, Origin::HoldingTable, "DEF", firstDefPurchase,
                    [] { return "Edit purchase from " + firstDefPurchase() + "..."; },
                    {typed([](FX::FXTopWindow& modal) { return as<EditHeldSharesDialog>(modal).panel->numberField; },
                           "120")},
                    {true, false}, lines({"bought|DEF|1/2/2006|120.00|1.0000|"}), lines({"bought|DEF|1/2/2006|100.00|"})},
        CommandCase{{"PurchaseRowDelete"}, Origin::HoldingTable, "DEF", firstDefPurchase,
                    text("Delete from records!..."), {}, {true}, lines({"bought|DEF|1/4/2006|"}),
                    lines({"bought|DEF|1/2/2006|"})},
        CommandCase{{"LastPurchaseDeleted"}, Origin::HoldingTable, "ABC", [] { return shown(day(1, 3)); },
                    text("Delete from records!..."), {}, {true}, lines({"bought|DEF|"}), lines({"bought|ABC|"})},
        CommandCase{{"SaleEdited"}, Origin::SalesTable, "", [] { return shown(day(5, 3)); },
                    [] { return "Edit sale of GHI from " + shown(day(5, 3)) + "..."; },
                    {typed([](FX::FXTopWindow& modal) { return as<EditSoldShareDialog>(modal).sellPriceField; },
                           "4")},
                    {true, true}, lines({"sold|GHI|1/1/2006|5/3/2006|100.00|2.0000|4.0000|"}), lines({})},
        CommandCase{{"SaleDeleted"}, Origin::SalesTable, "", [] { return shown(day(5, 3)); },
                    [] { return "Delete sale of GHI from " + shown(day(5, 3)) + "..."; }, {}, {true}, lines({}),
                    lines({"sold|GHI|"})},
        CommandCase{{"DividendEdited"}, Origin::DividendsTable, "", [] { return shown(day(5, 3)); },
                    [] { return "Edit dividend for ABC on " + shown(day(5, 3)) + "..."; },
                    {typed([](FX::FXTopWindow& modal) { return as<EditDividendsDialog>(modal).panel->sharesHeldField; },
                           "1200")},
                    {}, lines({"dividend|ABC|5/3/2006|1200"}), lines({})},
        CommandCase{{"DividendDeleted"}, Origin::DividendsTable, "", [] { return shown(day(5, 3)); },
                    text("Delete from records!..."), {}, {true}, lines({}), lines({"dividend|ABC|"})},
        CommandCase{{"CashEdited"}, Origin::CashTable, "", [] { return shown(day(1, 1)); },
                    [] { return "Edit cash transaction from " + shown(day(1, 1)) + "..."; },
                    {typed([](FX::FXTopWindow& modal) { return as<EditFloatDialog>(modal).panel->amountField; },
                           "1500")},
                    {}, lines({"cash|1/1/2006|1500.00|"}), lines({})},
        CommandCase{{"CashDeleted"}, Origin::CashTable, "", [] { return shown(day(1, 1)); },
                    text("Delete from records!..."), {}, {true}, lines({}), lines({"cash|1/1/2006|1000.00|"})}),
    caseName);
