// The number and price of held and sold parcels on a day, after share splits.
#include "support/RecordsBuilders.h"

#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSplitAdjustment.h"

#include <gtest/gtest.h>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

struct Holding
{
    double number;
    double price;
};

class SplitAdjustments : public ::testing::Test
{
protected:
    Holding held(const XMLBuyEvent* parcel, const Date& day)
    {
        Holding h{-1, -1};
        adjustedBuyEvent(parcel, day, h.number, h.price, false);
        return h;
    }
    Holding sold(const XMLSellEvent* sale, const Date& day)
    {
        Holding h{-1, -1};
        adjustedSellEvent(sale, day, h.number, h.price);
        return h;
    }

    XMLPortfolios root;
    XMLSharePortfolio* portfolio = addPortfolio(root, u"P");
};

} // namespace

TEST_F(SplitAdjustments, ParcelThroughASplitAndAReverseSplit)
{
    // 1000 at 6.0000 bought 1/3/2006; split 2 from 10/4/2006; reverse split 5 from 5/6/2006.
    XMLBuyEvent* parcel = addParcel(portfolio, u"ABC", Date(2006, 3, 1), 1000, 6.0, 0);
    addSplit(parcel, Date(2006, 4, 10), 2);
    addSplit(parcel, Date(2006, 6, 5), -5);
    struct Case
    {
        Date day;
        double number;
        double price;
    };
    const Case cases[] = {
        {Date(2006, 3, 1), 1000, 6},  // the day of purchase: never adjusted
        {Date(2006, 4, 9), 1000, 6},  // the day before the split
        {Date(2006, 4, 10), 2000, 3}, // 1000 x 2 at 6 / 2
        {Date(2006, 6, 4), 2000, 3},
        {Date(2006, 6, 5), 400, 15}, // 2000 / 5 at 3 x 5
        {Date(2010, 1, 1), 400, 15},
    };
    for (const Case& c : cases) {
        const Holding h = held(parcel, c.day);
        EXPECT_DOUBLE_EQ(h.number, c.number) << c.day.toString(0).toUTF8();
        EXPECT_DOUBLE_EQ(h.price, c.price) << c.day.toString(0).toUTF8();
    }
}

TEST_F(SplitAdjustments, ParcelBoughtOnOrAfterTheSplitIsNeverAdjustedByIt)
{
    for (const Date& bought : {Date(2006, 4, 10), Date(2006, 4, 11)}) {
        XMLBuyEvent* parcel = addParcel(portfolio, u"ABC", bought, 500, 4.0, 0);
        addSplit(parcel, Date(2006, 4, 10), 2);
        const Holding h = held(parcel, Date(2007, 1, 1));
        EXPECT_EQ(h.number, 500);
        EXPECT_EQ(h.price, 4.0);
    }
}

TEST_F(SplitAdjustments, FactorsThatChangeNothing)
{
    // 1 and -1: a detected split the user declined; 0: never written, harmless when read.
    for (long factor : {1L, -1L, 0L}) {
        XMLBuyEvent* parcel = addParcel(portfolio, u"ABC", Date(2006, 1, 2), 300, 2.5, 0);
        addSplit(parcel, Date(2006, 2, 1), factor);
        const Holding h = held(parcel, Date(2006, 3, 1));
        EXPECT_EQ(h.number, 300) << factor;
        EXPECT_EQ(h.price, 2.5) << factor;
    }
}

TEST_F(SplitAdjustments, ApplyingOneAdjustment)
{
    XMLBuyEvent* parcel = addParcel(portfolio, u"ABC", Date(2006, 1, 2), 1, 1, 0);
    XMLSplitAdjustment* split = addSplit(parcel, Date(2006, 2, 1), -4);
    double number = 100, price = 2;
    applyAdjustment(split, Date(2006, 1, 31), number, price);
    EXPECT_EQ(number, 100);
    applyAdjustment(split, Date(2006, 2, 1), number, price);
    EXPECT_EQ(number, 25);
    EXPECT_EQ(price, 8);
}

TEST_F(SplitAdjustments, NumberOnlyLeavesTheCallersPrice)
{
    XMLBuyEvent* parcel = addParcel(portfolio, u"ABC", Date(2006, 1, 2), 100, 9, 0);
    addSplit(parcel, Date(2006, 2, 1), 3);
    double number = 0, price = 42;
    adjustedBuyEvent(parcel, Date(2006, 3, 1), number, price, true);
    EXPECT_EQ(number, 300);
    EXPECT_EQ(price, 42);
}

TEST_F(SplitAdjustments, SoldParcelIsCountedInTheTermsOfEachDay)
{
    // 1000 at 6.0000 bought 1/3/2006, split 2 on 10/4/2006, all sold 1/5/2006: the sale
    // stores 2000 at 3.0000 (sale-date terms) and carries the split as its adjustment.
    XMLSellEvent* sale = addSale(portfolio, u"ABC", Date(2006, 3, 1), Date(2006, 5, 1), 2000, 3.0, 4.0);
    addSplit(sale, Date(2006, 4, 10), 2);
    struct Case
    {
        Date day;
        double number;
        double price;
    };
    const Case cases[] = {
        {Date(2006, 3, 1), 1000, 6},  // bought that day: before the split
        {Date(2006, 4, 9), 1000, 6},  // before the split: the pre-split parcel
        {Date(2006, 4, 10), 2000, 3}, // from the split on: the stored values
        {Date(2006, 4, 30), 2000, 3},
        {Date(2006, 5, 1), 2000, 3}, // sold that day: the stored values
    };
    for (const Case& c : cases) {
        const Holding h = sold(sale, c.day);
        EXPECT_DOUBLE_EQ(h.number, c.number) << c.day.toString(0).toUTF8();
        EXPECT_DOUBLE_EQ(h.price, c.price) << c.day.toString(0).toUTF8();
    }
}

TEST_F(SplitAdjustments, SoldParcelAgreesWithTheHeldParcelItCameFrom)
{
    // Invariant: on every day of the holding, the sold parcel counts as the held one did.
    XMLBuyEvent* parcel = addParcel(portfolio, u"ABC", Date(2006, 3, 1), 1000, 6.0, 0);
    addSplit(parcel, Date(2006, 4, 10), 2);
    addSplit(parcel, Date(2006, 6, 5), -5);
    const Date sellDate(2006, 7, 1);
    Holding atSale = held(parcel, sellDate);
    XMLSellEvent* sale = addSale(portfolio, u"ABC", Date(2006, 3, 1), sellDate, atSale.number, atSale.price, 20);
    addSplit(sale, Date(2006, 4, 10), 2);
    addSplit(sale, Date(2006, 6, 5), -5);
    for (Date day(2006, 3, 1); day < sellDate; day = Date(day.julianDay() + 1)) {
        const Holding before = held(parcel, day);
        const Holding after = sold(sale, day);
        ASSERT_DOUBLE_EQ(after.number, before.number) << day.toString(0).toUTF8();
        ASSERT_DOUBLE_EQ(after.price, before.price) << day.toString(0).toUTF8();
    }
}
