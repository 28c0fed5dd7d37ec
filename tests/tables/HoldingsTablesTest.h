#pragma once

// What the tests of the holdings and purchases tables share: the record
// tables' portfolio and window, a price service offline on a fixture quote
// site whose cache the test fills, day records written straight into the
// capital records, and the day shown fixed by a view date.
#include "tables/RecordTablesTest.h"

#include "gui/table/CellResult.h"
#include "support/TestPriceService.h"

#include <memory>

#include <string>

namespace Korvel {
class KorvelInternet;
class ShareHeldTable;
class SharesHeldTable;
class XMLBuyEvent;
class XMLHeldShare;
} // namespace Korvel

namespace Korvel::Test {

// The value as a cell of the type shows it.
std::string shownAs(double value, CellResultType type);

// Each test starts as a RecordTablesTest does, with the view date set to the
// day shown, the option AutoMinMaxPrices off, no band settings and no
// notices of the run, and an empty price cache with the service offline.
class HoldingsTablesTest : public RecordTablesTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Wednesday 14 June 2006.
    static Date shownDay();

    KorvelInternet& prices();
    // The cached close of the code on the day.
    void close(const char* code, const Date& day, double price);

    // A parcel of the code, recorded without cash.
    XMLBuyEvent* purchase(const char* code, const Date& bought, double number, double price, double brokerage = 0);
    // A parcel with the cash debit the bookkeeping records for it.
    XMLBuyEvent* recordedPurchase(const char* code, const Date& bought, double number, double price,
                                  double brokerage);
    XMLHeldShare* holding(const char* code);
    // The holding's MinPrice and MaxPrice as stored (an empty text for none).
    void band(const char* code, const char* min, const char* max);
    // The code's entry in the day record of the day, made when missing.
    void shareVal(const Date& day, const char* code, double number, double price);

    SharesHeldTable* showHoldings();
    ShareHeldTable* showPurchases(const char* code);
    // The background of every shown cell of the row at the position, when
    // all are alike; 0 when they differ.
    FX::FXColor rowColour(int position) const;
    // Every shown cell of the row at the position has its base colour.
    bool rowHasBaseColours(int position) const;
    // The shown text at the row of the key and the column of the header.
    std::string cellText(const std::string& key, const std::string& header) const;

    std::unique_ptr<TestPriceService> priceService;
};

// The locale's currency text of the value.
std::string currencyText(double value);

// The colours of a row in or out of its band.
FX::FXColor belowBandColour();
FX::FXColor aboveBandColour();

} // namespace Korvel::Test
