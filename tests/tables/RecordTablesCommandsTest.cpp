// What the commands of the dividends, cash reserve and sales tables have in
// common: every command that erases daily capital records has the portfolio's
// item rebuild every view, and touches nothing of the table afterwards (the
// rebuild may destroy it); every reload first brings the capital records up
// to date.
#include "tables/RecordTablesTest.h"

#include "records/CashEventType.h"
#include "support/NamedCase.h"
#include "tables/CashReserveTable.h"
#include "tables/DividendsTable.h"
#include "tables/SharesSoldTable.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

enum class Kind { Dividends, Cash, Sales };

struct CommandCase : NamedCase
{
    Kind kind;
    // The menu entry, by the locale's short date of 5/3/2006.
    std::string (*entry)(const std::string& date);
    bool asks;
    const char* erasedFrom;
};

class RecordTableCommands : public RecordTablesTest, public ::testing::WithParamInterface<CommandCase>
{
protected:
    Table* showTable(Kind kind)
    {
        switch (kind) {
        case Kind::Dividends:
            return show<DividendsTable>();
        case Kind::Cash:
            return show<CashReserveTable>();
        case Kind::Sales:
            break;
        }
        return show<SharesSoldTable>();
    }
    // One record of each kind, each made on 5/3/2006 with the cash it brought.
    void recordEachKind()
    {
        cash(day(5, 3), 250, CashEventType::Credit, SharePortfolioUser::dividendDescription(String(u"ABC"), 0.25, 1000));
        dividend("ABC", day(5, 3), 1000, 0.25, 100);
        cash(day(1, 2), 210, CashEventType::Debit, SharePortfolioUser::purchaseDescription(100, String(u"DEF"), 2));
        cash(day(5, 3), 280, CashEventType::Credit, SharePortfolioUser::saleDescription(100, String(u"DEF"), 3));
        sale("DEF", day(1, 2), day(5, 3), 100, 2, 3, 10, 20);
        recordDays(day(1, 1), day(30, 6));
    }
};

// Presses OK in whatever dialog the command opens, values unchanged.
void pressOK(FX::FXTopWindow& modal)
{
    ModalDriver::press(modal, "OK");
}

} // namespace

TEST_P(RecordTableCommands, RebuildEveryViewAndTouchNothingAfterwards)
{
    const CommandCase& c = GetParam();
    recordEachKind();
    showTable(c.kind);
    item.onChanged = [this] { shownTable.reset(); }; // the item's rebuild destroys the table
    if (c.asks) boxes.answer(true);
    choose(c.kind == Kind::Cash ? 2 : 0, c.entry(shown(day(5, 3))).c_str(),
           c.asks ? std::vector<ModalDriver::Step>{} : std::vector<ModalDriver::Step>{pressOK});
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    EXPECT_FALSE(shownTable);
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), day(30, 6)), c.erasedFrom);
    EXPECT_EQ(boxes.shown().size(), c.asks ? 1u : 0u) << "the paired records were found";
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RecordTableCommands,
    ::testing::Values(
        CommandCase{{"DividendDeleted"}, Kind::Dividends, [](const std::string&) { return std::string("Delete from records!..."); },
                    true, "5/3/2006"},
        CommandCase{{"DividendEdited"}, Kind::Dividends,
                    [](const std::string& date) { return "Edit dividend for ABC on " + date + "..."; }, false,
                    "5/3/2006"},
        CommandCase{{"CashEventDeleted"}, Kind::Cash, [](const std::string&) { return std::string("Delete from records!..."); },
                    true, "5/3/2006"},
        CommandCase{{"CashEventEdited"}, Kind::Cash,
                    [](const std::string& date) { return "Edit cash transaction from " + date + "..."; }, false,
                    "5/3/2006"},
        CommandCase{{"SaleDeleted"}, Kind::Sales,
                    [](const std::string& date) { return "Delete sale of DEF from " + date + "..."; }, true,
                    "1/2/2006"},
        CommandCase{{"SaleEdited"}, Kind::Sales,
                    [](const std::string& date) { return "Edit sale of DEF from " + date + "..."; }, false,
                    "1/2/2006"}),
    caseName);

TEST_F(RecordTablesTest, EveryReloadFirstBringsTheCapitalRecordsUpToDate)
{
    cash(day(10, 3), 100, CashEventType::Deposit, String(u"DEPOSIT"));
    dividend("ABC", day(10, 3), 1000, 0.25, 100);
    sale("DEF", day(1, 2), day(10, 3), 100, 2, 3, 10, 20);
    int refreshes = 0;
    CapitalRecordsRefresh::install([&](SharePortfolioUser& refreshed) {
        EXPECT_EQ(&refreshed, user.get());
        ++refreshes;
        dayCash(day(10, 3), 777);
    });

    show<CashReserveTable>();
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(shownRows(), (std::vector<Strings>{{shown(day(10, 3)), "DEPOSIT", "100.00", "", "777.00"}}))
        << "the balance is read after the refresh";
    table()->refresh();
    EXPECT_EQ(refreshes, 2);

    show<DividendsTable>();
    show<SharesSoldTable>();
    EXPECT_EQ(refreshes, 4);
}

// A change may fail after it removed records: the views are made anew from
// the records all the same, before the failure is reported.
TEST(RecordChange, AChangeThatFailsPartWayStillHasTheViewsMadeAnew)
{
    RecordingPortfolioCommands item;
    bool changed = false;
    item.onChanged = [&changed] { EXPECT_TRUE(changed); };
    EXPECT_THROW(item.recordChange([&changed] {
        changed = true;
        throw Exception(u"RecordChange - half done");
    }),
                 Exception);
    EXPECT_EQ(item.calls, Strings{"portfolioChanged"});
    item.calls.clear();
    item.recordChange([] {});
    EXPECT_EQ(item.calls, Strings{"portfolioChanged"});
}
