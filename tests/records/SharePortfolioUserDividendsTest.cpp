// Dividends received: credited in cash, or reinvested as a new parcel.
#include "PortfolioBook.h"

#include "records/elements/XMLDividendEvent.h"
#include "records/elements/XMLDividends.h"
#include "records/elements/XMLSharePortfolio.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;
using Strings = std::vector<std::string>;

namespace {

// Checks what receiving a dividend writes. Shares that still count at 2 decimals become a parcel
// and no cash; otherwise the whole amount is credited. The first test runs both ways from a table,
// the second looks at the optional foreign fields, and the last hands a received dividend to
// deleteDividend, which must restore parcels and cash. The portfolio is emptied between cases so
// that none sees another's records.
struct DividendCase
{
    const char* name;
    // As handed to receiveDividend, before rounding; storedDrpShares is what the record then
    // shows, such as 0.004 stored as 0.00.
    double drpShares, drpRate;
    const char* storedDrpShares;
    Strings lots;
    Strings cash;
    // One on the cash way and none on the reinvested way.
    int saves;
};

// The dividend's own record, child by child: "Code ReceiveDate NumHeld Rate
// PercentFranked DRPShares DRPRate", then the optional children present.
std::string dividendRecord(const XMLDividendEvent* event)
{
    std::string line;
    for (const XMLElement* child : {event->code(), event->receiveDate(), event->numHeld(), event->rate(),
                                    event->percentFranked(), event->drpShares(), event->drpRate()})
        line += (line.empty() ? "" : " ") + child->value().toUTF8();
    // Written with their names and only when present, so a child stored empty would show up as a
    // difference.
    for (const char16_t* optional : {u"ForeignDividend", u"WithholdingTax"})
        if (event->subElementCount(optional) > 0)
            line += " " + String(optional).toUTF8() + "=" + event->subElement(optional, 0)->value().toUTF8();
    return line;
}

} // namespace

TEST_F(PortfolioBook, ADividendIsCreditedInCashOrReinvestedAsAParcel)
{
    const DividendCase cases[] = {
        // 1000.00 x 0.350000 = 350.00
        {"cash", 0, 0, "0.00", {}, {"15/3/2006 1 350.00 DIVIDEND ABC.AX @ 0.350000 x 1000.00"}, 1},
        {"reinvested", 150, 4.2, "150.00",
         {"15/3/2006 150.00 @ 4.2000 + 0.00 [DIVIDEND ABC.AX @ 0.350000 x 1000.00]"}, {}, 0},
        // Shares that read as none at 2 decimals are no reinvestment: no parcel of 0.00.
        {"a trace of DRP shares", 0.00004, 4.2, "0.00", {},
         {"15/3/2006 1 350.00 DIVIDEND ABC.AX @ 0.350000 x 1000.00"}, 1},
        {"less than half a hundredth", 0.004, 4.2, "0.00", {},
         {"15/3/2006 1 350.00 DIVIDEND ABC.AX @ 0.350000 x 1000.00"}, 1},
        {"a hundredth", 0.01, 4.2, "0.01", {"15/3/2006 0.01 @ 4.2000 + 0.00 [DIVIDEND ABC.AX @ 0.350000 x 1000.00]"},
         {}, 0},
    };
    for (const DividendCase& c : cases) {
        SCOPED_TRACE(c.name);
        emptyPortfolio();
        // Comes after the emptying, so that the saves and the erase date are those of
        // receiveDividend alone.
        startWatching();

        user->receiveDividend(u"ABC.AX", day(15, 3), 1000, 0.35, 100, c.drpShares, c.drpRate, String(), 0);

        const XMLDividends* dividends = portfolio->dividends();
        ASSERT_EQ(dividends->dividendEventCount(), 1u);
        EXPECT_EQ(dividendRecord(dividends->dividendEvent(0)),
                  std::string("ABC.AX 15/3/2006 1000.00 0.350000 100 ") + c.storedDrpShares + " " +
                      (c.drpRate ? "4.2000" : "0.0000"));
        // Parcels and cash are checked together, since a dividend booked both ways would pass
        // either check alone.
        EXPECT_EQ(lots(u"ABC.AX"), c.lots);
        EXPECT_EQ(cash(), c.cash);
        EXPECT_EQ(saves(), c.saves);
        EXPECT_EQ(erasedFrom(), "15/3/2006");
    }
}

TEST_F(PortfolioBook, ForeignDividendAndWithholdingTaxAreKeptOnlyWhenGivenAndDeductNothing)
{
    struct Case
    {
        const char16_t* foreign;
        double withheld;
        const char* record;
    } cases[] = {
        {u"", 0, "XYZ 1/5/2006 200.00 0.125000 0 0.00 0.0000"},
        {u"USA", 12.5, "XYZ 1/5/2006 200.00 0.125000 0 0.00 0.0000 ForeignDividend=USA WithholdingTax=12.50"},
        {u"NZ", 0, "XYZ 1/5/2006 200.00 0.125000 0 0.00 0.0000 ForeignDividend=NZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        emptyPortfolio();
        user->receiveDividend(u"XYZ", day(1, 5), 200, 0.125, 0, 0, 0, String(c.foreign), c.withheld);
        XMLDividends* dividends = portfolio->dividends();
        // Takes the last dividend, the one just received.
        EXPECT_EQ(dividendRecord(dividends->dividendEvent(dividends->dividendEventCount() - 1)), c.record);
        // 200.00 x 0.125000 = 25.00, whatever was withheld
        EXPECT_EQ(cash(), Strings{"1/5/2006 1 25.00 DIVIDEND XYZ @ 0.125000 x 200.00"});
    }
}

TEST_F(PortfolioBook, AReceivedDividendIsFoundAgainByItsDeletion)
{
    // 0 goes the cash way and 150 the reinvested way. The rate of 4.2 is given both times, so the
    // number of shares decides.
    for (double drpShares : {0.0, 150.0}) {
        SCOPED_TRACE(drpShares);
        // An ordinary purchase of the same code and day stays.
        user->buyShares(u"ABC", day(15, 3), 150, 4.2, 20, String());
        // Taken after the purchase, so its parcel and debit must still be there when the dividend
        // is gone. In the second pass that parcel has the reinvested one's day, number and price.
        const Strings lotsBefore = lots(u"ABC");
        const Strings cashBefore = cash();

        // 1000.00 x 0.333333 = 333.333 -> 333.33
        user->receiveDividend(u"ABC", day(15, 3), 1000, 0.333333, 50, drpShares, 4.2, String(u"UK"), 3);
        XMLDividends* dividends = portfolio->dividends();
        // True means that the deletion reckoned the same rounded 333.33, or recognised the parcel,
        // that the receipt had written.
        EXPECT_TRUE(user->deleteDividend(dividends->dividendEvent(dividends->dividendEventCount() - 1)));

        EXPECT_EQ(lots(u"ABC"), lotsBefore);
        EXPECT_EQ(cash(), cashBefore);
        EXPECT_EQ(dividends->dividendEventCount(), 0u);
        emptyPortfolio();
    }
}
