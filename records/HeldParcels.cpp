/*
 * Works out which parcels of a portfolio were held on one day and answers their numbers and cost
 * by code. The constructor passes over the held shares and then the sales, and each parcel that
 * meets its date test goes through holdingFor into the holding of its code. The totals are worked
 * out anew from those parcels at each call. Parcels point into the portfolio's own events, so the
 * portfolio must outlive this object and keep those events in place, while asHeldShare builds a
 * separate element that the caller owns.
 */
#include "records/HeldParcels.h"

#include "records/SharePortfolioUserRules.h"
#include "records/SplitAdjustments.h"
#include "records/elements/XMLBuyEvent.h"
#include "records/elements/XMLHeldShare.h"
#include "records/elements/XMLHeldShares.h"
#include "records/elements/XMLSellEvent.h"
#include "records/elements/XMLSharePortfolio.h"
#include "records/elements/XMLSoldShare.h"
#include "records/elements/XMLSoldShares.h"
#include "records/elements/XMLSplitAdjustment.h"

namespace Korvel {

using namespace PortfolioRules;

namespace {

// A sold parcel is stored in the terms of its sale; as a purchase it is put
// back into the terms of its own day, so that its splits, copied with it,
// give it as it stood on any day it was held.
void writeAsPurchase(const XMLSellEvent& sale, XMLBuyEvent& purchase)
{
    double number = 0.0;
    double price = 0.0;
    // Fills number and price as of the purchase day; the stored ones are in the terms of the sale
    // and would have the splits counted twice once these are copied below.
    adjustedSellEvent(&sale, sale.buyDate()->dateValue(), number, price);
    purchase.buyDate()->setValue(sale.buyDate()->value());
    purchase.numHeld()->setValue(String::fromDouble(number, NumberDecimals));
    purchase.buyPrice()->setValue(String::fromDouble(price, PriceDecimals));
    purchase.brokerage()->setValue(sale.buyBrokerage()->value());
    for (unsigned a = 0; a < sale.adjustmentCount(); ++a) *purchase.addAdjustment() = *sale.adjustment(a);
}

} // namespace

Decimal HeldParcels::Parcel::numberOn(const Date& day) const
{
    return held ? heldNumber(held, day) : soldNumber(sold, day);
}

Decimal HeldParcels::Parcel::cost() const
{
    // Number and price are both taken as stored because they must be in the same terms. With 100
    // shares stored at 4.00 the cost is 400 before brokerage; a number doubled by a later split
    // against the same price would make it 800.
    if (held)
        return purchaseCost(readNumber(held->numHeld(), NumberDecimals), readNumber(held->buyPrice(), PriceDecimals),
                            readNumber(held->brokerage(), MoneyDecimals));
    return purchaseCost(readNumber(sold->numHeld(), NumberDecimals), readNumber(sold->buyPrice(), PriceDecimals),
                        readNumber(sold->buyBrokerage(), MoneyDecimals));
}

Decimal HeldParcels::Holding::numberOn(const Date& day) const
{
    Decimal total(0, NumberDecimals);
    for (const Parcel& parcel : parcels) total = total + parcel.numberOn(day);
    return total;
}

Decimal HeldParcels::Holding::cost() const
{
    Decimal total(0, MoneyDecimals);
    for (const Parcel& parcel : parcels) total = total + parcel.cost();
    return total;
}

std::unique_ptr<XMLHeldShare> HeldParcels::Holding::asHeldShare() const
{
    auto holding = std::make_unique<XMLHeldShare>();
    holding->code()->setValue(code);
    for (const Parcel& parcel : parcels) {
        XMLBuyEvent* purchase = holding->addBuyEvent();
        if (parcel.held) *purchase = *parcel.held;
        else writeAsPurchase(*parcel.sold, *purchase);
    }
    return holding;
}

HeldParcels::HeldParcels(const XMLSharePortfolio& portfolio, const Date& day) : m_day(day)
{
    addHeldShares(portfolio);
    addSales(portfolio);
}

const HeldParcels::Holding* HeldParcels::holdingOf(const String& code) const
{
    for (const Holding& holding : m_holdings)
        if (holding.code == code) return &holding;
    return nullptr;
}

void HeldParcels::addHeldShares(const XMLSharePortfolio& portfolio)
{
    const XMLHeldShares& held = *portfolio.heldShares();
    for (unsigned h = 0; h < held.heldShareCount(); ++h) {
        const XMLHeldShare& share = *held.heldShare(h);
        for (unsigned p = 0; p < share.buyEventCount(); ++p) {
            const XMLBuyEvent* parcel = share.buyEvent(p);
            if (parcel->buyDate()->dateValue() <= m_day)
                holdingFor(share.code()->value()).parcels.push_back({parcel, nullptr});
        }
    }
}

void HeldParcels::addSales(const XMLSharePortfolio& portfolio)
{
    const XMLSoldShares& sold = *portfolio.soldShares();
    for (unsigned s = 0; s < sold.soldShareCount(); ++s) {
        const XMLSoldShare& share = *sold.soldShare(s);
        for (unsigned e = 0; e < share.sellEventCount(); ++e) {
            const XMLSellEvent* sale = share.sellEvent(e);
            // The purchase day counts and the sale day does not: bought on the 3rd and sold on the
            // 10th, a parcel is held from the 3rd to the 9th. One bought and sold on the same day
            // is held on no day.
            if (sale->buyDate()->dateValue() <= m_day && m_day < sale->sellDate()->dateValue())
                holdingFor(share.code()->value()).parcels.push_back({nullptr, sale});
        }
    }
}

// Finds the code's holding or appends an empty one. Callers test the dates first, so no holding
// stays without parcels. Appending can move the vector's contents, so the reference must be used
// at once, as both callers do.
HeldParcels::Holding& HeldParcels::holdingFor(const String& code)
{
    for (Holding& holding : m_holdings)
        if (holding.code == code) return holding;
    m_holdings.push_back({code, {}});
    return m_holdings.back();
}

} // namespace Korvel
