#pragma once

#include "foundation/xml/XMLElement.h"

namespace Korvel {

class XMLSellEvent;

// The sales of one stock code, one sell event per parcel a sale took, in the
// order recorded. An entry always has at least one sell event; the writer
// refuses one without.
class XMLSoldShare : public XMLElement
{
public:
    XMLSoldShare();
    ~XMLSoldShare() override;

    static XMLElement* create();

    XMLElement* code();
    const XMLElement* code() const;
    unsigned sellEventCount() const;
    XMLSellEvent* sellEvent(unsigned index);
    const XMLSellEvent* sellEvent(unsigned index) const;
    // Releases the child and takes it out of the list.
    void removeSellEvent(unsigned index);
    // A new, empty child appended at the end of the list.
    XMLSellEvent* addSellEvent();
};

} // namespace Korvel
