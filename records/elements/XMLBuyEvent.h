#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLSplitAdjustment;

// One parcel bought and still held, in whole or in part, in the terms of its
// purchase: the number and price are never rewritten for a split; the split
// adjustments that apply are listed with it and applied on reading.
class XMLBuyEvent : public XMLElement
{
public:
    XMLBuyEvent();
    ~XMLBuyEvent() override;

    static XMLElement* create();

    XMLElement* buyDate();
    const XMLElement* buyDate() const;
    XMLElement* numHeld();
    const XMLElement* numHeld() const;
    XMLElement* buyPrice();
    const XMLElement* buyPrice() const;
    XMLElement* brokerage();
    const XMLElement* brokerage() const;
    unsigned adjustmentCount() const;
    XMLSplitAdjustment* adjustment(unsigned index);
    const XMLSplitAdjustment* adjustment(unsigned index) const;
    // A new, empty child appended at the end of the list.
    XMLSplitAdjustment* addAdjustment();
    void removeAdjustment(unsigned index);
};

} // namespace Korvel
