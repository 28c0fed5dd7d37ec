#pragma once

#include "foundation/Date.h"
#include "foundation/String.h"
#include "records/Decimal.h"

#include <memory>
#include <vector>

namespace Korvel {

class XMLBuyEvent;
class XMLHeldShare;
class XMLSellEvent;
class XMLSharePortfolio;

// The parcels of a portfolio held at the end of a day, as the daily capital
// records count them: a parcel still held from its BuyDate on, a sold one from
// its BuyDate up to the day before its SellDate. The holdings shown for a view
// date and a report's holdings at its period's end are both made of them, so
// their numbers are those of the day's capital record.
class HeldParcels
{
public:
    // One parcel: exactly one of held and sold is set; neither is owned.
    struct Parcel
    {
        const XMLBuyEvent* held = nullptr;
        const XMLSellEvent* sold = nullptr;

        // The number on the day, the splits then in effect applied, at 2 decimals.
        Decimal numberOn(const Date& day) const;
        // What was paid: the number and price as stored, and the purchase's brokerage.
        Decimal cost() const;
    };

    // The parcels of one code held on the day, those still held first, each
    // group in the order the records list them.
    struct Holding
    {
        String code;
        std::vector<Parcel> parcels;

        Decimal numberOn(const Date& day) const;
        Decimal cost() const;
        // The parcels as one holding outside the records: each a purchase in
        // the terms of its own day with the splits recorded with it, so that
        // a reader of purchases finds it as it stood on any later day. It has
        // no price band.
        std::unique_ptr<XMLHeldShare> asHeldShare() const;
    };

    // Throws Exception when a date of the records cannot be read.
    HeldParcels(const XMLSharePortfolio& portfolio, const Date& day);

    // Every code with a parcel held on the day, in the order the records
    // first list it: the holdings before the sales.
    const std::vector<Holding>& holdings() const { return m_holdings; }
    // Null when nothing of the code was held on the day.
    const Holding* holdingOf(const String& code) const;

private:
    void addHeldShares(const XMLSharePortfolio& portfolio);
    void addSales(const XMLSharePortfolio& portfolio);
    Holding& holdingFor(const String& code);

    Date m_day;
    std::vector<Holding> m_holdings;
};

} // namespace Korvel
