// The parcels held at the end of a day, from held and sold parcels with
// splits, against figures worked out by hand.
#include "DaysOf2006.h"
#include "support/RecordsBuilders.h"

#include "records/HeldParcels.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLPortfolios.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Korvel;
using namespace Korvel::Test;

namespace {

const Date wednesdayJune14 = day(14, 6);

// "ABC" still held: 100 bought on 1 Jan at 1.00 + 10.00, split 2 on 1 Mar;
// 50 bought on 1 Jul, after the day. "SLD" no longer held, its sales stored
// in the terms of their sale days.
class HeldParcelsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        portfolio = addPortfolio(root, u"Main");
        addSplit(addParcel(portfolio, u"ABC", day(1, 1), 100, 1.0, 10), day(1, 3), 2);
        addParcel(portfolio, u"ABC", day(1, 7), 50, 2.0, 0);
        // 100 bought at 5.00 became 200 at 2.50 by the split of 1 Mar; sold on 20 Jun.
        XMLSellEvent* split = addSale(portfolio, u"SLD", day(1, 1), day(20, 6), 200, 2.5, 2.9);
        split->buyBrokerage()->setValue(String(u"10.00"));
        addSplit(split, day(1, 3), 2);
        addSale(portfolio, u"SLD", day(1, 2), wednesdayJune14, 50, 3, 2.9); // sold on the day
        addSale(portfolio, u"SLD", day(1, 1), day(13, 6), 70, 2, 2.9); // sold the day before
        addSale(portfolio, u"SLD", day(15, 6), day(30, 6), 80, 2.9, 3); // bought the day after
        addSale(portfolio, u"SLD", day(1, 2), day(15, 6), 40, 3, 2.9)->buyBrokerage()->setValue(String(u"5.00"));
    }

    static std::vector<std::string> codes(const HeldParcels& parcels)
    {
        std::vector<std::string> found;
        for (const HeldParcels::Holding& holding : parcels.holdings()) found.push_back(holding.code.toUTF8());
        return found;
    }

    XMLPortfolios root;
    XMLSharePortfolio* portfolio = nullptr;
};

} // namespace

TEST_F(HeldParcelsTest, ADaysParcelsAreThoseBoughtByThenAndNotYetSold)
{
    const HeldParcels parcels(*portfolio, wednesdayJune14);
    EXPECT_EQ(codes(parcels), (std::vector<std::string>{"ABC", "SLD"}));

    const HeldParcels::Holding* abc = parcels.holdingOf(String(u"ABC"));
    ASSERT_NE(abc, nullptr);
    ASSERT_EQ(abc->parcels.size(), 1u) << "the purchase of 1 Jul came after the day";
    EXPECT_EQ(abc->numberOn(wednesdayJune14).text().toUTF8(), "200.00"); // 100 split 2
    EXPECT_EQ(abc->numberOn(day(1, 2)).text().toUTF8(), "100.00") << "before the split";
    EXPECT_EQ(abc->cost().text().toUTF8(), "110.00"); // 100 x 1.00 + 10.00

    // Held: the 200 sold on 20 Jun and the 40 sold on 15 Jun; sold on the day
    // itself, the day before, or bought the day after: not held.
    const HeldParcels::Holding* sld = parcels.holdingOf(String(u"SLD"));
    ASSERT_NE(sld, nullptr);
    ASSERT_EQ(sld->parcels.size(), 2u);
    EXPECT_EQ(sld->numberOn(wednesdayJune14).text().toUTF8(), "240.00");
    EXPECT_EQ(sld->numberOn(day(1, 2)).text().toUTF8(), "140.00") << "before the split: 100 + 40";
    EXPECT_EQ(sld->cost().text().toUTF8(), "635.00"); // 200 x 2.50 + 10.00 + 40 x 3.00 + 5.00

    EXPECT_EQ(parcels.holdingOf(String(u"GONE")), nullptr);
    EXPECT_TRUE(HeldParcels(*portfolio, Date(2005, 12, 31)).holdings().empty())
        << "nothing was bought yet";
    EXPECT_EQ(codes(HeldParcels(*portfolio, day(30, 6))), (std::vector<std::string>{"ABC"}))
        << "the last parcel of SLD was sold on that day";
}

TEST_F(HeldParcelsTest, AsAHoldingEachParcelStandsInTheTermsOfItsPurchaseWithItsSplits)
{
    const HeldParcels parcels(*portfolio, wednesdayJune14);
    const std::unique_ptr<XMLHeldShare> held = parcels.holdingOf(String(u"SLD"))->asHeldShare();
    EXPECT_EQ(held->code()->value().toUTF8(), "SLD");
    EXPECT_TRUE(held->minPrice()->value().empty());
    ASSERT_EQ(held->buyEventCount(), 2u);
    struct Parcel
    {
        std::string bought;
        std::string number;
        std::string price;
        std::string brokerage;
        unsigned splits;
        double numberOnTheDay;
    };
    const Parcel expected[] = {{"1/1/2006", "100.00", "5.0000", "10.00", 1, 200},
                               {"1/2/2006", "40.00", "3.0000", "5.00", 0, 40}};
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const XMLBuyEvent* parcel = held->buyEvent(i);
        EXPECT_EQ(parcel->buyDate()->value().toUTF8(), expected[i].bought);
        EXPECT_EQ(parcel->numHeld()->value().toUTF8(), expected[i].number);
        EXPECT_EQ(parcel->buyPrice()->value().toUTF8(), expected[i].price);
        EXPECT_EQ(parcel->brokerage()->value().toUTF8(), expected[i].brokerage);
        EXPECT_EQ(parcel->adjustmentCount(), expected[i].splits);
        double number = 0;
        double price = 0;
        adjustedBuyEvent(parcel, wednesdayJune14, number, price, false);
        EXPECT_EQ(number, expected[i].numberOnTheDay);
    }

    // A parcel still held is copied as it stands, its split with it.
    const std::unique_ptr<XMLHeldShare> abc = parcels.holdingOf(String(u"ABC"))->asHeldShare();
    ASSERT_EQ(abc->buyEventCount(), 1u);
    EXPECT_EQ(abc->buyEvent(0)->numHeld()->value().toUTF8(), "100.00");
    EXPECT_EQ(abc->buyEvent(0)->brokerage()->value().toUTF8(), "10.00");
    EXPECT_EQ(abc->buyEvent(0)->adjustmentCount(), 1u);
}
