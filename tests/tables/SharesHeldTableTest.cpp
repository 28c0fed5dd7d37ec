// The holdings table: every cell of it and of the purchases tables against an
// independent computation from fixture records, capital records and price
// cache; the columns; the price band with its colours and notices; the rows
// of a view date; the band reader; and the row menu's commands and edits.
#include "tables/HoldingsTablesTest.h"

#include "app/tray/NotificationArea.h"
#include "dialogs/OptionsDialog.h"
#include "foundation/Exception.h"
#include "foundation/MainMutex.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "internet/prices/KorvelInternet.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSplitAdjustment.h"
#include "support/NamedCase.h"
#include "support/ScopedLocale.h"
#include "support/TestEnvironment.h"
#include "tables/ShareHeldTable.h"
#include "tables/SharesHeldTable.h"
#include "tables/indicators/IndicatorCells.h"
#include "tables/indicators/PriceHistory.h"

#include <gtest/gtest.h>

#include <fxkeys.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

namespace {

using T = SharesHeldTable;
using R = CellResultType;

// The holdings row's cells before and after its Price Min/Max text.
const CellColumns holdingCells{
    {T::cellNumber, R::Number},        {T::cellBuyPrice, R::Price},       {T::cellPriceNow, R::Price},
    {T::cellPurchaseValue, R::Currency}, {T::cellCurrentValue, R::Currency}, {T::cellDayMove, R::Price},
    {T::cellDayGain, R::Currency},     {T::cellDayPercent, R::Percent},   {T::cellWeekPercent, R::Percent},
    {T::cellMonthPercent, R::Percent}, {T::cellGainPercent, R::Percent},  {T::cellAnnualisedGainPercent, R::Percent},
    {T::cellGrossGain, R::Currency},
};
// The band text sits between the two lists because it is compared as formatted currency. In an "H"
// line of holdings.csv, fields 2 to 14 are the thirteen cells before it, 15 tells whether there is
// a band text, 16 to 18 are these three cells and 19 names the side of the band the price is on.
const CellColumns holdingCellsAfterBand{
    {T::cellPercentInMinMax, R::WholePercent}, {T::cellPortfolioPercent, R::Percent}, {T::cellDaysHeld, R::Count}};
// A purchase row shows its buy price as currency.
const CellColumns purchaseCells{
    {T::cellNumber, R::Number},          {T::cellBuyPrice, R::Currency},     {T::cellPriceNow, R::Price},
    {T::cellPurchaseValue, R::Currency}, {T::cellCurrentValue, R::Currency}, {T::cellDayMove, R::Price},
    {T::cellDayGain, R::Currency},       {T::cellDayPercent, R::Percent},    {T::cellWeekPercent, R::Percent},
    {T::cellMonthPercent, R::Percent},   {T::cellGainPercent, R::Percent},   {T::cellAnnualisedGainPercent, R::Percent},
    {T::cellGrossGain, R::Currency},     {T::cellBuyDate, R::Date},          {T::cellDaysHeld, R::Count},
};

// Worked out anew at each call from a default Date, so call it once the test has settled its
// dates. Inside, the local variable hides the helper day().
Date dayBefore()
{
    Date day;
    day.addDays(-1);
    return day;
}

// Adds reading of the input script, collecting of notices and typing into cells to the holdings
// fixture. The lock is a member, so it is taken when the fixture is constructed, before SetUp, and
// released after TearDown. Tests that lock again in an inner block do so on the same thread and
// depend on the mutex allowing that.
class SharesHeldTableTest : public HoldingsTablesTest
{
protected:
    // Held throughout, as by the handlers that show, change and read the
    // tables; given up only where the test waits for another thread.
    MainMutex::Lock heldAsAHandler{mainMutex()};

    // The cast holds just while the holdings table is the one shown; showing the purchases puts
    // another type behind table().
    SharesHeldTable* holdings() const { return static_cast<SharesHeldTable*>(table()); }

    // The input lines of the script: day records and cached closes.
    void loadInput(const Rows& lines)
    {
        for (const Strings& line : lines) {
            if (line[0] == "day") {
                // Layout: "day", date, cash total.
                dayCash(Date(String(line[1]), 0), std::stod(line[2]));
            } else if (line[0] == "shareval") {
                // Layout: "shareval", code, number, price. The line carries no date; the value
                // goes into the record of the day shown.
                shareVal(shownDay(), line[1].c_str(), std::stod(line[2]), std::stod(line[3]));
            } else {
                // A line with another first word is read as a cached close: code, date, price.
                close(line[1].c_str(), Date(String(line[2]), 0), std::stod(line[3]));
            }
        }
    }

    // Notices asked for so far, one line each: key, ": " and text.
    Strings noticeLines() const
    {
        Strings lines;
        for (const TestMainWindow::Notice& notice : window->notices) {
            // Title and kind are the same for the notices of both sides of the band, so they are
            // checked here and the tests compare key and text alone.
            EXPECT_EQ(notice.title.toUTF8(), "Warning from Korvel!");
            EXPECT_EQ(notice.kind, 1);
            lines.push_back(notice.key.toUTF8() + ": " + notice.text.toUTF8());
        }
        return lines;
    }

    // One holding "ABC" of 100 shares on the day shown, at the price.
    void holdABC(double price, const char* min, const char* max)
    {
        // The purchase comes first for two reasons: the band is set on the holding it creates, and
        // recording a purchase drops the day records from its date on, which would take the share
        // value written below with it.
        purchase("ABC", day(1, 2), 100, 1.0);
        band("ABC", min, max);
        shareVal(shownDay(), "ABC", 100, price);
        close("ABC", shownDay(), price);
    }

    // Opens the cell at the row and the column of the header for typing,
    // types the text and accepts it.
    void editCell(int row, const char* header, const std::string& text)
    {
        // The column is found among the headers on display, so hidden columns do not shift it. A
        // header that is not shown gives the number of columns, an index past the last one.
        const Strings headers = columnHeaderTexts(*table());
        const int column = int(std::find(headers.begin(), headers.end(), header) - headers.begin());
        table()->setFocus();
        table()->setCurrentItem(row, column);
        pressKey(window, FX::KEY_F2);
        // Without an open editor the keys below would go to the table itself. ASSERT ends this
        // helper, not the test that called it.
        ASSERT_TRUE(table()->isEditing()) << header;
        // Clear what the editor holds, then type.
        for (int i = 0; i < 40; ++i) pressKey(window, FX::KEY_BackSpace);
        // Backspace removes what stands before the cursor and Delete what stands after it, so the
        // two loops empty the editor wherever the cursor was, for texts of up to forty characters
        // on either side.
        for (int i = 0; i < 40; ++i) pressKey(window, FX::KEY_Delete);
        typeKeys(window, text);
        pressKey(window, FX::KEY_Return, "\r");
    }

    // Opens the cell for typing and accepts what it shows.
    void acceptCellAsShown(int row, const char* header)
    {
        // Unlike editCell this types nothing, so the text parsed on Return is the one the table
        // itself put into the editor. That makes it a round trip of the cell's own format.
        const Strings headers = columnHeaderTexts(*table());
        const int column = int(std::find(headers.begin(), headers.end(), header) - headers.begin());
        table()->setFocus();
        table()->setCurrentItem(row, column);
        pressKey(window, FX::KEY_F2);
        ASSERT_TRUE(table()->isEditing()) << header;
        pressKey(window, FX::KEY_Return, "\r");
    }
};

} // namespace

// Runs the holdings table and then the purchases table of each code with a "G" line against one
// results file: "H" lines hold the holdings, "P" lines the purchases and "G" lines the total gains
// since the day before, with "*" for the whole portfolio.
TEST_F(SharesHeldTableTest, EveryCellOfBothTablesAgreesWithTheIndependentComputation)
{
    XMLPortfolios fixture;
    // Has to precede loadInput, because the day records are written into the bookkeeping that this
    // call creates.
    usePortfolioOf(fixture, "holdings.xml");
    loadInput(readCsv(tableFixture("holdings-input.csv")));
    const Rows expected = readCsv(tableFixture("holdings.csv"));

    SharesHeldTable* table = showHoldings();
    // Counted so that the number of rows can be compared afterwards; the loop alone would not
    // notice a row that has no line in the file.
    size_t holdingLines = 0;
    Strings expectedNotices;
    for (const Strings& line : expected) {
        if (line[0] != "H") continue;
        ++holdingLines;
        const std::string& code = line[1];
        ASSERT_TRUE(table->hasRow(String(code))) << code;
        Row* row = table->getRow(String(code));
        expectCellsAsComputed(*table, row, holdingCells, line, 2, code);
        const double min = static_cast<HoldingRowData*>(row->data)->heldShare->minPrice()->doubleValue();
        const double max = static_cast<HoldingRowData*>(row->data)->heldShare->maxPrice()->doubleValue();
        // The file says just whether a band text is due. The amounts are formatted here from the
        // records, so the comparison holds under whatever currency format is in force.
        EXPECT_EQ(table->getCell(T::cellPriceMinMax, row).text.toUTF8(),
                  line[15].empty() ? "" : currencyText(min) + "/" + currencyText(max))
            << code;
        expectCellsAsComputed(*table, row, holdingCellsAfterBand, line, 16, code);

        const std::string& band = line[19];
        const double price = table->getCell(T::cellPriceNow, row).value;
        // The expected colour and the expected notice come from the same word in the file, so a
        // row that is tinted without its notice, or the reverse, fails.
        if (band == "below") {
            EXPECT_EQ(rowColour(row->index), belowBandColour()) << code;
            expectedNotices.push_back(code + "min warning: " + code + " has dropped below " + currencyText(min) +
                                      " and is now at " + currencyText(price));
        } else if (band == "above") {
            EXPECT_EQ(rowColour(row->index), aboveBandColour()) << code;
            expectedNotices.push_back(code + "max warning: " + code + " has increased above" + currencyText(max) +
                                      " and is now at " + currencyText(price));
        } else {
            EXPECT_TRUE(rowHasBaseColours(row->index)) << code << " " << band;
        }
    }
    EXPECT_EQ(size_t(table->getNumRows()), holdingLines) << "a code neither held nor sold has no row";
    // Notices arrive in the order the rows were filled, the expected ones in the order of the
    // file. Sorting both leaves the order out of the comparison but still counts duplicates.
    std::sort(expectedNotices.begin(), expectedNotices.end());
    Strings notices = noticeLines();
    std::sort(notices.begin(), notices.end());
    EXPECT_EQ(notices, expectedNotices);

    std::map<std::string, double> gains;
    for (const Strings& line : expected)
        if (line[0] == "G") gains[line[1]] = std::stod(line[2]);
    EXPECT_NEAR(table->gainPercentSince(dayBefore()).value(), gains["*"], 1e-9);

    // showPurchases puts a new table in place of the holdings table, so the pointer taken above is
    // not used from here on.
    for (const auto& [code, gain] : gains) {
        if (code == "*") continue;
        ShareHeldTable* purchases = showPurchases(code.c_str());
        size_t index = 0;
        // Index counts the purchases in the order of rowData, which is the numbering of the "P"
        // lines. The display may order them otherwise, hence the search for the row by its data.
        for (HoldingRowData& data : purchases->rowData) {
            const Strings* line = nullptr;
            for (const Strings& candidate : expected)
                if (candidate[0] == "P" && candidate[1] == code && candidate[2] == std::to_string(index)) line = &candidate;
            ASSERT_NE(line, nullptr) << code << " " << index;
            Row* row = shownRowOf(*purchases, &data);
            ASSERT_NE(row, nullptr);
            expectCellsAsComputed(*purchases, row, purchaseCells, *line, 3, code + " purchase " + std::to_string(index));
            EXPECT_TRUE(rowHasBaseColours(row->index)) << "a purchase row has no band";
            ++index;
        }
        // Guards against a purchases table without rows, for which the loop would pass without
        // comparing anything.
        EXPECT_GT(index, 0u) << code;
        EXPECT_NEAR(purchases->gainPercentSince(dayBefore()).value(), gain, 1e-9) << code;
    }
    // The window keeps the notices of the whole test, so an unchanged count shows that filling the
    // purchases tables added none.
    EXPECT_EQ(noticeLines().size(), expectedNotices.size()) << "purchase rows raise no notice";
    // The fixture's records are a local of this test and are gone before TearDown runs, so the
    // table and the bookkeeping that point into them must be released here, in this order.
    shownTable.reset();
    user.reset();
}

// Needs neither window nor records, since the reader is a static function of the table; that is
// why it runs outside the fixture.
TEST(SharesHeldTableBandText, MinMaxFromStringReadsEachSideLeniently)
{
    struct Case
    {
        const char* text;
        double min;
        double max;
    };
    // In "$1,200.50/$1,500" the currency signs and grouping commas are dropped, giving 1200.5 and
    // 1500. The pound sign is spelled as its two UTF-8 bytes in a literal of its own, because a
    // hex escape would otherwise swallow the digit that follows it.
    const Case cases[] = {
        {"", 0, 0},
        {"1/2/3", 1, 23}, // everything after the first "/" is the maximum, its "/" dropped
        {"$1,200.50/$1,500", 1200.5, 1500},
        {"\xC2\xA3" "1.20/\xC2\xA3" "2.40", 1.2, 2.4},
        {"1.5/", 1.5, 0},
        {" 2 / 3 ", 2, 3},
    };
    for (const Case& c : cases) {
        // Starting at -1 reveals a side the reader leaves unwritten, since an empty side has to
        // come back as 0.
        double min = -1;
        double max = -1;
        T::MinMaxFromString(String(c.text), min, max);
        EXPECT_EQ(min, c.min) << c.text;
        EXPECT_EQ(max, c.max) << c.text;
    }
    double min = 0;
    double max = 0;
    try {
        T::MinMaxFromString(String(u"abc"), min, max);
        // Reached just when the call above returns normally; the missing slash is the one form
        // here that must throw.
        ADD_FAILURE() << "a text without a slash is no band";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message.toUTF8(), "SharesHeldTable::MinMaxFromString - bad min/max format abc");
    }
}

TEST_F(SharesHeldTableTest, TheColumnsFollowTheAutomaticBandsOptionAndShareTheirChoiceWithThePurchases)
{
    holdABC(2.0, "", "");
    SharesHeldTable* table = showHoldings();
    const Strings common{"Number",  "Buy Price", "Price Now", "Purchase Value", "Current Value", "Day Move",
                         "Day Gain", "Day %",    "Week %",    "Month %",        "Gain %",        "Annualised Gain %",
                         "Gross Gain $"};
    Strings withBand = common;
    // The thirteen common columns and these four make the seventeen counted below.
    withBand.insert(withBand.end(), {"Price Min/Max", "% in Min/Max", "Portfolio %", "Days Held"});
    EXPECT_EQ(columnHeaderTexts(*table), withBand);
    EXPECT_EQ(table->columns.size(), 17u);
    const Column* band = table->getColumn(T::cellPriceMinMax);
    EXPECT_TRUE(band->editable);
    EXPECT_TRUE(table->getColumn(T::cellPriceNow)->editable);
    EXPECT_EQ(band->tooltip.toUTF8(),
              "Set your minimum and maximum prices for holding this share. Press F2 to edit.");

    // The choice of columns is made when the table is rebuilt, so the option takes effect with the
    // refresh that follows.
    OptionsDialog::AutoMinMaxPrices = true;
    table->refresh();
    Strings withAutoBand = common;
    withAutoBand.insert(withAutoBand.end(), {"Auto Min/Max", "% in Min/Max", "Portfolio %", "Days Held"});
    EXPECT_EQ(columnHeaderTexts(*table), withAutoBand) << "the three indicators come hidden";
    // The automatic band replaces the manual one, which keeps seventeen, and three indicator
    // columns come on top. These exist in the table but are hidden, so the headers compared above
    // do not include them.
    EXPECT_EQ(table->columns.size(), 20u);
    EXPECT_FALSE(table->hasColumn(T::cellPriceMinMax));
    EXPECT_EQ(table->getColumn(IndicatorCells::cellAutoMinMax)->tooltip.toUTF8(),
              "Min/Max calculated as a multple of the ATR above and below the LR Value");

    // The purchases table keeps its column choice under the same name.
    OptionsDialog::AutoMinMaxPrices = false;
    ShareHeldTable* purchases = showPurchases("ABC");
    EXPECT_EQ(purchases->name.toUTF8(), "Shares Held Table");
    EXPECT_EQ(columnHeaderTexts(*purchases),
              (Strings{"Number", "Buy price", "Price Now", "Purchase Value", "Current Value", "Day Move", "Day Gain",
                       "Day %", "Week %", "Month %", "Gain %", "Annualised Gain %", "Gross Gain $", "Buy Date",
                       "Days Held"}));
    Settings settings = Settings::application();
    // Written under the table name that both tables share. "Day Move" is spelled alike in both and
    // disappears from both; "Buy price" differs from the holdings' "Buy Price" by one capital, so
    // hiding it leaves the other table's column alone.
    settings.write(Settings::visibleColumn(purchases->name, String(u"Day Move"), true), 0u);
    settings.write(Settings::visibleColumn(purchases->name, String(u"Buy price"), true), 0u);
    purchases->refresh();
    // Fifteen columns less the two just hidden.
    EXPECT_EQ(purchases->getNumColumns(), 13);
    const Strings shownHeaders = columnHeaderTexts(*showHoldings());
    EXPECT_EQ(std::count(shownHeaders.begin(), shownHeaders.end(), "Day Move"), 0) << "hidden in both";
    EXPECT_EQ(std::count(shownHeaders.begin(), shownHeaders.end(), "Buy Price"), 1) << "a name of its own";
}

// Prices and limits are compared as whole ten-thousandths. A price of 1.23456 is cut to 12345,
// equal to the minimum 1.2345 and so not below it; 1.2344 gives 12344 and is.
TEST_F(SharesHeldTableTest, ThePriceBandTintsTheRowAndRaisesItsNotice)
{
    struct Case
    {
        const char* name;
        double price;
        const char* min;
        const char* max;
        const char* notice; // the key, or "" for none
    };
    // With the limits crossed, a minimum of 5 and a maximum of 3, a price of 4 breaks both and the
    // minimum wins. A price of 6 is not below 5, so the maximum is the one reported.
    const Case cases[] = {
        // Both read as 12345 ten-thousandths.
        {"at the minimum in ten-thousandths", 1.23456, "1.2345", "2.0000", ""},
        {"below a minimum alone", 1.2344, "1.2345", "", "ABCmin warning"},
        {"above a maximum alone", 2.0001, "", "2.0000", "ABCmax warning"},
        {"below the minimum and above the maximum", 4.0, "5.0000", "3.0000", "ABCmin warning"},
        {"above both", 6.0, "5.0000", "3.0000", "ABCmax warning"},
        {"a minimum of zero at four decimals is none", 0.5, "0.00004", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Notices and stored warnings are cleared together, so that one case leaves nothing behind
        // for the next.
        window->notices.clear();
        Settings::application().removeSection(Settings::warningsSection);
        holdABC(c.price, c.min, c.max);
        showHoldings();
        const std::string key = c.notice;
        if (key.empty()) {
            EXPECT_TRUE(rowHasBaseColours(0));
            EXPECT_TRUE(window->notices.empty());
        } else {
            EXPECT_EQ(rowColour(0), key == "ABCmin warning" ? belowBandColour() : aboveBandColour());
            ASSERT_EQ(window->notices.size(), 1u);
            EXPECT_EQ(window->notices[0].key.toUTF8(), key);
        }
        // Without this the next holdABC would add a second parcel to the same holding.
        user->removeHeldShare(String(u"ABC"));
    }
}

// Separates two counts: how often the table asks for a notice, recorded by the test window, and
// how often the notification area really shows one, recorded by the tray.
TEST_F(SharesHeldTableTest, ABandWithOnlyAMinimumShowsNoBandCellsButStillWarnsOncePerRun)
{
    // The window's rule: a key's notice shows while the run has not shown it.
    struct CountingTray : SystemTray
    {
        void setIcon(FX::FXIcon*) override {}
        void setToolTip(const String&) override {}
        FX::FXID window() const override { return 0; }
        bool showBalloon(const String& text, const String&, int) override
        {
            // Keeps the text before reporting success, so the list holds exactly the balloons that
            // were shown.
            balloons.push_back(text.toUTF8());
            return true;
        }
        bool isDocked() const override { return true; }
        void setDockingListener(std::function<void(bool)>) override {}
        Strings balloons;
    };
    auto counting = std::make_unique<CountingTray>();
    // The reference is taken before ownership moves to the area. Moving the unique_ptr leaves the
    // tray itself where it is, so the reference stays good while the area lives.
    CountingTray& tray = *counting;
    NotificationArea area(*window, std::move(counting));
    // Passes the table's requests on to a real notification area, whose rule of one balloon per
    // key is what the last check measures.
    window->onNoticeWork = [&](const TestMainWindow::Notice& notice) {
        area.showNoticeOnce(notice.text, notice.title, notice.key, notice.kind);
    };

    holdABC(1.2, "1.5000", "");
    SharesHeldTable* table = showHoldings();
    // A text and a place in the band need both limits. Here the maximum is missing, so both cells
    // stay empty while the minimum alone still tints the row.
    EXPECT_EQ(cellText("ABC", "Price Min/Max"), "");
    EXPECT_EQ(cellText("ABC", "% in Min/Max"), "");
    EXPECT_EQ(rowColour(0), belowBandColour());
    for (int refill = 0; refill < 3; ++refill) table->refillForCode(String(u"ABC"));
    table->refresh();
    processPendingEvents();
    // One fill from showing the table, three from the refills and one from the refresh make five.
    EXPECT_EQ(window->notices.size(), 5u) << "asked at every fill of the row";
    EXPECT_EQ(tray.balloons, (Strings{"ABC has dropped below " + currencyText(1.5) + " and is now at " + currencyText(1.2)}))
        << "shown once in the run";
    // The hook refers to the local area, which ends with this test while the window lives on into
    // TearDown.
    window->onNoticeWork = nullptr;
}

TEST_F(SharesHeldTableTest, WithoutAViewDateThePriceIsTheUpdatersAndAFailedPriceLeavesTheColours)
{
    // Comes before the date is taken below: without a view date the default Date is today, and the
    // price is read from the updater instead of the cached closes.
    Date::resetViewDate();
    const Date today;
    purchase("GFT", Date(2006, 1, 5), 100, 0.0); // a gift: no trade of its own gives it a price
    band("GFT", "1.5000", "3.0000");
    shareVal(today, "GFT", 100, 1.0);
    SharesHeldTable* table = showHoldings();
    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_TRUE(prices().updater.hasCode(String(u"GFT"))) << "the reload watches the code";
        // 1.25 lies under the minimum of 1.50, so the row is tinted first. The failed price below
        // needs a coloured row to show that it leaves the colour alone.
        prices().updater.setCurrentPrice(String(u"GFT"), 1.25);
    }
    table->refillForCode(String(u"GFT"));
    EXPECT_EQ(cellText("GFT", "Price Now"), "1.25");
    EXPECT_EQ(rowColour(0), belowBandColour());

    {
        MainMutex::Lock lock(mainMutex());
        // A price of 0 from the updater stands for a failed fetch, shown as "failed" and not as an
        // amount.
        prices().updater.setCurrentPrice(String(u"GFT"), 0);
    }
    table->refillForCode(String(u"GFT"));
    EXPECT_EQ(cellText("GFT", "Price Now"), "failed");
    EXPECT_EQ(cellText("GFT", "Current Value"), currencyText(0)) << "a failed price counts as 0";
    EXPECT_EQ(cellText("GFT", "Gain %"), "") << "a gift has no gain in percent";
    EXPECT_EQ(rowColour(0), belowBandColour()) << "the colours stay as they were";
}

// A reference price is normally the cached close of the day asked for. For a day before the first
// purchase there was no holding to value, so the price paid takes its place.
TEST_F(SharesHeldTableTest, TheReferencePriceOfAHoldingBoughtAfterTheDayIsWhatWasPaid)
{
    // Two parcels on Saturday 10 June: the one recorded last stands for the day.
    purchase("LAT", Date(2006, 6, 10), 100, 5.0);
    // Same day but a different price from the first parcel, so that the result 5.4 tells which of
    // the two was used; an average would be (100 x 5.0 + 50 x 5.4) / 150 = 5.13.
    purchase("LAT", Date(2006, 6, 10), 50, 5.4);
    shareVal(shownDay(), "LAT", 150, 5.2);
    close("LAT", shownDay(), 5.2);
    close("LAT", Date(2006, 6, 13), 5.1);
    SharesHeldTable* table = showHoldings();
    Row* row = table->getRow(String(u"LAT"));
    EXPECT_EQ(T::referencePrice(row, Date(2006, 6, 9)), 5.4) << "the Friday before: bought since";
    // This day comes after the purchase, so the close of 5.1 counts and the price paid no longer
    // does.
    EXPECT_EQ(T::referencePrice(row, Date(2006, 6, 13)), 5.1) << "the day before: the close";
    EXPECT_EQ(T::referencePrice(row, Date(2006, 6, 12)), 0.0) << "no close cached: none";
    // Day %: (5.2 - 5.1) / 5.1; Week %: (5.2 - 5.4) / 5.4.
    EXPECT_EQ(cellText("LAT", "Day %"), "1.96%");
    EXPECT_EQ(cellText("LAT", "Week %"), "-3.70%");
}

TEST_F(SharesHeldTableTest, ACodeNoLongerHeldHasARowOnlyForAViewDateAndOnlyWhenItWasSold)
{
    purchase("ABC", day(1, 2), 100, 1.0);
    // The sale of 20 June lies after the day shown, so on that day the shares were still held
    // although no holding remains in the records.
    sale("SLD", day(1, 1), day(20, 6), 50, 2.5, 2.9, 0, 0);
    // "GONE" has a share value and a close like the others but neither a holding nor a sale, which
    // leaves nothing to build its row from.
    for (const char* code : {"ABC", "SLD", "GONE"}) {
        shareVal(shownDay(), code, 50, 2);
        close(code, shownDay(), 2);
    }
    showHoldings();
    EXPECT_EQ(rowHeaderTexts(*table()), (Strings{"ABC", "SLD"}));

    Date::resetViewDate();
    // The day shown has moved to today, which needs share values of its own. SLD gets one too, so
    // that its missing row is due to the sale and not to missing data.
    for (const char* code : {"ABC", "SLD"}) shareVal(Date(), code, 50, 2);
    table()->refresh();
    EXPECT_EQ(rowHeaderTexts(*table()), (Strings{"ABC"}));

    // No day record of the day shown: the columns and no rows.
    Date::setViewDate(day(1, 6));
    // Taken just before the refresh so that exactly one rebuild can be checked: the watcher is
    // told even when the table comes out empty.
    const int rebuilds = watcher.rebuilds;
    table()->refresh();
    EXPECT_EQ(table()->getNumRows(), 0);
    EXPECT_EQ(table()->getNumColumns(), 17);
    EXPECT_EQ(watcher.rebuilds, rebuilds + 1);
}

// The parcels of a past day are put together from two sources: purchases still held that were made
// by then, and sold parcels bought by then and sold later. The cases lie on either side of the
// April purchase and the May sale to check both.
TEST_F(SharesHeldTableTest, AtAPastViewDateEveryFigureComesFromTheParcelsOfThatDay)
{
    // XYZ: 100 bought on 1 Feb at 40.00 and 50 on 1 Apr at 44.00; on 1 May
    // 120 sold, the first parcel whole and 20 of the second; 20 bought on
    // 1 Jun at 42.00. Held today: 30 at 44.00 and 20 at 42.00.
    purchase("XYZ", day(1, 4), 30, 44.0);
    purchase("XYZ", day(1, 6), 20, 42.0);
    // Selling across two parcels is recorded as two sell events, one for each buy date. The April
    // parcel of 50 is therefore spread over the 20 sold below and the 30 still held.
    sale("XYZ", day(1, 2), day(1, 5), 100, 40.0, 46.0, 0, 0);
    sale("XYZ", day(1, 4), day(1, 5), 20, 44.0, 46.0, 0, 0);
    struct Case
    {
        const char* name;
        Date viewDate;
        double number; // as the day's capital record counts it
        double close;
        double closeTheDayBefore;
        std::map<std::string, std::string> cells;
        // Unrounded, unlike the "Day %" text. With a single holding both come from the same move,
        // so 1.00 on 42.00 is 100 / 42 here and "2.38%" in the cell.
        double dayPercentTotal;
    };
    // Days held run from the oldest parcel still held at the view date: 1 February to 15 March is
    // 42 days, to 15 April 73. After the May sale the April parcel is the oldest, so 15 May gives
    // 44. The annualised gain scales linearly: 2.5 x 365 / 42 = 21.73 %.
    const Case cases[] = {
        // 100 at 40.00: cost 4000.00, worth 100 x 41.00; the day before 40.00.
        {"between the two purchases", day(15, 3), 100, 41.0, 40.0,
         {{"Number", "100.00"}, {"Buy Price", "40.00"}, {"Purchase Value", currencyText(4000)},
          {"Current Value", currencyText(4100)}, {"Day Move", "1.00"}, {"Day Gain", currencyText(100)},
          {"Day %", "2.50%"}, {"Gain %", "2.50%"}, {"Gross Gain $", currencyText(100)}, {"Days Held", "42"},
          {"Annualised Gain %", "21.73%"}, {"Portfolio %", "100.00%"}},
         2.5},
        // 100 at 40.00 and 50 at 44.00: cost 6200.00, buy price 6200 / 150 = 41.3333, worth 150 x 43.00;
        // gain (43 - 41.3333) / 41.3333 = 4.03 %; the day before 42.00: 1 / 42 = 2.38 %.
        {"after both purchases, before the sale", day(15, 4), 150, 43.0, 42.0,
         {{"Number", "150.00"}, {"Buy Price", "41.3333"}, {"Purchase Value", currencyText(6200)},
          {"Current Value", currencyText(6450)}, {"Day Move", "1.00"}, {"Day Gain", currencyText(150)},
          {"Day %", "2.38%"}, {"Gain %", "4.03%"}, {"Gross Gain $", currencyText(250)}, {"Days Held", "73"}},
         100.0 / 42},
        // The 30 left of the second parcel, before the purchase of 1 Jun: cost 1320.00, worth 30 x 45.00;
        // the day before 44.50: 0.50 / 44.50 = 1.12 %; held since 1 Apr.
        {"after the partial sale, before the last purchase", day(15, 5), 30, 45.0, 44.5,
         {{"Number", "30.00"}, {"Buy Price", "44.00"}, {"Purchase Value", currencyText(1320)},
          {"Current Value", currencyText(1350)}, {"Day Move", "0.50"}, {"Day Gain", currencyText(15)},
          {"Day %", "1.12%"}, {"Gain %", "2.27%"}, {"Gross Gain $", currencyText(30)}, {"Days Held", "44"}},
         50.0 / 44.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the table is shown, since the parcels that count are chosen by the view date
        // in force when the rows are built.
        Date::setViewDate(c.viewDate);
        shareVal(c.viewDate, "XYZ", c.number, c.close);
        close("XYZ", c.viewDate, c.close);
        Date before = c.viewDate;
        before.addDays(-1);
        // Day Move, Day Gain and Day % are measured against this close.
        close("XYZ", before, c.closeTheDayBefore);
        SharesHeldTable* table = showHoldings();
        EXPECT_EQ(rowHeaderTexts(*table), (Strings{"XYZ"}));
        for (const auto& [header, text] : c.cells) EXPECT_EQ(cellText("XYZ", header), text) << header;
        EXPECT_NEAR(table->gainPercentSince(before).value(), c.dayPercentTotal, 1e-9) << "the Day % total";
    }
}

TEST_F(SharesHeldTableTest, GainSinceADayIsZeroWithoutRowsOrWithoutValueThen)
{
    SharesHeldTable* table = showHoldings();
    // Compared as an optional holding 0.0: a table without rows must still return a value, not an
    // empty optional.
    EXPECT_EQ(table->gainPercentSince(dayBefore()), std::optional<double>(0.0));
    purchase("GFT", day(1, 2), 100, 0.0);
    shareVal(shownDay(), "GFT", 100, 1.0);
    close("GFT", shownDay(), 1.0);
    // A close of 0 makes the holding worth nothing on the day measured from, so a percentage would
    // divide by zero; the result has to be 0 instead.
    close("GFT", dayBefore(), 0.0);
    table->refresh();
    EXPECT_EQ(table->gainPercentSince(dayBefore()), std::optional<double>(0.0)) << "worth nothing the day before";
}

TEST_F(SharesHeldTableTest, TheRowMenuSellsBuysOrDeletesTheHolding)
{
    // recordedPurchase also writes the cash debit, which the check that deleting a holding leaves
    // the cash alone depends on.
    recordedPurchase("ABC", day(1, 2), 100, 1.0, 10);
    recordedPurchase("ABC", day(1, 3), 50, 1.2, 10);
    // Follows the purchases, because recording them removes day records from their dates on; the
    // deletion below needs an unbroken run of days to cut.
    recordDays(day(1, 1), shownDay());
    shareVal(shownDay(), "ABC", 150, 1.1);
    close("ABC", shownDay(), 1.1);
    showHoldings();
    EXPECT_EQ(menuEntries(0), (Strings{"Sell ABC...", "Buy ABC...", "Delete from records!..."}));

    choose(0, "Sell ABC...");
    choose(0, "Buy ABC...");
    EXPECT_EQ(item.calls, (Strings{"sellShares ABC", "buyShares ABC"}));

    const Strings cashBefore = cashTexts();
    // The answer is queued before the click, since the question is asked while the menu command is
    // still running.
    boxes.answer(false);
    choose(0, "Delete from records!...");
    EXPECT_EQ(boxes.last().text.toUTF8(),
              "Warning! Deleting this share will affect the Total Capital.\n If you sold this share, use the \"Sell "
              "Share\" menu. \nThis action should only be used to correct a mistake. \nContinue to delete all share "
              "holdings of ABC?");
    EXPECT_TRUE(holding("ABC"));
    // Still the sale and the purchase from above: a refused deletion does not report a change.
    EXPECT_EQ(item.calls.size(), 2u);

    // Replaces the fixture's refresh. The table is destroyed while its own menu command is still
    // running, so the command must not touch the table after it has told the item.
    item.onChanged = [this] { shownTable.reset(); }; // the item's rebuild destroys the table
    boxes.answer(true);
    choose(0, "Delete from records!...");
    EXPECT_FALSE(holding("ABC"));
    EXPECT_EQ(cashTexts(), cashBefore) << "the purchases' cash stays";
    // The day records are gone from the first purchase on, 1 February, while those of January
    // stay.
    EXPECT_EQ(firstDayWithoutRecord(day(1, 1), shownDay()), "1/2/2006");
    EXPECT_EQ(item.calls.back(), "portfolioChanged");
    EXPECT_FALSE(shownTable);
}

TEST_F(SharesHeldTableTest, AnEditedBandGoesToTheHoldingAndTheWatchlistSettings)
{
    holdABC(2.0, "", "");
    showHoldings();
    Settings settings = Settings::application();
    // The count so far is remembered, so that the check concerns the one save made by the edit.
    const int saves = window->saveCalls;
    // Currency signs are accepted and dropped. The sign stands in a literal of its own so that its
    // hex escape does not take in the digit after it.
    editCell(0, "Price Min/Max", "\xC2\xA3" "1.20/\xC2\xA3" "2.40");
    EXPECT_EQ(holding("ABC")->minPrice()->value().toUTF8(), "1.2000");
    EXPECT_EQ(holding("ABC")->maxPrice()->value().toUTF8(), "2.4000");
    EXPECT_EQ(settings.read(Settings::minValue(String(u"ABC"))), 1.2);
    EXPECT_EQ(settings.read(Settings::maxValue(String(u"ABC"))), 2.4);
    EXPECT_EQ(window->saveCalls, saves + 1) << "the records are saved with the band";
    EXPECT_EQ(cellText("ABC", "Price Min/Max"), currencyText(1.2) + "/" + currencyText(2.4));
    EXPECT_EQ(cellText("ABC", "% in Min/Max"), "66%"); // (2.0 - 1.2) / 1.2 = 66.7 %, truncated

    // Text without a slash is refused with an error box, and the band entered before must survive
    // in the records.
    editCell(0, "Price Min/Max", "abc");
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0], "error: The Min Price has a bad format. Exception : SharesHeldTable::MinMaxFromString - "
                               "bad min/max format abc");
    EXPECT_EQ(holding("ABC")->minPrice()->value().toUTF8(), "1.2000") << "nothing stored";

    // Emptying the cell is a valid edit, unlike "abc": both limits become zero, which counts as no
    // band, so the cell shows nothing.
    editCell(0, "Price Min/Max", "");
    EXPECT_EQ(holding("ABC")->minPrice()->value().toUTF8(), "0.0000");
    EXPECT_EQ(holding("ABC")->maxPrice()->value().toUTF8(), "0.0000");
    EXPECT_EQ(settings.read(Settings::minValue(String(u"ABC"))), 0.0);
    EXPECT_EQ(cellText("ABC", "Price Min/Max"), "");
}

// ABC's band is being edited when the user opens, then dismisses, the row
// menu of DEF or the menu of the "Price Now" header: Return still gives ABC
// the typed band, and nothing else is stored or asked.
TEST_F(SharesHeldTableTest, AnOpenEditReachesItsOwnCellWhateverMenuCameBetween)
{
    holdABC(2.0, "1", "4");
    purchase("DEF", day(1, 2), 100, 1.0);
    band("DEF", "1", "3");
    shareVal(shownDay(), "ABC", 100, 2.0); // the purchase dropped the later day records
    shareVal(shownDay(), "DEF", 100, 2.0);
    close("DEF", shownDay(), 2.0);
    // The two rounds differ just in the menu that comes between typing and Return; the band and
    // the setting are put back at the start of each.
    for (const char* menu : {"row", "column"}) {
        SCOPED_TRACE(menu);
        band("ABC", "1", "4");
        // With the setting removed a read gives 0, so a 0 at the end shows that DEF's minimum was
        // not written in between.
        Settings::application().remove(Settings::minValue(String(u"DEF")));
        SharesHeldTable* holdings = showHoldings();
        const Strings headers = columnHeaderTexts(*holdings);
        const auto position = [&](const char* header) {
            return int(std::find(headers.begin(), headers.end(), header) - headers.begin());
        };
        holdings->setFocus();
        // The row is looked up by code, because its position depends on how the table is ordered.
        holdings->setCurrentItem(holdings->getRow(String(u"ABC"))->index, position("Price Min/Max"));
        pressKey(window, FX::KEY_F2);
        ASSERT_TRUE(holdings->isEditing());
        for (int i = 0; i < 20; ++i) pressKey(window, FX::KEY_BackSpace);
        for (int i = 0; i < 20; ++i) pressKey(window, FX::KEY_Delete);
        typeKeys(window, "5/9");

        ModalDriver driver(app);
        // Queued ahead of the right-click, which opens the menu and returns once this step has
        // dismissed it.
        driver.thenPopup([](FX::FXPopup& pane) { ModalDriver::dismiss(pane); });
        if (std::string(menu) == "row") {
            FX::FXHeader* rows = holdings->getRowHeader();
            const int def = holdings->getRow(String(u"DEF"))->index;
            clickAt(rows, rows->getWidth() / 2, rows->getItemOffset(def) + rows->getItemSize(def) / 2,
                    FX::RIGHTBUTTON);
        } else {
            FX::FXHeader* columns = holdings->getColumnHeader();
            const int priceNow = position("Price Now");
            clickAt(columns, columns->getItemOffset(priceNow) + columns->getItemSize(priceNow) / 2,
                    columns->getHeight() / 2, FX::RIGHTBUTTON);
        }
        // Sent after the menu has closed. It has to store the text in the cell where the edit
        // began, not in the row or column clicked last.
        pressKey(window, FX::KEY_Return, "\r");

        EXPECT_EQ(holding("ABC")->minPrice()->value().toUTF8(), "5.0000");
        EXPECT_EQ(holding("ABC")->maxPrice()->value().toUTF8(), "9.0000");
        // An edit stores limits with four decimals, as in "5.0000", so the bare "1" written by the
        // test proves that the value was not stored again.
        EXPECT_EQ(holding("DEF")->minPrice()->value().toUTF8(), "1") << "DEF's band untouched, as written";
        EXPECT_EQ(holding("DEF")->maxPrice()->value().toUTF8(), "3");
        EXPECT_EQ(Settings::application().read(Settings::minValue(String(u"DEF"))), 0.0) << "DEF's band not re-saved";
        // Accepting a text in the "Price Now" column can raise a question, so an empty list shows
        // that the edit did not land there.
        EXPECT_TRUE(boxes.shown().empty()) << "no price was offered for update";
        boxes.clear();
    }
}

// The cell text depends on the locale's monetary format and is parsed again when the edit is
// accepted. German and French amounts have a comma before the decimals, where "$1,200.50" has it
// between thousands, so reading must follow the format used for writing.
TEST_F(SharesHeldTableTest, ABandAcceptedAsShownStaysWhatItWasInEveryLocale)
{
    for (const char* locale : {"C.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(locale);
        // Lives for one round of the loop, so the previous monetary locale is back before the next
        // one is tried.
        ScopedLocale money(LC_MONETARY, locale);
        ASSERT_TRUE(money.active()) << "the locale is not installed";
        window->notices.clear();
        holdABC(2.0, "1.5000", "2.7500");
        showHoldings();
        // Kept to compare with the text after the edit; within the loop the name hides the helper
        // shown().
        const std::string shown = cellText("ABC", "Price Min/Max");
        EXPECT_EQ(shown, currencyText(1.5) + "/" + currencyText(2.75));
        acceptCellAsShown(0, "Price Min/Max");
        EXPECT_EQ(holding("ABC")->minPrice()->value().toUTF8(), "1.5000");
        EXPECT_EQ(holding("ABC")->maxPrice()->value().toUTF8(), "2.7500");
        EXPECT_EQ(Settings::application().read(Settings::minValue(String(u"ABC"))), 1.5);
        EXPECT_EQ(Settings::application().read(Settings::maxValue(String(u"ABC"))), 2.75);
        EXPECT_EQ(cellText("ABC", "Price Min/Max"), shown);
        EXPECT_EQ(cellText("ABC", "% in Min/Max"), "40%"); // (2.0 - 1.5) / (2.75 - 1.5)
        EXPECT_TRUE(rowHasBaseColours(0)) << "the price stays inside the band";
        EXPECT_TRUE(window->notices.empty());
        // The next round calls holdABC again and expects a single parcel with a band of its own.
        user->removeHeldShare(String(u"ABC"));
    }
}

// An accepted price goes into the price cache as the close of the day shown, and that day's
// capital record is dropped and rebuilt from it. Unusable input is ignored without a question, and
// a refusal leaves both cache and record as they were.
TEST_F(SharesHeldTableTest, AnEditedPriceNowBecomesTheDaysCloseWhenTheUserAgrees)
{
    holdABC(2.0, "", "");
    recordDays(day(1, 6), shownDay());
    shareVal(shownDay(), "ABC", 100, 2.0);
    int refreshes = 0;
    // Takes the place of the work that rebuilds dropped day records: it counts the calls and gives
    // the day its share value again, without which the table would have no row to show. It borrows
    // the local counter, and TearDown puts the previous work back.
    CapitalRecordsRefresh::install([&](SharePortfolioUser&) {
        ++refreshes;
        shareVal(shownDay(), "ABC", 100, 2.0); // the day built again
    });
    showHoldings();

    // "0.00004" belongs with the zeros because it is nothing at four decimals; the others are
    // zero, negative or no number.
    for (const char* refused : {"0", "-2", "abc", "0.00004"}) {
        editCell(0, "Price Now", refused);
        EXPECT_TRUE(boxes.shown().empty()) << refused << ": asks nothing";
    }
    // Read here and not assumed to be 0, so that only the refresh caused by the accepted price is
    // counted.
    const int refreshesBefore = refreshes;
    boxes.answer(false);
    // The comma is read as grouping, so the question and later the cache have 1234.5.
    editCell(0, "Price Now", "1,234.5");
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(shownBoxes()[0], "question: Do you want to manually update the price of ABC on " + shown(shownDay()) +
                                   " to " + currencyText(1234.5) + "?");
    EXPECT_EQ(firstDayWithoutRecord(day(1, 6), shownDay()), "none") << "No changes nothing";
    EXPECT_EQ(cellText("ABC", "Price Now"), "2.00");

    boxes.answer(true);
    editCell(0, "Price Now", "1,234.5");
    {
        MainMutex::Lock lock(mainMutex());
        EXPECT_EQ(prices().getCachedPrice(String(u"ABC"), shownDay(), 0), 1234.5);
    }
    EXPECT_EQ(refreshes, refreshesBefore + 1) << "the day's record was dropped and built again";
    // The check stops at 13 June, the day before the one shown, whose own record is the one
    // dropped and rebuilt.
    EXPECT_EQ(firstDayWithoutRecord(day(1, 6), day(13, 6)), "none") << "the days before stay";
    EXPECT_EQ(cellText("ABC", "Price Now"), "1234.50");
}

TEST_F(SharesHeldTableTest, WithAutomaticBandsTheIndicatorsBandColoursTheRowAndPlacesThePrice)
{
    // Thirty weeks of closes at 10.00 trading between 9.50 and 10.50.
    struct SteadyHistory : PriceHistorySource
    {
        PriceHistory pricesBetween(const String& code, const Date& first, const Date& last) const override
        {
            PriceHistory days;
            // DEF gets an empty history on purpose; it is the row without an automatic band in the
            // checks at the end.
            if (code != String(u"ABC")) return days;
            // Weekends are left out, as there is no trading then.
            for (Date day = first; day <= last; day = Date(day.julianDay() + 1))
                if (!day.isWeekend()) days.push_back(PriceDay{day, 10.0, 10.5, 9.5});
            return days;
        }
    } history;
    struct Installed
    {
        PriceHistorySource* previous;
        // The destructor puts the previous source back even when an ASSERT leaves the test early.
        // Being declared after the history, this object is destroyed before it, so the installed
        // pointer does not outlive what it points to.
        ~Installed() { PriceHistorySource::install(previous); }
    } installed{PriceHistorySource::install(&history)};
    OptionsDialog::AutoMinMaxPrices = true;
    // DEF is bought before holdABC and valued after it, because the purchase made in holdABC drops
    // the day records from 1 February on.
    purchase("DEF", day(1, 2), 10, 7.0);
    // The price of 7.00 lies well inside 1 to 100, so a row coloured by the holding's own band
    // would keep its base colours and the check below would fail.
    holdABC(7.0, "1.0000", "100.0000"); // the holding's own band does not count now
    shareVal(shownDay(), "DEF", 10, 7.0);
    close("DEF", shownDay(), 7.0);
    SharesHeldTable* table = showHoldings();

    Row* abc = table->getRow(String(u"ABC"));
    double min = 0;
    double max = 0;
    // The limits are read back from the cell's text, which avoids repeating the indicator
    // computation here.
    T::MinMaxFromString(table->getCell(IndicatorCells::cellAutoMinMax, abc).text, min, max);
    ASSERT_GT(min, 7.0) << "a band above the price";
    EXPECT_EQ(rowColour(abc->index), belowBandColour());
    // Compared exactly, so the percentage has to be worked out from the same figures the text
    // shows. With the price under the minimum it is negative.
    EXPECT_EQ(table->getCell(T::cellPercentInMinMax, abc).value, (7.0 - min) / (max - min) * 100);
    // DEF stands at the same price of 7.00, so a single notice shows that a row without an
    // automatic band does not warn.
    ASSERT_EQ(window->notices.size(), 1u);
    EXPECT_EQ(window->notices[0].key.toUTF8(), "ABCmin warning");

    // No history, no automatic band: no colour, no notice, no place in it.
    Row* def = table->getRow(String(u"DEF"));
    EXPECT_EQ(cellText("DEF", "Auto Min/Max"), "");
    EXPECT_TRUE(rowHasBaseColours(def->index));
    EXPECT_EQ(cellText("DEF", "% in Min/Max"), "");
}
