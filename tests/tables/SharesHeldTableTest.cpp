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
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSplitAdjustment.h"
#include "support/NamedCase.h"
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

const std::string fixtures = std::string(KORVEL_TEST_FIXTURES) + "/tables/";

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

std::string currency(double value)
{
    return Platform::Instance()->currencyFormat(value).toUTF8();
}

Date dayBefore()
{
    Date day;
    day.addDays(-1);
    return day;
}

class SharesHeldTableTest : public HoldingsTablesTest
{
protected:
    SharesHeldTable* holdings() const { return static_cast<SharesHeldTable*>(table()); }

    // The input lines of the script: day records and cached closes.
    void loadInput(const Rows& lines)
    {
        for (const Strings& line : lines) {
            if (line[0] == "day") {
                dayCash(Date(String(line[1]), 0), std::stod(line[2]));
            } else if (line[0] == "shareval") {
                shareVal(shownDay(), line[1].c_str(), std::stod(line[2]), std::stod(line[3]));
            } else {
                close(line[1].c_str(), Date(String(line[2]), 0), std::stod(line[3]));
            }
        }
    }

    // Notices asked for so far, one line each: key, ": " and text.
    Strings noticeLines() const
    {
        Strings lines;
        for (const TestMainWindow::Notice& notice : window->notices) {
            EXPECT_EQ(notice.title.toUTF8(), "Warning from Korvel!");
            EXPECT_EQ(notice.kind, 1);
            lines.push_back(notice.key.toUTF8() + ": " + notice.text.toUTF8());
        }
        return lines;
    }

    // One holding "ABC" of 100 shares on the day shown, at the price.
    void holdABC(double price, const char* min, const char* max)
    {
        purchase("ABC", day(1, 2), 100, 1.0);
        band("ABC", min, max);
        shareVal(shownDay(), "ABC", 100, price);
        close("ABC", shownDay(), price);
    }

    // Opens the cell at the row and the column of the header for typing,
    // types the text and accepts it.
    void editCell(int row, const char* header, const std::string& text)
    {
        const Strings headers = columnHeaderTexts(*table());
        const int column = int(std::find(headers.begin(), headers.end(), header) - headers.begin());
        table()->setFocus();
        table()->setCurrentItem(row, column);
        pressKey(window, FX::KEY_F2);
        ASSERT_TRUE(table()->isEditing()) << header;
        // Clear what the editor holds, then type.
        for (int i = 0; i < 40; ++i) pressKey(window, FX::KEY_BackSpace);
        for (int i = 0; i < 40; ++i) pressKey(window, FX::KEY_Delete);
        typeKeys(window, text);
        pressKey(window, FX::KEY_Return, "\r");
    }
};

} // namespace

TEST_F(SharesHeldTableTest, EveryCellOfBothTablesAgreesWithTheIndependentComputation)
{
    XMLPortfolios fixture;
    fixture.decodeFile(String(fixtures + "holdings.xml"));
    portfolio = fixture.portfolio(0);
    user = std::make_unique<SharePortfolioUser>(portfolio);
    loadInput(readCsv(fixtures + "holdings-input.csv"));
    const Rows expected = readCsv(fixtures + "holdings.csv");

    SharesHeldTable* table = showHoldings();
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
        EXPECT_EQ(table->getCell(T::cellPriceMinMax, row).text.toUTF8(),
                  line[15].empty() ? "" : currency(min) + "/" + currency(max))
            << code;
        expectCellsAsComputed(*table, row, holdingCellsAfterBand, line, 16, code);

        const std::string& band = line[19];
        const double price = table->getCell(T::cellPriceNow, row).value;
        if (band == "below") {
            EXPECT_EQ(rowColour(row->index), belowBandColour()) << code;
            expectedNotices.push_back(code + "min warning: " + code + " has dropped below " + currency(min) +
                                      " and is now at " + currency(price));
        } else if (band == "above") {
            EXPECT_EQ(rowColour(row->index), aboveBandColour()) << code;
            expectedNotices.push_back(code + "max warning: " + code + " has increased above" + currency(max) +
                                      " and is now at " + currency(price));
        } else {
            EXPECT_TRUE(rowHasBaseColours(row->index)) << code << " " << band;
        }
    }
    EXPECT_EQ(size_t(table->getNumRows()), holdingLines) << "a code neither held nor sold has no row";
    std::sort(expectedNotices.begin(), expectedNotices.end());
    Strings notices = noticeLines();
    std::sort(notices.begin(), notices.end());
    EXPECT_EQ(notices, expectedNotices);

    std::map<std::string, double> gains;
    for (const Strings& line : expected)
        if (line[0] == "G") gains[line[1]] = std::stod(line[2]);
    EXPECT_NEAR(table->gainPercentSince(dayBefore()), gains["*"], 1e-9);

    for (const auto& [code, gain] : gains) {
        if (code == "*") continue;
        ShareHeldTable* purchases = showPurchases(code.c_str());
        size_t index = 0;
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
        EXPECT_GT(index, 0u) << code;
        EXPECT_NEAR(purchases->gainPercentSince(dayBefore()), gain, 1e-9) << code;
    }
    EXPECT_EQ(noticeLines().size(), expectedNotices.size()) << "purchase rows raise no notice";
    shownTable.reset();
    user.reset();
}
