#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLSplitAdjustment;

// The part of one bought parcel that one sale took. Its number and purchase
// price are in the terms of the sale date; its adjustments are the splits that
// fell between the purchase and the sale.
class XMLSellEvent : public XMLElement
{
public:
    XMLSellEvent();
    ~XMLSellEvent() override;

    static XMLElement* create();

    XMLElement* buyDate();
    const XMLElement* buyDate() const;
    XMLElement* sellDate();
    const XMLElement* sellDate() const;
    XMLElement* numHeld();
    const XMLElement* numHeld() const;
    XMLElement* buyPrice();
    const XMLElement* buyPrice() const;
    XMLElement* sellPrice();
    const XMLElement* sellPrice() const;
    XMLElement* buyBrokerage();
    const XMLElement* buyBrokerage() const;
    XMLElement* sellBrokerage();
    const XMLElement* sellBrokerage() const;
    unsigned adjustmentCount() const;
    XMLSplitAdjustment* adjustment(unsigned index);
    const XMLSplitAdjustment* adjustment(unsigned index) const;
    // A new, empty child appended at the end of the list.
    XMLSplitAdjustment* addAdjustment();
    void removeAdjustment(unsigned index);
};

} // namespace Korvel
