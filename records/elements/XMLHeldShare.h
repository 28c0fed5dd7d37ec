#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLBuyEvent;

// The holding of one stock code: the parcels still held, in the order they
// were recorded (sales take them in this order), and the user's price band.
// A holding always has at least one parcel; the writer refuses one without.
// "PortfolioMax" is a watch value the views may set; nothing else reads it.
class XMLHeldShare : public XMLElement
{
public:
    XMLHeldShare();
    ~XMLHeldShare() override;

    static XMLElement* create();

    XMLElement* code();
    const XMLElement* code() const;
    unsigned buyEventCount() const;
    XMLBuyEvent* buyEvent(unsigned index);
    const XMLBuyEvent* buyEvent(unsigned index) const;
    // Releases the child and takes it out of the list.
    void removeBuyEvent(unsigned index);
    // A new, empty child appended at the end of the list.
    XMLBuyEvent* addBuyEvent();
    XMLElement* minPrice();
    const XMLElement* minPrice() const;
    XMLElement* maxPrice();
    const XMLElement* maxPrice() const;
    XMLElement* portfolioMax();
    const XMLElement* portfolioMax() const;
};

} // namespace Korvel
