// The purchases of one holding: rows keyed by buy date, the holding's days
// held and reference prices on every row, and the row menu's sale, purchase,
// edit and deletion with their cash debits.
#include "foundation/MainMutex.h"
#include "tables/HoldingsTablesTest.h"

#include "dialogs/entry/EditHeldSharesDialog.h"
#include "dialogs/entry/EntryTestSupport.h"
#include "foundation/Settings.h"
#include "records/SharePortfolioUserRules.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLSplitAdjustment.h"
#include "tables/ShareHeldTable.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

class ShareHeldTableTest : public HoldingsTablesTest
{
protected:
    // Held throughout, as by the handlers that show, change and read the
    // tables; given up only where the test waits for another thread.
    MainMutex::Lock heldAsAHandler{mainMutex()};

    void SetUp() override
    {
        HoldingsTablesTest::SetUp();
        // The brokerage of the purchases below, so no edit offers it as the default.
        Settings::application().write(Settings::brokerage, 50.0);
    }
    void TearDown() override
    {
        Settings::application().remove(Settings::brokerage);
        HoldingsTablesTest::TearDown();
    }

    // ABC on the day shown, at 2.00 with records of every day since January.
    void priceABC()
    {
        shareVal(shownDay(), "ABC", 0, 2.0);
        close("ABC", shownDay(), 2.0);
        recordDays(day(1, 1), shownDay());
    }
    ShareHeldTable* purchases() const { return static_cast<ShareHeldTable*>(table()); }
    // The display position of the row of the purchase.
    int positionOf(const XMLBuyEvent* purchase) const
    {
        for (int position = 0; Row* row = purchases()->getRowAt(position); ++position)
            if (static_cast<HoldingRowData*>(row->data)->buyEvent == purchase) return position;
        ADD_FAILURE() << "no row for the purchase";
        return -1;
    }
    static ModalDriver::Step edit(std::function<void(BuySharesPanel&)> change)
    {
        return [change](FX::FXTopWindow& modal) {
            change(*dynamic_cast<EditHeldSharesDialog&>(modal).panel);
            ModalDriver::press(modal, "OK");
        };
    }
    std::string editEntry(const Date& bought) const { return "Edit purchase from " + shown(bought) + "..."; }
};

} // namespace

TEST_F(ShareHeldTableTest, OneRowPerPurchaseInTheTextOrderOfItsDateWithTheHoldingsDaysHeld)
{
    purchase("ABC", Date(2005, 1, 10), 100, 1.0);
    purchase("ABC", Date(2005, 1, 2), 100, 1.5);
    purchase("ABC", Date(2005, 1, 2), 50, 1.6);
    priceABC();
    showPurchases("ABC");
    Strings keys{shown(Date(2005, 1, 10)), shown(Date(2005, 1, 2)), shown(Date(2005, 1, 2))};
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(rowHeaderTexts(*table()), keys) << "two purchases of one day, two rows";
    const Strings days = columnTexts(14);
    EXPECT_EQ(days, Strings(3, std::to_string(shownDay().daysSince(Date(2005, 1, 2))))) << "the holding's, on each";

    // Ordered by the Buy Date column: dates, earlier first.
    ASSERT_EQ(table()->getNumColumns(), 15);
    FX::FXHeader* header = table()->getColumnHeader();
    clickAt(header, header->getItemOffset(13) + header->getItemSize(13) / 2, header->getHeight() / 2);
    EXPECT_EQ(columnTexts(13), (Strings{shown(Date(2005, 1, 2)), shown(Date(2005, 1, 2)), shown(Date(2005, 1, 10))}));
}

// The holding's first purchase, which every row measures its moves against
// when it came after the date, is read afresh at each fill: a purchase
// recorded since on the same day then stands for that day.
TEST_F(ShareHeldTableTest, EachFillMeasuresAgainstTheFirstPurchaseAsTheRecordsHoldItThen)
{
    purchase("ABC", Date(2006, 6, 12), 100, 2.5);
    priceABC();
    showPurchases("ABC");
    const std::string bought = shown(Date(2006, 6, 12));
    EXPECT_EQ(cellText(bought, "Week %"), "-20.00%");
    purchase("ABC", Date(2006, 6, 12), 50, 4.0);
    purchases()->refillForCode(String(u"ABC"));
    EXPECT_EQ(cellText(bought, "Week %"), "-50.00%");
}

TEST_F(ShareHeldTableTest, AfterASplitTheRowsShowTheAdjustedParcelAndTheEditItsStoredValues)
{
    XMLBuyEvent* bought = recordedPurchase("ABC", day(1, 2), 100, 6.0, 50);
    XMLSplitAdjustment* split = bought->addAdjustment();
    split->startDate()->setValue(day(1, 3).toString(0));
    split->factor()->setValue(String(u"3"));
    priceABC();
    showPurchases("ABC");
    EXPECT_EQ(cellText(shown(day(1, 2)), "Number"), "300.00");
    EXPECT_EQ(cellText(shown(day(1, 2)), "Buy price"), currencyText(2.0));

    double number = 0;
    double price = 0;
    ModalDriver::Step look = [&](FX::FXTopWindow& modal) {
        BuySharesPanel& panel = *dynamic_cast<EditHeldSharesDialog&>(modal).panel;
        number = panel.number;
        price = panel.price;
        EXPECT_STREQ(modal.getTitle().text(), ("Edit share purchase for ABC on " + shown(day(1, 2))).c_str());
        ModalDriver::press(modal, "Cancel");
    };
    choose(0, editEntry(day(1, 2)).c_str(), {look});
    EXPECT_EQ(number, 100);
    EXPECT_EQ(price, 6.0);
    EXPECT_TRUE(item.calls.empty()) << "a cancelled edit changes nothing";
}

TEST_F(ShareHeldTableTest, TheRowMenuSellsAndBuysTheHoldingsCode)
{
    purchase("ABC", day(1, 2), 100, 1.0);
    priceABC();
    showPurchases("ABC");
    EXPECT_EQ(menuEntries(0),
              (Strings{"Sell ABC...", "Buy ABC...", editEntry(day(1, 2)), "Delete from records!..."}));
    choose(0, "Sell ABC...");
    choose(0, "Buy ABC...");
    EXPECT_EQ(item.calls, (Strings{"sellShares ABC", "buyShares ABC"}));
}

TEST_F(ShareHeldTableTest, AnEditRewritesTheDebitOnlyWhenTheCostChanged)
{
    recordedPurchase("ABC", day(1, 2), 100, 2.0, 50);
    priceABC();
    showPurchases("ABC");
    item.onChanged = [this] { shownTable.reset(); }; // the item's rebuild destroys the table

    // Only the comment: the debit stays, and the user is asked to look at it.
    choose(0, editEntry(day(1, 2)).c_str(),
           {edit([](BuySharesPanel& panel) { typeIntoText(panel.commentText, "r\xC3\xA9vis\xC3\xA9 \xE2\x82\xAC"); })});
    EXPECT_EQ(PortfolioRules::commentOf(holding("ABC")->buyEvent(0)).toUTF8(), "r\xC3\xA9vis\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(cashTexts(), (Strings{"1/2/2006 2 250.00 BUY 100.00 of ABC @ 2.0000"}));
    EXPECT_EQ(shownBoxes(),
              (Strings{"information: Please find and edit the corresponding cash withdrawal for this transaction."}));
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), shownDay()), "1/2/2006");

    // The number from 100 to 200: the debit follows, no box.
    boxes.clear();
    recordDays(day(1, 1), shownDay());
    showPurchases("ABC");
    item.onChanged = [this] { shownTable.reset(); };
    choose(0, editEntry(day(1, 2)).c_str(), {edit([](BuySharesPanel& panel) {
               panel.numberField->setText("200", true);
               panel.date = day(3, 2); // as the calendar gives it
           })});
    EXPECT_EQ(holding("ABC")->buyEvent(0)->numHeld()->value().toUTF8(), "200.00");
    EXPECT_EQ(cashTexts(), (Strings{"3/2/2006 2 450.00 BUY 200.00 of ABC @ 2.0000"}));
    EXPECT_TRUE(boxes.shown().empty());
    EXPECT_FALSE(shownTable);
}

TEST_F(ShareHeldTableTest, DeletingTakesExactlyThePurchaseOfTheRowWithItsDebit)
{
    // Two parcels of one day and number, split 1:3 since: the rows show 300 each.
    XMLBuyEvent* first = recordedPurchase("ABC", day(1, 2), 100, 6.0, 50);
    XMLBuyEvent* second = recordedPurchase("ABC", day(1, 2), 100, 6.0, 50);
    for (XMLBuyEvent* parcel : {first, second}) {
        XMLSplitAdjustment* split = parcel->addAdjustment();
        split->startDate()->setValue(day(1, 3).toString(0));
        split->factor()->setValue(String(u"3"));
    }
    PortfolioRules::setCommentIfGiven(second, String(u"the second"));
    priceABC();
    showPurchases("ABC");
    EXPECT_EQ(columnTexts(0), (Strings{"300.00", "300.00"}));

    boxes.answer(false);
    choose(positionOf(second), "Delete from records!...");
    EXPECT_EQ(shownBoxes(), (Strings{"question: If you sold this share, use the \"Sell Share\" menu. \nThis action "
                                     "should only be used to correct a mistake. \nContinue to delete the share "
                                     "purchase of ABC at " +
                                     shown(day(1, 2)) + "?"}));
    EXPECT_EQ(holding("ABC")->buyEventCount(), 2u);
    EXPECT_TRUE(item.calls.empty());

    boxes.answer(true);
    choose(positionOf(second), "Delete from records!...");
    ASSERT_EQ(holding("ABC")->buyEventCount(), 1u);
    EXPECT_EQ(holding("ABC")->buyEvent(0), first) << "the row's own purchase went";
    EXPECT_EQ(cashTexts(), (Strings{"1/2/2006 2 650.00 BUY 100.00 of ABC @ 6.0000"}));
    EXPECT_EQ(shownBoxes().size(), 2u) << "its debit was found";
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), shownDay()), "1/2/2006");
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
}

TEST_F(ShareHeldTableTest, ADeletionThatFindsNoDebitOrNoPurchaseSaysSo)
{
    purchase("ABC", day(1, 2), 100, 2.0, 50); // no debit recorded
    XMLBuyEvent* gone = purchase("ABC", day(1, 3), 100, 2.0, 50);
    priceABC();
    showPurchases("ABC");
    const int goneRow = positionOf(gone);

    // The purchase went from the records behind the table's back.
    user->deleteBuyEvent(gone);
    boxes.answer(true);
    choose(goneRow, "Delete from records!...");
    ASSERT_EQ(boxes.shown().size(), 2u);
    EXPECT_EQ(shownBoxes()[1], "error: ShareHeldTable::onDelete failed. Exception : ShareHeldTable::onDelete - the "
                               "purchase is no longer in the records");
    EXPECT_EQ(holding("ABC")->buyEventCount(), 1u);
    EXPECT_TRUE(item.calls.empty()) << "the records were not changed";

    // The only purchase left, without its debit: the holding goes, the user is told.
    boxes.clear();
    priceABC(); // the deletion erased the day records
    table()->refresh();
    item.onChanged = [this] { shownTable.reset(); };
    boxes.answer(true);
    choose(0, "Delete from records!...");
    EXPECT_FALSE(holding("ABC"));
    EXPECT_EQ(shownBoxes()[1], "warning: Please find and delete the corresponding cash withdrawal from this transaction.");
    EXPECT_EQ(item.calls, (Strings{"portfolioChanged"}));
    EXPECT_FALSE(shownTable);
}
