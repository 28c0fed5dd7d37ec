/*
 * Puts records into a test user's data, shows the holdings or purchases table over them, and reads
 * back what the cells and row colours say. A test first adds purchases, bands, share values and
 * closes, then shows a table; the readers work on the table now shown. Expected texts go through
 * the program's own formatters, so a test compares like with like.
 */
#include "tables/HoldingsTablesTest.h"

#include "dialogs/OptionsDialog.h"
#include "foundation/Platform.h"
#include "foundation/Settings.h"
#include "internet/prices/KorvelInternet.h"
#include "records/CashEventType.h"
#include "records/capital/XMLDayCap.h"
#include "records/capital/XMLShareVal.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "tables/ShareHeldTable.h"
#include "tables/SharesHeldTable.h"
#include "gui/table/Column.h"
#include "gui/table/TableItem.h"

#include <gtest/gtest.h>

namespace Korvel::Test {

std::string currencyText(double value)
{
    return Platform::Instance()->currencyFormat(value).toUTF8();
}

FX::FXColor belowBandColour()
{
    return tintColor(255, 0, 0, 80);
}

FX::FXColor aboveBandColour()
{
    return tintColor(0, 255, 0, 80);
}

// The stored sections are removed because settings outlive a test: hidden columns, for one, would
// keep cellText from finding its header. The view date is fixed last; a fixture that needs today
// calls Date::resetViewDate() after this.
void HoldingsTablesTest::SetUp()
{
    RecordTablesTest::SetUp();
    Settings settings = Settings::application();
    settings.removeSection(Settings::visibleColumnsSection(String(u"Shares Held Table")));
    settings.removeSection(Settings::warningsSection);
    settings.removeSection(Settings::watchlistsSection);
    OptionsDialog::AutoMinMaxPrices = false;
    priceService = std::make_unique<TestPriceService>();
    Date::setViewDate(shownDay());
}

void HoldingsTablesTest::TearDown()
{
    // The table goes first, while the price service it shows prices from still exists.
    shownTable.reset();
    priceService.reset();
    OptionsDialog::AutoMinMaxPrices = false;
    Settings settings = Settings::application();
    settings.removeSection(Settings::warningsSection);
    settings.removeSection(Settings::watchlistsSection);
    RecordTablesTest::TearDown();
}

std::string shownAs(double value, CellResultType type)
{
    return displayText(CellResult(value, type)).toUTF8();
}

Date HoldingsTablesTest::shownDay()
{
    return Date(2006, 6, 14);
}

// Looked up at each call, since some tests replace priceService midway.
KorvelInternet& HoldingsTablesTest::prices()
{
    return priceService->service();
}

void HoldingsTablesTest::close(const char* code, const Date& day, double price)
{
    priceService->close(String(code), day, price);
}

XMLBuyEvent* HoldingsTablesTest::purchase(const char* code, const Date& bought, double number, double price,
                                          double brokerage)
{
    return user->addBuyEvent(String(code), bought, number, price, brokerage, String());
}

// Unlike purchase, this also debits the cash: 100 shares at 21.58 with 10 brokerage take out 2168.
// The description is built from the price without the brokerage.
XMLBuyEvent* HoldingsTablesTest::recordedPurchase(const char* code, const Date& bought, double number, double price,
                                                  double brokerage)
{
    cash(bought, number * price + brokerage, CashEventType::Debit,
         SharePortfolioUser::purchaseDescription(number, String(code), price));
    return purchase(code, bought, number, price, brokerage);
}

XMLHeldShare* HoldingsTablesTest::holding(const char* code)
{
    unsigned index = 0;
    return user->findHeldShare(String(code), index);
}

// The code must already be held, as its record is used directly; call purchase first.
void HoldingsTablesTest::band(const char* code, const char* min, const char* max)
{
    holding(code)->minPrice()->setValue(String(min));
    holding(code)->maxPrice()->setValue(String(max));
}

// A second call for the same day and code overwrites the first entry's number and price, so no
// duplicate is added.
void HoldingsTablesTest::shareVal(const Date& day, const char* code, double number, double price)
{
    XMLDayCap* record = user->capitalRecord().dayCapForCreate(day);
    XMLShareVal* entry = nullptr;
    for (unsigned i = 0; i < record->shareValCount() && !entry; ++i)
        if (record->shareVal(i)->code()->value() == String(code)) entry = record->shareVal(i);
    if (!entry) {
        entry = record->addShareVal();
        entry->code()->setValue(String(code));
    }
    entry->number()->setValue(String::fromDouble(number, 2));
    entry->price()->setValue(String::fromDouble(price, 4));
    // Only an empty cash total is filled in; one set earlier for that day stays.
    if (record->cashTotal()->value().empty()) record->cashTotal()->setValue(String(u"0.00"));
}

SharesHeldTable* HoldingsTablesTest::showHoldings()
{
    return show<SharesHeldTable>();
}

ShareHeldTable* HoldingsTablesTest::showPurchases(const char* code)
{
    return showMade(new ShareHeldTable(user.get(), &item, String(code), window->contentFrame, &watcher));
}

// Gives the colour shared by the whole row, or 0 when any cell differs from the first, so a row
// tinted only in part does not pass for a band colour.
FX::FXColor HoldingsTablesTest::rowColour(int position) const
{
    const auto* shown = static_cast<const Table*>(table());
    const FX::FXColor first = shown->itemAt(position, 0)->backColor;
    for (int column = 1; column < shown->getNumColumns(); ++column)
        if (shown->itemAt(position, column)->backColor != first) return 0;
    return first;
}

bool HoldingsTablesTest::rowHasBaseColours(int position) const
{
    const auto* shown = static_cast<const Table*>(table());
    for (int column = 0; column < shown->getNumColumns(); ++column) {
        const TableItem* item = shown->itemAt(position, column);
        // Each cell is held against its own base colour, so the bases need not be alike across the
        // row.
        if (item->backColor != item->baseColor) return false;
    }
    return true;
}

// Finds the cell by its row and column header texts, so a test does not depend on row or column
// order.
std::string HoldingsTablesTest::cellText(const std::string& key, const std::string& header) const
{
    const std::vector<std::string> keys = rowHeaderTexts(*table());
    const std::vector<std::string> headers = columnHeaderTexts(*table());
    for (size_t row = 0; row < keys.size(); ++row) {
        if (keys[row] != key) continue;
        for (size_t column = 0; column < headers.size(); ++column)
            if (headers[column] == header) return table()->getItemText(int(row), int(column)).text();
    }
    // The failure is recorded without ending the test, and it still counts where the caller
    // expected an empty text.
    ADD_FAILURE() << "no cell at " << key << ", " << header;
    return std::string();
}

} // namespace Korvel::Test
