// The sales table: every cell against an independent computation from fixture
// records, the texts shown, the order of sales, and editing and deleting a
// sale with its purchase debit and sale credit.
#include "tables/RecordTablesTest.h"

#include "dialogs/entry/EditSoldShareDialog.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "foundation/Settings.h"
#include "foundation/xml/XMLString.h"
#include "records/CashEventType.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLCashEvent.h"
#include "records/elements/XMLCashReserve.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "support/TestEnvironment.h"
#include "tables/SharesSoldTable.h"

#include <gtest/gtest.h>


using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

namespace {

// The cells of the table in column order, each with the type it must have.
const CellColumns cellColumns{
    {SharesSoldTable::cellStockCode, CellResultType::Text},
    {SharesSoldTable::cellNumSold, CellResultType::Number},
    {SharesSoldTable::cellBuyPrice, CellResultType::Price},
    {SharesSoldTable::cellSellPrice, CellResultType::Price},
    {SharesSoldTable::cellGrossCost, CellResultType::Currency},
    {SharesSoldTable::cellGrossSale, CellResultType::Currency},
    {SharesSoldTable::cellGrossProfit, CellResultType::Currency},
    {SharesSoldTable::cellTotalBrokerage, CellResultType::Currency},
    {SharesSoldTable::cellNetProfit, CellResultType::Currency},
    {SharesSoldTable::cellGrossGain, CellResultType::Percent},
    {SharesSoldTable::cellNetGain, CellResultType::Percent},
    {SharesSoldTable::cellAnnualisedNetGain, CellResultType::Percent},
    {SharesSoldTable::cellBuyDate, CellResultType::Date},
    {SharesSoldTable::cellSellDate, CellResultType::Date},
    {SharesSoldTable::cellDaysHeld, CellResultType::Count},
};

// Sales are built in the portfolio and the real table is then driven through its menus and
// headers. A test that expects matching cash uses recordedSale(), and one that wants none to be
// found uses the plain sale().
class SharesSoldTableTest : public RecordTablesTest
{
protected:
    SharesSoldTable* showSales() { return show<SharesSoldTable>(); }
    // The cast is unchecked, so it holds only after showSales() has put a SharesSoldTable on show.
    SharesSoldTable* sales() const { return static_cast<SharesSoldTable*>(table()); }

    // A sale with its purchase debit and sale credit, as the bookkeeping records them.
    XMLSellEvent* recordedSale(const char* code, const Date& bought, const Date& sold, double number,
                               double buyPrice, double sellPrice, double buyBrokerage, double sellBrokerage)
    {
        const String shareCode(code);
        // Brokerage raises what the purchase takes out and lowers what the sale brings in. For
        // 1000 bought at 2.5 and sold at 2.6 with 19.95 each way, the debit is 2519.95 and the
        // credit 2580.05.
        cash(bought, number * buyPrice + buyBrokerage, CashEventType::Debit,
             SharePortfolioUser::purchaseDescription(number, shareCode, buyPrice));
        cash(sold, number * sellPrice - sellBrokerage, CashEventType::Credit,
             SharePortfolioUser::saleDescription(number, shareCode, sellPrice));
        // The event is returned so that a test can add to the record or read it back after an
        // edit.
        return sale(code, bought, sold, number, buyPrice, sellPrice, buyBrokerage, sellBrokerage);
    }
    void hide(const char* column)
    {
        // The setting's name is built from the shown table's name, so the table must exist first.
        // A refresh() has to follow before the columns on show are counted.
        Settings::application().write(Settings::visibleColumn(sales()->name, String(column), true), 0u);
    }
    static ModalDriver::Step edit(std::function<void(EditSoldShareDialog&)> change)
    {
        // The callback is captured by value because the step runs later, once the dialog is up.
        // Casting to a reference makes a dialog of another type throw instead of being edited by
        // mistake.
        return [change](FX::FXTopWindow& modal) {
            change(dynamic_cast<EditSoldShareDialog&>(modal));
            ModalDriver::press(modal, "OK");
        };
    }
};

// Compares every cell of every row, in record order, with the script's line.
void expectCellsAsComputed(SharesSoldTable& table, const Rows& expected)
{
    // This guards the indexing of expected below. An ASSERT here leaves this helper but not the
    // test that called it.
    ASSERT_EQ(table.rowData.size(), expected.size());
    size_t line = 0;
    // Walking rowData and looking up the row of each entry keeps the comparison in record order,
    // however the table is sorted on screen.
    for (SoldRowData& data : table.rowData) {
        Row* row = shownRowOf(table, &data);
        ASSERT_NE(row, nullptr);
        // The qualification is needed: this function hides the shared helper of the same name, and
        // the unqualified name would be looked up here first.
        Korvel::Test::expectCellsAsComputed(table, row, cellColumns, expected[line], 0,
                                            "line " + std::to_string(line + 1));
        ++line;
    }
}

} // namespace

TEST_F(SharesSoldTableTest, EveryCellAgreesWithTheIndependentComputationAlsoWithColumnsHidden)
{
    // The portfolios are local, so they go at the end of the test body, before the members of the
    // test object do.
    XMLPortfolios fixture;
    usePortfolioOf(fixture, "sales.xml");
    const Rows expected = readCsv(tableFixture("sales.csv"));
    SharesSoldTable* table = showSales();
    EXPECT_EQ(table->name, String(u"Shares Sold Table"));
    EXPECT_EQ(columnHeaderTexts(*table),
              (Strings{"Stock Code", "Num Sold", "Buy Price", "Sell Price", "Gross Cost", "Gross Sale", "Gross Profit",
                       "Total Brokerage", "Net Profit", "Gross Gain", "Net Gain", "Annualised Net Gain", "Buy Date",
                       "Sell Date", "Days Held"}));
    expectCellsAsComputed(*table, expected);

    hide("Gross Profit");
    hide("Total Brokerage");
    table->refresh();
    // Two of the fifteen columns are hidden, which leaves 13. The same complete lines are then
    // compared again, so hiding columns must not shift the values of the others.
    ASSERT_EQ(table->getNumColumns(), 13);
    expectCellsAsComputed(*table, expected);
    // The table is released before the user, and both before the local fixture is destroyed, so
    // that neither outlives the records it was shown from.
    shownTable.reset();
    user.reset();
}

TEST_F(SharesSoldTableTest, TheTextsShownForOrdinaryAndAwkwardSales)
{
    sale("ABC", day(1, 2), day(1, 5), 100, 2, 3, 10, 20);
    // A buy price of zero makes the gross cost zero, so the three gain cells have nothing to
    // divide by and must stay blank, while both profits are still 60.00.
    sale("GIFT", day(1, 2), day(1, 3), 50, 0, 1.2, 0, 0);
    sale("DAY", day(10, 3), day(10, 3), 1000, 2.5, 2.6, 19.95, 19.95);
    showSales();
    // A row has sixteen texts for fifteen columns because the row header, the date of sale, comes
    // first. Rows run from the earliest sale to the latest, here 1/3, 10/3, 1/5, and not in the
    // order recorded above.
    EXPECT_EQ(shownRows(),
              (Rows{
                  // Bought for nothing: no gain can be a percentage of its cost.
                  {shown(day(1, 3)), "GIFT", "50.00", "0.00", "1.20", "0.00", "60.00", "60.00", "0.00", "60.00", "",
                   "", "", shown(day(1, 2)), shown(day(1, 3)), "28"},
                  // Bought and sold on one day: net (0.1 x 1000 - 39.90) / 2500 = 2.404 %, annualised 0.
                  {shown(day(10, 3)), "DAY", "1000.00", "2.50", "2.60", "2500.00", "2600.00", "100.00", "39.90",
                   "60.10", "4.00%", "2.40%", "0.00%", shown(day(10, 3)), shown(day(10, 3)), "0"},
                  // Held 1/2 to 1/5: 28 + 31 + 30 = 89 days. Cost 100 x 2 = 200, sale 100 x 3 = 300,
                  // profit 100, brokerage 30, net 70; gains 1 / 2 = 50 %, 70 / 200 = 35 %,
                  // annualised 35 x 365 / 89 = 143.539...
                  {shown(day(1, 5)), "ABC", "100.00", "2.00", "3.00", "200.00", "300.00", "100.00", "30.00", "70.00",
                   "50.00%", "35.00%", "143.54%", shown(day(1, 2)), shown(day(1, 5)), "89"},
              }));
}

TEST_F(SharesSoldTableTest, SalesOfOneDayKeepTheirRecordOrderAndDateColumnsPutLaterFirst)
{
    sale("ZED", day(1, 1), day(5, 3), 1, 1, 1, 0, 0);
    // ABC is recorded between the two ZED sales, so that the grouping by share shows: both ZED
    // sales must come before it although the second was added later.
    sale("ABC", day(1, 2), day(5, 3), 1, 1, 1, 0, 0);
    sale("ZED", day(3, 1), day(5, 3), 1, 1, 1, 0, 0);
    sale("MID", day(2, 1), day(1, 3), 1, 1, 1, 0, 0);
    SharesSoldTable* table = showSales();
    // SoldShares in order (ZED, ABC, MID), then each one's sales in order.
    EXPECT_EQ(columnTexts(0), (Strings{"MID", "ZED", "ZED", "ABC"}));
    // A repeated sort by the row key turns the order round. The result is the exact mirror image,
    // so sales of the same day are reversed too.
    table->sortByRowKey();
    EXPECT_EQ(columnTexts(0), (Strings{"ABC", "ZED", "ZED", "MID"}));
    // This turns the rows back to the earliest sale first before the header clicks begin.
    table->sortByRowKey();

    FX::FXHeader* header = table->getColumnHeader();
    const int buyDate = table->getColumn(SharesSoldTable::cellBuyDate)->index;
    // The click lands five pixels inside the header item, clear of its left edge, and halfway
    // down.
    clickAt(header, header->getItemOffset(buyDate) + 5, header->getHeight() / 2);
    EXPECT_EQ(columnTexts(0), (Strings{"ABC", "ZED", "MID", "ZED"})) << "bought 1/2, 3/1, 2/1, 1/1";
    // A second click on the same header reverses the order, so the earliest purchase comes first.
    clickAt(header, header->getItemOffset(buyDate) + 5, header->getHeight() / 2);
    EXPECT_EQ(columnTexts(0), (Strings{"ZED", "MID", "ZED", "ABC"}));
}

TEST_F(SharesSoldTableTest, DeletingTakesTheSaleOfTheRowWithItsCash)
{
    // Two parcels of ABC sold on one day in one number: 100 x 2 + 10 = 210.00 and
    // 100 x 2.5 + 20 = 270.00 bought, 100 x 3 - 20 = 280.00 and 100 x 3 - 0 = 300.00 sold.
    recordedSale("ABC", day(1, 2), day(1, 5), 100, 2, 3, 10, 20);
    // Both parcels give the same menu text, since share and day of sale agree. Just the row chosen
    // tells them apart, and their differing purchases show afterwards which one went.
    recordedSale("ABC", day(3, 4), day(1, 5), 100, 2.5, 3, 20, 0);
    // Days are recorded over the whole span, so the first gap found later shows from which day the
    // records were dropped.
    recordDays(day(1, 1), day(30, 6));
    showSales();
    const std::string sale = "ABC from " + shown(day(1, 5)) + "...";
    EXPECT_EQ(menuEntries(1), (Strings{"Edit sale of " + sale, "Delete sale of " + sale}));

    // The answer is queued before the menu entry is chosen, because the question comes up while
    // the command runs.
    boxes.answer(false);
    choose(1, ("Delete sale of " + sale).c_str());
    EXPECT_EQ(shownBoxes(),
              (Strings{"question: Do you really want to delete share sale of ABC at " + shown(day(1, 5)) + "?"}));
    EXPECT_NE(boxes.last().owner, table()) << "no owner: over the main window";
    // Two debits and two credits: refusing leaves the cash as it was and reports no change to the
    // portfolio.
    EXPECT_EQ(cashTexts().size(), 4u);
    EXPECT_TRUE(item.calls.empty());

    boxes.clear();
    boxes.answer(true);
    choose(1, ("Delete sale of " + sale).c_str());
    EXPECT_EQ(boxes.shown().size(), 1u) << "both cash events were found";
    // The pair of 270.00 and 300.00 has gone. The other credit has the same day, number and price,
    // so its amount of 280.00 is what sets it apart.
    EXPECT_EQ(cashTexts(), (Strings{"1/2/2006 2 210.00 BUY 100.00 of ABC @ 2.0000",
                                    "1/5/2006 1 280.00 SELL 100.00 of ABC @ 3.0000"}));
    // Records are dropped from the deleted sale's purchase on 3/4, the earlier of its two cash
    // dates, and the days before it are kept.
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), day(30, 6)), "3/4/2006");
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    // Index 3 is the buy price, as index 0 holds the row header.
    EXPECT_EQ(shownRows()[0][3], "2.00") << "the sale bought at 2 stays";

    // Its credit changed by hand: the sale goes all the same, and the user is told.
    portfolio->cashReserve()->cashEvent(1)->subElement(String(u"Value"), 0)->setValue(String(u"281.00"));
    boxes.clear();
    boxes.answer(true);
    // One sale is left, so it is now in row 0.
    choose(0, ("Delete sale of " + sale).c_str());
    EXPECT_EQ(shownBoxes().back(), "warning: After deleting the sold share entry, Korvel\nwas unable to find one or "
                                   "both of the corresponding\ncash reserve debit or credit entries. You should\n"
                                   "manually find them and delete them.");
    EXPECT_NE(boxes.last().owner, table()) << "no owner: over the main window";
    // The share's own entry goes with its last sale, so no empty one stays behind.
    EXPECT_EQ(portfolio->soldShares()->soldShareCount(), 0u);
    // Debit and credit are sought separately: the 210.00 purchase was found and removed, and just
    // the altered 281.00 credit remains.
    EXPECT_EQ(cashTexts(), (Strings{"1/5/2006 1 281.00 SELL 100.00 of ABC @ 3.0000"}));
}

TEST_F(SharesSoldTableTest, AnEditShowsAtOnceAndCorrectsTheCashOfTheSale)
{
    XMLSellEvent* sold = recordedSale("ABC", day(1, 2), day(1, 5), 100, 2, 3, 10, 20);
    // The dash and the euro sign lie outside Latin-1, so the comment tests the way from the UTF-16
    // record to the UTF-8 text of the dialog.
    sold->addSubElement(XMLString::create(), String(u"Comment"))->setValue(String(u"sold on the news \u2013 \u20ac"));
    recordDays(day(1, 1), day(30, 6));
    showSales();

    Strings preset;
    choose(0, ("Edit sale of ABC from " + shown(day(1, 5)) + "...").c_str(),
           {edit([&](EditSoldShareDialog& dialog) {
               // Forcing the update first makes the fields show the values of the sale before they
               // are read.
               dialog.forceRefresh();
               preset = {dialog.codeField->getText().text(),          dialog.numberField->getText().text(),
                         dialog.buyPriceField->getText().text(),      dialog.sellPriceField->getText().text(),
                         dialog.buyBrokerageField->getText().text(),  dialog.sellBrokerageField->getText().text(),
                         dialog.buyDateField->getText().text(),       dialog.sellDateField->getText().text(),
                         dialog.commentText->getText().text()};
               // The true argument notifies the field's target, as typing would. A plain setText()
               // changes the text on show without telling the target.
               dialog.sellPriceField->setText("3.5", true);
               dialog.commentText->setText("");
               // The literal is split after \xa9 because the c of "chang" is a hex digit and would
               // otherwise be read as part of the escape.
               typeIntoText(dialog.commentText, "\xc3\xa9" "chang\xc3\xa9 \xe6\xa0\xaa"); // échangé 株
           })});

    EXPECT_EQ(preset, (Strings{"ABC", "100", "2", "3", "10", "20", shown(day(1, 2)), shown(day(1, 5)),
                               "sold on the news \xe2\x80\x93 \xe2\x82\xac"}));
    EXPECT_TRUE(boxes.shown().empty()) << "both cash events were found";
    // 100 x 3.5 - 20 = 330.00
    EXPECT_EQ(cashTexts(), (Strings{"1/2/2006 2 210.00 BUY 100.00 of ABC @ 2.0000",
                                    "1/5/2006 1 330.00 SELL 100.00 of ABC @ 3.5000"}));
    EXPECT_EQ(PortfolioRules::commentOf(sold), String(u"\u00e9chang\u00e9 \u682a"));
    // The gap starts at the purchase on 1/2, although the edit changed just the credit of 1/5.
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), day(30, 6)), "1/2/2006");
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    EXPECT_EQ(shownRows()[0][4], "3.50") << "the table shows the new price at once";
}

TEST_F(SharesSoldTableTest, AnEditWhoseCashIsNotFoundSaysSoAndCancelChangesNothing)
{
    // No cash is recorded with this sale, so the edit further down has no debit or credit to
    // correct.
    sale("ABC", day(1, 2), day(1, 5), 100, 2, 3, 10, 20);
    showSales();
    const std::string entry = "Edit sale of ABC from " + shown(day(1, 5)) + "...";
    choose(0, entry.c_str(), {[](FX::FXTopWindow& modal) {
               dynamic_cast<EditSoldShareDialog&>(modal).numberField->setText("50", true);
               ModalDriver::press(modal, "Cancel");
           }});
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_TRUE(item.calls.empty());
    // The field had been changed to 50 before Cancel, so the old number shows that the dialog does
    // not write to the record as it is typed into.
    EXPECT_EQ(portfolio->soldShares()->soldShare(0)->sellEvent(0)->numHeld()->value(), String(u"100.00"));

    choose(0, entry.c_str(),
           {edit([](EditSoldShareDialog& dialog) { dialog.numberField->setText("50", true); })});
    EXPECT_EQ(shownBoxes(),
              (Strings{"information: Please find and edit the corresponding cash deposit and withdrawal for this "
                       "transaction."}));
    // Unlike the boxes shown on deleting, this one belongs to the table.
    EXPECT_EQ(boxes.last().owner, table());
    // The edit is kept even though its cash was not found. One call is expected in total, as the
    // cancelled attempt added none.
    EXPECT_EQ(portfolio->soldShares()->soldShare(0)->sellEvent(0)->numHeld()->value(), String(u"50.00"));
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
}
